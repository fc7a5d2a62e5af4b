// Translated functions: the standard library's atan and atan2. Scalar code:
// the flush bits are cleared before the first floating-point operation. The
// constants and the angle table are the library's data words, given by their
// bit patterns.
#include "ppc_double_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kOneWord = 0x3FF0000000000000ull;
constexpr uint64_t kPiOver2Word = 0x3FF921FB54442D18ull;
constexpr uint64_t kPiWord = 0x400921FB54442D18ull;

// The bound above which the range step applies (2 - sqrt(3)), sqrt(3), and
// 2^1022, above which atan gives pi/2 without computing.
constexpr uint64_t kTwoMinusSqrt3Word = 0x3FD126145E9ECD56ull;
constexpr uint64_t kSqrt3Word = 0x3FFBB67AE8584CAAull;
constexpr uint64_t kLargeBoundWord = 0x7FD0000000000000ull;

// P(g) = ((p3 g + p2) g + p1) g + p0 and Q(g) = (((g + q3) g + q2) g + q1) g + q0.
constexpr uint64_t kP3Word = 0xBFEACD7AD9B187BDull;
constexpr uint64_t kP2Word = 0xC020FD3F5C8D6A63ull;
constexpr uint64_t kP1Word = 0xC034817FB9E2BCCBull;
constexpr uint64_t kP0Word = 0xC02B60A651061CE2ull;
constexpr uint64_t kQ3Word = 0x402E0C49E14AC710ull;
constexpr uint64_t kQ2Word = 0x404DCA0A320DA3D7ull;
constexpr uint64_t kQ1Word = 0x40558A12040B6DA5ull;
constexpr uint64_t kQ0Word = 0x4044887CBCC495A9ull;

// The angle added back, by the index the reductions leave in r11: 0, pi/6,
// pi/2, pi/3 (lfdx from the table at r11 * 8).
constexpr uint64_t kAngleWords[4] = {0x0000000000000000ull, 0x3FE0C152382D7366ull, 0x3FF921FB54442D18ull,
                                     0x3FF0C152382D7366ull};

// The range step on f13: above 2 - sqrt(3), f13 = (sqrt(3) f13 - 1) /
// (sqrt(3) + f13) and r11 one up. f11 and f12 are scratch.
void RangeStep(PPCContext& ctx) {
    Fcmpu(ctx.cr6, ctx.f13, Word(kTwoMinusSqrt3Word));
    if (!ctx.cr6.gt) return;  // also unordered
    ctx.f12 = LibraryFmsub(Word(kSqrt3Word), ctx.f13, Word(kOneWord));
    ctx.f11 = HostFadd(Word(kSqrt3Word), ctx.f13);
    ctx.f13 = HostFdiv(ctx.f12, ctx.f11);
    ctx.r11 = ctx.r11 + 1;
}

// f12 = R(f13) = f + f g P(g) / Q(g), g = f^2 in f11, the two chains
// interleaved: Q in f10, P in f9.
void Rational(PPCContext& ctx) {
    ctx.f11 = HostFmul(ctx.f13, ctx.f13);
    ctx.f10 = HostFadd(Word(kQ3Word), ctx.f11);
    ctx.f9 = LibraryFmadd(Word(kP3Word), ctx.f11, Word(kP2Word));
    ctx.f10 = LibraryFmadd(ctx.f10, ctx.f11, Word(kQ2Word));
    ctx.f9 = LibraryFmadd(ctx.f9, ctx.f11, Word(kP1Word));
    ctx.f10 = LibraryFmadd(ctx.f10, ctx.f11, Word(kQ1Word));
    ctx.f9 = LibraryFmadd(ctx.f9, ctx.f11, Word(kP0Word));
    ctx.f10 = LibraryFmadd(ctx.f10, ctx.f11, Word(kQ0Word));
    ctx.f9 = HostFmul(ctx.f9, ctx.f11);
    ctx.f9 = HostFmul(ctx.f9, ctx.f13);
    ctx.f9 = HostFdiv(ctx.f9, ctx.f10);
    ctx.f12 = HostFadd(ctx.f9, ctx.f13);
}

}  // namespace

