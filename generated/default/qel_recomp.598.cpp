// Translated function without a guest address (ai_avoid_guest.h):
// AiDriver::AdjustForOther, which lowers the driver's two speed caps of the
// tick while it closes on a car ahead that it is not yet beside.
#include <bit>

#include "ai_avoid_guest.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kSpeedKmh = 100, kCarFactor136 = 136, kSpeedCapA = 164, kSpeedCapB = 168;
constexpr int32_t kGap = 0, kClosingRate = 4, kOtherSpeed = 16, kRelation = 24, kMeetEntry = 26, kReactionFlags = 28;
constexpr int32_t kRouteStep = 8;
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30, kKSpeedRef = 0x2A0C, kKFarAhead = 0x8E48;
// lis r9,-32660; lwz r9,23312(r9): the route at 0x826C5B10.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 23312;

}  // namespace

namespace ai_guest {

// AiDriver::AdjustForOther(r3 driver, r4 AiOther record, r5 address of the
// extension flag). A leaf: f0 the gap, f13 zero, f12 the distance d, f10
// the speed factor, f12 then the capped speed v.
void AiDriver_AdjustForOther(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r4 + kGap);
    ctx.f13 = Lfs(base, ctx.r11 + kKZero);
    if (!(ctx.f0 < ctx.f13)) return;
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + kMeetEntry));
    if (S32(ctx.r10) < 0) return;
    ctx.r9 = PPC_LOAD_U16(ctx.r4 + kRelation);
    if (U32(ctx.r9) != 1) return;
    ctx.f12 = Lfs(base, ctx.r4 + kClosingRate);
    if (!(ctx.f12 > ctx.f13)) return;
    ctx.r9 = PPC_LOAD_U16(ctx.r4 + kReactionFlags);
    if ((ctx.r9 & 0x4) != 0) return;
    ctx.f12 = Fneg(ctx.f0);
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + 0);
    if (U32(ctx.r9) != 0 && S32(ctx.r10) >= 2) {
        // The distance extended to the entry before the meeting entry.
        ctx.r10 = ctx.r10 - 1;
        ctx.f11 = WordToSingle(ctx.r10);
        ctx.r9 = kGlobalsHigh;
        ctx.r9 = PPC_LOAD_U32(ctx.r9 + kRouteLow);
        ctx.f10 = Lfs(base, ctx.r9 + kRouteStep);
        ctx.f12 = Fmadds(ctx.f11, ctx.f10, ctx.f12);
    }
    if (ctx.f12 < ctx.f13) ctx.f12 = ctx.f13;
    ctx.f11 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f10 = Lfs(base, ctx.r11 + kKSpeedRef);
    if (ctx.f11 > ctx.f10) {
        ctx.f10 = Fdivs(ctx.f10, ctx.f11);
    } else {
        ctx.f10 = Lfs(base, ctx.r11 + kKOne);
    }
    ctx.f11 = Lfs(base, ctx.r3 + kCarFactor136);
    ctx.f11 = Fmuls(ctx.f10, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r4 + kOtherSpeed);
    ctx.f12 = Fmadds(ctx.f11, ctx.f12, ctx.f10);
    ctx.f11 = Lfs(base, ctx.r3 + kSpeedCapB);
    if (ctx.f12 < ctx.f11) Stfs(base, ctx.r3 + kSpeedCapB, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kKFarAhead);
    if (!(ctx.f0 >= ctx.f11)) return;
    ctx.f11 = Lfs(base, ctx.r3 + kSpeedCapA);
    if (ctx.f12 < ctx.f11) Stfs(base, ctx.r3 + kSpeedCapA, ctx.f12);
}

}  // namespace ai_guest
