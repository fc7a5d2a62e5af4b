// The slide limit after steering at a corner point (LimitSlide, called
// directly with the flag word's address in r5): its speed gates, the slide
// test and the cut, in both forms on both constant sets; then what the cut
// means, on the plausible set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "ai_drivers/records.h"
#include "cornering_fixture.h"

namespace cornering_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kLeastSpeed = 0x82002568u;
constexpr uint32_t kSlideSpeed = 0x82002A0Cu;
constexpr uint32_t kSlideYawBound = 0x82002A10u;
constexpr uint32_t kSlideCut = 0x820021E8u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Sliding by default: a corner turning with sign -1 (outward +1), the
// accumulator 0.25 over the range 0.53125 well above the sliding value, the
// yaw below its bound, 96 km/h.
Driver Sliding() { return Driver{.yaw = -0.0625f, .accumulator = 0.25f}; }

constexpr bool kCuts = true, kLeavesAlone = false;

struct SlideCase {
    const char* name;
    std::function<void(const CornerImage&)> prepare;
    bool cuts;  // on the plausible set: the throttle demand cleared and the accumulator cut, else nothing written
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

float Below(float x) { return std::nextafter(x, -std::numeric_limits<float>::infinity()); }

const SlideCase kSlideCases[] = {
    {"SlidingBelowTheYawBoundCuts", [](const CornerImage& w) { w.Set(Sliding()); }, kCuts},
    {"BelowTheLeastSpeedStops",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.speed = Below(w.K(kLeastSpeed));
         d.target_speed = 0.0f;  // the target speed's share would let it on
         w.Set(d);
     },
     kLeavesAlone},
    {"BelowTheSlideSpeedAndTheTargetSpeedsShareStops",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.speed = Below(w.K(kSlideSpeed));
         d.target_speed = 1.0e6f;
         w.Set(d);
     },
     kLeavesAlone},
    {"BelowTheSlideSpeedAboveTheTargetSpeedsShareGoesOn",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.speed = Below(w.K(kSlideSpeed));
         d.target_speed = 1.25f * d.speed;  // above the speed, its share below
         w.Set(d);
     },
     kCuts},
    {"AtTheSlideSpeedTheTargetSpeedIsNotAsked",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.speed = w.K(kSlideSpeed);
         d.target_speed = 1.0e6f;
         w.Set(d);
     },
     kCuts},
    {"NaNSpeedPassesTheSpeedGates",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.speed = kNaN;
         w.Set(d);
     },
     kCuts},
    {"AccumulatorBelowZeroTakesTheOtherRange",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.accumulator = -0.25f;
         w.Set(d);
     },
     kCuts},
    {"NotSlidingTowardTheOutsideStops",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.accumulator = 0.01f;
         w.Set(d);
     },
     kLeavesAlone},
    {"YawAtItsBoundKeepsTheThrottle",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.yaw = w.K(kSlideYawBound);  // outward is +1: q is the yaw itself
         w.Set(d);
     },
     kLeavesAlone},
    {"ZeroRangeDividesToInfinity",
     [](const CornerImage& w) {
         Driver d = Sliding();
         d.range320 = 0.0f;
         w.Set(d);
     },
     kCuts},
    {"NonZeroFlagWordAddsNothing",
     [](const CornerImage& w) {
         w.Set(Sliding());
         w.image().Write<uint32_t>(kArgumentWord, 1);
     },
     kCuts},
};

class SlideForms : public testing::TestWithParam<std::tuple<SlideCase, ConstantSet>> {};

TEST_P(SlideForms, AgreeWordForWord) {
    const auto& [c, set] = GetParam();
    const CornerImage w(set);
    w.Set(Corner{.turn_sign = -1.0f});
    c.prepare(w);
    ExpectSame(w.Compare(Call::kLimitSlide));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideForms,
                         testing::Combine(testing::ValuesIn(kSlideCases),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// Whether each case cuts, in both forms, on the plausible set.
class SlideOutcome : public testing::TestWithParam<std::tuple<SlideCase, bool>> {};

TEST_P(SlideOutcome, CutsAsNamed) {
    const auto& [c, native] = GetParam();
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.turn_sign = -1.0f});
    c.prepare(w);
    const float s = w.image().Read<float>(w.driver() + dr::kSteerAccumulator);
    const auto after = w.After(Call::kLimitSlide, native);
    if (c.cuts) {
        EXPECT_EQ(after.Read<float>(w.driver() + dr::kThrottleDemand), w.K(kZero));
        EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), s * w.K(kSlideCut));
    } else {
        EXPECT_TRUE(test_support::ChangedAddresses(w.image(), after).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideOutcome, testing::Combine(testing::ValuesIn(kSlideCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

class SlideMeaning : public testing::TestWithParam<bool> {
protected:
    bool native() const { return GetParam(); }
};

// The cut multiplies the accumulator as it was read, not the value divided
// by the steering range that the slide test used.
TEST_P(SlideMeaning, TheCutMultipliesTheAccumulatorBeforeTheDivision) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.turn_sign = -1.0f});
    w.Set(Sliding());
    const auto after = w.After(Call::kLimitSlide, native());
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), 0.25f * w.K(kSlideCut));
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kThrottleDemand), w.K(kZero));
}

// The title's branch behind a non-zero flag word would request the
// handbrake; it is left out (its only caller writes 0 there first).
TEST_P(SlideMeaning, ANonZeroFlagWordRequestsNoHandbrake) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.turn_sign = -1.0f});
    w.Set(Sliding());
    w.image().Write<uint32_t>(kArgumentWord, 1);
    const uint8_t before = w.image().Read<uint8_t>(w.driver() + dr::kHandbrakeRequest);
    const auto after = w.After(Call::kLimitSlide, native());
    EXPECT_EQ(after.Read<uint8_t>(w.driver() + dr::kHandbrakeRequest), before);
    EXPECT_EQ(after.Read<uint32_t>(kArgumentWord), 1u);
}

TEST_P(SlideMeaning, BelowTheLeastSpeedNothingChanges) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.turn_sign = -1.0f});
    Driver d = Sliding();
    d.speed = 0.5f;
    w.Set(d);
    const auto after = w.After(Call::kLimitSlide, native());
    EXPECT_TRUE(test_support::ChangedAddresses(w.image(), after).empty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, SlideMeaning, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cornering_test
