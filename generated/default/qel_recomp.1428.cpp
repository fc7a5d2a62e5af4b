// Translated functions: the FFT's dispatcher by size and its small cases: the
// 2-point butterfly of n = 4, the 4-point leaf, the 8-point leaf of the first
// kind with the fixed exchange that puts its output in natural order, the
// 16-point leaf of the first kind, the fixed bit reversal of 16 complex
// values and the general one. Every value a single, each
// operation rounded. The complex transform has the positive exponent and is
// unscaled.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "fft_steps.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"

namespace se = sound_effects;

using namespace ppc_ops;

namespace {

// The floats a[i] and a[j] exchanged through f0 and f13.
void SwapFloats(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t i, uint32_t j) {
    ctx.f0 = Lfs(base, a + 4 * i);                  // lfs f0,4i(a)
    ctx.f13 = Lfs(base, a + 4 * j);                 // lfs f13,4j(a)
    Stfs(base, a + 4 * i, ctx.f13);                 // stfs f13,4i(a)
    Stfs(base, a + 4 * j, ctx.f0);                  // stfs f0,4j(a)
}

}  // namespace

// sub_825A3380 Fft::Leaf4 (r3 a): the complex transform of 4 values (8
// floats) in place, in natural order.
PPC_FUNC_IMPL(__imp__sub_825A3380) {
    const uint32_t a = static_cast<uint32_t>(ctx.r3);
    auto at = [&](uint32_t i) { return Lfs(base, a + 4 * i); };
    const double x0r = Fadds(at(0), at(4)), x0i = Fadds(at(1), at(5));
    const double x1r = Fsubs(at(0), at(4)), x1i = Fsubs(at(1), at(5));
    const double x2r = Fadds(at(2), at(6)), x2i = Fadds(at(3), at(7));
    const double x3r = Fsubs(at(2), at(6)), x3i = Fsubs(at(3), at(7));
    Stfs(base, a + 0, Fadds(x0r, x2r));
    Stfs(base, a + 4, Fadds(x0i, x2i));
    Stfs(base, a + 8, Fsubs(x1r, x3i));
    Stfs(base, a + 12, Fadds(x1i, x3r));
    Stfs(base, a + 16, Fsubs(x0r, x2r));
    Stfs(base, a + 20, Fsubs(x0i, x2i));
    Stfs(base, a + 24, Fadds(x1r, x3i));
    Stfs(base, a + 28, Fsubs(x1i, x3r));
}

// sub_825A31F0 Fft::Leaf8 (r3 a): the 8-point leaf of the first kind on 16
// floats, with cos pi/4 (the rotation constant at 0x82072214); its output in
// the order the exchange of floats 2, 3 with 8, 9 and 6, 7 with 12, 13 makes
// natural.
PPC_FUNC_IMPL(__imp__sub_825A31F0) {
    const uint32_t a = static_cast<uint32_t>(ctx.r3);
    auto at = [&](uint32_t i) { return Lfs(base, a + 4 * i); };
    ctx.f0 = Lfs(base, se::words::kRotation);       // lis r11; lfs f0,wn4r
    const double wn4r = ctx.f0;
    double x0r = Fadds(at(0), at(8)), x0i = Fadds(at(1), at(9));
    double x1r = Fsubs(at(0), at(8)), x1i = Fsubs(at(1), at(9));
    double x2r = Fadds(at(4), at(12)), x2i = Fadds(at(5), at(13));
    double x3r = Fsubs(at(4), at(12)), x3i = Fsubs(at(5), at(13));
    const double y0r = Fadds(x0r, x2r), y0i = Fadds(x0i, x2i);
    const double y2r = Fsubs(x0r, x2r), y2i = Fsubs(x0i, x2i);
    const double y1r = Fsubs(x1r, x3i), y1i = Fadds(x1i, x3r);
    const double y3r = Fadds(x1r, x3i), y3i = Fsubs(x1i, x3r);
    x0r = Fadds(at(2), at(10));
    x0i = Fadds(at(3), at(11));
    x1r = Fsubs(at(2), at(10));
    x1i = Fsubs(at(3), at(11));
    x2r = Fadds(at(6), at(14));
    x2i = Fadds(at(7), at(15));
    x3r = Fsubs(at(6), at(14));
    x3i = Fsubs(at(7), at(15));
    const double y4r = Fadds(x0r, x2r), y4i = Fadds(x0i, x2i);
    const double y6r = Fsubs(x0r, x2r), y6i = Fsubs(x0i, x2i);
    x0r = Fsubs(x1r, x3i);
    x0i = Fadds(x1i, x3r);
    x2r = Fadds(x1r, x3i);
    x2i = Fsubs(x1i, x3r);
    const double y5r = Fmuls(wn4r, Fsubs(x0r, x0i)), y5i = Fmuls(wn4r, Fadds(x0i, x0r));
    const double y7r = Fmuls(wn4r, Fsubs(x2r, x2i)), y7i = Fmuls(wn4r, Fadds(x2i, x2r));
    Stfs(base, a + 32, Fadds(y1r, y5r));
    Stfs(base, a + 36, Fadds(y1i, y5i));
    Stfs(base, a + 40, Fsubs(y1r, y5r));
    Stfs(base, a + 44, Fsubs(y1i, y5i));
    Stfs(base, a + 48, Fsubs(y3r, y7i));
    Stfs(base, a + 52, Fadds(y3i, y7r));
    Stfs(base, a + 56, Fadds(y3r, y7i));
    Stfs(base, a + 60, Fsubs(y3i, y7r));
    Stfs(base, a + 0, Fadds(y0r, y4r));
    Stfs(base, a + 4, Fadds(y0i, y4i));
    Stfs(base, a + 8, Fsubs(y0r, y4r));
    Stfs(base, a + 12, Fsubs(y0i, y4i));
    Stfs(base, a + 16, Fsubs(y2r, y6i));
    Stfs(base, a + 20, Fadds(y2i, y6r));
    Stfs(base, a + 24, Fadds(y2r, y6i));
    Stfs(base, a + 28, Fsubs(y2i, y6r));
}

