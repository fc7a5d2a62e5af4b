// The numeric building blocks that the title's math routines share: double
// bit fields, the library's float-to-integer conversions (the translated
// routines' fctid and fctidz take them too), and the processor's square root.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "guest/truncate_to_integer.h"

namespace c_runtime {

inline constexpr uint64_t kSignBit = 0x8000000000000000ull;
inline constexpr uint64_t kExponentMask = 0x7FF0000000000000ull;
inline constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;

// The NaN that the processor's arithmetic makes from ordinary operands.
inline constexpr uint64_t kDefaultNaNBits = 0xFFF8000000000000ull;
inline constexpr uint64_t kQuietNaNBits = 0x7FF8000000000000ull;

inline uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
inline double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

inline double DefaultNaN() { return FromBits(kDefaultNaNBits); }
inline double QuietNaN() { return FromBits(kQuietNaNBits); }

// The 11-bit biased exponent field.
inline int ExponentField(double x) { return static_cast<int>((Bits(x) >> 52) & 0x7FF); }

inline bool IsInfOrNaN(double x) { return ExponentField(x) == 0x7FF; }
inline bool IsNaN(double x) { return IsInfOrNaN(x) && (Bits(x) & kFractionMask) != 0; }
inline bool IsDenormal(double x) { return ExponentField(x) == 0 && (Bits(x) & kFractionMask) != 0; }
inline bool SignBitSet(double x) { return (Bits(x) & kSignBit) != 0; }

// |x| as a bit operation: NaN payloads are kept.
inline double Abs(double x) { return FromBits(Bits(x) & ~kSignBit); }

// x with its exponent field replaced, sign and fraction kept.
inline double WithExponentField(double x, int field) {
    return FromBits((Bits(x) & ~kExponentMask) | (static_cast<uint64_t>(field & 0x7FF) << 52));
}

// 9223372036854775807 as a double, which is 2^63.
inline constexpr double kInt64MaxAsDouble = 0x1p63;

// cvtsd2si as one instruction: out of range gives 0x8000000000000000. The
// compiler would fold an intrinsic on a constant by its own rule, which
// saturates 2^63 the other way.
inline int64_t HostConversion(double x) {
    int64_t n;
    asm("cvtsd2si %1, %0" : "=r"(n) : "x"(x));
    return n;
}

// The library's current-mode conversion: a NaN gives -2^63, anything above
// 2^63 gives 2^63 - 1, and the rest converts in the current rounding mode,
// where every value outside the signed range (2^63 itself included) gives
// -2^63, as the host's conversion does. The library's routines are defined on
// this rule (pow's integer test calls 2^63 a non-integer by it), so it stays
// here where the processor's fctid, and ppc_ops::Fctid, saturate 2^63 to
// 2^63 - 1.
inline int64_t ConvertCurrentMode(double x) {
    if (x != x) return INT64_MIN;
    if (x > kInt64MaxAsDouble) return INT64_MAX;
    return HostConversion(x);
}

// ConvertCurrentMode(x) as a double, in one rounding to an integral double
// where the conversion is exact both ways (|x| < 2^63: an integer-valued
// double converts and converts back unchanged), and through the conversion
// elsewhere (NaNs and the saturated values). The round trip through an
// integer gives +0 for every zero result, so a zero's sign is cleared.
inline double ConvertCurrentModeToDouble(double x) {
    if (!(x < kInt64MaxAsDouble && x > -kInt64MaxAsDouble)) [[unlikely]]
        return static_cast<double>(ConvertCurrentMode(x));
    double rounded;
    asm("roundsd $4, %1, %0" : "=x"(rounded) : "x"(x));  // 4: the current rounding mode
    return rounded == 0.0 ? 0.0 : rounded;
}

// The library's truncating conversion: as ConvertCurrentMode, toward zero.
inline int64_t ConvertTruncating(double x) { return ::guest::HostTruncateToInt64(x); }

// The processor's IEEE square root; a negative operand gives the default NaN.
inline double ProcessorSqrt(double x) {
    const __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
}

}  // namespace c_runtime
