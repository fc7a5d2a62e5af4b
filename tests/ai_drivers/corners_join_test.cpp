// Joining a new corner to the one before it through JoinCornerPair: two
// overlapping opposite corners (the overlap cut to the previous corner's
// exit point), two same-turn corners by the exit and by the entry, a short
// gap and a long one, missing points, and both zero divisors, which store
// K(0x82000A34); worked examples whose slopes are worked out by hand, and
// the pair's choice at NaNs and at the gap limit. Both forms word for word,
// the gap word in the pair's frame included; then what the native left.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ai_drivers/corners.h"
#include "corners_fixture.h"

namespace ai_drivers_corners_test {
namespace {
namespace QEL_TEST_UNIT {

namespace corner_frames = ai_drivers::corner_frames;
constexpr uint32_t kZero = 0x82000A34u;
// JoinCornerPair's gap word: its caller's r1 - 32.
constexpr uint32_t kGapWord = kEntryR1 - 32;

int16_t Half(const test_support::GuestImage& image, uint32_t address) { return image.Read<int16_t>(address); }
int16_t Next(const test_support::GuestImage& image, uint32_t corner) { return Half(image, corner + co::kCornerId + 6); }
float Offset(const CornerWorld& world, int profile, int point) {
    return world.image().Read<float>(world.Profile(profile) + ai::corner_profile::kPoints +
                                     ai::corner_profile::kPointSize * static_cast<uint32_t>(point) +
                                     ai::corner_profile::kPointOffset);
}

// P (corner slot 0, profile 0) and N (slot 1, profile 1): N starts `gap`
// entries after P's last point. P's nextPoint is past its apex.
struct Pair {
    CornerWorld world;
    uint32_t p, n;
    Pair(ai::CornerProfile previous, ai::CornerProfile next, int gap, bool opposite,
         test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled)
        : world({previous, next}, {}, set), p(world.Corner(0)), n(world.Corner(1)) {
        const auto length = static_cast<int16_t>(previous.offsets.size());
        const int16_t start = 4;
        world.SetCorners({{.profile = 0,
                           .id = 0,
                           .start = start,
                           .end = static_cast<int16_t>(start + length),
                           .next = static_cast<int16_t>(length)},
                          {.profile = 1,
                           .id = 1,
                           .start = static_cast<int16_t>(start + length + gap),
                           .end = static_cast<int16_t>(start + length + gap + next.offsets.size()),
                           .next = 0,
                           .turn_below = opposite}});
        world.SetEntries(30);
    }
    PPCContext Context() const { return world.Context(world.path(), n, p); }
};

TEST(JoinCornerPair, OppositeTurnsOverlappingCutTheOverlapToTheExitPoint) {
    // Gap -3 against an exit point 2 before P's end: the overlap is cut to 2.
    const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 5), -3, true);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<int32_t>(kGapWord), -2);
    EXPECT_EQ(Next(copy, pair.n), 1);
    EXPECT_EQ(Next(copy, pair.p), 3) << "lowered to P's apex";
    EXPECT_EQ(copy.Read<uint8_t>(pair.p + co::kExitJoined), 1);
    EXPECT_EQ(copy.Read<uint8_t>(pair.n + co::kEntryJoined), 1);
    // The offset step between N's point 1 and P's point 3 (g + L - 1) is
    // shared out: P's slope has the step's sign, N's the other.
    const float step = Offset(pair.world, 1, 1) - Offset(pair.world, 0, 3);
    EXPECT_GT(copy.Read<float>(pair.p + co::kExitSlope) * step, 0.0f);
    EXPECT_LT(copy.Read<float>(pair.n + co::kEntrySlope) * step, 0.0f);
}

TEST(JoinCornerPair, OppositeTurnsOverlappingLessThanTheExitKeepTheGap) {
    const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 3), Profile(6, {0}, -0.5f, 2, 3, 5), -2, true);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<int32_t>(kGapWord), -2);
    EXPECT_EQ(Next(copy, pair.n), 0);
}

TEST(JoinCornerPair, SameTurnByTheExitChangesOnlyTheNewCorner) {
    // Overlap 2; P's exit weight (0.625) below K(0x82002A0C); N's entry point 3.
    const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, 0.5f, 3, 4, 5), -2, false);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<int32_t>(kGapWord), 2) << "the overlap";
    EXPECT_EQ(Next(copy, pair.n), 2);
    EXPECT_EQ(copy.Read<uint8_t>(pair.n + co::kEntryJoined), 1);
    // (P(u) - N(m)) / (e - o) with m = 2, u = L - 1 = 5.
    EXPECT_EQ(copy.Read<float>(pair.n + co::kEntrySlope), (Offset(pair.world, 0, 5) - Offset(pair.world, 1, 2)) / 1.0f);
    for (const uint32_t address : ChangedAddresses(pair.world.image(), copy))
        EXPECT_FALSE(address >= pair.p && address < pair.p + co::kSize)
            << "P's byte " << address - pair.p << " changed";
}

