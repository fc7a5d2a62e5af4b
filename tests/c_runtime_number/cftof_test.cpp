// The %f conversion: the title's digits and their rounding on the text, its
// special-value texts, the commit rules, and the float conversion dispatch.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "c_runtime/flags.h"
#include "c_runtime/number_conversion.h"
#include "c_runtime/number_guest_data.h"
#include "c_runtime/number_overrides.h"
#include "changed_bytes.h"
#include "number_tables.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

// Checks the native %f formatter and the override that picks a float conversion by its format
// letter. CftofTest calls Cftof directly on an image holding the number tables, and Format turns a
// refusal into the text "(declined)", so one comparison covers both outcomes. CfltcvtTest builds
// on it: it binds fakes to the four translated conversions, then runs sub_825AEB20 to see whether
// the call was answered natively or passed on, and with which registers. In these tests f is
// answered natively, and goes to kCftofL when the buffer is too small.
constexpr uint32_t kBuffer = 0x40000200;
constexpr uint32_t kDouble = 0x40000100;

class CftofTest : public testing::Test {
protected:
    CftofTest() { number_test::WriteNumberTables(image_); }

    // The text Cftof wrote, or "(declined)".
    std::string Format(double value, int precision, uint32_t size = 512, uint32_t buffer = kBuffer) {
        // A refusal returns before the buffer is read back, which matters for the case whose
        // buffer address is 0.
        if (!c_runtime::Cftof(image_.base(), std::bit_cast<uint64_t>(value), buffer, size, precision))
            return "(declined)";
        return number_test::ReadNarrow(image_, buffer);
    }

    GuestImage image_;
};

struct FixedCase {
    const char* name;
    double value;
    int precision;
    // A std::string rather than a pointer, since the text for 1e300 is put together at run time.
    std::string text;
};

class FixedTable : public CftofTest, public testing::WithParamInterface<FixedCase> {};

TEST_P(FixedTable, GivesTheTitlesText) { EXPECT_EQ(Format(GetParam().value, GetParam().precision), GetParam().text); }

const double kQuietNaN = std::bit_cast<double>(0x7FF8000000000000ull);
// Sign and quiet bit set with the rest of the fraction zero: this one pattern has a text of its
// own, "#IND". The next constant differs in the lowest bit alone and prints as "#QNAN".
const double kIndefinite = std::bit_cast<double>(0xFFF8000000000000ull);
const double kNegativeQuietNaN = std::bit_cast<double>(0xFFF8000000000001ull);
// The quiet bit is clear and the fraction is nonzero; with a zero fraction it would be infinity.
const double kSignallingNaN = std::bit_cast<double>(0x7FF0000000000001ull);

