// Translated functions without a guest address (ai_steer_guest.h): the
// steering controller. AiDriver::UpdateSteering, the controller's tick, and
// AiDriver::UpdateSteerInput, which branches to the accumulation that the
// first corner in use chooses.
#include "qel_pch.h"


#include "ai_corner_steer_guest.h"
#include "ai_drivers/steering.h"
#include "ai_steer_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kLowestOutput = 7136;  // 0x82001BE0
constexpr int32_t kRate = 8712;          // 0x82002208
constexpr int32_t kGain = 10604;         // 0x8200296C
constexpr int32_t kBand = 10768;         // 0x82002A10
constexpr int32_t kSlowBand = 10772;     // 0x82002A14
constexpr int32_t kYawLow = 11264;       // 0x82002C00
constexpr int32_t kYawHigh = 12208;      // 0x82002FB0
constexpr int32_t kFallStep = 26888;     // 0x82006908

// The driver record's fields and the corners'.
constexpr int32_t kYawTerm = 104, kCarValue320 = 108, kCarValue316 = 112, kPath = 512;
constexpr int32_t kSteeringOutput = 6120, kSteerAccumulator = 6136;
constexpr int32_t kCornerCount = 5674, kCorners = 5676, kCornerSize = 44, kCornerKind = 40;

using ai_drivers::steer_frames::kUpdateSteering;

}  // namespace

namespace ai_guest {

// AiDriver::UpdateSteerInput(r3 driver): opens no frame; branches to
// AccumulateSteer, or with r4 = the corner to SteerIntoCorner (kind 2) or
// SteerOutOfCorner (kind 3), for the first corner in use of kind 1 to 3. r3
// is left as the callee leaves it.
void AiDriver_UpdateSteerInput(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = static_cast<int16_t>(PPC_LOAD_U16(ctx.r3 + kCornerCount));
    if (Signed(ctx.r11) > 0) {
        ctx.ctr = Low(ctx.r11);
        ctx.r4 = Low(ctx.r3 + kCorners);
        do {
            ctx.r10 = PPC_LOAD_U32(ctx.r4 + 0);
            if (Low(ctx.r10) != 0) {
                ctx.r10 = PPC_LOAD_U32(ctx.r4 + kCornerKind);
                if (Low(ctx.r10) == 1) break;
                if (Low(ctx.r10) == 2) {
                    AiDriver_SteerIntoCorner(ctx, base);
                    return;
                }
                if (Low(ctx.r10) == 3) {
                    AiDriver_SteerOutOfCorner(ctx, base);
                    return;
                }
            }
            ctx.r4 = Low(ctx.r4 + kCornerSize);
            ctx.ctr = Low(ctx.ctr - 1);
        } while (Low(ctx.ctr) != 0);
    }
    AiDriver_AccumulateSteer(ctx, base);
}

// AiDriver::UpdateSteering(r3 driver): the accumulation, the yaw damping, the
// scaling by the steering range, the limited step and the clamp. Saves r31;
// r3 is left as IsSlow leaves it (0 or 1).
void AiDriver_UpdateSteering(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateSteering, 1);
    ctx.r31 = ctx.r3;
    // qel-fix: the title steps a NaN output by a NaN step for ever, so the
    // car stops steering until a reset; a NaN output restarts from the zero
    // word (copied as a word).
    ctx.f0 = Lfs(base, ctx.r31 + kSteeringOutput);
    if (ctx.f0 != ctx.f0) {  // fcmpu cr6,f0,f0; bnu
        ctx.r11 = kConstantsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r31 + kSteeringOutput, Low(ctx.r11));
    }
    ctx.lr = 0x8215EA2C;
    AiDriver_UpdateSteerInput(ctx, base);
    ctx.r3 = Low(ctx.r31 + kPath);
    ctx.lr = 0x8215EA34;
    AiPath_IsSlow(ctx, base);

    ctx.r11 = kConstantsHigh;
    if (Low(ctx.r3) == 0) {
        ctx.f0 = Lfs(base, ctx.r31 + kYawTerm);
        ctx.f13 = Lfs(base, ctx.r11 + kYawHigh);
        ctx.f12 = Lfs(base, ctx.r11 + kYawLow);
        if (ctx.f0 > ctx.f13 || ctx.f0 < ctx.f12) {
            ctx.f13 = Lfs(base, ctx.r11 + kRate);
            ctx.f12 = Lfs(base, ctx.r31 + kSteerAccumulator);
            ctx.f12 = Fnmsubs(ctx.f0, ctx.f13, ctx.f12);
            Stfs(base, ctx.r31 + kSteerAccumulator, ctx.f12);
        }
        ctx.f13 = Lfs(base, ctx.r11 + kBand);
        ctx.f12 = Lfs(base, ctx.r11 + kGain);
    } else {
        ctx.f13 = Lfs(base, ctx.r11 + kSlowBand);
        ctx.f12 = Lfs(base, ctx.r11 + kRate);
    }
    ctx.f0 = Lfs(base, ctx.r31 + kYawTerm);
    ctx.f11 = Fneg(ctx.f13);
    bool damp = true;
    if (ctx.f0 > ctx.f13)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    else if (ctx.f0 < ctx.f11)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
    else
        damp = false;
    if (damp) {
        ctx.f13 = Lfs(base, ctx.r31 + kSteerAccumulator);
        ctx.f13 = Fnmsubs(ctx.f0, ctx.f12, ctx.f13);
        Stfs(base, ctx.r31 + kSteerAccumulator, ctx.f13);
    }

    ctx.f0 = Lfs(base, ctx.r31 + kSteerAccumulator);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 < ctx.f13)
        ctx.f12 = Lfs(base, ctx.r31 + kCarValue316);
    else
        ctx.f12 = Lfs(base, ctx.r31 + kCarValue320);
    ctx.f0 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r31 + kSteerAccumulator, ctx.f0);

    ctx.f12 = Lfs(base, ctx.r31 + kSteeringOutput);
    ctx.f11 = Lfs(base, ctx.r11 + kRate);
    ctx.f0 = Fsubs(ctx.f0, ctx.f12);  // d
    ctx.f10 = Fadds(ctx.f0, ctx.f11);
    if (ctx.f10 < ctx.f13) {
        ctx.f0 = Lfs(base, ctx.r11 + kFallStep);
    } else {
        ctx.f10 = Fsubs(ctx.f0, ctx.f11);
        if (ctx.f10 > ctx.f13) ctx.f0 = ctx.f11;
    }
    ctx.f0 = Fadds(ctx.f12, ctx.f0);
    Stfs(base, ctx.r31 + kSteeringOutput, ctx.f0);

    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    ctx.f11 = Fadds(ctx.f0, ctx.f12);
    if (ctx.f11 < ctx.f13) {
        ctx.f0 = Lfs(base, ctx.r11 + kLowestOutput);
        Stfs(base, ctx.r31 + kSteeringOutput, ctx.f0);
    } else {
        ctx.f11 = Fsubs(ctx.f0, ctx.f12);
        if (ctx.f11 > ctx.f13) Stfs(base, ctx.r31 + kSteeringOutput, ctx.f12);
    }
    guest_frames::Close(ctx, base, kUpdateSteering, 1);
}

}  // namespace ai_guest
