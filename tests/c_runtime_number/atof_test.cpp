// atof through its override: the title's scanner, 12-byte arithmetic and
// rounding, the locale read in place, and declines to the translated _atof_l.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>

#include "c_runtime/flags.h"
#include "c_runtime/number_guest_data.h"
#include "c_runtime/number_overrides.h"
#include "guest/fp_mode.h"
#include "number_tables.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

// Runs sub_825AB1C0 on texts placed in a guest image and compares the bits it leaves in f1 with a
// wanted double. The fixture writes the number tables, turns the native storage flag on and binds
// kAtofL to a body that just answers 99.0, so a test can tell a native result from a decline.
// Table and random tests cover the value, later ones edit the locale or the powers of ten first,
// and the decline tests check what reaches kAtofL. The flag outlives a test, so the constructor
// sets it again each time.
constexpr uint32_t kText = 0x40000100;
// None of the fixed texts has this value, so finding it in f1 shows that the fake kAtofL body
// answered.
constexpr double kFromTranslated = 99.0;

class AtofTest : public testing::Test {
protected:
    AtofTest() {
        number_test::WriteNumberTables(image_);
        fakes_.BindBody(c_runtime::kAtofL, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kFromTranslated; });
        FLAGS_native_c_runtime_storage_().set(true);
    }

    // Starts from a fresh context, so no register left by an earlier text reaches the next call.
    // Edits a test made to guest memory stay in force.
    PPCContext Call(std::string_view text) {
        image_.WriteText(kText, text);
        PPCContext ctx = MakeContext();
        ctx.r3 = kText;
        sub_825AB1C0(ctx, image_.base());
        return ctx;
    }
    // Bits tell -0.0 from 0.0, which compare equal as doubles.
    uint64_t Bits(std::string_view text) { return std::bit_cast<uint64_t>(Call(text).f1); }

    // Declared ahead of fakes_, which is constructed from it: members are built in this order.
    GuestImage image_;
    FakeCallees fakes_{image_};
};

struct AtofCase {
    const char* name;
    const char* text;
    uint64_t bits;
};

class AtofTable : public AtofTest, public testing::WithParamInterface<AtofCase> {};

TEST_P(AtofTable, GivesTheTitlesDouble) {
    EXPECT_EQ(Bits(GetParam().text), GetParam().bits) << std::hex << GetParam().bits;
    EXPECT_TRUE(fakes_.CallsTo(c_runtime::kAtofL).empty()) << "handled natively";
}

constexpr uint64_t B(double d) { return std::bit_cast<uint64_t>(d); }

