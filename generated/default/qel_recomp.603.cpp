// Translated functions: the loose start group, AiDrivers::StartGroup
// (sub_8213A000), and the per-driver state steps AiDriver::SetState2or3,
// SetState4 and SetStateFromList (host functions of the translated AI code,
// ai_groups_guest.h). Each function clears the flush bits on entry, as the
// natives run.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/groups.h"
#include "ai_drivers_guest.h"
#include "ai_groups_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Race::RacerCount and AiDriver::ResetControl.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_82139580);

namespace {

namespace gf = ai_drivers::group_frames;

constexpr int32_t kSlot = 0, kState = 32, kPreviousState = 36, kTargetMask = 40, kPath = 512;
constexpr int32_t kGroupBranchKind = 6036;
constexpr int32_t kRecordSize = 6160;
constexpr int32_t kEntries = 2308, kEntryFlags = 0, kEntrySlot = 20;
// lis r11,-32660: the driver table word 0x826C6074; lis r11,-32659: the race
// object word 0x826D82F4; lis r11,-32256; lwz r11,-30372(r11): the best
// gap's start 0x8200895C.
constexpr uint64_t kTableHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTableLow = 24692;
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = -32012;
constexpr uint64_t kGapStartHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kGapStartLow = -30372;

constexpr int32_t kMask = gf::kGroupMask, kKind = gf::kGroupKind, kGap = gf::kGroupGap;
constexpr int32_t kSelector = gf::kGroupSelector;

// The return addresses the state steps' calls leave in LR. The steps have no
// guest address in this build, so the values are chosen once, after
// AiDrivers::AllSettled, in a span of its own per step: they name the caller
// to whatever a callee does with LR, and nothing reads more into them.
constexpr uint32_t kState2or3HandOver = 0x8213AF80u;  // ResetControl; ClearPlan at + 8
constexpr uint32_t kState2or3Reset = 0x8213AFA0u;
constexpr uint32_t kState4HandOver = 0x8213B000u;
constexpr uint32_t kState4Reset = 0x8213B018u;
constexpr uint32_t kFromListHandOver = 0x8213B080u;
constexpr uint32_t kFromListPairReset = 0x8213B0A0u;
constexpr uint32_t kFromListReset = 0x8213B110u;

// r11 := racer r31's entry (r29 the race object).
void RacerEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Rlwinm(ctx.r31, 2, 0, 29);  // slwi r11,r31,2
    ctx.r11 = ctx.r11 + ctx.r29;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kEntries);
}

// r3 := the driver of slot r10 (the table word read again).
void DriverOfSlot(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
    ctx.r10 = ctx.r10 * kRecordSize;  // mulli r10,r10,6160
    ctx.r3 = ctx.r11 + ctx.r10;
}

// The hand-over of driver r31 with its plan cleared: ResetControl, ClearPlan
// (returning to `at` and `at` + 8).
void HandOver(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.lr = at;
    sub_82139580(ctx, base);  // AiDriver::ResetControl
    ctx.r3 = ctx.r31;
    ctx.lr = at + 8;
    ai_guest::AiDriver_ClearPlan(ctx, base);
}

// The path of driver r31 reset; previousState = state; state = r11 (kept in
// r30 across the reset); targetMask = the low half of the word at r29. The
// reset returns to `at`.
void TakeState(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r3 = ctx.r31 + kPath;
    ctx.lr = at;
    ai_guest::AiPath_Reset(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    PPC_STORE_U32(ctx.r31 + kPreviousState, ctx.r11);
    PPC_STORE_U32(ctx.r31 + kState, ctx.r30);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    PPC_STORE_U16(ctx.r31 + kTargetMask, ctx.r11);
}

}  // namespace

namespace ai_guest {

// AiDriver::SetState2or3(r3 driver, r4 mask address, r5 selector address),
// frame 112: state 3 when the selector is not 0, else 2, over the mask.
void AiDriver_SetState2or3(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kSetState2or3.size, gf::kSetState2or3.gprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    HandOver(ctx, base, kState2or3HandOver);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);  // the selector
    ctx.r29 = ctx.r30;                    // the mask's address
    ctx.r30 = U32(ctx.r11) != 0 ? 3 : 2;  // cntlzw; xori; addi: 3 or 2
    TakeState(ctx, base, kState2or3Reset);
    guest_frames::Close(ctx, base, gf::kSetState2or3.size, gf::kSetState2or3.gprs);
}

