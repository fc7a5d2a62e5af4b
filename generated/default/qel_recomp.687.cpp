// Translated functions: CameraPass::RecordBegin and its pass-3 branch. The
// begin fetches the command list through the render owner, branches on the
// pass number to the block of its pass class, records the block's units
// through CommandList::OpenChunk and the checked slot requests, closes the
// chunk inline and hands each unit with its layer to the layer queue.
#include "chunk_close_inline.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "command_list/render_commands.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

namespace cl = command_list;
namespace rec = camera_recording;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// stwu r1,-176(r1) with r28 to r31 and LR saved above the frame; the
// integer depth goes through the doubleword at r1 + 80.
constexpr uint32_t kFrame = 176;
constexpr unsigned kSaved = 4;
constexpr uint32_t kDepthScratch = 80;
static_assert(kFrame == rec::kBeginFrame);

// lis/addi halves of the title's words.
constexpr uint32_t kOwnerHigh = 0x826C0000u;
constexpr int32_t kOwnerLow = -21600;
static_assert(kOwnerHigh + kOwnerLow == rec::kRenderOwner);
constexpr uint32_t kNearHigh = 0x82000000u;
constexpr int32_t kNearLow = 2612;
static_assert(kNearHigh + kNearLow == rec::kNearDepthWord);
constexpr uint32_t kPass10High = 0x826C0000u;
constexpr int32_t kPass10Low = -14996;
static_assert(kPass10High + kPass10Low == rec::kPass10Enabled);

// The return addresses of the list fetch.
constexpr uint32_t kAfterOwnerContext = 0x820A0CECu;
constexpr uint32_t kAfterCommandList = 0x820A0CFCu;
static_assert(kAfterOwnerContext == rec::kBeginListCalls[0] && kAfterCommandList == rec::kBeginListCalls[1]);
// The common last submit: every path's last unit returns here.
constexpr uint32_t kAfterLastSubmit = 0x820A1C20u;

// A block's calls of OpenChunk and the slot requests, one every five
// instructions from the block's first call: 0 the open, 1 the header, 2 the
// targets command, 3 to 6 the items, 7 the depth-stencil command, 8 its
// item, 9 the clear command, 10 the clear block, 11 the end, 12 to 15 the
// constants unit.
struct Sites {
    uint32_t first;
    uint32_t At(uint32_t call) const { return first + 20 * call; }
};
constexpr Sites kPass3Sites = {0x820A0D50u};
constexpr Sites kPass4Sites = {0x820A0F10u};
constexpr Sites kNoColourSites = {0x820A1110u};   // passes 10, 13, 16
constexpr Sites kFirstColourSites = {0x820A13A0u};  // passes 11, 14, 17
constexpr Sites kSecondColourSites = {0x820A1600u}; // passes 12, 15, 18
constexpr Sites kPass19Sites = {0x820A1820u};
constexpr Sites kPass20Sites = {0x820A1A00u};

// Whether every slot of the unit being recorded was had. The checked
// requests answer 0 for a refused slot; each such answer clears the flag of
// the unit it belongs to.
struct Unit {
    bool complete = true;
};

// mr r3,r30; li r4,1; bl AllocateSlots; mr r11,r3 (checked: 0 when refused).
void Slot(PPCContext& ctx, uint8_t* base, uint32_t site, Unit& unit) {
    ctx.r11 = cl::ReserveSlots(ctx, base, Low(ctx.r30), 1, site);
    if (Low(ctx.r11) == 0) unit.complete = false;
}

// A command slot {id, w1, w2} at r11, when it was had.
void Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t w1, uint32_t w2) {
    if (Low(ctx.r11) == 0) return;
    ctx.r10 = id;
    PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, Low(ctx.r10));
    ctx.r10 = w1;
    PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, Low(ctx.r10));
    ctx.r10 = w2;
    PPC_STORE_U32(Low(ctx.r11) + cl::kWord2, Low(ctx.r10));
}

