// Steering out of a corner of kind 3 (SteerOutOfCorner with SteerByRoom):
// each case run through both functions in both forms on both constant sets,
// every word, SteerByRoom's r3 and the stack below the hand-over r1
// compared; then what the cases mean, on the plausible set.
#include <gtest/gtest.h>

#include <bit>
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
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How SteerOutOfCorner steers, on the plausible set: too slow for the room
// (the accumulation alone, the room word left at zero), no room beyond the
// cross half-width (SteerByRoom accumulates and answers 0), the target angle
// toward the outside (SteerByRoom accumulates and answers 1), or the room's
// share of the target angle (SteerByRoom answers 1).
enum class Out { kSlow, kNoRoom, kOutward, kShare };
constexpr bool kCoasts = true, kKeepsThrottle = false;

struct OutCase {
    const char* name;
    std::function<void(const CornerImage&)> prepare;
    Out steers;
    bool coasts;  // SteerOutOfCorner clears the throttle demand
};

void PrintTo(const OutCase& c, std::ostream* os) { *os << c.name; }

void SecondEntryBounds(const CornerImage& w, float low, float high, bool slice = true) {
    const uint32_t e = w.Entry(1);
    w.SetEntry(1, w.image().Read<float>(e + 0), w.image().Read<float>(e + 8), low, high, slice);
}

// The defaults: 96 km/h against a target of 80.5, the target angle toward
// the inside of a corner turning with sign +1, a room of 1.53125 - 0.3125 at
// entry 1 against a cross half-width of 0.875 and a reach of 2.25.
const OutCase kOutCases[] = {
    {"SpeedAtTheLeastSpeedAccumulatesOnly", [](const CornerImage& w) { w.Set(Driver{.speed = w.K(kLeastSpeed)}); },
     Out::kSlow, kKeepsThrottle},
    {"SpeedJustAboveTheLeastSpeedUsesTheRoom",
     [](const CornerImage& w) {
         w.Set(Driver{.speed = std::nextafter(w.K(kLeastSpeed), std::numeric_limits<float>::infinity()),
                      .target_speed = 0.0f});
     },
     Out::kShare, kCoasts},
    {"NaNSpeedAccumulatesOnly", [](const CornerImage& w) { w.Set(Driver{.speed = kNaN}); }, Out::kSlow, kKeepsThrottle},
    {"OneEntryPathAccumulatesWithoutRoom", [](const CornerImage& w) { w.Set(Driver{.entry_count = 1}); }, Out::kNoRoom,
     kKeepsThrottle},
    {"NoEntriesAccumulatesWithoutRoom", [](const CornerImage& w) { w.Set(Driver{.entry_count = 0}); }, Out::kNoRoom,
     kKeepsThrottle},
    {"SecondEntryWithoutASliceAccumulatesWithoutRoom",
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 2.0f, false); }, Out::kNoRoom, kKeepsThrottle},
    {"RoomEqualToTheCrossHalfWidthAccumulatesAndAnswersZero",
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 0.3125f + 0.875f); }, Out::kNoRoom, kKeepsThrottle},
    {"NaNRoomAccumulatesAndAnswersZero", [](const CornerImage& w) { w.Set(Driver{.lateral = kNaN}); }, Out::kNoRoom,
     kKeepsThrottle},
    {"TurnBelowZeroMeasuresFromTheLowBound",
     [](const CornerImage& w) {
         w.Set(Driver{.target_angle = -0.09375f});
         w.Set(Corner{.turn_sign = -1.0f});
         SecondEntryBounds(w, 0.3125f - 1.5f, 0.5f);
     },
     Out::kShare, kCoasts},
    {"TargetAngleTowardTheOutsideAccumulatesAndAnswersOne",
     [](const CornerImage& w) { w.Set(Driver{.target_angle = -0.09375f}); }, Out::kOutward, kKeepsThrottle},
    {"TargetAngleTowardTheOutsideWithTheCourseErrorOutwardCoasts",
     [](const CornerImage& w) { w.Set(Driver{.course_error = -0.15625f, .target_angle = -0.09375f}); }, Out::kOutward,
     kCoasts},
    {"TargetAngleTowardTheOutsideBelowTheTargetSpeedKeepsTheThrottle",
     [](const CornerImage& w) { w.Set(Driver{.target_speed = 120.0f, .target_angle = -0.09375f}); }, Out::kOutward,
     kKeepsThrottle},
    {"InwardAndFasterThanTheTargetCoasts", [](const CornerImage& w) { w.Set(Driver{}); }, Out::kShare, kCoasts},
    {"InwardBelowTheTargetDriftingAndYawingOutwardCoasts",
     [](const CornerImage& w) { w.Set(Driver{.yaw = 0.0625f, .target_speed = 120.0f}); }, Out::kShare, kCoasts},
    {"InwardBelowTheTargetYawingInwardKeepsTheThrottle",
     [](const CornerImage& w) { w.Set(Driver{.yaw = -0.0625f, .target_speed = 120.0f}); }, Out::kShare, kKeepsThrottle},
    {"InwardBelowTheTargetDriftingInwardKeepsTheThrottle",
     [](const CornerImage& w) { w.Set(Driver{.yaw = 0.0625f, .lateral = -0.3125f, .target_speed = 120.0f}); },
     Out::kShare, kKeepsThrottle},
    {"RoomWithinTheReachAddsTheFusedShare",
     [](const CornerImage& w) { w.Set(Driver{.reach = 3.14159f, .target_angle = 0.0513848f}); }, Out::kShare, kCoasts},
    {"InwardAtTheTargetSpeedIsNotFaster",
     [](const CornerImage& w) { w.Set(Driver{.speed = 90.0f, .target_speed = 90.0f}); }, Out::kShare, kKeepsThrottle},
    {"OutwardAtTheTargetSpeedIsNotFaster",
     [](const CornerImage& w) { w.Set(Driver{.speed = 90.0f, .target_speed = 90.0f, .target_angle = -0.09375f}); },
     Out::kOutward, kKeepsThrottle},
    {"RoomEqualToTheReachAddsNoFusedShare",
     [](const CornerImage& w) {
         w.Set(Driver{.reach = 2.0f - 0.3125f});
         SecondEntryBounds(w, -2.0f, 2.0f);
     },
     Out::kShare, kCoasts},
    {"ZeroTargetAngleIsNotTowardTheInside", [](const CornerImage& w) { w.Set(Driver{.target_angle = 0.0f}); },
     Out::kOutward, kKeepsThrottle},
    {"PathWrappingPastTheRingsEnd",
     [](const CornerImage& w) {
         w.Set(Driver{.head = 79});
         SecondEntryBounds(w, -2.0f, 3.0f);
     },
     Out::kShare, kCoasts},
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

