// The page helpers, translated: PageCount, CopyPage (pages and skipped lines,
// appended behind the destination's text) and WidenShiftJis (single bytes,
// pairs through the JIS table, a lead byte before the end); a copy and a
// widening one unit too long for the page, cut with the canary untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "strings_fixture.h"
#include "support/log_file_capture.h"

namespace strings_font_test {
namespace {

constexpr uint32_t kSource = kBytes + 0x8000;

class Pages : public StringsTest {};

TEST_P(Pages, PageCountCountsBreaks) {
    const struct {
        std::u16string text;
        uint32_t count;
    } cases[] = {{u"", 0}, {u"ab\xFFD1" u"cd", 1}, {u"\xFFD1\xFFD1", 2}, {u"a\nb\xFFD2\xFFD0", 0}};
    for (const auto& c : cases) {
        WriteUnits(kSource, c.text);
        EXPECT_EQ(Run(&sub_8210A5C0, kStrings, kSource), c.count);
    }
}

// The host reading of CopyPage: page k after k breaks, the first m lines
// with their line ends left out, appended to what the destination holds.
std::u16string CopyModel(const std::u16string& before, const std::u16string& source, int32_t page, int32_t skip) {
    size_t at = 0;
    while (page >= 1 && at < source.size()) {
        if (source[at] == 0xFFD1) --page;
        ++at;
    }
    std::u16string out = before;
    for (; at < source.size() && source[at] != 0xFFD1; ++at) {
        if (skip < 1) out.push_back(source[at]);
        if (source[at] == u'\n') skip = static_cast<int32_t>(static_cast<uint32_t>(skip) - 1);  // wraps as the guest's
    }
    return out;
}

TEST_P(Pages, CopyPageTable) {
    const std::u16string& three = kThreePages;
    const std::vector<CopyPageCase> cases = CopyPageCases();
    WriteUnits(kSource, three);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(kPage);
        WriteUnits(kPage, c.before);
        EXPECT_EQ(Run(&sub_8210A5E8, kStrings, kPage, kSource, static_cast<uint32_t>(c.page),
                      static_cast<uint32_t>(c.skip)),
                  kPage);
        EXPECT_EQ(ReadUnits(kPage), c.expected);
        EXPECT_EQ(ReadUnits(kPage), CopyModel(c.before, three, c.page, c.skip));
    }
}

// qel-fix: a copy that would pass the page stops at its end.
TEST_P(Pages, CopyPageOverflowIsCut) {
    test_support::LogFileCapture log;
    WriteUnits(kSource, std::u16string(sf::page::kUnits, u'p') + u"\xFFD1q");
    ClearPage(kPage);
    Run(&sub_8210A5E8, kStrings, kPage, kSource, 0, 0);
    EXPECT_EQ(ReadUnits(kPage), std::u16string(sf::page::kMostUnits, u'p'));
    EXPECT_EQ(image_.Read<uint16_t>(kPage + sf::page::kBytes), kCanary);
    EXPECT_NE(log.Text().find("a copied page"), std::string::npos);
    WriteUnits(kSource, std::u16string(sf::page::kMostUnits, u'r'));
    ClearPage(kPage);
    Run(&sub_8210A5E8, kStrings, kPage, kSource, 0, 0);
    EXPECT_EQ(ReadUnits(kPage), std::u16string(sf::page::kMostUnits, u'r'));
}

TEST_P(Pages, WidenShiftJisTable) {
    image_.Write<uint16_t>(kJisTable + 2 * ((0x24 - 0x21) * 94 + (0x22 - 0x21)), 0x3042);
    image_.Write<uint16_t>(kJisTable + 2 * ((0x2F - 0x21) * 94 + (0x7E - 0x21)), 0x4E9C);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"Ascii", {'H', 'i', ' ', '1', 0}},
        {"YenAndOverline", {0x5C, 0x7E, 0}},
        {"HalfWidth", {0xA1, 0xB1, 0xDF, 0}},
        {"Undefined", {0x80, 0xA0, 0xFF, 0}},
        {"LineFeed", {'a', 0x0A, 'b', 0}},
        {"Pairs", {0x82, 0xA0, 0x88, 0x9E, 0}},
        {"BadTrail", {0x82, 0x7F, 0x82, 0x20, 0}},
        {"HighLead", {0xF0, 0x40, 0}},
        {"LeadBeforeTheEnd", {'x', 0x82, 0}},
        {"Empty", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image_.WriteBytes(kBytes, c.bytes);
        ClearPage(kPage);
        WriteUnits(kPage, u"old text");
        EXPECT_EQ(Run(&sub_82108A70, 0x12345678u, kPage, kBytes), kPage);
        // Every unit as written, a code that converts to 0 included, then the end.
        const std::u16string expected = model::Widen(image_, kBytes);
        for (uint32_t k = 0; k < expected.size(); ++k) EXPECT_EQ(image_.Read<uint16_t>(kPage + 2 * k), expected[k]) << k;
        EXPECT_EQ(image_.Read<uint16_t>(kPage + 2 * static_cast<uint32_t>(expected.size())), 0);
    }
    image_.WriteBytes(kBytes, std::vector<uint8_t>{0x5C, 0x82, 0xA0, 0x88, 0x9E, 0x0A, 'x', 0x82, 0});
    Run(&sub_82108A70, 0, kPage, kBytes);
    EXPECT_EQ(ReadUnits(kPage), std::u16string(u"\x00A5\x3042\x4E9C\nx"));
}

// qel-fix: a byte string wider than the page stops at its end.
TEST_P(Pages, WidenOverflowIsCut) {
    test_support::LogFileCapture log;
    image_.WriteBytes(kBytes, std::vector<uint8_t>(sf::page::kUnits, 'w'));
    image_.Write<uint8_t>(kBytes + sf::page::kUnits, 0);
    ClearPage(kPage);
    Run(&sub_82108A70, 0, kPage, kBytes);
    EXPECT_EQ(ReadUnits(kPage), std::u16string(sf::page::kMostUnits, u'w'));
    EXPECT_EQ(image_.Read<uint16_t>(kPage + 2 * sf::page::kMostUnits), 0);
    EXPECT_EQ(image_.Read<uint16_t>(kPage + sf::page::kBytes), kCanary);
    EXPECT_NE(log.Text().find("a widened Shift-JIS string"), std::string::npos);
}

// A page ending at 2^32.
TEST_P(Pages, TopOfTheWindow) {
    constexpr uint32_t kTop = 0u - sf::page::kBytes;
    for (uint32_t k = 0; k < sf::page::kUnits; ++k) image_.Write<uint16_t>(kTop + 2 * k, 0);
    WriteUnits(kSource, u"a\xFFD1" u"b\nc");
    Run(&sub_8210A5E8, kStrings, kTop, kSource, 1, 1);
    EXPECT_EQ(ReadUnits(kTop), u"c");
    image_.WriteBytes(kBytes, std::vector<uint8_t>{'z', 0x5C, 0});
    Run(&sub_82108A70, 0, kTop + sf::page::kBytes - 6, kBytes);
    EXPECT_EQ(ReadUnits(kTop + sf::page::kBytes - 6, 3), std::u16string(u"z\x00A5"));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Pages, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test
