// Picking up corners and dropping them: AddCornersAt over the slice's
// references (a corner in use, a missing profile, eight corners, a point
// offset at the exit, sections not shared, a previous corner not yet ended),
// AiCorner::Init's turn sign, SharesSections' cases and DropOffRouteCorners
// at index 1 against 2; both forms word for word, then what the native left.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ai_drivers/corners.h"
#include "corners_fixture.h"

namespace ai_drivers_corners_test {
namespace {
namespace QEL_TEST_UNIT {

namespace corner_frames = ai_drivers::corner_frames;

// These are guest addresses, not values. The tests fetch the words through K, so the expectations
// follow whatever constants the world holds.
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u, kTurnBelow = 0x82001BE0u;

// The read is signed because a corner can start before entry 0: with 1 entry and an offset of 3
// the start is -2, which an unsigned read would turn into 65534.
int16_t Half(const test_support::GuestImage& image, uint32_t address) { return image.Read<int16_t>(address); }

// Corners 0 to 4 of the pick route: 0 and 1 six points on section 0, 1
// turning the other way; 2 on sections 0 and 1; 3 missing; 4 on section 2.
std::vector<std::optional<ai::CornerProfile>> PickProfiles() {
    // Only profile 1 has a negative turn, which is why the test below expects the other turn word
    // for corner 1 alone. A profile added here with a negative turn needs that check widened.
    return {Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 5), Profile(5, {0, 1}, 0.25f, 1, 2, 3),
            std::nullopt, Profile(4, {2}, 0.5f, 1, 2, 3)};
}

struct AddCase {
    std::string name;
    std::vector<ai::CornerReference> references;  // all on slice (0, 5)
    std::vector<CornerRecord> corners;            // in use before the call
    std::vector<int16_t> sections;                // the path's section list
    // Serves both as the path's entry count and as the index of the entry handed to the call.
    int16_t entry_count;
    int taken;              // the corner number added, -1 none
    uint16_t point_offset;  // the taken reference's offset
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

ai::CornerReference At5(int16_t corner, uint16_t offset) { return {0, 5, corner, offset}; }

class AddCornersAtCases : public ::testing::TestWithParam<AddCase> {};

// Runs both forms against each other first, then checks the native's result alone. The world's own
// image stays as it was before the call and serves as the baseline for what was written.
TEST_P(AddCornersAtCases, TakesAtMostOneCornerOfTheSlice) {
    const AddCase& c = GetParam();
    const CornerWorld world(PickProfiles(), c.references);
    world.SetCorners(c.corners);
    world.SetSections(c.sections);
    world.SetEntries(c.entry_count);
    // The slice goes to the entry just past the counted ones, the same entry whose address is
    // passed below.
    world.SetEntrySlice(c.entry_count, 0, 5);
    const PPCContext ctx = world.Context(world.path(), world.Entry(c.entry_count));
    ExpectSameForms(Call::kAddCornersAt, world, ctx);

    const auto copy = AfterNative(Call::kAddCornersAt, world, ctx);
    const auto k = static_cast<int>(c.corners.size());
    EXPECT_EQ(Half(copy, world.path() + pa::kCornerCount), c.taken < 0 ? k : k + 1);
    // With nothing taken the whole image has to match the baseline, which is stricter than an
    // unchanged count, and there is no new record to look at.
    if (c.taken < 0) {
        EXPECT_TRUE(ChangedAddresses(world.image(), copy).empty()) << "nothing is written";
        return;
    }
    // A taken corner goes into the first free record: with k corners in use that is record k.
    const uint32_t rec = world.Corner(k);
    const uint32_t profile = world.Profile(c.taken);
    const int16_t points = Half(copy, profile + ai::corner_profile::kPointCount);
    EXPECT_EQ(copy.Read<uint32_t>(rec + co::kProfile), profile);
    EXPECT_EQ(copy.Read<uint32_t>(rec + co::kPoints), profile + ai::corner_profile::kPoints);
    EXPECT_EQ(Half(copy, rec + co::kCornerId), c.taken);
    // In FirstCornerTaken the count is 5, the offset 2 and the profile has 6 points, so the corner
    // starts at 3 and ends at 9. With a count of 1 and an offset of 3 it runs from -2 to 4.
    EXPECT_EQ(Half(copy, rec + co::kCornerId + 2), c.entry_count - c.point_offset);
    EXPECT_EQ(Half(copy, rec + co::kCornerId + 4), c.entry_count + points - c.point_offset);
    EXPECT_EQ(copy.Read<uint32_t>(rec + co::kTurnSign), world.K(c.taken == 1 ? kTurnBelow : kOne));
    EXPECT_EQ(copy.Read<uint32_t>(rec + co::kCornerKind), 0u);
    // The first corner has none before it to be joined to, so its next point is still 0 and there
    // is no gap word to check.
    if (k == 0) {
        EXPECT_EQ(Half(copy, rec + co::kCornerId + 6), 0);
        return;
    }
    // A corner after the first is joined to the one before it: the pair's
    // gap word (its caller's r1 - 32) holds the gap or the overlap.
    const uint32_t before = world.Corner(k - 1);
    // The gap is the new start less the previous corner's points and start. In
    // OppositeTurnAfterAnEndedCorner that is 5 - 6 - 0 = -1, an overlap of one point.
    const int32_t gap = Half(copy, rec + co::kCornerId + 2) -
                        Half(copy, world.Profile(c.corners.back().profile) + ai::corner_profile::kPointCount) -
                        Half(copy, before + co::kCornerId + 2);
    // The stack grows downwards, so AddCornersAt's r1 is the entry r1 less its frame size. The
    // word lies below that and can still be read from the copy after the call has returned.
    const int32_t word = copy.Read<int32_t>(kEntryR1 - corner_frames::kAddCornersAt.size - 32);
    // Either sign is accepted because the word may hold the gap or, negated, the overlap: -1 and 1
    // both pass for a gap of -1.
    EXPECT_TRUE(word == gap || word == -gap) << word << " for a gap of " << gap;
}

// The end decides whether the corner counts as ended at the entry being added. With a count of 5,
// an end of 5 lets the next corner in and an end of 6 keeps it out.
CornerRecord Ended(int profile, int16_t id, int16_t end) {
    return {.profile = profile, .id = id, .start = 0, .end = end};
}

// Each refusal is meant to have a single cause. The eight corners, for instance, end at 1 and have
// ids 10 to 17, so corner 2 is neither in use already nor held up by a corner that has not ended;
// only the full list keeps it out. The two offset cases sit on either side of profile 0's exit
// index 4: 3 is taken, 4 is not.
INSTANTIATE_TEST_SUITE_P(
    References, AddCornersAtCases,
    ::testing::Values(AddCase{"NoReferenceAddsNothing", {}, {}, {0}, 5, -1, 0},
                      AddCase{"FirstCornerTaken", {At5(0, 2)}, {}, {0}, 5, 0, 2},
                      AddCase{"OffsetPastTheEntryCountGivesANegativeStart", {At5(0, 3)}, {}, {0}, 1, 0, 3},
                      AddCase{"PointOffsetAtTheExitNotTaken", {At5(0, 4)}, {}, {0}, 5, -1, 0},
                      AddCase{"PointOffsetBeforeTheExitTaken", {At5(0, 3)}, {}, {0}, 5, 0, 3},
                      AddCase{"MissingProfileSkippedTheNextTaken", {At5(3, 0), At5(1, 1)}, {}, {0}, 5, 1, 1},
                      AddCase{"OnlyMissingProfileAddsNothing", {At5(3, 0)}, {}, {0}, 5, -1, 0},
                      AddCase{"SectionsNotSharedSkipped", {At5(4, 0)}, {}, {0, 1}, 5, -1, 0},
                      AddCase{
                          "CornerInUseSkippedTheNextTaken", {At5(0, 1), At5(2, 0)}, {Ended(0, 0, 5)}, {0, 1}, 5, 2, 0},
                      AddCase{"CornerInUseAddsNothing", {At5(0, 1)}, {Ended(0, 0, 4)}, {0}, 5, -1, 0},
                      AddCase{"PreviousCornerNotEndedAddsNothing", {At5(2, 0)}, {Ended(0, 0, 6)}, {0, 1}, 5, -1, 0},
                      AddCase{"OppositeTurnAfterAnEndedCorner", {At5(1, 0)}, {Ended(0, 0, 5)}, {0}, 5, 1, 0},
                      AddCase{"EightCornersAddNothing",
                              {At5(2, 0)},
                              {Ended(0, 10, 1), Ended(0, 11, 1), Ended(0, 12, 1), Ended(0, 13, 1), Ended(0, 14, 1),
                               Ended(0, 15, 1), Ended(0, 16, 1), Ended(0, 17, 1)},
                              {0, 1},
                              5,
                              -1,
                              0}),
    [](const auto& info) { return info.param.name; });

// AiCorner::Init's turn sign: below K(0x82000A34) the one word, else the
// other; K(0x82000A34) itself and a NaN are not below.
struct TurnCase {
    std::string name;
    // A turn of 0 has a special meaning in this table: the test replaces it with the world's word
    // at kZero.
    float turn;
    bool below;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
class InitTurnCases : public ::testing::TestWithParam<TurnCase> {};

TEST_P(InitTurnCases, TurnSignAndIndexes) {
    const TurnCase& c = GetParam();
    ai::CornerProfile profile = Profile(7, {0}, c.turn, 1, 3, 5);
    // The reference is on slice (0, 4) and names corner 9 with offset 6, although the world has
    // only profile 0.
    const CornerWorld world({profile}, {{0, 4, 9, 6}});
    // The comparison value is the world's own constant, so the boundary case has to use that exact
    // value instead of a literal 0. It is known only once the world exists, hence the write into
    // the finished profile.
    const float turn = std::isnan(c.turn) ? c.turn : c.turn == 0.0f ? world.ai().K(kZero) : c.turn;
    world.image().Write<float>(world.Profile(0) + ai::corner_profile::kTurn, turn);
    world.SetEntries(2);
    const uint32_t reference = ai::SliceAddress(world.image(), 0, 4) + ai::kSliceReferences;
    // Init works on the record it is given, so record 2 can be used with no corners set. Its last
    // argument is the address of the entry count, not the count itself.
    const PPCContext ctx = world.Context(world.Corner(2), world.Profile(0), reference, world.path() + pa::kEntryCount);
    ExpectSameForms(Call::kInit, world, ctx);
    const auto copy = AfterNative(Call::kInit, world, ctx);
    const uint32_t rec = world.Corner(2);
    EXPECT_EQ(copy.Read<uint32_t>(rec + co::kTurnSign), world.K(c.below ? kTurnBelow : kOne));
    // The id comes from the reference: the profile's index, 0, would fail here.
    EXPECT_EQ(Half(copy, rec + co::kCornerId), 9);
    // With 2 entries, 7 points and an offset of 6 the corner runs from -4 to 3.
    EXPECT_EQ(Half(copy, rec + co::kCornerId + 2), 2 - 6);      // start: n - offset
    EXPECT_EQ(Half(copy, rec + co::kCornerId + 4), 2 + 7 - 6);  // end: n + points - offset
    // Only +0 to +17 and +40 are written.
    for (const uint32_t at : {co::kCornerRoom, co::kWord24, co::kEntrySlope, co::kExitSlope})
        EXPECT_EQ(copy.Read<uint32_t>(rec + at), world.Word(rec + at));
}

INSTANTIATE_TEST_SUITE_P(Turns, InitTurnCases,
                         ::testing::Values(TurnCase{"BelowZero", -0.5f, true}, TurnCase{"Above", 0.5f, false},
                                           TurnCase{"TheZeroWordItself", 0.0f, false},
                                           TurnCase{"NaN", std::numeric_limits<float>::quiet_NaN(), false},
                                           TurnCase{"MinusInfinity", -std::numeric_limits<float>::infinity(), true}),
                         [](const auto& info) { return info.param.name; });

struct SharesCase {
    std::string name;
    std::vector<int16_t> path_sections, profile_sections;
    uint32_t shares;
};
void PrintTo(const SharesCase& c, std::ostream* os) { *os << c.name; }
class SharesSectionsCases : public ::testing::TestWithParam<SharesCase> {};

TEST_P(SharesSectionsCases, AlignedAtTheFirstCommonSection) {
    const SharesCase& c = GetParam();
    const CornerWorld world({Profile(4, c.profile_sections, 0.5f, 1, 2, 3)});
    world.SetSections(c.path_sections);
    const PPCContext ctx = world.Context(world.path(), world.Profile(0));
    // RunForms is used directly because the answer is in r3, which has to be read from the outcome
    // of each form.
    const auto outcome = RunForms(Call::kSharesSections, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, c.shares);
    EXPECT_EQ(outcome.translated.r3, c.shares);
}

// The lists are compared where they overlap once a common section is lined up. {5, 6, 7} and {6,
// 7, 8} meet at 6 and agree on 7, so they share. {4, 7, 8} and {6, 7, 8} agree on 7 and 8, but 4
// faces 6 before them, so they do not. An empty list on either side gives 0.
INSTANTIATE_TEST_SUITE_P(Lists, SharesSectionsCases,
                         ::testing::Values(SharesCase{"OneAheadOfTheOther", {5, 6, 7}, {6, 7, 8}, 1},
                                           SharesCase{"DifferAfterTheCommonOne", {5, 6, 9}, {6, 7}, 0},
                                           SharesCase{"NoCommonSection", {1, 2}, {3, 4}, 0},
                                           SharesCase{"ProfileAheadOfThePath", {7, 8}, {5, 6, 7}, 1},
                                           SharesCase{"CommonTailMisalignedBefore", {4, 7, 8}, {6, 7, 8}, 0},
                                           SharesCase{"SameLists", {2, 3}, {2, 3}, 1},
                                           SharesCase{"EmptyPath", {}, {1}, 0}, SharesCase{"EmptyProfile", {1}, {}, 0}),
                         [](const auto& info) { return info.param.name; });

// DropOffRouteCorners on profiles of sections 0, 1 and 2 with the path on
// sections 0 and 2: profile 1 is the one the path has left.
struct DropCase {
    std::string name;
    std::vector<CornerRecord> corners;
    int16_t kept;        // the count after
    bool undoes_join;    // corner kept - 1's exit join undone
    int16_t next_after;  // corner kept - 1's nextPoint after
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
class DropOffCases : public ::testing::TestWithParam<DropCase> {};

// Both joins are set and both slopes are non-zero, so that undoing one side shows, and so does
// touching the side that should stay.
CornerRecord Joined(int profile, int16_t next) {
    return {.profile = profile,
            .id = static_cast<int16_t>(profile),
            .start = 0,
            .end = 4,
            .next = next,
            .entry_joined = true,
            .exit_joined = true,
            .entry_slope = 0.75f,
            .exit_slope = -0.625f};
}

TEST_P(DropOffCases, DropsFromTheFirstCornerOffTheRoute) {
    const DropCase& c = GetParam();
    const CornerWorld world(
        {Profile(5, {0}, 0.5f, 1, 2, 3), Profile(5, {1}, 0.5f, 1, 2, 3), Profile(5, {2}, -0.5f, 1, 3, 3)});
    world.SetCorners(c.corners);
    // Section 1 is left out, so a corner with profile 1 is off the route while those with profiles
    // 0 and 2 are on it.
    world.SetSections({0, 2});
    const PPCContext ctx = world.Context(world.path());
    ExpectSameForms(Call::kDropOffRouteCorners, world, ctx);
    const auto copy = AfterNative(Call::kDropOffRouteCorners, world, ctx);
    EXPECT_EQ(Half(copy, world.path() + pa::kCornerCount), c.kept);
    // Dropped records are reset, not just left beyond the count: the profile becomes 0, the turn
    // sign goes back to the word at kOne and the entry join is cleared.
    for (int k = c.kept; k < static_cast<int>(c.corners.size()); ++k) {
        EXPECT_EQ(copy.Read<uint32_t>(world.Corner(k) + co::kProfile), 0u) << "corner " << k << " cleared";
        EXPECT_EQ(copy.Read<uint32_t>(world.Corner(k) + co::kTurnSign), world.K(kOne));
        EXPECT_EQ(copy.Read<uint8_t>(world.Corner(k) + co::kEntryJoined), 0);
    }
    // With none kept there is no corner before the drop, and with all kept nothing was dropped, so
    // in both cases there is no join to check.
    if (c.kept == 0 || c.kept == static_cast<int16_t>(c.corners.size())) return;
    const uint32_t before = world.Corner(c.kept - 1);
    EXPECT_EQ(copy.Read<uint8_t>(before + co::kExitJoined), c.undoes_join ? 0 : 1);
    // An undone join leaves the world's zero word in the exit slope; otherwise the slope has to
    // equal the baseline's.
    EXPECT_EQ(copy.Read<uint32_t>(before + co::kExitSlope),
              c.undoes_join ? world.K(kZero) : world.Word(before + co::kExitSlope));
    EXPECT_EQ(Half(copy, before + co::kCornerId + 6), c.next_after);
    EXPECT_EQ(copy.Read<uint8_t>(before + co::kEntryJoined), 1) << "its entry join stays";
}

// Corners behind the first one off the route go too, even if their own section is still on it: in
// the first case the corner with profile 2 is dropped along with profile 1. Where the join is
// undone, nextPoint is lowered to 3 at most, so 5 becomes 3 and 1 stays 1. A drop at index 1
// leaves corner 0's join and its 5 alone.
INSTANTIATE_TEST_SUITE_P(
    Corners, DropOffCases,
    ::testing::Values(
        DropCase{"AtIndexOneKeepsCornerZerosJoin", {Joined(0, 5), Joined(1, 5), Joined(2, 5)}, 1, false, 5},
        DropCase{"AtIndexTwoUndoesCornerOnesJoin", {Joined(0, 5), Joined(2, 5), Joined(1, 5)}, 2, true, 3},
        DropCase{"UndoingKeepsALowerNextPoint", {Joined(0, 5), Joined(2, 1), Joined(1, 5)}, 2, true, 1},
        DropCase{"MissingProfileAtIndexZeroDropsAll", {CornerRecord{}, Joined(0, 5)}, 0, false, 0},
        DropCase{"AllOnTheRouteStay", {Joined(0, 5), Joined(2, 5)}, 2, false, 5},
        DropCase{"NoCorners", {}, 0, false, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_corners_test
