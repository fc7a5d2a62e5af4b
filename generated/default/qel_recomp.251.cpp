// Translated functions: the render buckets. The main guest thread adds nodes
// to the recording queue; the render thread replays the other queue bucket by
// bucket, each bucket's nodes by depth and then by submission number, and
// releases the draw objects that command 22 kept once the frame is replayed.
#include <bit>

#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_buckets.h"

namespace rb = render_buckets;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }


// The non-volatile registers from `first` (24 or above) to r31, under the
// caller's r1 (r31 at -8).
void SaveRegs(PPCContext& ctx, uint8_t* base, int first) { game_core::SaveGprs(ctx, base, first); }
void RestoreRegs(PPCContext& ctx, uint8_t* base, int first) { game_core::RestoreGprs(ctx, base, first); }

constexpr uint32_t kSmallFrame = 112;
constexpr uint32_t kValueTemp = 80;  // a stack word that holds a value passed by address
constexpr uint32_t kDepthKept = 96;  // past the parameter area a callee may store its arguments in
// qel-fix: Add kept its two 8-byte values and the depth in the top of a
// 112-byte frame, over the words where it had saved r29 and r30, so every
// call handed its caller back r29 as the submission counter's word (and r30
// as the depth): a recorder that kept a second sequence's head in r29 (the
// depth blur) submitted node 0 and lost that sequence. Its frame is 16 bytes
// larger, so the values lie under the three saved registers.
constexpr uint32_t kAddFrame = 128;
constexpr uint32_t kAddSaved = 3;  // r29 to r31, under the caller's r1
static_assert(kDepthKept + 4 <= kAddFrame - 8 * kAddSaved && kValueTemp + 16 <= kDepthKept);

}  // namespace

// RenderBuckets::SwapQueues (0x8258ECE0, virtual slot 6): r3 = buckets. The
// words +8 and +12 trade places, so the queue just recorded becomes the one
// replayed and the one replayed becomes the one recorded into.
PPC_FUNC_IMPL(__imp__sub_8258ECE0) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBucketsQueueA);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBucketsQueueB);
    PPC_STORE_U32(Low(ctx.r3) + rb::kBucketsQueueA, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + rb::kBucketsQueueB, Low(ctx.r11));
}

// RenderBuckets::RecordingQueue (0x8258ECF0, virtual slot 7): r3 = the word +8.
PPC_FUNC_IMPL(__imp__sub_8258ECF0) { ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBucketsQueueA); }

// RenderBuckets::ReplayQueue (0x8258ECF8, virtual slot 8): r3 = the word +12.
PPC_FUNC_IMPL(__imp__sub_8258ECF8) { ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBucketsQueueB); }

// RenderBuckets::CaptureTargets (0x8258ED00, virtual slot 5): r3 = buckets,
// r4 = device. The drawer's slot 0 with the device, then render targets 0 to
// 3 and the depth-stencil surface into the replay block's +48 to +64.
PPC_FUNC_IMPL(__imp__sub_8258ED00) {
    SaveRegs(ctx, base, 29);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBucketsBlock);
    ctx.r30 = Low(ctx.r4);
    ctx.r4 = ctx.r30;
    CallSlot(ctx, base, Low(ctx.r31) + rb::kBlockDrawer, 0, 0x8258ED28);
    for (ctx.r29 = 0; Low(ctx.r29) < 4; ctx.r29 = Low(ctx.r29 + 1)) {
        ctx.r3 = ctx.r30;
        ctx.r4 = ctx.r29;
        ctx.lr = 0x8258ED40;
        guest::CallIndirect(ctx, base, rb::kGetRenderTarget);
        PPC_STORE_U32(Low(ctx.r31) + rb::kBlockTargets + Rlwinm(ctx.r29, 2, 0, 29), Low(ctx.r3));
    }
    ctx.r3 = ctx.r30;
    ctx.lr = 0x8258ED5C;
    guest::CallIndirect(ctx, base, rb::kGetDepthStencil);
    PPC_STORE_U32(Low(ctx.r31) + rb::kBlockDepthStencil, Low(ctx.r3));
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 29);
}

