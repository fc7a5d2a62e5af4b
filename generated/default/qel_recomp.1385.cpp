// Translated functions: the achievement checks and awards. Check clears the
// 27 flags of the caller's array and sets those whose table entry has the
// trigger and whose condition holds (finished items, a race time below its
// target, a pad counter reaching its threshold); Award writes one award
// entry per set flag and hands it to the achievement-write wrapper with the
// position's own request block.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/achievements.h"

using namespace ppc_ops;
namespace ach = achievements;

namespace {

static_assert(Built(ach::kTable) == ach::kTable && Built(ach::kTargetTimes) == ach::kTargetTimes);
static_assert(Built(ach::kThresholds) == ach::kThresholds && Built(ach::kAwardEntries) == ach::kAwardEntries);
static_assert(Built(ach::kRequestBlocks) == ach::kRequestBlocks && Built(ach::kPlayerPad) == ach::kPlayerPad);

// AllItemsDone: r29 the save data, r30 the count, r31 the id pointer.
inline constexpr uint32_t kDoneFrame = 112, kDoneSaved = 3;
// BeatsTargetTime: r31 the race time pointer.
inline constexpr uint32_t kBeatsFrame = 96, kBeatsSaved = 1;
// Check: r26 the flag word, r27 the result, r28 the table entry, r29 the
// position, r30 the flag array, r31 the trigger; the item ids at +80.
inline constexpr uint32_t kCheckFrame = 176, kCheckSaved = 6;
inline constexpr int32_t kItemIds = 80;
// Award: r29 the position, r30 the table entry, r31 the flag array.
inline constexpr uint32_t kAwardFrame = 112, kAwardSaved = 3;

// li r11,id; stw r11,+80+4j(r1) for the ids first .. first+count-1; then
// addi r3,r1,80; li r4,count; bl AllItemsDone.
void ItemsDone(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t count, uint32_t site) {
    for (uint32_t j = 0; j < count; ++j) {
        ctx.r11 = first + j;                                                  // li r11,id
        PPC_STORE_U32(U32(ctx.r1 + kItemIds + 4 * j), ctx.r11);               // stw r11,80+4j(r1)
    }
    ctx.r3 = U32(ctx.r1 + kItemIds);                                          // addi r3,r1,80
    ctx.r4 = count;                                                           // li r4,count
    Call(ctx, base, sub_82290698, site + 4);                                  // bl AllItemsDone
}

// The condition of the id in r11 for table position r29; r3 = 1 or 0.
void Evaluate(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kSelf = ach::fn::kCheck;
    const uint32_t id = U32(ctx.r11);
    ctx.r10 = U32(ctx.r11 - ach::kFirstId);                                   // addi r10,r11,-2
    if (U32(ctx.r10) > ach::kLastId - ach::kFirstId) {                        // cmplwi cr6,r10,26; bgt cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    if (id == 9) {
        ItemsDone(ctx, base, ach::kRunNineFirst, ach::kRunNineCount, kSelf + 0xB4);
    } else if (id == 13) {
        ItemsDone(ctx, base, ach::kRunThirteenFirst, ach::kRunThirteenCount, kSelf + 0x11C);
    } else if (id < ach::kFirstTimeId) {
        ItemsDone(ctx, base, ach::kSingleItem[id - ach::kFirstId], 1, kSelf + 0x60 + 0xC * (id - ach::kFirstId));
    } else if (id <= ach::kLastTimeId) {
        ctx.r11 = Lis(ach::kRaceRules);                                       // lis r11,-32147
        ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(ach::kRaceRules)));           // lwz r3,-32024(r11)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r3 + ach::kTimeIndex));                // lwz r10,6076(r3)
        ctx.r9 = U32(id - ach::kFirstTimeId);                                 // addi r9,r11,-17
        if (U32(ctx.r10) != U32(ctx.r9)) {                                    // cmpw cr6,r10,r9; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
        ctx.r4 = U32(ctx.r3 + ach::kRaceTime);                                // addi r4,r3,2204
        ctx.r3 = U32(ctx.r3 + ach::kTimeIndex);                               // addi r3,r3,6076
        Call(ctx, base, sub_82290710, kSelf + 0x1A8);                         // bl BeatsTargetTime
    } else {
        ctx.r3 = 0;                                                           // li r3,0
        Call(ctx, base, sub_8209F658, kSelf + 0x1C8);                         // bl Controls::ActiveIndexOf
        if (S32(ctx.r3) < 0) {                                                // cmpwi cr6,r3,0; blt cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
        ctx.r11 = Lis(ach::kOnline);                                          // lis r11,-32148
        ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(ach::kOnline)));             // lwz r11,30320(r11)
        ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                   // slwi r10,r3,2
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                     // add r11,r11,r10
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ach::kPadCounters));             // lwz r11,364(r11)
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        ctx.r10 = Lis(ach::kThresholds);                                      // lis r10,-32255
        ctx.r10 = Join(ctx.r10, Low(ach::kThresholds));                       // addi r10,r10,8308
        ctx.r9 = Rlwinm(ctx.r29, 2, 0, 29);                                   // slwi r9,r29,2
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r9));                         // lwzx r9,r10,r9
        ctx.r3 = U32(ctx.r11) >= U32(ctx.r9) ? 1 : 0;                         // cmplw cr6,r11,r9; li r3,0/1
    }
}

}  // namespace