// The unit header into r29 (or r28 for the constants unit): halfword +2 = 5,
// word +4 = 0.
void Header(PPCContext& ctx, uint8_t* base, uint32_t site, uint64_t PPCContext::*into, Unit& unit) {
    Slot(ctx, base, site, unit);
    ctx.*into = ctx.r11;
    if (Low(ctx.r11) == 0) return;
    ctx.r10 = rec::kUnitKind;
    PPC_STORE_U16(Low(ctx.r11) + rec::kHeaderKind, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r11) + rec::kHeaderLink, Low(ctx.r10));
}

void End(PPCContext& ctx, uint8_t* base, uint32_t site, Unit& unit) {
    Slot(ctx, base, site, unit);
    Command(ctx, base, rec::kEndCommand, 0, 0);
}

// {23, 4, 0} with four items {i, surface}, the surface the pass's colour
// (reloaded for each item) or none; {24, 1, 0} with the pass's depth-stencil
// surface. Every command of a refused slot is dropped.
//
// qel-fix: the title writes each command through the slot the list answers,
// and a full list answers 0: the words landed in guest page 0. A refused slot
// is left unwritten here.
void Targets(PPCContext& ctx, uint8_t* base, const Sites& sites, bool with_colour, Unit& unit) {
    Slot(ctx, base, sites.At(2), unit);
    Command(ctx, base, rec::kRenderTargetCommand, rec::kTargetItems, 0);
    for (uint32_t i = 0; i < rec::kTargetItems; ++i) {
        Slot(ctx, base, sites.At(3 + i), unit);
        if (Low(ctx.r11) == 0) continue;
        ctx.r10 = i;
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, Low(ctx.r10));
        ctx.r10 = with_colour ? PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kColourSurface) : 0;
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, Low(ctx.r10));
    }
    Slot(ctx, base, sites.At(7), unit);
    Command(ctx, base, rec::kDepthStencilCommand, 1, 0);
    Slot(ctx, base, sites.At(8), unit);
    if (Low(ctx.r11) == 0) return;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kDepthSurface);
    PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, Low(ctx.r10));
}

// {26, 1, 0} and the 280-byte block (no header) with no rectangles, the
// flags, stencil 0, and the colour and depth: with `own_words` the pass's
// clear colour and its depth integer rounded to a single through the frame
// doubleword at r1 + 80, else colour 0 and the near depth. They are loaded
// once the block is had, after the calls that clobber r9 and f0.
void Clear(PPCContext& ctx, uint8_t* base, const Sites& sites, uint32_t flags, bool own_words, Unit& unit) {
    Slot(ctx, base, sites.At(9), unit);
    Command(ctx, base, rec::kClearCommand, 1, 0);
    ctx.r11 = cl::ReserveBytes(ctx, base, Low(ctx.r30), rec::kClearBlockBytes, false, sites.At(10));
    if (Low(ctx.r11) == 0) {
        unit.complete = false;
        return;
    }
    if (own_words) {
        ppc_ops::EnterScalar(ctx);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kClearColour);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kClearDepth);
        ctx.f0 = ppc_ops::UnsignedWordToSingleThrough(base, Low(ctx.r1) + kDepthScratch, ctx.r10);
    } else {
        ctx.r9 = 0;
        ctx.r10 = kNearHigh;
        ctx.f0 = ppc_ops::Lfs(base, Low(ctx.r10) + kNearLow);
    }
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r11) + rec::kClearRectCount, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r11) + rec::kClearRectList, Low(ctx.r10));
    ctx.r8 = flags;
    PPC_STORE_U32(Low(ctx.r11) + rec::kClearFlags, Low(ctx.r8));
    PPC_STORE_U32(Low(ctx.r11) + rec::kClearColour, Low(ctx.r9));
    ppc_ops::Stfs(base, Low(ctx.r11) + rec::kClearDepthValue, ctx.f0);
    PPC_STORE_U32(Low(ctx.r11) + rec::kClearStencil, Low(ctx.r10));
}

// The constants unit with value 1: its header into r28.
void Constants(PPCContext& ctx, uint8_t* base, const Sites& sites, Unit& unit) {
    Header(ctx, base, sites.At(12), &PPCContext::r28, unit);
    Slot(ctx, base, sites.At(13), unit);
    Command(ctx, base, rec::kConstantsCommand, 1, rec::kConstantsRegister);
    Slot(ctx, base, sites.At(14), unit);
    if (Low(ctx.r11) != 0) {
        ctx.r10 = 1;
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, Low(ctx.r10));
    }
    End(ctx, base, sites.At(15), unit);
}

