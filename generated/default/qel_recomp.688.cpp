// Translated functions: a camera pass's end (CameraPass::RecordEnd) and its
// pass-3 branch. The end fetches the current command list from the render
// owner, then by the pass number records a resolve unit (command 25 and the
// 80-byte resolve block whose destination is the pass's render-target
// texture) and, for the off-screen passes 10 to 18 and 20, a constants unit
// that sets the shader constant back to 0; it closes the chunk inline and
// hands every complete unit with its layer to the layer queue.
#include "chunk_close_inline.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

namespace cl = command_list;
namespace rec = camera_recording;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: r28 to r31 saved below the LR word.
constexpr uint32_t kFrame = 176;
constexpr unsigned kSaved = 4;
static_assert(kFrame == rec::kEndFrame);

// The list fetch.
constexpr uint32_t kListOwnerReturn = 0x820A1C5Cu;
constexpr uint32_t kListContextReturn = 0x820A1C6Cu;
static_assert(kListOwnerReturn == rec::kEndListCalls[0] && kListContextReturn == rec::kEndListCalls[1]);

// Every end's last submit, and the off-screen passes' first submit and the
// queue fetch of their constants unit.
constexpr uint32_t kLastSubmitReturn = 0x820A2D24u;
constexpr uint32_t kOffScreenSubmitReturn = 0x820A2634u;
constexpr uint32_t kConstantsOwnerReturn = 0x820A2648u;
constexpr uint32_t kConstantsContextReturn = 0x820A2658u;

// The calls inside a resolve block sit at fixed distances from its
// render-target lookup (assumed: the chunk opening and the three slot
// requests before it, the end slot and the constants unit's four slot
// requests after it).
constexpr uint32_t kOpenBeforeLookup = 0x5C;
constexpr uint32_t kHeaderBeforeLookup = 0x4C;
constexpr uint32_t kCommandBeforeLookup = 0x3C;
constexpr uint32_t kResolveBeforeLookup = 0x28;
constexpr uint32_t kEndAfterLookup = 0x64;
constexpr uint32_t kConstantsAfterLookup = 0x74;  // then +0x10 per slot

// lis/addi of the near depth word and the render owner.
constexpr uint32_t kNearDepthHigh = 0x82000000u, kNearDepthLow = 0x0A34u;
constexpr uint32_t kOwnerHigh = 0x826C0000u;
constexpr int32_t kOwnerLow = -0x5460;
static_assert(kNearDepthHigh + kNearDepthLow == rec::kNearDepthWord);
static_assert(kOwnerHigh + static_cast<uint32_t>(kOwnerLow) == rec::kRenderOwner);

// lis/addi of the open-chunk count.

// A checked slot request on the list in r30 into r11: the command's words
// are written only when the slot was had. A refused slot clears the register
// holding its unit's header (`unit`, r28 or r29), so the unit is not
// submitted.
//
// qel-fix: the title writes every command through what AllocateSlots
// answers, and a full list answers 0, so the words landed at guest page 0; a
// refused slot's command is dropped here instead. A unit that lost any slot
// is not handed to the queue either: replaying it would run past its missing
// end or read the next unit as its parameters.
bool Slot(PPCContext& ctx, uint8_t* base, uint64_t& unit, uint32_t slots, uint32_t lr) {
    ctx.r11 = cl::ReserveSlots(ctx, base, Low(ctx.r30), slots, lr);
    if (Low(ctx.r11) != 0) return true;
    unit = 0;
    return false;
}

void Command(PPCContext& ctx, uint8_t* base, uint64_t& unit, uint32_t id, uint32_t w1, uint32_t w2, uint32_t lr) {
    if (!Slot(ctx, base, unit, 1, lr)) return;
    ctx.r10 = id;
    PPC_STORE_U32(Low(ctx.r11) + 0, Low(ctx.r10));
    ctx.r10 = w1;
    PPC_STORE_U32(Low(ctx.r11) + 4, Low(ctx.r10));
    ctx.r10 = w2;
    PPC_STORE_U32(Low(ctx.r11) + 8, Low(ctx.r10));
}