// AiDriver::SetState4(r3 driver, r4 mask address), frame 112.
void AiDriver_SetState4(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kSetState4.size, gf::kSetState4.gprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    HandOver(ctx, base, kState4HandOver);
    ctx.r3 = ctx.r31 + kPath;
    ctx.lr = kState4Reset;
    AiPath_Reset(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    PPC_STORE_U32(ctx.r31 + kPreviousState, ctx.r11);
    ctx.r11 = 4;
    PPC_STORE_U32(ctx.r31 + kState, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    PPC_STORE_U16(ctx.r31 + kTargetMask, ctx.r11);
    guest_frames::Close(ctx, base, gf::kSetState4.size, gf::kSetState4.gprs);
}

// AiDriver::SetStateFromList(r3 driver, r4 mask address, r5 count address,
// r6 list), frame 112: handed over; two members share the mask in state 3;
// of more, the first two take each other in state 3 and every later one the
// car two places ahead in state 2.
void AiDriver_SetStateFromList(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kSetStateFromList.size, gf::kSetStateFromList.gprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    HandOver(ctx, base, kFromListHandOver);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    if (S32(ctx.r11) > 1) {
        if (S32(ctx.r11) == 2) {
            ctx.r29 = ctx.r30;
            ctx.r30 = 3;
            TakeState(ctx, base, kFromListPairReset);
        } else {
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + kSlot);
            ctx.r9 = 0;
            ctx.r8 = ctx.r28;
            for (; S32(ctx.r9) < S32(ctx.r11); ctx.r9 = ctx.r9 + 1, ctx.r8 = ctx.r8 + 4) {
                ctx.r7 = PPC_LOAD_U32(ctx.r8 + 0);
                if (U32(ctx.r7) == U32(ctx.r10)) break;
            }
            if (S32(ctx.r9) < S32(ctx.r11)) {
                if (U32(ctx.r9) == 0) {
                    ctx.r29 = PPC_LOAD_U32(ctx.r28 + 4);
                    ctx.r30 = 3;
                } else if (U32(ctx.r9) == 1) {
                    ctx.r29 = PPC_LOAD_U32(ctx.r28 + 0);
                    ctx.r30 = 3;
                } else {
                    ctx.r29 = PPC_LOAD_U32(ctx.r8 - 8);  // list[m - 2]
                    ctx.r30 = 2;
                }
                ctx.r3 = ctx.r31 + kPath;
                ctx.lr = kFromListReset;
                AiPath_Reset(ctx, base);
                ctx.r11 = 1;
                ctx.r11 = Slw(ctx.r11, ctx.r29);
                PPC_STORE_U16(ctx.r31 + kTargetMask, ctx.r11);
                ctx.r10 = PPC_LOAD_U32(ctx.r31 + kState);
                PPC_STORE_U32(ctx.r31 + kState, ctx.r30);
                PPC_STORE_U32(ctx.r31 + kPreviousState, ctx.r10);
            }
        }
    }
    guest_frames::Close(ctx, base, gf::kSetStateFromList.size, gf::kSetStateFromList.gprs);
}

}  // namespace ai_guest

// sub_8213A000 AiDrivers::StartGroup(), frame 160: the unmarked members'
// slots make the group mask (F + 80); every member's path updates the best
// branch kind (F + 84) and gap (F + 88); the unmarked members then get
// state 2 over the mask (selector F + 92 = 0) and every member the group's
// kind. r3 as groups.h says.
PPC_FUNC_IMPL(__imp__sub_8213A000) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kStartGroup.size, gf::kStartGroup.gprs);
    ctx.lr = 0x8213A01C;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r11 = kGapStartHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kGapStartLow);
    PPC_STORE_U32(ctx.r1 + kGap, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kMask, ctx.r11);
    ctx.r11 = ~0ull;  // li r11,-1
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
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            if ((ctx.r9 & 0x10) == 0) continue;  // andi. r10,r9,16
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            if ((ctx.r9 & 0x0C) == 0) {  // andi. r9,r9,12
                ctx.r8 = 1;
                ctx.r8 = Slw(ctx.r8, ctx.r10);
                ctx.r27 = ctx.r27 | ctx.r8;
            }
            DriverOfSlot(ctx, base);
            ctx.r3 = ctx.r3 + kPath;
            ctx.r4 = ctx.r1 + kKind;
            ctx.r5 = ctx.r1 + kGap;
            ctx.lr = 0x8213A0A8;
            ai_guest::AiPath_LeaderBranchKind(ctx, base);
        }
        PPC_STORE_U32(ctx.r1 + kMask, ctx.r27);
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r26 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            if ((ctx.r26 & 0x10) == 0) continue;
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            DriverOfSlot(ctx, base);
            ctx.r28 = ctx.r3;
            if ((ctx.r26 & 0x0C) == 0) {
                ctx.r11 = 0;
                PPC_STORE_U32(ctx.r1 + kSelector, ctx.r11);
                ctx.r4 = ctx.r1 + kMask;
                ctx.r5 = ctx.r1 + kSelector;
                ctx.lr = 0x8213A104;
                ai_guest::AiDriver_SetState2or3(ctx, base);
            }
            ctx.r11 = PPC_LOAD_U32(ctx.r28 + kGroupBranchKind);
            ctx.r10 = PPC_LOAD_U32(ctx.r1 + kKind);
            if (U32(ctx.r11) == U32(ctx.r10)) continue;
            PPC_STORE_U32(ctx.r28 + kGroupBranchKind, ctx.r10);
            ctx.r3 = ctx.r28 + kPath;
            ctx.lr = 0x8213A124;
            ai_guest::AiPath_Reset(ctx, base);
        }
    }
    guest_frames::Close(ctx, base, gf::kStartGroup.size, gf::kStartGroup.gprs);
}
