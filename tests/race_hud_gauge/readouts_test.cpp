// The gauge HUD's readouts against the host model on both title-word sets:
// the shared digit rule as one table (through the full display's speed), each
// other digit caller once, the level bar over its threshold (with a range of
// no width), the two input bars at the ends of an input's range.
#include <cmath>
#include <limits>

#include "gauge_hud_world.h"

PPC_FUNC(sub_82216E00);  // RaceHud::SetGaugeSpeedDigits
PPC_FUNC(sub_82216EE8);  // RaceHud::SetGaugeSpeedOnlyDigits
PPC_FUNC(sub_822175A0);  // RaceHud::SetGaugeLevelBar
PPC_FUNC(sub_82217638);  // RaceHud::SetGaugeBarA
PPC_FUNC(sub_82217690);  // RaceHud::SetGaugeBarB

namespace race_hud_gauge_test {
namespace {

using GaugeDigits = GaugeHudWorld;
using GaugeLevelBar = GaugeHudWorld;
using GaugeInputBars = GaugeHudWorld;

// The digit rule: at most 999 (unsigned) right-aligned, the units always
// shown and leading zeros blank; with two nodes the hundreds are dropped.
// The plausible set's base is ten, so its pictures are pinned as well.
TEST_P(GaugeDigits, TheSpeedDigitsFollowTheDigitRule) {
    constexpr uint32_t U = kUntouched;
    struct Case {
        uint32_t count;
        int32_t value;
        std::vector<uint32_t> pictures;  // with base ten
    };
    const Case cases[] = {
        {3, 0, {0, 0, 1}},      {3, 7, {0, 0, 8}},      {3, 10, {0, 2, 1}},     {3, 57, {0, 6, 8}},
        {3, 100, {2, 1, 1}},    {3, 105, {2, 1, 6}},    {3, 999, {10, 10, 10}}, {3, 1000, {U, U, U}},
        {3, -1, {U, U, U}},     {3, INT32_MIN, {U, U, U}}, {2, 150, {6, 1}},    {2, 7, {0, 8}},
        {1, 0, {1}},            {4, 999, {0, 10, 10, 10}}, {0, 5, {}},
    };
    for (const Case& c : cases) {
        SeedGroup(-1, gn::kSpeedDigits, 40, c.count);
        Run(&sub_82216E00, {kView, static_cast<uint32_t>(c.value)});
        model_.Speed(gn::kSpeedDigits, static_cast<uint32_t>(c.value));
        ExpectModel("speed digits");
        if (GetParam() == ConstantSet::kPlausible) {
            EXPECT_EQ(Pictures(M22(), -1, 40, c.count), c.pictures) << c.count << " nodes, " << c.value;
        }
    }
    // The unused first argument is not read.
    SeedGroup(-1, gn::kSpeedDigits, 40, 3);
    Run(&sub_82216E00, {0, 42});
    EXPECT_EQ(Pictures(M22(), -1, 40, 3)[2], 3u);
}

// The speed-only display's digits are group (-1, 4); the full display's
// stay.
TEST_P(GaugeDigits, TheSpeedOnlyDigitsAreTheirOwnGroup) {
    SeedGroups();
    for (uint32_t value : {0u, 999u, 1000u, 86u}) {
        Run(&sub_82216EE8, {kView, value});
        model_.Speed(gn::kSpeedOnlyDigits, value);
        ExpectModel("speed-only digits");
    }
}

// The level value is kept as a single; above the threshold the bar's scale
// is the value's share of the range, its visibility left; at the threshold,
// below it or unordered the bar is hidden, its scale left.
TEST_P(GaugeLevelBar, TheBarShowsTheShareAboveTheThresholdAndHidesOtherwise) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float full, threshold;
        double x;
    };
    const Case cases[] = {
        {0.75f, 0.25f, 0.5},  {0.75f, 0.25f, 0.25}, {0.75f, 0.25f, std::nextafter(0.25f, 1.0f)},
        {0.75f, 0.25f, 0.0},  {0.75f, 0.25f, -3.0}, {0.75f, 0.25f, nan}, {0.75f, 0.25f, 1e30},
        {0.75f, 0.25f, 0.1 + 1e-12},  // rounded to a single for the kept value
        {0.75f, nan, 0.5},    {nan, 0.25f, 0.5},   {0.25f, 0.25f, 0.5},  // a range of no width: +inf
        {-1.0f, -1.0f, 0.0},  // no width and a zero value: NaN, which draws nothing
        {0.25f, 0.25f, 0.25}, {inf, 0.25f, 0.5},
    };
    for (const Case& c : cases) {
        Seed(-1, gn::kLevelBar, nd::kVisible, 1);
        Seed(-1, gn::kLevelBar, nd::kFill, kUntouched);
        SeedStateF(gh::kLevelFull, c.full);
        SeedStateF(gh::kLevelThreshold, c.threshold);
        SeedState(gh::kLevel, kUntouched);
        Run(&sub_822175A0, {kView}, c.x);
        model_.LevelBar(c.x);
        ExpectModel("level bar");
    }
    // Pinned: the threshold itself hides; no width gives +inf, 0 over no width
    // the default NaN.
    SeedStateF(gh::kLevelFull, 0.25f);
    SeedStateF(gh::kLevelThreshold, 0.25f);
    Seed(-1, gn::kLevelBar, nd::kVisible, 1);
    Run(&sub_822175A0, {kView}, 0.5);
    EXPECT_EQ(Bits(NodeOf(-1, gn::kLevelBar) + nd::kFill), 0x7F800000u);
    EXPECT_EQ(Word(NodeOf(-1, gn::kLevelBar) + nd::kVisible), 1u);
    SeedStateF(gh::kLevelFull, -1.0f);
    SeedStateF(gh::kLevelThreshold, -1.0f);
    Run(&sub_822175A0, {kView}, 0.0);
    EXPECT_EQ(Bits(NodeOf(-1, gn::kLevelBar) + nd::kFill), 0x7FC00000u);
    Run(&sub_822175A0, {kView}, -1.0);
    EXPECT_EQ(Word(NodeOf(-1, gn::kLevelBar) + nd::kVisible), 0u);
}

// The tick hands the bars the input factor times an input; each bar takes
// the value rounded to a single as its scale, the other bar's left.
TEST_P(GaugeInputBars, EachBarTakesItsScale) {
    for (int32_t input : {-32768, 32767, 0, -1}) {
        const float x = pf::Mul(static_cast<float>(input), K(kInputFactor));
        Run(&sub_82217638, {kView}, x);
        model_.Bar(gn::kInputBarA, x);
        ExpectModel("bar A");
        Run(&sub_82217690, {0}, x * 0.5f);
        model_.Bar(gn::kInputBarB, x * 0.5f);
        ExpectModel("bar B");
    }
    EXPECT_EQ(Bits(NodeOf(-1, gn::kInputBarA) + nd::kFill),
              std::bit_cast<uint32_t>(pf::Mul(-1.0f, K(kInputFactor))));
    // A double is rounded to nearest single.
    Run(&sub_82217638, {kView}, 1.0 + 0x1.8p-24);
    EXPECT_EQ(Bits(NodeOf(-1, gn::kInputBarA) + nd::kFill), std::bit_cast<uint32_t>(1.0f + 0x1p-23f));
}

GAUGE_BOTH_SETS(GaugeDigits);
GAUGE_BOTH_SETS(GaugeLevelBar);
GAUGE_BOTH_SETS(GaugeInputBars);

}  // namespace
}  // namespace race_hud_gauge_test
