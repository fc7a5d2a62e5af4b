// The frame's display gamma: which table a setting chooses, that each table
// is the display's curve over sRGB levels, and the gamma pass's output
// against its table.
#include "graphics/renderer_layout/frame_gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "display/gamma.h"
#include "renderer_layout/case_name.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using native::FrameGammaTable;

struct ChoiceCase {
    const char* name;
    const char* setting;
    // Compared by address, so the table functions must return the same object on every call. Null
    // means that no gamma is applied.
    const FrameGammaTable* table;
    bool warns;
};

class FrameGammaChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FrameGammaChoiceTest, ChoosesTheTable) {
    const auto& c = GetParam();
    // Set up before the call, so that a warning logged during it can be found in Text().
    test_support::LogFileCapture log;
    EXPECT_EQ(native::ChooseFrameGamma(c.setting), c.table);
    // The setting is repeated in the warning exactly as given, including capitals and a trailing
    // space.
    const std::string warning =
        std::string("native renderer: --xbox_gamma=") + c.setting + ": not off, hdtv or power; off";
    EXPECT_EQ(log.Text().find(warning) != std::string::npos, c.warns) << log.Text();
    // An accepted setting must not log the flag's name at all, which also catches a warning worded
    // differently from the one above.
    if (!c.warns) {
        EXPECT_EQ(log.Text().find("xbox_gamma"), std::string::npos) << log.Text();
    }
}

