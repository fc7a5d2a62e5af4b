#include "matrix_math/sin_cos.h"

#include <bit>
#include <cmath>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "vector_library/float_rules.h"

namespace matrix_math {
namespace {

using vector_library::LibmFma;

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
double OddPolynomial(double y) {
    const double y2 = y * y;
    double p = LibmFma(kCoefficients[7], y2, kCoefficients[6]);
    for (int k = 5; k >= 0; --k) p = LibmFma(p, y2, kCoefficients[k]);
    p = LibmFma(p, y2, 1.0);
    return p * y;
}

// Round to an integer in the current rounding mode (nearest, ties to even).
int64_t RoundToInteger(double x) { return std::llrint(x); }

// a - k pi in two parts: -(fma(PI_LO, k, fma(PI_HI, k, -a))).
double Reduce(double a, double k) { return -LibmFma(kPiLow, k, LibmFma(kPiHigh, k, -a)); }

}  // namespace

double SineOf(double x) {
    const double a = std::fabs(x);
    const double sign = x >= 0.0 ? 1.0 : -1.0;
    const int64_t n = RoundToInteger(a * kInvPi);
    double s = OddPolynomial(Reduce(a, static_cast<double>(n)));
    if (n & 1) s = -s;
    s = s * sign;
    if (a - kLimit >= 0.0) s = kInvalid;
    if (x == 0.0) s = x;
    return s;
}

double CosineOf(double x) {
    const double a = std::fabs(x);
    const double t = a + kHalfPi;
    const int64_t m = RoundToInteger(t * kInvPi);
    double c = OddPolynomial(Reduce(a, static_cast<double>(m) - 0.5));
    if (m & 1) c = -c;
    if (t - kLimit >= 0.0) c = kInvalid;
    if (a == 0.0) c = 1.0;
    return c;
}

double SinCos(uint8_t* base, double angle, uint32_t sine_address, uint32_t cosine_address) {
    QEL_LOG_ONCE("sub_820B0E10 SinCos");
    guest::store_be<float>(base, sine_address, vector_library::ToFloat(SineOf(angle)));
    const double cosine = CosineOf(angle);
    guest::store_be<float>(base, cosine_address, vector_library::ToFloat(cosine));
    return cosine;
}

}  // namespace matrix_math
