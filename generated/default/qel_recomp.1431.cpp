// Translated functions: the FFT's two radix-4 passes over n floats (n/2
// complex values, quarter length mh = n/8 values). The first kind splits the
// transform X[k] = sum x[p] exp(+2 pi i p k / (n/2)) into a quarter for the
// plain transform of X[4q], one for the shifted transform that gives X[4q+2]
// and two twiddled by w^p and w^3p (w = e^(i theta), theta = the quarter turn
// / mh) for X[4q+1] and X[4q+3]. The second kind does the same for the
// shifted transform Y[q] = sum x[p] exp(+i pi p (2q + 1) / (n/2)), its
// twiddles phi^p, phi^(p + mh), phi^3p and phi^3(p + mh) with phi = e^(i theta/2)
// and its quarters plain, shifted, plain, shifted.
//
// Both pair the butterfly at value p with the one at mh - p from the
// quarter's two ends, and advance the twiddle pairs (w1, w3) by the
// recurrence w(p + 1) = w(p - 1) + i 2 sin(step) w(p) two butterflies at a
// time, in blocks of 128 floats: at each block start after the first the
// twiddles are computed afresh from the title's sine and cosine of the angle
// of the block's first value. Every value a single, each operation rounded;
// the title's sine and cosine are its double functions of a single angle.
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
using fft_steps::Add;
using fft_steps::AddTimesI;
using fft_steps::Complex;
using fft_steps::Conjugate;
using fft_steps::Eighth;
using fft_steps::LoadAt;
using fft_steps::Rotate;
using fft_steps::StoreAt;
using fft_steps::Sub;
using fft_steps::SubTimesI;
using fft_steps::ThreeEighths;

namespace {

constexpr uint32_t kBlockFloats = 128;  // 4 x 32 floats between fresh twiddles

// A twiddle and its triple: w = e^(i alpha), w3 = e^(3 i alpha).
struct Twiddle {
    Complex w1, w3;
};

// e^(3 i alpha) from e^(i alpha) = c + i s: t = 4 s c; c - t s, t c - s.
Complex Triple(double four, Complex w) {
    const double t = Fmuls(Fmuls(four, w.i), w.r);
    return {Fnmsubs(t, w.i, w.r), Fmsubs(t, w.r, w.i)};
}
// w(p + 1) from w(p - 1) (`back`) and w(p) (`now`): back + i ss now.
Complex Advance(Complex back, Complex now, double ss) { return {Fnmsubs(ss, now.i, back.r), Fmadds(ss, now.r, back.i)}; }

// The words a pass reads.
struct PassWords {
    double one, zero, two, four, c4, nc4;
};
PassWords LoadPassWords(PPCContext& ctx, uint8_t* base) {
    ctx.f31 = Lfs(base, se::words::kOne);           // lfs f31,ONE
    ctx.f30 = Lfs(base, se::words::kZero);          // lfs f30,ZERO
    ctx.f29 = Lfs(base, se::words::kTwo);           // lfs f29,TWO
    ctx.f28 = Lfs(base, se::words::kFour);          // lfs f28,FOUR
    ctx.f27 = Lfs(base, se::words::kRotation);      // lfs f27,wn4r
    ctx.f26 = Lfs(base, se::words::kNegRotation);   // lfs f26,-wn4r
    return {ctx.f31, ctx.f30, ctx.f29, ctx.f28, ctx.f27, ctx.f26};
}

// A pass's prologue: the frame, n and a kept in r31 and r30, mh = n / 8
// (srawi), the words.
struct PassStart {
    uint32_t a, mh;
    PassWords k;
};
PassStart OpenPass(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2, 6);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r31) >> 3);  // srawi r11,r31,3 (mh)
    return {static_cast<uint32_t>(ctx.r30), static_cast<uint32_t>(ctx.r11), LoadPassWords(ctx, base)};
}

// The running twiddles of one pass: wk at the value p about to be used, wd
// one behind, and the recurrence's factors.
struct Running {
    Twiddle wk, wd;
    double ss1, ss3;
};

