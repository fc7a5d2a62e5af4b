// The title's formatted print with the length h, which the replay content
// names use for their 16-bit race values: the value taken as 16 bits, signed
// for %hd and %hi, unsigned for %hu, %hx and %hX (a table against the host's
// snprintf), h before any other conversion copied as it stands, and both
// replay name formats of the shared title words printed in full.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kBuffer = 0x4A600000u, kFormat = 0x4A610000u;

std::string Print(const test_support::GuestImage& image, const std::string& format, const std::vector<uint32_t>& values) {
    image.WriteText(kFormat, format);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kBuffer;
    ctx.r4 = kFormat;
    for (size_t k = 0; k < values.size() && k < 6; ++k) ctx.gpr(5 + static_cast<unsigned>(k)) = values[k];
    for (size_t k = 6; k < values.size(); ++k)
        image.Write<uint32_t>(static_cast<uint32_t>(ctx.r1) + 24 + 8 * static_cast<uint32_t>(k + 2) + 4, values[k]);
    sub_825A93D0(ctx, image.base());
    const std::string text = test_support::TextAt(image, kBuffer, 4096);
    EXPECT_EQ(ctx.r3, text.size()) << format;
    return text;
}

template <class... V>
std::string Host(const char* format, V... v) {
    char out[256];
    std::snprintf(out, sizeof out, format, v...);
    return out;
}

TEST(ReplayNamePrint, TheLengthHTakesSixteenBits) {
    test_support::GuestImage image;
    struct Case {
        const char* format;
        std::vector<uint32_t> values;
        std::string expected;
    };
    const Case cases[] = {
        {"%hd|%hd|%hd", {0x0001FFFFu, 0x7FFFu, 0xFFFF8000u},
         Host("%hd|%hd|%hd", short(-1), short(0x7FFF), short(-32768))},
        {"%hi %hu %hx %hX", {0x12348001u, 0xFFFFFFFFu, 0xABCDEF12u, 0x1234BEEFu},
         Host("%hi %hu %hx %hX", short(-32767), (unsigned short)65535, (unsigned short)0xEF12, (unsigned short)0xBEEF)},
        {"%05hd|%-6hu|%04hx", {0xFFFFFFF9u, 7, 0x10005u}, Host("%05hd|%-6hu|%04hx", short(-7), 7, 5)},
        // Words beside them keep their 32 bits.
        {"%d_%hd_%u", {0x00010002u, 0x00010002u, 0x00010002u}, "65538_2_65538"},
    };
    for (const Case& c : cases) EXPECT_EQ(Print(image, c.format, c.values), c.expected) << c.format;
}

TEST(ReplayNamePrint, HBeforeAnyOtherConversionIsCopiedAndTakesNoValue) {
    test_support::GuestImage image;
    EXPECT_EQ(Print(image, "%hs|%hc|%d", {9}), "%hs|%hc|9");
    // The byte after h is the conversion: "%5h%" is copied, the "d" is text.
    EXPECT_EQ(Print(image, "%5h%d", {4}), "%5h%d");
    EXPECT_EQ(Print(image, "%hl|%hd", {4}), "%hl|4");
    EXPECT_EQ(Print(image, "end%h", {}), "end%h");
}

TEST(ReplayNamePrint, BothReplayNameFormatsPrintEveryField) {
    namespace rw = test_support::physics::replay_words;
    test_support::GuestImage image;
    // The id, five 16-bit values, three words, minutes, seconds, milliseconds.
    const std::vector<uint32_t> values = {0xFFFFFFFEu, 0x0003FFFBu, 12, 0x8000u, 0, 41, 3, 71, 399, 59, 7, 999};
    EXPECT_EQ(Print(image, rw::kPlausibleFileFormat, values), "rep-2_-5_12_-32768_0_41_3_71_399_59_7_999");
    EXPECT_EQ(Print(image, rw::kScrambledFileFormat, values), "repFFFFFFFE-65531-c-32768-0-41-3-71-18F-59-7-999");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
