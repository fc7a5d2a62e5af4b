// Translated functions: the standard library's asin and the kernel that asin
// and acos share. Scalar code: the flush bits are cleared before the first
// floating-point operation. The constants are the library's data words, given
// by their bit patterns.
#include "ppc_double_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kHalfWord = 0x3FE0000000000000ull;
constexpr uint64_t kOneWord = 0x3FF0000000000000ull;
constexpr uint64_t kMinusTwoWord = 0xC000000000000000ull;

// P(z) = (((p5 z + p4) z + p3) z + p2) z + p1 and
// Q(z) = ((((z + q4) z + q3) z + q2) z + q1) z + q0.
constexpr uint64_t kP5Word = 0xBFE64BBDB5E61E65ull;
constexpr uint64_t kP4Word = 0x40244E1764EC3927ull;
constexpr uint64_t kP3Word = 0xC043D82CA9A6DA9Full;
constexpr uint64_t kP2Word = 0x404C9AA7360AD48Aull;
constexpr uint64_t kP1Word = 0xC03B5E55A83A0A62ull;
constexpr uint64_t kQ4Word = 0xC037D2E86EF9861Full;
constexpr uint64_t kQ3Word = 0x4062DE7C96591C70ull;
constexpr uint64_t kQ2Word = 0xC077DDCEFC56A848ull;
constexpr uint64_t kQ1Word = 0x407A124F101EB843ull;
constexpr uint64_t kQ0Word = 0xC06486C03E2B87CCull;

// The tables the index k (r11) selects from: U = (0, pi/2) and V = (pi, pi/2).
constexpr uint64_t kUWords[2] = {0x0000000000000000ull, 0x3FF921FB54442D18ull};
constexpr uint64_t kVWords[2] = {0x400921FB54442D18ull, 0x3FF921FB54442D18ull};

// fsqrt: the processor's square root; a negative operand gives the default NaN.
inline double Fsqrt(double x) {
    asm("sqrtsd %0, %0" : "+x"(x));
    return x;
}

// The argument's reduction: above one half, z = (1 - a) / 2 in f13 and
// s = -2 sqrt(z) in f12, r11 = 1 - r10; otherwise z = a^2 and s = a, r11 = r10.
// a is in f0, r10 is 1 for acos and 0 for asin. Returns whether the argument
// was the small one.
bool Reduce(PPCContext& ctx) {
    Fcmpu(ctx.cr6, ctx.f0, Word(kHalfWord));
    if (ctx.cr6.gt) {
        ctx.f13 = HostFsub(Word(kOneWord), ctx.f0);
        ctx.f13 = HostFmul(ctx.f13, Word(kHalfWord));
        ctx.f12 = Fsqrt(ctx.f13);
        ctx.f12 = HostFmul(ctx.f12, Word(kMinusTwoWord));
        ctx.r11 = ctx.r10 ^ 1;
        return false;
    }
    ctx.f13 = HostFmul(ctx.f0, ctx.f0);
    ctx.f12 = ctx.f0;
    ctx.r11 = ctx.r10;
    return true;
}

// f11 = ((P(z) z) s) / Q(z) + s, the chains in f10 (P) and f9 (Q).
void Rational(PPCContext& ctx) {
    ctx.f10 = LibraryFmadd(Word(kP5Word), ctx.f13, Word(kP4Word));
    ctx.f10 = LibraryFmadd(ctx.f10, ctx.f13, Word(kP3Word));
    ctx.f10 = LibraryFmadd(ctx.f10, ctx.f13, Word(kP2Word));
    ctx.f10 = LibraryFmadd(ctx.f10, ctx.f13, Word(kP1Word));
    ctx.f9 = HostFadd(Word(kQ4Word), ctx.f13);
    ctx.f9 = LibraryFmadd(ctx.f9, ctx.f13, Word(kQ3Word));
    ctx.f9 = LibraryFmadd(ctx.f9, ctx.f13, Word(kQ2Word));
    ctx.f9 = LibraryFmadd(ctx.f9, ctx.f13, Word(kQ1Word));
    ctx.f9 = LibraryFmadd(ctx.f9, ctx.f13, Word(kQ0Word));
    ctx.f11 = HostFmul(ctx.f10, ctx.f13);
    ctx.f11 = HostFmul(ctx.f11, ctx.f12);
    ctx.f11 = HostFdiv(ctx.f11, ctx.f9);
    ctx.f11 = HostFadd(ctx.f11, ctx.f12);
}

// asin's ending: r + U[k], its sign flipped unless x >= 0 (a NaN x too).
void AsinEnding(PPCContext& ctx) {
    ctx.f11 = HostFadd(ctx.f11, Word(kUWords[ctx.r11]));
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    if (!ctx.cr0.gt && !ctx.cr0.eq) ctx.f11 = Fneg(ctx.f11);
    ctx.f1 = ctx.f11;
}

}  // namespace

// sub_825A7FB0, the kernel of asin and acos (f1 x, r4 nonzero for acos): the
// reduction, R(z), then acos's U[k] - r for x >= 0 and V[k] + r otherwise (a
// NaN x too), or asin's ending; asin of a zero returns the zero.
PPC_FUNC_IMPL(__imp__sub_825A7FB0) {
    EnterScalar(ctx);
    ctx.r10 = static_cast<uint32_t>(ctx.r4) != 0 ? 1 : 0;  // cmpwi r4,0
    ctx.f0 = Fabs(ctx.f1);
    if (Reduce(ctx) && ctx.r10 == 0) {
        Fcmpu(ctx.cr1, ctx.f1, Word(kZeroWord));
        if (ctx.cr1.eq) return;
    }
    Rational(ctx);
    if (ctx.r10 == 0) return AsinEnding(ctx);
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    if (ctx.cr0.gt || ctx.cr0.eq)
        ctx.f1 = HostFsub(Word(kUWords[ctx.r11]), ctx.f11);
    else
        ctx.f1 = HostFadd(Word(kVWords[ctx.r11]), ctx.f11);
}

// sub_825A80A8 asin(f1 x): the kernel's asin path in a body of its own.
PPC_FUNC_IMPL(__imp__sub_825A80A8) {
    EnterScalar(ctx);
    ctx.r10 = 0;
    ctx.f0 = Fabs(ctx.f1);
    if (Reduce(ctx)) {
        Fcmpu(ctx.cr1, ctx.f1, Word(kZeroWord));
        if (ctx.cr1.eq) return;
    }
    Rational(ctx);
    AsinEnding(ctx);
}
