// Steering into a corner of kind 2 (SteerIntoCorner, SteerAtCornerPoint and
// the slide limit after it): each case run in both forms on both constant
// sets, every word and the stack below the hand-over r1 compared; then what
// the cases mean, on the plausible set.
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
namespace co = ai_drivers::corner;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kCornerTermLow = 0x82008960u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The slide flag of SteerAtCornerPoint called at the hand-over r1.
constexpr uint32_t kPointCalledSlideFlagWord = kHandOverR1 - 128u + 84u;

// Where a case ends, on the plausible set: the accumulation alone, the
// steering at the corner point (with the slide limit after it), or kind 3
// and steering out, from SteerIntoCorner itself (the room in the frame at
// S - 304) or from the corner point (at S - 432).
enum class Into { kAccumulates, kAtThePoint, kOutAtOnce, kOutAtThePoint };
constexpr bool kCoasts = true, kKeepsThrottle = false;

struct IntoCase {
    const char* name;
    Call call;
    std::function<void(const CornerImage&)> prepare;
    Into outcome;
    bool coasts;  // the throttle demand cleared (by the slide cut or by steering out)
};

void PrintTo(const IntoCase& c, std::ostream* os) { *os << c.name; }

// Entry 1's bounds set so that the room on a corner turning with sign +1 is
// high - lateral (and lateral - low for a sign below zero).
void SecondEntryBounds(const CornerImage& w, float low, float high, bool slice = true) {
    const uint32_t e = w.Entry(1);
    w.SetEntry(1, w.image().Read<float>(e + 0), w.image().Read<float>(e + 8), low, high, slice);
}

const IntoCase kIntoCases[] = {
    {"ApexOneBehindTheFirstEntryTurnsTheCornerToKindThreeAndSteersOut", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = -3, .apex_point = 2}); }, Into::kOutAtOnce, kCoasts},
    {"ApexAtTheFirstEntrySteersAtTheEntryPointRaisedToTheTargetEntry", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = -2, .entry_point = 1, .apex_point = 2}); }, Into::kAtThePoint,
     kKeepsThrottle},
    {"IndexBelowTheTargetEntryIsRaisedToIt", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.target_entry = 4});
         w.Set(Corner{.start = 0, .entry_point = 1});
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"IndexAboveTheTargetEntryIsKept", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = 1, .entry_point = 2, .apex_point = 3}); }, Into::kAtThePoint,
     kKeepsThrottle},
    {"IndexEqualToTheEntryCountAccumulatesOnly", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = 2, .entry_point = 4, .apex_point = 5}); }, Into::kAccumulates,
     kKeepsThrottle},
    {"IndexOneBelowTheEntryCountSteersAtTheLastEntry", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = 1, .entry_point = 4, .apex_point = 5}); }, Into::kAtThePoint,
     kKeepsThrottle},
    {"TargetEntryAtTheEntryCountAccumulatesOnly", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Driver{.target_entry = 6}); }, Into::kAccumulates, kKeepsThrottle},
    {"RoomEqualToTheCrossHalfWidthKeepsKindTwo", Call::kSteerIntoCorner,
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 0.3125f + 0.875f); }, Into::kAtThePoint, kKeepsThrottle},
    {"RoomBelowTheCrossHalfWidthSteersOutFromTheCornerPoint", Call::kSteerIntoCorner,
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 0.3125f + 0.5f); }, Into::kOutAtThePoint, kKeepsThrottle},
    {"RoomOfExactlyTheZeroWordAddsTheCornerTerm", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = w.K(kZero), .lateral = 0.0f});
         SecondEntryBounds(w, -2.0f, w.K(kZero));
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"RoomBelowZeroLeavesTheCornerTermOut", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = -4.0f});
         SecondEntryBounds(w, -2.0f, 0.3125f - 1.0f);
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"TurnBelowZeroMeasuresTheRoomFromTheLowBoundAndCutsTheSlide", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Corner{.turn_sign = -1.0f});
         SecondEntryBounds(w, 0.3125f - 2.0f, 0.5f);
     },
     Into::kAtThePoint, kCoasts},
    {"OneEntryPathHasNoRoomAndSteersOut", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.entry_count = 1, .target_entry = 0});
         w.Set(Corner{.start = 0, .entry_point = 0, .apex_point = 0});
     },
     Into::kOutAtThePoint, kKeepsThrottle},
    {"SecondEntryWithoutASliceHasNoRoom", Call::kSteerIntoCorner,
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 2.0f, false); }, Into::kOutAtThePoint, kKeepsThrottle},
    {"SecondEntryWithoutASliceAndACarWithoutWidthSteersAtThePoint", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = -1.0f});
         SecondEntryBounds(w, -2.0f, 2.0f, false);
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"CornerPointOnTheCarAccumulatesOnly", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.SetEntry(1, 1.25f, 3.75f, -2.0f, 2.0f); }, Into::kAccumulates, kKeepsThrottle},
    {"CornerPointStraightAheadAddsNoTargetAngle", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.heading = 0.0f});
         w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.0f);
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"CornerTermAboveItsUpperBound", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.reach = 0.125f});
         w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.3125f);
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"CornerTermWithinItsBounds", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.reach = 2.0f});
         w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.3125f);
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"CornerPointBehindTheCarWrapsItsAngle", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.heading = -3.0f});
         w.SetEntry(1, 1.5f, -9.0f, -2.0f, 2.0f);  // -(atan2(0.25, -12.75) + 3) is below -pi
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"NaNSpeedRunsTheSlideLimitThrough", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.speed = kNaN});
         w.Set(Corner{.turn_sign = -1.0f});
         SecondEntryBounds(w, 0.3125f - 2.0f, 0.5f);
     },
     Into::kAtThePoint, kCoasts},
    {"NaNRoomFailsEveryComparison", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Driver{.lateral = kNaN}); }, Into::kAtThePoint, kKeepsThrottle},
    // Two NaNs of their own: the corner term's (from the room) must come
    // first in its sum with the accumulator's.
    {"NaNRoomAndNaNAccumulatorKeepTheTermsNaN", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = -1.0f,
                      .lateral = std::bit_cast<float>(0x7FC00123u),
                      .accumulator = std::bit_cast<float>(0xFFC00456u)});
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"TargetAngleAgainstTheCornerPointsIsAddedToo", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Driver{.target_angle = -0.09375f}); }, Into::kAtThePoint, kKeepsThrottle},
    {"PathWrappingPastTheRingsEnd", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.entry_count = 9, .head = 76});
         w.Set(Corner{.start = 2, .entry_point = 3, .apex_point = 4});
     },
     Into::kAtThePoint, kKeepsThrottle},
    {"IndexReadThroughItsAddress", Call::kSteerAtCornerPoint,
     [](const CornerImage& w) { w.image().Write<int32_t>(kArgumentWord, 3); }, Into::kAtThePoint, kKeepsThrottle},
    {"IndexWordBelowZeroTakesTheTargetEntry", Call::kSteerAtCornerPoint,
     [](const CornerImage& w) { w.image().Write<int32_t>(kArgumentWord, -70000); }, Into::kAtThePoint, kKeepsThrottle},
};