// mr r3,r30; bl CommandList::OpenChunk.
void Open(PPCContext& ctx, uint8_t* base, const Sites& sites) {
    ctx.r3 = ctx.r30;
    ctx.lr = sites.At(0);
    sub_8258C9D0(ctx, base);
}

// r3 = the layer queue: the owner's slot 8, then the context's slot 2.
void FetchQueue(PPCContext& ctx, uint8_t* base, uint32_t after_owner, uint32_t after_context) {
    ctx.r11 = kOwnerHigh;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + kOwnerLow);
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, after_owner);
    guest_frames::CallSlot(ctx, base, rec::kContextQueueSlot, after_context);
}

// LayerQueue::Submit on the queue in r3 with r4 = the unit in `unit`, r5 =
// layer and f1 the near depth, in scalar mode.
//
// qel-fix: the title submits the unit whatever its slot requests answered.
// A unit with any refused slot (header, command, item, clear block or end)
// is not submitted: replaying it would run past its missing end into
// whatever follows, or read the next unit's words as its parameters, and a
// refused header would hand the queue a unit at guest address 0. The queue
// fetch before it is still made, as the title makes it.
void Submit(PPCContext& ctx, uint8_t* base, uint64_t unit, uint32_t layer, uint32_t after_submit,
            const Unit& recorded) {
    ctx.r4 = unit;
    ctx.r5 = layer;
    if (!recorded.complete) return;
    ppc_ops::EnterScalar(ctx);
    ctx.r11 = kNearHigh;
    ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r11) + kNearLow);
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, after_submit);
}

// One screen unit (passes 3, 4, 19): header; targets with colour; the clear
// with flags 0x31, the pass's colour and its depth integer as a single; end.
Unit ScreenUnit(PPCContext& ctx, uint8_t* base, const Sites& sites) {
    Unit unit;
    Open(ctx, base, sites);
    Header(ctx, base, sites.At(1), &PPCContext::r29, unit);
    Targets(ctx, base, sites, true, unit);
    Clear(ctx, base, sites, rec::kClearWithColour, true, unit);
    End(ctx, base, sites.At(11), unit);
    chunk_close_inline::CloseChunk(ctx, base, Low(ctx.r30));
    return unit;
}

// The off-screen units (passes 10 to 18 and 20): header; targets; the clear
// with colour 0 and the near depth when `cleared`; end; the constants unit.
struct TwoUnits {
    Unit first, constants;
};
TwoUnits OffScreenUnits(PPCContext& ctx, uint8_t* base, const Sites& sites, bool with_colour, bool cleared) {
    TwoUnits units;
    Open(ctx, base, sites);
    Header(ctx, base, sites.At(1), &PPCContext::r29, units.first);
    Targets(ctx, base, sites, with_colour, units.first);
    if (cleared)
        Clear(ctx, base, sites, with_colour ? rec::kClearWithColour : rec::kClearWithoutColour, false, units.first);
    End(ctx, base, sites.At(11), units.first);
    Constants(ctx, base, sites, units.constants);
    chunk_close_inline::CloseChunk(ctx, base, Low(ctx.r30));
    return units;
}

// The submissions of a two-unit pass: the first unit through its own
// fetch and submit, the constants unit through the class's fetch and the
// common last submit.
struct TwoUnitCalls {
    uint32_t first_submit;
    uint32_t constants_owner, constants_context;
};
constexpr TwoUnitCalls kSubmits10To15 = {0x820A1344u, 0x820A1358u, 0x820A1368u};
constexpr TwoUnitCalls kSubmits16To18 = {0x820A12E4u, 0x820A12F8u, 0x820A1308u};
constexpr TwoUnitCalls kSubmits20 = {0x820A1BE0u, 0x820A1BF4u, 0x820A1C04u};

void SubmitTwo(PPCContext& ctx, uint8_t* base, const TwoUnitCalls& calls, uint32_t first_owner,
               uint32_t first_context, uint32_t layer, uint32_t constants_layer, const TwoUnits& units) {
    FetchQueue(ctx, base, first_owner, first_context);
    Submit(ctx, base, ctx.r29, layer, calls.first_submit, units.first);
    FetchQueue(ctx, base, calls.constants_owner, calls.constants_context);
    Submit(ctx, base, ctx.r28, constants_layer, kAfterLastSubmit, units.constants);
}

}  // namespace

