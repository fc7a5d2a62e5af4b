// The throttle limit by direct calls: the skill's cap (0 to 100 points of
// 0.0078125 in the plausible set), the engine band (its reference 6400: the
// band from 5440, its middle 5888, its cut-off 6400; caps 0.5 below the
// middle, 0.125 above it), a driver without a vehicle taking the band's words as 0,
// and on every path f1 = the throttle output as the limit leaves it, equal
// in both forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "ai_drivers/records.h"
#include "pedals_fixture.h"

namespace pedals_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kReference = 6400.0f;

struct LimitCase {
    const char* name;
    float throttle;
    int16_t skill;
    float engine;
    float expect;
};

const LimitCase kLimitCases[] = {
    {"BelowTheBandOnlyTheSkillCaps", 0.9f, 90, 5200.0f, 90 * 0.0078125f},
    {"BelowTheSkillsCapNothingChanges", 0.25f, 90, 5200.0f, 0.25f},
    {"ANegativeSkillCapsAtZero", 0.5f, -5, 5200.0f, 0.0f},
    {"ASkillAbove100ActsAs100", 0.9f, 250, 5200.0f, 100 * 0.0078125f},
    {"ANegativeThrottleBecomesZero", -0.25f, 100, 5200.0f, 0.0f},
    {"AboveTheCutOffTheThrottleIsCut", 0.5f, 100, 6500.0f, 0.0f},
    {"AtTheCutOffTheUpperBandCaps", 0.5f, 100, 6400.0f, 0.125f},
    {"TheUpperBandCaps", 0.5f, 100, 6000.0f, 0.125f},
    {"TheLowerBandCaps", 0.75f, 100, 5500.0f, 0.5f},
    {"AtTheBandsStartTheLowerBandCaps", 0.75f, 100, 5440.0f, 0.5f},
    {"AtTheMiddleTheLowerBandCaps", 0.75f, 100, 5888.0f, 0.5f},
    {"UnderTheBandsCapNothingChanges", 0.25f, 100, 5500.0f, 0.25f},
    {"ANaNThrottleStays", kNaN, 100, 6000.0f, kNaN},
    // Neither below the band nor above its middle: the lower band's cap.
    {"ANaNEngineValueTakesTheLowerBandsCap", 0.9f, 90, kNaN, 0.5f},
};

class LimitThrottle : public testing::TestWithParam<LimitCase> {};

void Place(const PedalImage& image, const LimitCase& c) {
    image.SetFloat(dr::kThrottleOutput, c.throttle);
    image.image().Write<int16_t>(image.Driver() + dr::kSkill + ai_drivers::skill::kValues + 2, c.skill);
    image.SetEngine(c.engine, kReference);
}

void ExpectF1IsTheOutput(const PedalImage& image, const PedalImage::Run& run) {
    const uint32_t stored = image.FieldWord(run.image, dr::kThrottleOutput);
    EXPECT_EQ(std::bit_cast<uint64_t>(run.ctx.f1),
              std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(stored))));
}

TEST_P(LimitThrottle, CapsTheOutputAndLeavesItInF1) {
    const LimitCase& c = GetParam();
    const PedalImage image(ConstantSet::kPlausible);
    Place(image, c);
    ExpectSame(image.Compare(Step::kLimitThrottle));
    const auto run = image.RunNative(Step::kLimitThrottle);
    const float out = image.Field(run.image, dr::kThrottleOutput);
    if (std::isnan(c.expect)) {
        EXPECT_TRUE(std::isnan(out));
        EXPECT_TRUE(std::isnan(run.ctx.f1));
    } else {
        EXPECT_EQ(out, c.expect);
        ExpectF1IsTheOutput(image, run);
    }
    ExpectF1IsTheOutput(image, image.RunTranslated(Step::kLimitThrottle));
}

TEST_P(LimitThrottle, BothFormsAgreeOnScrambledConstants) {
    const PedalImage image(ConstantSet::kScrambled);
    Place(image, GetParam());
    ExpectSame(image.Compare(Step::kLimitThrottle));
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitThrottle, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A signalling NaN output keeps its bits in the word and in f1 in both forms.
TEST(LimitThrottleNaN, ASignallingNaNKeepsItsBits) {
    const PedalImage image(ConstantSet::kScrambled);
    image.SetWord(dr::kThrottleOutput, 0x7F800001u);
    const auto outcome = image.Compare(Step::kLimitThrottle);
    ExpectSame(outcome);
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), 0x7FF0000020000000ull);
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.translated.f1), 0x7FF0000020000000ull);
}

// Without a vehicle the band's words are taken as 0 (the engine value at the
// band's middle, so the lower cap applies) and the words at guest 2228 and
// 4660, where a vehicle at 0 would keep them, are not read: words planted
// there change nothing, in both forms.
struct PageZeroCase {
    const char* name;
    std::optional<float> engine, reference;  // written at 2228 and 4660
    float expect;
};

const PageZeroCase kPageZeroCases[] = {
    {"ACleanPageZeroCapsAtTheLowerBand", {}, {}, 0.5f},
    {"WordsAboveTheCutOffAtPageZeroDoNotCut", 1.0f, 0.5f, 0.5f},
    {"WordsBelowTheBandAtPageZeroDoNotLiftTheCap", 0.25f, 0.5f, 0.5f},
};

void PrintTo(const PageZeroCase& c, std::ostream* os) { *os << c.name; }

class LimitThrottleWithoutVehicle : public testing::TestWithParam<PageZeroCase> {};

TEST_P(LimitThrottleWithoutVehicle, TakesTheBandsWordsAsZero) {
    const PageZeroCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const PedalImage image(set, false);
        image.SetFloat(dr::kThrottleOutput, 0.75f);
        image.image().Write<int16_t>(image.Driver() + dr::kSkill + ai_drivers::skill::kValues + 2, 100);
        if (c.engine) image.image().Write<float>(ai_drivers::vehicle::kEngineValue, *c.engine);
        if (c.reference) image.image().Write<float>(4660, *c.reference);
        ExpectSame(image.Compare(Step::kLimitThrottle));
        if (set != ConstantSet::kPlausible) continue;
        for (const bool native : {true, false}) {
            const auto run = native ? image.RunNative(Step::kLimitThrottle) : image.RunTranslated(Step::kLimitThrottle);
            EXPECT_EQ(image.Field(run.image, dr::kThrottleOutput), c.expect);
            ExpectF1IsTheOutput(image, run);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitThrottleWithoutVehicle, testing::ValuesIn(kPageZeroCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pedals_test
