// The kernel's debug print: the guest's format and arguments become one debug
// line on the category "core"; bad guest texts are cut, never over-read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivo/kernel_imports.h"
#include "runtime_kernel/core_log_capture.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using runtime_kernel_test::CoreLogCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the debug print import against texts placed in guest memory and compares the lines it
// leaves on the category "core". Print loads the guest registers, calls the import and hands back
// r3, while the fixture's CoreLogCapture collects the output. The parameterised cases cover how
// conversions expand; the single tests after them cover where reading must stop and when nothing
// may be logged. Texts have to be in guest memory before Print is called.
constexpr uint32_t kFormat = test_support::kScratch;
constexpr uint32_t kWord = test_support::kScratch + 0x1000;  // the text "speed"
// The highest address 32 bits can hold; a text that reaches it has no next byte to read.
constexpr uint32_t kLastGuestByte = 0xFFFFFFFFu;

class DbgPrintTest : public ::testing::Test {
protected:
    // Calls the import with the format and r4 onward; answers r3.
    uint64_t Print(uint32_t format, const std::vector<uint64_t>& args = {}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = format;
        // The first argument goes to r4, the second to r5 and so on; seven arguments fill r4 to
        // r10.
        for (size_t i = 0; i < args.size(); ++i) ctx.gpr(4 + static_cast<unsigned>(i)) = args[i];
        __imp__DbgPrint(ctx, image_.base());
        return ctx.r3;
    }

    test_support::GuestImage image_;
    // Lowers the category to trace for the test, without which debug lines could be dropped, and
    // restores its level afterwards.
    CoreLogCapture log_;
};

struct FormatCase {
    const char* name;
    const char* format;
    std::vector<uint64_t> args;
    const char* logged;
};

class DbgPrintFormatTest : public DbgPrintTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DbgPrintFormatTest, LogsTheExpandedTextAtDebug) {
    image_.WriteText(kFormat, GetParam().format);
    image_.WriteText(kWord, "speed");
    // r3 went in holding the format's address, so a zero shows that the import set its own result.
    EXPECT_EQ(Print(kFormat, GetParam().args), 0u);
    EXPECT_THAT(log_.Lines(), ElementsAre(std::string("debug: ") + GetParam().logged));
}

// Integers are cut to their conversion's size: the low word 0xFFFFFFFD is -3, and %hd keeps 0x8000
// of 0x18000, which is -32768. One conversion that can't be served leaves the whole format raw, so
// "%d %f" does not become "1 %f". Eight conversions are one more than the registers r4 to r10 can
// feed.
INSTANTIATE_TEST_SUITE_P(
    Formats, DbgPrintFormatTest,
    ::testing::Values(
        FormatCase{"PlainTextLosesItsLineEnd", "race over\r\n", {}, "race over"},
        FormatCase{"SignedDecimalFromTheLowWord", "%d laps", {0x00000000FFFFFFFDull}, "-3 laps"},
        FormatCase{"ZeroPaddedUpperHex", "at %08X", {0xBEEF}, "at 0000BEEF"},
        FormatCase{"LowerHexOfTheLowWordOnly", "%x", {0x1234567800000010ull}, "10"},
        FormatCase{"GuestTextAndUnsigned", "%s=%u", {kWord, 120}, "speed=120"},
        FormatCase{"WidthAndPrecisionOfAText", "[%7.3s]", {kWord}, "[    spe]"},
        FormatCase{"NullTextArgument", "%s", {0}, "(null)"},
        FormatCase{"CharacterAndLeftAligned", "%c|%-4d|", {'A', 5}, "A|5   |"},
        FormatCase{"LongLongTakesTheWholeRegister", "%lld", {0x0000000100000000ull}, "4294967296"},
        FormatCase{"ShortIsCutToSixteenBits", "%hd", {0x18000}, "-32768"},
        FormatCase{"PercentPairIsOnePercent", "100%%", {}, "100%"},
        FormatCase{"FloatingPointLeavesTheRawFormat", "%d %f", {1, 2}, "%d %f"},
        FormatCase{"StarWidthLeavesTheRawFormat", "%*d", {3, 4}, "%*d"},
        FormatCase{"WritingConversionLeavesTheRawFormat", "%n", {kWord}, "%n"},
        FormatCase{"MoreConversionsThanRegisters", "%d%d%d%d%d%d%d%d", {1, 2, 3, 4, 5, 6, 7}, "%d%d%d%d%d%d%d%d"},
        FormatCase{"HugeWidthLeavesTheRawFormat", "%999999d", {1}, "%999999d"},
        FormatCase{"FormatEndingInAPercent", "50%", {}, "50%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbgPrintTest, ANullFormatLogsNothing) {
    EXPECT_EQ(Print(0), 0u);
    // A null format gives no line at all, not an empty one.
    EXPECT_THAT(log_.Lines(), IsEmpty());
}

TEST_F(DbgPrintTest, AFormatWithoutItsZeroIsCutAtFourKilobytes) {
    // Only 4096 of the 5000 characters may appear; the other 904 are cut.
    image_.WriteText(kFormat, std::string(5000, 'a'));
    Print(kFormat);
    EXPECT_THAT(log_.Lines(), ElementsAre("debug: " + std::string(4096, 'a')));
}

TEST_F(DbgPrintTest, AFormatAtTheEndOfTheWindowStopsAtItsLastByte) {
    const std::string tail = "tail";  // no zero: the window ends first
    // The four letters fill 0xFFFFFFFC to 0xFFFFFFFF exactly.
    image_.WriteBytes(kLastGuestByte - 3, {reinterpret_cast<const uint8_t*>(tail.data()), tail.size()});
    Print(kLastGuestByte - 3);
    EXPECT_THAT(log_.Lines(), ElementsAre("debug: tail"));
}

TEST_F(DbgPrintTest, ATextArgumentAtTheEndOfTheWindowStopsThereToo) {
    image_.WriteText(kFormat, "<%s>");
    image_.WriteBytes(kLastGuestByte - 1, std::vector<uint8_t>{'o', 'k'});
    Print(kFormat, {kLastGuestByte - 1});
    // Only the argument is cut short; the format goes on behind it with its closing bracket.
    EXPECT_THAT(log_.Lines(), ElementsAre("debug: <ok>"));
}

TEST_F(DbgPrintTest, NothingIsFormattedAboveDebugLevel) {
    // Undoes the trace level set by log_, whose destructor later puts back the level from before
    // the test.
    kivo::GetLoggerRaw(kivo::log::core())->set_level(spdlog::level::info);
    image_.WriteText(kFormat, "quiet");
    Print(kFormat);
    EXPECT_THAT(log_.Lines(), IsEmpty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
