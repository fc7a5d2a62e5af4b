// Translated functions: the hand-over of the car, AiDriver::ResetControl
// (sub_82139580) and AiDriver::StartRace (sub_82139DA0), the two mode resets
// AiDriver::ResetToMode1 and AiDriver::ResetToMode0 and AiDriver::ClearPlan
// (host functions of the translated AI code, ai_drivers_guest.h). The values
// passed by address are words of each function's own frame (+80, +84, +88).
// Each function clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include <bit>

#include "ai_drivers/frames.h"
#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace fr = ai_drivers::frames;
namespace rf = ai_drivers::reset_frames;

constexpr int32_t kKZero = 0x0A34;
constexpr int32_t kKOne = 0x0A30;
// lis r11,-32255; lfs/lwz -30392(r11): 0x82008948, the handed-over speed.
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kKHandedOverSpeed = -30392;

constexpr int32_t kFixedTargetSpeed = 12, kFlags = 16, kState = 32, kPreviousState = 36, kTargetMask = 40,
                  kPlanPair = 42, kPlanVectorA = 48, kPlanVectorB = 64, kVehicle = 160, kPath = 512, kSkill = 6048,
                  kSkillValue0 = 6052, kEnabled = 6084, kGroupBranchKind = 6036, kLeaderBranchKind = 6040;
constexpr int32_t kVehicleBonusOut = 2432, kVehicleFlagWord = 6148;
constexpr int32_t kWord80 = fr::kWord80, kWord84 = fr::kWord84, kWord88 = fr::kWord88;

// lwz r11,16(r31); and r11,r11,<mask>; stw r11,16(r31).
void MaskFlags(PPCContext& ctx, uint8_t* base, uint64_t keep) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    ctx.r11 = ctx.r11 & keep;
    PPC_STORE_U32(ctx.r31 + kFlags, ctx.r11);
}

// Skill value 0 (lha) as the fixed target speed: extsw; fcfid; frsp; stfs,
// kept in registers.
void SkillValueZeroAsSpeed(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSkillValue0));
    ctx.f0 = Fcfid(std::bit_cast<double>(SignWord(ctx.r11)));
    ctx.f0 = Frsp(ctx.f0);
    Stfs(base, ctx.r31 + kFixedTargetSpeed, ctx.f0);
}

}  // namespace

namespace ai_guest {

// AiDriver::ClearPlan(r3 driver): the pace plan; the path is reset (b
// AiPath::Reset) only when a branch kind is set. r3 = the driver when the
// path is kept.
void AiDriver_ClearPlan(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r10 = ~0ull;
    PPC_STORE_U32(ctx.r3 + kPlanPair, ctx.r10);
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r3 + kState, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kPreviousState, ctx.r9);
    PPC_STORE_U16(ctx.r3 + kTargetMask, ctx.r9);
    ctx.r11 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kKOne);
    for (const int32_t vector : {kPlanVectorA, kPlanVectorB}) {
        PPC_STORE_U32(ctx.r3 + vector + 0, ctx.r8);
        PPC_STORE_U32(ctx.r3 + vector + 4, ctx.r8);
        PPC_STORE_U32(ctx.r3 + vector + 8, ctx.r8);
        PPC_STORE_U32(ctx.r3 + vector + 12, ctx.r7);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kGroupBranchKind);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + kLeaderBranchKind);
    if (S32(ctx.r11) == -1 && S32(ctx.r9) == -1) return;
    PPC_STORE_U32(ctx.r3 + kGroupBranchKind, ctx.r10);
    PPC_STORE_U32(ctx.r3 + kLeaderBranchKind, ctx.r10);
    ctx.r3 = ctx.r3 + kPath;
    AiPath_Reset(ctx, base);  // b
}

// AiDriver::ResetToMode1(r3 driver), frame 112: latched (F + 80 = 1), the
// path's lane mode (F + 84 = 1) when there is a vehicle, skill defaults, the
// handed-over speed, the vehicle's +2432 the one. r3 = what AiSkill::Reset
// leaves.
void AiDriver_ResetToMode1(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kResetToMode1, rf::kResetToMode1Saved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kWord80, ctx.r11);
    ctx.r4 = ctx.r1 + kWord80;
    AiDriver_SetFlag2(ctx, base);
    MaskFlags(ctx, base, ~0x5ull);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kWord84, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    if (U32(ctx.r11) != 0) {
        ctx.r4 = ctx.r1 + kWord84;
        ctx.r3 = ctx.r31 + kPath;
        AiPath_SetMode(ctx, base);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kEnabled, ctx.r11);
    ctx.r3 = ctx.r31 + kSkill;
    AiSkill_Reset(ctx, base);
    ctx.r11 = kConstantsHigh2;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKHandedOverSpeed);
    PPC_STORE_U32(ctx.r31 + kFixedTargetSpeed, ctx.r10);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    if (U32(ctx.r11) != 0) {
        ctx.r10 = kConstantsHigh;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + kKOne);
        PPC_STORE_U32(ctx.r11 + kVehicleBonusOut, ctx.r9);
    }
    guest_frames::Close(ctx, base, fr::kResetToMode1, rf::kResetToMode1Saved);
}

