// Translated functions: the engine model's recorders. Model::Record records
// a visible part's object and lighting blocks and the full sequence of each
// of its lists, and hands each list's draw to the draw queue as a run of
// three queue items (two state sequences, then the draw) with its bucket
// word and sort value; with the simple pass asked for, list 0's reduced
// sequence too. Model::RecordSimple records and queues the reduced draw of
// one list. The queue items lie in chunks of their own, reserved before
// the sequences they point at. The sort value is the object product's
// translation z (the float at +72 of the object block's slot): -z for list
// 0 and the simple draws, +z for list 1.
//
// qel-fix: the title queues whatever its reservations answered. A refused
// reservation (the items, a block, a part sequence) queues nothing for the
// list it belongs to, instead of items written at guest address 0 or items
// pointing at sequences that were never completed.
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model.h"
#include "records/model_drawing.h"

namespace md = model_drawing;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kEngineHigh = 0x82960000u;  // lis r11,-32106
constexpr uint32_t kFrame = 208;
constexpr unsigned kSaved = 12;  // r20 to r31

// Return addresses of the calls.
constexpr uint32_t RecordSite(uint32_t call) { return 0x82596B60u + 0x20u * call; }
constexpr uint32_t SimpleSite(uint32_t call) { return 0x82596D90u + 0x20u * call; }

// The engine word at 0x8296xxxx.
uint32_t EngineWord(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = kEngineHigh;
    return PPC_LOAD_U32(Low(ctx.r11) + (address & 0xFFFFu));
}

// Open a chunk of list r24, reserve `items` queue items, close it: r3.
uint32_t ReserveItems(PPCContext& ctx, uint8_t* base, uint32_t items, uint32_t first_site) {
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258C9D0, first_site);
    const uint32_t at = command_list::ReserveSlots(ctx, base, Low(ctx.r24), items, first_site + 16);
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258CA50, first_site + 32);
    ctx.r3 = at;
    return at;
}

// Model::PartMeshWord(r31, r30, list): r3.
uint32_t ListCount(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = list;
    Call(ctx, base, &sub_82594AD8, site);
    return Low(ctx.r3);
}

// Queue item `k` of the run at `items`.
void QueueItem(PPCContext& ctx, uint8_t* base, uint32_t items, uint32_t k, uint16_t kind, uint32_t sequence) {
    ctx.r10 = kind;
    PPC_STORE_U16(items + md::kSlotSize * k + md::kItemKind, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = sequence;
    PPC_STORE_U32(items + md::kSlotSize * k + md::kItemSequence, Low(ctx.r10));
}

// The draw queue's fifth operation with r4 = items, r5 = the bucket word at
// `bucket` and f1 = z (negated when `negate`), z the float at +72 of the
// object block's slot r22.
void Queue(PPCContext& ctx, uint8_t* base, uint32_t items, uint32_t bucket, bool negate, uint32_t site) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low(ctx.r22) + md::kSortValueAt);
    ctx.f1 = negate ? Fneg(ctx.f0) : ctx.f0;
    ctx.r4 = items;
    ctx.r5 = EngineWord(ctx, base, bucket);
    ctx.r3 = EngineWord(ctx, base, model::kDrawQueue);
    game_core::CallSlot(ctx, base, Low(ctx.r3), md::kQueueAddSlot, site);
}

}  // namespace

