// The formatting, translated, against the host model on both title-word
// sets: a table of one case per control code and template digit, nested
// strings that reread the outer string's arguments, grouped numbers, the
// Shift-JIS code in FormatV and not in Format; hostile strings (a page
// overflow by one unit, a string that nests itself, entries outside their
// bank) with the canary after the page untouched; a page, a bank and the
// strings object at the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "strings_fixture.h"
#include "support/log_file_capture.h"

namespace strings_font_test {
namespace {

namespace st = strings_font::strings;

uint64_t Int(int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }
uint64_t Dbl(double v) { return std::bit_cast<uint64_t>(v); }

// Bank 0's strings: the case's template is string 0, the nested strings 1
// and 2.
class Format : public StringsTest {
protected:
    void Place(const std::u16string& text) {
        banks_.strings[0] = {text, nested_, u"Z"};
        PlaceBank(0, banks_.strings[0]);
        PlaceBank(3, banks_.strings[3] = {u"three", u"\xFFD7"});
    }
    // FormatV of id into a cleared page; the page's text.
    std::u16string RunFormatV(uint32_t id, const std::vector<uint64_t>& slots, uint32_t page = kPage) {
        ClearPage(page);
        WriteSlots(kArguments, slots);
        EXPECT_EQ(Run(&sub_8210A990, kStrings, page, id, kArguments), page);
        return ReadUnits(page);
    }
    std::u16string Model(uint32_t id, const std::vector<uint64_t>& slots, bool shift_jis = true) {
        return model::Format(image_, banks_, id, slots, shift_jis);
    }

    std::u16string nested_ = u"n\xFFEC";
    model::Banks banks_;
};

struct Case {
    const char* name;
    std::u16string text;
    std::vector<uint64_t> slots;
};

const Case kCases[] = {
    {"Plain", u"Race 1", {}},
    {"Empty", u"", {}},
    {"CopiedCodes", u"a\xFFD1" u"b\xFFD4\xFFD5\xFFD6\xFFF6\xFFFF\n", {}},
    {"IntegerA0", u"[\xFFF5]", {Int(42)}},
    {"IntegerA9", u"[\xFFEC]", {Int(-42)}},
    {"IntegerA4", u"[\xFFF1]", {Int(7)}},
    {"IntegerC0", u"[\xFFE1]", {Int(-7)}},
    {"IntegerC9", u"[\xFFD8]", {Int(123)}},
    {"IntegerC3", u"[\xFFDE]", {Int(5)}},
    {"Float0", u"[\xFFEB]", {Dbl(2.25)}},
    {"Float9", u"[\xFFE2]", {Dbl(0.1)}},
    {"Float3", u"[\xFFE8]", {Dbl(-1234.56789)}},
    {"IntegerLowWord", u"[\xFFF5]", {0x123456780000002Aull}},
    {"GroupedZero", u"\xFFD3", {Int(0)}},
    {"Grouped999", u"\xFFD3", {Int(999)}},
    {"Grouped1000", u"\xFFD3", {Int(1000)}},
    {"Grouped1234567", u"\xFFD3", {Int(1234567)}},
    {"GroupedNegative", u"\xFFD3", {Int(-1234567)}},
    {"GroupedMostNegative", u"\xFFD3", {Int(std::numeric_limits<int32_t>::min())}},
    {"NestedSharesArguments", u"A\xFFD7\xFFEC", {1, Int(7)}},
    {"NestedGroupedShares", u"A\xFFD7\xFFD3", {1, Int(1234)}},
    {"NestedIdLow16", u"<\xFFD7>", {0xABCD000000000002ull}},
    {"TwoArguments", u"\xFFF5/\xFFF5", {Int(3), Int(12)}},
};

TEST_P(Format, TableMatchesTheModel) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Place(c.text);
        const uint32_t id = FirstId(0);
        EXPECT_EQ(RunFormatV(id, c.slots), Model(id, c.slots));
        EXPECT_EQ(image_.Read<uint16_t>(kPage + sf::page::kBytes), kCanary);
    }
}

// The plausible set's texts, pinned: the templates' meaning.
TEST_P(Format, PlausibleTextsArePinned) {
    if (Scrambled()) GTEST_SKIP() << "the plausible formats' texts";
    const uint32_t id = FirstId(0);
    auto run = [&](const std::u16string& text, const std::vector<uint64_t>& slots) {
        Place(text);
        return RunFormatV(id, slots);
    };
    EXPECT_EQ(run(u"\xFFD3", {Int(-1234567)}), u"-1,234,567");
    EXPECT_EQ(run(u"\xFFD3", {Int(1000)}), u"1,000");
    EXPECT_EQ(run(u"\xFFD3", {Int(0)}), u"0");
    EXPECT_EQ(run(u"[\xFFEC]", {Int(42)}), u"[       42]");
    EXPECT_EQ(run(u"[\xFFD8]", {Int(42)}), u"[000000042]");
    EXPECT_EQ(run(u"[\xFFE2]", {Dbl(0.1)}), u"[0.100000001]");
    EXPECT_EQ(run(u"[\xFFEB]", {Dbl(2.25)}), u"[2]");
    EXPECT_EQ(run(u"A\xFFD7\xFFEC", {1, Int(7)}), u"An        7        7");
}