// AiDriver::ResetToMode0(r3 driver), frame 128: un-latched (F + 80 = 0), the
// path's branch mode (F + 88 = 0) when there is a vehicle, skill defaults and
// the default skill value 0 as the fixed target speed. r3 = what
// AiSkill::Reset leaves.
void AiDriver_ResetToMode0(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kResetToMode0, rf::kResetToMode0Saved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kWord80, ctx.r11);
    ctx.r4 = ctx.r1 + kWord80;
    AiDriver_SetFlag2(ctx, base);
    MaskFlags(ctx, base, ~0x5ull);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kWord88, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    if (U32(ctx.r11) != 0) {
        ctx.r4 = ctx.r1 + kWord88;
        ctx.r3 = ctx.r31 + kPath;
        AiPath_SetMode(ctx, base);
    }
    ctx.r3 = ctx.r31 + kSkill;
    AiSkill_Reset(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kEnabled, ctx.r11);
    SkillValueZeroAsSpeed(ctx, base);
    guest_frames::Close(ctx, base, fr::kResetToMode0, rf::kResetToMode0Saved);
}

}  // namespace ai_guest

// sub_82139580 AiDriver::ResetControl(r3 driver), frame 112: the driver gives
// the car up (path hold cleared, latched through F + 80 = 1), then
// ResetToMode1. The pace plan stays. r3 = what ResetToMode1 leaves.
PPC_FUNC_IMPL(__imp__sub_82139580) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kResetControl, rf::kResetControlSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kWord80, ctx.r11);
    MaskFlags(ctx, base, ~0x1ull);
    ctx.r4 = ctx.r1 + kWord80;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x821395A8;
    ai_guest::AiDriver_SetFlag2(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x821395B0;
    ai_guest::AiDriver_ResetToMode1(ctx, base);
    guest_frames::Close(ctx, base, fr::kResetControl, rf::kResetControlSaved);
}

// sub_82139DA0 AiDriver::StartRace(r3 driver), frame 112: the driver takes
// the car: latched unless the vehicle's flag word marks a local player's car
// (F + 80), driving, the path's branch mode (F + 84 = 0) when there is a
// vehicle, the skill loaded and enabled (F + 80 = 1), the plan cleared.
// r3 = what ClearPlan leaves.
PPC_FUNC_IMPL(__imp__sub_82139DA0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kStartRace, rf::kStartRaceSaved);
    ctx.r31 = ctx.r3;
    MaskFlags(ctx, base, ~0x1ull);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    // qel-fix: the title loads the vehicle's flag word (+6148) before it tests
    // the vehicle for 0, so a driver without a car read page 0; a missing
    // vehicle's flag word reads as 0 here, what a clean page 0 gives.
    if (U32(ctx.r11) != 0) ctx.r10 = PPC_LOAD_U32(ctx.r11 + kVehicleFlagWord);
    else ctx.r10 = 0;
    ctx.r10 = ctx.r10 & 0x81;  // andi. r10,r10,129
    ctx.r10 = Cntlzw(ctx.r10);
    ctx.r10 = Rlwinm(ctx.r10, 27, 31, 31);  // 1 when neither bit is set
    PPC_STORE_U32(ctx.r1 + kWord80, ctx.r10);
    ctx.r4 = ctx.r1 + kWord80;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x82139DDC;
    ai_guest::AiDriver_SetFlag2(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    ctx.r11 = ctx.r11 | 0x4;
    PPC_STORE_U32(ctx.r31 + kFlags, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kWord84, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    if (U32(ctx.r11) != 0) {
        ctx.r4 = ctx.r1 + kWord84;
        ctx.r3 = ctx.r31 + kPath;
        ctx.lr = 0x82139E00;
        ai_guest::AiPath_SetMode(ctx, base);
    }
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kWord80, ctx.r11);
    ctx.r4 = ctx.r1 + kWord80;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x82139E10;
    ai_guest::AiDriver_SetSkill(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x82139E18;
    ai_guest::AiDriver_ClearPlan(ctx, base);
    guest_frames::Close(ctx, base, fr::kStartRace, rf::kStartRaceSaved);
}