// RenderBuckets::BeginRecording (0x8258ED78, virtual slot 2): r3 = buckets.
// The recording queue (slot 7) is emptied and the submission counter starts
// again from the image's start value.
PPC_FUNC_IMPL(__imp__sub_8258ED78) {
    SaveRegs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    ctx.r31 = Low(ctx.r3);
    CallSlot(ctx, base, Low(ctx.r31), rb::kSlotRecordingQueue, 0x8258ED98);
    Call(ctx, base, &sub_8258EB38, 0x8258EDA0);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsBlock);
    ctx.r10 = PPC_LOAD_U32(rb::kCounterStart);
    PPC_STORE_U32(Low(ctx.r11) + rb::kBlockCounter, Low(ctx.r10));
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 31);
}

// RenderBuckets::Add (0x8258EDC8, virtual slot 4): r3 = buckets, r4 = node,
// r5 = bucket, f1 = depth. A bucket above 2,056 or a depth outside the image's
// two bounds is reported through the engine's print (node, bucket, depth) and
// added all the same. A node of 0 is not queued; otherwise it is appended to
// the recording queue with the next submission number, whatever the append
// answers. The counter moves on by the image's step (f32).
PPC_FUNC_IMPL(__imp__sub_8258EDC8) {
    SaveRegs(ctx, base, 32 - kAddSaved);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kAddFrame);
    EnterScalar(ctx);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r5);
    ctx.r29 = Low(ctx.r4);
    Stfs(base, Low(ctx.r1) + kDepthKept, ctx.f1);  // the depth, kept over the print
    bool out_of_range = Low(ctx.r30) > rb::kLargestBucket;
    if (!out_of_range) {
        ctx.f0 = Lfs(base, rb::kLargestDepth);
        out_of_range = ctx.f0 < ctx.f1;
    }
    if (!out_of_range) {
        ctx.f0 = Lfs(base, rb::kSmallestDepth);
        out_of_range = ctx.f1 < ctx.f0;
    }
    if (out_of_range) {
        // A variadic double travels in a general register as its bits.
        ctx.r6 = std::bit_cast<uint64_t>(ctx.f1);
        ctx.r5 = ctx.r30;
        ctx.r4 = ctx.r29;
        ctx.r3 = rb::kAddRangeFormat;
        Call(ctx, base, &sub_825A1318, 0x8258EE08);
        ctx.f1 = Lfs(base, Low(ctx.r1) + kDepthKept);
    }
    ctx.r4 = ctx.r29;
    if (Low(ctx.r4) != 0) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsBlock);
        // {node, depth} and {number, 0} as 8-byte values, first word high.
        PPC_STORE_U32(Low(ctx.r1) + kValueTemp, Low(ctx.r4));
        Stfs(base, Low(ctx.r1) + kValueTemp + 4, ctx.f1);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + rb::kBlockCounter);
        PPC_STORE_U32(Low(ctx.r1) + kValueTemp + 8, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r1) + kValueTemp + 12, 0);
        CallSlot(ctx, base, Low(ctx.r31), rb::kSlotRecordingQueue, 0x8258EE30);
        ctx.r4 = PPC_LOAD_U64(Low(ctx.r1) + kValueTemp);
        ctx.r5 = PPC_LOAD_U64(Low(ctx.r1) + kValueTemp + 8);
        ctx.r6 = ctx.r30;
        Call(ctx, base, &sub_8258EB88, 0x8258EE44);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsBlock);
        ctx.f0 = Lfs(base, Low(ctx.r11) + rb::kBlockCounter);
        ctx.f13 = Lfs(base, rb::kCounterStep);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, Low(ctx.r11) + rb::kBlockCounter, ctx.f0);
    }
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 32 - kAddSaved);
}

// VectorBody::Clear (0x82590D68): r3 = vector; last = first.
PPC_FUNC_IMPL(__imp__sub_82590D68) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBodyFirst);
    PPC_STORE_U32(Low(ctx.r3) + rb::kBodyLast, Low(ctx.r11));
}

