// Translated functions without a guest address (ai_speed_guest.h): one path
// entry's widening of the off-line fraction (AiDriver::LimitByCurve, a leaf)
// and a speed record's blend toward the profile's off-line value
// (AiDriver::LimitSpeedBlend, the blended curve value in its frame). Each
// clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_drivers/speed.h"
#include "ai_speed_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace sf = ai_drivers::speed_frames;

constexpr int32_t kLateralOffset = 144;              // AiDriver f32
constexpr int32_t kProfile = 0, kPoints = 4;         // AiCorner
constexpr int32_t kPointCount = 0;                   // CornerProfile s16
constexpr int32_t kPointShift = 3, kPointOffset = 4; // 8-byte points, the ideal offset at +4
constexpr int32_t kLowLimit = 32, kHighLimit = 36;   // AiPathEntry
constexpr int32_t kRecordWidth = 4;

// kOne and kZero: ppc_float_ops.h.

}  // namespace

namespace ai_guest {

// AiDriver::LimitByCurve(r3 driver, r4 corner, r5 &fraction, r6 &index, r7
// entry): leaf; r3 kept.
void AiDriver_LimitByCurve(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r6);  // lwz; the tests below are cmpwi
    if (S32(ctx.r11) < 0) return;
    if (U32(ctx.r7) == 0) return;
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r10 + kPointCount));
    if (S32(ctx.r11) >= S32(ctx.r10)) return;
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kPoints);
    ctx.r11 = Rlwinm(ctx.r11, kPointShift, 0, 31 - kPointShift);
    ctx.r11 = U32(ctx.r11 + ctx.r10);
    ctx.f0 = Lfs(base, U32(ctx.r11 + kPointOffset));  // p, the ideal offset
    ctx.f13 = Lfs(base, ctx.r3 + kLateralOffset);
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);                 // d
    ctx.r10 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r10 + kZero);
    if (ctx.f13 < ctx.f12) {
        ctx.f11 = Lfs(base, ctx.r7 + kLowLimit);
    } else {
        ctx.f11 = Lfs(base, ctx.r7 + kHighLimit);
    }
    ctx.f11 = Fsubs(ctx.f11, ctx.f0);  // t
    ctx.f10 = Fmuls(ctx.f11, ctx.f13);
    if (!(ctx.f10 > ctx.f12)) return;  // fcmpu; ble
    ctx.f9 = Fdivs(ctx.f13, ctx.f11);  // r
    ctx.f8 = Lfs(base, ctx.r10 + kOne);
    if (ctx.f9 < ctx.f8) {
        ctx.f7 = Lfs(base, ctx.r5);
        if (ctx.f9 > ctx.f7) Stfs(base, ctx.r5, ctx.f9);
    } else {
        Stfs(base, ctx.r5, ctx.f8);
    }
}

// AiDriver::LimitSpeedBlend(r3 driver, r4 &factor, r5 record, r6 &offLine,
// r7 &fraction, r8 &index): the curve value at r1 + 80, then LimitSpeed with
// r5 = its address, r6 = the record's width, r7 = the index's address. No
// register saved: nothing is needed after the call.
void AiDriver_LimitSpeedBlend(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sf::kLimitSpeedBlend, 0);
    ctx.f0 = Lfs(base, ctx.r6);   // L
    ctx.f13 = Lfs(base, ctx.r5);  // the record's curve value
    if (ctx.f0 > ctx.f13) {
        Stfs(base, ctx.r1 + sf::kCurveWord, ctx.f13);
    } else {
        ctx.r11 = kConstantsHigh;
        ctx.f12 = Lfs(base, ctx.r7);  // f
        ctx.f11 = Lfs(base, ctx.r11 + kOne);
        ctx.f11 = Fsubs(ctx.f11, ctx.f12);
        ctx.f10 = Fmuls(ctx.f12, ctx.f0);
        ctx.f0 = Fmadds(ctx.f11, ctx.f13, ctx.f10);
        Stfs(base, ctx.r1 + sf::kCurveWord, ctx.f0);
    }
    ctx.r6 = U32(ctx.r5 + kRecordWidth);
    ctx.r5 = U32(ctx.r1 + sf::kCurveWord);
    ctx.r7 = ctx.r8;
    ctx.lr = 0x8215D43C;
    AiDriver_LimitSpeed(ctx, base);
    guest_frames::Close(ctx, base, sf::kLimitSpeedBlend, 0);
}

}  // namespace ai_guest
