// Translated functions: the driver's parameter record, AiDriver::SetParams
// (sub_82138D00), and the two steps of the hand-over that every mode change
// runs, AiDriver::SetFlag2 and AiDriver::SetSkill (host functions of the
// translated AI code, ai_drivers_guest.h). Each function clears the flush
// bits on entry, as the natives run.
#include "qel_pch.h"

#include <bit>

#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Vehicle::SetObjectHalf114.
PPC_FUNC(sub_820C0450);

namespace {

constexpr int32_t kKOne = 0x0A30;
constexpr int32_t kFixedTargetSpeed = 12, kFlags = 16, kVehicle = 160, kParams = 500, kSkill = 6048,
                  kSkillValue0 = 6052, kEnabled = 6084, kSkillTable = 120, kVehicleBonusOut = 2432;

}  // namespace

namespace ai_guest {

// AiDriver::SetFlag2(r3 driver, r4 address of the value): bit 0x2 of the
// flags from the value, the collision object's +114 from its low 16 bits
// (Vehicle::SetObjectHalf114) when there is a vehicle. r3 = 1.
void AiDriver_SetFlag2(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = ai_drivers::reset_frames::kSetFlag2;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);     // the value
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kFlags);
    ctx.r9 = Cntlzw(ctx.r11);                // cntlzw r9,r11
    ctx.r9 = Rlwinm(ctx.r9, 27, 31, 31);     // 1 for a zero value
    ctx.r9 = ctx.r9 ^ 1;                     // xori r9,r9,1
    ctx.r10 = Rlwimi(ctx.r10, ctx.r9, 1, 30, 30);
    PPC_STORE_U32(ctx.r3 + kFlags, ctx.r10);
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + kVehicle);
    if (U32(ctx.r3) != 0) {
        ctx.r4 = ctx.r11;
        sub_820C0450(ctx, base);  // Vehicle::SetObjectHalf114
    }
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiDriver::SetSkill(r3 driver, r4 address of the word for `enabled`): the
// skill block loaded, `enabled` copied, skill value 0 as the fixed target
// speed, the vehicle's +2432 the one. r3 = what AiSkill::Load leaves.
void AiDriver_SetSkill(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = ai_drivers::reset_frames::kSetSkill;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = ctx.r31 + kSkill;
    AiSkill_Load(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    PPC_STORE_U32(ctx.r31 + kEnabled, ctx.r11);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSkillValue0));  // lha
    // extsw; fcfid; frsp: the 16-bit value exactly, kept in registers.
    ctx.f0 = Fcfid(std::bit_cast<double>(SignWord(ctx.r11)));
    ctx.f0 = Frsp(ctx.f0);
    Stfs(base, ctx.r31 + kFixedTargetSpeed, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    if (U32(ctx.r11) != 0) {
        ctx.r10 = kConstantsHigh;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + kKOne);
        PPC_STORE_U32(ctx.r11 + kVehicleBonusOut, ctx.r9);
    }
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace ai_guest

// sub_82138D00 AiDriver::SetParams(r3 driver, r4 parameter record or 0): the
// record, then b AiSkill::SetSource with the record's skill table (0 without
// a record).
PPC_FUNC_IMPL(__imp__sub_82138D00) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + kParams, ctx.r4);
    ctx.r3 = ctx.r3 + kSkill;
    if (U32(ctx.r4) != 0) ctx.r4 = ctx.r4 + kSkillTable;
    else ctx.r4 = 0;
    ai_guest::AiSkill_SetSource(ctx, base);  // b
}
