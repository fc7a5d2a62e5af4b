// The title's data that the number conversions and the formatted output read
// in place: the locale record, the numeric-format record, the powers-of-ten
// tables, the special-value texts, the format tables and the stream array.
// None of it is copied into the program.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace c_runtime {

// The locale record: its first word points to the locale information.
inline constexpr uint32_t kLocaleRecord = 0x8266BC28;
inline constexpr uint32_t kLocaleMaxCharLength = 0xAC;  // offset in the information: largest multibyte length
inline constexpr uint32_t kLocaleClassTable = 0xC8;     // offset in the information: character-class table
inline constexpr uint16_t kClassSpace = 0x0008;
inline constexpr uint16_t kClassLeadByte = 0x8000;

// The word holding the numeric-format record's address; that record's first
// word is the address of the decimal-point string.
inline constexpr uint32_t kNumericFormatPointer = 0x8266C024;

// 29 entries of 12 bytes each, 10^1 ... and 10^-1 ... first.
inline constexpr uint32_t kPositivePowersOfTen = 0x8266C548;
inline constexpr uint32_t kNegativePowersOfTen = 0x8266C6A8;

// The texts of the special values.
inline constexpr uint32_t kQuietNanText = 0x82074490;
inline constexpr uint32_t kInfinityText = 0x82074498;
inline constexpr uint32_t kIndefiniteText = 0x820744A0;
inline constexpr uint32_t kSignallingNanText = 0x820744A8;

// The formatted output's tables: a format character c (0x20 to 0x78) has its
// class in the low nibble of the byte at kFormatClasses + c; the next state is
// the high nibble of the byte at kFormatStates + class * 8 + state.
inline constexpr uint32_t kFormatClasses = 0x820734B8;
inline constexpr uint32_t kFormatStates = 0x820734D8;
inline constexpr uint32_t kNullNarrowText = 0x820734CC;  // holds the address of the text
inline constexpr uint32_t kNullWideText = 0x820734D0;    // holds the address of the text

// The %f hook and the value it holds when the title's own %f conversion is in place.
inline constexpr uint32_t kFloatConversionHook = 0x8266BA74;
inline constexpr uint32_t kTitleFloatConversion = 0x825AEB20;

// The title's array of stream records.
inline constexpr uint32_t kStreamArray = 0x8266B7D0;

inline uint32_t LocaleInformation(const uint8_t* base) { return guest::load_be<uint32_t>(base, kLocaleRecord); }

// The largest multibyte character length, as a signed value.
inline int32_t LocaleMaxCharLength(const uint8_t* base) {
    return static_cast<int32_t>(guest::load_be<uint32_t>(base, LocaleInformation(base) + kLocaleMaxCharLength));
}

// The locale's character-class entry of a byte.
inline uint16_t LocaleClassOf(const uint8_t* base, uint8_t c) {
    const uint32_t table = guest::load_be<uint32_t>(base, LocaleInformation(base) + kLocaleClassTable);
    return guest::load_be<uint16_t>(base, table + 2u * c);
}

inline uint32_t NumericFormatRecord(const uint8_t* base) { return guest::load_be<uint32_t>(base, kNumericFormatPointer); }
inline uint32_t DecimalPointAddress(const uint8_t* base) {
    return guest::load_be<uint32_t>(base, NumericFormatRecord(base));
}
inline uint8_t DecimalPoint(const uint8_t* base) { return guest::load_be<uint8_t>(base, DecimalPointAddress(base)); }

}  // namespace c_runtime
