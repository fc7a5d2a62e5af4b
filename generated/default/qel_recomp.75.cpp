// Translated functions: the axis rotations through the title's series, the
// row-vector transform by a matrix (vector code, leaves the flush bits set)
// and the exchange of a vector's x and z.
#include <bit>
#include <climits>
#include <cstring>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

// sub_820AB560 Vec4::Transform(r3 out, r4 M, r5 v): M staged in the 64 bytes
// below r1, v loaded aligned, out = v x M stored aligned.
PPC_FUNC_IMPL(__imp__sub_820AB560) {
    for (int k = 0; k < 64; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + k);
        PPC_STORE_U32(ctx.r1 - 64 + k, ctx.r11);
    }
    for (int i = 0; i < 4; ++i) PPC_LOAD_V128(ctx.v[i], ctx.r1 - 64 + 16 * i);
    PPC_LOAD_V128(ctx.v[4], ctx.r5);
    EnterVector(ctx);
    Vmrghw(ctx.v[6], ctx.v[0], ctx.v[2]);
    Vmrghw(ctx.v[7], ctx.v[1], ctx.v[3]);
    Vmrglw(ctx.v[8], ctx.v[0], ctx.v[2]);
    Vmrglw(ctx.v[9], ctx.v[1], ctx.v[3]);
    Vmrghw(ctx.v[10], ctx.v[6], ctx.v[7]);  // column 0
    Vmrglw(ctx.v[11], ctx.v[6], ctx.v[7]);  // column 1
    Vmrghw(ctx.v[12], ctx.v[8], ctx.v[9]);  // column 2
    Vmrglw(ctx.v[13], ctx.v[8], ctx.v[9]);  // column 3
    for (int j = 0; j < 4; ++j) Vmsum4fp(ctx.v[14 + j], ctx.v[4], ctx.v[10 + j]);
    Vmrghw(ctx.v[18], ctx.v[14], ctx.v[15]);
    Vmrghw(ctx.v[19], ctx.v[16], ctx.v[17]);
    Vsldoi8(ctx.v[5], ctx.v[18], ctx.v[19]);
    QEL_FP_FENCE();
    PPC_STORE_V128(ctx.r3, ctx.v[5]);
}

// sub_820AB688 Vec3::SwapXZ(r3 v): both words read, then written crosswise.
PPC_FUNC_IMPL(__imp__sub_820AB688) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 8);
    PPC_STORE_U32(ctx.r3 + 8, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 0, ctx.r10);
}

// The axis rotations: the title's series sine and cosine of the angle, the
// rotation matrix built at caller r1 - 80 (frame + 208 of a 288-byte frame),
// then Matrix::Multiply(out, in, R) returning to the rotation's call-site tag.
namespace {

constexpr uint32_t kSineTable = 0x820009C0u, kCosineTable = 0x820009F0u;
constexpr uint32_t kReductionScale = 0x82001FA4u, kReductionStep = 0x82001FA8u;
constexpr uint32_t kPiBits = 0x40490FDBu;

// fctiwz, the word as a signed integer.
int32_t FctiwzWord(double u) { return static_cast<int32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(u))); }