TEST(JoinCornerPair, SameTurnByTheEntryBendsThePreviousCorner) {
    ai::CornerProfile previous = Profile(6, {0}, 0.5f, 1, 2, 4);
    previous.exit_weight = 3.0f;  // at or above K(0x82002A0C) in both sets
    const Pair pair(previous, Profile(6, {0}, 0.5f, 1, 4, 5), -3, false);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    // o = 3, e = 1: m = 1, u = 5 - 2 = 3; the slope over u - apex = 1.
    EXPECT_EQ(Next(copy, pair.n), 1);
    EXPECT_EQ(Next(copy, pair.p), 2);
    EXPECT_EQ(copy.Read<uint8_t>(pair.p + co::kExitJoined), 1);
    EXPECT_EQ(copy.Read<uint8_t>(pair.n + co::kEntryJoined), 0);
    EXPECT_EQ(copy.Read<float>(pair.p + co::kExitSlope), Offset(pair.world, 1, 1) - Offset(pair.world, 0, 3));
}

// Worked examples on the plausible set (K(0x82000A30) 1, K(0x82001BE4) 0.5),
// with weights and offsets that make every step exact, so the slopes can be
// written out from the formulas by hand.
ai::CornerProfile Exact(int16_t entry, int16_t apex, int16_t exit, float entry_weight, float exit_weight,
                        std::vector<float> offsets) {
    ai::CornerProfile profile = Profile(static_cast<int>(offsets.size()), {0}, 0.5f, entry, apex, exit);
    profile.offsets = std::move(offsets);
    profile.entry_weight = entry_weight;
    profile.exit_weight = exit_weight;
    return profile;
}

TEST(JoinCorners, WorkedExampleOnOppositeTurns) {
    // L = 6, P's exit point 4 and apex 3, N's entry point 3; gap -3 is cut to
    // 4 - 6 = -2 with h = 1. X = N(1) - P(3) = 2.5 - 0.5 = 2;
    // Q = 1 / (0.75 + 0.25) = 1; R = 3 + (-2 + 6 - 3) = 4; A = 1 / (4 x 0.5)
    // = 0.5. P's slope 2 x (0.75 x 1 x 0.5) = 0.75; N's 0.5 x (-2 x (1 x
    // 0.25)) = -0.25.
    const Pair pair(Exact(1, 3, 4, 0.5f, 0.75f, {0.0f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f}),
                    Exact(3, 4, 5, 0.25f, 0.625f, {4.0f, 2.5f, 1.0f, 0.5f, 0.25f, 0.0f}), -3, true,
                    test_support::physics::ConstantSet::kPlausible);
    pair.world.image().Write<float>(pair.n + co::kTurnSign, -1.0f);  // K(0x82001BE0) is 1 here
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<int32_t>(kGapWord), -2);
    EXPECT_EQ(copy.Read<float>(pair.p + co::kExitSlope), 0.75f);
    EXPECT_EQ(copy.Read<float>(pair.n + co::kEntrySlope), -0.25f);
    EXPECT_EQ(Next(copy, pair.p), 3);
    EXPECT_EQ(Next(copy, pair.n), 1);
}

TEST(JoinCornersShort, WorkedExampleOnAShortStraight) {
    // L = 6, P's apex 3, N's entry point 3, gap 1 (one route step of 2, not
    // above 3). F = N(0) - P(5) = 8.5 - 0.5 = 8; W = 1 / (0.25 + 0.75) = 1.
    // P's slope 8 x (0.75 x 1) / (1 + 6 - 3) = 1.5; N's -8 x (1 x 0.25) /
    // (3 + 1) = -0.5.
    const Pair pair(Exact(1, 3, 4, 0.5f, 0.75f, {0.0f, 0.125f, 0.25f, 0.375f, 0.4375f, 0.5f}),
                    Exact(3, 4, 5, 0.25f, 0.625f, {8.5f, 6.0f, 4.0f, 2.0f, 1.0f, 0.0f}), 1, true,
                    test_support::physics::ConstantSet::kPlausible);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<int32_t>(kGapWord), 1);
    EXPECT_EQ(copy.Read<float>(pair.p + co::kExitSlope), 1.5f);
    EXPECT_EQ(copy.Read<float>(pair.n + co::kEntrySlope), -0.5f);
    EXPECT_EQ(Next(copy, pair.p), 3);
    EXPECT_EQ(Next(copy, pair.n), 0);
}