class IntoForms : public testing::TestWithParam<std::tuple<IntoCase, ConstantSet>> {};

TEST_P(IntoForms, AgreeWordForWord) {
    const auto& [c, set] = GetParam();
    const CornerImage w(set);
    c.prepare(w);
    ExpectSame(w.Compare(c.call));
}

INSTANTIATE_TEST_SUITE_P(Cases, IntoForms,
                         testing::Combine(testing::ValuesIn(kIntoCases),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// Where each case ends, in both forms, on the plausible set.
class IntoOutcome : public testing::TestWithParam<std::tuple<IntoCase, bool>> {};

TEST_P(IntoOutcome, EndsAsNamed) {
    const auto& [c, native] = GetParam();
    const CornerImage w(ConstantSet::kPlausible);
    c.prepare(w);
    const auto before = [&](uint32_t at) { return w.image().Read<uint32_t>(at); };
    const auto after = w.After(c.call, native);
    const bool out = c.outcome == Into::kOutAtOnce || c.outcome == Into::kOutAtThePoint;
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), out ? 3u : 2u);
    EXPECT_EQ(after.Read<uint32_t>(w.driver() + dr::kThrottleDemand),
              c.coasts ? std::bit_cast<uint32_t>(w.K(kZero)) : std::bit_cast<uint32_t>(0.6875f));
    // The slide flag is written 0 only by steering at the point.
    const uint32_t flag = c.call == Call::kSteerIntoCorner ? kSlideFlagWord : kPointCalledSlideFlagWord;
    EXPECT_EQ(after.Read<uint32_t>(flag), c.outcome == Into::kAtThePoint ? 0u : before(flag));
    if (c.outcome == Into::kAccumulates) {
        EXPECT_EQ(after.Read<uint32_t>(w.driver() + dr::kSteerAccumulator),
                  w.AfterAccumulating().Read<uint32_t>(w.driver() + dr::kSteerAccumulator));
    }
    // Steering out writes its room word in the frame below its caller's.
    if (c.outcome == Into::kOutAtOnce) {
        EXPECT_NE(after.Read<uint32_t>(kRoomFromInto), before(kRoomFromInto));
        EXPECT_EQ(after.Read<uint32_t>(kIndexWord), before(kIndexWord));
    }
    if (c.outcome == Into::kOutAtThePoint) {
        EXPECT_NE(after.Read<uint32_t>(kRoomFromPoint), before(kRoomFromPoint));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntoOutcome, testing::Combine(testing::ValuesIn(kIntoCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

// What the cases mean, in both forms, on the plausible set.
class IntoMeaning : public testing::TestWithParam<bool> {
protected:
    bool native() const { return GetParam(); }
};

TEST_P(IntoMeaning, ApexBehindSetsKindThreeAndMeasuresTheRoomInSteerOutOfCornersFrame) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.start = -3, .apex_point = 2});
    SecondEntryBounds(w, -2.0f, 2.0f);
    const uint32_t index_before = w.image().Read<uint32_t>(kIndexWord);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 3u);
    EXPECT_EQ(after.Read<float>(kRoomFromInto), 2.0f - 0.3125f);
    EXPECT_EQ(after.Read<uint32_t>(kIndexWord), index_before) << "no corner point index is passed on";
}