void SeriesSinCos(PPCContext& ctx, uint8_t* base, uint64_t angle, float& sine, float& cosine) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, angle);
    const uint32_t pi_bits = kPiBits | (std::bit_cast<uint64_t>(ctx.f0) >> 63 << 31);
    ctx.f13 = Fadds(ctx.f0, static_cast<double>(std::bit_cast<float>(pi_bits)));
    ctx.f13 = Fmuls(ctx.f13, Lfs(base, kReductionScale));
    const int32_t n = FctiwzWord(ctx.f13);
    ctx.f12 = Frsp(static_cast<double>(n));
    ctx.f11 = LibraryFnmsubs(ctx.f12, Lfs(base, kReductionStep), ctx.f0);                // r
    ctx.f10 = Fmuls(ctx.f11, ctx.f11);                                                // r^2
    ctx.f9 = Fmuls(ctx.f10, ctx.f11);                                                 // r^3
    VSetWord(ctx.v[0], 0, PPC_LOAD_U32(kConstantsHigh + kOne));
    VSetLane(ctx.v[0], 1, static_cast<float>(ctx.f11));
    VSetLane(ctx.v[0], 2, static_cast<float>(ctx.f10));
    VSetLane(ctx.v[0], 3, static_cast<float>(ctx.f9));
    for (int g = 0; g < 3; ++g) {
        PPC_LOAD_V128(ctx.v[10 + g], kSineTable + 16 * g);
        PPC_LOAD_V128(ctx.v[13 + g], kCosineTable + 16 * g);
    }
    const float r = static_cast<float>(ctx.f11), r2 = static_cast<float>(ctx.f10);
    EnterVector(ctx);
    for (int k = 0; k < 4; ++k) {
        VSetLane(ctx.v[1], k, VMul(VLane(ctx.v[0], k), VLane(ctx.v[0], k)));  // P2
        VSetLane(ctx.v[2], k, VMul(r, VLane(ctx.v[1], k)));                   // S2
    }
    const float q = VMul(VLane(ctx.v[1], 3), r2);
    for (int k = 0; k < 4; ++k) {
        VSetLane(ctx.v[3], k, VMul(VLane(ctx.v[1], k), q));  // P4
        VSetLane(ctx.v[4], k, VMul(VLane(ctx.v[2], k), q));  // S4
    }
    for (int k = 0; k < 4; ++k) {
        VSetLane(ctx.v[5], k, VMul(VLane(ctx.v[3], k), q));  // P6
        VSetLane(ctx.v[6], k, VMul(q, VLane(ctx.v[4], k)));  // S6
    }
    Vmsum4fp(ctx.v[20], ctx.v[13], ctx.v[1]);
    Vmsum4fp(ctx.v[21], ctx.v[14], ctx.v[3]);
    Vmsum4fp(ctx.v[22], ctx.v[15], ctx.v[5]);
    Vmsum4fp(ctx.v[23], ctx.v[10], ctx.v[2]);
    Vmsum4fp(ctx.v[24], ctx.v[11], ctx.v[4]);
    Vmsum4fp(ctx.v[25], ctx.v[12], ctx.v[6]);
    QEL_FP_FENCE();
    EnterScalar(ctx);
    cosine = static_cast<float>(Fadds(VLane(ctx.v[20], 0), Fadds(VLane(ctx.v[21], 0), VLane(ctx.v[22], 0))));
    sine = static_cast<float>(Fadds(VLane(ctx.v[23], 0), Fadds(VLane(ctx.v[24], 0), VLane(ctx.v[25], 0))));
}

enum class Axis { kX, kY, kZ };

void Rotate(PPCContext& ctx, uint8_t* base, Axis axis, uint32_t tag) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 288;
    PPC_STORE_U32(ctx.r1, caller_r1);
    PPC_STORE_U64(ctx.r1 + 192, ctx.r30);
    PPC_STORE_U64(ctx.r1 + 200, ctx.r31);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    float s, c;
    SeriesSinCos(ctx, base, ctx.r5, s, c);
    const uint32_t z = PPC_LOAD_U32(kConstantsHigh + kZero);
    const uint32_t one = 0x3F800000u, sw = std::bit_cast<uint32_t>(s), cw = std::bit_cast<uint32_t>(c);
    const uint32_t ns = sw ^ 0x80000000u;
    uint32_t m[16];
    switch (axis) {
        case Axis::kX: {
            const uint32_t rows[16] = {one, 0, 0, 0, z, cw, sw, z, z, ns, cw, z, 0, 0, 0, one};
            std::memcpy(m, rows, sizeof(m));
            break;
        }
        case Axis::kY: {
            const uint32_t rows[16] = {cw, z, ns, z, 0, one, 0, 0, sw, z, cw, z, 0, 0, 0, one};
            std::memcpy(m, rows, sizeof(m));
            break;
        }
        case Axis::kZ: {
            const uint32_t rows[16] = {cw, sw, z, z, ns, cw, z, z, 0, 0, one, 0, 0, 0, 0, one};
            std::memcpy(m, rows, sizeof(m));
            break;
        }
    }
    for (int k = 0; k < 16; ++k) PPC_STORE_U32(ctx.r1 + 208 + 4 * k, m[k]);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r1 + 208;
    ctx.lr = tag;
    sub_8209BD50(ctx, base);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 + 192);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 + 200);
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}

}  // namespace

// sub_820A65F0 Matrix::RotateX(r3 out, r4 in, r5 angle address)
PPC_FUNC_IMPL(__imp__sub_820A65F0) { Rotate(ctx, base, Axis::kX, 0x820A67E8u); }

// sub_820A67F8 Matrix::RotateY(r3 out, r4 in, r5 angle address)
PPC_FUNC_IMPL(__imp__sub_820A67F8) { Rotate(ctx, base, Axis::kY, 0x820A69F0u); }

// sub_820A2D30 Matrix::RotateZ(r3 out, r4 in, r5 angle address)
PPC_FUNC_IMPL(__imp__sub_820A2D30) { Rotate(ctx, base, Axis::kZ, 0x820A2F28u); }
