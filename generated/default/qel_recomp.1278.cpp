// Translated functions: the records of lists 0-3 placed on the course route
// for a mode. Each slot (list k) places the records of its available entries
// in list order, each at a running position that PlaceRecordAt normalises
// with the slot's branch masks and then moves one step on: around a point
// (forward, or half forward and the rest backward), split between a point
// and the mode's far point, or alternating between two fixed points. The
// mode's special slot starts from the centre, the other slots from their
// fixed points.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_list_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace pl = progress_conditions::placement;
namespace ps = progress_steps;

namespace {

// PlaceRecordAt: r28 the step pointer, r29 the running position, r30 the
// record index pointer, r31 the object.
inline constexpr uint32_t kAtFrame = 112, kAtSaved = 4;
// The slot operations: r23 the entry position, r24 the entry count, r25 the
// entry block, r26 the branch masks, r27 to r30 the arguments, r31 the
// object; running positions at +80 and +84, the steps at +88 and +90.
inline constexpr uint32_t kSlotFrame = 176, kSlotSaved = 9;
inline constexpr int32_t kRunning = 80, kSecond = 84, kStep = 88, kBackStep = 90;
// PlaceFixedSlot: r29 the slot pointer, r30 the step pointer, r31 the
// object; the point at +80, the both-ways word at +84.
inline constexpr uint32_t kFixedFrame = 128, kFixedSaved = 3;
// PlaceRecordsForMode: r25 the slot, r26 the special slot, r27 the case, r28
// the progress level, r29 the centre, r30 the mode word, r31 the object; the
// copy at +80, the conversion word at +84, the step at +88, the case word at
// +92, the slot word at +96, the both-ways word at +100.
inline constexpr uint32_t kModeFrame = 176, kModeSaved = 7;
inline constexpr int32_t kConversion = 84, kCaseWord = 92, kSlotWord = 96, kBothWays = 100;

struct ModeCase {
    uint32_t c, s;
};
// The mode word's case and special slot, modes 0-18.
inline constexpr ModeCase kModeCases[pl::kModeLimit] = {
    {0, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {2, 1}, {3, 1}, {0, 0}, {1, 0},
    {0, 0}, {1, 0}, {4, 2}, {5, 3}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2},
};

// The far point's index of case `c`: the i16 at 0x82008E14 + 2c, -1 for none.
// qel-fix: an index past the six sections of the far-point table read the
// mode masks behind it as a route section; it counts as no far point.
int32_t FarIndex(PPCContext& ctx, uint8_t* base, uint64_t c) {
    if (U32(c) >= pl::kCaseCount) return -1;
    ctx.r11 = Lis(pl::kFarIndex);                                             // lis r11,-32255
    ctx.r11 = Join(ctx.r11, Low(pl::kFarIndex));                              // addi r11,r11,-29164
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r11 + Rlwinm(c, 1, 0, 30))));     // slwi r10,c,1; lhax r10,r11,r10
    if (S32(ctx.r10) >= static_cast<int32_t>(pl::kFarSectionCount)) return -1;
    return S32(ctx.r10);
}

// The slot's branch masks (r26), entry block (r25) and available count
// (r24), the slot pointer in r28.
void SlotEntries(PPCContext& ctx, uint8_t* base, uint64_t slot_pointer, uint32_t site) {
    ctx.r3 = U32(slot_pointer);                                               // mr r3,slot
    Call(ctx, base, sub_8213D378, site);                                      // bl AiPath::BranchMasksFor
    ctx.r26 = ctx.r3;                                                         // mr r26,r3
    ctx.r11 = PPC_LOAD_U32(U32(slot_pointer));                                // lwz r11,0(slot)
    ctx.r11 = U32(ctx.r31 + pc::object::kLists + Mulli(ctx.r11, pc::list::kSize));  // mulli; add; addi 36
    ps::ListCounts(ctx, base, ctx.r11);
    ctx.r24 = U32(ctx.r9);                                                    // mr r24,r9
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r11 + pc::list::kEntries));                // lwz r25,4(r11)
}

