// Translated function: the real transform's post-processing. After the
// complex transform of the n/2 pairs, each pair of bins k and n/2 - k
// (floats j and n - j) becomes the real transform's bins by
// y = w (Z[k] - conj Z[n/2 - k]), Z[k] -= y, Z[n/2 - k] += conj y, with
// w = (1 - sin(2 pi k / n)) / 2 + i cos(2 pi k / n) / 2, walked from the
// middle down: w = sin^2(t) + i sin(t) cos(t) at t = (n/4 - k) pi / n,
// advanced by w(t + 2u) = w(t) + i 2 sin(2u) (1/2 - w(t + u)) two bins at a
// time, in blocks of 256 floats, each later block starting afresh from the
// title's sine and cosine. Every value a single, each operation rounded.
//
// Return addresses the title's layout does not fix are chosen inside the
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
using fft_steps::Complex;
using fft_steps::CrossAdd;
using fft_steps::CrossSub;
using fft_steps::LoadAt;
using fft_steps::Rotate;
using fft_steps::StoreAt;

namespace {

constexpr int32_t kBlockFloats = 256;  // 4 x 64 floats between fresh twiddles

// The pair of floats j, j + 1 with n - j, n - j + 1 through the twiddle w.
void PostPair(uint8_t* base, uint32_t a, uint32_t j, uint32_t k, Complex w) {
    const Complex lo = LoadAt(base, a, j), hi = LoadAt(base, a, k);
    const Complex x = {Fsubs(lo.r, hi.r), Fadds(lo.i, hi.i)};
    const Complex y = Rotate(w, x);
    StoreAt(base, a, j, {Fsubs(lo.r, y.r), Fsubs(lo.i, y.i)});
    StoreAt(base, a, k, {Fadds(hi.r, y.r), Fsubs(hi.i, y.i)});
}

// w(t + 2u) from w(t) (`back`) and w(t + u) (`now`).
Complex Advance(Complex back, Complex now, double ss, double half) {
    return {Fmadds(ss, now.i, back.r), Fmadds(ss, Fsubs(half, now.r), back.i)};
}

}  // namespace

// sub_825A3B80 Fft::RealForwardPost (r3 n, r4 a): the post-processing of
// the real transform of n floats in place; floats 0, 1 and n/2, n/2 + 1 are
// left as the complex transform gives them.
PPC_FUNC_IMPL(__imp__sub_825A3B80) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2, 6);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    const int32_t n = static_cast<int32_t>(ctx.r31);
    const uint32_t a = static_cast<uint32_t>(ctx.r30);
    ctx.f0 = Lfd(base, se::words::kHalfTurn);                           // lfd f0,half turn
    ctx.f31 = Frsp(Fdiv(ctx.f0, static_cast<double>(n)));               // fcfid; fdiv; frsp (ec)
    const double ec = ctx.f31;
    ctx.f30 = Lfs(base, se::words::kOne);                               // lfs f30,ONE
    ctx.f29 = Lfs(base, se::words::kTwo);                               // lfs f29,TWO
    ctx.f28 = Lfs(base, se::words::kHalf);                              // lfs f28,HALF
    ctx.f27 = Lfs(base, se::words::kTwiddleStart);                      // lfs f27,the start
    const double one = ctx.f30, two = ctx.f29, half = ctx.f28;
    Complex wk = {ctx.f27, ctx.f27};
    const double c = fft_steps::TitleOfAngle(ctx, base, &sub_825A8978, ec, se::fn::kRealForwardPost + 0x60);  // bl cos
    const double s = fft_steps::TitleOfAngle(ctx, base, &sub_825A88A0, ec, se::fn::kRealForwardPost + 0x70);  // bl sin
    Complex wd = {Fmuls(s, s), Fmuls(c, s)};                            // sin^2, sin cos
    const Complex w1 = {Fnmsubs(two, wd.r, one), Fmuls(two, wd.i)};     // cos 2ec, sin 2ec
    const double ss = Fmuls(two, w1.i);
    for (int32_t i = n >> 1;;) {                                        // srawi
        const int32_t i0 = i - kBlockFloats < 4 ? 4 : i - kBlockFloats;
        for (int32_t j = i - 4; j >= i0; j -= 4) {
            const uint32_t k = static_cast<uint32_t>(n - j);
            PostPair(base, a, static_cast<uint32_t>(j + 2), k - 2, wd);
            wk = Advance(wk, wd, ss, half);
            PostPair(base, a, static_cast<uint32_t>(j), k, wk);
            wd = Advance(wd, wk, ss, half);
        }
        if (i0 == 4) break;
        const double angle = Fmuls(ec, static_cast<double>(i0));
        const double sk = fft_steps::TitleOfAngle(ctx, base, &sub_825A88A0, angle, se::fn::kRealForwardPost + 0x140);  // bl sin
        const double ck = fft_steps::TitleOfAngle(ctx, base, &sub_825A8978, angle, se::fn::kRealForwardPost + 0x150);  // bl cos
        const Complex t = {Fmuls(half, sk), Fmuls(half, ck)};
        wd = {Fsubs(half, CrossSub(t.r, w1.r, t.i, w1.i)), CrossAdd(t.r, w1.i, t.i, w1.r)};
        wk = {Fsubs(half, t.r), t.i};
        i = i0;
    }
    PostPair(base, a, 2, static_cast<uint32_t>(n - 2), wd);
    // qel-fix: the middle bin keeps its sign: the complex transform's value at
    // n/4 is already the real transform's (a negated imaginary part there
    // would give -sum a_j sin(pi j / 2)).
    guest_frames::Close(ctx, base, se::frames::kSmall, 2, 6);
}