// A unit header into `unit` (halfword +2 = 5, word +4 = 0); 0 when refused.
void Header(PPCContext& ctx, uint8_t* base, uint64_t& unit, uint32_t lr) {
    if (!Slot(ctx, base, unit, 1, lr)) return;
    unit = ctx.r11;
    ctx.r10 = rec::kUnitKind;
    PPC_STORE_U16(Low(unit) + rec::kHeaderKind, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = 0;
    PPC_STORE_U32(Low(unit) + rec::kHeaderLink, Low(ctx.r10));
}

// The resolve unit of the pass in r31 on the list in r30: the chunk opened,
// header (r28), {25, 1, 0}, the block (r29) with its destination from
// CameraPasses::RenderTarget(r3 = index), the end slot.
void ResolveUnit(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t flags, uint32_t face, uint32_t lookup) {
    ctx.r3 = ctx.r30;
    ctx.lr = lookup - kOpenBeforeLookup;
    sub_8258C9D0(ctx, base);  // CommandList::OpenChunk
    Header(ctx, base, ctx.r28, lookup - kHeaderBeforeLookup);
    Command(ctx, base, ctx.r28, rec::kResolveCommand, 1, 0, lookup - kCommandBeforeLookup);
    ctx.r29 = cl::ReserveResolve(ctx, base, Low(ctx.r30), false, lookup - kResolveBeforeLookup);
    if (Low(ctx.r29) != 0) {
        ctx.r11 = rec::kResolveKindValue;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveKind, Low(ctx.r11));
        ctx.r11 = flags;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveFlags, Low(ctx.r11));
    } else {
        ctx.r28 = 0;  // the unit lost its block: not submitted
    }
    ctx.r3 = index;
    ctx.lr = lookup;
    sub_8209F7A8(ctx, base);  // CameraPasses::RenderTarget, a draw step
    if (Low(ctx.r29) != 0) {
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveDestination, Low(ctx.r3));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveWord36, Low(ctx.r11));
        ctx.r10 = face;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveFace, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveWord52, Low(ctx.r11));
        ctx.r9 = kNearDepthHigh;
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r9) + kNearDepthLow);
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveDepth, Low(ctx.r9));
        ctx.r10 = rec::kResolveMaskValue;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveMask, Low(ctx.r10));
        ctx.r10 = rec::kColourFormat;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveColourFormat, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveWord60, Low(ctx.r11));
        ctx.r10 = rec::kDepthFormat;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveDepthFormat, Low(ctx.r10));
    }
    Command(ctx, base, ctx.r28, rec::kEndCommand, 0, 0, lookup + kEndAfterLookup);
}

// The constants unit with value 0: header (r29), {7, 1, 0x01020001}, the
// value slot, the end slot.
void ConstantsUnit(PPCContext& ctx, uint8_t* base, uint32_t lookup) {
    const uint32_t at = lookup + kConstantsAfterLookup;
    Header(ctx, base, ctx.r29, at);
    Command(ctx, base, ctx.r29, rec::kConstantsCommand, 1, rec::kConstantsRegister, at + 0x10);
    if (Slot(ctx, base, ctx.r29, 1, at + 0x20)) {
        ctx.r10 = 0;
        PPC_STORE_U32(Low(ctx.r11) + 0, Low(ctx.r10));
    }
    Command(ctx, base, ctx.r29, rec::kEndCommand, 0, 0, at + 0x30);
}

// The render owner's context (slot 8) and then the context's slot `slot`.
void FromContext(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t owner_return, uint32_t context_return) {
    ctx.r11 = kOwnerHigh;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + kOwnerLow);
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, owner_return);
    guest_frames::CallSlot(ctx, base, slot, context_return);
}

// The queue fetched, then LayerQueue::Submit(r4 unit, r5 layer, f1 near
// depth). An incomplete unit (its header register cleared) is not handed
// over; its queue is fetched all the same, as the title fetches it.
//
// qel-fix: the title submits the unit even when a slot of it was refused,
// and the queue would replay guest page 0 or a unit without its end.
void Submit(PPCContext& ctx, uint8_t* base, uint64_t unit, uint32_t layer, uint32_t owner_return,
            uint32_t context_return, uint32_t submit_return) {
    FromContext(ctx, base, rec::kContextQueueSlot, owner_return, context_return);
    if (Low(unit) == 0) return;
    ctx.r4 = unit;
    ctx.r5 = layer;
    ppc_ops::EnterScalar(ctx);
    ctx.r11 = kNearDepthHigh;
    ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r11) + kNearDepthLow);
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, submit_return);
}

// A pass of 3 to 9 and 19: one resolve unit, submitted last.
void OnScreenEnd(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t flags, uint32_t face, uint32_t layer,
                 uint32_t lookup, uint32_t owner_return, uint32_t context_return) {
    ResolveUnit(ctx, base, index, flags, face, lookup);
    chunk_close_inline::CloseChunk(ctx, base, Low(ctx.r30));
    Submit(ctx, base, ctx.r28, layer, owner_return, context_return, kLastSubmitReturn);
}

// An off-screen pass's units: the resolve unit (header in r28) and the
// constants unit (header in r29), the chunk closed.
void OffScreenUnits(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t flags, uint32_t lookup) {
    ResolveUnit(ctx, base, index, flags, 0, lookup);
    ConstantsUnit(ctx, base, lookup);
    chunk_close_inline::CloseChunk(ctx, base, Low(ctx.r30));
}

// Passes 10 to 18: the resolve unit first, then the constants unit through
// the shared tail at 0x820A2634.
void OffScreenSubmits(PPCContext& ctx, uint8_t* base, uint32_t layer, uint32_t owner_return,
                      uint32_t context_return) {
    Submit(ctx, base, ctx.r28, layer, owner_return, context_return, kOffScreenSubmitReturn);
    Submit(ctx, base, ctx.r29, rec::kEndConstantsLayer, kConstantsOwnerReturn, kConstantsContextReturn,
           kLastSubmitReturn);
}

}  // namespace

