// Translated function: the replay of one frame's buckets on the render
// thread. Each bucket's entries are gathered into the sort array, sorted by
// depth and, within each run of equal depths, by submission number, and each
// node is walked through the executors. The draw objects that command 22 kept
// are released at the end.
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

constexpr int kFirstSaved = 23;
constexpr uint32_t kReplayFrame = 176;

void SaveRegs(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, kFirstSaved); }
void RestoreRegs(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, kFirstSaved); }

// Sorts the sort array's elements lo..hi by the key function.
void Sort(PPCContext& ctx, uint8_t* base, uint32_t lo, uint32_t hi, uint32_t key, uint32_t return_address) {
    ctx.r3 = rb::kSortArray;
    ctx.r4 = lo;
    ctx.r5 = hi;
    ctx.r6 = key;
    Call(ctx, base, &sub_82590CB0, return_address);
}

}  // namespace

// RenderBuckets::Replay (0x82591238): r3 = buckets, r4 = device, r5 = a word
// kept at the replay block's +44.
PPC_FUNC_IMPL(__imp__sub_82591238) {
    SaveRegs(ctx, base);
    PPC_STORE_U64(Low(ctx.r1) - 80, std::bit_cast<uint64_t>(ctx.f31));
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kReplayFrame);
    EnterScalar(ctx);
    ctx.r31 = Low(ctx.r3);                                        // buckets
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBucketsBlock);     // block
    PPC_STORE_U32(rb::kPublishedDevice, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r30) + rb::kBlockReplayWord, Low(ctx.r5));
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r30) + rb::kBlockVertexAddress, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r30) + rb::kBlockVertexCount, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r30) + rb::kBlockIndexAddress, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r30) + rb::kBlockIndexCount, Low(ctx.r11));
    PPC_STORE_U32(rb::kPublishedDrawer, Low(ctx.r30 + rb::kBlockDrawer));
    PPC_STORE_U32(rb::kPublishedDrawRecord, Low(ctx.r30 + rb::kBlockDrawRecord));
    PPC_STORE_U32(rb::kPublishedTargets, Low(ctx.r30 + rb::kBlockTargets));
    PPC_STORE_U32(rb::kPublishedKept, Low(ctx.r30 + rb::kBlockKept));
    ctx.r3 = Low(ctx.r30 + rb::kBlockKept);
    Call(ctx, base, &sub_82590D68, 0x82591290);

    CallSlot(ctx, base, Low(ctx.r31), rb::kSlotReplayQueue, 0x8259129C);
    ctx.r29 = Low(ctx.r3);  // queue
    ctx.r28 = 0;            // bucket index
    while (Low(ctx.r28) < PPC_LOAD_U32(Low(ctx.r29) + rb::kQueueBucketCount)) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + rb::kQueueBuckets);
        ctx.r11 = Low(ctx.r11 + Rlwinm(ctx.r28, 4, 0, 27));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + rb::kBucketFirst);
        PPC_STORE_U32(Low(ctx.r29) + rb::kQueueWalkCount, 0);
        PPC_STORE_U32(Low(ctx.r29) + rb::kQueueWalkEntry, Low(ctx.r10));
        PPC_STORE_U8(Low(ctx.r29) + rb::kQueueWalkDone, Low(ctx.r10) == 0 ? 1 : 0);
        ctx.r28 = Low(ctx.r28 + 1);
        if (Low(ctx.r10) == 0) continue;

        // Gather the bucket's triples.
        ctx.r27 = 0;  // k
        while ((ctx.r10 = PPC_LOAD_U32(Low(ctx.r29) + rb::kQueueWalkEntry)) != 0) {
            PPC_STORE_U32(rb::kSortArray + Rlwinm(ctx.r27, 2, 0, 29), Low(ctx.r10 + rb::kEntryNode));
            ctx.r27 = Low(ctx.r27 + 1);
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r10) + rb::kEntryNext);
            PPC_STORE_U32(Low(ctx.r29) + rb::kQueueWalkEntry, Low(ctx.r9));
        }
        PPC_STORE_U8(Low(ctx.r29) + rb::kQueueWalkDone, 1);

        if (Low(ctx.r27) >= 2) {
            Sort(ctx, base, 0, Low(ctx.r27 - 1), rb::kDepthKey, 0x82591338);
            // Runs of equal depth (a NaN equals nothing, so it stands alone),
            // each of two or more sorted again by submission number.
            ctx.r26 = 0;  // run start
            while (Low(ctx.r26) < Low(ctx.r27)) {
                ctx.r11 = PPC_LOAD_U32(rb::kSortArray + Rlwinm(ctx.r26, 2, 0, 29));
                ctx.f31 = Lfs(base, Low(ctx.r11) + rb::kTripleDepth);
                ctx.r25 = Low(ctx.r26 + 1);  // run end (exclusive)
                while (Low(ctx.r25) < Low(ctx.r27)) {
                    ctx.r11 = PPC_LOAD_U32(rb::kSortArray + Rlwinm(ctx.r25, 2, 0, 29));
                    ctx.f0 = Lfs(base, Low(ctx.r11) + rb::kTripleDepth);
                    if (!(ctx.f0 == ctx.f31)) break;
                    ctx.r25 = Low(ctx.r25 + 1);
                }
                if (Low(ctx.r25 - ctx.r26) >= 2) {
                    Sort(ctx, base, Low(ctx.r26), Low(ctx.r25 - 1), rb::kNumberKey, 0x825913A8);
                }
                ctx.r26 = ctx.r25;
            }
        }
        for (ctx.r26 = 0; Low(ctx.r26) < Low(ctx.r27); ctx.r26 = Low(ctx.r26 + 1)) {
            ctx.r11 = PPC_LOAD_U32(rb::kSortArray + Rlwinm(ctx.r26, 2, 0, 29));
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r11));
            ctx.r3 = ctx.r31;
            ctx.lr = 0x825913E0;
            guest::CallIndirect(ctx, base, rb::kWalk);
        }
    }

    // Release the kept objects: each non-zero element's slot 0 with 1, then 0
    // in its place. An index at or past the current size is the title's
    // subscript error.
    ctx.r24 = Low(ctx.r30 + rb::kBlockKept);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r24) + rb::kBodyFirst);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r24) + rb::kBodyLast);
    ctx.r23 = static_cast<uint32_t>(static_cast<int32_t>(Low(ctx.r10 - ctx.r11)) >> 2);  // n
    for (ctx.r26 = 0; Low(ctx.r26) < Low(ctx.r23); ctx.r26 = Low(ctx.r26 + 1)) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r24) + rb::kBodyFirst);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r24) + rb::kBodyLast);
        ctx.r9 = static_cast<uint32_t>(static_cast<int32_t>(Low(ctx.r10 - ctx.r11)) >> 2);
        if (Low(ctx.r26) >= Low(ctx.r9)) {
            Call(ctx, base, &sub_825944B0, 0x82591444);
        }
        ctx.r25 = Low(ctx.r11 + Rlwinm(ctx.r26, 2, 0, 29));
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r25));
        if (Low(ctx.r3) != 0) {
            ctx.r4 = 1;
            CallSlot(ctx, base, Low(ctx.r3), 0, 0x82591468);
            PPC_STORE_U32(Low(ctx.r25), 0);
        }
    }
    PopWholeSaved(ctx, saved);
    ctx.f31 = std::bit_cast<double>(PPC_LOAD_U64(Low(ctx.r1) - 80));
    RestoreRegs(ctx, base);
}
