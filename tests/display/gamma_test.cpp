// The display gamma curves: sRGB, BT.709 and power-law kinds in both
// directions with their rounding rule, and the two ramp forms through a curve.
#include "display/gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
namespace QEL_TEST_UNIT {

using display::Gamma;
using display::GammaCurve;
using display::PwlEntry;

// Builds curves with MakeGammaCurve from a kind, an exponent and a direction, and checks them
// first entry by entry, then as whole tables for shape, identity and inversion. A curve has 1,024
// entries, indexed and valued in ten-bit codes. The ramp tests then pass a curve to
// ApplyGammaCurve, partly a made-up one, so that an error in applying a curve shows apart from an
// error in building it. Ramp words are 16 bits wide with the code in the top ten, which is why
// expected values are written as a code shifted left by 6.
constexpr Gamma kBt709 = display::kDisplayGamma;  // kind 2
// The exponent is 1 / 0.45, close to the overall shape of the sRGB curve, so this kind nearly
// cancels it: code 512 stays 512 both ways.
constexpr Gamma kPower = {3, 2.2222223f};

struct EntryCase {
    const char* name;
    Gamma gamma;
    bool to_srgb;
    uint32_t entry;
    uint16_t value;
};

class GammaCurveEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(GammaCurveEntryTest, HasTheValue) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(display::MakeGammaCurve(c.gamma, c.to_srgb)[c.entry], c.value);
}

