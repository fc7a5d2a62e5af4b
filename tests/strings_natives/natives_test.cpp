// The string table's natives against their translations, both forms from
// one image (flush bits set, garbage in the argument registers' high words):
// the loaded tests over a table of bank and font states, the completion, the
// page count and the page copy (pages, skipped lines, a copy cut at the
// page's end), each at the top of the 4 GiB window; the switch flipped
// between the calls of one load; a bank delivered on another thread while
// the main thread polls Text::IsLoaded natively; the first-call lines.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "natives_fixture.h"
#include "qel_pch.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/string_overrides.h"
#include "strings_and_font/strings.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace strings_natives_test {
namespace {
namespace QEL_TEST_UNIT {

using Natives = NativesTest;

TEST_P(Natives, LoadedTestsTable) {
    const struct {
        const char* name;
        uint32_t held, loaded, part_bits, parts_loaded, answer;
    } cases[] = {
        {"NoBankWithTheFontLoaded", 0, 0x1FFFF, 15, 15, 0},
        {"OnlyBitsAboveSixteen", 0xFFFE0000u, 0x1FFFF, 15, 15, 0},
        {"BanksZeroAndFifteenLoaded", 0x8001, 0x8001, 15, 15, 1},
        {"BitsAboveSixteenChangeNothing", 0xFFFE8001u, 0x8001, 15, 15, 1},
        {"OnePending", 0x8001, 0x0001, 15, 15, 0},
        {"EveryBank", 0x1FFFF, 0x1FFFF, 15, 15, 1},
        {"LastBankPending", 0x1FFFF, 0x0FFFF, 15, 15, 0},
        {"AFontPartPending", 0x8001, 0x8001, 15, 7, 0},
        {"AnUnwantedPartPending", 0x8001, 0x8001, 5, 5, 1},
        {"NoPartWanted", 0x8001, 0x8001, 0x30, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceStrings(kStrings, c.held, c.loaded);
        SetWord(kFont + sf::font::kPartBits, c.part_bits);
        for (uint32_t p = 0; p < 4; ++p) SetWord(kFontParts + 32 * p + sf::part::kLoaded, (c.parts_loaded >> p) & 1);
        EXPECT_EQ(ExpectSameForms(&sub_82211C90, {}).native.r3, c.answer);
        EXPECT_EQ(ExpectSameAs(&sub_8210A768, {kStrings}, strings_and_font::StringsIsLoaded).native.r3, c.answer);
        EXPECT_EQ(ExpectSameAs(&sub_821081A0, {kFont}, strings_and_font::FontIsLoaded).native.r3,
                  (c.part_bits & 15) != 0 && (c.parts_loaded & c.part_bits & 15) == (c.part_bits & 15) ? 1u : 0u);
    }
}

TEST_P(Natives, OnLoadedStoresOneAndLeavesR3) {
    PlaceStrings(kStrings, 0x8001, 0);
    const test_support::DifferentialOutcome outcome =
        ExpectSameForms(&sub_8210A850, {0x11111111u, 0x22222222u, 0x33333333u, kStrings + st::kBankLoaded + 60});
    EXPECT_EQ(outcome.native.r3, kGarbage | 0x11111111u);
}

TEST_P(Natives, PageCount) {
    for (const std::u16string& text : {std::u16string(u""), std::u16string(u"ab\xFFD1" u"cd"),
                                       std::u16string(u"\xFFD1\xFFD1\n\xFFD2"), std::u16string(u"a\nb\xFFFF")}) {
        WriteUnits(kSource, text);
        ExpectSameForms(&sub_8210A5C0, {kStrings, kSource});
    }
    WriteUnits(kSource, u"x\xFFD1y");
    EXPECT_EQ(ExpectSameForms(&sub_8210A5C0, {kStrings, kSource}).native.r3, 1u);
}

TEST_P(Natives, CopyPageTable) {
    const std::vector<strings_font_test::CopyPageCase> cases = strings_font_test::CopyPageCases();
    WriteUnits(kSource, strings_font_test::kThreePages);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(kPage);
        WriteUnits(kPage, c.before);
        const test_support::DifferentialOutcome outcome = ExpectSameForms(
            &sub_8210A5E8,
            {0x77777777u, kPage, kSource, static_cast<uint32_t>(c.page), static_cast<uint32_t>(c.skip)});
        EXPECT_EQ(outcome.native.r3, kPage);
    }
    // The native's words themselves, on image_.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(kPage);
        WriteUnits(kPage, c.before);
        test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
        PPCContext ctx = Entry({0, kPage, kSource, static_cast<uint32_t>(c.page), static_cast<uint32_t>(c.skip)});
        sub_8210A5E8(ctx, image_.base());
        EXPECT_EQ(ReadUnits(kPage), c.expected);
    }
}

// qel-fix: a copy stops at the page's 2,047th unit in both forms.
TEST_P(Natives, CopyPageOfTwoThousandAndFortyEightUnitsIsCut) {
    for (const uint32_t before : {0u, 5u}) {
        SCOPED_TRACE(before);
        WriteUnits(kSource, std::u16string(sf::page::kUnits, u'p'));
        ClearPage(kPage);
        WriteUnits(kPage, std::u16string(before, u'b'));
        ExpectSameForms(&sub_8210A5E8, {0, kPage, kSource, 0, 0});
        test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
        PPCContext ctx = Entry({0, kPage, kSource, 0, 0});
        sub_8210A5E8(ctx, image_.base());
        EXPECT_EQ(ReadUnits(kPage), std::u16string(before, u'b') + std::u16string(sf::page::kMostUnits - before, u'p'));
        EXPECT_EQ(image_.Read<uint16_t>(kPage + sf::page::kBytes), kCanary);
    }
}

TEST_P(Natives, TopOfTheWindow) {
    // A strings object, its banks' loaded words and the font's parts ending
    // at 2^32.
    const uint32_t strings = 0u - st::kBytes;
    const uint32_t parts = strings - 4 * 32;
    PlaceStrings(strings, 0x10001, 0x10001);
    for (uint32_t p = 0; p < 4; ++p) {
        SetWord(kFont + sf::font::kParts + 4 * p, parts + 32 * p);
        SetWord(parts + 32 * p + sf::part::kLoaded, 1);
    }
    EXPECT_EQ(ExpectSameForms(&sub_82211C90, {}).native.r3, 1u);
    SetWord(strings + st::kBankLoaded + 64, 0);
    EXPECT_EQ(ExpectSameForms(&sub_82211C90, {}).native.r3, 0u);
    ExpectSameForms(&sub_8210A850, {0, 0, 0, strings + st::kBankLoaded + 64});
    // A text and then a page ending at 2^32: the last unit is the terminator.
    const uint32_t top = 0u - 2 * 8;
    WriteUnits(top, u"ab\xFFD1" u"c\nef");
    EXPECT_EQ(ExpectSameForms(&sub_8210A5C0, {0, top}).native.r3, 1u);
    const uint32_t source = top - 2 * 8;
    WriteUnits(source, u"ab\xFFD1" u"c\nef");
    for (uint32_t k = 0; k < 8; ++k) image_.Write<uint16_t>(top + 2 * k, 0);
    WriteUnits(top, u"z");
    ExpectSameForms(&sub_8210A5E8, {0, top, source, 1, 1});
    ExpectSameForms(&sub_8210A5E8, {0, top, source, 0, 0xFFFFFFFFu});
}

// One bank's load and its polls, the completion and the page helpers, the
// switch before call n given by form(n): every answer in order.
std::vector<uint32_t> LoadSequence(const test_support::GuestImage& image, const std::function<bool(int)>& form) {
    std::vector<uint32_t> answers;
    int n = 0;
    const auto call = [&](PPCFunc* function, std::vector<uint32_t> arguments) {
        test_support::ScopedSwitch s(FLAGS_native_strings_and_font_storage_(), form(n++));
        PPCContext ctx = test_support::MakeContext();
        for (size_t k = 0; k < arguments.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = kGarbage | arguments[k];
        function(ctx, image.base());
        answers.push_back(static_cast<uint32_t>(ctx.r3));
    };
    for (uint32_t b : {0u, 15u}) {
        call(&sub_82211C90, {});
        call(&sub_8210A850, {0, 0, 0, kStrings + st::kBankLoaded + 4 * b});
    }
    call(&sub_82211C90, {});
    for (int32_t page = 0; page < 3; ++page) {
        call(&sub_8210A5C0, {kStrings, kSource});
        call(&sub_8210A5E8, {kStrings, kPage, kSource, static_cast<uint32_t>(page), 1});
    }
    return answers;
}

TEST_P(Natives, TheSwitchFlippedBetweenCallsLeavesTheSameWords) {
    PlaceStrings(kStrings, 0x8001, 0);
    WriteUnits(kSource, u"a\nb\xFFD1" u"c\nd\xFFD1" u"e");
    ClearPage(kPage);
    const test_support::GuestImage translated = image_.Clone();
    const std::vector<uint32_t> want = LoadSequence(translated, [](int) { return false; });
    ASSERT_EQ(want[0], 0u);
    ASSERT_EQ(want[4], 1u);
    const std::map<std::string, std::function<bool(int)>> forms = {
        {"native", [](int) { return true; }},
        {"alternating from off", [](int n) { return n % 2 == 1; }},
        {"alternating from on", [](int n) { return n % 2 == 0; }},
    };
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name);
        const test_support::GuestImage run = image_.Clone();
        EXPECT_EQ(LoadSequence(run, form), want);
        const auto outside_stack = [](uint32_t address) {
            return address < test_support::kStackTop - 0x10000u || address >= test_support::kStackTop;
        };
        EXPECT_EQ(test_support::ChangedAddresses(translated, run, 8, outside_stack), std::vector<uint32_t>{});
    }
}

