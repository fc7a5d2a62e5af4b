// The title's data the number conversions and the formatted output read,
// built in a test's guest image: the locale and its character classes, the
// numeric format, the powers of ten, the special-value texts, the format
// class and state tables, the null texts and the %f hook. Every value is
// computed or chosen here, never copied from the title.
#pragma once

#include <cstdint>
#include <string_view>

#include "c_runtime/long_double12.h"
#include "support/guest_image.h"

namespace number_test {

// Where the fixture keeps the records the title's pointers lead to.
inline constexpr uint32_t kLocaleInformation = 0x40F00000;
inline constexpr uint32_t kClassTable = 0x40F01000;
inline constexpr uint32_t kNumericRecord = 0x40F02000;
inline constexpr uint32_t kDecimalPointText = 0x40F02100;
inline constexpr uint32_t kNullNarrow = 0x40F03000;
inline constexpr uint32_t kNullWide = 0x40F03100;

// Format character classes of the fixture's tables.
enum FormatClass : uint8_t { kOther, kPercentSign, kDot, kStar, kZero, kDigit, kFlagChar, kSizeChar, kTypeChar };

// 10^power in working form, rounded to nearest even in 80 bits.
c_runtime::LongDouble12 PowerOfTen(int power);

// Writes every table into the image with the "C" locale: one-byte
// characters, '.' as the decimal point.
void WriteNumberTables(const test_support::GuestImage& image);

void SetDecimalPoint(const test_support::GuestImage& image, char point);
void SetMaxCharLength(const test_support::GuestImage& image, uint32_t length);
void SetClassOf(const test_support::GuestImage& image, uint8_t c, uint16_t entry);
// Routes a format character to a class of the fixture's state table.
void SetFormatClass(const test_support::GuestImage& image, uint8_t c, FormatClass format_class);

// Big-endian 16-bit units with a zero unit.
void WriteWide(const test_support::GuestImage& image, uint32_t address, std::u16string_view text);
std::u16string ReadWide(const test_support::GuestImage& image, uint32_t address);
std::string ReadNarrow(const test_support::GuestImage& image, uint32_t address);

}  // namespace number_test
