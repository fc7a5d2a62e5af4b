// Translated functions: the race tasks' table-wide resets between race
// phases, AiDrivers::ResetAll (sub_82139750) and AiDrivers::ClearAll
// (sub_8213A140), and AiDriver::Restart (a host function of the translated
// AI code, ai_drivers_guest.h). Each function clears the flush bits on
// entry, as the natives run.
#include "qel_pch.h"

#include "ai_drivers/frames.h"
#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Race::RacerCount and AiDriver::ResetControl.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_82139580);

namespace {

namespace fr = ai_drivers::frames;
namespace rf = ai_drivers::reset_frames;

constexpr int32_t kState = 32, kPreviousState = 36, kTargetMask = 40, kPath = 512;
constexpr int32_t kRecordSize = 6160;
constexpr int32_t kEntries = 2308, kEntryFlags = 0, kEntrySlot = 20;
constexpr int32_t kWord80 = fr::kWord80;
// lis r11,-32660: the driver table word 0x826C6074; lis r11,-32659: the race
// object word 0x826D82F4.
constexpr uint64_t kTableHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTableLow = 24692;
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = -32012;

// r11 := racer r31's entry (r29 the race object).
void RacerEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Rlwinm(ctx.r31, 2, 0, 29);  // slwi r11,r31,2
    ctx.r11 = ctx.r11 + ctx.r29;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kEntries);
}

// The racer count once read (r3), kept in r30: false when there is no driver
// table or no racer. qel-fix: the race keeps seven active slots; the title's
// loops ran over the whole count and read entries past them. The count is
// clamped to 7.
bool CountRacers(PPCContext& ctx, uint8_t* base) {
    ctx.r30 = ctx.r3;
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
    if (U32(ctx.r11) == 0) return false;
    if (S32(ctx.r30) <= 0) return false;
    if (S32(ctx.r30) > 7) ctx.r30 = 7;
    ctx.r11 = kRaceObjectHigh;
    ctx.r29 = PPC_LOAD_U32(ctx.r11 + kRaceObjectLow);
    return true;
}

// r3 := the driver of slot r10 (the table word read again).
void DriverOfSlot(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
    ctx.r10 = ctx.r10 * kRecordSize;  // mulli r10,r10,6160
    ctx.r3 = ctx.r11 + ctx.r10;
}

}  // namespace

namespace ai_guest {

// AiDriver::Restart(r3 driver, r4 address of the target mask), frame 112:
// handed over (ResetControl), a fresh path, pace state 5 over the mask's
// slots. r3 = what AiPath::Reset leaves.
void AiDriver_Restart(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kRestart, rf::kRestartSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    sub_82139580(ctx, base);  // AiDriver::ResetControl
    ctx.r3 = ctx.r31 + kPath;
    AiPath_Reset(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    PPC_STORE_U32(ctx.r31 + kPreviousState, ctx.r11);
    ctx.r11 = 5;
    PPC_STORE_U32(ctx.r31 + kState, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    PPC_STORE_U16(ctx.r31 + kTargetMask, ctx.r11);
    guest_frames::Close(ctx, base, fr::kRestart, rf::kRestartSaved);
}

}  // namespace ai_guest

// sub_82139750 AiDrivers::ResetAll(), frame 128: the racers outside the AI
// start group with a car are restarted over one another (the mask of their
// slots at F + 80, 0 when there is nothing to do). r3 = the racer count when
// none is restarted, else what the last Restart leaves.
PPC_FUNC_IMPL(__imp__sub_82139750) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kResetAll, rf::kResetAllSaved);
    ctx.lr = 0x82139768;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kWord80, ctx.r11);
    if (CountRacers(ctx, base)) {
        ctx.r9 = 0;  // the mask
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            if ((ctx.r10 & 0x10) != 0) continue;  // andi. r10,r10,16
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));  // lwz; extsw
            if (S32(ctx.r10) < 0) continue;
            ctx.r8 = 1;
            ctx.r8 = Slw(ctx.r8, ctx.r10);
            ctx.r9 = ctx.r9 | ctx.r8;
        }
        PPC_STORE_U32(ctx.r1 + kWord80, ctx.r9);
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            if ((ctx.r10 & 0x10) != 0) continue;
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            DriverOfSlot(ctx, base);
            ctx.r4 = ctx.r1 + kWord80;
            ctx.lr = 0x82139820;
            ai_guest::AiDriver_Restart(ctx, base);
        }
    }
    guest_frames::Close(ctx, base, fr::kResetAll, rf::kResetAllSaved);
}

// sub_8213A140 AiDrivers::ClearAll(), frame 128: every racer's driver is
// handed over (ResetControl) with a cleared plan; the entry flags are not
// tested. r3 = the racer count when no racer has a car, else what the last
// ClearPlan leaves.
PPC_FUNC_IMPL(__imp__sub_8213A140) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kClearAll, rf::kClearAllSaved);
    ctx.lr = 0x8213A15C;
    sub_821705F8(ctx, base);  // Race::RacerCount
    if (CountRacers(ctx, base)) {
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            RacerEntry(ctx, base);
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            DriverOfSlot(ctx, base);
            ctx.r28 = ctx.r3;
            ctx.lr = 0x8213A1A0;
            sub_82139580(ctx, base);  // AiDriver::ResetControl
            ctx.r3 = ctx.r28;
            ctx.lr = 0x8213A1A8;
            ai_guest::AiDriver_ClearPlan(ctx, base);
        }
    }
    guest_frames::Close(ctx, base, fr::kClearAll, rf::kClearAllSaved);
}