// VectorBody::PushBack (0x82591540): r3 = vector, r4 = the address of the
// value. Stored at last while there is room; otherwise inserted at last,
// which grows the array.
PPC_FUNC_IMPL(__imp__sub_82591540) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBodyFirst);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBodyLast);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + rb::kBodyEnd);
    if (Low(ctx.r11) != 0) {
        const int32_t size = static_cast<int32_t>(Low(ctx.r10 - ctx.r11)) >> 2;
        const int32_t capacity = static_cast<int32_t>(Low(ctx.r9 - ctx.r11)) >> 2;
        if (static_cast<uint32_t>(size) < static_cast<uint32_t>(capacity)) {
            ctx.r8 = PPC_LOAD_U32(Low(ctx.r4));
            PPC_STORE_U32(Low(ctx.r10), Low(ctx.r8));
            PPC_STORE_U32(Low(ctx.r3) + rb::kBodyLast, Low(ctx.r10 + 4));
            return;
        }
    }
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    ctx.r6 = ctx.r4;
    ctx.r5 = ctx.r10;
    ctx.r4 = ctx.r3;
    ctx.r3 = Low(ctx.r1) + kValueTemp;
    Call(ctx, base, &sub_825911C8, 0x825915B0);
    PopWholeSaved(ctx, saved);
}

namespace {

// Pushes the object in r30 onto the kept-object vector published for the
// replay: r30 goes to the frame's value word, whose address is passed.
void KeepObject(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    PPC_STORE_U32(Low(ctx.r1) + kValueTemp, Low(ctx.r30));
    ctx.r3 = PPC_LOAD_U32(rb::kPublishedKept);
    ctx.r4 = Low(ctx.r1) + kValueTemp;
    Call(ctx, base, &sub_82591540, return_address);
}

}  // namespace

// ReplayCommand::PartDrawSlots (0x825916F0): r3 = header slot. count = word
// +4; items from the header + 16. Every item's object is prepared (slot 1);
// one that is not skipped (slot 2 answers 0) and whose keep flag is 1 is kept
// and finished (slot 3). r3 = count.
PPC_FUNC_IMPL(__imp__sub_825916F0) {
    SaveRegs(ctx, base, 28);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r3) + 4);  // count
    ctx.r31 = Low(ctx.r3 + 16);               // item
    for (ctx.r28 = 0; Low(ctx.r28) < Low(ctx.r29); ctx.r28 = Low(ctx.r28 + 1)) {
        ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        CallSlot(ctx, base, Low(ctx.r30), 1, 0x82591730);
        CallSlot(ctx, base, Low(ctx.r30), 2, 0x8259173C);
        if ((Low(ctx.r3) & 0xFF) == 0 && PPC_LOAD_U32(Low(ctx.r31) + 8) == 1) {
            KeepObject(ctx, base, 0x82591760);
            CallSlot(ctx, base, Low(ctx.r30), 3, 0x82591770);
        }
        ctx.r31 = Low(ctx.r31 + 16);
    }
    ctx.r3 = ctx.r29;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 28);
}

// ReplayCommand::PartDraw (0x82591798): r3 = first item, r4 = count. An
// item's object that is not skipped (slot 2 answers 0) and whose keep flag is
// 1 is prepared (slot 1), kept and finished (slot 3). r3 = count.
PPC_FUNC_IMPL(__imp__sub_82591798) {
    SaveRegs(ctx, base, 28);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    ctx.r29 = Low(ctx.r4);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r28 = 0; Low(ctx.r28) < Low(ctx.r29); ctx.r28 = Low(ctx.r28 + 1)) {
        ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        CallSlot(ctx, base, Low(ctx.r30), 2, 0x825917C8);
        if ((Low(ctx.r3) & 0xFF) == 0 && PPC_LOAD_U32(Low(ctx.r31) + 8) == 1) {
            CallSlot(ctx, base, Low(ctx.r30), 1, 0x825917E0);
            KeepObject(ctx, base, 0x825917F0);
            CallSlot(ctx, base, Low(ctx.r30), 3, 0x82591800);
        }
        ctx.r31 = Low(ctx.r31 + 16);
    }
    ctx.r3 = ctx.r29;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 28);
}

// FrameParity::Flip (0x82591838): the word at 0x82970BC4 becomes 0 when it is
// 1 and 1 otherwise.
PPC_FUNC_IMPL(__imp__sub_82591838) {
    ctx.r11 = PPC_LOAD_U32(rb::kFrameParity);
    ctx.r11 = Low(ctx.r11) == 1 ? 0 : 1;
    PPC_STORE_U32(rb::kFrameParity, Low(ctx.r11));
}
