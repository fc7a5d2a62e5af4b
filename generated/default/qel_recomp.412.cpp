// Translated function: the rolling resistance (sub_820B2748), a leaf over
// the four wheel blocks with the tyre data and axle record pointers of each
// wheel. Scalar code: it clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int32_t kInertiaScale = 7140;  // 0x82001BE4
constexpr int32_t kCoefficient = 10776;  // 0x82002A18

}  // namespace

// sub_820B2748 Vehicle::RollingResistance(r3 vehicle): for each wheel on the
// ground, its spin moved toward zero by |radius x load x c| x substep_time /
// (inertia x h), stopped at zero.
PPC_FUNC_IMPL(__imp__sub_820B2748) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 348);
    if (Low(ctx.r11) == 0) return;  // cmplwi cr6,r11,0; beqlr cr6
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r11 + kInertiaScale);
    ctx.f12 = Lfs(base, ctx.r11 + kCoefficient);
    ctx.r10 = ctx.r3 + 416;
    ctx.r9 = ctx.r3;
    ctx.ctr = 4;
    do {
        ctx.r8 = PPC_LOAD_U8(ctx.r10 + 17);
        if (Low(ctx.r8) != 0) {  // cmplwi cr6,r8,0; beq cr6
            ctx.r7 = PPC_LOAD_U32(ctx.r9 + 2160);
            ctx.r6 = PPC_LOAD_U32(ctx.r9 + 2144);
            ctx.f11 = Lfs(base, ctx.r10 + 280);
            ctx.f11 = Fmuls(ctx.f11, ctx.f12);
            ctx.f10 = Lfs(base, ctx.r7 + 52);
            ctx.f10 = Fmuls(ctx.f10, ctx.f11);
            ctx.f10 = Fabs(ctx.f10);
            ctx.f9 = Lfs(base, ctx.r6 + 108);
            ctx.f9 = Fmuls(ctx.f9, ctx.f13);
            ctx.f8 = Lfs(base, ctx.r3 + 2364);
            ctx.f8 = Fdivs(ctx.f8, ctx.f9);
            ctx.f8 = Fmuls(ctx.f10, ctx.f8);
            ctx.f7 = Lfs(base, ctx.r10 + 248);
            if (ctx.f0 > ctx.f7) {  // fcmpu cr6,f0,f7; ble cr6
                ctx.f7 = Fadds(ctx.f7, ctx.f8);
                Stfs(base, ctx.r10 + 248, ctx.f7);
                if (ctx.f7 > ctx.f0) Stfs(base, ctx.r10 + 248, ctx.f0);  // fcmpu cr6,f7,f0; ble cr6
            } else if (ctx.f7 > ctx.f0) {  // fcmpu cr6,f7,f0; ble cr6
                ctx.f7 = Fsubs(ctx.f7, ctx.f8);
                Stfs(base, ctx.r10 + 248, ctx.f7);
                if (ctx.f0 > ctx.f7) Stfs(base, ctx.r10 + 248, ctx.f0);  // fcmpu cr6,f0,f7; ble cr6
            }
        }
        ctx.r10 = ctx.r10 + 368;
        ctx.r9 = ctx.r9 + 4;
    } while (--ctx.ctr != 0);
}