// PlaceRecordAt(object, route, entry r23's record index, running, step,
// masks).
void PlaceEntry(PPCContext& ctx, uint8_t* base, uint32_t running, uint32_t step, uint32_t site) {
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.r4 = pc::route::kWord;                                                // lis r4,-32148; addi r4,r4,23312
    ctx.r5 = U32(ctx.r25 + Rlwinm(ctx.r23, 2, 0, 29) + pc::entry::kRecord);   // slwi r5,r23,2; add; addi r5,r5,2
    ctx.r6 = running;                                                         // addi r6,r1,running
    ctx.r7 = step;                                                            // mr r7,step
    ctx.r8 = ctx.r26;                                                         // mr r8,r26
    Call(ctx, base, sub_82143150, site);                                      // bl PlaceRecordAt
}

// TrackRoute::ToMainRoad(route, position, keep).
void ToMainRoad(PPCContext& ctx, uint8_t* base, uint32_t position, uint32_t keep, uint32_t site) {
    ctx.r3 = pc::route::kWord;                                                // lis r3,-32148; addi r3,r3,23312
    ctx.r4 = position;                                                        // addi r4,r1,position
    ctx.r5 = keep;                                                            // li r5,keep
    Call(ctx, base, sub_820FA728, site);                                      // bl TrackRoute::ToMainRoad
}

}  // namespace

// sub_82143150 ProgressConditions::PlaceRecordAt(r3 object, r4 route, r5
// record index pointer, r6 running position, r7 step pointer, r8 branch
// masks): the running position normalised with the masks is the record's
// place (+4, +6); then the running offset moves on by the step.
PPC_FUNC_IMPL(__imp__sub_82143150) {
    constexpr uint32_t kSelf = pc::fn::kPlaceRecordAt;
    guest_frames::Open(ctx, base, kAtFrame, kAtSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                                    // mr r29,r6
    ctx.r28 = U32(ctx.r7);                                                    // mr r28,r7
    ctx.r3 = U32(ctx.r4);                                                     // mr r3,r4
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r5 = ctx.r8;                                                          // mr r5,r8
    Call(ctx, base, sub_820F9FE8, kSelf + 0x30);                              // bl TrackRoute::Normalize
    ps::Records(ctx, base, ctx.r31);
    ctx.r9 = ps::RecordIndexed(ctx.r11, ctx.r10, PPC_LOAD_U16(U32(ctx.r30))); // lhz r9,0(r30); mulli; add
    if (U32(ctx.r9) != 0) {
        PPC_STORE_U16(U32(ctx.r9 + pc::record::kSection), PPC_LOAD_U16(U32(ctx.r29)));      // lhz; sth r10,4(r9)
        PPC_STORE_U16(U32(ctx.r9 + pc::record::kOffset), PPC_LOAD_U16(U32(ctx.r29 + 2)));   // lhz; sth r10,6(r9)
    }
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r29 + 2));                                 // lhz r11,2(r29)
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r28));                                     // lhz r10,0(r28)
    PPC_STORE_U16(U32(ctx.r29 + 2), static_cast<uint16_t>(ctx.r11 + ctx.r10));  // add r11,r11,r10; sth r11,2(r29)
    guest_frames::Close(ctx, base, kAtFrame, kAtSaved);
}

