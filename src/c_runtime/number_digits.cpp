// $I10_OUTPUT: the decimal digits of a 12-byte value, as the %f conversion
// takes them.
#include <cstring>

#include "c_runtime/long_double12_arith.h"
#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

// With the closing NUL this fills the 22 bytes of FloatOut's digit room.
constexpr int kMaxDigits = 21;

// The work area of the digit generator.
constexpr uint32_t kValueSlot = 0x58;
constexpr uint32_t kScratchSlot = 0x68;
constexpr uint32_t kTenthScratchSlot = 0x78;
constexpr uint32_t kTenthSlot = 0x88;
constexpr uint32_t kOperandSlot = 0x98;
// The repeating pattern is cut off and not rounded up, so the constant lies slightly below one
// tenth.
constexpr LongDouble12 kTenth{0x3FFB, 0xCCCCCCCCu, 0xCCCCCCCCu, 0xCCCC};  // 0.1 as the title keeps it

// Only the explicit leading bit is set.
constexpr uint64_t kInfinityMantissa = 0x8000000000000000ull;

// Leaves the sign byte as I10Output put it and overwrites an exponent stored earlier.
void PutZero(FloatOut& out) {
    out.PutExponent(0);
    out.Put(FloatOut::kCount, 1);
    out.Put(FloatOut::kDigits, '0');
    out.Put(FloatOut::kDigits + 1, 0);
    out.finite = 1;
}

// The special value's text, up to and including its NUL.
bool PutSpecial(const uint8_t* base, const LongDouble12& value, FloatOut& out) {
    const uint64_t mantissa = value.Mantissa();
    uint32_t text;
    uint8_t count;
    // Infinity also has this bit clear, so it must be excluded here to reach its own branch.
    if ((mantissa & 0x4000000000000000ull) == 0 && mantissa != kInfinityMantissa) {
        text = kSignallingNanText;
        count = 6;
    } else if (value.Negative() && value.high == 0xC0000000u) {
        text = value.low == 0 ? kIndefiniteText : kQuietNanText;
        count = value.low == 0 ? 5 : 6;
    } else if (mantissa == kInfinityMantissa) {
        text = kInfinityText;
        count = 5;
    } else {
        text = kQuietNanText;
        count = 6;
    }
    uint32_t length = 0;
    while (length < FloatOut::kDigitRoom && guest::load_be<uint8_t>(base, text + length) != 0) ++length;
    if (length == FloatOut::kDigitRoom) return false;
    for (uint32_t i = 0; i <= length; ++i) out.Put(FloatOut::kDigits + i, guest::load_be<uint8_t>(base, text + i));
    out.PutExponent(1);
    out.Put(FloatOut::kCount, count);
    out.finite = 0;
    return true;
}

}  // namespace

// Everything is built in `result` and copied to `out` only on success, so a declined call leaves
// `out` as it was.
bool I10Output(const uint8_t* base, const LongDouble12& value, int count, uint32_t mode, FloatOut& out) {
    QEL_LOG_ONCE("sub_825B8B48 $I10_OUTPUT");
    FloatOut result;
    result.Put(FloatOut::kSign, value.Negative() ? '-' : ' ');
    const int e = value.BiasedExponent();

    if (e == 0 && value.high == 0 && value.low == 0) {
        PutZero(result);
        out = result;
        return true;
    }
    if (e == kLd12MaxExponent) {
        if (!PutSpecial(base, value, result)) return false;
        out = result;
        return true;
    }

    // The decimal exponent's estimate, then the value scaled into [0.1, 1).
    const uint32_t estimate = 77u * ((static_cast<uint32_t>(e) >> 8) + 2u * (value.high >> 24)) +
                              0x4D10u * static_cast<uint32_t>(e) - 0x134312F4u;
    // The estimate is fixed point with 16 fraction bits, and 0x4D10 / 65536 is about log10(2). For
    // 1.0 the sum is 65519, so n starts at 0 and the step below raises it to 1.
    int n = static_cast<int32_t>(estimate) >> 16;
    Frame frame;
    // The sign is left out so that the exponent can be compared directly after scaling.
    frame.Set(kValueSlot, LongDouble12{static_cast<uint16_t>(e), value.high, value.low, 0});
    frame.Set(kTenthSlot, kTenth);
    MultTenPow(base, frame, kValueSlot, kScratchSlot, kOperandSlot, -n);
    // A biased exponent of 0x3FFF or more means the value is still at least 1, so one more
    // division by ten is due.
    if (frame.Get(kValueSlot).exponent >= 0x3FFF) {
        ++n;
        Ld12Mul(frame, kValueSlot, kTenthScratchSlot, kTenthSlot);
    }
    const LongDouble12 scaled = frame.Get(kValueSlot);
    result.PutExponent(static_cast<int16_t>(n));

    if (mode & kDigitsAfterPoint) {
        // n digits stand before the point: 123.456 with a count of 2 has n = 3 and needs 5 digits.
        count += n;
        if (count <= 0) {
            PutZero(result);
            out = result;
            return true;
        }
    } else if (count < 0) {
        return false;
    }
    const int digits = count < kMaxDigits ? count : kMaxDigits;

    // An 88-bit binary fraction of the scaled value.
    const int shift = 0x3FFE - scaled.BiasedExponent();
    if (shift < 0) return false;  // not below 1: the estimate cannot miss by that much
    constexpr unsigned __int128 kOne = static_cast<unsigned __int128>(1) << 88;
    unsigned __int128 fraction =
        ((static_cast<unsigned __int128>(scaled.Mantissa()) << 16) | scaled.extension) << 8;
    // Shifting a 128-bit integer by 128 or more is undefined, hence the test.
    fraction = shift < 128 ? fraction >> shift : 0;

    std::array<uint8_t, kMaxDigits + 1> text{};
    // Runs one digit past the request; the extra digit only decides the rounding.
    for (int i = 0; i <= digits; ++i) {
        // The fraction is below 2^88, so the product fits easily and the part above bit 88 is one
        // digit from 0 to 9.
        fraction *= 10;
        text[i] = static_cast<uint8_t>('0' + static_cast<int>(fraction >> 88));
        fraction &= kOne - 1;
    }

    int kept = digits;
    if (text[digits] < '5') {
        while (kept > 0 && text[kept - 1] == '0') --kept;
        if (kept == 0) {
            PutZero(result);
            out = result;
            return true;
        }
    } else {
        // The carry runs left over the 9s, and the zeros it leaves are not kept. With three
        // digits, 1297 becomes "13"; 9996 carries out of the front and becomes "1" with the
        // exponent one higher.
        int i = digits - 1;
        while (i >= 0 && text[i] == '9') text[i--] = '0';
        if (i < 0) {
            text[0] = '1';
            result.PutExponent(static_cast<int16_t>(n + 1));
            kept = 1;
        } else {
            ++text[i];
            kept = i + 1;
        }
    }
    for (int i = 0; i < kept; ++i) result.Put(FloatOut::kDigits + i, text[i]);
    // DigitsToText stops advancing at this NUL and pads with zeros; Digit gives -1 for the
    // unwritten bytes after it.
    result.Put(FloatOut::kDigits + kept, 0);
    result.Put(FloatOut::kCount, static_cast<uint8_t>(kept));
    result.finite = 1;
    out = result;
    return true;
}

}  // namespace c_runtime