// sub_825A8688 atan(f1 x): |x| above 1 by its reciprocal, f above 2 - sqrt(3)
// by the range step, R(f) and the angle of the index; the sign of x put back
// (a NaN x counts as negative), and a zero x returned as it is.
PPC_FUNC_IMPL(__imp__sub_825A8688) {
    EnterScalar(ctx);
    ctx.f0 = Fabs(ctx.f1);  // a
    Fcmpu(ctx.cr6, ctx.f0, Word(kOneWord));
    if (ctx.cr6.gt) {
        Fcmpu(ctx.cr7, ctx.f0, Word(kLargeBoundWord));
        if (ctx.cr7.gt) {
            ctx.f13 = Word(kPiOver2Word);
        } else {
            ctx.f13 = HostFdiv(Word(kOneWord), ctx.f0);
            ctx.r11 = 2;
            RangeStep(ctx);
            Rational(ctx);
            ctx.f13 = HostFadd(Fneg(ctx.f12), Word(kAngleWords[ctx.r11]));
        }
    } else {  // a <= 1, or a NaN
        ctx.f13 = ctx.f0;
        ctx.r11 = 0;
        RangeStep(ctx);
        Rational(ctx);
        ctx.f13 = HostFadd(ctx.f12, Word(kAngleWords[ctx.r11]));
    }
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    if (!ctx.cr0.gt && !ctx.cr0.eq) ctx.f13 = Fneg(ctx.f13);  // x < 0, or a NaN
    if (!ctx.cr0.eq) ctx.f1 = ctx.f13;
}

// sub_825A8770 atan2(f1 y, f2 x): a zero x gives y (x = +0) or pi with y's
// sign (x = -0) for a zero y, and pi/2 otherwise; else the smaller of |x|, |y|
// over the larger reduced as atan's argument, R(f) negated when |y| is the
// larger, and the angle of the index; pi - r for a negative (or NaN) x, and
// the sign flipped when y's sign bit is set. The sign bits come from the
// arguments' stack words.
PPC_FUNC_IMPL(__imp__sub_825A8770) {
    EnterScalar(ctx);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f1);
    ctx.r10 = PPC_LOAD_U64(ctx.r1 - 16);  // y's bits
    PPC_STORE_F64(ctx.r1 - 8, ctx.f2);
    ctx.r9 = PPC_LOAD_U64(ctx.r1 - 8);  // x's bits
    Fcmpu(ctx.cr0, ctx.f2, Word(kZeroWord));
    if (ctx.cr0.eq) {
        Fcmpu(ctx.cr1, ctx.f1, Word(kZeroWord));
        if (ctx.cr1.eq) {
            if ((ctx.r9 >> 63) == 0) return;  // atan2(+-0, +0) = y
            ctx.f1 = Word(kPiWord);
            if ((ctx.r10 >> 63) != 0) ctx.f1 = Fneg(ctx.f1);
            return;
        }
        ctx.f13 = Word(kPiOver2Word);
    } else {
        ctx.f0 = Fabs(ctx.f2);   // ax
        ctx.f12 = Fabs(ctx.f1);  // ay
        Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
        if (ctx.cr6.gt) {
            ctx.f13 = HostFdiv(ctx.f0, ctx.f12);
            ctx.r11 = 2;
            RangeStep(ctx);
            Rational(ctx);
            ctx.f12 = Fneg(ctx.f12);
        } else {  // ay <= ax, or unordered
            ctx.f13 = HostFdiv(ctx.f12, ctx.f0);
            ctx.r11 = 0;
            RangeStep(ctx);
            Rational(ctx);
        }
        ctx.f13 = HostFadd(ctx.f12, Word(kAngleWords[ctx.r11]));
        if (!ctx.cr0.gt) ctx.f13 = HostFsub(Word(kPiWord), ctx.f13);  // x < 0, or a NaN
    }
    if ((ctx.r10 >> 63) != 0) ctx.f13 = Fneg(ctx.f13);
    ctx.f1 = ctx.f13;
}
