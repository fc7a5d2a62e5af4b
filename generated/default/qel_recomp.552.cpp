// Translated functions: the two zone steps the zone set-ups call. Zone::Reset
// (sub_8228B540) empties a zone's 16-slot list of ranges and takes the set-up
// pair's index and vehicle; ZoneRanges::Insert (sub_8228BBA8) links a new
// last entry into that list and copies a 1,064-byte route range into the
// entry's slot with the title's memcpy. Integer code only.
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// The zone's words: the ranges list from +4 (its free head at +68, used head
// at +72, count at +76, slots' ranges from +80), then index, vehicle, inside.
constexpr int32_t kRanges = 4, kFreeHead = 68, kUsedHead = 72, kCount = 76;
constexpr int32_t kIndex = 17104, kVehicle = 17108, kInside = 17112;
// Within the list (r3 = zone + 4): the used head at +68, the items from +76.
constexpr int32_t kListUsedHead = 68, kListItems = 76;
constexpr int32_t kRangeSize = 1064;

// Insert's frame: 112 bytes, r29 to r31 saved at its top.
constexpr uint32_t kInsertFrame = 112;

}  // namespace

// sub_8228B540 Zone::Reset(r3 zone, r4 set-up pair): no result, r3
// unchanged. The list's pad at +78 keeps what it held.
PPC_FUNC_IMPL(__imp__sub_8228B540) {
    ctx.r11 = ctx.r3 + kRanges;  // addi r11,r3,4
    ctx.r10 = 0;                 // li r10,0
    do {
        ctx.r9 = ctx.r10 + 1;                 // addi r9,r10,1
        PPC_STORE_U16(ctx.r11 + 0, ctx.r9);   // sth r9,0(r11)
        PPC_STORE_U16(ctx.r11 + 2, ctx.r10);  // sth r10,2(r11)
        ctx.r11 = ctx.r11 + 4;                // addi r11,r11,4
        ctx.r10 = ctx.r9;                     // mr r10,r9
    } while (S32(ctx.r10) < 15);              // cmpwi cr6,r10,15; blt cr6
    ctx.r9 = ~0ull;                           // li r9,-1
    PPC_STORE_U16(ctx.r11 + 0, ctx.r9);       // slot 15 ends the chain
    PPC_STORE_U16(ctx.r11 + 2, ctx.r10);
    ctx.r8 = 0;                                     // li r8,0
    PPC_STORE_U16(ctx.r3 + kFreeHead, ctx.r8);      // sth r8,68(r3)
    PPC_STORE_U16(ctx.r3 + kFreeHead + 2, ctx.r9);  // sth r9,70(r3)
    PPC_STORE_U16(ctx.r3 + kUsedHead, ctx.r9);      // sth r9,72(r3)
    PPC_STORE_U16(ctx.r3 + kUsedHead + 2, ctx.r9);  // sth r9,74(r3)
    PPC_STORE_U16(ctx.r3 + kCount, ctx.r8);         // sth r8,76(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);             // lwz r11,0(r4)
    PPC_STORE_U32(ctx.r3 + kIndex, ctx.r11);        // stw r11,17104(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 4);             // lwz r11,4(r4)
    PPC_STORE_U32(ctx.r3 + kVehicle, ctx.r11);      // stw r11,17108(r3)
    PPC_STORE_U32(ctx.r3 + kInside, ctx.r8);        // stw r8,17112(r3)
}

// sub_8228BBA8 ZoneRanges::Insert(r3 list = zone + 4, r4 route range, r5
// position): List16::Link, then the entry at `position` found from the used
// head's first entry and the range copied into its slot; r3 = the slot, as
// memcpy returns its destination.
PPC_FUNC_IMPL(__imp__sub_8228BBA8) {
    guest_frames::Open(ctx, base, kInsertFrame, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r4 = ctx.r29;  // mr r4,r29
    ctx.lr = 0x8228BBD0;
    sub_821531C0(ctx, base);                                    // List16::Link(r3 list, r4 position)
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kListUsedHead));  // lha r11,68(r31)
    ctx.r10 = 0;                                                // li r10,0
    while (S32(ctx.r10) < S32(ctx.r29)) {                       // cmpw cr6,r10,r29; bge cr6
        ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29);                     // rlwinm r9,r11,2,0,29
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r9 + ctx.r31));     // lhax r11,r9,r31
        ctx.r10 = ctx.r10 + 1;                                  // addi r10,r10,1
    }
    ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29);                     // rlwinm r9,r11,2,0,29
    ctx.r9 = ctx.r9 + ctx.r31;                              // add r9,r9,r31
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r9 + 2));           // lha r11,2(r9): the slot
    ctx.r11 = ctx.r11 * static_cast<uint64_t>(kRangeSize);  // mulli r11,r11,1064
    ctx.r11 = ctx.r11 + ctx.r31;                            // add r11,r11,r31
    ctx.r3 = ctx.r11 + kListItems;                          // addi r3,r11,76
    ctx.r4 = ctx.r30;                                       // mr r4,r30
    ctx.r5 = kRangeSize;                                    // li r5,1064
    ctx.lr = 0x8228BC10;
    sub_825A7410(ctx, base);  // memcpy
    guest_frames::Close(ctx, base, kInsertFrame, 3);
}