TEST_P(IntoMeaning, ApexAtTheFirstEntryPassesTheEntryPointsIndexAndClearsTheSlideFlag) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.start = -2, .entry_point = 1, .apex_point = 2});
    const auto after = w.After(Call::kSteerIntoCorner, native());
    EXPECT_EQ(after.Read<int32_t>(kIndexWord), -1);
    EXPECT_EQ(after.Read<uint32_t>(kSlideFlagWord), 0u);
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 2u);
}

// The target entry's point straight ahead of a car heading 0.25: the angle
// word holds 0.25 when that point is the one steered at (a room below zero
// leaves the angle word as the wrap left it).
TEST_P(IntoMeaning, IndexBelowTheTargetEntrySteersAtTheTargetEntrysPoint) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.heading = 0.25f, .cross_half_width = -4.0f, .target_entry = 4});
    w.Set(Corner{.start = 0, .entry_point = 1});
    SecondEntryBounds(w, -2.0f, 0.3125f - 1.0f);
    w.SetEntry(4, 1.25f, 20.0f, -2.0f, 2.0f);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    EXPECT_EQ(after.Read<int32_t>(kIndexWord), 1);
    EXPECT_EQ(after.Read<float>(kAngleWord), 0.25f);
}

TEST_P(IntoMeaning, IndexEqualToTheEntryCountAccumulatesAndPassesNothingOn) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Corner{.start = 2, .entry_point = 4, .apex_point = 5});
    const uint32_t angle_before = w.image().Read<uint32_t>(kAngleWord);
    const uint32_t flag_before = w.image().Read<uint32_t>(kSlideFlagWord);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    const auto accumulated = w.AfterAccumulating();
    EXPECT_EQ(after.Read<uint32_t>(w.driver() + dr::kSteerAccumulator),
              accumulated.Read<uint32_t>(w.driver() + dr::kSteerAccumulator));
    EXPECT_EQ(after.Read<uint32_t>(kAngleWord), angle_before);
    EXPECT_EQ(after.Read<uint32_t>(kSlideFlagWord), flag_before);
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 2u);
}

TEST_P(IntoMeaning, RoomEqualToTheCrossHalfWidthStaysAtKindTwo) {
    const CornerImage w(ConstantSet::kPlausible);
    SecondEntryBounds(w, -2.0f, 0.3125f + 0.875f);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 2u);
    EXPECT_EQ(after.Read<uint32_t>(kSlideFlagWord), 0u);
}

// Room 0: the term 0 / reach x angle is a zero, below the lower bound, so
// the angle word ends at the bound.
TEST_P(IntoMeaning, RoomOfExactlyZeroAddsTheLowerBoundOfTheCornerTerm) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{
        .cross_half_width = 0.0f, .lateral = 0.0f, .course_error = 0.25f, .target_angle = 0.0f, .accumulator = 0.5f});
    SecondEntryBounds(w, -2.0f, 0.0f);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    const float low = w.K(kCornerTermLow);
    EXPECT_EQ(after.Read<float>(kAngleWord), low);
    // A target angle of 0 adds nothing; then the course error, then the term.
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), (0.5f + 0.25f) + low);
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 2u);
}

