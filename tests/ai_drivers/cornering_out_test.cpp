// Steering out of a corner of kind 3 (SteerOutOfCorner with SteerByRoom):
// each case run through both functions in both forms on both constant sets,
// every word, SteerByRoom's r3 and the stack below the hand-over r1
// compared; then what the cases mean, on the plausible set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ai_drivers/records.h"
#include "cornering_fixture.h"

namespace cornering_test {
namespace {

namespace dr = ai_drivers::driver;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kLeastSpeed = 0x82002568u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct OutCase {
    const char* name;
    std::function<void(const CornerImage&)> prepare;
};

void SecondEntryBounds(const CornerImage& w, float low, float high, bool slice = true) {
    const uint32_t e = w.Entry(1);
    w.SetEntry(1, w.image().Read<float>(e + 0), w.image().Read<float>(e + 8), low, high, slice);
}

// The defaults: 96 km/h against a target of 80.5, the target angle toward
// the inside of a corner turning with sign +1, a room of 1.53125 - 0.3125 at
// entry 1 against a cross half-width of 0.875 and a reach of 2.25.
const OutCase kOutCases[] = {
    {"SpeedAtTheLeastSpeedAccumulatesOnly", [](const CornerImage& w) { w.Set(Driver{.speed = w.K(kLeastSpeed)}); }},
    {"SpeedJustAboveTheLeastSpeedUsesTheRoom",
     [](const CornerImage& w) {
         w.Set(Driver{.speed = std::nextafter(w.K(kLeastSpeed), std::numeric_limits<float>::infinity()),
                      .target_speed = 0.0f});
     }},
    {"NaNSpeedAccumulatesOnly", [](const CornerImage& w) { w.Set(Driver{.speed = kNaN}); }},
    {"OneEntryPathAccumulatesWithoutRoom", [](const CornerImage& w) { w.Set(Driver{.entry_count = 1}); }},
    {"NoEntriesAccumulatesWithoutRoom", [](const CornerImage& w) { w.Set(Driver{.entry_count = 0}); }},
    {"SecondEntryWithoutASliceAccumulatesWithoutRoom",
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 2.0f, false); }},
    {"RoomEqualToTheCrossHalfWidthAccumulatesAndAnswersZero",
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 0.3125f + 0.875f); }},
    {"NaNRoomAccumulatesAndAnswersZero", [](const CornerImage& w) { w.Set(Driver{.lateral = kNaN}); }},
    {"TurnBelowZeroMeasuresFromTheLowBound",
     [](const CornerImage& w) {
         w.Set(Driver{.target_angle = -0.09375f});
         w.Set(Corner{.turn_sign = -1.0f});
         SecondEntryBounds(w, 0.3125f - 1.5f, 0.5f);
     }},
    {"TargetAngleTowardTheOutsideAccumulatesAndAnswersOne",
     [](const CornerImage& w) { w.Set(Driver{.target_angle = -0.09375f}); }},
    {"TargetAngleTowardTheOutsideWithTheCourseErrorInwardCoasts",
     [](const CornerImage& w) { w.Set(Driver{.course_error = -0.15625f, .target_angle = -0.09375f}); }},
    {"TargetAngleTowardTheOutsideBelowTheTargetSpeedKeepsTheThrottle",
     [](const CornerImage& w) { w.Set(Driver{.target_speed = 120.0f, .target_angle = -0.09375f}); }},
    {"InwardAndFasterThanTheTargetCoasts", [](const CornerImage& w) { w.Set(Driver{}); }},
    {"InwardBelowTheTargetDriftingAndYawingOutwardCoasts",
     [](const CornerImage& w) { w.Set(Driver{.yaw = 0.0625f, .target_speed = 120.0f}); }},
    {"InwardBelowTheTargetYawingInwardKeepsTheThrottle",
     [](const CornerImage& w) { w.Set(Driver{.yaw = -0.0625f, .target_speed = 120.0f}); }},
    {"InwardBelowTheTargetDriftingInwardKeepsTheThrottle",
     [](const CornerImage& w) { w.Set(Driver{.yaw = 0.0625f, .lateral = -0.3125f, .target_speed = 120.0f}); }},
    {"RoomWithinTheReachAddsTheFusedShare",
     [](const CornerImage& w) { w.Set(Driver{.reach = 3.14159f, .target_angle = 0.0513848f}); }},
    {"InwardAtTheTargetSpeedIsNotFaster",
     [](const CornerImage& w) { w.Set(Driver{.speed = 90.0f, .target_speed = 90.0f}); }},
    {"OutwardAtTheTargetSpeedIsNotFaster",
     [](const CornerImage& w) { w.Set(Driver{.speed = 90.0f, .target_speed = 90.0f, .target_angle = -0.09375f}); }},
    {"RoomEqualToTheReachAddsNoFusedShare",
     [](const CornerImage& w) {
         w.Set(Driver{.reach = 2.0f - 0.3125f});
         SecondEntryBounds(w, -2.0f, 2.0f);
     }},
    {"ZeroTargetAngleIsNotTowardTheInside", [](const CornerImage& w) { w.Set(Driver{.target_angle = 0.0f}); }},
    {"PathWrappingPastTheRingsEnd",
     [](const CornerImage& w) {
         w.Set(Driver{.head = 79});
         SecondEntryBounds(w, -2.0f, 3.0f);
     }},
};

