// Translated functions: a bucket queue's construction and destruction. The
// queue takes its entry pool and its bucket array from operator new[] and
// threads the buckets into one chain through their next words.
#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_buckets.h"

namespace rb = render_buckets;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;

void SaveRegs(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 29); }
void RestoreRegs(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 29); }

}  // namespace

// BucketQueue::BucketQueue (0x82590B38): r3 = queue, r4 = capacity, r5 =
// bucket count. The class table, the walk byte 1, the two counts and no entry
// used; the pool (capacity x 20 bytes) and the bucket array (count x 16)
// from operator new[], each asked 0xFFFFFFFF when its size overflows; the
// queue reset, every bucket's next word naming the following bucket (the last
// one 0) and every entry count 0. r3 = queue.
PPC_FUNC_IMPL(__imp__sub_82590B38) {
    SaveRegs(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);  // capacity
    ctx.r29 = Low(ctx.r5);  // buckets
    ctx.r11 = rb::kQueueClass;
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueueVtable, Low(ctx.r11));
    ctx.r11 = 1;
    PPC_STORE_U8(Low(ctx.r31) + rb::kQueueWalkDone, static_cast<uint8_t>(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueueCapacity, Low(ctx.r30));
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueueBucketCount, Low(ctx.r29));
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueueUsed, Low(ctx.r11));

    ctx.r3 = Low(ctx.r30) > rb::kMostEntries ? rb::kUnsatisfiable : Low(ctx.r30 * rb::kEntrySize);
    Call(ctx, base, &sub_825A6940, 0x82590B84);
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueuePool, Low(ctx.r3));
    if (Low(ctx.r3) == 0 && Low(ctx.r30) != 0) {
        // qel-fix: with no pool every append would write its entry at the
        // bottom of guest memory; the queue holds no entry instead.
        base::Log(base::LogLevel::kError, "BucketQueue 0x{:08X}: no pool for {} entries; it holds none",
                  Low(ctx.r31), Low(ctx.r30));
        PPC_STORE_U32(Low(ctx.r31) + rb::kQueueCapacity, 0);
    }

    ctx.r3 = Low(ctx.r29) > rb::kMostBuckets ? rb::kUnsatisfiable : Low(ctx.r29 << 4);
    Call(ctx, base, &sub_825A6940, 0x82590BB0);
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueueBuckets, Low(ctx.r3));
    if (Low(ctx.r3) == 0 || Low(ctx.r29) == 0) {
        // qel-fix: without a bucket array the reset and the chain below would
        // write through guest address 0, and a count of 0 would chain 2^32
        // buckets from 16 bytes before the array; the queue has no bucket.
        base::Log(base::LogLevel::kError, "BucketQueue 0x{:08X}: no array for {} buckets; it has none",
                  Low(ctx.r31), Low(ctx.r29));
        PPC_STORE_U32(Low(ctx.r31) + rb::kQueueBucketCount, 0);
        ctx.r29 = 0;
    }

    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258EB38, 0x82590BC4);

    if (Low(ctx.r29) != 0) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kQueueBuckets);
        ctx.r10 = 0;
        for (ctx.r9 = 0; Low(ctx.r9) < Low(ctx.r29 - 1); ctx.r9 = Low(ctx.r9 + 1)) {
            ctx.r8 = Low(ctx.r11 + (Low(ctx.r9) << 4));
            PPC_STORE_U32(Low(ctx.r8) + rb::kBucketNext, Low(ctx.r8 + rb::kBucketSize));
            PPC_STORE_U32(Low(ctx.r8) + rb::kBucketEntries, Low(ctx.r10));
        }
        ctx.r8 = Low(ctx.r11 + (Low(ctx.r29 - 1) << 4));
        PPC_STORE_U32(Low(ctx.r8) + rb::kBucketNext, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r8) + rb::kBucketEntries, Low(ctx.r10));
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base);
}

// BucketQueue::Destroy (0x82590C48): r3 = queue, r4 = flags. The class table,
// the pool and then the bucket array back to operator delete[], and the
// record to operator delete when bit 0 is set. r3 = queue.
PPC_FUNC_IMPL(__imp__sub_82590C48) {
    SaveRegs(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = rb::kQueueClass;
    PPC_STORE_U32(Low(ctx.r31) + rb::kQueueVtable, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rb::kQueuePool);
    Call(ctx, base, &sub_825A71C0, 0x82590C70);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rb::kQueueBuckets);
    Call(ctx, base, &sub_825A71C0, 0x82590C7C);
    if ((Low(ctx.r30) & 1u) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, 0x82590C8C);
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base);
}