// sub_82290698 Achievements::AllItemsDone(r3 ids, r4 count): 1 when the item
// record of every id (save data +104952 + 12 x id) has a non-zero finish
// count, 0 at the first that has none; a count of 0 (or below) gives 1.
PPC_FUNC_IMPL(__imp__sub_82290698) {
    constexpr uint32_t kSelf = ach::fn::kAllItemsDone;
    guest_frames::Open(ctx, base, kDoneFrame, kDoneSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, sub_82105620, kSelf + 0x24);                              // bl SaveData::Of
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r3 = 1;                                                               // li r3,1
    for (ctx.r10 = 0; S32(ctx.r10) < S32(ctx.r30); ctx.r10 = U32(ctx.r10 + 1)) {  // cmpw cr6,r10,r30; bge cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + Rlwinm(ctx.r10, 2, 0, 29)));     // slwi r9,r10,2; lwzx r11,r9,r31
        ctx.r11 = U32(Mulli(ctx.r11, ach::kItemRecordBytes));                 // mulli r11,r11,12
        ctx.r11 = U32(ctx.r11 + ctx.r29);                                     // add r11,r11,r29
        ctx.r11 = Addis(ctx.r11, ach::kItemRecords);                          // addis r11,r11,2
        ctx.r11 = PPC_LOAD_U16(Join(ctx.r11, Low(ach::kItemRecords) + ach::kFinishCount));  // lhz r11,-26118(r11)
        if (U32(ctx.r11) == 0) {                                              // cmplwi cr6,r11,0; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
            break;
        }
    }
    guest_frames::Close(ctx, base, kDoneFrame, kDoneSaved);
}

// sub_82290710 Achievements::BeatsTargetTime(r3 key word, r4 race time): the
// first of the 8 target-time entries whose key is the key word decides:
// RaceTime::Less(race time, the entry's target); no key matches: 0.
PPC_FUNC_IMPL(__imp__sub_82290710) {
    constexpr uint32_t kSelf = ach::fn::kBeatsTargetTime;
    guest_frames::Open(ctx, base, kBeatsFrame, kBeatsSaved);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3));                                       // lwz r9,0(r3)
    ctx.r11 = Lis(ach::kTargetTimes);                                         // lis r11,-32255
    ctx.r11 = Join(ctx.r11, Low(ach::kTargetTimes));                          // addi r11,r11,8336
    ctx.ctr = ach::kTargetTimeCount;                                          // li r10,8; mtctr r10
    ctx.r3 = 0;                                                               // li r3,0
    for (; U32(ctx.ctr) != 0; ctx.ctr = U32(ctx.ctr - 1)) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + ach::kTargetKey));               // lwz r10,0(r11)
        if (U32(ctx.r10) == U32(ctx.r9)) {                                    // cmplw cr6,r10,r9; beq cr6
            ctx.r4 = U32(ctx.r11 + ach::kTargetTime);                         // addi r4,r11,4
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, sub_820FF708, kSelf + 0x50);                      // bl RaceTime::Less
            break;
        }
        ctx.r11 = U32(ctx.r11 + ach::kTargetTimeBytes);                       // addi r11,r11,8; bdnz
    }
    guest_frames::Close(ctx, base, kBeatsFrame, kBeatsSaved);
}