// A destination that holds text is appended to, not cleared.
TEST_P(Format, AppendsToTheDestination) {
    Place(u"xy\xFFF5");
    ClearPage(kPage);
    WriteUnits(kPage, u"ab");
    WriteSlots(kArguments, {Int(5)});
    Run(&sub_8210A990, kStrings, kPage, FirstId(0), kArguments);
    EXPECT_EQ(ReadUnits(kPage), u"ab" + model::Format(image_, banks_, FirstId(0), {Int(5)}, true));
}

// The argument list is read from 8-aligned slots: a list that starts at 4
// mod 8 takes its first argument from the next multiple of 8.
TEST_P(Format, SlotsAreAlignedBeforeEachRead) {
    Place(u"\xFFF5,\xFFF5");
    ClearPage(kPage);
    WriteSlots(kArguments, {Int(11), Int(22), Int(33)});
    Run(&sub_8210A990, kStrings, kPage, FirstId(0), kArguments + 4);
    EXPECT_EQ(ReadUnits(kPage), model::Format(image_, banks_, FirstId(0), {Int(22), Int(33)}, true));
}

TEST_P(Format, ShiftJisInFormatVOnly) {
    const uint8_t bytes[] = {'a', 0x5C, 0xB1, 0x82, 0xA0, 0x0A, 0};
    image_.WriteBytes(kBytes, bytes);
    image_.Write<uint16_t>(kJisTable + 2 * ((0x24 - 0x21) * 94 + (0x22 - 0x21)), 0x3042);
    Place(u"<\xFFD2>\xFFF5");
    const uint32_t id = FirstId(0);
    EXPECT_EQ(RunFormatV(id, {kBytes, Int(9)}), Model(id, {kBytes, Int(9)}));
    EXPECT_EQ(ReadUnits(kPage).substr(0, 7), std::u16string(u"<a\x00A5\xFF71\x3042\n>"));
    // Format copies 0xFFD2 and takes no argument for it.
    ClearPage(kPage);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kStrings;
    ctx.r4 = kPage;
    ctx.r5 = id;
    ctx.r6 = 9;
    ctx.r7 = 0x5555;
    sub_8210ABC0(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kPage);
    EXPECT_EQ(ReadUnits(kPage), model::Format(image_, banks_, id, {9}, false));
    EXPECT_EQ(ReadUnits(kPage).substr(0, 3), std::u16string(u"<\xFFD2>"));
}

// Format's arguments come from r6 to r10: the nested string rereads them.
TEST_P(Format, FormatTakesRegisterArguments) {
    Place(u"\xFFF5\xFFD7\xFFF5");
    ClearPage(kPage);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kStrings;
    ctx.r4 = kPage;
    ctx.r5 = FirstId(0);
    ctx.r6 = 4;
    ctx.r7 = FirstId(0) + 1;
    ctx.r8 = 6;
    sub_8210ABC0(ctx, image_.base());
    EXPECT_EQ(ReadUnits(kPage), model::Format(image_, banks_, FirstId(0), {4, FirstId(0) + 1, 6}, false));
}

// qel-fix: a text one unit too long for the page stops at 2,047 units with
// its terminator; the canary after the page stays; one that fits is whole.
TEST_P(Format, PageOverflowByOneUnitIsCut) {
    test_support::LogFileCapture log;
    Place(std::u16string(sf::page::kUnits, u'x'));
    const std::u16string cut = RunFormatV(FirstId(0), {});
    EXPECT_EQ(cut, std::u16string(sf::page::kMostUnits, u'x'));
    EXPECT_EQ(image_.Read<uint16_t>(kPage + 2 * sf::page::kMostUnits), 0);
    EXPECT_EQ(image_.Read<uint16_t>(kPage + sf::page::kBytes), kCanary);
    EXPECT_NE(log.Text().find("passes the text page"), std::string::npos);
    Place(std::u16string(sf::page::kMostUnits, u'y'));
    EXPECT_EQ(RunFormatV(FirstId(0), {}), std::u16string(sf::page::kMostUnits, u'y'));
    // Through pieces: a number that crosses the end.
    Place(std::u16string(sf::page::kMostUnits - 1, u'z') + u"\xFFF5");
    const std::u16string crossed = RunFormatV(FirstId(0), {Int(123)});
    EXPECT_EQ(crossed.size(), sf::page::kMostUnits);
    EXPECT_EQ(crossed, Model(FirstId(0), {Int(123)}));
    EXPECT_EQ(image_.Read<uint16_t>(kPage + sf::page::kBytes), kCanary);
}

