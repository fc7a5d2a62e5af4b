// Translated functions: the FFT's leaves of the second kind and its four
// leaves of n = 128 or 64. A leaf of the second kind transforms its m complex
// values x with the half-bin shift, Y[q] = sum x[p] exp(+i pi p (2q + 1) / m),
// through one radix-4 step of the second kind and four smaller leaves (plain,
// shifted, plain, shifted), its output in bit-reversed order as the first
// kind's leaves leave theirs. Every value a single, each operation rounded;
// a product with a twiddle keeps its second product rounded and fuses the
// first.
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
using fft_steps::Eighth;
using fft_steps::Rotate;
using fft_steps::Sub;
using fft_steps::SubTimesI;
using fft_steps::ThreeEighths;

namespace {

Complex Negated(Complex x) { return {Fneg(x.r), Fneg(x.i)}; }
Complex Swapped(double c, double s) { return {s, c}; }

// The radix-4 step of the second kind on v[r], v[r + q], v[r + 2q], v[r + 3q]
// (q the quarter): x0 = v0 + i v2, x1 = v0 - i v2, x2 = v1 + i v3,
// x3 = v1 - i v3; y[r] = P1 x0 + P2 x2, y[r + q] = P1 x0 - P2 x2,
// y[r + 2q] = P3 x1 + P4 x3, y[r + 3q] = P3 x1 - P4 x3, the four products
// given as already formed (p1x0 ... p4x3) by the caller's twiddles.
struct SecondKindSums {
    Complex x0, x1, x2, x3;
};
SecondKindSums SecondKindInputs(const Complex* v, uint32_t r, uint32_t q) {
    return {AddTimesI(v[r], v[r + 2 * q]), SubTimesI(v[r], v[r + 2 * q]), AddTimesI(v[r + q], v[r + 3 * q]),
            SubTimesI(v[r + q], v[r + 3 * q])};
}
void SecondKindOutputs(Complex* y, uint32_t r, uint32_t q, Complex p1x0, Complex p2x2, Complex p3x1, Complex p4x3) {
    y[r] = Add(p1x0, p2x2);
    y[r + q] = Sub(p1x0, p2x2);
    y[r + 2 * q] = Add(p3x1, p4x3);
    y[r + 3 * q] = Sub(p3x1, p4x3);
}

// The 2-point leaves: plain (u0 + u1, u0 - u1) and shifted (u0 + i u1, u0 - i u1).
void PlainTwo(Complex* out, const Complex* u) {
    out[0] = Add(u[0], u[1]);
    out[1] = Sub(u[0], u[1]);
}
void ShiftedTwo(Complex* out, const Complex* u) {
    out[0] = AddTimesI(u[0], u[1]);
    out[1] = SubTimesI(u[0], u[1]);
}
// The 4-point leaves in bit-reversed order: plain (one radix-4 step of the
// first kind) and shifted (one of the second kind, twiddles 1, e^(i pi/4),
// 1, e^(3 i pi/4)).
void PlainFour(Complex* out, const Complex* u) {
    const Complex x0 = Add(u[0], u[2]), x1 = Sub(u[0], u[2]), x2 = Add(u[1], u[3]), x3 = Sub(u[1], u[3]);
    out[0] = Add(x0, x2);
    out[1] = Sub(x0, x2);
    out[2] = AddTimesI(x1, x3);
    out[3] = SubTimesI(x1, x3);
}
void ShiftedFour(Complex* out, const Complex* u, double c4, double nc4) {
    const SecondKindSums x = SecondKindInputs(u, 0, 1);
    SecondKindOutputs(out, 0, 1, x.x0, Eighth(c4, x.x2), x.x1, ThreeEighths(nc4, x.x3));
}

}  // namespace

// sub_825A3980 Fft::Leaf8Odd (r3 a): the 8-point leaf of the second kind on
// 16 floats in place, with cos pi/4 and the cosine and sine of pi/8; its
// output in bit-reversed order.
PPC_FUNC_IMPL(__imp__sub_825A3980) {
    const uint32_t a = static_cast<uint32_t>(ctx.r3);
    ctx.f0 = Lfs(base, se::words::kRotation);           // lfs wn4r
    ctx.f13 = Lfs(base, se::words::kRotationCos8);      // lfs wk1r
    ctx.f12 = Lfs(base, se::words::kRotationSin8);      // lfs wk1i
    const double c4 = ctx.f0, c8 = ctx.f13, s8 = ctx.f12;
    const double nc4 = Fneg(c4);                        // fneg
    Complex v[8], y[8], out[8];
    for (uint32_t k = 0; k < 8; ++k) v[k] = fft_steps::LoadAt(base, a, 2 * k);
    SecondKindSums x = SecondKindInputs(v, 0, 2);
    SecondKindOutputs(y, 0, 2, x.x0, Eighth(c4, x.x2), x.x1, ThreeEighths(nc4, x.x3));
    // r = 1: P1 = e^(i pi/8), P2 = P3 = e^(3 i pi/8), P4 = e^(9 i pi/8) = -P1.
    x = SecondKindInputs(v, 1, 2);
    const Complex w1 = {c8, s8}, w3 = Swapped(c8, s8);
    SecondKindOutputs(y, 1, 2, Rotate(w1, x.x0), Rotate(w3, x.x2), Rotate(w3, x.x1), Negated(Rotate(w1, x.x3)));
    PlainTwo(out + 0, y + 0);
    ShiftedTwo(out + 2, y + 2);
    PlainTwo(out + 4, y + 4);
    ShiftedTwo(out + 6, y + 6);
    for (uint32_t k = 0; k < 8; ++k) fft_steps::StoreAt(base, a, 2 * k, out[k]);
}