// A minus sign survives only if a digit was read: "-0.000" gives -0.0, but a lone "-" gives +0.0.
// An exponent letter needs digits after it, so "1e+" is 1. Of 29 digits, 25 are taken and the
// other four count as a factor of 10^4, which keeps the value at 1.23e28.
INSTANTIATE_TEST_SUITE_P(
    Texts, AtofTable,
    testing::Values(
        AtofCase{"OneAndAHalf", "1.5", B(1.5)},
        AtofCase{"SpacesThenMinusZero", "  -0", B(-0.0)},
        AtofCase{"ALoneMinusIsPlusZero", "-", B(0.0)},
        AtofCase{"ALonePointIsPlusZero", ".", B(0.0)},
        AtofCase{"TwoSignsAreNoNumber", "-+7", B(0.0)},
        AtofCase{"MinusZeroFraction", "-0.000", B(-0.0)},
        AtofCase{"LeadingZerosThenX", "0x10", B(0.0)},
        AtofCase{"AnExponentLetterAlone", "1e", B(1.0)},
        AtofCase{"AnExponentSignAlone", "1e+", B(1.0)},
        AtofCase{"DIsAnExponentLetter", "2d3", B(2000.0)},
        AtofCase{"APlusEndsTheNumber", "1+5", B(1.0)},
        AtofCase{"WhiteSpaceOfTheLocaleAndTheScanner", "\t\n\v 42", B(42.0)},
        AtofCase{"PointFirst", ".5", B(0.5)},
        AtofCase{"PointLast", "5.", B(5.0)},
        AtofCase{"LeadingZeros", "00012", B(12.0)},
        AtofCase{"OneTenth", "0.1", B(0.1)},
        AtofCase{"ExponentZerosAreSkipped", "1e0001", B(10.0)},
        AtofCase{"NegativeExponent", "-25e-3", B(-0.025)},
        AtofCase{"ExponentLimitIsInfinity", "1e5201", B(INFINITY)},
        AtofCase{"AHugeExponentIsInfinity", "1e99999999999", B(INFINITY)},
        AtofCase{"ANegativeHugeExponentKeepsTheSign", "-1e-5201", B(-0.0)},
        AtofCase{"BelowTheExponentLimitIsZero", "1e-5201", B(0.0)},
        AtofCase{"OverflowInTheArithmetic", "-1e5200", B(-INFINITY)},
        AtofCase{"LargestDouble", "1.7976931348623157e308", 0x7FEFFFFFFFFFFFFFull},
        AtofCase{"AboveTheLargestDouble", "1.8e308", B(INFINITY)},
        AtofCase{"SmallestNormal", "2.2250738585072014e-308", 0x0010000000000000ull},
        AtofCase{"SmallestDenormal", "4.9406564584124654e-324", 0x0000000000000001ull},
        // 2^53 + 3 lies halfway between two doubles: the tie is truncated.
        AtofCase{"AnExactTieIsTruncated", "9007199254740995", 0x4340000000000001ull},
        // 25 digits whose first 24 cross a multiple of 2^13 when the 24th
        // digit rises: the 64 bits kept before scaling then differ, and so do
        // the doubles. The 24th digit (9) is raised and carries.
        AtofCase{"TheTwentyFourthDigitIsRaised", "1000000000000000050380790", 0x44EA784379D99DB5ull},
        // The same for a 24th digit below 5 and a 25th digit of 9, which is
        // never consulted.
        AtofCase{"TheTwentyFifthDigitIsIgnored", "1000000000000000318832639", 0x44EA784379D99DB6ull},
        AtofCase{"DigitsPastTwentyFiveRaiseTheExponent", "12345678901234567890123456789", B(1.2345678901234568e28)}),
    [](const auto& info) { return std::string(info.param.name); });

// True when the text's value lies exactly halfway between `nearest` and its
// neighbour (as far as the host's 64-bit long double can tell).
bool ExactTie(const std::string& text, double nearest) {
    const long double wide = std::strtold(text.c_str(), nullptr);
    // An exactly representable text is no tie.
    if (wide == static_cast<long double>(nearest)) return false;
    // The neighbour on the text's side. For 9007199254740995 strtod gives ...996, the neighbour
    // below is ...994, and both lie 1 away, so it is a tie.
    const double other = std::nextafter(nearest, wide > nearest ? INFINITY : -INFINITY);
    return std::fabs(wide - static_cast<long double>(nearest)) == std::fabs(static_cast<long double>(other) - wide);
}

// Ordinary decimal texts give the nearest double, as the host's strtod does.
TEST_F(AtofTest, OrdinaryTextsGiveTheNearestDouble) {
    // A fixed seed gives the same texts on each run.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&](uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the upper bits, since the low bits of a generator modulo 2^64 repeat after short
        // periods.
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 400; ++i) {
        std::string text = next(4) == 0 ? "-" : "";
        const uint64_t digits = 1 + next(15);
        for (uint64_t d = 0; d < digits; ++d) {
            text += static_cast<char>('0' + next(10));
            // The position is drawn anew for each digit, so a text may hold no point or several. A
            // second point ends the number, and the exponent after it is then not read.
            if (d == next(digits)) text += '.';
        }
        // Exponents run from -300 to 299. With up to 15 digits before them, some texts overflow to
        // infinity and some fall among the denormals.
        text += "e" + std::to_string(static_cast<int>(next(600)) - 300);
        const double nearest = std::strtod(text.c_str(), nullptr);
        if (ExactTie(text, nearest)) continue;  // the title truncates these; the host rounds to even
        EXPECT_EQ(Bits(text), B(nearest)) << text;
    }
}