// sub_82143A40 ProgressConditions::PlaceSlotAround(r3 object, r4 position,
// r5 step, r6 slot pointer, r7 both-ways flag pointer): with the flag set
// the first (n + 2) / 2 entries go forward from the position and the rest
// backward from one step before it; with the flag 0 all go forward.
PPC_FUNC_IMPL(__imp__sub_82143A40) {
    constexpr uint32_t kSelf = pc::fn::kPlaceSlotAround;
    guest_frames::Open(ctx, base, kSlotFrame, kSlotSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                    // mr r27,r7
    PPC_STORE_U16(U32(ctx.r1 + kStep), static_cast<uint16_t>(ctx.r29));       // sth r29,88(r1)
    SlotEntries(ctx, base, ctx.r28, kSelf + 0x3C);
    PPC_STORE_U32(U32(ctx.r1 + kRunning), PPC_LOAD_U32(U32(ctx.r30)));        // lwz r11,0(r30); stw r11,80(r1)
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r27));                                     // lwz r27,0(r27)
    ctx.r29 = U32(ctx.r24);                                                   // the forward count: all of them
    if (U32(ctx.r27) != 0 && S32(ctx.r24) > 0)                                // cmplwi cr6,r27,0; cmpwi cr6,r24,0
        ctx.r29 = U32(ctx.r24 + 2) >> 1;                                      // addi r29,r24,2; srawi r29,r29,1
    for (ctx.r23 = 0; S32(ctx.r23) < S32(ctx.r29); ctx.r23 = U32(ctx.r23 + 1))  // cmpw cr6,r23,r29; bge cr6
        PlaceEntry(ctx, base, U32(ctx.r1 + kRunning), U32(ctx.r1 + kStep), kSelf + 0x98);
    if (S32(ctx.r29) < S32(ctx.r24)) {                                        // cmpw cr6,r29,r24; bge cr6
        PPC_STORE_U32(U32(ctx.r1 + kRunning), PPC_LOAD_U32(U32(ctx.r30)));    // lwz r11,0(r30); stw r11,80(r1)
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r1 + kStep));                          // lhz r11,88(r1)
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r1 + kRunning + 2));                   // lhz r10,82(r1)
        PPC_STORE_U16(U32(ctx.r1 + kRunning + 2), static_cast<uint16_t>(ctx.r10 - ctx.r11));  // subf; sth 82(r1)
        PPC_STORE_U16(U32(ctx.r1 + kBackStep), static_cast<uint16_t>(0 - ctx.r11));           // neg; sth 90(r1)
        for (ctx.r23 = U32(ctx.r29); S32(ctx.r23) < S32(ctx.r24); ctx.r23 = U32(ctx.r23 + 1))
            PlaceEntry(ctx, base, U32(ctx.r1 + kRunning), U32(ctx.r1 + kBackStep), kSelf + 0xE8);
    }
    guest_frames::Close(ctx, base, kSlotFrame, kSlotSaved);
}

// sub_82143920 ProgressConditions::PlaceSlotSplit(r3 object, r4 position,
// r5 step pointer, r6 slot pointer, r7 case pointer): the first (n + 1) / 2
// entries go forward from the position, the rest forward from the case's far
// point (its section at offset 0, brought onto the main road).
PPC_FUNC_IMPL(__imp__sub_82143920) {
    constexpr uint32_t kSelf = pc::fn::kPlaceSlotSplit;
    guest_frames::Open(ctx, base, kSlotFrame, kSlotSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1 + kRunning), U32(ctx.r4));                       // stw r4,80(r1)
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                    // mr r27,r7
    SlotEntries(ctx, base, ctx.r28, kSelf + 0x34);
    ctx.r29 = U32(ctx.r24 + 1) >> 1;                                          // addi r29,r24,1; srawi r29,r29,1
    if (S32(ctx.r24) < 0) ctx.r29 = 0;
    for (ctx.r23 = 0; S32(ctx.r23) < S32(ctx.r29); ctx.r23 = U32(ctx.r23 + 1))  // cmpw cr6,r23,r29; bge cr6
        PlaceEntry(ctx, base, U32(ctx.r1 + kRunning), U32(ctx.r30), kSelf + 0x70);
    const int32_t v = FarIndex(ctx, base, PPC_LOAD_U32(U32(ctx.r27)));        // lwz r11,0(r27)
    if (v >= 0) {
        ctx.r11 = Lis(pl::kFarSections);                                      // lis r11,-32255
        ctx.r11 = Join(ctx.r11, Low(pl::kFarSections));                       // addi r11,r11,-29208
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r11 + 2 * static_cast<uint32_t>(v)));  // slwi; lhzx r10,r11,r10
        PPC_STORE_U16(U32(ctx.r1 + kRunning), static_cast<uint16_t>(ctx.r10));  // sth r10,80(r1)
        PPC_STORE_U16(U32(ctx.r1 + kRunning + 2), 0);                         // li r9,0; sth r9,82(r1)
        ToMainRoad(ctx, base, U32(ctx.r1 + kRunning), 0, kSelf + 0xB8);
    }
    for (ctx.r23 = U32(ctx.r29); S32(ctx.r23) < S32(ctx.r24); ctx.r23 = U32(ctx.r23 + 1))
        PlaceEntry(ctx, base, U32(ctx.r1 + kRunning), U32(ctx.r30), kSelf + 0xE0);
    guest_frames::Close(ctx, base, kSlotFrame, kSlotSaved);
}