// JoinCornerPair's choice where a comparison meets a NaN or an equality: an
// unordered turn sign counts as a different turn (JoinCorners, both corners
// joined, the gap word left negative); a NaN exit weight is not below the
// limit (by the entry: only P joined, the gap word the overlap); a gap whose
// length in route steps equals K(0x82002A0C) (a route step of that word,
// gap 1) still joins.
struct ChoiceCase {
    std::string name;
    int gap;
    bool opposite;
    void (*prepare)(const Pair&);
    bool previous_joined, next_joined;
    int32_t gap_word;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
class ChoiceCases : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceCases, PicksTheJoin) {
    const ChoiceCase& c = GetParam();
    const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 5), c.gap, c.opposite);
    c.prepare(pair);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<uint8_t>(pair.p + co::kExitJoined), c.previous_joined ? 1 : 0);
    EXPECT_EQ(copy.Read<uint8_t>(pair.n + co::kEntryJoined), c.next_joined ? 1 : 0);
    EXPECT_EQ(copy.Read<int32_t>(kGapWord), c.gap_word);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceCases,
    ::testing::Values(
        ChoiceCase{"UnorderedTurnSignIsOpposite", -2, false,
                   [](const Pair& pair) { pair.world.image().Write<uint32_t>(pair.n + co::kTurnSign, 0x7FC00001u); },
                   true, true, -2},
        ChoiceCase{"NaNExitWeightJoinsByTheEntry", -2, false,
                   [](const Pair& pair) {
                       pair.world.image().Write<uint32_t>(pair.world.Profile(0) + ai::corner_profile::kExitWeight,
                                                          0x7FC00002u);
                   },
                   true, false, 2},
        ChoiceCase{"StepTimesGapEqualToTheLimitJoins", 1, true,
                   [](const Pair& pair) {
                       pair.world.image().Write<uint32_t>(ai::RouteAddress(pair.world.image()) + ai_drivers::kRouteStep,
                                                          pair.world.K(ai_drivers::corner_words::kJoinLimit));
                   },
                   true, true, 1}),
    [](const auto& info) { return info.param.name; });

struct GapCase {
    std::string name;
    int gap;
    bool joined;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
class GapCases : public ::testing::TestWithParam<GapCase> {};

// A gap joins while its length in route steps (2 each) is at most
// K(0x82002A0C) (2.75 scrambled, 3 plausible): 0 and 1 do, 2 does not.
TEST_P(GapCases, ShortGapJoinsLongGapLeavesUnjoined) {
    const GapCase& c = GetParam();
    for (const auto set :
         {test_support::physics::ConstantSet::kScrambled, test_support::physics::ConstantSet::kPlausible}) {
        const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 5), c.gap, true, set);
        ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
        const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
        EXPECT_EQ(copy.Read<int32_t>(kGapWord), c.gap);
        EXPECT_EQ(copy.Read<uint8_t>(pair.p + co::kExitJoined), c.joined ? 1 : 0);
        EXPECT_EQ(copy.Read<uint8_t>(pair.n + co::kEntryJoined), c.joined ? 1 : 0);
        EXPECT_EQ(Next(copy, pair.p), c.joined ? 3 : 6);
        if (!c.joined) {
            const auto changed = ChangedAddresses(pair.world.image(), copy);
            for (const uint32_t address : changed)
                EXPECT_TRUE(address >= kEntryR1 - corner_frames::kJoinCornerPair.size && address < kEntryR1)
                    << "only the frame changes, not " << address;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, GapCases,
                         ::testing::Values(GapCase{"Touching", 0, true}, GapCase{"OneEntry", 1, true},
                                           GapCase{"TwoEntries", 2, false}, GapCase{"Long", 40, false}),
                         [](const auto& info) { return info.param.name; });

TEST(JoinCornerPair, CornerWithoutPointsIsNotJoined) {
    for (const int missing : {0, 1}) {
        SCOPED_TRACE(missing == 0 ? "previous" : "next");
        const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 5), -3, true);
        pair.world.image().Write<uint32_t>(pair.world.Corner(missing) + co::kPoints, 0);
        ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
        const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
        EXPECT_TRUE(ChangedAddresses(pair.world.image(), copy).empty()) << "not even the gap word";
    }
}