// Matching is exact: a change of case or one trailing space makes a setting unknown. An unknown
// setting is not an error; it warns and gives the same null table as off.
INSTANTIATE_TEST_SUITE_P(
    Settings, FrameGammaChoiceTest,
    testing::Values(ChoiceCase{"OffChoosesNone", "off", nullptr, false},
                    ChoiceCase{"HdtvChoosesTheTelevisionTable", "hdtv", &native::HdtvGammaTable(), false},
                    ChoiceCase{"PowerChoosesThePowerLawTable", "power", &native::PowerGammaTable(), false},
                    ChoiceCase{"CapitalsWarnAndChooseNone", "Power", nullptr, true},
                    ChoiceCase{"HDTVInCapitalsWarns", "HDTV", nullptr, true},
                    ChoiceCase{"AnEmptySettingWarns", "", nullptr, true},
                    ChoiceCase{"ATrailingSpaceWarns", "power ", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The sRGB level k / 255 in linear light.
double DecodeSrgb(double x) { return x > 0.04045 ? std::pow((x + 0.055) / 1.055, 2.4) : x / 12.92; }
// Linear light to the television's signal: a straight line near black and a power curve above it.
// The pieces meet at 0.018, where both give about 0.081.
double EncodeTelevision(double x) { return x >= 0.018 ? 1.099 * std::pow(x, 0.45) - 0.099 : 4.5 * x; }
// The exponent is about 0.45, with no linear part near black.
double EncodePowerLaw(double x) { return std::pow(x, 1.0 / 2.2222223); }

struct TableCase {
    const char* name;
    // A function instead of a reference, so the table is fetched when the test runs.
    const FrameGammaTable& (*table)();
    double (*encode)(double);
};

class FrameGammaTableTest : public testing::TestWithParam<TableCase> {};

// Recomputes each entry from the formulas: level to linear light, then to the display's signal in
// 1,023ths. For level 128 the linear value is about 0.216; the power law makes it 0.5016, or code
// 513, and the television curve 0.452, or code 463. One code of slack allows for rounding, but
// both ends must be exact.
TEST_P(FrameGammaTableTest, IsTheDisplaysCurveOverSrgbLevelsWithinOneCode) {
    const FrameGammaTable& table = GetParam().table();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[255], 1023u);
    for (uint32_t k = 0; k < 256; ++k) {
        const long expected = std::lround(GetParam().encode(DecodeSrgb(k / 255.0)) * 1023.0);
        EXPECT_NEAR(table[k], expected, 1) << "entry " << k;
        // One code of slack could hide a step backwards between neighbours, so rising order is
        // checked separately.
        if (k > 0) {
            EXPECT_LE(table[k - 1], table[k]) << "entry " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, FrameGammaTableTest,
                         testing::Values(TableCase{"Hdtv", &native::HdtvGammaTable, &EncodeTelevision},
                                         TableCase{"Power", &native::PowerGammaTable, &EncodePowerLaw}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameGammaTable, EachTableTakenBackThroughItsDisplaysCurveIsTheSrgbLevel) {
    // The display curves to sRGB undo each table's encoding, leaving the
    // sRGB level k / 255 (to two codes of 1,023); the other display's curve
    // does not.
    const display::GammaCurve television = display::MakeGammaCurve(display::kDisplayGamma, true);
    const display::GammaCurve power = display::MakeGammaCurve({display::kGammaPowerLaw, 2.2222223f}, true);
    const FrameGammaTable& hdtv = native::HdtvGammaTable();
    const FrameGammaTable& power_table = native::PowerGammaTable();
    for (uint32_t k = 0; k < 256; ++k) {
        EXPECT_NEAR(television[hdtv[k]], k / 255.0 * 1023.0, 2.0) << "hdtv entry " << k;
        EXPECT_NEAR(power[power_table[k]], k / 255.0 * 1023.0, 2.0) << "power entry " << k;
    }
    // Shows that the tolerance above can tell the tables apart. Level 128 should come back as
    // about 514; by the formulas above, the wrong curve would give about 560 here and 462 in the
    // next check.
    EXPECT_GT(std::abs(television[power_table[128]] - 128 / 255.0 * 1023.0), 20.0);
    EXPECT_GT(std::abs(power[hdtv[128]] - 128 / 255.0 * 1023.0), 20.0);
}

struct OutputCase {
    const char* name;
    float value;
    float expected;  // in 1,023ths of the power table
};

class PowerGammaOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(PowerGammaOutputTest, FollowsTheTable) {
    EXPECT_NEAR(native::FrameGammaOutput(native::PowerGammaTable(), GetParam().value), GetParam().expected / 1023.0f,
                1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PowerGammaOutputTest,
    testing::Values(OutputCase{"BlackStaysBlack", 0.0f, 0.0f}, OutputCase{"WhiteStaysWhite", 1.0f, 1023.0f},
                    OutputCase{"Level1IsEntry1", 1.0f / 255.0f, 27.0f},
                    OutputCase{"Level128IsEntry128", 128.0f / 255.0f, 513.0f},
                    OutputCase{"HalfwayBetweenLevels0And1MixesTheirEntries", 0.5f / 255.0f, 13.5f},
                    OutputCase{"AQuarterPastLevel200", 200.25f / 255.0f, 799.0f * 0.75f + 803.0f * 0.25f},
                    OutputCase{"AboveWhiteIsClamped", 4.0f, 1023.0f}, OutputCase{"BelowBlackIsClamped", -0.5f, 0.0f},
                    OutputCase{"NotANumberReadsAsBlack", std::nanf(""), 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The tolerance of 1e-4 is about a tenth of a code, enough for float rounding in k / 255 but too
// small for a neighbouring entry that differs by a code.
TEST(PowerGammaOutput, MatchesTheTableAtEveryLevel) {
    const FrameGammaTable& table = native::PowerGammaTable();
    for (uint32_t k = 0; k < 256; ++k)
        EXPECT_NEAR(native::FrameGammaOutput(table, static_cast<float>(k) / 255.0f), table[k] / 1023.0f, 1e-4f)
            << "level " << k;
}

TEST(GammaDispatchGroups, CoverTheWholeFrameInEightByEight) {
    EXPECT_EQ(native::GammaDispatchGroups({1280, 720}), (native::Extent{160, 90}));
    EXPECT_EQ(native::GammaDispatchGroups({1281, 721}), (native::Extent{161, 91}));
    EXPECT_EQ(native::GammaDispatchGroups({1, 1}), (native::Extent{1, 1}));
    // Rounding up as (width + 7) / 8 in 32 bits would wrap to 6 / 8 = 0 groups here.
    EXPECT_EQ(native::GammaDispatchGroups({0xFFFFFFFFu, 8}), (native::Extent{0x20000000u, 1})) << "no wrap";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
