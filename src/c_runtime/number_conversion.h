// The title's number conversions: text to double (atof and its chain) and a
// double to the text of a %f conversion (_cfltcvt_l and its chain). Each
// native may decline before it has written guest memory; its caller then runs
// the translated routine from the start.
#pragma once

#include <array>
#include <cstdint>

#include "c_runtime/long_double12.h"

namespace c_runtime {

// double _atof_l(const char* text, _locale_t) (sub_825AB0C0) with the title's
// own locale: the double's bits into `bits`. False (declined) for a null text
// or a locale whose characters may be longer than one byte.
bool AtofL(const uint8_t* base, uint32_t text, uint64_t& bits);

// The digit record of $I10_OUTPUT, in guest layout: a big-endian s16 decimal
// exponent (the value is 0.d1d2d3... x 10^exponent), the sign character, the
// digit count and up to 21 digits with a NUL; a written mark for each of
// those 26 bytes, and the result flag (1 finite, 0 infinity or NaN).
struct FloatOut {
    static constexpr uint32_t kExponent = 0;
    static constexpr uint32_t kSign = 2;
    static constexpr uint32_t kCount = 3;
    static constexpr uint32_t kDigits = 4;
    static constexpr uint32_t kDigitRoom = 22;
    static constexpr uint32_t kSize = kDigits + kDigitRoom;

    std::array<uint8_t, kSize> record{};
    std::array<uint8_t, kSize> written{};
    uint32_t finite = 0;

    void Put(uint32_t index, uint8_t byte) {
        record[index] = byte;
        written[index] = 1;
    }
    void PutExponent(int16_t exponent) {
        Put(kExponent, static_cast<uint8_t>(static_cast<uint16_t>(exponent) >> 8));
        Put(kExponent + 1, static_cast<uint8_t>(exponent));
    }
    int16_t Exponent() const { return static_cast<int16_t>((record[kExponent] << 8) | record[kExponent + 1]); }
    uint8_t Sign() const { return record[kSign]; }
    uint8_t Count() const { return record[kCount]; }
    // Digit i, or -1 when the record has no written byte there.
    int Digit(uint32_t i) const {
        if (i >= kDigitRoom || !written[kDigits + i]) return -1;
        return record[kDigits + i];
    }
};

// $I10_OUTPUT (sub_825B8B48): the decimal digits of a 12-byte value. `count`
// digits (mode bit 0: digits after the decimal point), at most 21. False
// (declined) for a negative count without mode bit 0, or a special-value text
// with no NUL within 22 bytes.
inline constexpr uint32_t kDigitsAfterPoint = 1;
bool I10Output(const uint8_t* base, const LongDouble12& value, int count, uint32_t mode, FloatOut& out);

// _cftof_l (sub_825AE8E0) with the title's locale: the %f text of a double
// written at `buffer`. True when handled and written; false (declined, nothing
// written) where the title reports an error or the commit could change what
// the conversion reads.
bool Cftof(uint8_t* base, uint64_t bits, uint32_t buffer, uint32_t size, int precision);

}  // namespace c_runtime