// One pass's walk over the values 1 .. mh/2 - 1 (floats j = 2 .. mh - 2):
// `pair(j, twiddle)` does the butterflies at j and at its mirror. The step
// angle is ew; the first twiddle e^(i ew) comes from the title's cosine and
// sine, the later blocks' from the angle ew i0/2 of their first value.
template <class Pair>
Running Walk(PPCContext& ctx, uint8_t* base, const PassWords& k, double ew, uint32_t mh, uint32_t site, Pair pair) {
    const Complex w1 = {fft_steps::TitleOfAngle(ctx, base, &sub_825A8978, ew, site),          // bl cos
                        fft_steps::TitleOfAngle(ctx, base, &sub_825A88A0, ew, site + 0x10)};  // bl sin
    Running run;
    run.wk = {w1, Triple(k.four, w1)};
    run.wd = {{k.one, k.zero}, {k.one, k.zero}};
    run.ss1 = Fmuls(k.two, w1.i);
    run.ss3 = Fmuls(k.two, run.wk.w3.i);
    const uint32_t last = mh - 4;
    for (uint32_t i = 0;;) {
        const uint32_t i0 = i + kBlockFloats < last ? i + kBlockFloats : last;
        for (uint32_t j = i + 2; j < i0; j += 4) {
            run.wd.w1 = Advance(run.wd.w1, run.wk.w1, run.ss1);
            run.wd.w3 = Advance(run.wd.w3, run.wk.w3, run.ss3);
            pair(j, run.wk);
            pair(j + 2, run.wd);
            run.wk.w1 = Advance(run.wk.w1, run.wd.w1, run.ss1);
            run.wk.w3 = Advance(run.wk.w3, run.wd.w3, run.ss3);
        }
        if (i0 == last) break;
        const double angle = Fmuls(ew, static_cast<double>(i0 >> 1));  // the block's first value
        run.wd.w1 = {fft_steps::TitleOfAngle(ctx, base, &sub_825A8978, angle, site + 0x20),   // bl cos
                     fft_steps::TitleOfAngle(ctx, base, &sub_825A88A0, angle, site + 0x30)};  // bl sin
        run.wk.w1 = Rotate(w1, run.wd.w1);
        run.wd.w3 = Triple(k.four, run.wd.w1);
        run.wk.w3 = Triple(k.four, run.wk.w1);
        i = i0;
    }
    // The value mh/2 - 1 with the twiddle the walk has reached.
    pair(mh - 2, run.wk);
    return run;
}

// The first kind's butterfly at floats j, j + m, j + 2m, j + 3m: the two
// upper values stored, x1 + i x3 and x1 - i x3 handed back untwiddled.
struct Lower {
    Complex up, down;
};
Lower FirstKindUpper(uint8_t* base, uint32_t a, uint32_t j, uint32_t m) {
    const Complex v0 = LoadAt(base, a, j), v1 = LoadAt(base, a, j + m);
    const Complex v2 = LoadAt(base, a, j + 2 * m), v3 = LoadAt(base, a, j + 3 * m);
    const Complex x0 = Add(v0, v2), x1 = Sub(v0, v2), x2 = Add(v1, v3), x3 = Sub(v1, v3);
    StoreAt(base, a, j, Add(x0, x2));
    StoreAt(base, a, j + m, Sub(x0, x2));
    return {AddTimesI(x1, x3), SubTimesI(x1, x3)};
}
void FirstKind(uint8_t* base, uint32_t a, uint32_t j, uint32_t m, Complex w1, Complex w3) {
    const Lower x = FirstKindUpper(base, a, j, m);
    StoreAt(base, a, j + 2 * m, Rotate(w1, x.up));
    StoreAt(base, a, j + 3 * m, Rotate(w3, x.down));
}

// The second kind's butterfly at floats j, j + m, j + 2m, j + 3m with the
// four twiddles.
void SecondKind(uint8_t* base, uint32_t a, uint32_t j, uint32_t m, Complex p1, Complex p2, Complex p3, Complex p4) {
    const Complex v0 = LoadAt(base, a, j), v1 = LoadAt(base, a, j + m);
    const Complex v2 = LoadAt(base, a, j + 2 * m), v3 = LoadAt(base, a, j + 3 * m);
    const Complex y0 = Rotate(p1, AddTimesI(v0, v2)), y2 = Rotate(p2, AddTimesI(v1, v3));
    const Complex y1 = Rotate(p3, SubTimesI(v0, v2)), y3 = Rotate(p4, SubTimesI(v1, v3));
    StoreAt(base, a, j, Add(y0, y2));
    StoreAt(base, a, j + m, Sub(y0, y2));
    StoreAt(base, a, j + 2 * m, Add(y1, y3));
    StoreAt(base, a, j + 3 * m, Sub(y1, y3));
}
// The second kind's butterfly at value p, alpha = p phi: phi^p = w1,
// phi^(p + mh) = e^(i pi/4) w1, phi^3p = w3, phi^3(p + mh) = e^(3 i pi/4) w3.
void SecondKindAt(uint8_t* base, uint32_t a, uint32_t j, uint32_t m, const PassWords& k, const Twiddle& t) {
    SecondKind(base, a, j, m, t.w1, Eighth(k.c4, t.w1), t.w3, ThreeEighths(k.nc4, t.w3));
}
// Its mirror at mh - p, angle pi/4 - alpha: e^(i pi/4) conj w1, i conj w1,
// e^(3 i pi/4) conj w3, -i conj w3.
void SecondKindMirror(uint8_t* base, uint32_t a, uint32_t j, uint32_t m, const PassWords& k, const Twiddle& t) {
    SecondKind(base, a, j, m, Eighth(k.c4, Conjugate(t.w1)), {t.w1.i, t.w1.r}, ThreeEighths(k.nc4, Conjugate(t.w3)),
               {Fneg(t.w3.i), Fneg(t.w3.r)});
}

}  // namespace