// sub_82290788 Achievements::Check(r3 trigger, r4 27 flag words): every flag
// 0; an entry of the trigger gets 1 when its id's condition holds; r3 = 1
// when any flag was set, else 0.
PPC_FUNC_IMPL(__imp__sub_82290788) {
    guest_frames::Open(ctx, base, kCheckFrame, kCheckSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r27 = 0;                                                              // li r27,0
    ctx.r28 = Lis(ach::kTable);                                               // lis r28,-32255
    ctx.r28 = Join(ctx.r28, Low(ach::kTable));                                // addi r28,r28,8120
    for (ctx.r29 = 0; U32(ctx.r29) < ach::kCount; ctx.r29 = U32(ctx.r29 + 1)) {  // cmplwi cr6,r29,27; blt cr6
        ctx.r26 = U32(ctx.r30 + Rlwinm(ctx.r29, 2, 0, 29));                   // slwi r11,r29,2; add r26,r11,r30
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r26), ctx.r10);                                 // stw r10,0(r26)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28 + ach::kTrigger));                 // lwz r11,0(r28)
        if (U32(ctx.r11) == U32(ctx.r31)) {                                   // cmpw cr6,r11,r31; bne cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28 + ach::kId));                  // lwz r11,4(r28)
            Evaluate(ctx, base);
            PPC_STORE_U32(U32(ctx.r26), ctx.r3);                              // stw r3,0(r26)
            if (U32(ctx.r3) == 1) ctx.r27 = 1;                                // cmplwi cr6,r3,1; bne cr6; li r27,1
        }
        ctx.r28 = U32(ctx.r28 + ach::kEntryBytes);                            // addi r28,r28,8
    }
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    guest_frames::Close(ctx, base, kCheckFrame, kCheckSaved);
}

// sub_82290A30 Achievements::Award(r3 27 flag words): for each set flag k,
// award entry k = {player 0's pad, the entry's id} and the write of that one
// entry with request block k; the write's answer is not looked at.
PPC_FUNC_IMPL(__imp__sub_82290A30) {
    constexpr uint32_t kSelf = ach::fn::kAward;
    guest_frames::Open(ctx, base, kAwardFrame, kAwardSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = Lis(ach::kTable);                                               // lis r30,-32255
    ctx.r30 = Join(ctx.r30, Low(ach::kTable));                                // addi r30,r30,8120
    for (ctx.r29 = 0; U32(ctx.r29) < ach::kCount; ctx.r29 = U32(ctx.r29 + 1)) {  // cmplwi cr6,r29,27; blt cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + Rlwinm(ctx.r29, 2, 0, 29)));     // slwi r11,r29,2; lwzx r11,r11,r31
        if (U32(ctx.r11) != 0) {                                              // cmplwi cr6,r11,0; beq cr6
            ctx.r11 = Lis(ach::kAwardEntries);                                // lis r11,-32127
            ctx.r11 = Join(ctx.r11, Low(ach::kAwardEntries));                 // addi r11,r11,25840
            ctx.r4 = U32(ctx.r11 + Rlwinm(ctx.r29, 3, 0, 28));                // slwi r10,r29,3; add r4,r11,r10
            ctx.r9 = Lis(ach::kPlayerPad);                                    // lis r9,-32148
            ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(ach::kPlayerPad)));        // lwz r9,-17500(r9)
            PPC_STORE_U32(U32(ctx.r4 + ach::kAwardUser), ctx.r9);             // stw r9,0(r4)
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r30 + ach::kId));                   // lwz r8,4(r30)
            PPC_STORE_U32(U32(ctx.r4 + ach::kAwardId), ctx.r8);               // stw r8,4(r4)
            ctx.r11 = Lis(ach::kRequestBlocks);                               // lis r11,-32127
            ctx.r11 = Join(ctx.r11, Low(ach::kRequestBlocks));                // addi r11,r11,25080
            ctx.r5 = U32(ctx.r11 + Mulli(ctx.r29, ach::kRequestBlockBytes));  // mulli r10,r29,28; add r5,r11,r10
            ctx.r3 = 1;                                                       // li r3,1
            ctx.lr = kSelf + 0x74;
            PPC_CALL_UNBUILT(kSelf + 0x70, ach::fn::kWrite);                  // bl the achievement write
        }
        ctx.r30 = U32(ctx.r30 + ach::kEntryBytes);                            // addi r30,r30,8
    }
    guest_frames::Close(ctx, base, kAwardFrame, kAwardSaved);
}
