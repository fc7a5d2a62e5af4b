// Translated functions: the render buckets' construction and destruction, and
// the vertex declaration the replay's owner makes once. The constructor gives
// the set its replay block (with the primitive drawer inside) and two bucket
// queues of 4,096 entries over 1,024 buckets.
#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_buckets.h"

namespace rb = render_buckets;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;

void SaveRegs(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 29); }
void RestoreRegs(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 29); }

// A new 36-byte BucketQueue of the set's size, or 0 when operator new gives
// none; r3 = it.
void NewQueue(PPCContext& ctx, uint8_t* base, uint32_t new_return, uint32_t construct_return) {
    ctx.r3 = rb::kQueueSize;
    Call(ctx, base, &sub_825A6880, new_return);
    ctx.r29 = Low(ctx.r3);
    if (Low(ctx.r29) != 0) {
        ctx.r4 = rb::kQueueEntries;
        ctx.r5 = rb::kQueueBucketsMade;
        Call(ctx, base, &sub_82590B38, construct_return);
        ctx.r3 = ctx.r29;
    }
}

// BucketQueue::Reset of the queue in the set's word `field`.
void ResetQueue(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + field);
    // qel-fix: a queue that could not be had stays 0; resetting it would write
    // the queue's words at the bottom of guest memory.
    if (Low(ctx.r3) == 0) return;
    Call(ctx, base, &sub_8258EB38, return_address);
}

}  // namespace

// RenderBuckets::RenderBuckets (0x825915E0): r3 = set. The class table, the
// 88-byte replay block with its drawer and an empty kept-object vector, two
// bucket queues, both reset; the block's counter starts at the image's start
// value and its captured targets are 0. r3 = set.
PPC_FUNC_IMPL(__imp__sub_825915E0) {
    SaveRegs(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = rb::kBucketsClass;
    PPC_STORE_U32(Low(ctx.r31) + rb::kBucketsVtable, Low(ctx.r11));

    ctx.r3 = rb::kBlockSize;
    Call(ctx, base, &sub_825A6880, 0x82591608);
    ctx.r30 = Low(ctx.r3);
    if (Low(ctx.r30) != 0) {
        ctx.r3 = Low(ctx.r30 + rb::kBlockDrawer);
        Call(ctx, base, &sub_825A1378, 0x8259161C);
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyFirst, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyLast, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyEnd, Low(ctx.r11));
    }
    PPC_STORE_U32(Low(ctx.r31) + rb::kBucketsBlock, Low(ctx.r30));

    NewQueue(ctx, base, 0x82591640, 0x82591658);
    PPC_STORE_U32(Low(ctx.r31) + rb::kBucketsQueueA, Low(ctx.r3));
    NewQueue(ctx, base, 0x82591670, 0x82591688);
    PPC_STORE_U32(Low(ctx.r31) + rb::kBucketsQueueB, Low(ctx.r3));

    ResetQueue(ctx, base, rb::kBucketsQueueA, 0x825916A0);
    ResetQueue(ctx, base, rb::kBucketsQueueB, 0x825916AC);

    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsBlock);
    if (Low(ctx.r11) == 0) {
        // qel-fix: without a block there is nothing to start; the title would
        // write the block's words at the bottom of guest memory.
        base::Log(base::LogLevel::kError, "RenderBuckets 0x{:08X}: no replay block", Low(ctx.r31));
    } else {
        ctx.r10 = 0;
        ctx.r9 = PPC_LOAD_U32(rb::kCounterStart);
        PPC_STORE_U32(Low(ctx.r11) + rb::kBlockHead, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r11) + rb::kBlockCounter, Low(ctx.r9));
        for (uint32_t i = 0; i < rb::kCapturedSurfaces; ++i)
            PPC_STORE_U32(Low(ctx.r11) + rb::kBlockTargets + 4 * i, Low(ctx.r10));
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base);
}

// RenderBuckets::~RenderBuckets (0x82590DE0): r3 = set. The class table; each
// queue there is (+8, then +12) destroyed through its slot 0 with 1; then the
// kept-object array freed and the vector emptied, the drawer destroyed and
// the block freed. The set's own words stay as they were. r3 = set.
PPC_FUNC_IMPL(__imp__sub_82590DE0) {
    SaveRegs(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = rb::kBucketsClass;
    PPC_STORE_U32(Low(ctx.r31) + rb::kBucketsVtable, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsQueueA);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = 1;
        CallSlot(ctx, base, Low(ctx.r3), 0, 0x82590E0C);
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsQueueB);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = 1;
        CallSlot(ctx, base, Low(ctx.r3), 0, 0x82590E2C);
    }
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsBlock);
    if (Low(ctx.r30) != 0) {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyFirst);
        if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A70E8, 0x82590E48);
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyFirst, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyLast, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r30) + rb::kBlockKept + rb::kBodyEnd, Low(ctx.r11));
        ctx.r3 = Low(ctx.r30 + rb::kBlockDrawer);
        Call(ctx, base, &sub_825A13C0, 0x82590E64);
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_825A70E8, 0x82590E6C);
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base);
}

// RenderBuckets::Destroy (0x82590EA0): r3 = set, r4 = flags. The destructor,
// then the set freed when bit 0 is set. r3 = set.
PPC_FUNC_IMPL(__imp__sub_82590EA0) {
    SaveRegs(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    Call(ctx, base, &sub_82590DE0, 0x82590EC0);
    if ((Low(ctx.r30) & 1u) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, 0x82590ED0);
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base);
}

// ReplayDeclaration::Create (0x82591858): the vertex declaration of the
// image's element table into 0x82970BC8, and 0x82970BDC = 1.
PPC_FUNC_IMPL(__imp__sub_82591858) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r3 = rb::kReplayElements;
    Call(ctx, base, &sub_822A8980, 0x8259187C);
    PPC_STORE_U32(rb::kReplayDeclaration, Low(ctx.r3));
    ctx.r11 = 1;
    PPC_STORE_U32(rb::kReplayDeclarationMade, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
}