// From sRGB, a code is decoded to linear light and then encoded with the display's curve. Code 512
// is 0.2145 linear, and 1.099 * 0.2145 ^ 0.45 - 0.099 = 0.4507, which is 461 of 1,023. Near black
// both curves are straight lines: 2 / 12.92 * 4.5 = 0.70, which rounds to 1 where truncation would
// give 0. The power law encodes with 1 / exponent, so an exponent of -1 turns entry 0 into a
// division by zero, hence the infinity.
INSTANTIATE_TEST_SUITE_P(
    Entries, GammaCurveEntryTest,
    testing::Values(EntryCase{"Bt709FromSrgbMiddle", kBt709, false, 512, 461},
                    EntryCase{"Bt709FromSrgbNearBlackIsOnTheLinearParts", kBt709, false, 2, 1},
                    EntryCase{"Bt709ToSrgbMiddle", kBt709, true, 512, 559},
                    EntryCase{"PowerLawFromSrgbUndoesTheSrgbCurveNearly", kPower, false, 512, 512},
                    EntryCase{"PowerLawToSrgbUndoesTheSrgbCurveNearly", kPower, true, 512, 512},
                    // ((512 / 1023 + 0.055) / 1.055) ^ 2.4 = 0.2145 of 1,023: from sRGB the
                    // power law's result is not encoded again.
                    EntryCase{"PowerLawOfOneFromSrgbIsLinearLight", {3, 1.0f}, false, 512, 219},
                    // Rounding: a NaN becomes 0; an infinity and values past 1,023 become 1,023.
                    EntryCase{"ANaNExponentGivesZero", {3, std::numeric_limits<float>::quiet_NaN()}, false, 512, 0},
                    EntryCase{"AnInfiniteValueGivesTheTop", {3, -1.0f}, false, 0, 1023},
                    EntryCase{"AValuePastTheTopIsClamped", {3, -1.0f}, false, 1, 1023}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
    const char* name;
    Gamma gamma;
};

class GammaCurveKindTest : public testing::TestWithParam<KindCase> {};

// The ends must stay put, or black would be lifted and white dimmed.
TEST_P(GammaCurveKindTest, KeepsBothEndsInBothDirections) {
    for (bool to_srgb : {false, true}) {
        const GammaCurve curve = display::MakeGammaCurve(GetParam().gamma, to_srgb);
        EXPECT_EQ(curve[0], 0u) << to_srgb;
        EXPECT_EQ(curve[1023], 1023u) << to_srgb;
        // Neighbours may be equal, since rounding merges dark codes: with BT.709 from sRGB, entry
        // 1 is 0.35 and becomes 0 like entry 0.
        for (uint32_t i = 1; i < 1024; ++i) ASSERT_LE(curve[i - 1], curve[i]) << i << " " << to_srgb;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GammaCurveKindTest,
                         testing::Values(KindCase{"Srgb", {1, 2.2222223f}}, KindCase{"Bt709", kBt709},
                                         KindCase{"PowerLaw", kPower}, KindCase{"KindZero", {0, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exponent of 5 would bend the curve visibly if this kind used it.
TEST(GammaCurve, SrgbIsTheIdentityInBothDirections) {
    for (bool to_srgb : {false, true}) {
        const GammaCurve curve = display::MakeGammaCurve({display::kGammaSrgb, 5.0f}, to_srgb);
        for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(curve[i], i) << i << " " << to_srgb;
    }
}

TEST(GammaCurve, EveryKindButSrgbAndPowerLawIsBt709AndIgnoresTheExponent) {
    for (bool to_srgb : {false, true}) {
        const GammaCurve bt709 = display::MakeGammaCurve(kBt709, to_srgb);
        for (uint32_t kind : {0u, 4u, 0xFFFFFFFFu})
            EXPECT_EQ(display::MakeGammaCurve({kind, 0.5f}, to_srgb), bt709) << kind << " " << to_srgb;
        // Without this the equalities above would also hold if the kind were ignored altogether.
        EXPECT_NE(display::MakeGammaCurve(kPower, to_srgb), bt709);
    }
}

// An exact round trip is impossible in ten bits. With BT.709, entries 2, 3 and 4 all become 1 on
// the way from sRGB, and 1 comes back as 3, so 2 and 4 end one code off.
TEST(GammaCurve, TheTwoDirectionsUndoEachOther) {
    for (const Gamma& gamma : {kBt709, kPower}) {
        const GammaCurve from = display::MakeGammaCurve(gamma, false);
        const GammaCurve to = display::MakeGammaCurve(gamma, true);
        for (uint32_t i = 0; i < 1024; ++i) ASSERT_NEAR(to[from[i]], i, 1) << gamma.kind << " entry " << i;
    }
}

// A curve with a distinct value for most entries, so that an index off by
// one shows.
GammaCurve Scrambled() {
    GammaCurve curve{};
    // As 37 is odd, multiplying by it modulo 1,024 hits each code once. Neighbouring entries lie
    // 37 apart (modulo 1,024), and the mask keeps the values within ten bits, so the shift by 6
    // cannot overflow a word.
    for (uint32_t i = 0; i < 1024; ++i) curve[i] = static_cast<uint16_t>((i * 37 + 5) & 1023);
    return curve;
}

TEST(ApplyGammaCurve, EachValueGoesThroughTheCurveByItsTopTenBits) {
    const GammaCurve curve = Scrambled();
    display::GammaRamp ramp{};
    ramp[0][0] = 0x8000;    // code 512: (512 * 37 + 5) & 1023 = 517
    ramp[0][1] = 0x803F;    // the same code: the low 6 bits are dropped
    ramp[1][7] = 0x0040;    // code 1: 42
    ramp[2][255] = 0xFFFF;  // code 1023: 992
    const display::GammaRamp out = display::ApplyGammaCurve(curve, ramp);
    EXPECT_EQ(out[0][0], 517u << 6);
    EXPECT_EQ(out[0][1], 517u << 6);
    EXPECT_EQ(out[1][7], 42u << 6);
    EXPECT_EQ(out[2][255], 992u << 6);
    // Words left at zero are converted too: they take entry 0, which is 5 here.
    EXPECT_EQ(out[1][8], 5u << 6) << "code 0";
}

TEST(ApplyGammaCurve, TheTopOfTheRampIsTheCurvesLastEntry) {
    display::GammaRamp ramp{};
    for (auto& channel : ramp) channel.fill(0xFFFF);
    // 1023 << 6 is 0xFFC0: the low six bits of the output stay clear, so even a full input word
    // does not come out as 0xFFFF.
    for (const auto& channel : display::ApplyGammaCurve(display::MakeGammaCurve(kBt709, false), ramp))
        for (uint16_t value : channel) ASSERT_EQ(value, 0xFFC0u);
}

struct SegmentCase {
    const char* name;
    PwlEntry in;
    PwlEntry out;
};

class ApplyGammaCurvePwlTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(ApplyGammaCurvePwlTest, MapsBothEndsOfTheSegment) {
    // A falling curve: entry i is 1023 - i.
    GammaCurve falling{};
    for (uint32_t i = 0; i < 1024; ++i) falling[i] = static_cast<uint16_t>(1023 - i);
    display::PwlRamp pwl{};
    // The neighbouring segment 4 stays zero and shows what an untouched one becomes.
    pwl[1][5] = GetParam().in;  // green, segment 5
    const display::PwlRamp out = display::ApplyGammaCurve(falling, pwl);
    EXPECT_EQ(out[1][5], GetParam().out);
    EXPECT_EQ(out[1][4], (PwlEntry{1023 << 6, 0})) << "an empty segment at code 0";
}

// Start and rise are each cut to ten bits before they are added. In the low-bits case, adding the
// raw words first gives 6463 + 3263 = 9726, which is code 151 instead of 150, and the rise would
// be off by one code. A fall of 50 codes is stored as 0x10000 - 3200 = 0xF380.
INSTANTIATE_TEST_SUITE_P(
    Segments, ApplyGammaCurvePwlTest,
    testing::Values(
        // Codes 100 to 150: 923 falling by 50, the rise kept in 16 bits.
        SegmentCase{"AFallingRiseWrapsInSixteenBits", {100 << 6, 50 << 6}, {923 << 6, 0x10000 - (50 << 6)}},
        SegmentCase{
            "TheLowBitsOfBothAreDropped", {(100 << 6) | 0x3F, (50 << 6) | 0x3F}, {923 << 6, 0x10000 - (50 << 6)}},
        // Codes 1000 and 1000 + 1023, clamped to 1023: 23 down to 0.
        SegmentCase{"AnEndPastTheLastCodeIsClamped", {1000 << 6, 0xFFFF}, {23 << 6, 0x10000 - (23 << 6)}},
        SegmentCase{"NoRiseStaysNone", {512 << 6, 0}, {511 << 6, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplyGammaCurvePwl, ASegmentReachingPastTheTopEndsAtTheCurvesLastEntry) {
    const GammaCurve curve = display::MakeGammaCurve(kBt709, false);
    display::PwlRamp pwl{};
    pwl[0][0] = {0x8000, 0xFFFF};    // code 512 + 1023
    pwl[2][127] = {0x8000, 0x7FC0};  // code 512 + 511 = 1023
    const display::PwlRamp out = display::ApplyGammaCurve(curve, pwl);
    // The end is clamped to 1023 before the lookup, so the rise is 562 codes, the same as for the
    // segment that ends exactly there.
    EXPECT_EQ(out[0][0], (PwlEntry{461 << 6, (1023 - 461) << 6}));
    EXPECT_EQ(out[2][127], out[0][0]);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
