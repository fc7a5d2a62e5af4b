// The line-up's tests: the player among the rivals (sections and all ten
// link slots), the rivals within reach (route points, in single precision)
// and the settle counter; each returns with its caller's frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lineup_fixture.h"

// Calls three of the title's functions on a small race in memory and compares their yes-or-no
// answers. Each test builds its own Race, then changes sections, route points or status words
// before the call, so no state passes between tests. The settle function also keeps a count at the
// address it is given, which its tests preset and read back. The last group fills the registers by
// hand and checks what the call leaves in them.
PPC_FUNC(sub_82165AB0);  // RaceRules::PlayerAmongRivals
PPC_FUNC(sub_82165C78);  // RaceRules::RivalsWithinReach
PPC_FUNC(sub_82164A90);  // RaceRules::RacersSettled

namespace lineup_test {
namespace {
namespace QEL_TEST_UNIT {


// The outsider is a racer outside the stage, and its section is chosen to pull against the
// expected answer. With the rival in unlinked section 2, an outsider in the player's section 0
// must not turn the 0 into 1; with the rival in section 1, an outsider in section 2 must not turn
// the 1 into 0.
struct SectionCase {
    const char* name;
    int16_t rival_section;
    int16_t outsider_section;
    uint32_t among;
};

class PlayerAmongRivals : public testing::TestWithParam<SectionCase> {};

TEST_P(PlayerAmongRivals, AsksEveryRivalForThePlayersSectionOrALinkToIt) {
    Race race;
    race.Place(2, GetParam().rival_section, 0);
    race.Place(kOutsider, GetParam().outsider_section, 0);
    EXPECT_EQ(race.Run(sub_82165AB0), GetParam().among);
}

// The case name becomes part of the test's name, so it must be unique within the suite and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lineup, PlayerAmongRivals,
    testing::Values(SectionCase{"RivalInThePlayersSection", 0, 2, 1}, SectionCase{"RivalLinkedInItsLastGroup", 1, 2, 1},
                    SectionCase{"RivalInAnUnlinkedSection", 2, 0, 0},
                    SectionCase{"RacerOutsideTheStageIsNoRival", 1, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The rival's section 2 has one link to the player's section 0, in the slot
// the case names; slot 10 is the word just past the ten slots (no field of
// the route writer's section).
struct LinkSlotCase {
    const char* name;
    uint32_t slot;
    uint32_t among;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name for a failing
// case instead of the struct's raw bytes.
void PrintTo(const LinkSlotCase& c, std::ostream* os) { *os << c.name; }

class PlayerAmongRivalsLinkSlot : public testing::TestWithParam<LinkSlotCase> {};

TEST_P(PlayerAmongRivalsLinkSlot, WalksAllTenSlotsAndNoFurther) {
    std::vector<clock_test::Section> sections = LineUpSections();
    const uint32_t slot = GetParam().slot;
    // A real slot is filled before the race is built from these sections. Slot 10 fails the bound,
    // as writing it here would run past the array.
    if (slot < sections[2].links.size()) sections[2].links[slot] = 0;
    Race race(sections);
    // Writes the player's section number, 0, where an eleventh slot would lie. A walk one step too
    // long would take it for a link and answer 1 instead of 0.
    if (slot == sections[2].links.size())
        race.image.Write<int16_t>(Race::Section(2) + race_route_sections::Link(slot), 0);
    race.Place(2, 2, 0);
    EXPECT_EQ(race.Run(sub_82165AB0), GetParam().among);
}

INSTANTIATE_TEST_SUITE_P(Lineup, PlayerAmongRivalsLinkSlot,
                         testing::Values(LinkSlotCase{"LinkInTheFirstSlot", 0, 1},
                                         LinkSlotCase{"LinkInTheNinthSlot", 8, 1},
                                         LinkSlotCase{"LinkInTheLastSlot", 9, 1},
                                         LinkSlotCase{"WordPastTheLastSlotIsNoLink", 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerAmongRivalsTest, ThePlayerItselfIsNoRivalWhereverItsEntryLies) {
    Race race;
    // Section 2 has no link to section 0, so asking the player's own entry as if it were a rival
    // would make the answer 0.
    race.image.Write<int16_t>(Race::Entry(0) + re::kSection, 2);  // the vehicle stays in 0
    EXPECT_EQ(race.Run(sub_82165AB0), 1u);
}

// The offsets are from the player's point to rival 2's, and the reach is 25: 15 and 20 give 225 +
// 400 = 625, exactly 25, which still counts as within.
struct ReachCase {
    const char* name;
    float dx, dy, dz;
    uint32_t within;
};

class RivalsWithinReach : public testing::TestWithParam<ReachCase> {};

TEST_P(RivalsWithinReach, MeasureTheStraightLineBetweenRoutePoints) {
    Race race;
    // This base point lets the single-precision case's offsets be added without rounding: 17.24 +
    // 10 stays between 16 and 32, where floats have the same spacing. Another base could round the
    // coordinates and shift that case off its boundary.
    race.Point(0, 0, 10.0f, 5.0f, -3.0f);
    race.Place(1, 0, 0);
    race.Place(2, 1, 2);
    race.Point(1, 2, 10.0f + GetParam().dx, 5.0f + GetParam().dy, -3.0f + GetParam().dz);
    race.Place(kOutsider, 2, 0);
    race.Point(2, 0, 1000.0f, 0.0f, 0.0f);  // beyond reach but outside the stage
    EXPECT_EQ(race.Run(sub_82165C78), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(Lineup, RivalsWithinReach,
                         testing::Values(ReachCase{"ExactlyAtTheReachDistance", 15.0f, 0.0f, 20.0f, 1},
                                         ReachCase{"JustBeyondIt", 15.0f, 0.0f, 20.01f, 0},
                                         ReachCase{"BeyondOnlyUpwards", 0.0f, 25.5f, 0.0f, 0},
                                         ReachCase{"Near", 3.0f, 4.0f, 0.0f, 1},
                                         // The squares sum to just over 625: single precision (the
                                         // title's fmuls, fmadds, fmadds, fsqrts) rounds the distance
                                         // to 25 exactly, double precision or unfused sums do not.
                                         ReachCase{"JustBeyondInDoubleButAtTheReachInSingle", 0x1.13d96ep+4f,
                                                   0x1.1ffd3ep+4f, 0x1.f22788p+0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RacersSettled, CountsQuietTicksUpToThirtyAndRestartsOnAnyMovement) {
    Race race;
    race.image.Write<uint32_t>(kCounter, 0);
    for (uint32_t tick = 1; tick <= 29; ++tick) ASSERT_EQ(race.Run(sub_82164A90, kCounter), 0u) << tick;
    EXPECT_EQ(race.Run(sub_82164A90, kCounter), 1u) << "the 30th quiet tick";
    // The count stops at 30 rather than growing, so the answer stays 1 for as long as the racers
    // are quiet.
    EXPECT_EQ(race.Run(sub_82164A90, kCounter), 1u) << "stays at 30";
    EXPECT_EQ(race.image.Read<uint32_t>(kCounter), 30u);
}

// Of the word at 6152, bits 3 and up are ignored, as 0xFFFFFFF8 still counts as quiet, while bit 2
// alone (0x4) counts as movement.
struct MoveCase {
    const char* name;
    uint32_t contact;
    uint32_t word6152;
    uint32_t settled;
};

class RacersSettledWhen : public testing::TestWithParam<MoveCase> {};

TEST_P(RacersSettledWhen, OneRacerShowsIt) {
    Race race;
    // One tick short of settled, so a single call tells the outcomes apart: a quiet tick gives 30
    // and 1, a moving one 0 and 0. From a lower count both would answer 0.
    race.image.Write<uint32_t>(kCounter, 29);
    // Collision objects lie 0x400 bytes apart, so racer 3's contact word is at 0xC00 + 240.
    race.image.Write<uint32_t>(kCollisions + 0x400 * 3 + 240, GetParam().contact);
    race.image.Write<uint32_t>(Race::Vehicle(3) + 6152, GetParam().word6152);
    EXPECT_EQ(race.Run(sub_82164A90, kCounter), GetParam().settled);
    EXPECT_EQ(race.image.Read<uint32_t>(kCounter), GetParam().settled ? 30u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Lineup, RacersSettledWhen,
                         testing::Values(MoveCase{"QuietHighBitsOnly", 0, 0xFFFFFFF8u, 1},
                                         MoveCase{"ItsCollisionWordIsSet", 1, 0, 0},
                                         MoveCase{"ItsLowBitIsSet", 0, 0x4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each test returns to its caller with the caller's link register, stack
// pointer and saved registers, whichever way it leaves its rival loop.
struct FrameCase {
    const char* name;
    PPCFunc* function;
    // Sets up the race so that the function leaves by the wanted path; a plain function pointer,
    // so the lambdas cannot capture.
    void (*arrange)(Race&);
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ReturnsWithTheCallersFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(ReturnsWithTheCallersFrame, LinkRegisterStackPointerAndSavedRegisters) {
    Race race;
    race.image.Write<uint32_t>(kCounter, 0);
    // Moves the first point of section 2 far away, so that placing rival 2 there puts it out of
    // reach as well as in an unlinked section.
    race.Point(2, 0, 1000.0f, 0.0f, 0.0f);
    GetParam().arrange(race);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kCounter;
    ctx.lr = 0x82ABCDE4u;
    // Registers r14 to r31 belong to the caller under the PowerPC calling convention. Each gets
    // its number in both halves, r14 for instance 0xC0DE000E5EED000E, so a swapped register or one
    // restored with only 32 bits shows up.
    for (int r = 14; r <= 31; ++r) ctx.gpr(r) = 0xC0DE000000000000ull | (uint64_t(r) << 32) | 0x5EED0000u | uint64_t(r);
    // The copy must be taken before the call, which works on ctx itself.
    PPCContext caller = ctx;
    GetParam().function(ctx, race.image.base());
    EXPECT_EQ(ctx.lr, caller.lr);
    EXPECT_EQ(ctx.r1, caller.r1);
    for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), caller.gpr(r)) << "r" << r;
}

// Each function runs once with its yes answer and once with its no answer, since an early exit
// from the loop must restore the frame just as the full walk does.
INSTANTIATE_TEST_SUITE_P(
    Lineup, ReturnsWithTheCallersFrame,
    testing::Values(FrameCase{"AmongWhenEveryRivalIsNear", &sub_82165AB0, [](Race&) {}},
                    FrameCase{"AmongStoppingAtARivalInAnUnlinkedSection", &sub_82165AB0,
                              [](Race& race) { race.Place(2, 2, 0); }},
                    FrameCase{"ReachWhenEveryRivalIsNear", &sub_82165C78, [](Race&) {}},
                    FrameCase{"ReachStoppingAtARivalFarAway", &sub_82165C78, [](Race& race) { race.Place(2, 2, 0); }},
                    FrameCase{"SettledWhenEveryRacerIsQuiet", &sub_82164A90, [](Race&) {}},
                    FrameCase{"SettledWhenARacerMoves", &sub_82164A90,
                              [](Race& race) { race.image.Write<uint32_t>(kCollisions + 240, 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace lineup_test