// qel-fix: a zero divisor stores K(0x82000A34), where the title stored an
// infinity or a NaN.
TEST(JoinCornerPair, ByTheExitWithTheOverlapOnTheEntryPointStoresTheZeroSlope) {
    // Overlap 2 = N's entry point 2: e - o = 0.
    const Pair pair(Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, 0.5f, 2, 3, 5), -2, false);
    pair.world.image().Write<float>(pair.n + co::kEntrySlope, 9.5f);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<uint32_t>(pair.n + co::kEntrySlope), pair.world.K(kZero));
    EXPECT_EQ(copy.Read<uint8_t>(pair.n + co::kEntryJoined), 1);
    EXPECT_EQ(Next(copy, pair.n), 2);
}

TEST(JoinCornerPair, ByTheEntryMeetingOnTheApexStoresTheZeroSlope) {
    // L = 10, apex 7, o = 4, e = 2: u = 9 - 2 = 7, the apex.
    ai::CornerProfile previous = Profile(10, {0}, 0.5f, 1, 7, 8);
    previous.exit_weight = 3.0f;
    const Pair pair(previous, Profile(6, {0}, 0.5f, 2, 3, 5), -4, false);
    pair.world.image().Write<float>(pair.p + co::kExitSlope, 9.5f);
    ExpectSameForms(Call::kJoinCornerPair, pair.world, pair.Context());
    const auto copy = AfterNative(Call::kJoinCornerPair, pair.world, pair.Context());
    EXPECT_EQ(copy.Read<uint32_t>(pair.p + co::kExitSlope), pair.world.K(kZero));
    EXPECT_EQ(copy.Read<uint8_t>(pair.p + co::kExitJoined), 1);
    EXPECT_EQ(Next(copy, pair.p), 7);
    EXPECT_EQ(Next(copy, pair.n), 2);
}

// The steps on their own, on operands that make the order of each float step
// show: NaN and infinite ideal offsets and weights, each in turn.
struct StepCase {
    std::string name;
    Call call;
    int gap;  // the word the step reads
    bool opposite;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
class StepCases : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCases, EdgeOperandsGiveTheSameWords) {
    const StepCase& c = GetParam();
    const uint32_t specials[] = {0x7FC12345u, 0xFFA00001u, 0x7F800000u, 0x80000000u, 0x00000003u};
    for (int field = 0; field < 7; ++field) {
        for (const uint32_t special : specials) {
            ai::CornerProfile previous = Profile(8, {0}, 0.5f, 2, 4, 6);
            const Pair pair(previous, Profile(8, {0}, -0.5f, 3, 4, 6), std::clamp(c.gap, -8, 8), c.opposite);
            const auto& world = pair.world;
            namespace cp = ai::corner_profile;
            const uint32_t at[] = {
                world.Profile(0) + cp::kExitWeight,         world.Profile(1) + cp::kEntryWeight,
                world.Profile(0) + cp::kPoints + 8 * 7 + 4, world.Profile(1) + cp::kPoints + 4,
                world.Profile(0) + cp::kPoints + 8 * 5 + 4, world.Profile(1) + cp::kPoints + 8 * 3 + 4};
            // Field 6: both weights NaNs of their own, so that the order of
            // their sum shows.
            if (field == 6) {
                world.image().Write<uint32_t>(at[0], 0x7FC0BEEFu);
                world.image().Write<uint32_t>(at[1], special | 0x7FC00000u);
            } else {
                world.image().Write<uint32_t>(at[field], special);
            }
            world.image().Write<int32_t>(kArgumentWord, c.gap);
            ExpectSameForms(c.call, world, world.Context(world.path(), pair.n, pair.p, kArgumentWord));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepCases,
                         ::testing::Values(StepCase{"Opposite", Call::kJoinCorners, -3, true},
                                           StepCase{"OppositeDeep", Call::kJoinCorners, -6, true},
                                           StepCase{"Short", Call::kJoinCornersShort, 1, true},
                                           StepCase{"ShortTouching", Call::kJoinCornersShort, 0, true},
                                           StepCase{"ByExit", Call::kJoinCornersByExit, 2, false},
                                           StepCase{"ByExitPastTheEntry", Call::kJoinCornersByExit, 5, false},
                                           StepCase{"ByEntry", Call::kJoinCornersByEntry, 2, false},
                                           StepCase{"ByEntryPastTheEntry", Call::kJoinCornersByEntry, 5, false},
                                           // Gap words at the 32-bit limits: the index arithmetic wraps.
                                           StepCase{"OppositeLowestGap", Call::kJoinCorners, INT32_MIN, true},
                                           StepCase{"ShortHighestGap", Call::kJoinCornersShort, INT32_MAX, true},
                                           StepCase{"ByExitHighestOverlap", Call::kJoinCornersByExit, INT32_MAX, false},
                                           StepCase{"ByEntryLowestOverlap", Call::kJoinCornersByEntry, INT32_MIN,
                                                    false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_corners_test
