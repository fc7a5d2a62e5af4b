// Conversions between the 12-byte working form and doubles.
#include "c_runtime/long_double12.h"

#include <bit>

#include "guest/once_log.h"

namespace c_runtime {
namespace {

// Moves values between the 12-byte big-endian form, its host struct and a double's 64 bits. Bytes
// are assembled by shifts, so neither the host's byte order nor the pointer's alignment matters.
// Widening from a double is exact, while narrowing to one drops the low 11 mantissa bits or more,
// rounds, and reports the outcome through a status. All of it is integer work on bit patterns, so
// the thread's floating-point rounding mode has no effect.
uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t LoadU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

constexpr uint64_t kDoubleSign = 0x8000000000000000ull;
constexpr int kDoubleBias = 1023;

// Rounds a mantissa at bit 10 of its low word: up only when the round bit is
// set and something below it is too, so an exact tie is truncated.
bool RoundsUp(uint32_t low, uint32_t below) { return (low & 0x400u) != 0 && ((low & 0x3FFu) != 0 || below != 0); }

}  // namespace

// The fields lie packed at offsets 0, 2, 6 and 10, while the host struct pads before its 32-bit
// members, so the two cannot be copied as one block.
LongDouble12 LongDouble12::Load(const uint8_t* bytes) {
    return {LoadU16(bytes), LoadU32(bytes + 2), LoadU32(bytes + 6), LoadU16(bytes + 10)};
}

void LongDouble12::Store(uint8_t* bytes) const {
    StoreU16(bytes, exponent);
    StoreU32(bytes + 2, high);
    StoreU32(bytes + 6, low);
    StoreU16(bytes + 10, extension);
}

// Only the extension argument takes part in the rounding; value.extension is not read, so a caller
// that wants it counted must pass it.
uint64_t Ld12ToDouble(const LongDouble12& value, uint16_t extension, int& status) {
    QEL_LOG_ONCE("sub_825B69B8 _ld12tod");
    const uint64_t sign = value.Negative() ? kDoubleSign : 0;
    const int e = value.BiasedExponent();
    if (e == 0) {
        status = (value.high | value.low | extension) != 0 ? 2 : 0;
        return sign;
    }

    uint32_t high = value.high;
    uint32_t low = value.low;
    int carry = 0;
    if (RoundsUp(low, extension)) {
        // Bit 11 is the lowest bit a normal double keeps, so 0x800 adds one unit there and the
        // wrap of low carries into high. With e = 0x3FFF, high = 0xFFFFFFFF and low = 0xFFFFFC01,
        // both words wrap, carry makes u 1, and the result is exactly 2.0.
        const uint32_t before = low;
        low += 0x800u;
        if (low < before && ++high == 0) carry = 1;  // 1.0 with the implicit bit: the mantissa is zero
    }

    const int u = e - 0x3FFF + carry;
    if (u <= -1077) {
        status = 2;
        return sign;
    }
    if (u <= -1023) {
        // A denormal: the unrounded 96 bits shifted into place and rounded again.
        unsigned __int128 wide = (static_cast<unsigned __int128>(value.Mantissa()) << 32) |
                                 (static_cast<uint32_t>(extension) << 16);
        // Since u is at most -1023 here, the shift is never negative. 2^-1024 has e = 0x3BFF and
        // shifts by one; the later shift by 12 then leaves its leading bit at fraction bit 50.
        wide >>= (0x3C00 - e);
        uint32_t w0 = static_cast<uint32_t>(wide >> 64);
        uint32_t w1 = static_cast<uint32_t>(wide >> 32);
        const uint32_t w2 = static_cast<uint32_t>(wide);
        if (RoundsUp(w1, w2)) {
            const uint32_t before = w1;
            w1 += 0x800u;
            if (w1 < before) ++w0;
        }
        const uint64_t fraction = ((static_cast<uint64_t>(w0) << 32) | w1) >> 12;
        status = 2;
        return sign | fraction;
    }
    if (u <= 1023) {
        const uint64_t mantissa = (static_cast<uint64_t>(high) << 32) | low;
        // The mask removes the explicit leading bit, which a double only implies.
        const uint64_t fraction = (mantissa >> 11) & 0x000FFFFFFFFFFFFFull;
        status = 0;
        return sign | (static_cast<uint64_t>(u + kDoubleBias) << 52) | fraction;
    }
    // An exponent of 0x7FFF gives u = 16384 and ends here too, so a NaN comes back as infinity
    // with its sign.
    status = 1;
    return sign | 0x7FF0000000000000ull;
}

LongDouble12 DoubleToLongDouble12(uint64_t bits) {
    QEL_LOG_ONCE("sub_825B6378 ___dtold");
    LongDouble12 out{};
    const uint16_t sign = (bits & kDoubleSign) ? kLd12SignBit : 0;
    const uint32_t field = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    uint64_t mantissa;
    uint16_t exponent;
    if (field == 0x7FF) {
        exponent = kLd12MaxExponent;
        mantissa = (fraction | 0x0010000000000000ull) << 11;
    } else if (field != 0) {
        // 0x3C00 is the difference of the biases, 0x3FFF - 1023: 1.0 has field 0x3FF and gets
        // exponent 0x3FFF.
        exponent = static_cast<uint16_t>(field + 0x3C00);
        mantissa = (fraction | 0x0010000000000000ull) << 11;
    } else if (fraction != 0) {
        mantissa = fraction << 11;
        exponent = 0x3C01;
        // Ends because fraction is not zero. The smallest denormal starts at bit 11 and takes 52
        // shifts, giving 0x3BCD, which is 2^-1074.
        while ((mantissa & 0x8000000000000000ull) == 0) {
            mantissa <<= 1;
            --exponent;
        }
    } else {
        mantissa = 0;
        exponent = 0;
    }
    // The sign is joined last, so negative zero keeps it.
    out.exponent = static_cast<uint16_t>(sign | exponent);
    out.high = static_cast<uint32_t>(mantissa >> 32);
    out.low = static_cast<uint32_t>(mantissa);
    out.extension = 0;
    return out;
}

}  // namespace c_runtime