// qel-fix: a string that names itself stops at the nesting limit.
TEST_P(Format, SelfNestingStopsAtTheLimit) {
    test_support::LogFileCapture log;
    Place(u"a\xFFD7");
    const uint32_t id = FirstId(0);
    EXPECT_EQ(RunFormatV(id, {id}), std::u16string(9, u'a'));
    EXPECT_EQ(RunFormatV(id, {id}), Model(id, {id}));
    EXPECT_NE(log.Text().find("nests strings more than 8 deep"), std::string::npos);
}

// qel-fix: entries outside their bank read as the empty string, one line each.
TEST_P(Format, EntriesOutsideTheBankReadEmpty) {
    test_support::LogFileCapture log;
    Place(u"ok");
    const uint32_t bank = Word(kStrings + st::kBankData);
    const uint32_t size = Word(kStrings + st::kBankSizes);
    const uint32_t id = FirstId(0);
    // Past the count.
    EXPECT_EQ(Run(&sub_8210A800, kStrings, id + 3), sf::data::kEmptyString);
    // An offset past the bank.
    image_.Write<uint32_t>(bank + 4, __builtin_bswap32(size + 64));
    EXPECT_EQ(Run(&sub_8210A800, kStrings, id), sf::data::kEmptyString);
    // A string without its terminator inside the bank.
    image_.Write<uint32_t>(bank + 4, __builtin_bswap32(size - 2));
    image_.Write<uint16_t>(bank + size - 2, u'q');
    image_.Write<uint16_t>(bank + size, 0);
    EXPECT_EQ(Run(&sub_8210A800, kStrings, id), sf::data::kEmptyString);
    EXPECT_EQ(RunFormatV(id, {}), u"");
    // A bank asked for but not loaded.
    SetWord(kStrings + st::kBankLoaded + 12, 0);
    EXPECT_EQ(Run(&sub_8210A800, kStrings, FirstId(3)), sf::data::kEmptyString);
    EXPECT_NE(log.Text().find("begins outside its bank"), std::string::npos);
    EXPECT_NE(log.Text().find("has no end inside its bank"), std::string::npos);
    EXPECT_NE(log.Text().find("is past its bank's count"), std::string::npos);
    EXPECT_NE(log.Text().find("while its bank is not loaded"), std::string::npos);
}

// The bank of an id, by the bounds as signed words, its low 16 bits; ids at
// or above the last bound give the title's empty string.
TEST_P(Format, LookupFindsTheBank) {
    Place(u"first");
    const uint32_t bank0 = Word(kStrings + st::kBankData);
    const uint32_t bank3 = Word(kStrings + st::kBankData + 12);
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, kStrings, FirstId(0))), u"first");
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, kStrings, FirstId(0) + 2)), u"Z");
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, kStrings, 0x10000 + FirstId(3))), u"three");
    EXPECT_GT(Run(&sub_8210A800, kStrings, FirstId(3) + 1), bank3);
    EXPECT_LT(Run(&sub_8210A800, kStrings, FirstId(0) + 1), bank3);
    EXPECT_GT(Run(&sub_8210A800, kStrings, FirstId(0) + 1), bank0);
    EXPECT_EQ(Run(&sub_8210A800, kStrings, Word(sf::data::kLastBound)), sf::data::kEmptyString);
    EXPECT_EQ(Run(&sub_8210A800, kStrings, 0xFFFF), sf::data::kEmptyString);
}

// The strings object, a bank and the page at the top of the window: every
// unit where the guest's 32-bit arithmetic puts it.
TEST_P(Format, TopOfTheWindow) {
    constexpr uint32_t kTopStrings = 0u - st::kBytes;
    constexpr uint32_t kTopPage = 0u - 3 * sf::page::kBytes;
    constexpr uint32_t kTopBank = 0u - 2 * sf::page::kBytes;
    banks_.strings[0] = {u"top \xFFF5 \xFFD7", u"end"};
    const std::vector<uint8_t> bytes = BankBytes(banks_.strings[0]);
    image_.WriteBytes(kTopBank, bytes);
    SetWord(kTopStrings + st::kBankData, kTopBank);
    SetWord(kTopStrings + st::kBankLoaded, 1);
    SetWord(kTopStrings + st::kBankSizes, static_cast<uint32_t>(bytes.size()));
    SetWord(kTopStrings + st::kHeldMask, 1);
    for (uint32_t k = 0; k < sf::page::kUnits; ++k) image_.Write<uint16_t>(kTopPage + 2 * k, 0);
    WriteSlots(kArguments, {Int(77), FirstId(0) + 1});
    EXPECT_EQ(Run(&sub_8210A990, kTopStrings, kTopPage, FirstId(0), kArguments), kTopPage);
    EXPECT_EQ(ReadUnits(kTopPage), model::Format(image_, banks_, FirstId(0), {Int(77), FirstId(0) + 1}, true));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Format, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test
