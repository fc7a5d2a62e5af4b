// Translated functions: the bucket queues. A queue is a fixed pool of entries
// threaded into one list per bucket; the replay sorts each bucket's entries
// with a recursive quicksort over an array of entry triples.
#include <atomic>
#include <bit>

#include "base/log.h"
#include "command_list/reports.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_buckets.h"

namespace rb = render_buckets;

using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

std::atomic<uint32_t> g_full_pool_reports{0};

// qel-fix: a full pool refuses the entry and the caller ignores the answer,
// so the node would vanish from the frame without a trace; it is logged at
// debug level, rate-limited.
void ReportFullPool(uint32_t queue, uint32_t node, uint32_t capacity) {
    if (!command_list::AdmitReport(g_full_pool_reports, "full bucket queues")) return;
    base::Log(base::LogLevel::kDebug,
              "BucketQueue::Append: queue 0x{:08X} is full ({} entries); node 0x{:08X} is not drawn", queue,
              capacity, node);
}

// Calls the key function in r31 (kept) on the element in r3; the key comes
// back in f1.
void CallKey(PPCContext& ctx, uint8_t* base, uint32_t key, uint32_t return_address) {
    ctx.ctr = key;
    ctx.lr = return_address;
    guest::CallIndirect(ctx, base, key);
}

}  // namespace

// The depth key (0x820B6708): r3 = a triple; f1 = the f32 at +4.
PPC_FUNC_IMPL(__imp__sub_820B6708) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Low(ctx.r3) + rb::kTripleDepth);
}

// BucketQueue::Reset (0x8258EB38): r3 = queue. Every bucket's first and last
// entry become 0 (next and entry count stay); entries used and the two walk
// words are 0.
PPC_FUNC_IMPL(__imp__sub_8258EB38) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueueBucketCount);
    ctx.r10 = 0;
    ctx.r9 = 0;
    while (Low(ctx.r10) < Low(ctx.r11)) {
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueueBuckets);
        ctx.r8 = Low(ctx.r8 + Rlwinm(ctx.r10, 4, 0, 27));
        PPC_STORE_U32(Low(ctx.r8) + rb::kBucketFirst, Low(ctx.r9));
        PPC_STORE_U32(Low(ctx.r8) + rb::kBucketLast, Low(ctx.r9));
        ctx.r10 = Low(ctx.r10 + 1);
    }
    PPC_STORE_U32(Low(ctx.r3) + rb::kQueueUsed, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r3) + rb::kQueueWalkCount, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r3) + rb::kQueueWalkEntry, Low(ctx.r9));
}

// BucketQueue::Append (0x8258EB88): r3 = queue, r4 = {node, depth bits},
// r5 = {number bits, not read}, r6 = bucket. r3 = 1 when appended, 0 when the
// bucket is out of range or the pool is full.
PPC_FUNC_IMPL(__imp__sub_8258EB88) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueueBucketCount);
    if (Low(ctx.r6) >= Low(ctx.r11)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueueUsed);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueueCapacity);
    if (Low(ctx.r10) >= Low(ctx.r9)) {
        ReportFullPool(Low(ctx.r3), static_cast<uint32_t>(ctx.r4 >> 32), Low(ctx.r9));
        ctx.r3 = 0;
        return;
    }
    // entry = pool + 20 x used
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueuePool);
    ctx.r7 = Low(ctx.r10 * rb::kEntrySize);
    ctx.r8 = Low(ctx.r8 + ctx.r7);
    ctx.r7 = 0;
    PPC_STORE_U32(Low(ctx.r8) + rb::kEntryNext, Low(ctx.r7));
    PPC_STORE_U64(Low(ctx.r8) + rb::kEntryNode, ctx.r4);
    PPC_STORE_U32(Low(ctx.r8) + rb::kEntryNumber, static_cast<uint32_t>(ctx.r5 >> 32));
    // bucket = buckets + 16 x bucket
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rb::kQueueBuckets);
    ctx.r11 = Low(ctx.r11 + Rlwinm(ctx.r6, 4, 0, 27));
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + rb::kBucketFirst);
    if (Low(ctx.r7) == 0) {
        PPC_STORE_U32(Low(ctx.r11) + rb::kBucketFirst, Low(ctx.r8));
    } else {
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + rb::kBucketLast);
        PPC_STORE_U32(Low(ctx.r7) + rb::kEntryNext, Low(ctx.r8));
    }
    PPC_STORE_U32(Low(ctx.r11) + rb::kBucketLast, Low(ctx.r8));
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + rb::kBucketEntries);
    PPC_STORE_U32(Low(ctx.r11) + rb::kBucketEntries, Low(ctx.r7 + 1));
    PPC_STORE_U32(Low(ctx.r3) + rb::kQueueUsed, Low(ctx.r10 + 1));
    ctx.r3 = 1;
}

namespace {

constexpr uint32_t kPartitionFrame = 128;
constexpr uint32_t kSortFrame = 112;

// The non-volatile registers from r26 up, saved under the caller's r1 (r31
// at -8, r30 at -16 and so on).

void SaveRegs(PPCContext& ctx, uint8_t* base, int first) { game_core::SaveGprs(ctx, base, first); }
void RestoreRegs(PPCContext& ctx, uint8_t* base, int first) { game_core::RestoreGprs(ctx, base, first); }

}  // namespace