// sub_825A2CD8 Fft::Leaf16 (r3 a): the 16-point leaf of the first kind on 32
// floats in place, with cos pi/4 and the cosine and sine of pi/8 (the words
// at 0x82072214, 0x82072218, 0x8207221C); its output in the order the fixed
// 16-value bit reversal makes natural. A difference of two products keeps
// the second product rounded and fuses the first.
PPC_FUNC_IMPL(__imp__sub_825A2CD8) {
    const uint32_t a = static_cast<uint32_t>(ctx.r3);
    auto at = [&](uint32_t i) { return Lfs(base, a + 4 * i); };
    auto put = [&](uint32_t i, double v) { Stfs(base, a + 4 * i, v); };
    using fft_steps::CrossAdd;
    using fft_steps::CrossSub;
    ctx.f0 = Lfs(base, se::words::kRotation);           // lfs wn4r
    ctx.f13 = Lfs(base, se::words::kRotation + 4);      // lfs wk1r
    ctx.f12 = Lfs(base, se::words::kRotation + 8);      // lfs wk1i
    const double wn4r = ctx.f0, wk1r = ctx.f13, wk1i = ctx.f12;
    double x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
    auto quarter = [&](uint32_t i) {
        x0r = Fadds(at(i), at(i + 16));
        x0i = Fadds(at(i + 1), at(i + 17));
        x1r = Fsubs(at(i), at(i + 16));
        x1i = Fsubs(at(i + 1), at(i + 17));
        x2r = Fadds(at(i + 8), at(i + 24));
        x2i = Fadds(at(i + 9), at(i + 25));
        x3r = Fsubs(at(i + 8), at(i + 24));
        x3i = Fsubs(at(i + 9), at(i + 25));
    };
    quarter(0);
    const double y0r = Fadds(x0r, x2r), y0i = Fadds(x0i, x2i);
    const double y4r = Fsubs(x0r, x2r), y4i = Fsubs(x0i, x2i);
    const double y8r = Fsubs(x1r, x3i), y8i = Fadds(x1i, x3r);
    const double y12r = Fadds(x1r, x3i), y12i = Fsubs(x1i, x3r);
    quarter(2);
    const double y1r = Fadds(x0r, x2r), y1i = Fadds(x0i, x2i);
    const double y5r = Fsubs(x0r, x2r), y5i = Fsubs(x0i, x2i);
    x0r = Fsubs(x1r, x3i);
    x0i = Fadds(x1i, x3r);
    const double y9r = CrossSub(wk1r, x0r, wk1i, x0i), y9i = CrossAdd(wk1r, x0i, wk1i, x0r);
    x0r = Fadds(x1r, x3i);
    x0i = Fsubs(x1i, x3r);
    const double y13r = CrossSub(wk1i, x0r, wk1r, x0i), y13i = CrossAdd(wk1i, x0i, wk1r, x0r);
    quarter(4);
    const double y2r = Fadds(x0r, x2r), y2i = Fadds(x0i, x2i);
    const double y6r = Fsubs(x0r, x2r), y6i = Fsubs(x0i, x2i);
    x0r = Fsubs(x1r, x3i);
    x0i = Fadds(x1i, x3r);
    const double y10r = Fmuls(wn4r, Fsubs(x0r, x0i)), y10i = Fmuls(wn4r, Fadds(x0i, x0r));
    x0r = Fadds(x1r, x3i);
    x0i = Fsubs(x1i, x3r);
    const double y14r = Fmuls(wn4r, Fadds(x0r, x0i)), y14i = Fmuls(wn4r, Fsubs(x0i, x0r));
    quarter(6);
    const double y3r = Fadds(x0r, x2r), y3i = Fadds(x0i, x2i);
    const double y7r = Fsubs(x0r, x2r), y7i = Fsubs(x0i, x2i);
    x0r = Fsubs(x1r, x3i);
    x0i = Fadds(x1i, x3r);
    const double y11r = CrossSub(wk1i, x0r, wk1r, x0i), y11i = CrossAdd(wk1i, x0i, wk1r, x0r);
    x0r = Fadds(x1r, x3i);
    x0i = Fsubs(x1i, x3r);
    const double y15r = CrossSub(wk1r, x0r, wk1i, x0i), y15i = CrossAdd(wk1r, x0i, wk1i, x0r);
    // The four outputs of a radix-4 step from (x0, x1, x2, x3) at floats i..i+7.
    auto outputs = [&](uint32_t i) {
        put(i + 0, Fadds(x0r, x2r));
        put(i + 1, Fadds(x0i, x2i));
        put(i + 2, Fsubs(x0r, x2r));
        put(i + 3, Fsubs(x0i, x2i));
        put(i + 4, Fsubs(x1r, x3i));
        put(i + 5, Fadds(x1i, x3r));
        put(i + 6, Fadds(x1r, x3i));
        put(i + 7, Fsubs(x1i, x3r));
    };
    x0r = Fsubs(y12r, y14r);
    x0i = Fsubs(y12i, y14i);
    x1r = Fadds(y12r, y14r);
    x1i = Fadds(y12i, y14i);
    x2r = Fsubs(y13r, y15r);
    x2i = Fsubs(y13i, y15i);
    x3r = Fadds(y13r, y15r);
    x3i = Fadds(y13i, y15i);
    outputs(24);
    x0r = Fadds(y8r, y10r);
    x0i = Fadds(y8i, y10i);
    x1r = Fsubs(y8r, y10r);
    x1i = Fsubs(y8i, y10i);
    x2r = Fadds(y9r, y11r);
    x2i = Fadds(y9i, y11i);
    x3r = Fsubs(y9r, y11r);
    x3i = Fsubs(y9i, y11i);
    outputs(16);
    x0r = Fsubs(y5r, y7i);
    x0i = Fadds(y5i, y7r);
    x2r = Fmuls(wn4r, Fsubs(x0r, x0i));
    x2i = Fmuls(wn4r, Fadds(x0i, x0r));
    x0r = Fadds(y5r, y7i);
    x0i = Fsubs(y5i, y7r);
    x3r = Fmuls(wn4r, Fsubs(x0r, x0i));
    x3i = Fmuls(wn4r, Fadds(x0i, x0r));
    x0r = Fsubs(y4r, y6i);
    x0i = Fadds(y4i, y6r);
    x1r = Fadds(y4r, y6i);
    x1i = Fsubs(y4i, y6r);
    outputs(8);
    x0r = Fadds(y0r, y2r);
    x0i = Fadds(y0i, y2i);
    x1r = Fsubs(y0r, y2r);
    x1i = Fsubs(y0i, y2i);
    x2r = Fadds(y1r, y3r);
    x2i = Fadds(y1i, y3i);
    x3r = Fsubs(y1r, y3r);
    x3i = Fsubs(y1i, y3i);
    outputs(0);
}