INSTANTIATE_TEST_SUITE_P(
    Values, FixedTable,
    testing::Values(
        FixedCase{"AHalfRoundsUp", 0.5, 0, "1"},
        FixedCase{"TwoAndAHalfRoundsUp", 2.5, 0, "3"},
        FixedCase{"AHalfOfTheLastPlaceRoundsUp", 0.125, 2, "0.13"},
        FixedCase{"FiveHundredthsToOnePlace", 0.05, 1, "0.1"},
        FixedCase{"RoundingCarriesIntoANewDigit", 9.96, 1, "10.0"},
        FixedCase{"MinusZero", -0.0, 2, "-0.00"},
        FixedCase{"Zero", 0.0, 0, "0"},
        FixedCase{"One", 1.0, 6, "1.000000"},
        FixedCase{"Pi", 3.14159, 3, "3.142"},
        FixedCase{"NoFraction", 123.456, 0, "123"},
        FixedCase{"NegativeOneAndAHalf", -1.5, 1, "-1.5"},
        FixedCase{"ZerosAfterThePoint", 0.001234, 5, "0.00123"},
        FixedCase{"CutBeforeTheDigits", 0.001234, 2, "0.00"},
        FixedCase{"FarBelowThePrecision", 1e-5, 3, "0.000"},
        FixedCase{"RoundsIntoThePrecision", 0.009, 2, "0.01"},
        FixedCase{"ALargeExactPower", 1e22, 1, "10000000000000000000000.0"},
        FixedCase{"SeventeenDigitsThenZeros", 1e300, 2,
                  "10000000000000001" + std::string(284, '0') + ".00"},
        FixedCase{"Infinity", INFINITY, 6, "1.#INF00"},
        FixedCase{"InfinityCutAndRoundedByCharacterCode", INFINITY, 2, "1.#J"},
        FixedCase{"NegativeInfinity", -INFINITY, 6, "-1.#INF00"},
        FixedCase{"QuietNaN", kQuietNaN, 6, "1.#QNAN0"},
        FixedCase{"Indefinite", kIndefinite, 6, "-1.#IND00"},
        FixedCase{"NegativeQuietNaN", kNegativeQuietNaN, 6, "-1.#QNAN0"},
        FixedCase{"SignallingNaN", kSignallingNaN, 6, "1.#SNAN0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values whose decimal expansion has no tie near the cut give what the host's
// correctly rounded printf gives.
TEST_F(CftofTest, OrdinaryValuesMatchTheHostsText) {
    // The fixed seed makes the values the same on each run, so a failure can be repeated.
    uint64_t state = 12345;
    auto next = [&](uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 300; ++i) {
        // A whole number from -1000000 to 999999, divided by 1 to 9999 and scaled by 10^-6 to
        // 10^5. The magnitude stays at or below 10^11, so with at most 8 decimals the host's text
        // fits its 512 bytes easily.
        const double value = (static_cast<double>(next(2000000)) - 1000000.0) / static_cast<double>(1 + next(9999)) *
                             std::pow(10.0, static_cast<double>(next(12)) - 6.0);
        const int precision = static_cast<int>(next(9));
        char host[512];
        std::snprintf(host, sizeof host, "%.*f", precision, value);
        EXPECT_EQ(Format(value, precision), host) << value << " to " << precision;
    }
}

TEST_F(CftofTest, WritesTheLocalesDecimalPointAndNothingPastTheNul) {
    number_test::SetDecimalPoint(image_, ',');
    // Filler that shows how far the write goes: "2,75" and its NUL take offsets 0 to 4, so offset
    // 5 must still hold an X.
    image_.WriteText(kBuffer, "XXXXXXXXXX");
    EXPECT_EQ(Format(2.75, 2), "2,75");
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + 5), 'X');
}

TEST_F(CftofTest, ReadsTheSpecialTextsFromGuestMemory) {
    // The first character goes before the point and the rest after it; the fourth place is filled
    // with a zero.
    image_.WriteText(c_runtime::kInfinityText, "9#OO");
    EXPECT_EQ(Format(INFINITY, 4), "9.#OO0");
}

struct RefusalCase {
    const char* name;
    uint32_t buffer;
    uint32_t size;
    double value;
    int precision;
};

class CftofRefusal : public CftofTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CftofRefusal, DeclinesWithGuestMemoryUntouched) {
    const auto& c = GetParam();
    // Cloned before the call, so that a write made ahead of the refusal shows up as a changed
    // byte.
    const GuestImage before = image_.Clone();
    EXPECT_EQ(Format(c.value, c.precision, c.size, c.buffer), "(declined)");
    for (const auto& change : number_test::ChangedBytes(before, image_)) ADD_FAILURE() << change;
}