TEST_F(AtofTest, ReadsTheDecimalPointOfTheLocale) {
    number_test::SetDecimalPoint(image_, ',');
    EXPECT_EQ(Bits("1,5"), B(1.5));
    // With a comma as the decimal point, '.' ends the number after the 1.
    EXPECT_EQ(Bits("1.5"), B(1.0));
}

TEST_F(AtofTest, SkipsWhatTheLocaleCallsSpace) {
    number_test::SetClassOf(image_, 'x', c_runtime::kClassSpace);
    EXPECT_EQ(Bits("xx3"), B(3.0));
}

TEST_F(AtofTest, ScalesWithThePowersOfTenInGuestMemory) {
    // Exponent 0x4003 less the bias 0x3FFF is 4, and the top mantissa word 0xA0000000 stands for
    // 1.25, so the value is 1.25 * 16 = 20. With it in place of 10, "3e1" becomes 3 * 20 = 60.
    c_runtime::LongDouble12 twenty{0x4003, 0xA0000000u, 0, 0};
    uint8_t bytes[12];
    twenty.Store(bytes);
    image_.WriteBytes(c_runtime::kPositivePowersOfTen, bytes);  // the entry for 10^1
    EXPECT_EQ(Bits("3e1"), B(60.0));
    EXPECT_EQ(Bits("3e2"), B(300.0)) << "another entry";
}

TEST_F(AtofTest, ClearsFlushModeFirst) {
    image_.WriteText(kText, "0.25");
    PPCContext ctx = MakeContext();
    ctx.r3 = kText;
    // The host's MXCSR is saved before flush mode is set and put back after the call, so later
    // tests do not run in a changed mode.
    const unsigned host = _mm_getcsr();
    guest::SetFlushMode(ctx);
    sub_825AB1C0(ctx, image_.base());
    _mm_setcsr(host);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(ctx.f1, 0.25);
}

struct DeclineCase {
    const char* name;
    bool native;
    uint32_t max_char_length;
    uint32_t text;
};

class AtofDecline : public AtofTest, public testing::WithParamInterface<DeclineCase> {};

TEST_P(AtofDecline, RunsTheTranslatedAtofLWithNoLocale) {
    const auto& c = GetParam();
    // Each case has one reason to decline: the flag is off, characters may take two bytes, or the
    // text pointer is null.
    FLAGS_native_c_runtime_storage_().set(c.native);
    number_test::SetMaxCharLength(image_, c.max_char_length);
    image_.WriteText(kText, " 2.5");
    PPCContext ctx = MakeContext();
    ctx.r3 = c.text;
    // A nonzero value, so that the zero seen at kAtofL's entry must have been set by the override.
    ctx.r4 = 0x12345678;
    sub_825AB1C0(ctx, image_.base());
    // Restored before the assertions, because a failing ASSERT_EQ leaves the test at once.
    FLAGS_native_c_runtime_storage_().set(true);
    const auto calls = fakes_.CallsTo(c_runtime::kAtofL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, c.text);
    EXPECT_EQ(calls[0].at_entry.r4, 0u);
    EXPECT_EQ(ctx.f1, kFromTranslated);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtofDecline,
                         testing::Values(DeclineCase{"SwitchOff", false, 1, kText},
                                         DeclineCase{"MultibyteLocale", true, 2, kText},
                                         DeclineCase{"NullText", true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtofTest, ADeclineLeavesWhatTheTranslatedFormLeaves) {
    // A maximum character length of 2 makes the override decline, so the comparison covers that
    // path.
    number_test::SetMaxCharLength(image_, 2);
    image_.WriteText(kText, "7");
    PPCContext ctx = MakeContext();
    ctx.r3 = kText;
    EXPECT_SAME_FORMS(image_, ctx, &sub_825AB1C0, FLAGS_native_c_runtime_storage_());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