// sub_825A23A0 Fft::BitReverse (r3 n, r4 a): the bit-reversal permutation of
// the n/2 complex values in place, without an index table: every value k
// exchanged with the value at the reversal of k in log2(n/2) bits, each
// pair once. The exchanges move words and compute nothing, so their order
// does not change the result.
PPC_FUNC_IMPL(__imp__sub_825A23A0) {
    const uint32_t a = static_cast<uint32_t>(ctx.r4);
    ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r3) >> 1);  // srawi r11,r3,1 (nh)
    const uint32_t values = static_cast<uint32_t>(ctx.r11);
    uint32_t bits = 0;
    while ((1u << bits) < values) ++bits;
    for (uint32_t k = 0; k < values; ++k) {
        uint32_t r = 0;
        for (uint32_t b = 0; b < bits; ++b) r |= ((k >> b) & 1u) << (bits - 1 - b);
        if (k < r) {
            SwapFloats(ctx, base, a, 2 * k, 2 * r);
            SwapFloats(ctx, base, a, 2 * k + 1, 2 * r + 1);
        }
    }
}

// sub_825A3108 Fft::BitReverse16 (r3 a): complex value k of 16 moves to the
// reversal of k in four bits (1-8, 2-4, 3-12, 5-10, 7-14, 11-13).
PPC_FUNC_IMPL(__imp__sub_825A3108) {
    const uint32_t a = static_cast<uint32_t>(ctx.r3);
    static constexpr uint32_t kPairs[6][2] = {{1, 8}, {2, 4}, {3, 12}, {5, 10}, {7, 14}, {11, 13}};
    for (const auto& pair : kPairs) {
        SwapFloats(ctx, base, a, 2 * pair[0], 2 * pair[1]);
        SwapFloats(ctx, base, a, 2 * pair[0] + 1, 2 * pair[1] + 1);
    }
}

