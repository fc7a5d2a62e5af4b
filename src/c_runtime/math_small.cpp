// copysign, abs, __ultod, _fpclass, floor, ceil and rint as the title computes them.
#include "c_runtime/math_functions.h"

#include <bit>

#include "c_runtime/math_numeric.h"
#include "guest/once_log.h"

namespace c_runtime {

namespace {
constexpr double kFloorLimit = 0x1.bc16d674ec8p+59;  // 1.0e18: larger magnitudes are integral
constexpr double kTwoTo52 = 0x1p52;

// The truncated integer part of x as the guest computes it (fctidz, fcfid).
double TruncatedPart(double x) { return static_cast<double>(ConvertTruncating(x)); }
}  // namespace

double Copysign(double x, double y) { return FromBits((Bits(x) & ~kSignBit) | (Bits(y) & kSignBit)); }

unsigned long AbsRegister(unsigned long v) {
    if (static_cast<int32_t>(static_cast<uint32_t>(v)) < 0) return 0ul - v;
    return v;
}

double U64ToDouble(unsigned long u) {
    if (u == 0) return 0.0;
    const int z = std::countl_zero(u);
    const uint64_t fraction = ((u << z) >> 11) & kFractionMask;
    return FromBits((static_cast<uint64_t>(1086 - z) << 52) | fraction);
}

uint32_t FpClass(double x) {
    const bool negative = SignBitSet(x);
    const uint64_t fraction = Bits(x) & kFractionMask;
    switch (ExponentField(x)) {
        case 0x7FF:
            if (fraction == 0) return negative ? kClassNegativeInfinity : kClassPositiveInfinity;
            return (fraction & 0x0008000000000000ull) ? kClassQuietNaN : kClassSignallingNaN;
        case 0:
            if (fraction == 0) return negative ? kClassNegativeZero : kClassPositiveZero;
            return negative ? kClassNegativeDenormal : kClassPositiveDenormal;
        default:
            return negative ? kClassNegativeNormal : kClassPositiveNormal;
    }
}

double Floor(double x) {
    const double ti = TruncatedPart(x);
    double r = ti;
    if (!(x - ti >= 0.0)) r = ti - 1.0;  // below, or unordered
    if (!(kFloorLimit - Abs(x) >= 0.0)) r = x;
    if (x == 0.0) return x;
    return r;
}

double Ceil(double x) {
    const double ti = TruncatedPart(x);
    double r = ti;
    if (!(ti - x >= 0.0)) r = 1.0 + ti;
    if (!(kFloorLimit - Abs(x) >= 0.0)) r = x;
    if (x == 0.0) return x;
    return r;
}

double Rint(double x) {
    QEL_LOG_ONCE("sub_825B0B30 rint");
    if (x == 0.0 || !(Abs(x) < kTwoTo52)) return x;  // zeros, NaNs and the already integral
    if (x < 0.0) return (x - kTwoTo52) + kTwoTo52;
    return (x + kTwoTo52) - kTwoTo52;
}

}  // namespace c_runtime
