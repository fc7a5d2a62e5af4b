#include "matrix_math/sin_cos.h"

#include <bit>
#include <cmath>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "vector_library/float_rules.h"

namespace matrix_math {
namespace {

constexpr double Bits(uint64_t bits) { return std::bit_cast<double>(bits); }

const double kInvPi = Bits(0x3FD45F306DC9C883ull);
const double kPiHigh = Bits(0x400921FB54400000ull);
const double kPiLow = Bits(0x3DE0B4611A600000ull);
const double kHalfPi = Bits(0x3FF921FB54442D18ull);
const double kLimit = Bits(0x41AA39DE00000000ull);  // 2.2e8: the reduction's end
const double kInvalid = Bits(0xFFF8000000000000ull);
// C1 .. C8 of the odd polynomial, x^3 to x^17.
const double kCoefficients[8] = {
    Bits(0xBFC5555555555555ull), Bits(0x3F811111111110B0ull), Bits(0xBF2A01A01A013E1Aull),
    Bits(0x3EC71DE3A524F063ull), Bits(0xBE5AE6454B5DC0ABull), Bits(0x3DE6123C686AD430ull),
    Bits(0xBD6AE420DC08499Cull), Bits(0x3CE880FF6993DF95ull),
};

// y (1 + y^2 (C1 + y^2 (C2 + ... + y^2 C8))), eight fused steps.
// The fused steps are taken `Way`: libm's fma, or in a function built for
// the fused instruction, the instruction; the same doubles either way.
// p * y as one instruction with y first: of two NaN operands y's survives,
// as in the title's sine and cosine, whatever the compiler would otherwise
// commute.
[[gnu::always_inline]] inline double ProductYFirst(double p, double y) {
    asm("mulsd %1, %0" : "+x"(y) : "x"(p));
    return y;
}

template <class Way>
[[gnu::always_inline]] inline double OddPolynomial(double y) {
    const double y2 = y * y;
    double p = Way::Fma(kCoefficients[7], y2, kCoefficients[6]);
    for (int k = 5; k >= 0; --k) p = Way::Fma(p, y2, kCoefficients[k]);
    p = Way::Fma(p, y2, 1.0);
    return ProductYFirst(p, y);
}

int64_t RoundToInteger(double x) { return std::llrint(x); }

template <class Way>
[[gnu::always_inline]] inline double Reduce(double a, double k) {
    return -Way::Fma(kPiLow, k, Way::Fma(kPiHigh, k, -a));
}

template <class Way>
[[gnu::always_inline]] inline double Sine(double x) {
    const double a = std::fabs(x);
    const double sign = x >= 0.0 ? 1.0 : -1.0;
    const int64_t n = RoundToInteger(a * kInvPi);
    double s = OddPolynomial<Way>(Reduce<Way>(a, static_cast<double>(n)));
    if (n & 1) s = -s;
    s = s * sign;
    if (a - kLimit >= 0.0) s = kInvalid;
    if (x == 0.0) s = x;
    return s;
}

template <class Way>
[[gnu::always_inline]] inline double Cosine(double x) {
    const double a = std::fabs(x);
    const double t = a + kHalfPi;
    const int64_t m = RoundToInteger(t * kInvPi);
    double c = OddPolynomial<Way>(Reduce<Way>(a, static_cast<double>(m) - 0.5));
    if (m & 1) c = -c;
    if (t - kLimit >= 0.0) c = kInvalid;
    if (a == 0.0) c = 1.0;
    return c;
}

[[gnu::target("fma"), gnu::noinline]] double SineByInstruction(double x) { return Sine<guest::ThroughInstruction>(x); }
[[gnu::target("fma"), gnu::noinline]] double CosineByInstruction(double x) {
    return Cosine<guest::ThroughInstruction>(x);
}

}  // namespace

double SineOf(double x) { return guest::g_fma_instruction ? SineByInstruction(x) : Sine<guest::ThroughLibm>(x); }

double CosineOf(double x) { return guest::g_fma_instruction ? CosineByInstruction(x) : Cosine<guest::ThroughLibm>(x); }

double SinCos(uint8_t* base, double angle, uint32_t sine_address, uint32_t cosine_address) {
    QEL_LOG_ONCE("sub_820B0E10 SinCos");
    guest::store_be<float>(base, sine_address, vector_library::ToFloat(SineOf(angle)));
    const double cosine = CosineOf(angle);
    guest::store_be<float>(base, cosine_address, vector_library::ToFloat(cosine));
    return cosine;
}

}  // namespace matrix_math
