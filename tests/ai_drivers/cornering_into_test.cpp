// Steering into a corner of kind 2 (SteerIntoCorner, SteerAtCornerPoint and
// the slide limit after it): each case run in both forms on both constant
// sets, every word and the stack below the hand-over r1 compared; then what
// the cases mean, on the plausible set.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ai_drivers/records.h"
#include "cornering_fixture.h"

namespace cornering_test {
namespace {

namespace dr = ai_drivers::driver;
namespace co = ai_drivers::corner;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kCornerTermLow = 0x82008960u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct IntoCase {
    const char* name;
    Call call;
    std::function<void(const CornerImage&)> prepare;
};

// Entry 1's bounds set so that the room on a corner turning with sign +1 is
// high - lateral (and lateral - low for a sign below zero).
void SecondEntryBounds(const CornerImage& w, float low, float high, bool slice = true) {
    const uint32_t e = w.Entry(1);
    w.SetEntry(1, w.image().Read<float>(e + 0), w.image().Read<float>(e + 8), low, high, slice);
}

const IntoCase kIntoCases[] = {
    {"ApexOneBehindTheFirstEntryTurnsTheCornerToKindThreeAndSteersOut", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = -3, .apex_point = 2}); }},
    {"ApexAtTheFirstEntrySteersAtTheEntryPointRaisedToTheTargetEntry", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = -2, .entry_point = 1, .apex_point = 2}); }},
    {"IndexBelowTheTargetEntryIsRaisedToIt", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.target_entry = 4});
         w.Set(Corner{.start = 0, .entry_point = 1});
     }},
    {"IndexAboveTheTargetEntryIsKept", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = 1, .entry_point = 2, .apex_point = 3}); }},
    {"IndexEqualToTheEntryCountAccumulatesOnly", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = 2, .entry_point = 4, .apex_point = 5}); }},
    {"IndexOneBelowTheEntryCountSteersAtTheLastEntry", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Corner{.start = 1, .entry_point = 4, .apex_point = 5}); }},
    {"TargetEntryAtTheEntryCountAccumulatesOnly", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Driver{.target_entry = 6}); }},
    {"RoomEqualToTheCrossHalfWidthKeepsKindTwo", Call::kSteerIntoCorner,
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 0.3125f + 0.875f); }},
    {"RoomBelowTheCrossHalfWidthSteersOutFromTheCornerPoint", Call::kSteerIntoCorner,
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 0.3125f + 0.5f); }},
    {"RoomOfExactlyTheZeroWordAddsTheCornerTerm", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = w.K(kZero), .lateral = 0.0f});
         SecondEntryBounds(w, -2.0f, w.K(kZero));
     }},
    {"RoomBelowZeroLeavesTheCornerTermOut", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = -4.0f});
         SecondEntryBounds(w, -2.0f, 0.3125f - 1.0f);
     }},
    {"TurnBelowZeroMeasuresTheRoomFromTheLowBoundAndCutsTheSlide", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Corner{.turn_sign = -1.0f});
         SecondEntryBounds(w, 0.3125f - 2.0f, 0.5f);
     }},
    {"OneEntryPathHasNoRoomAndSteersOut", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.entry_count = 1, .target_entry = 0});
         w.Set(Corner{.start = 0, .entry_point = 0, .apex_point = 0});
     }},
    {"SecondEntryWithoutASliceHasNoRoom", Call::kSteerIntoCorner,
     [](const CornerImage& w) { SecondEntryBounds(w, -2.0f, 2.0f, false); }},
    {"SecondEntryWithoutASliceAndACarWithoutWidthSteersAtThePoint", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = -1.0f});
         SecondEntryBounds(w, -2.0f, 2.0f, false);
     }},
    {"CornerPointOnTheCarAccumulatesOnly", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.SetEntry(1, 1.25f, 3.75f, -2.0f, 2.0f); }},
    {"CornerPointStraightAheadAddsNoTargetAngle", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.heading = 0.0f});
         w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.0f);
     }},
    {"CornerTermAboveItsUpperBound", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.reach = 0.125f});
         w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.3125f);
     }},
    {"CornerTermWithinItsBounds", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.reach = 2.0f});
         w.SetEntry(1, 1.25f, 9.0f, -2.0f, 2.3125f);
     }},
    {"CornerPointBehindTheCarWrapsItsAngle", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.heading = -3.0f});
         w.SetEntry(1, 1.0f, -9.0f, -2.0f, 2.0f);
     }},
    {"NaNSpeedRunsTheSlideLimitThrough", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.speed = kNaN});
         w.Set(Corner{.turn_sign = -1.0f});
         SecondEntryBounds(w, 0.3125f - 2.0f, 0.5f);
     }},
    {"NaNRoomFailsEveryComparison", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Driver{.lateral = kNaN}); }},
    // Two NaNs of their own: the corner term's (from the room) must come
    // first in its sum with the accumulator's.
    {"NaNRoomAndNaNAccumulatorKeepTheTermsNaN", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.cross_half_width = -1.0f, .lateral = std::bit_cast<float>(0x7FC00123u),
                      .accumulator = std::bit_cast<float>(0xFFC00456u)});
     }},
    {"TargetAngleAgainstTheCornerPointsIsAddedToo", Call::kSteerIntoCorner,
     [](const CornerImage& w) { w.Set(Driver{.target_angle = -0.09375f}); }},
    {"PathWrappingPastTheRingsEnd", Call::kSteerIntoCorner,
     [](const CornerImage& w) {
         w.Set(Driver{.entry_count = 9, .head = 76});
         w.Set(Corner{.start = 2, .entry_point = 3, .apex_point = 4});
     }},
    {"IndexReadThroughItsAddress", Call::kSteerAtCornerPoint,
     [](const CornerImage& w) { w.image().Write<int32_t>(kArgumentWord, 3); }},
    {"IndexWordBelowZeroTakesTheTargetEntry", Call::kSteerAtCornerPoint,
     [](const CornerImage& w) { w.image().Write<int32_t>(kArgumentWord, -70000); }},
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
    w.Set(Driver{.cross_half_width = 0.0f, .lateral = 0.0f, .course_error = 0.25f, .target_angle = 0.0f,
                 .accumulator = 0.5f});
    SecondEntryBounds(w, -2.0f, 0.0f);
    const auto after = w.After(Call::kSteerIntoCorner, native());
    const float low = w.K(kCornerTermLow);
    EXPECT_EQ(after.Read<float>(kAngleWord), low);
    // A target angle of 0 adds nothing; then the course error, then the term.
    EXPECT_EQ(after.Read<float>(w.driver() + dr::kSteerAccumulator), (0.5f + 0.25f) + low);
    EXPECT_EQ(after.Read<uint32_t>(w.corner() + co::kCornerKind), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothForms, IntoMeaning, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace
}  // namespace cornering_test