// How each case steers and whether it coasts, in both forms, on the
// plausible set.
class OutOutcome : public testing::TestWithParam<std::tuple<OutCase, bool>> {};

TEST_P(OutOutcome, EndsAsNamed) {
    const auto& [c, native] = GetParam();
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.kind = 3});
    c.prepare(w);
    const uint32_t accumulator = w.driver() + dr::kSteerAccumulator;
    const uint32_t plain = w.AfterAccumulating().Read<uint32_t>(accumulator);

    const auto out = w.After(Call::kSteerOutOfCorner, native);
    EXPECT_EQ(out.Read<uint32_t>(w.driver() + dr::kThrottleDemand),
              c.coasts ? std::bit_cast<uint32_t>(w.K(kZero)) : std::bit_cast<uint32_t>(0.6875f));
    EXPECT_EQ(out.Read<uint32_t>(accumulator) == plain, c.steers != Out::kShare);
    if (c.steers == Out::kSlow) {
        EXPECT_EQ(out.Read<float>(kRoomFromInput), w.K(kZero));
        return;  // SteerByRoom is not asked
    }
    const auto outcome = w.Compare(Call::kSteerByRoom);
    EXPECT_EQ(native ? outcome.native.r3 : outcome.translated.r3, c.steers == Out::kNoRoom ? 0u : 1u);
    const auto by_room = w.After(Call::kSteerByRoom, native);
    EXPECT_EQ(by_room.Read<uint32_t>(accumulator) == plain, c.steers != Out::kShare);
    EXPECT_EQ(by_room.Read<uint32_t>(accumulator), out.Read<uint32_t>(accumulator));
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOutcome, testing::Combine(testing::ValuesIn(kOutCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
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

// Within the reach the share grows as the room shrinks: (1 - room / reach)
// x u added to the accumulator in one fused step, u = K(0x82001BE4) x the
// target angle (0.5 x e); values whose separate multiply and add round
// otherwise.
TEST_P(OutMeaning, RoomWithinTheReachAddsItsShareInOneFusedStep) {
    const CornerImage w(ConstantSet::kPlausible);
    const float reach = 3.14159f, e = 0.0513848f, room = 1.53125f - 0.3125f;
    w.Set(Driver{.reach = reach, .target_angle = e});
    const float u = 0.5f * e;
    const float sum = u + (0.046875f + 0.15625f);
    const float share = 1.0f - room / reach;
    const float expected = std::fmaf(share, u, sum);
    ASSERT_NE(expected, share * u + sum);
    const auto after = w.After(Call::kSteerByRoom, native());
    EXPECT_EQ(after.Read<float>(kArgumentWord), room);
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), expected);
}

// A turn sign below zero measures the room from the low bound: lateral - low,
// in SteerByRoom's word and in SteerOutOfCorner's frame.
TEST_P(OutMeaning, TurnBelowZeroMeasuresTheRoomFromTheLowBound) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.target_angle = -0.09375f});
    w.Set(Corner{.turn_sign = -1.0f, .kind = 3});
    SecondEntryBounds(w, 0.3125f - 1.5f, 0.5f);
    EXPECT_EQ(w.After(Call::kSteerByRoom, native()).Read<float>(kArgumentWord), 1.5f);
    EXPECT_EQ(w.After(Call::kSteerOutOfCorner, native()).Read<float>(kRoomFromInput), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(BothForms, OutMeaning, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cornering_test
