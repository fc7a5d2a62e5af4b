// atan and atan2: the argument brought to [0, 2 - sqrt(3)] by a reciprocal
// and the range step, R(f) = f + f g P(g) / Q(g), and the angle table. Each
// is written once over the fused step and built twice: with the processor's
// fused instruction where it has one, and with libm's fma call elsewhere.
#include <cmath>

#include "c_runtime/math_numeric.h"
#include "c_runtime/trig_constants.h"
#include "c_runtime/trig_functions.h"
#include "guest/libm_fma.h"

namespace c_runtime {

namespace {
constexpr double kTwoMinusSqrt3 = 0x1.126145e9ecd56p-2;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
constexpr double kLargeBound = 0x1p+1022;
constexpr double kP3 = -0x1.acd7ad9b187bdp-1;
constexpr double kP2 = -0x1.0fd3f5c8d6a63p+3;
constexpr double kP1 = -0x1.4817fb9e2bccbp+4;
constexpr double kP0 = -0x1.b60a651061ce2p+3;
constexpr double kQ3 = 0x1.e0c49e14ac710p+3;
constexpr double kQ2 = 0x1.dca0a320da3d7p+5;
constexpr double kQ1 = 0x1.58a12040b6da5p+6;
constexpr double kQ0 = 0x1.4887cbcc495a9p+5;

constexpr double kAngle[4] = {0.0, trig::kPiOver6, trig::kPiOver2, trig::kPiOver3};

template <class F>
[[gnu::always_inline]] inline double Rational(double f) {
    const double g = f * f;
    double q = kQ3 + g;
    double p = F::Fma(kP3, g, kP2);
    q = F::Fma(q, g, kQ2);
    p = F::Fma(p, g, kP1);
    q = F::Fma(q, g, kQ1);
    p = F::Fma(p, g, kP0);
    q = F::Fma(q, g, kQ0);
    return ((p * g) * f) / q + f;
}

// For f above 2 - sqrt(3): (sqrt(3) f - 1) / (sqrt(3) + f), one index up.
template <class F>
[[gnu::always_inline]] inline void RangeStep(double& f, int& k) {
    if (f > kTwoMinusSqrt3) {
        f = F::Fma(kSqrt3, f, -1.0) / (kSqrt3 + f);
        k += 1;
    }
}

template <class F>
[[gnu::always_inline]] inline double AtanOf(double x) {
    const double a = Abs(x);
    double r;
    if (a > 1.0) {
        if (a > kLargeBound) {
            r = trig::kPiOver2;
        } else {
            double f = 1.0 / a;
            int k = 2;
            RangeStep<F>(f, k);
            r = (-Rational<F>(f)) + kAngle[k];
        }
    } else {
        double f = a;
        int k = 0;
        RangeStep<F>(f, k);
        r = Rational<F>(f) + kAngle[k];
    }
    if (!(x >= 0.0)) r = -r;  // a NaN x too
    if (x == 0.0) return x;
    return r;
}

template <class F>
[[gnu::always_inline]] inline double Atan2Of(double y, double x) {
    double r;
    if (x == 0.0) {
        if (y == 0.0) return SignBitSet(x) ? FromBits(Bits(trig::kPi) | (Bits(y) & kSignBit)) : y;
        r = trig::kPiOver2;
    } else {
        const double ax = Abs(x);
        const double ay = Abs(y);
        int k;
        if (ay > ax) {
            double f = ax / ay;
            k = 2;
            RangeStep<F>(f, k);
            r = -Rational<F>(f);
        } else {
            double f = ay / ax;
            k = 0;
            RangeStep<F>(f, k);
            r = Rational<F>(f);
        }
        r = r + kAngle[k];
    }
    if (!(x >= 0.0)) r = trig::kPi - r;  // x NaN too; -0 counts as >= 0
    if (SignBitSet(y)) r = -r;
    return r;
}

[[gnu::target("fma"), gnu::noinline]] double AtanByInstruction(double x) {
    return AtanOf<guest::ThroughInstruction>(x);
}
[[gnu::target("fma"), gnu::noinline]] double Atan2ByInstruction(double y, double x) {
    return Atan2Of<guest::ThroughInstruction>(y, x);
}
}  // namespace

double Atan(double x) { return guest::g_fma_instruction ? AtanByInstruction(x) : AtanOf<guest::ThroughLibm>(x); }

double Atan2(double y, double x) {
    return guest::g_fma_instruction ? Atan2ByInstruction(y, x) : Atan2Of<guest::ThroughLibm>(y, x);
}

}  // namespace c_runtime