// sub_82143B78 ProgressConditions::PlaceSlotAlternating(r3 object, r4 point
// A, r5 point B, r6 step pointer, r7 slot pointer): both points onto the
// main road, then entries 0, 2, 4 ... forward from A and 1, 3, 5 ... from B.
PPC_FUNC_IMPL(__imp__sub_82143B78) {
    constexpr uint32_t kSelf = pc::fn::kPlaceSlotAlternating;
    guest_frames::Open(ctx, base, kSlotFrame, kSlotSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1 + kRunning), U32(ctx.r4));                       // stw r4,80(r1)
    PPC_STORE_U32(U32(ctx.r1 + kSecond), U32(ctx.r5));                        // stw r5,84(r1)
    ctx.r30 = U32(ctx.r6);                                                    // mr r30,r6
    ctx.r28 = U32(ctx.r7);                                                    // mr r28,r7
    ToMainRoad(ctx, base, U32(ctx.r1 + kRunning), 0, kSelf + 0x34);
    ToMainRoad(ctx, base, U32(ctx.r1 + kSecond), 0, kSelf + 0x48);
    SlotEntries(ctx, base, ctx.r28, kSelf + 0x54);
    for (ctx.r23 = 0; S32(ctx.r23) < S32(ctx.r24); ctx.r23 = U32(ctx.r23 + 1)) {  // cmpw cr6,r23,r24; bge cr6
        const uint32_t running = (U32(ctx.r23) & 1) == 0 ? kRunning : kSecond;   // clrlwi r11,r23,31; cmplwi
        PlaceEntry(ctx, base, U32(ctx.r1 + running), U32(ctx.r30), kSelf + 0x9C);
    }
    guest_frames::Close(ctx, base, kSlotFrame, kSlotSaved);
}