// Model::Record (0x82596B18): r3 = model, r4 = matrix A, r5 = matrix B, r6 =
// part index, r7 = also the simple pass (non-zero), r8 = pixel vector or 0,
// r9 = range or 0. Nothing for an unloaded model (+28 = 0) or an invisible
// part. Else two runs of three items, the object block T and the lighting
// block X; list 0's run {3, T}, {3, X}, {4, list 0's sequence} is queued
// with the bucket word at 0x8296B90C and -z, list 1's with 0x8296B900 and
// +z, each when its list has entries; with the simple pass a run {3, T},
// {4, list 0's reduced sequence} with 0x8296B908 and -z.
PPC_FUNC_IMPL(__imp__sub_82596B18) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);  // A
    ctx.r28 = Low(ctx.r5);  // B
    ctx.r30 = Low(ctx.r6);
    ctx.r27 = Low(ctx.r7);
    ctx.r26 = Low(ctx.r8);
    ctx.r25 = Low(ctx.r9);
    const auto done = [&]() { guest_frames::Close(ctx, base, kFrame, kSaved); };
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kLoaded);
    if (Low(ctx.r11) == 0) return done();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    ctx.r6 = ctx.r30;
    Call(ctx, base, &sub_825951E0, RecordSite(0));
    if (Low(ctx.r3) == 0) return done();
    ctx.r24 = EngineWord(ctx, base, md::kCurrentList);
    ctx.r23 = ReserveItems(ctx, base, 2 * md::kFullItems, RecordSite(1));
    if (Low(ctx.r23) == 0) return done();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    Call(ctx, base, &sub_825953D0, RecordSite(3));
    ctx.r22 = Low(ctx.r3);  // T
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_82595490, RecordSite(4));
    ctx.r21 = Low(ctx.r3);  // X
    if (Low(ctx.r22) == 0 || Low(ctx.r21) == 0) return done();
    struct Block {
        uint32_t list, items, bucket;
        bool negate;
    };
    const Block blocks[2] = {{0, Low(ctx.r23), model::kBucketList0, true},
                             {1, Low(ctx.r23) + md::kSlotSize * md::kFullItems, model::kBucketList1, false}};
    for (const Block& b : blocks) {
        const uint32_t call = 5 + 4 * b.list;
        if (ListCount(ctx, base, b.list, RecordSite(call)) == 0) continue;
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = b.list;
        ctx.r6 = 1;
        ctx.r7 = ctx.r26;
        ctx.r8 = ctx.r25;
        Call(ctx, base, &sub_82595550, RecordSite(call + 1));
        if (Low(ctx.r3) == 0) continue;
        ctx.r20 = Low(ctx.r3);
        QueueItem(ctx, base, b.items, 0, md::kStateSequence, Low(ctx.r22));
        QueueItem(ctx, base, b.items, 1, md::kStateSequence, Low(ctx.r21));
        QueueItem(ctx, base, b.items, 2, md::kDrawSequence, Low(ctx.r20));
        Queue(ctx, base, b.items, b.bucket, b.negate, RecordSite(call + 2));
    }
    if (Low(ctx.r27) == 0) return done();
    ctx.r23 = ReserveItems(ctx, base, md::kSimpleItems, RecordSite(13));
    if (Low(ctx.r23) == 0) return done();
    if (ListCount(ctx, base, 0, RecordSite(15)) == 0) return done();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0;
    Call(ctx, base, &sub_825960D0, RecordSite(16));
    if (Low(ctx.r3) == 0) return done();
    ctx.r20 = Low(ctx.r3);
    QueueItem(ctx, base, Low(ctx.r23), 0, md::kStateSequence, Low(ctx.r22));
    QueueItem(ctx, base, Low(ctx.r23), 1, md::kDrawSequence, Low(ctx.r20));
    Queue(ctx, base, Low(ctx.r23), model::kBucketSimplePass, true, RecordSite(17));
    done();
}

// Model::RecordSimple (0x82596D48): r3 = model, r4 = matrix A, r5 = matrix
// B, r6 = part index, r7 = list selector (low byte non-zero: list 1), r8 =
// entry mask, r9 = include marked entries. Nothing for an unloaded model or
// an invisible part; else the object block T, then two items {3, T}, {4,
// the list's reduced sequence} queued with the bucket word at 0x8296B8FC
// and -z when the list has entries.
PPC_FUNC_IMPL(__imp__sub_82596D48) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);
    ctx.r28 = Low(ctx.r5);
    ctx.r30 = Low(ctx.r6);
    ctx.r27 = Low(ctx.r7);
    ctx.r26 = Low(ctx.r8);
    ctx.r25 = Low(ctx.r9);
    const auto done = [&]() { guest_frames::Close(ctx, base, kFrame, kSaved); };
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kLoaded);
    if (Low(ctx.r11) == 0) return done();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    ctx.r6 = ctx.r30;
    Call(ctx, base, &sub_825951E0, SimpleSite(0));
    if (Low(ctx.r3) == 0) return done();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    Call(ctx, base, &sub_825953D0, SimpleSite(1));
    ctx.r22 = Low(ctx.r3);
    if (Low(ctx.r22) == 0) return done();
    ctx.r24 = EngineWord(ctx, base, md::kCurrentList);
    ctx.r23 = ReserveItems(ctx, base, md::kSimpleItems, SimpleSite(2));
    if (Low(ctx.r23) == 0) return done();
    ctx.r21 = (Low(ctx.r27) & 0xFFu) != 0 ? 1 : 0;  // clrlwi r11,r27,24
    if (ListCount(ctx, base, Low(ctx.r21), SimpleSite(4)) == 0) return done();
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r21;
    ctx.r6 = 0;
    ctx.r7 = ctx.r26;
    ctx.r8 = ctx.r25;
    Call(ctx, base, &sub_825960D0, SimpleSite(5));
    if (Low(ctx.r3) == 0) return done();
    ctx.r20 = Low(ctx.r3);
    QueueItem(ctx, base, Low(ctx.r23), 0, md::kStateSequence, Low(ctx.r22));
    QueueItem(ctx, base, Low(ctx.r23), 1, md::kDrawSequence, Low(ctx.r20));
    Queue(ctx, base, Low(ctx.r23), model::kEngineState1, true, SimpleSite(6));
    done();
}
