// sin and cos: n = the multiple of pi nearest |x| (for cos, |x| + pi/2), the
// reduced argument |x| - n (C1 + C2) and an odd polynomial of degree 17. Each
// is written once over the fused step and built twice: with the processor's
// fused instruction where it has one, and with libm's fma call elsewhere.
#include <cmath>

#include "c_runtime/math_numeric.h"
#include "c_runtime/trig_constants.h"
#include "c_runtime/trig_functions.h"
#include "guest/libm_fma.h"

namespace c_runtime {

namespace {
constexpr double kC1 = 0x1.921fb54400000p+1;
constexpr double kC2 = 0x1.0b4611a600000p-33;
constexpr double kS8 = 0x1.880ff6993df95p-49;
constexpr double kS7 = -0x1.ae420dc08499cp-41;
constexpr double kS6 = 0x1.6123c686ad430p-33;
constexpr double kS5 = -0x1.ae6454b5dc0abp-26;
constexpr double kS4 = 0x1.71de3a524f063p-19;
constexpr double kS3 = -0x1.a01a01a013e1ap-13;
constexpr double kS2 = 0x1.11111111110b0p-7;
constexpr double kS1 = -0x1.5555555555555p-3;
constexpr double kLimit = 0x1.a39de00000000p+27;  // 220000000.0

// v as it stands, hidden from the optimiser: it may otherwise fold a square
// of a negation, (-t)(-t), into t t, or a product by a sign into a negation,
// and either changes the sign of a NaN that passes through.
[[gnu::always_inline]] inline double Opaque(double v) {
    asm("" : "+x"(v));
    return v;
}

// f = a - xn (C1 + C2), in two fused steps.
template <class F>
[[gnu::always_inline]] inline double Reduce(double a, double xn) {
    double t = F::Fma(kC1, xn, -a);
    t = F::Fma(kC2, xn, t);
    return Opaque(-t);
}

// f (1 + s1 g + ... + s8 g^8), g = f^2; its sign flipped for odd n.
template <class F>
[[gnu::always_inline]] inline double Polynomial(double f, int64_t n) {
    const double g = f * f;
    double p = F::Fma(kS8, g, kS7);
    p = F::Fma(p, g, kS6);
    p = F::Fma(p, g, kS5);
    p = F::Fma(p, g, kS4);
    p = F::Fma(p, g, kS3);
    p = F::Fma(p, g, kS2);
    p = F::Fma(p, g, kS1);
    p = F::Fma(p, g, 1.0);
    double s = p * f;
    if (n & 1) s = -s;
    return s;
}

template <class F>
[[gnu::always_inline]] inline double SinOf(double x) {
    const double a = Abs(x);
    const double sign = Opaque(x >= 0.0 ? 1.0 : -1.0);
    const int64_t n = ConvertCurrentMode(a * trig::kInvPi);
    double s = Polynomial<F>(Reduce<F>(a, static_cast<double>(n)), n);
    s = s * sign;
    if (a - kLimit >= 0.0) s = DefaultNaN();  // infinities too; a NaN keeps its own
    if (x == 0.0) return x;
    return s;
}

template <class F>
[[gnu::always_inline]] inline double CosOf(double x) {
    const double a = Abs(x);
    const double y = trig::kPiOver2 + a;
    const int64_t n = ConvertCurrentMode(trig::kInvPi * y);
    const double xn = static_cast<double>(n) - 0.5;
    double s = Polynomial<F>(Reduce<F>(a, xn), n);
    if (y - kLimit >= 0.0) s = DefaultNaN();
    if (x == 0.0) return 1.0;
    return s;
}

[[gnu::target("fma"), gnu::noinline]] double SinByInstruction(double x) { return SinOf<guest::ThroughInstruction>(x); }
[[gnu::target("fma"), gnu::noinline]] double CosByInstruction(double x) { return CosOf<guest::ThroughInstruction>(x); }
}  // namespace

double Sin(double x) { return guest::g_fma_instruction ? SinByInstruction(x) : SinOf<guest::ThroughLibm>(x); }

double Cos(double x) { return guest::g_fma_instruction ? CosByInstruction(x) : CosOf<guest::ThroughLibm>(x); }

}  // namespace c_runtime
