// asin and acos: z = x^2 or (1 - |x|)/2, R(z) = z P(z) / Q(z). The kernel is
// written once over the fused step and built twice: with the processor's
// fused instruction where it has one, and with libm's fma call elsewhere.
#include <cmath>

#include "c_runtime/math_numeric.h"
#include "c_runtime/trig_constants.h"
#include "c_runtime/trig_functions.h"
#include "guest/libm_fma.h"
#include "guest/once_log.h"

namespace c_runtime {

namespace {
constexpr double kP5 = -0x1.64bbdb5e61e65p-1;
constexpr double kP4 = 0x1.44e1764ec3927p+3;
constexpr double kP3 = -0x1.3d82ca9a6da9fp+5;
constexpr double kP2 = 0x1.c9aa7360ad48ap+5;
constexpr double kP1 = -0x1.b5e55a83a0a62p+4;
constexpr double kQ4 = -0x1.7d2e86ef9861fp+4;
constexpr double kQ3 = 0x1.2de7c96591c70p+7;
constexpr double kQ2 = -0x1.7ddcefc56a848p+8;
constexpr double kQ1 = 0x1.a124f101eb843p+8;
constexpr double kQ0 = -0x1.486c03e2b87ccp+7;

constexpr double kU[2] = {0.0, trig::kPiOver2};
constexpr double kV[2] = {trig::kPi, trig::kPiOver2};

// The kernel without its once-log line.
template <class F>
[[gnu::always_inline]] inline double KernelOf(double x, bool acos) {
    const double a = Abs(x);
    double z, s;
    int k;
    if (a > 0.5) {
        z = (1.0 - a) * 0.5;
        s = ProcessorSqrt(z) * -2.0;  // |x| > 1: the default NaN
        k = acos ? 0 : 1;
    } else {
        z = a * a;
        s = a;
        if (!acos && x == 0.0) return x;
        k = acos ? 1 : 0;
    }
    double p = F::Fma(kP5, z, kP4);
    p = F::Fma(p, z, kP3);
    p = F::Fma(p, z, kP2);
    p = F::Fma(p, z, kP1);
    double q = kQ4 + z;
    q = F::Fma(q, z, kQ3);
    q = F::Fma(q, z, kQ2);
    q = F::Fma(q, z, kQ1);
    q = F::Fma(q, z, kQ0);
    double r = ((p * z) * s) / q + s;
    if (acos) return x >= 0.0 ? kU[k] - r : kV[k] + r;
    r = r + kU[k];
    if (!(x >= 0.0)) r = -r;  // a NaN x too
    return r;
}

[[gnu::target("fma"), gnu::noinline]] double KernelByInstruction(double x, bool acos) {
    return KernelOf<guest::ThroughInstruction>(x, acos);
}

double AsinAcosKernel(double x, bool acos) {
    return guest::g_fma_instruction ? KernelByInstruction(x, acos) : KernelOf<guest::ThroughLibm>(x, acos);
}
}  // namespace

double AsinAcos(double x, bool acos) {
    QEL_LOG_ONCE("sub_825A7FB0 asin and acos's kernel");
    return AsinAcosKernel(x, acos);
}

double Acos(double x) { return AsinAcos(x, true); }

double Asin(double x) { return AsinAcosKernel(x, false); }

}  // namespace c_runtime