// The bank's bytes are written before its loaded word is published on the
// streaming thread; once the native poll sees the text loaded, it sees them.
TEST_P(Natives, DeliveredOnAnotherThreadWhileTheMainThreadPolls) {
    test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
    PlaceStrings(kStrings, 0x8001, 0x0001);
    const uint32_t buffer = Word(kStrings + st::kBankData + 60);
    std::atomic<bool> started{false};
    std::thread streaming([&] {
        started.store(true);
        for (uint32_t k = 0; k < 256; ++k) image_.Write<uint32_t>(buffer + 4 * k, 0xB0000000u + k);
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x8000);
        ctx.r6 = kStrings + st::kBankLoaded + 60;
        sub_8210A850(ctx, image_.base());
    });
    while (!started.load()) std::this_thread::yield();
    uint32_t answer = 0;
    while (answer == 0) {
        PPCContext ctx = Entry({});
        sub_82211C90(ctx, image_.base());
        answer = static_cast<uint32_t>(ctx.r3);
    }
    for (uint32_t k = 0; k < 256; ++k) ASSERT_EQ(image_.Read<uint32_t>(buffer + 4 * k), 0xB0000000u + k);
    streaming.join();
}

// The static initialiser with the switch on and off: the four records at
// 0x826C5C04 equal, the names' lengths counted up to their 0 bytes (one name
// empty, one ending at 2^32), the registers as they came.
TEST_P(Natives, ShaderEntriesAtStartUp) {
    constexpr uint32_t kNameWords = 0x8260333Cu, kEntries = 0x826C5C04u;
    const uint32_t names[4] = {strings_font_test::kBytes + 0x3000, strings_font_test::kBytes + 0x3040,
                               strings_font_test::kBytes + 0x3080, 0u - 7};
    const char* texts[4] = {"main_ps", "", "outline_ps_long_name", "top_ps\0"};
    for (uint32_t i = 0; i < 4; ++i) {
        SetWord(kNameWords + 4 * i, names[i]);
        const std::string text = texts[i];
        for (uint32_t k = 0; k <= text.size(); ++k) image_.Write<uint8_t>(names[i] + k, k < text.size() ? text[k] : 0);
        SetWord(kEntries + 12 * i + 8, 0xDEADBEEFu);
    }
    const test_support::DifferentialOutcome outcome = ExpectSameForms(&sub_825D9590, {0x3333u});
    EXPECT_EQ(outcome.native.r3, kGarbage | 0x3333u);
    test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
    PPCContext ctx = Entry({});
    sub_825D9590(ctx, image_.base());
    const uint32_t lengths[4] = {7, 0, 20, 6};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Word(kEntries + 12 * i), names[i]);
        EXPECT_EQ(Word(kEntries + 12 * i + 4), lengths[i]);
        EXPECT_EQ(Word(kEntries + 12 * i + 8), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Natives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// Every row's override called once on a small image, the switch given.
void CallEveryRow(const test_support::GuestImage& image, bool native) {
    for (const guest::OverrideRow& row : strings_and_font::kStringOverrides) {
        test_support::ScopedSwitch s(FLAGS_native_strings_and_font_storage_(), native);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kStrings;
        ctx.r4 = kPage;
        ctx.r5 = kSource;
        ctx.r6 = kStrings + st::kBankLoaded;
        const auto override_of = std::map<uint32_t, PPCFunc*>{
            {0x8210A490u, &sub_8210A490}, {0x8210A5C0u, &sub_8210A5C0}, {0x8210A5E8u, &sub_8210A5E8},
            {0x8210A680u, &sub_8210A680},
            {0x8210A850u, &sub_8210A850}, {0x82211C90u, &sub_82211C90}};
        override_of.at(row.address)(ctx, image.base());
    }
    test_support::ScopedSwitch s(FLAGS_native_strings_and_font_storage_(), native);
    PPCContext ctx = test_support::MakeContext();
    sub_825D9590(ctx, image.base());
    // Init and Release on the native heap's pages (the image's object kept,
    // bank 0 without a buffer: nothing to free).
    for (PPCFunc* function : {&sub_8210A860, &sub_8210A538}) {
        ctx = test_support::MakeContext();
        ctx.r3 = kStrings;
        ctx.r4 = 1;
        function(ctx, image.base());
    }
}

test_support::GuestImage SmallImage() {
    test_support::GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
    image.Write<uint32_t>(sf::kStringsWord, kStrings);
    image.Write<uint32_t>(kStrings + st::kHeldMask, 1);
    image.Write<uint32_t>(kStrings + st::kBankLoaded, 1);
    image.Write<uint32_t>(sf::kFontWord, kFont);
    image.Write<uint32_t>(kFont + sf::font::kPartBits, 1);
    image.Write<uint32_t>(kFont + sf::font::kParts, kFontParts);
    image.Write<uint32_t>(kFontParts + sf::part::kLoaded, 1);
    return image;
}

// The lines of the string table's natives: the runtime library's wide
// formatter, which the translated swprintf runs too, logs its own.
std::map<std::string, int> StringTableLines(const std::string& log) {
    std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    labels.erase("sub_825A9980 _vswprintf_l");
    labels.erase("sub_825B13D0 _woutput_l");
    return labels;
}

TEST(StringNativesOnceLines, EachNativeLogsItsLabelOnceWhateverTheSwitchDidBetween) {
    const std::string log = test_support::LogOfAChild("QEL_STRINGS_NATIVES_ONCE_LOG", "strings-natives-once", [] {
        const test_support::GuestImage image = SmallImage();
        test_support::FreshHeap heap(image);
        for (int round = 0; round < 4; ++round) CallEveryRow(image, round != 1);
    });
    const std::map<std::string, int> labels = StringTableLines(log);
    std::vector<std::string> expected = {"sub_8210A768 Strings::IsLoaded", "sub_821081A0 Font::IsLoaded",
                                         "sub_825D9590 (the font's pixel shader entries)",
                                         "sub_8210A860 Strings::Init", "sub_8210A538 Strings::Release"};
    for (const guest::OverrideRow& row : strings_and_font::kStringOverrides) expected.push_back(row.name);
    for (const std::string& name : expected) {
        const auto it = labels.find(name);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << name << " in:\n" << log;
    }
    EXPECT_EQ(labels.size(), expected.size()) << log;
}

TEST(StringNativesOnceLines, TheSwitchOffLogsNoNativeLine) {
    const std::string log = test_support::LogOfAChild("QEL_STRINGS_NATIVES_OFF_LOG", "strings-natives-off", [] {
        const test_support::GuestImage image = SmallImage();
        test_support::FreshHeap heap(image);
        CallEveryRow(image, false);
    });
    EXPECT_TRUE(StringTableLines(log).empty()) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace strings_natives_test