// sub_825A54C0 Fft::Forward (r3 n, r4 a): the complex transform of n/2
// values in place, dispatched by n: above 32 the first pass, the recursion,
// the leaves and the bit reversal; 32 the 16-point leaf and its reversal; 9
// to 31 the 8-point leaf and the exchange; 8 the 4-point leaf; 4 one 2-point
// butterfly; any other n nothing.
PPC_FUNC_IMPL(__imp__sub_825A54C0) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    const int32_t n = static_cast<int32_t>(ctx.r31);
    const uint32_t a = static_cast<uint32_t>(ctx.r30);
    if (n > 32) {                                                       // cmpwi r31,32; ble
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A3E18, se::fn::kForward + 0x2C);  // bl Fft::Radix4Pass
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        if (n > 512) {
            game_core::Call(ctx, base, &sub_825A5408, se::fn::kForward + 0x44);  // bl Fft::Recursive
        } else if (n > 128) {
            ctx.r4 = 1;                                                 // li r4,1
            ctx.r5 = ctx.r30;                                           // mr r5,r30
            game_core::Call(ctx, base, &sub_825A5150, se::fn::kForward + 0x60);  // bl Fft::Leaves
        } else {
            game_core::Call(ctx, base, &sub_825A4600, se::fn::kForward + 0x70);  // bl Fft::FourLeaves
        }
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A23A0, se::fn::kForward + 0x80);  // bl Fft::BitReverse
    } else if (n == 32) {
        ctx.r3 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A2CD8, se::fn::kForward + 0x94);  // bl Fft::Leaf16
        ctx.r3 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A3108, se::fn::kForward + 0x9C);  // bl Fft::BitReverse16
    } else if (n > 8) {
        ctx.r3 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A31F0, se::fn::kForward + 0xB0);  // bl Fft::Leaf8
        SwapFloats(ctx, base, a, 2, 8);
        SwapFloats(ctx, base, a, 3, 9);
        SwapFloats(ctx, base, a, 6, 12);
        SwapFloats(ctx, base, a, 7, 13);
    } else if (n == 8) {
        ctx.r3 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A3380, se::fn::kForward + 0x100);  // bl Fft::Leaf4
    } else if (n == 4) {
        ctx.f0 = Lfs(base, a + 0);                                      // lfs f0,0(r30)
        ctx.f13 = Lfs(base, a + 8);                                     // lfs f13,8(r30)
        ctx.f12 = Lfs(base, a + 4);                                     // lfs f12,4(r30)
        ctx.f11 = Lfs(base, a + 12);                                    // lfs f11,12(r30)
        Stfs(base, a + 0, Fadds(ctx.f0, ctx.f13));                      // fadds; stfs
        Stfs(base, a + 4, Fadds(ctx.f12, ctx.f11));
        Stfs(base, a + 8, Fsubs(ctx.f0, ctx.f13));                      // fsubs; stfs
        Stfs(base, a + 12, Fsubs(ctx.f12, ctx.f11));
    }
    guest_frames::Close(ctx, base, se::frames::kSmall, 2);
}
