// The game's swprintf and Strings::FormatGrouped, native against
// translated: a table of swprintf calls (each conversion the native takes
// and each it declines, widths, precisions, flags, %s with an embedded
// 0xFFFF, arguments in registers only and spilling to the stack); grouped
// numbers from 0 to the most negative, onto a destination that already holds
// text, and the negative value's destinations of 240 and 241 units and with a
// 0xFFFF unit; a frame near the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "natives_fixture.h"
#include "../strings_font/strings_model.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace strings_natives_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kBuffer = strings_font_test::kPage;
constexpr uint32_t kFormat = strings_font_test::kBytes;
constexpr uint32_t kText = strings_font_test::kBytes + 0x1000;
// The title's _vswprintf_l, unbuilt: the calls the native formatter
// declines reach it in both forms; its fake leaves one unit, 'T'.
constexpr uint32_t kTitleFormatter = 0x825A9980u;
// The grouped numbers' frames reach four levels and a formatter scratch
// below the deepest.
constexpr uint32_t kGroupedFrames = 0x2000u;
constexpr uint32_t kSavedLinkOffset = 8;  // the translation's saved LR below r1

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

class Format : public NativesTest {
protected:
    Format() {
        fakes_.BindBody(kTitleFormatter, [](PPCContext& ctx, uint8_t* base) {
            PPC_STORE_U16(static_cast<uint32_t>(ctx.r3), u'T');
            PPC_STORE_U16(static_cast<uint32_t>(ctx.r3) + 2, 0);
            ctx.r3 = 1;
        });
    }

    // swprintf(kBuffer, format, arguments...): the first six in r5 to r10,
    // the rest in the caller's slots after their home slots.
    PPCContext SwprintfEntry(const std::u16string& format, const std::vector<uint64_t>& arguments) {
        WriteUnits(kFormat, format);
        PPCContext ctx = Entry({kBuffer, kFormat});
        for (size_t k = 0; k < arguments.size(); ++k) {
            if (k < 6) {
                ctx.gpr(5 + static_cast<unsigned>(k)) = arguments[k];
            } else {
                image_.Write<uint64_t>(static_cast<uint32_t>(ctx.r1) + 32 + 8 * static_cast<uint32_t>(k), arguments[k]);
            }
        }
        return ctx;
    }

    // The call run on image_ with the switch on: whether the translation ran
    // (its frame's saved LR replaced the canary), the buffer's text after.
    bool TranslationRan(PPCFunc* function, const PPCContext& entry, std::u16string* text, uint32_t at) {
        test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
        PPCContext ctx = entry;
        const uint32_t slot = static_cast<uint32_t>(ctx.r1) - kSavedLinkOffset;
        SetWord(slot, 0xCAFEF00Du);
        function(ctx, image_.base());
        *text = ReadUnits(at);
        return Word(slot) != 0xCAFEF00Du;
    }
};