// Too little room for the car's cross half-width: kind 3, and SteerOutOfCorner
// measures the room (0.5) in its frame below SteerAtCornerPoint's; no angle.
TEST_P(IntoMeaning, RoomBelowTheCrossHalfWidthSetsKindThreeAndSteersOutBelowTheCornerPointsFrame) {
    const CornerImage w(ConstantSet::kPlausible);
    SecondEntryBounds(w, -2.0f, 0.3125f + 0.5f);
    const uint32_t angle_before = w.image().Read<uint32_t>(kAngleWord);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 3u);
    EXPECT_EQ(after.Read<float>(kRoomFromPoint), 0.5f);
    EXPECT_EQ(after.Read<int32_t>(kIndexWord), 1);
    EXPECT_EQ(after.Read<uint32_t>(kAngleWord), angle_before);
}

// A corner point behind a car heading -3: the angle -(atan2(0.25, -12.75) + 3)
// lies below -pi and is wrapped to about 0.1612. A room below zero leaves the
// word as the wrap left it; a speed below the least keeps the slide limit out.
TEST_P(IntoMeaning, TheCornerPointsAngleIsWrappedInItsWord) {
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.heading = -3.0f, .speed = 0.5f, .cross_half_width = -4.0f});
    w.SetEntry(1, 1.5f, -9.0f, -2.0f, 0.3125f - 1.0f);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    const double unwrapped = -(std::atan2(0.25, -12.75) + 3.0);
    ASSERT_LT(unwrapped, -M_PI);
    EXPECT_NEAR(after.Read<float>(kAngleWord), unwrapped + 2.0 * M_PI, 1.0e-6);
}

// The target angle e goes into the accumulator whenever e x a is not zero,
// also when e points against the corner point's angle a; with a zero (the
// point straight ahead) it stays out. No corner term (room below zero), no
// slide limit (speed below the least).
struct TargetAngleCase {
    const char* name;
    float heading;  // the corner point lies straight ahead, so a = heading
    float target_angle;
    bool added;
};

const TargetAngleCase kTargetAngleCases[] = {
    {"WithThePoint", 0.375f, 0.09375f, true},
    {"AgainstThePoint", 0.375f, -0.09375f, true},
    {"PointStraightAhead", 0.0f, -0.09375f, false},
};

void PrintTo(const TargetAngleCase& c, std::ostream* os) { *os << c.name; }

class TargetAngle : public testing::TestWithParam<std::tuple<TargetAngleCase, bool>> {};

TEST_P(TargetAngle, IsAddedUnlessItsProductWithThePointsAngleIsZero) {
    const auto& [c, native] = GetParam();
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.heading = c.heading, .speed = 0.5f, .cross_half_width = -4.0f, .target_angle = c.target_angle});
    w.SetEntry(1, 1.25f, 9.0f, -2.0f, 0.3125f - 1.0f);
    const auto after = w.After(Call::kSteerIntoCorner, native);
    const float expected = c.added ? (0.046875f + c.target_angle) + 0.15625f : 0.046875f + 0.15625f;
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetAngle, testing::Combine(testing::ValuesIn(kTargetAngleCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

// The corner-point term t = room / reach x a, a room of 2 and a = 0.375: kept
// within its bounds (0.125 and 4 on the plausible set), clamped above them,
// stored in the angle word and added to the accumulator after the target
// angle and the course error.
struct CornerTermCase {
    const char* name;
    float reach;
    float term;
};

const CornerTermCase kCornerTermCases[] = {
    {"WithinItsBounds", 2.0f, 0.375f},
    {"ClampedToItsUpperBound", 0.125f, 4.0f},
    {"ClampedToItsLowerBound", 64.0f, 0.125f},
};

void PrintTo(const CornerTermCase& c, std::ostream* os) { *os << c.name; }

class CornerTerm : public testing::TestWithParam<std::tuple<CornerTermCase, bool>> {};

TEST_P(CornerTerm, IsStoredAndAddedLast) {
    const auto& [c, native] = GetParam();
    const CornerImage w(ConstantSet::kPlausible);
    w.Set(Driver{.speed = 0.5f, .reach = c.reach});
    w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.3125f);
    const auto after = w.After(Call::kSteerIntoCorner, native);
    EXPECT_EQ(after.Read<float>(kAngleWord), c.term);
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), c.term + ((0.046875f + 0.09375f) + 0.15625f));
}

INSTANTIATE_TEST_SUITE_P(Cases, CornerTerm, testing::Combine(testing::ValuesIn(kCornerTermCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

INSTANTIATE_TEST_SUITE_P(BothForms, IntoMeaning, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cornering_test
