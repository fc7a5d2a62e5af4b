// Joining a new corner to the one before it through JoinCornerPair: two
// overlapping opposite corners (the overlap cut to the previous corner's
// exit point), two same-turn corners by the exit and by the entry, a short
// gap and a long one, missing points, and both zero divisors, which store
// K(0x82000A34). Both forms word for word, the gap word in the pair's frame
// included; then what the native left.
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

}  // namespace
}  // namespace ai_drivers_corners_test
