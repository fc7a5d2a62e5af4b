// Translated functions: a camera pass's end (CameraPass::RecordEnd) and its
// pass-3 branch. The end fetches the current command list from the render
// owner, then by the pass number records a resolve unit (command 25 and the
// 80-byte resolve block whose destination is the pass's render-target
// texture) and, for the off-screen passes 10 to 18 and 20, a constants unit
// that sets the shader constant back to 0; it closes the chunk inline and
// hands every unit with its layer to the layer queue.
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

// A checked slot request on the list in r30 into r11: the command's words
// are written only when the slot was had.
//
// qel-fix: the title writes every command through what AllocateSlots
// answers, and a full list answers 0, so the words landed at guest page 0; a
// refused slot's command is dropped here instead.
bool Slot(PPCContext& ctx, uint8_t* base, uint32_t slots, uint32_t lr) {
    ctx.r11 = cl::ReserveSlots(ctx, base, Low(ctx.r30), slots, lr);
    return Low(ctx.r11) != 0;
}

void Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t w1, uint32_t w2, uint32_t lr) {
    if (!Slot(ctx, base, 1, lr)) return;
    ctx.r10 = id;
    PPC_STORE_U32(Low(ctx.r11) + 0, Low(ctx.r10));
    ctx.r10 = w1;
    PPC_STORE_U32(Low(ctx.r11) + 4, Low(ctx.r10));
    ctx.r10 = w2;
    PPC_STORE_U32(Low(ctx.r11) + 8, Low(ctx.r10));
}

// A unit header into r29 (halfword +2 = 5, word +4 = 0); 0 when refused.
void Header(PPCContext& ctx, uint8_t* base, uint32_t lr) {
    ctx.r29 = 0;
    if (!Slot(ctx, base, 1, lr)) return;
    ctx.r29 = ctx.r11;
    ctx.r10 = rec::kUnitKind;
    PPC_STORE_U16(Low(ctx.r29) + rec::kHeaderKind, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r29) + rec::kHeaderLink, Low(ctx.r10));
}

// The resolve unit of the pass in r31 on the list in r30: the chunk opened,
// header (r29), {25, 1, 0}, the block with its destination from
// CameraPasses::RenderTarget(r3 = index), the end slot. The header in r28.
void ResolveUnit(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t flags, uint32_t face, uint32_t lookup) {
    ctx.r3 = ctx.r30;
    ctx.lr = lookup - kOpenBeforeLookup;
    sub_8258C9D0(ctx, base);  // CommandList::OpenChunk
    Header(ctx, base, lookup - kHeaderBeforeLookup);
    ctx.r28 = ctx.r29;
    Command(ctx, base, rec::kResolveCommand, 1, 0, lookup - kCommandBeforeLookup);
    ctx.r29 = cl::ReserveResolve(ctx, base, Low(ctx.r30), false, lookup - kResolveBeforeLookup);
    if (Low(ctx.r29) != 0) {
        ctx.r11 = rec::kResolveKindValue;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveKind, Low(ctx.r11));
        ctx.r11 = flags;
        PPC_STORE_U32(Low(ctx.r29) + rec::kResolveFlags, Low(ctx.r11));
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
    Command(ctx, base, rec::kEndCommand, 0, 0, lookup + kEndAfterLookup);
}

// The constants unit with value 0: header (r29), {7, 1, 0x01020001}, the
// value slot, the end slot.
void ConstantsUnit(PPCContext& ctx, uint8_t* base, uint32_t lookup) {
    const uint32_t at = lookup + kConstantsAfterLookup;
    Header(ctx, base, at);
    Command(ctx, base, rec::kConstantsCommand, 1, rec::kConstantsRegister, at + 0x10);
    if (Slot(ctx, base, 1, at + 0x20)) {
        ctx.r10 = 0;
        PPC_STORE_U32(Low(ctx.r11) + 0, Low(ctx.r10));
    }
    Command(ctx, base, rec::kEndCommand, 0, 0, at + 0x30);
}

// The list's chunk closed by the function's own stores: the open byte
// cleared, the write base and the chunk end at the write pointer, one open
// chunk fewer.
void CloseChunk(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = Low(ctx.r30);
    ctx.r10 = 0;
    PPC_STORE_U8(list + cl::kOpenFlag, static_cast<uint8_t>(ctx.r10));
    ctx.r11 = PPC_LOAD_U32(list + cl::kWritePointer);
    PPC_STORE_U32(list + cl::kWriteBase, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kChunkEnd, Low(ctx.r11));
    ctx.r9 = PPC_LOAD_U32(cl::kOpenChunkCount);
    ctx.r9 = Low(ctx.r9) - 1u;
    PPC_STORE_U32(cl::kOpenChunkCount, Low(ctx.r9));
}

// The render owner's context (slot 8) and then the context's slot `slot`.
void FromContext(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t owner_return, uint32_t context_return) {
    ctx.r11 = kOwnerHigh;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + kOwnerLow);
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, owner_return);
    guest_frames::CallSlot(ctx, base, slot, context_return);
}