// The buffer must hold the whole text and its NUL: 123.456 to two places is "123.46", seven bytes,
// so a size of 6 is refused. It must also keep clear of the locale data the formatting reads:
// "1.50" and its NUL take five bytes, so starting two bytes before the format word runs into it.
// The alias case reaches the same word through another address.
INSTANTIATE_TEST_SUITE_P(
    Cases, CftofRefusal,
    testing::Values(
        RefusalCase{"NullBuffer", 0, 64, 1.0, 2},
        RefusalCase{"ZeroSize", kBuffer, 0, 1.0, 2},
        RefusalCase{"OnlyRoomForTheSign", kBuffer, 1, -1.0, 2},
        RefusalCase{"TooSmallForTheDigits", kBuffer, 6, 123.456, 2},
        RefusalCase{"OverTheNumericFormatWord", c_runtime::kNumericFormatPointer - 2, 64, 1.5, 2},
        RefusalCase{"OverTheNumericFormatWordThroughItsAlias", c_runtime::kNumericFormatPointer + 0x10000000 - 1, 64,
                    1.5, 2},
        RefusalCase{"OverTheNumericRecord", number_test::kNumericRecord - 1, 64, 1.5, 2},
        RefusalCase{"OverTheDecimalPoint", number_test::kDecimalPointText - 3, 64, 1.5, 2},
        RefusalCase{"AcrossTheEndOfAView", 0x7EFFFFFE, 64, 1.5, 2},
        RefusalCase{"InPhysicalMemory", 0xA0001000, 64, 1.5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CftofTest, ASpecialTextWithoutANulDeclines) {
    // Thirty letters in a row, with no NUL among them to end the special text.
    image_.WriteText(c_runtime::kInfinityText, std::string(30, 'I'));
    EXPECT_EQ(Format(INFINITY, 2), "(declined)");
}

// The dispatch of _cfltcvt_l(double*, buffer, size, format, precision, caps, locale).
class CfltcvtTest : public CftofTest {
protected:
    CfltcvtTest() {
        for (uint32_t target : {c_runtime::kCftoeL, c_runtime::kCftoaL, c_runtime::kCftogL, c_runtime::kCftofL}) {
            // The marker in r3 shows that a conversion's result comes back to the caller
            // unchanged; the native path answers 0 instead.
            fakes_.BindBody(target, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x7777; });
        }
        image_.Write<double>(kDouble, 6.5);
        FLAGS_native_c_runtime_storage_().set(true);
    }
    // Arguments in the order of the signature above, r3 to r9. The last, 0x4444, stands in the
    // locale's place as a recognisable value, to be followed into the register where the chosen
    // conversion expects it.
    PPCContext Context(char format) const {
        PPCContext ctx = MakeContext();
        ctx.r3 = kDouble;
        ctx.r4 = kBuffer;
        ctx.r5 = 64;
        ctx.r6 = static_cast<uint8_t>(format);
        ctx.r7 = 3;  // precision
        ctx.r8 = 1;  // upper case
        ctx.r9 = 0x4444;
        return ctx;
    }

    FakeCallees fakes_{image_};
};

struct DispatchCase {
    const char* name;
    char format;
    uint32_t target;
};

class CfltcvtDispatch : public CfltcvtTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(CfltcvtDispatch, TailCallsTheConversionWithTheRegistersMoved) {
    PPCContext ctx = Context(GetParam().format);
    sub_825AEB20(ctx, image_.base());
    const auto calls = fakes_.CallsTo(GetParam().target);
    ASSERT_EQ(calls.size(), 1u);
    // The format letter moves to r11, and the arguments after it each move down one register:
    // precision from r7 to r6, case from r8 to r7, locale from r9 to r8.
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(at.r11, static_cast<uint64_t>(GetParam().format));
    EXPECT_EQ(at.r3, kDouble);
    EXPECT_EQ(at.r6, 3u);
    EXPECT_EQ(at.r7, 1u);
    EXPECT_EQ(at.r8, 0x4444u);
    EXPECT_EQ(ctx.r3, 0x7777u);
    // Builds a new context, since the call above has already changed the registers in ctx.
    EXPECT_SAME_FORMS(image_, Context(GetParam().format), &sub_825AEB20, FLAGS_native_c_runtime_storage_());
}

// E, A and G style letters have their own targets, and a letter that is none of the known ones,
// such as 'q', ends up with kCftogL.
INSTANTIATE_TEST_SUITE_P(Formats, CfltcvtDispatch,
                         testing::Values(DispatchCase{"LowerE", 'e', c_runtime::kCftoeL},
                                         DispatchCase{"UpperE", 'E', c_runtime::kCftoeL},
                                         DispatchCase{"LowerA", 'a', c_runtime::kCftoaL},
                                         DispatchCase{"UpperA", 'A', c_runtime::kCftoaL},
                                         DispatchCase{"LowerG", 'g', c_runtime::kCftogL},
                                         DispatchCase{"AnyOther", 'q', c_runtime::kCftogL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CfltcvtTest, FormatsFNativelyAndAnswersZero) {
    PPCContext ctx = Context('f');
    sub_825AEB20(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
    // Three decimals come from the precision in r7.
    EXPECT_EQ(number_test::ReadNarrow(image_, kBuffer), "6.500");
    EXPECT_TRUE(fakes_.CallsTo(c_runtime::kCftofL).empty());
}

TEST_F(CfltcvtTest, ADeclinedFGoesToCftofLWithTheLocaleBelowThePrecision) {
    PPCContext ctx = Context('f');
    // "6.500" and its NUL need six bytes, so Cftof refuses.
    ctx.r5 = 2;  // too small
    sub_825AEB20(ctx, image_.base());
    const auto calls = fakes_.CallsTo(c_runtime::kCftofL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r6, 3u);
    // This conversion takes no case argument, so the locale moves down two registers, from r9 to
    // r7, directly after the precision.
    EXPECT_EQ(calls[0].at_entry.r7, 0x4444u);
    EXPECT_EQ(calls[0].at_entry.r5, 2u);
    // The lambda is called on the spot to supply an untouched context with the same small size, so
    // the comparison also takes the declined path.
    EXPECT_SAME_FORMS(image_, [&] {
        PPCContext c = Context('f');
        c.r5 = 2;
        return c;
    }(), &sub_825AEB20, FLAGS_native_c_runtime_storage_());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
