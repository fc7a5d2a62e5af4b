// Translated function: the tyre force accumulation (sub_820B0908, a 192-byte
// frame holding its vectors at +80 to +143, the vehicle in r31, the wheel
// block in r30, the wheel's force accumulator in r29 and the wheel count in
// r28). Scalar code: it clears the flush bits on entry.
#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820B0908 Vehicle::AccumulateTireForces(r3 vehicle): for each wheel the
// sub-step's share h = substep_time / dt of its two tyre forces into their
// sums, and h times (lateral_axis x lateral_force + longitudinal_axis x
// longitudinal_force) into its force accumulator. r3 is left at the last
// accumulator, f1 at the last h.
PPC_FUNC_IMPL(__imp__sub_820B0908) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 192;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r31 + 416;
    ctx.r29 = ctx.r31 + 2544;
    ctx.r28 = 4;
    do {
        ctx.f0 = Lfs(base, ctx.r31 + 2364);
        ctx.f13 = Lfs(base, ctx.r31 + 2352);
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r30 + 308);
        ctx.f12 = Lfs(base, ctx.r30 + 284);
        ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
        Stfs(base, ctx.r30 + 284, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + 2364);
        ctx.f13 = Lfs(base, ctx.r31 + 2352);
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r30 + 304);
        ctx.f12 = Lfs(base, ctx.r30 + 288);
        ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
        Stfs(base, ctx.r30 + 288, ctx.f0);

        ctx.f1 = Lfs(base, ctx.r30 + 304);
        ctx.r4 = ctx.r30 + 128;
        ctx.r3 = ctx.r1 + 96;
        ctx.lr = 0x820B0974;
        sub_82294430(ctx, base);
        ctx.f1 = Lfs(base, ctx.r30 + 308);
        ctx.r4 = ctx.r30 + 144;
        ctx.r3 = ctx.r1 + 112;
        ctx.lr = 0x820B0984;
        sub_82294430(ctx, base);
        ctx.r5 = ctx.r1 + 96;
        ctx.r4 = ctx.r1 + 112;
        ctx.r3 = ctx.r1 + 128;
        ctx.lr = 0x820B0994;
        sub_822942A0(ctx, base);
        ctx.f0 = Lfs(base, ctx.r31 + 2364);
        ctx.f13 = Lfs(base, ctx.r31 + 2352);
        ctx.f1 = Fdivs(ctx.f0, ctx.f13);
        ctx.r4 = ctx.r1 + 128;
        ctx.r3 = ctx.r1 + 80;
        ctx.lr = 0x820B09AC;
        sub_82294430(ctx, base);
        ctx.r4 = ctx.r1 + 80;
        ctx.r3 = ctx.r29;
        ctx.lr = 0x820B09B8;
        sub_82294320(ctx, base);
        ctx.r30 = ctx.r30 + 368;
        ctx.r29 = ctx.r29 + 16;
        ctx.r28 = Low(ctx.r28) - 1;
    } while (Low(ctx.r28) != 0);  // addic. r28,r28,-1; bne

    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