// sub_825A3408 Fft::Leaf16Odd (r3 a): the 16-point leaf of the second kind
// on 32 floats in place, with cos pi/4 and the cosines and sines of pi/8,
// pi/16 and 3 pi/16 (the words at 0x82072214 to 0x8207222C); its output in
// bit-reversed order.
PPC_FUNC_IMPL(__imp__sub_825A3408) {
    const uint32_t a = static_cast<uint32_t>(ctx.r3);
    ctx.f0 = Lfs(base, se::words::kRotation);           // lfs wn4r
    ctx.f13 = Lfs(base, se::words::kRotationCos8);      // lfs wk1r
    ctx.f12 = Lfs(base, se::words::kRotationSin8);      // lfs wk1i
    ctx.f11 = Lfs(base, se::words::kRotationCos16);     // lfs wk2r
    ctx.f10 = Lfs(base, se::words::kRotationSin16);     // lfs wk2i
    ctx.f9 = Lfs(base, se::words::kRotationCos316);     // lfs wk3r
    ctx.f8 = Lfs(base, se::words::kRotationSin316);     // lfs wk3i
    const double c4 = ctx.f0, c8 = ctx.f13, s8 = ctx.f12, c16 = ctx.f11, s16 = ctx.f10, c316 = ctx.f9, s316 = ctx.f8;
    const double nc4 = Fneg(c4);                        // fneg
    Complex v[16], y[16], out[16];
    for (uint32_t k = 0; k < 16; ++k) v[k] = fft_steps::LoadAt(base, a, 2 * k);
    // Twiddles in sixteenths of a half turn: P1 = r, P2 = r + 4, P3 = 3r,
    // P4 = 3r + 12.
    SecondKindSums x = SecondKindInputs(v, 0, 4);
    SecondKindOutputs(y, 0, 4, x.x0, Eighth(c4, x.x2), x.x1, ThreeEighths(nc4, x.x3));
    x = SecondKindInputs(v, 1, 4);  // 1, 5, 3, 15
    SecondKindOutputs(y, 1, 4, Rotate({c16, s16}, x.x0), Rotate(Swapped(c316, s316), x.x2), Rotate({c316, s316}, x.x1),
                      Rotate({Fneg(c16), s16}, x.x3));
    x = SecondKindInputs(v, 2, 4);  // 2, 6, 6, 18
    SecondKindOutputs(y, 2, 4, Rotate({c8, s8}, x.x0), Rotate(Swapped(c8, s8), x.x2), Rotate(Swapped(c8, s8), x.x1),
                      Negated(Rotate({c8, s8}, x.x3)));
    x = SecondKindInputs(v, 3, 4);  // 3, 7, 9, 21
    SecondKindOutputs(y, 3, 4, Rotate({c316, s316}, x.x0), Rotate(Swapped(c16, s16), x.x2),
                      Rotate({Fneg(s16), c16}, x.x1), Negated(Rotate(Swapped(c316, s316), x.x3)));
    PlainFour(out + 0, y + 0);
    ShiftedFour(out + 4, y + 4, c4, nc4);
    PlainFour(out + 8, y + 8);
    ShiftedFour(out + 12, y + 12, c4, nc4);
    for (uint32_t k = 0; k < 16; ++k) fft_steps::StoreAt(base, a, 2 * k, out[k]);
}

// sub_825A4600 Fft::FourLeaves (r3 n, r4 a): the leaves below a radix-4 pass
// of the first kind: n = 128 the 16-point leaves plain, shifted, plain, plain
// at floats 0, 32, 64, 96; any other n the 8-point ones at 0, 16, 32, 48.
PPC_FUNC_IMPL(__imp__sub_825A4600) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 1);
    ctx.r31 = ctx.r4;                                                   // mr r31,r4
    const bool sixteen = static_cast<uint32_t>(ctx.r3) == 128;         // cmpwi r3,128; bne
    PPCFunc* plain = sixteen ? &sub_825A2CD8 : &sub_825A31F0;
    PPCFunc* shifted = sixteen ? &sub_825A3408 : &sub_825A3980;
    const uint32_t step = sixteen ? 128 : 64;                           // bytes per leaf
    const uint32_t site = se::fn::kFourLeaves + (sixteen ? 0x10 : 0x50);
    PPCFunc* order[4] = {plain, shifted, plain, plain};
    for (uint32_t k = 0; k < 4; ++k) {
        ctx.r3 = ctx.r31 + step * k;                                    // addi r3,r31,step k
        game_core::Call(ctx, base, order[k], site + 8 * k);             // bl
    }
    guest_frames::Close(ctx, base, se::frames::kSmall, 1);
}