// sub_821443B0 ProgressConditions::PlaceFixedSlot(r3 object, r4 step
// pointer, r5 slot pointer): slots 0 and 1 alternate between their two
// sections, slots 2 and 3 go both ways around theirs, each at offset 0;
// any other slot nothing.
PPC_FUNC_IMPL(__imp__sub_821443B0) {
    constexpr uint32_t kSelf = pc::fn::kPlaceFixedSlot;
    guest_frames::Open(ctx, base, kFixedFrame, kFixedSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                     // lwz r11,0(r29)
    if (U32(ctx.r11) < 2) {                                                   // cmplwi cr6,r11,1; bgt cr6
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.r4 = static_cast<uint32_t>(pl::kFixedA[U32(ctx.r11)]) << 16;      // li r4,A; slwi r4,r4,16
        ctx.r5 = static_cast<uint32_t>(pl::kFixedB[U32(ctx.r11)]) << 16;      // li r5,B; slwi r5,r5,16
        ctx.r6 = U32(ctx.r30);                                                // mr r6,r30
        ctx.r7 = U32(ctx.r29);                                                // mr r7,r29
        Call(ctx, base, sub_82143B78, kSelf + 0x50);                          // bl PlaceSlotAlternating
    } else if (U32(ctx.r11) < pc::object::kRecordListCount) {                 // cmplwi cr6,r11,3; bgt cr6
        PPC_STORE_U32(U32(ctx.r1 + 80), static_cast<uint32_t>(pl::kFixedA[U32(ctx.r11)]) << 16);  // stw r10,80(r1)
        PPC_STORE_U32(U32(ctx.r1 + 84), 1);                                   // li r10,1; stw r10,84(r1)
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.r4 = U32(ctx.r1 + 80);                                            // addi r4,r1,80
        ctx.r5 = PPC_LOAD_U16(U32(ctx.r30));                                  // lhz r5,0(r30)
        ctx.r6 = U32(ctx.r29);                                                // mr r6,r29
        ctx.r7 = U32(ctx.r1 + 84);                                            // addi r7,r1,84
        Call(ctx, base, sub_82143A40, kSelf + 0x98);                          // bl PlaceSlotAround
    }
    guest_frames::Close(ctx, base, kFixedFrame, kFixedSaved);
}

// sub_82144798 ProgressConditions::PlaceRecordsForMode(r3 object, r4 mode
// word, r5 centre position): the copy of the centre goes the start distance
// back onto the main road; the mode's special slot is placed from it (both
// ways without a far point, split with one from progress level 1, forward
// at level 0), every other slot at its fixed points; modes 19 and above
// place every slot at its fixed points.
PPC_FUNC_IMPL(__imp__sub_82144798) {
    constexpr uint32_t kSelf = pc::fn::kPlaceRecordsForMode;
    guest_frames::Open(ctx, base, kModeFrame, kModeSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, sub_82105620, kSelf + 0x28);                              // bl SaveData::Of
    Call(ctx, base, sub_82112190, kSelf + 0x2C);                              // bl SaveData::FlagRun6092
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3
    PPC_STORE_U32(U32(ctx.r1 + kRunning), PPC_LOAD_U32(U32(ctx.r29)));        // lwz r11,0(r29); stw r11,80(r1)
    const uint32_t start = ps::DistanceUnits(ctx, base, pl::kStart, U32(ctx.r1 + kConversion));
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r1 + kRunning + 2));                       // lhz r11,82(r1)
    PPC_STORE_U16(U32(ctx.r1 + kRunning + 2), static_cast<uint16_t>(ctx.r11 - start));  // subf; sth r11,82(r1)
    ToMainRoad(ctx, base, U32(ctx.r1 + kRunning), 1, kSelf + 0x74);
    const uint32_t step = ps::DistanceUnits(ctx, base, pl::kSpacing, U32(ctx.r1 + kConversion));
    PPC_STORE_U16(U32(ctx.r1 + kStep), static_cast<uint16_t>(step));          // sth r3,88(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    ctx.r27 = pl::kNoSlot;                                                    // li r27,-1
    ctx.r26 = pl::kNoSlot;                                                    // li r26,-1
    if (U32(ctx.r11) < pl::kModeLimit) {                                      // cmplwi cr6,r11,18; bgt cr6
        ctx.r27 = kModeCases[U32(ctx.r11)].c;                                 // the jump table's case: li r27,c
        ctx.r26 = kModeCases[U32(ctx.r11)].s;                                 // li r26,s
    }
    PPC_STORE_U32(U32(ctx.r1 + kCaseWord), U32(ctx.r27));                     // stw r27,92(r1)
    for (ctx.r25 = 0; U32(ctx.r25) < pc::object::kRecordListCount; ctx.r25 = U32(ctx.r25 + 1)) {  // cmplwi r25,4
        PPC_STORE_U32(U32(ctx.r1 + kSlotWord), U32(ctx.r25));                 // stw r25,96(r1)
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        if (U32(ctx.r25) != U32(ctx.r26)) {                                   // cmpw cr6,r25,r26; beq cr6
            ctx.r4 = U32(ctx.r1 + kStep);                                     // addi r4,r1,88
            ctx.r5 = U32(ctx.r1 + kSlotWord);                                 // addi r5,r1,96
            Call(ctx, base, sub_821443B0, kSelf + 0x110);                     // bl PlaceFixedSlot
            continue;
        }
        const int32_t v = FarIndex(ctx, base, ctx.r27);
        if (v >= 0 && S32(ctx.r28) > 0) {                                     // cmpwi cr6,r28,0; ble cr6
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r1 + kRunning));                    // lwz r4,80(r1)
            ctx.r5 = U32(ctx.r1 + kStep);                                     // addi r5,r1,88
            ctx.r6 = U32(ctx.r1 + kSlotWord);                                 // addi r6,r1,96
            ctx.r7 = U32(ctx.r1 + kCaseWord);                                 // addi r7,r1,92
            Call(ctx, base, sub_82143920, kSelf + 0x150);                     // bl PlaceSlotSplit
            continue;
        }
        PPC_STORE_U32(U32(ctx.r1 + kBothWays), v < 0 ? 1 : 0);                // li r11,1/0; stw r11,100(r1)
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.r4 = U32(ctx.r1 + kRunning);                                      // addi r4,r1,80
        ctx.r5 = PPC_LOAD_U16(U32(ctx.r1 + kStep));                           // lhz r5,88(r1)
        ctx.r6 = U32(ctx.r1 + kSlotWord);                                     // addi r6,r1,96
        ctx.r7 = U32(ctx.r1 + kBothWays);                                     // addi r7,r1,100
        Call(ctx, base, sub_82143A40, kSelf + 0x188);                         // bl PlaceSlotAround
    }
    guest_frames::Close(ctx, base, kModeFrame, kModeSaved);
}