// sub_825A3E18 Fft::Radix4Pass (r3 n, r4 a): the radix-4 pass of the first
// kind over n floats in place.
PPC_FUNC_IMPL(__imp__sub_825A3E18) {
    const PassStart start = OpenPass(ctx, base);
    const uint32_t a = start.a, mh = start.mh, m = 2 * mh;
    const PassWords& k = start.k;
    const Lower first = FirstKindUpper(base, a, 0, m);                  // p = 0: no twiddle
    StoreAt(base, a, 2 * m, first.up);
    StoreAt(base, a, 3 * m, first.down);
    ctx.f0 = Lfd(base, se::words::kQuarterTurn);                        // lfd f0,quarter turn
    const double ew = Frsp(Fdiv(ctx.f0, static_cast<double>(mh)));      // fcfid; fdiv; frsp
    Walk(ctx, base, k, ew, mh, se::fn::kRadix4Pass + 0x100, [&](uint32_t j, const Twiddle& t) {
        FirstKind(base, a, j, m, t.w1, t.w3);
        // At mh - p: w^(mh - p) = (w1i, w1r), w^3(mh - p) = -i conj w3.
        FirstKind(base, a, m - j, m, {t.w1.i, t.w1.r}, {Fneg(t.w3.i), Fneg(t.w3.r)});
    });
    const Lower middle = FirstKindUpper(base, a, mh, m);                // p = mh/2: e^(i pi/4), e^(3 i pi/4)
    StoreAt(base, a, mh + 2 * m, Eighth(k.c4, middle.up));
    StoreAt(base, a, mh + 3 * m, ThreeEighths(k.nc4, middle.down));
    guest_frames::Close(ctx, base, se::frames::kSmall, 2, 6);
}

// sub_825A4680 Fft::Radix4PassOdd (r3 n, r4 a): the radix-4 pass of the
// second kind over n floats in place; its twiddles advance by half the first
// kind's angle, the quarter turn / 2mh.
PPC_FUNC_IMPL(__imp__sub_825A4680) {
    const PassStart start = OpenPass(ctx, base);
    const uint32_t a = start.a, mh = start.mh, m = 2 * mh;
    const PassWords& k = start.k;
    const Complex one = {k.one, k.zero};
    // p = 0: phi^0 = 1, phi^mh = e^(i pi/4), phi^3mh = e^(3 i pi/4).
    SecondKind(base, a, 0, m, one, Eighth(k.c4, one), one, ThreeEighths(k.nc4, one));
    ctx.f0 = Lfd(base, se::words::kQuarterTurn);                        // lfd f0,quarter turn
    const double ew = Frsp(Fdiv(ctx.f0, static_cast<double>(m)));       // fcfid; fdiv; frsp
    Running run = Walk(ctx, base, k, ew, mh, se::fn::kRadix4PassOdd + 0x100, [&](uint32_t j, const Twiddle& t) {
        SecondKindAt(base, a, j, m, k, t);
        SecondKindMirror(base, a, m - j, m, k, t);
    });
    // p = mh/2 (angle pi/8) is its own mirror: one more step of the recurrence.
    run.wd.w1 = Advance(run.wd.w1, run.wk.w1, run.ss1);
    run.wd.w3 = Advance(run.wd.w3, run.wk.w3, run.ss3);
    SecondKindAt(base, a, mh, m, k, run.wd);
    guest_frames::Close(ctx, base, se::frames::kSmall, 2, 6);
}
