// Translated function: the ranked start grid, AiDrivers::StartRanked
// (sub_8213A8B0). It clears the flush bits on entry, as the native runs.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/groups.h"
#include "ai_drivers_guest.h"
#include "ai_groups_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Race::RacerCount.
PPC_FUNC(sub_821705F8);

namespace {

namespace gf = ai_drivers::group_frames;

constexpr int32_t kPath = 512, kVehicle = 160, kGapToPlayer = 488, kGroupBranchKind = 6036;
constexpr int32_t kFlagWord = 6148;
constexpr int32_t kRecordSize = 6160;
constexpr int32_t kEntries = 2308, kEntryFlags = 0, kEntrySlot = 20;
constexpr uint64_t kTableHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32660
constexpr int32_t kTableLow = 24692;                    // 0x826C6074
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = -32012;              // 0x826D82F4
constexpr uint64_t kGapStartHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kGapStartLow = -30372;                // 0x8200895C

constexpr int32_t kMask = gf::kGroupMask, kCount = gf::kRankedCount, kKind = gf::kRankedKind;
constexpr int32_t kGap = gf::kRankedGap, kList = gf::kRankedList;

// r11 := racer r31's entry (r29 the race object).
void RacerEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Rlwinm(ctx.r31, 2, 0, 29);
    ctx.r11 = ctx.r11 + ctx.r29;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kEntries);
}

// r3 := the driver of slot r10 (the table word read again).
void DriverOfSlot(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
    ctx.r10 = ctx.r10 * kRecordSize;
    ctx.r3 = ctx.r11 + ctx.r10;
}

// r6 := the driver of slot `slot` (r5 the table word); r4 := the low byte
// bits 0x81 of its vehicle's flag word. qel-fix: the title loaded the flag
// word at vehicle + 6148 without testing the vehicle, so a member without one
// read guest word 6148; a missing vehicle's flag word reads as 0 here.
void PlayerBits(PPCContext& ctx, uint8_t* base, uint64_t slot) {
    ctx.r6 = slot * kRecordSize;
    ctx.r6 = ctx.r6 + ctx.r5;
    ctx.r4 = PPC_LOAD_U32(ctx.r6 + kVehicle);
    if (U32(ctx.r4) != 0) ctx.r4 = PPC_LOAD_U32(ctx.r4 + kFlagWord);
    ctx.r4 = ctx.r4 & 0x81;  // andi. r4,r4,129
}

// The exchange sort of the r26 slots at r1 + 96, in registers r4 to r11 and
// f0, f13: local players' cars first, then by decreasing gap to the player.
void Rank(PPCContext& ctx, uint8_t* base) {
    for (ctx.r8 = 0; S32(ctx.r8) < S32(ctx.r26) - 1; ctx.r8 = ctx.r8 + 1) {
        for (ctx.r7 = ctx.r8 + 1; S32(ctx.r7) < S32(ctx.r26); ctx.r7 = ctx.r7 + 1) {
            ctx.r9 = Rlwinm(ctx.r8, 2, 0, 29);
            ctx.r9 = ctx.r9 + ctx.r1;
            ctx.r10 = Rlwinm(ctx.r7, 2, 0, 29);
            ctx.r10 = ctx.r10 + ctx.r1;
            ctx.r11 = PPC_LOAD_U32(ctx.r9 + kList);   // a
            ctx.r12 = PPC_LOAD_U32(ctx.r10 + kList);  // b
            ctx.r5 = kTableHigh;
            ctx.r5 = PPC_LOAD_U32(ctx.r5 + kTableLow);
            PlayerBits(ctx, base, ctx.r11);
            if (U32(ctx.r4) != 0) continue;  // a's car leads
            ctx.r0 = ctx.r6;                 // a's driver
            PlayerBits(ctx, base, ctx.r12);
            if (U32(ctx.r4) == 0) {
                ctx.f0 = Lfs(base, ctx.r0 + kGapToPlayer);
                ctx.f13 = Lfs(base, ctx.r6 + kGapToPlayer);
                if (ctx.f0 > ctx.f13) continue;  // fcmpu cr6,f0,f13; bgt cr6
            }
            PPC_STORE_U32(ctx.r9 + kList, ctx.r12);
            PPC_STORE_U32(ctx.r10 + kList, ctx.r11);
        }
    }
}

}  // namespace