// LayerQueue::Submit(r4 unit, r5 layer, f1 near depth). A unit whose header
// was refused is not handed over.
//
// qel-fix: the title submits the header's address even when AllocateSlots
// answered 0, and the queue would replay guest page 0 as commands.
void Submit(PPCContext& ctx, uint8_t* base, uint32_t unit, uint32_t layer, uint32_t owner_return,
            uint32_t context_return, uint32_t submit_return) {
    if (unit == 0) return;
    FromContext(ctx, base, rec::kContextQueueSlot, owner_return, context_return);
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
    CloseChunk(ctx, base);
    Submit(ctx, base, Low(ctx.r28), layer, owner_return, context_return, kLastSubmitReturn);
}

// An off-screen pass: the resolve unit (header kept in r28), the constants
// unit (header in r29), both submitted, the resolve unit first.
void OffScreenEnd(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t flags, uint32_t layer, uint32_t lookup,
                  uint32_t owner_return, uint32_t context_return, uint32_t submit_return,
                  uint32_t constants_owner_return = kConstantsOwnerReturn,
                  uint32_t constants_context_return = kConstantsContextReturn) {
    ResolveUnit(ctx, base, index, flags, 0, lookup);
    ConstantsUnit(ctx, base, lookup);
    CloseChunk(ctx, base);
    Submit(ctx, base, Low(ctx.r28), layer, owner_return, context_return, submit_return);
    Submit(ctx, base, Low(ctx.r29), rec::kEndConstantsLayer, constants_owner_return, constants_context_return,
           kLastSubmitReturn);
}

}  // namespace

// CameraPass::RecordEnd (0x820A1C30): r3 = pass. In a 176-byte frame: the
// list into r30, then by the pass number at +584 its end (nothing for 0 to 2
// and above 20); pass 3 branches to 0x820A1CA8, which leaves the frame
// itself.
PPC_FUNC_IMPL(__imp__sub_820A1C30) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    FromContext(ctx, base, rec::kContextListSlot, kListOwnerReturn, kListContextReturn);
    ctx.r30 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + camera_pass::kNumber);
    const uint32_t n = Low(ctx.r11);
    if (n == 3) {
        sub_820A1CA8(ctx, base);
        return;
    }
    if (n >= 4 && n <= 9) {
        // One face of the cube target each: index 1, face n - 4.
        static constexpr uint32_t kLookup[6] = {0x820A1E38u, 0x820A1F50u, 0x820A206Cu,
                                                0x820A2184u, 0x820A22A0u, 0x820A23BCu};
        static constexpr uint32_t kQueue[6][2] = {{0x820A1EC4u, 0x820A1ED4u}, {0x820A1FDCu, 0x820A1FECu},
                                                  {0x820A20F8u, 0x820A2108u}, {0x820A2214u, 0x820A2224u},
                                                  {0x820A2330u, 0x820A2340u}, {0x820A2448u, 0x820A2458u}};
        const uint32_t k = n - 4;
        OnScreenEnd(ctx, base, 1, 0x300, k, 60 + 6 * k, kLookup[k], kQueue[k][0], kQueue[k][1]);
    } else if (n >= 10 && n <= 18) {
        // Three classes by (n - 10) mod 3, index n - 8; passes 16 to 18
        // fetch their queue at their own addresses and take later layers.
        const uint32_t cls = (n - 10) % 3;
        const bool late = n >= 16;
        if (cls == 0) {
            OffScreenEnd(ctx, base, n - 8, 0x204, late ? 45 : 20, 0x820A2500u, late ? 0x820A2608u : 0x820A2664u,
                         late ? 0x820A2618u : 0x820A2674u, kOffScreenSubmitReturn);
        } else if (cls == 1) {
            OffScreenEnd(ctx, base, n - 8, 0, late ? 37 : 12, 0x820A2718u, late ? 0x820A2820u : 0x820A283Cu,
                         late ? 0x820A2830u : 0x820A284Cu, kOffScreenSubmitReturn);
        } else {
            OffScreenEnd(ctx, base, n - 8, 0, late ? 40 : 15, 0x820A28F0u, late ? 0x820A29F8u : 0x820A2A14u,
                         late ? 0x820A2A08u : 0x820A2A24u, kOffScreenSubmitReturn);
        }
    } else if (n == 19) {
        OnScreenEnd(ctx, base, 11, 0x300, 0, 105, 0x820A2AA0u, 0x820A2B2Cu, 0x820A2B3Cu);
    } else if (n == 20) {
        // Its constants unit is handed over through queue calls of its own.
        OffScreenEnd(ctx, base, 12, 4, 24, 0x820A2BB8u, 0x820A2CB8u, 0x820A2CC8u, 0x820A2CE4u, 0x820A2CF8u,
                     0x820A2D08u);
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
PPC_FORWARD(sub_820A1CA8)