// BucketQueue::PartitionEntries (0x8258EC38): r3 = array, r4 = lo, r5 = hi
// (signed), r6 = key function. A Hoare partition around the last element;
// r3 = the pivot's final index. The comparisons are ordered, so a NaN key
// stops both scans.
PPC_FUNC_IMPL(__imp__sub_8258EC38) {
    SaveRegs(ctx, base, 26);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kPartitionFrame);
    ctx.r31 = Low(ctx.r3);                          // array
    ctx.r30 = Low(ctx.r4 - 1);                      // i
    ctx.r29 = Low(ctx.r5);                          // j = hi
    ctx.r28 = Low(ctx.r5);                          // hi
    ctx.r27 = Low(ctx.r6);                          // key
    PPC_STORE_U64(Low(saved.r1) - 56, std::bit_cast<uint64_t>(ctx.f31));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + Rlwinm(ctx.r28, 2, 0, 29));
    CallKey(ctx, base, Low(ctx.r27), 0x8258EC6C);
    ctx.f31 = ctx.f1;                               // pivot
    for (;;) {
        do {
            ctx.r30 = Low(ctx.r30 + 1);
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + Rlwinm(ctx.r30, 2, 0, 29));
            CallKey(ctx, base, Low(ctx.r27), 0x8258EC84);
        } while (ctx.f1 < ctx.f31);
        for (;;) {
            ctx.r29 = Low(ctx.r29 - 1);
            if (static_cast<int32_t>(Low(ctx.r30)) >= static_cast<int32_t>(Low(ctx.r29))) {
                ctx.r11 = Low(ctx.r31 + Rlwinm(ctx.r30, 2, 0, 29));
                ctx.r10 = Low(ctx.r31 + Rlwinm(ctx.r28, 2, 0, 29));
                ctx.r9 = PPC_LOAD_U32(Low(ctx.r11));
                ctx.r8 = PPC_LOAD_U32(Low(ctx.r10));
                PPC_STORE_U32(Low(ctx.r11), Low(ctx.r8));
                PPC_STORE_U32(Low(ctx.r10), Low(ctx.r9));
                ctx.r3 = ctx.r30;
                ctx.f31 = std::bit_cast<double>(PPC_LOAD_U64(Low(saved.r1) - 56));
                PopWholeSaved(ctx, saved);
                RestoreRegs(ctx, base, 26);
                return;
            }
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + Rlwinm(ctx.r29, 2, 0, 29));
            CallKey(ctx, base, Low(ctx.r27), 0x8258ECC4);
            if (!(ctx.f1 > ctx.f31)) break;
        }
        ctx.r11 = Low(ctx.r31 + Rlwinm(ctx.r30, 2, 0, 29));
        ctx.r10 = Low(ctx.r31 + Rlwinm(ctx.r29, 2, 0, 29));
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r11));
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r11), Low(ctx.r8));
        PPC_STORE_U32(Low(ctx.r10), Low(ctx.r9));
    }
}

// BucketQueue::SortEntries (0x82590CB0): r3 = array, r4 = lo, r5 = hi
// (signed), r6 = key function. Partition, recurse on the lower part, loop on
// the upper part. Input already in ascending order makes every partition end
// at hi, so the recursion nests once per element: the guest thread's stack
// must hold one frame per entry of a bucket (see the runtime's thread stack).
PPC_FUNC_IMPL(__imp__sub_82590CB0) {
    SaveRegs(ctx, base, 27);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSortFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r28 = Low(ctx.r6);
    while (static_cast<int32_t>(Low(ctx.r30)) < static_cast<int32_t>(Low(ctx.r29))) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r29;
        ctx.r6 = ctx.r28;
        game_core::Call(ctx, base, &sub_8258EC38, 0x82590CE4);
        ctx.r27 = Low(ctx.r3);  // p, kept over the call
        ctx.r5 = Low(ctx.r27 - 1);
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.r6 = ctx.r28;
        game_core::Call(ctx, base, &sub_82590CB0, 0x82590CF8);
        ctx.r30 = Low(ctx.r27 + 1);
    }
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 27);
}

// VectorBody::CopyBackward (0x82590D18): r3 = first, r4 = last, r5 = the
// destination end. The whole 4-byte elements of [first, last) are moved to
// end at the destination end (skipped below one element); r3 = the new first.
PPC_FUNC_IMPL(__imp__sub_82590D18) {
    ctx.r11 = Low(ctx.r4 - ctx.r3);
    ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(Low(ctx.r11)) >> 2);
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r9 = Low(ctx.r5 - ctx.r10);
    if (static_cast<int32_t>(Low(ctx.r10)) >= 4) {
        const uint32_t bytes = Low(ctx.r10);
        const uint32_t from = Low(ctx.r3);
        const uint32_t to = Low(ctx.r9);
        // memmove over guest words, taken in the order that keeps an overlap
        // intact.
        if (to > from) {
            for (uint32_t k = bytes; k >= 4; k -= 4) PPC_STORE_U32(to + k - 4, PPC_LOAD_U32(from + k - 4));
        } else {
            for (uint32_t k = 0; k < bytes; k += 4) PPC_STORE_U32(to + k, PPC_LOAD_U32(from + k));
        }
    }
    ctx.r3 = ctx.r9;
}