TEST_P(Format, SwprintfTable) {
    const std::u16string with_ffff = u"ab\xFFFF" u"c";
    WriteUnits(kText, u"words");
    WriteUnits(kText + 0x100, with_ffff);
    const struct {
        const char* name;
        std::u16string format;
        std::vector<uint64_t> arguments;
        bool declines;
    } cases[] = {
        {"Plain", u"plain text", {}, false},
        {"Empty", u"", {}, false},
        {"Integer", u"%d", {static_cast<uint64_t>(-42)}, false},
        {"WidthAndFlags", u"[%5d|%-5d|%+05d|% d]", {7, 7, 7, 7}, false},
        {"Hex", u"%x %X %#x %08X", {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF}, false},
        {"Unsigned", u"%u", {0xFFFFFFFFu}, false},
        {"Character", u"%c%c", {'h', 'i'}, false},
        {"Text", u"<%s>", {kText}, false},
        {"TextWidthPrecision", u"<%8.3s>", {kText}, false},
        {"Percent", u"100%%", {}, false},
        {"FloatWidthFivePrecisionTwo", u"%5.2f", {Bits(3.14159)}, false},
        {"FloatNegative", u"%.3f", {Bits(-0.0625)}, false},
        {"FloatPrecision163", u"%.163f", {Bits(1.0 / 3.0)}, false},
        {"StarWidth", u"%*d", {6, 99}, false},
        {"SpillToTheStack", u"%d %d %d %d %d %d %d %d", {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"SpilledText", u"%d%d%d%d%d%d%s", {1, 2, 3, 4, 5, 6, kText}, false},
        {"CountStored", u"ab%n", {kText + 0x200}, true},
        {"Z", u"%Z", {kText}, true},
        {"Exponent", u"%e", {Bits(2.5)}, true},
        {"General", u"%g", {Bits(2.5)}, true},
        {"HexFloat", u"%a", {Bits(2.5)}, true},
        {"FloatPrecision164", u"%.164f", {Bits(1.0)}, true},
        {"AlternateFloatPrecisionZero", u"%#.0f", {Bits(1.0)}, true},
        {"TextHoldsFFFF", u"<%s>", {kText + 0x100}, true},
        {"FormatHoldsFFFF", u"a\xFFFF" u"b", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(kBuffer);
        WriteUnits(kBuffer, u"old");
        const PPCContext entry = SwprintfEntry(c.format, c.arguments);
        const test_support::DifferentialOutcome outcome = ExpectSameFormsFrom(&sub_8210A490, entry, false);
        std::u16string text;
        EXPECT_EQ(TranslationRan(&sub_8210A490, entry, &text, kBuffer), c.declines);
        if (c.declines) {
            // The buffer holds what the title's formatter wrote, nothing of the native attempt.
            EXPECT_EQ(text, u"T");
        } else {
            EXPECT_EQ(outcome.native.r3, text.size());
        }
    }
    ClearPage(kBuffer);
    std::u16string text;
    TranslationRan(&sub_8210A490, SwprintfEntry(u"%5.2f|%d", {Bits(3.14159), static_cast<uint64_t>(-3)}), &text,
                   kBuffer);
    EXPECT_EQ(text, u" 3.14|-3");
}

TEST_P(Format, FormatGroupedTable) {
    const struct {
        int32_t value;
        std::u16string before;
    } cases[] = {
        {0, u""},       {999, u""},       {1000, u""},          {-1, u""},
        {1000000, u""}, {INT32_MAX, u""}, {INT32_MIN, u""},     {-1234567, u"ab"},
        {1234567, u"x"}, {-1000, u"y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ClearPage(kBuffer);
        WriteUnits(kBuffer, c.before);
        PPCContext entry = Entry({0x12345678u, static_cast<uint32_t>(c.value), kBuffer});
        const test_support::DifferentialOutcome outcome =
            ExpectSameFormsFrom(&sub_8210A680, entry, true, kGroupedFrames);
        EXPECT_EQ(outcome.native.r3, kBuffer);
        std::u16string text;
        EXPECT_FALSE(TranslationRan(&sub_8210A680, entry, &text, kBuffer));
        EXPECT_EQ(text, strings_font_test::model::Grouped(image_, c.value, c.before));
        EXPECT_EQ(image_.Read<uint16_t>(kBuffer + sf::page::kBytes), strings_font_test::kCanary);
    }
}

TEST_P(Format, FormatGroupedDeclinesForALongOrUnformattableNegativeDestination) {
    const struct {
        const char* name;
        int32_t value;
        std::u16string before;
        bool declines;
    } cases[] = {
        {"NegativeOnto240Units", -1234, std::u16string(240, u'd'), false},
        {"NegativeOnto241Units", -1234, std::u16string(241, u'd'), true},
        {"PositiveOnto241Units", 1234, std::u16string(241, u'd'), false},
        {"NegativeOntoFFFF", -5, u"a\xFFFF", true},
        {"PositiveOntoFFFF", 5, u"a\xFFFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(kBuffer);
        WriteUnits(kBuffer, c.before);
        PPCContext entry = Entry({0, static_cast<uint32_t>(c.value), kBuffer});
        ExpectSameFormsFrom(&sub_8210A680, entry, true, kGroupedFrames);
        ClearPage(kBuffer);
        WriteUnits(kBuffer, c.before);
        std::u16string text;
        EXPECT_EQ(TranslationRan(&sub_8210A680, entry, &text, kBuffer), c.declines);
    }
}

// A group's format the formatter declines (not the title's): the native has
// printed the leading group when it meets it, puts the destination back and
// leaves the whole call to the translation.
TEST_P(Format, FormatGroupedPutsTheDestinationBackWhenAPieceIsDeclined) {
    WriteUnits(test_support::physics::string_table_words::kFurtherGroup, u",%e");
    ClearPage(kBuffer);
    WriteUnits(kBuffer, u"ab");
    PPCContext entry = Entry({0, 1234567u, kBuffer});
    ExpectSameFormsFrom(&sub_8210A680, entry, true, kGroupedFrames);
    std::u16string text;
    EXPECT_TRUE(TranslationRan(&sub_8210A680, entry, &text, kBuffer));
    EXPECT_EQ(text.substr(0, 2), u"ab");
}

TEST_P(Format, TopOfTheWindow) {
    // A destination ending at 2^32 and the frames just below the stack's top.
    const uint32_t destination = 0u - 2 * 32;
    for (uint32_t k = 0; k < 32; ++k) image_.Write<uint16_t>(destination + 2 * k, 0);
    WriteUnits(destination, u"n");
    ExpectSameFormsFrom(&sub_8210A680, Entry({0, static_cast<uint32_t>(-7654321), destination}), true, kGroupedFrames);
    WriteUnits(kFormat, u"%d");
    PPCContext entry = Entry({destination, kFormat});
    entry.r5 = 123456;
    ExpectSameFormsFrom(&sub_8210A490, entry, false);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Format, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace strings_natives_test