// CameraPass::RecordEnd (0x820A1C30): r3 = pass. In a 176-byte frame: the
// list into r30, then by the pass number at +584 its end (nothing for 0 to 2
// and above 20); pass 3 branches to 0x820A1CA8, which leaves the frame
// itself. Passes 4 to 9 resolve into the cube target (index 1), one face
// each.
PPC_FUNC_IMPL(__imp__sub_820A1C30) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    FromContext(ctx, base, rec::kContextListSlot, kListOwnerReturn, kListContextReturn);
    ctx.r30 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
    if (Low(ctx.r11) == 3) {
        sub_820A1CA8(ctx, base);  // b 0x820A1CA8
        return;
    }
    if (Low(ctx.r11) == 4) {
        OnScreenEnd(ctx, base, 1, 0x300, 0, 60, 0x820A1E38u, 0x820A1EC4u, 0x820A1ED4u);
    } else if (Low(ctx.r11) == 5) {
        OnScreenEnd(ctx, base, 1, 0x300, 1, 66, 0x820A1F50u, 0x820A1FDCu, 0x820A1FECu);
    } else if (Low(ctx.r11) == 6) {
        OnScreenEnd(ctx, base, 1, 0x300, 2, 72, 0x820A206Cu, 0x820A20F8u, 0x820A2108u);
    } else if (Low(ctx.r11) == 7) {
        OnScreenEnd(ctx, base, 1, 0x300, 3, 78, 0x820A2184u, 0x820A2214u, 0x820A2224u);
    } else if (Low(ctx.r11) == 8) {
        OnScreenEnd(ctx, base, 1, 0x300, 4, 84, 0x820A22A0u, 0x820A2330u, 0x820A2340u);
    } else if (Low(ctx.r11) == 9) {
        OnScreenEnd(ctx, base, 1, 0x300, 5, 90, 0x820A23BCu, 0x820A2448u, 0x820A2458u);
    } else if (Low(ctx.r11) >= 10 && Low(ctx.r11) <= 18) {
        // k = (n - 10) mod 3: divwu, mulli, subf; the index n - 8 (addi).
        ctx.r10 = Low(ctx.r11 - 10);
        ctx.r9 = Low(ctx.r10) / 3;
        ctx.r9 = Low(ctx.r9 * 3);
        ctx.r10 = Low(ctx.r10 - ctx.r9);
        ctx.r8 = Low(ctx.r11 - 8);
        if (Low(ctx.r10) == 0) {
            OffScreenUnits(ctx, base, Low(ctx.r8), 0x204, 0x820A2500u);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
            if (Low(ctx.r11) >= 16) {
                OffScreenSubmits(ctx, base, 45, 0x820A2608u, 0x820A2618u);
            } else {
                OffScreenSubmits(ctx, base, 20, 0x820A2664u, 0x820A2674u);
            }
        } else if (Low(ctx.r10) == 1) {
            OffScreenUnits(ctx, base, Low(ctx.r8), 0, 0x820A2718u);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
            if (Low(ctx.r11) >= 16) {
                OffScreenSubmits(ctx, base, 37, 0x820A2820u, 0x820A2830u);
            } else {
                OffScreenSubmits(ctx, base, 12, 0x820A283Cu, 0x820A284Cu);
            }
        } else {
            OffScreenUnits(ctx, base, Low(ctx.r8), 0, 0x820A28F0u);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
            if (Low(ctx.r11) >= 16) {
                OffScreenSubmits(ctx, base, 40, 0x820A29F8u, 0x820A2A08u);
            } else {
                OffScreenSubmits(ctx, base, 15, 0x820A2A14u, 0x820A2A24u);
            }
        }
    } else if (Low(ctx.r11) == 19) {
        OnScreenEnd(ctx, base, 11, 0x300, 0, 105, 0x820A2AA0u, 0x820A2B2Cu, 0x820A2B3Cu);
    } else if (Low(ctx.r11) == 20) {
        // Its constants unit is handed over through queue calls of its own.
        OffScreenUnits(ctx, base, 12, 4, 0x820A2BB8u);
        Submit(ctx, base, ctx.r28, 24, 0x820A2CB8u, 0x820A2CC8u, 0x820A2CE4u);
        Submit(ctx, base, ctx.r29, rec::kEndConstantsLayer, 0x820A2CF8u, 0x820A2D08u, kLastSubmitReturn);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// CameraPass::RecordEnd, pass 3 (0x820A1CA8): inside the end's frame (r31
// the pass, r30 the list), the resolve into render target 0 at layer 54,
// then the end's epilogue.
PPC_FUNC_IMPL(__imp__sub_820A1CA8) {
    OnScreenEnd(ctx, base, 0, 0x300, 0, 54, 0x820A1D1Cu, 0x820A1DA8u, 0x820A1DB8u);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
