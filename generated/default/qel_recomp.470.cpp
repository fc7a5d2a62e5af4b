// Translated function: the tyre curve (sub_820B09C8 Tire::MagicFormula), a
// 112-byte frame with the record in r31 and the argument in f31 across the
// title's atan and sin. Scalar code: it clears the flush bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

}  // namespace

// sub_820B09C8 Tire::MagicFormula(r3 tire, f1 x) -> f1: the record's B at +0,
// C at +4, D at +8, E at +12; D sin(C atan(B x - E (B x - atan(B x)))).
PPC_FUNC_IMPL(__imp__sub_820B09C8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 1, 1);  // r31, f31 saved
    ctx.r31 = ctx.r3;
    ctx.f31 = ctx.f1;
    ctx.f0 = Lfs(base, ctx.r31 + 0);
    ctx.f1 = Fmuls(ctx.f0, ctx.f31);  // fmuls f1,f0,f31
    ctx.lr = 0x820B09F0;
    sub_825A8688(ctx, base);  // atan
    ctx.f13 = Lfs(base, ctx.r31 + 12);
    ctx.f12 = Lfs(base, ctx.r31 + 0);
    ctx.r11 = kConstantsHigh;
    ctx.f11 = Lfs(base, ctx.r11 + kOne);
    ctx.f10 = Fdivs(ctx.f13, ctx.f12);  // fdivs f10,f13,f12
    ctx.f11 = Fsubs(ctx.f11, ctx.f13);  // fsubs f11,f11,f13
    ctx.f0 = Frsp(ctx.f1);
    ctx.f11 = Fmuls(ctx.f31, ctx.f11);  // fmuls f11,f31,f11
    ctx.f0 = Fmadds(ctx.f10, ctx.f0, ctx.f11);  // fmadds f0,f10,f0,f11
    ctx.f1 = Fmuls(ctx.f0, ctx.f12);  // fmuls f1,f0,f12
    ctx.lr = 0x820B0A2C;
    sub_825A8688(ctx, base);  // atan
    ctx.f0 = Lfs(base, ctx.r31 + 4);
    ctx.f13 = Frsp(ctx.f1);
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);  // fmuls f1,f13,f0
    ctx.lr = 0x820B0A40;
    sub_825A88A0(ctx, base);  // sin
    ctx.f0 = Lfs(base, ctx.r31 + 8);
    ctx.f13 = Frsp(ctx.f1);
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);  // fmuls f1,f13,f0
    guest_frames::Close(ctx, base, kFrame, 1, 1);
}
