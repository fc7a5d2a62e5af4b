// The host model of the string table's look-up and formatting, written
// from the title's rules over the same title words of a guest image: the
// wide printf of the formats the title's templates build, grouped numbers,
// the Shift-JIS widening and the expansion of a string with its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/strings_font.h"
#include "support/guest_image.h"

namespace strings_font_test {

namespace sf = strings_font;

inline constexpr uint32_t kJisTable = 0x8206CE78u;

// A bank's bytes: the little-endian count and offsets, then the strings.
std::vector<uint8_t> BankBytes(const std::vector<std::u16string>& strings);

// CopyPage's cases over the text kThreePages: pages, skipped lines, a page
// past the last, negative counts, text already in the destination.
struct CopyPageCase {
    const char* name;
    std::u16string before;
    int32_t page, skip;
    std::u16string expected;
};
inline const std::u16string kThreePages = u"one\ntwo\xFFD1" u"three\nfour\nfive\xFFD1six";
std::vector<CopyPageCase> CopyPageCases();

namespace model {

// The formats as the title's wide printf reads them: %d, %X, %0nd, %n.mf,
// %+.mf, %s and %%, each with its width, flags and precision.
std::u16string Printf(const std::u16string& format, int64_t integer, double floating,
                      const std::u16string& text);
std::u16string Grouped(const test_support::GuestImage& image, int32_t value, std::u16string destination);
// The string of an id: the banks' strings as the test placed them.
struct Banks {
    std::vector<std::vector<std::u16string>> strings = std::vector<std::vector<std::u16string>>(17);
};
std::u16string Lookup(const test_support::GuestImage& image, const Banks& banks, uint32_t id);
// FormatV (shift_jis) or Format over the list `slots`, from slot `first`.
std::u16string Format(const test_support::GuestImage& image, const Banks& banks, uint32_t id,
                      const std::vector<uint64_t>& slots, bool shift_jis, size_t first = 0, uint32_t depth = 0);
std::u16string Widen(const test_support::GuestImage& image, uint32_t bytes);

}  // namespace model

}  // namespace strings_font_test
