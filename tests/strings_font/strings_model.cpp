/*
 * Works out on the host what the translated string functions should produce, for the tests to
 * compare with. BankBytes serialises host strings into the guest's bank layout, and CopyPageCases
 * lists page copies with results written out by hand. In the model, Format looks a string up and
 * replaces its control units one by one, through Printf, Grouped, Widen or a nested Format.
 * Templates, bounds and the JIS table are read from the guest image, so the image must be filled
 * first.
 */
#include "strings_model.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace strings_font_test {

// A bank is a count, one offset per string, then the strings, each with a 0 unit. For "a" and "bc"
// the offsets are 12 and 16 and the bank takes 22 bytes.
std::vector<uint8_t> BankBytes(const std::vector<std::u16string>& strings) {
    std::vector<uint8_t> bytes;
    auto little = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    little(static_cast<uint32_t>(strings.size()));
    uint32_t offset = 4 + 4 * static_cast<uint32_t>(strings.size());
    for (const auto& s : strings) {
        little(offset);
        offset += 2 * static_cast<uint32_t>(s.size() + 1);
    }
    for (const auto& s : strings) {
        for (char16_t u : s) {
            // Units go high byte first, the opposite of the count and offsets above.
            bytes.push_back(static_cast<uint8_t>(u >> 8));
            bytes.push_back(static_cast<uint8_t>(u));
        }
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<CopyPageCase> CopyPageCases() {
    return {
        {"FirstPage", u"", 0, 0, u"one\ntwo"},
        {"SecondPage", u"", 1, 0, u"three\nfour\nfive"},
        {"ThirdPage", u"", 2, 0, u"six"},
        {"PastTheLast", u"", 5, 0, u""},
        {"SkipOne", u"", 0, 1, u"two"},
        {"SkipTwo", u"", 1, 2, u"five"},
        {"SkipAll", u"", 1, 7, u""},
        {"NegativeSkip", u"", 1, -3, u"three\nfour\nfive"},
        // The count wraps past the most negative: the first line end makes
        // it the most positive, and the lines after it are skipped.
        {"MostNegativeSkipWraps", u"", 1, INT32_MIN, u"three\n"},
        {"NegativePage", u"", -1, 0, u"one\ntwo"},
        {"Appended", u"xy", 2, 0, u"xysix"},
    };
}

namespace model {

namespace {

std::u16string Text(const test_support::GuestImage& image, uint32_t address) {
    std::u16string text;
    for (uint32_t k = 0;; ++k) {
        const uint16_t unit = image.Read<uint16_t>(address + 2 * k);
        if (unit == 0) return text;
        text.push_back(unit);
    }
}

std::u16string Widened(const std::string& narrow) { return std::u16string(narrow.begin(), narrow.end()); }

constexpr size_t kMost = 2047;

}  // namespace

// There is no argument list: every conversion of a kind gets the same integer, floating or text
// value, and %s ignores flags and width. Since %% gives a plain percent sign, a result can serve
// as a format again: "%%.%df" with 2 becomes "%.2f".
std::u16string Printf(const std::u16string& format, int64_t integer, double floating, const std::u16string& text) {
    std::u16string out;
    for (size_t k = 0; k < format.size(); ++k) {
        if (format[k] != u'%') {
            out.push_back(format[k]);
            continue;
        }
        std::string spec = "%";
        ++k;
        while (k < format.size() && std::string("-+0 #").find(static_cast<char>(format[k])) != std::string::npos)
            spec.push_back(static_cast<char>(format[k++]));
        while (k < format.size() && ((format[k] >= u'0' && format[k] <= u'9') || format[k] == u'.'))
            spec.push_back(static_cast<char>(format[k++]));
        const char conversion = static_cast<char>(format[k]);
        char buffer[512];
        if (conversion == '%') {
            out.push_back(u'%');
        } else if (conversion == 's') {
            out += text;
        } else if (conversion == 'f') {
            std::snprintf(buffer, sizeof buffer, (spec + "f").c_str(), floating);
            out += Widened(buffer);
        } else {
            std::snprintf(buffer, sizeof buffer, (spec + conversion).c_str(), static_cast<int>(integer));
            out += Widened(buffer);
        }
    }
    return out;
}

std::u16string Grouped(const test_support::GuestImage& image, int32_t value, std::u16string destination) {
    // Negating as unsigned avoids signed overflow. INT32_MIN stays negative, so with positive
    // constants it goes straight to the leading group.
    const int32_t m = value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
    const float scale = std::bit_cast<float>(image.Read<uint32_t>(sf::data::kGroupScale));
    const float one = std::bit_cast<float>(image.Read<uint32_t>(sf::data::kOne));
    std::u16string piece;
    if (static_cast<float>(m) * scale < one) {
        piece = Printf(Text(image, sf::data::kLeadingGroup), m, 0, u"");
    } else {
        destination = Grouped(image, m / 1000, destination);
        piece = Printf(Text(image, sf::data::kFurtherGroup), m % 1000, 0, u"");
    }
    destination += piece;
    if (value < 0) destination = Printf(Text(image, sf::data::kNegativeFormat), 0, 0, destination);
    return destination;
}

std::u16string Lookup(const test_support::GuestImage& image, const Banks& banks, uint32_t id) {
    id &= 0xFFFF;
    for (uint32_t b = 0; b < 17; ++b) {
        const int32_t first = static_cast<int32_t>(image.Read<uint32_t>(sf::data::kBankBounds + 4 * b));
        const int32_t bound = static_cast<int32_t>(image.Read<uint32_t>(sf::data::kBankBounds + 4 * b + 4));
        if (static_cast<int32_t>(id) < bound) {
            // Unsigned, so an id below the bank's first wraps to a huge index and gives the empty
            // string. With bounds 0, 100 and 250, id 130 is string 30 of bank 1.
            const uint32_t index = id - static_cast<uint32_t>(first);
            if (index >= banks.strings[b].size()) return u"";
            return banks.strings[b][index];
        }
    }
    return u"";
}

std::u16string Widen(const test_support::GuestImage& image, uint32_t bytes) {
    std::u16string out;
    for (uint32_t at = bytes;;) {
        const uint32_t lead = image.Read<uint8_t>(at);
        if (lead == 0) break;
        uint32_t unit = 0;
        if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFE)) {
            const uint32_t trail = image.Read<uint8_t>(at + 1);
            // A lead byte right before the end is dropped and ends the text.
            if (trail == 0) break;
            at += 2;
            // A pair that fails this test has still used up both bytes and yields one 0 unit.
            if (lead <= 0xEF && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
                // Leads from 0xE0 are moved down to follow 0x9F without a gap, and each lead
                // covers two JIS rows. For 0x82 0xA0 the row starts at 0x23, the high trail makes
                // it 0x24, and the cell is 0x22.
                const uint32_t s1 = lead >= 0xE0 ? lead - 0x40 : lead;
                uint32_t row = (s1 - 0x81) * 2 + 0x21, cell;
                if (trail >= 0x9F) {
                    ++row;
                    cell = trail - 0x7E;
                } else {
                    // Trail 0x7F is not used, so trails above it move down by one: 0x7E gives cell
                    // 0x5F and 0x80 gives 0x60.
                    cell = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
                }
                if (row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E)
                    unit = image.Read<uint16_t>(kJisTable + 2 * ((row - 0x21) * 94 + (cell - 0x21)));
            }
        } else {
            ++at;
            // Half-width katakana move to their Unicode block, 0xA1 to 0xFF61; 0x80, 0xA0 and 0xFF
            // become 0 units.
            unit = lead == 0x5C ? 0x00A5 : lead == 0x7E ? 0x203E : lead <= 0x7F ? lead
                 : (lead >= 0xA1 && lead <= 0xDF) ? lead + 0xFEC0 : 0;
        }
        if (out.size() == kMost) break;
        out.push_back(static_cast<char16_t>(unit));
    }
    return out;
}

std::u16string Format(const test_support::GuestImage& image, const Banks& banks, uint32_t id,
                      const std::vector<uint64_t>& slots, bool shift_jis, size_t first, uint32_t depth) {
    const std::u16string source = Lookup(image, banks, id);
    std::u16string out;
    size_t next = first;
    // A slot past the end of the list reads as 0.
    auto take = [&]() { return next < slots.size() ? slots[next++] : (++next, uint64_t{0}); };
    for (char16_t u : source) {
        std::u16string piece;
        if (u == 0xFFD7) {
            const uint32_t nested = static_cast<uint32_t>(take() & 0xFFFF);
            // The nested string reads on from the slot after its id, but gets its own copy of the
            // position, so slots it takes are not skipped here. From depth 8 on the piece stays
            // empty, which stops a string that names itself.
            if (depth < 8) piece = Format(image, banks, nested, slots, shift_jis, next, depth + 1);
        } else if (u >= 0xFFD8 && u <= 0xFFF5) {
            const uint64_t slot = take();
            // Three runs of ten codes, each counting down to 0 at its last: 0xFFE4 picks the float
            // template with 7. The first Printf puts that digit into the template, the second
            // formats the slot with the result.
            const uint32_t address = u <= 0xFFE1 ? sf::data::kTemplateC
                                   : u <= 0xFFEB ? sf::data::kTemplateFloat : sf::data::kTemplateA;
            const int64_t n = u <= 0xFFE1 ? 0xFFE1 - u : u <= 0xFFEB ? 0xFFEB - u : 0xFFF5 - u;
            const std::u16string built = Printf(Text(image, address), n, 0, u"");
            // The trip through float drops the extra digits of a double. The slot is read both as
            // a double and as an integer, and the built conversion decides which one is printed.
            const double value = static_cast<float>(std::bit_cast<double>(slot));
            piece = Printf(built, static_cast<int32_t>(static_cast<uint32_t>(slot)), value, u"");
        } else if (u == 0xFFD3) {
            piece = Grouped(image, static_cast<int32_t>(static_cast<uint32_t>(take())), u"");
        } else if (u == 0xFFD2 && shift_jis) {
            piece = Widen(image, static_cast<uint32_t>(take()));
        } else {
            piece = std::u16string(1, u);
        }
        out += piece;
        // The cut can fall inside a piece; 2047 units leave room for the 0 unit in a page of 2048.
        if (out.size() >= kMost) {
            out.resize(kMost);
            break;
        }
    }
    return out;
}

}  // namespace model

}  // namespace strings_font_test
