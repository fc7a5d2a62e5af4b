// strtoxl, the title's text-to-integer parser, for single-byte locales.
#include "c_runtime/ctype_functions.h"
#include "c_runtime/mem_guest_access.h"
#include "c_runtime/string_functions.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

// Parses guest text into an integer in one pass: spaces, sign, radix prefix, then digits,
// classified through the current locale's table. The flags word carries the sign, overflow and
// digit-read state from the scan to the final range checks. Every refusal returns false before
// *end or *value is written, so the caller can run the translated parser on the untouched
// arguments.
bool IsXMark(uint8_t c) { return c == 'x' || c == 'X'; }

// The value of a digit byte, or -1 for a byte that is no digit of any radix.
int DigitValue(uint16_t entry, uint8_t c) {
    if (entry & kClassDigit) return c - '0';
    if (entry & kIsAlphaMask) {
        // Sign extension makes bytes from 0x80 up negative, so a locale's accented letters give a
        // negative value and end the number. 'f' gives 102 - 32 - 55 = 15.
        int letter = static_cast<int8_t>(c);
        if (letter >= 'a' && letter <= 'z') letter -= 32;
        return letter - 55;  // 'A' is 10
    }
    return -1;
}

}  // namespace

bool StrToXl(uint8_t* base, uint32_t text, int radix, uint32_t flags, bool want_end, uint32_t* end,
             uint64_t* value) {
    QEL_LOG_ONCE("sub_825A82C8 strtoxl");
    if (text == 0) return false;
    if (radix != 0 && (radix < 2 || radix > 36)) return false;

    const uint32_t locale = LoadWord(base, kLocaleRecord);
    const uint32_t table = LoadWord(base, locale + kLocaleClassTable);
    auto entry_of = [&](uint8_t c) { return ClassEntry(base, table, c); };
    auto multibyte = [&] { return static_cast<int32_t>(LoadWord(base, locale + kLocaleMaxCharLength)) > 1; };

    uint32_t p = text;
    for (;;) {
        if (multibyte()) return false;
        if (!(entry_of(LoadByte(base, p)) & kClassSpace)) break;
        ++p;
    }
    if (LoadByte(base, p) == '+') {
        ++p;
    } else if (LoadByte(base, p) == '-') {
        ++p;
        flags |= kStrToXlMinus;
    }

    const bool hex_mark = LoadByte(base, p) == '0' && IsXMark(LoadByte(base, p + 1));
    // With radix 0, "0x1F" is read as 16 and "017" as 8, where the leading 0 stays in place and
    // counts as a digit.
    if (radix == 0) radix = hex_mark ? 16 : LoadByte(base, p) == '0' ? 8 : 10;
    if (radix == 16 && hex_mark) p += 2;

    const auto unsigned_radix = static_cast<uint32_t>(radix);
    // The largest prefix that can take another digit, and the largest digit at that prefix. For
    // radix 10 they are 429496729 and 5, so 4294967295 fits and 4294967296 overflows.
    const uint32_t limit = 0xFFFFFFFFu / unsigned_radix;
    const uint32_t last = 0xFFFFFFFFu % unsigned_radix;
    uint32_t number = 0;
    for (;; ++p) {
        const uint8_t c = LoadByte(base, p);
        const int digit = DigitValue(entry_of(c), c);
        if (static_cast<uint32_t>(digit) >= unsigned_radix) break;  // -1 is no digit either
        const auto d = static_cast<uint32_t>(digit);
        if (number < limit || (number == limit && d <= last)) {
            number = number * unsigned_radix + d;
            flags |= kStrToXlDigitRead;
        } else {
            // The flag stays set even if a later digit would fit, so the whole number is refused
            // after the scan.
            flags |= kStrToXlOverflow;
        }
    }

    if (!(flags & kStrToXlDigitRead)) {
        // The end goes back to the original text, before any spaces, sign or "0x" already skipped.
        if (want_end && end) *end = text;
        *value = 0;
        return true;
    }
    if (flags & kStrToXlOverflow) return false;  // the translated parser reports the range error
    const bool minus = (flags & kStrToXlMinus) != 0;
    // Negation is done in 64 bits, so an unsigned "-1" yields 0xFFFFFFFFFFFFFFFF.
    if (flags & kStrToXlUnsigned) {
        *value = minus ? 0 - static_cast<uint64_t>(number) : number;
    } else if (minus) {
        // The signed range is uneven: 2147483648 is accepted with a minus and refused without one.
        if (number > 0x80000000u) return false;
        *value = 0 - static_cast<uint64_t>(number);
    } else {
        if (number > 0x7FFFFFFFu) return false;
        *value = number;
    }
    if (want_end && end) *end = p;
    return true;
}

}  // namespace c_runtime
