// Translated functions: the sine and the cosine of one angle through the
// standard library's sin and cos, and the sound effects' coefficient tables
// built through its pow, tan and cos.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

// sub_820B0E10 SinCos(f1 angle, r4 sine, r5 cosine): the angle kept in f31,
// sin stored as a float before cos is called; f1 = cos's double on return.
PPC_FUNC_IMPL(__imp__sub_820B0E10) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f31);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r30 = ctx.r4;
    ctx.r31 = ctx.r5;
    ctx.f31 = ctx.f1;
    ctx.lr = 0x820B0E40;
    sub_825A88A0(ctx, base);
    Stfs(base, ctx.r30, Frsp(ctx.f1));
    ctx.f1 = ctx.f31;
    ctx.lr = 0x820B0E4C;
    sub_825A8978(ctx, base);
    Stfs(base, ctx.r31, Frsp(ctx.f1));
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 16);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 24);
}

// The sound effects' coefficient tables, three static initialisers run in
// this order: A = ten powers of the base times the scale, T = the tangents of
// A times a factor, N = the negated cosines of A times two factors.
namespace {

constexpr uint32_t kPowersTable = 0x82970F80u, kTangentsTable = 0x82970FA8u, kCosinesTable = 0x82970FD0u;
constexpr uint32_t kPowerBase = 0x820056D8u, kPowerScale = 0x8207225Cu, kTangentFactor = 0x82072290u;
constexpr uint32_t kCosineFactorA = 0x82001FBCu, kCosineFactorB = 0x82072294u;
constexpr uint32_t kExponents[10] = {0x82002258u, 0x82002250u, kPowerBase, 0x82008648u, 0x8204B938u,
                                     0x8205DA60u, 0x82072288u, 0x8205DA58u, 0x82043288u, 0x82072280u};

// mflr r12; stw r12,-8(r1); stfd f31,-16(r1); stwu r1,-96(r1)
uint32_t EnterFrame(PPCContext& ctx, uint8_t* base) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    return caller_r1;
}
void LeaveFrame(PPCContext& ctx, uint8_t* base, uint32_t caller_r1) {
    ctx.r1 = caller_r1;
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 16);
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}

}  // namespace

// sub_825DA750 CoefficientTables::BuildPowers: A[i] = f32(pow(B, E_i)) * K.
PPC_FUNC_IMPL(__imp__sub_825DA750) {
    EnterScalar(ctx);
    const uint32_t caller_r1 = EnterFrame(ctx, base);
    for (uint32_t i = 0; i < 10; ++i) {
        ctx.f1 = PPC_LOAD_F64(kPowerBase);
        ctx.f2 = PPC_LOAD_F64(kExponents[i]);
        ctx.lr = 0x825DA780u + 16 * i;
        sub_825A8ED0(ctx, base);
        ctx.f31 = Lfs(base, kPowerScale);
        Stfs(base, kPowersTable + 4 * i, Fmuls(Frsp(ctx.f1), ctx.f31));
    }
    LeaveFrame(ctx, base, caller_r1);
}

// sub_825DA8F8 CoefficientTables::BuildTangents: T[i] = f32(tan(f32(A[i] * c))).
PPC_FUNC_IMPL(__imp__sub_825DA8F8) {
    EnterScalar(ctx);
    const uint32_t caller_r1 = EnterFrame(ctx, base);
    for (uint32_t i = 0; i < 10; ++i) {
        ctx.f31 = Lfs(base, kTangentFactor);
        ctx.f1 = Fmuls(Lfs(base, kPowersTable + 4 * i), ctx.f31);
        ctx.lr = 0x825DA920u + 16 * i;
        sub_825A8A50(ctx, base);
        Stfs(base, kTangentsTable + 4 * i, Frsp(ctx.f1));
    }
    LeaveFrame(ctx, base, caller_r1);
}

// sub_825DAA30 CoefficientTables::BuildCosines: N[i] = -f32(cos(f32(f32(A[i] * a) * b))).
PPC_FUNC_IMPL(__imp__sub_825DAA30) {
    EnterScalar(ctx);
    const uint32_t caller_r1 = EnterFrame(ctx, base);
    for (uint32_t i = 0; i < 10; ++i) {
        ctx.f0 = Fmuls(Lfs(base, kPowersTable + 4 * i), Lfs(base, kCosineFactorA));
        ctx.f1 = Fmuls(ctx.f0, Lfs(base, kCosineFactorB));
        ctx.lr = 0x825DAA60u + 16 * i;
        sub_825A8978(ctx, base);
        Stfs(base, kCosinesTable + 4 * i, Fneg(Frsp(ctx.f1)));
    }
    LeaveFrame(ctx, base, caller_r1);
}