// sub_820A0CC0 CameraPass::RecordBegin(r3 pass): the pass's begin units into
// the current command list, submitted with their layers. Pass 3 continues in
// 0x820A0D38; passes without a begin only fetch the list.
PPC_FUNC_IMPL(__imp__sub_820A0CC0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = kOwnerHigh;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + kOwnerLow);
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, kAfterOwnerContext);
    guest_frames::CallSlot(ctx, base, rec::kContextListSlot, kAfterCommandList);
    ctx.r30 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
    if (Low(ctx.r11) == 3) {
        sub_820A0D38(ctx, base);  // b 0x820A0D38
        return;
    }
    if (Low(ctx.r11) == 4) {
        const Unit unit = ScreenUnit(ctx, base, kPass4Sites);
        FetchQueue(ctx, base, 0x820A109Cu, 0x820A10ACu);
        Submit(ctx, base, ctx.r29, 55, kAfterLastSubmit, unit);
    } else if (Low(ctx.r11) >= 10 && Low(ctx.r11) <= 18) {
        // k = (n - 10) mod 3: divwu, mulli, subf.
        ctx.r10 = Low(ctx.r11 - 10);
        ctx.r9 = Low(ctx.r10) / 3;
        ctx.r9 = Low(ctx.r9 * 3);
        ctx.r10 = Low(ctx.r10 - ctx.r9);
        if (Low(ctx.r10) == 0) {
            const TwoUnits units = OffScreenUnits(ctx, base, kNoColourSites, false, true);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
            if (Low(ctx.r11) >= 16) {
                SubmitTwo(ctx, base, kSubmits16To18, 0x820A12B8u, 0x820A12C8u, 41, 382, units);
            } else {
                SubmitTwo(ctx, base, kSubmits10To15, 0x820A1318u, 0x820A1328u, 16, 161, units);
            }
        } else if (Low(ctx.r10) == 1) {
            const TwoUnits units = OffScreenUnits(ctx, base, kFirstColourSites, true, true);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
            if (Low(ctx.r11) >= 16) {
                SubmitTwo(ctx, base, kSubmits16To18, 0x820A1580u, 0x820A1590u, 29, 382, units);
            } else {
                SubmitTwo(ctx, base, kSubmits10To15, 0x820A159Cu, 0x820A15ACu, 4, 161, units);
            }
        } else {
            const TwoUnits units = OffScreenUnits(ctx, base, kSecondColourSites, true, true);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
            if (Low(ctx.r11) >= 16) {
                SubmitTwo(ctx, base, kSubmits16To18, 0x820A17C4u, 0x820A17D4u, 38, 382, units);
            } else {
                SubmitTwo(ctx, base, kSubmits10To15, 0x820A17E0u, 0x820A17F0u, 13, 161, units);
            }
        }
    } else if (Low(ctx.r11) == 19) {
        const Unit unit = ScreenUnit(ctx, base, kPass19Sites);
        FetchQueue(ctx, base, 0x820A1998u, 0x820A19A8u);
        Submit(ctx, base, ctx.r29, 103, kAfterLastSubmit, unit);
    } else if (Low(ctx.r11) == 20) {
        ctx.r11 = kPass10High;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + kPass10Low);
        const TwoUnits units = OffScreenUnits(ctx, base, kPass20Sites, false, Low(ctx.r11) == 0);
        SubmitTwo(ctx, base, kSubmits20, 0x820A1BB4u, 0x820A1BC4u, 22, 161, units);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820A0D38 CameraPass::RecordBegin, pass 3: in the begin's frame (r31 the
// pass, r30 the list), the screen unit at layer 49; returns to the begin's
// caller.
PPC_FUNC_IMPL(__imp__sub_820A0D38) {
    const Unit unit = ScreenUnit(ctx, base, kPass3Sites);
    FetchQueue(ctx, base, 0x820A0ED8u, 0x820A0EE8u);
    Submit(ctx, base, ctx.r29, 49, kAfterLastSubmit, unit);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