class OutForms : public testing::TestWithParam<std::tuple<OutCase, Call, ConstantSet>> {};

TEST_P(OutForms, AgreeWordForWord) {
    const auto& [c, call, set] = GetParam();
    const CornerImage w(set);
    w.Set(Corner{.kind = 3});
    c.prepare(w);
    ExpectSame(w.Compare(call));
}

INSTANTIATE_TEST_SUITE_P(Cases, OutForms,
                         testing::Combine(testing::ValuesIn(kOutCases),
                                          testing::Values(Call::kSteerOutOfCorner, Call::kSteerByRoom),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// What the cases mean, in both forms, on the plausible set.
class OutMeaning : public testing::TestWithParam<bool> {
protected:
    bool native() const { return GetParam(); }
    static uint32_t Accumulator(const test_support::GuestImage& image, const CornerImage& w) {
        return image.Read<uint32_t>(w.driver() + dr::kSteerAccumulator);
    }
};

TEST_P(OutMeaning, AtOrBelowTheLeastSpeedTheRoomStaysZeroAndTheThrottleDemandStays) {
    for (const float speed : {0.5f, 1.0f, kNaN}) {
        const CornerImage w(ConstantSet::kPlausible);
        ASSERT_EQ(w.K(kLeastSpeed), 1.0f);
        w.Set(Driver{.speed = speed});
        const auto after = w.After(Call::kSteerOutOfCorner, native());
        EXPECT_EQ(after.Read<float>(kRoomFromInput), w.K(kZero)) << speed;
        EXPECT_EQ(after.Read<float>(w.driver() + dr::kThrottleDemand), 0.6875f) << speed;
        EXPECT_EQ(Accumulator(after, w), Accumulator(w.AfterAccumulating(), w)) << speed;
    }
}

TEST_P(OutMeaning, RoomEqualToTheCrossHalfWidthAnswersZeroAfterAccumulating) {
    const CornerImage w(ConstantSet::kPlausible);
    SecondEntryBounds(w, -2.0f, 0.3125f + 0.875f);
    const auto outcome = w.Compare(Call::kSteerByRoom);
    EXPECT_EQ(native() ? outcome.native.r3 : outcome.translated.r3, 0u);
    const auto after = w.After(Call::kSteerByRoom, native());
    EXPECT_EQ(after.Read<float>(kArgumentWord), 0.875f);
    EXPECT_EQ(Accumulator(after, w), Accumulator(w.AfterAccumulating(), w));
}

TEST_P(OutMeaning, NaNRoomIsStoredAndAnswersZero) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.lateral = kNaN});
    const auto outcome = w.Compare(Call::kSteerByRoom);
    EXPECT_EQ(native() ? outcome.native.r3 : outcome.translated.r3, 0u);
    const auto after = w.After(Call::kSteerByRoom, native());
    EXPECT_TRUE(std::isnan(after.Read<float>(kArgumentWord)));
    EXPECT_EQ(Accumulator(after, w), Accumulator(w.AfterAccumulating(), w));
}

// The target angle toward the outside: SteerByRoom falls back to the plain
// accumulation and still answers 1, so SteerOutOfCorner goes on to its
// throttle test: faster than the target with the course error not inward,
// it coasts.
TEST_P(OutMeaning, TargetAngleTowardTheOutsideAnswersOneAndTheThrottleTestStillRuns) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.course_error = -0.15625f, .target_angle = -0.09375f});
    SecondEntryBounds(w, -2.0f, 2.0f);
    const auto outcome = w.Compare(Call::kSteerByRoom);
    EXPECT_EQ(native() ? outcome.native.r3 : outcome.translated.r3, 1u);
    const auto by_room = w.After(Call::kSteerByRoom, native());
    EXPECT_EQ(Accumulator(by_room, w), Accumulator(w.AfterAccumulating(), w));
    const auto after = w.After(Call::kSteerOutOfCorner, native());
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kThrottleDemand), w.K(kZero));
    EXPECT_EQ(after.Read<float>(kRoomFromInput), 2.0f - 0.3125f);
}

// Toward the inside, with the room beyond the reach: half the target angle
// (K(0x82001BE4) = 0.5) on top of the accumulator and the course error.
TEST_P(OutMeaning, TargetAngleTowardTheInsideAddsItsShareOutsideTheReach) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.reach = 1.0f, .course_error = 0.25f, .target_angle = 0.5f, .accumulator = 0.125f});
    const auto after = w.After(Call::kSteerByRoom, native());
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), 0.25f + (0.125f + 0.25f));
}

INSTANTIATE_TEST_SUITE_P(BothForms, OutMeaning, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace
}  // namespace cornering_test
