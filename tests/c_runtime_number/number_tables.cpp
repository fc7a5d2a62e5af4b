/*
 * Computes the tables by arithmetic and rules and writes them into a guest image. Powers of ten
 * are worked out on big integers and cut to 80 bits in a single rounding, so no error builds up
 * from one power to the next. WriteNumberTables lays down the whole set, and the setters then
 * patch single entries; a setter called before it can have its change overwritten. The text
 * readers fetch results back up to the first zero unit.
 */
#include "number_tables.h"

#include <string>
#include <vector>

#include "c_runtime/number_guest_data.h"

namespace number_test {
namespace {

using test_support::GuestImage;

// Non-negative big integers, 32-bit limbs, least significant first.
using Big = std::vector<uint32_t>;

// The product of two 32-bit values plus a 32-bit carry still fits in 64 bits, so the number grows
// by at most one limb per call.
void MulSmall(Big& n, uint32_t m) {
    uint64_t carry = 0;
    for (auto& limb : n) {
        const uint64_t v = static_cast<uint64_t>(limb) * m + carry;
        limb = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    if (carry) n.push_back(static_cast<uint32_t>(carry));
}

// n /= d; true when the remainder was not zero.
bool DivSmall(Big& n, uint32_t d) {
    // `rest` stays below `d`, so each quotient digit fits in 32 bits. Limbs must be taken from the
    // top down for the remainder to pass to the next one.
    uint64_t rest = 0;
    for (size_t i = n.size(); i-- > 0;) {
        const uint64_t v = (rest << 32) | n[i];
        n[i] = static_cast<uint32_t>(v / d);
        rest = v % d;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    return rest != 0;
}

// Needs a top limb that is not zero, because __builtin_clz(0) is undefined. DivSmall trims zero
// limbs for this reason.
int BitLength(const Big& n) {
    if (n.empty()) return 0;
    return static_cast<int>(32 * (n.size() - 1)) + (32 - __builtin_clz(n.back()));
}

// Indexes below zero read as 0, which lets Round80 fill up numbers shorter than 80 bits. The upper
// end is not checked.
bool Bit(const Big& n, int i) { return i >= 0 && (n[i / 32] >> (i % 32)) & 1; }

// The top 80 bits of n (whose value is n * 2^-scale), rounded to nearest even;
// `sticky` says whether bits below n were lost already.
c_runtime::LongDouble12 Round80(const Big& n, int scale, bool sticky) {
    const int length = BitLength(n);
    const int low = length - 80;  // index of the lowest kept bit
    unsigned __int128 kept = 0;
    // For n = 10 the length is 4 and `low` is -76, so `kept` becomes 1010 followed by 76 zeros and
    // the exponent is 0x3FFF + 3.
    for (int i = length - 1; i >= low; --i) kept = (kept << 1) | (Bit(n, i) ? 1 : 0);
    bool below = sticky;
    // Starts at `low - 2` because bit `low - 1` is the half bit, tested on its own below.
    for (int i = low - 2; i >= 0 && !below; --i) below = Bit(n, i);
    int exponent = length - 1 - scale + 0x3FFF;
    if (Bit(n, low - 1) && (below || (kept & 1))) {
        ++kept;
        // Rounding up 80 ones gives 2^80, which needs 81 bits; halving it and raising the exponent
        // keeps the value.
        if (kept >> 80) {
            kept >>= 1;
            ++exponent;
        }
    }
    return {static_cast<uint16_t>(exponent), static_cast<uint32_t>(kept >> 48), static_cast<uint32_t>(kept >> 16),
            static_cast<uint16_t>(kept)};
}

void WriteLd12(const GuestImage& image, uint32_t address, const c_runtime::LongDouble12& v) {
    uint8_t bytes[12];
    v.Store(bytes);
    image.WriteBytes(address, bytes);
}

// One byte per format character from ' ': the class in the low nibble, and
// for index class * 8 + state the next state in the high nibble.
uint8_t NextState(int format_class, int state) {
    enum { kNormal, kPercent, kFlag, kWidth, kDotState, kPrecision, kSize, kType };
    // True between the percent sign and the type character. A second '%' there returns to normal,
    // which is how "%%" ends.
    const bool field = state != kNormal && state != kType;
    switch (format_class) {
        case kPercentSign: return field ? kNormal : kPercent;
        case kDot: return (state == kPercent || state == kFlag || state == kWidth) ? kDotState : kNormal;
        case kStar:
            if (state == kPercent || state == kFlag) return kWidth;
            return state == kDotState ? kPrecision : kNormal;
        // A zero is a flag straight after '%' or another flag, but a digit once a width or
        // precision has begun, as in "%10d" or "%.05d".
        case kZero:
            if (state == kPercent || state == kFlag) return kFlag;
            if (state == kWidth) return kWidth;
            return (state == kDotState || state == kPrecision) ? kPrecision : kNormal;
        case kDigit:
            if (state == kPercent || state == kFlag || state == kWidth) return kWidth;
            return (state == kDotState || state == kPrecision) ? kPrecision : kNormal;
        case kFlagChar: return (state == kPercent || state == kFlag) ? kFlag : kNormal;
        case kSizeChar: return field ? kSize : kNormal;
        case kTypeChar: return field ? kType : kNormal;
        default: return kNormal;
    }
}

FormatClass DefaultClass(char c) {
    if (c == '%') return kPercentSign;
    if (c == '.') return kDot;
    if (c == '*') return kStar;
    if (c == '0') return kZero;
    if (c >= '1' && c <= '9') return kDigit;
    if (std::string_view(" +-#").find(c) != std::string_view::npos) return kFlagChar;
    if (std::string_view("hlwI").find(c) != std::string_view::npos) return kSizeChar;
    if (std::string_view("cCdiouxXpsSfeEgGaAnZ").find(c) != std::string_view::npos) return kTypeChar;
    return kOther;
}

}  // namespace

c_runtime::LongDouble12 PowerOfTen(int power) {
    if (power >= 0) {
        Big n{1};
        for (int i = 0; i < power; ++i) MulSmall(n, 10);
        return Round80(n, 0, false);
    }
    // 2^scale / 10^-power with enough bits to round.
    const int scale = 100 + (-power * 3322) / 1000 + 8;
    // For power -1 the scale is 100 + 3 + 8 = 111, so bit 15 of limb 3 is set, and the quotient
    // 2^111 / 10 still has 108 bits.
    Big n(scale / 32 + 1, 0);
    n[scale / 32] = 1u << (scale % 32);
    bool sticky = false;
    // `|=` makes every division run; a short-circuit `||` would stop dividing after the first
    // remainder.
    for (int i = 0; i < -power; ++i) sticky |= DivSmall(n, 10);
    return Round80(n, scale, sticky);
}

void WriteNumberTables(const GuestImage& image) {
    image.Write<uint32_t>(c_runtime::kLocaleRecord, kLocaleInformation);
    image.Write<uint32_t>(kLocaleInformation + c_runtime::kLocaleMaxCharLength, 1);
    image.Write<uint32_t>(kLocaleInformation + c_runtime::kLocaleClassTable, kClassTable);
    for (uint8_t c : {' ', '\t', '\n', '\v', '\f', '\r'}) SetClassOf(image, c, c_runtime::kClassSpace);

    // The decimal point sits behind two pointers, so SetDecimalPoint can change the one byte at
    // the end and leave the records alone.
    image.Write<uint32_t>(c_runtime::kNumericFormatPointer, kNumericRecord);
    image.Write<uint32_t>(kNumericRecord, kDecimalPointText);
    SetDecimalPoint(image, '.');

    // Entries are k * 8^group, so the exponents can be summed from octal digits: 100 = 64 + 32 +
    // 4. Group 1 with k = 3 is 10^24 at index 9. The last group holds only 10^4096, which makes 29
    // entries per table.
    for (int group = 0; group < 5; ++group) {
        for (int k = 1; k <= 7 && (group < 4 || k == 1); ++k) {
            int power = k;
            for (int g = 0; g < group; ++g) power *= 8;
            const uint32_t offset = (group * 7 + k - 1) * c_runtime::kLd12Size;
            WriteLd12(image, c_runtime::kPositivePowersOfTen + offset, PowerOfTen(power));
            WriteLd12(image, c_runtime::kNegativePowersOfTen + offset, PowerOfTen(-power));
        }
    }

    image.WriteText(c_runtime::kQuietNanText, "1#QNAN");
    image.WriteText(c_runtime::kInfinityText, "1#INF");
    image.WriteText(c_runtime::kIndefiniteText, "1#IND");
    image.WriteText(c_runtime::kSignallingNanText, "1#SNAN");

    for (int i = 0; i <= 0x78 - 0x20; ++i) {
        // Two tables share these bytes and are indexed differently: the low nibble by character,
        // the high one by class * 8 + state. Index 8 holds class 0 for '(' and, for a percent sign
        // in the normal state, next state 1, so its byte is 0x10.
        const uint8_t state = i < 9 * 8 ? NextState(i / 8, i % 8) : 0;
        image.Write<uint8_t>(c_runtime::kFormatStates + i,
                             static_cast<uint8_t>((state << 4) | DefaultClass(static_cast<char>(0x20 + i))));
    }
    image.Write<uint32_t>(c_runtime::kNullNarrowText, kNullNarrow);
    image.Write<uint32_t>(c_runtime::kNullWideText, kNullWide);
    image.WriteText(kNullNarrow, "(nil)");
    WriteWide(image, kNullWide, u"(wnil)");
    image.Write<uint32_t>(c_runtime::kFloatConversionHook, c_runtime::kTitleFloatConversion);
}

void SetDecimalPoint(const GuestImage& image, char point) { image.Write<uint8_t>(kDecimalPointText, point); }

void SetMaxCharLength(const GuestImage& image, uint32_t length) {
    image.Write<uint32_t>(kLocaleInformation + c_runtime::kLocaleMaxCharLength, length);
}

void SetClassOf(const GuestImage& image, uint8_t c, uint16_t entry) { image.Write<uint16_t>(kClassTable + 2u * c, entry); }

void SetFormatClass(const GuestImage& image, uint8_t c, FormatClass format_class) {
    const uint32_t address = c_runtime::kFormatClasses + c;
    // The high nibble belongs to an unrelated class and state pair, so it has to be preserved.
    image.Write<uint8_t>(address, static_cast<uint8_t>((image.Read<uint8_t>(address) & 0xF0) | format_class));
}

void WriteWide(const GuestImage& image, uint32_t address, std::u16string_view text) {
    for (char16_t unit : text) {
        image.Write<uint16_t>(address, unit);
        address += 2;
    }
    image.Write<uint16_t>(address, 0);
}

// There is no length limit, so the text must end in a zero unit, as WriteWide leaves it.
std::u16string ReadWide(const GuestImage& image, uint32_t address) {
    std::u16string out;
    for (uint16_t unit; (unit = image.Read<uint16_t>(address)) != 0; address += 2) out.push_back(unit);
    return out;
}

std::string ReadNarrow(const GuestImage& image, uint32_t address) {
    std::string out;
    for (uint8_t c; (c = image.Read<uint8_t>(address)) != 0; ++address) out.push_back(static_cast<char>(c));
    return out;
}

}  // namespace number_test