// sub_8213A8B0 AiDrivers::StartRanked(), frame 224: the members' slots make
// the mask (F + 80) and the list (F + 96 on, F + 84 their count), every
// member's path updates the best branch kind (F + 88) and gap (F + 92); the
// list is ranked when it holds three or more; then each racer with a car
// gets its state: SetState4 outside the group, SetStateFromList and the
// group's kind inside it. r3 as groups.h says.
PPC_FUNC_IMPL(__imp__sub_8213A8B0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kStartRanked.size, gf::kStartRanked.gprs);
    ctx.lr = 0x8213A8D0;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r11 = kGapStartHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kGapStartLow);
    PPC_STORE_U32(ctx.r1 + kGap, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kMask, ctx.r11);
    PPC_STORE_U32(ctx.r1 + kCount, ctx.r11);
    ctx.r11 = ~0ull;
    PPC_STORE_U32(ctx.r1 + kKind, ctx.r11);
    ctx.r30 = ctx.r3;
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
    if (U32(ctx.r11) != 0 && S32(ctx.r30) > 0) {
        // qel-fix: the race keeps seven active slots; the title's loops ran
        // over the whole racer count and read entries past them. The count
        // is clamped to 7.
        if (S32(ctx.r30) > 7) ctx.r30 = 7;
        ctx.r11 = kRaceObjectHigh;
        ctx.r29 = PPC_LOAD_U32(ctx.r11 + kRaceObjectLow);
        ctx.r27 = 0;  // the mask
        ctx.r26 = 0;  // the member count
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            if ((ctx.r9 & 0x10) == 0) continue;
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            ctx.r25 = ctx.r10;
            ctx.r8 = 1;
            ctx.r8 = Slw(ctx.r8, ctx.r10);
            ctx.r27 = ctx.r27 | ctx.r8;
            DriverOfSlot(ctx, base);
            ctx.r3 = ctx.r3 + kPath;
            ctx.r4 = ctx.r1 + kKind;
            ctx.r5 = ctx.r1 + kGap;
            ctx.lr = 0x8213A978;
            ai_guest::AiPath_LeaderBranchKind(ctx, base);
            ctx.r11 = Rlwinm(ctx.r26, 2, 0, 29);
            ctx.r11 = ctx.r11 + ctx.r1;
            PPC_STORE_U32(ctx.r11 + kList, ctx.r25);
            ctx.r26 = ctx.r26 + 1;
        }
        PPC_STORE_U32(ctx.r1 + kCount, ctx.r26);
        PPC_STORE_U32(ctx.r1 + kMask, ctx.r27);
        if (S32(ctx.r26) >= 3) Rank(ctx, base);
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r26 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            DriverOfSlot(ctx, base);
            ctx.r28 = ctx.r3;
            ctx.r4 = ctx.r1 + kMask;
            if ((ctx.r26 & 0x10) == 0) {
                ctx.lr = 0x8213AD68;
                ai_guest::AiDriver_SetState4(ctx, base);
                continue;
            }
            ctx.r5 = ctx.r1 + kCount;
            ctx.r6 = ctx.r1 + kList;
            ctx.lr = 0x8213AD90;
            ai_guest::AiDriver_SetStateFromList(ctx, base);
            ctx.r11 = PPC_LOAD_U32(ctx.r28 + kGroupBranchKind);
            ctx.r10 = PPC_LOAD_U32(ctx.r1 + kKind);
            if (U32(ctx.r11) == U32(ctx.r10)) continue;
            PPC_STORE_U32(ctx.r28 + kGroupBranchKind, ctx.r10);
            ctx.r3 = ctx.r28 + kPath;
            ctx.lr = 0x8213ADB4;
            ai_guest::AiPath_Reset(ctx, base);
        }
    }
    guest_frames::Close(ctx, base, gf::kStartRanked.size, gf::kStartRanked.gprs);
}
