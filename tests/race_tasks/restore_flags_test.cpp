// The race flags each reset and restore handler sets and clears: for every
// case the flags before are all clear, all set and a mixed pattern, and the
// flags after are exactly the ones before less the cleared bits plus the set
// ones (every other bit kept).
#include <gtest/gtest.h>

#include <string>

#include "restore_fixture.h"

namespace restore_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;

// One handler call with the bits it may change. A case with clear and set both 0 expects the flags
// to come back untouched.
struct FlagCase {
    const char* name;
    PPCFunc* handler;
    uint32_t clear;
    uint32_t set;
    // The defaults describe an ordinary race: origin 3, a stage of type 1, phase 0 and no fade
    // running. Cases name only what differs.
    uint32_t origin = 3;
    uint32_t stage_type = 1;
    uint32_t phase = 0;
    bool fading = false;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class RaceFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(RaceFlags, ChangeOnlyTheHandlersBits) {
    const FlagCase& c = GetParam();
    // The two mixed patterns are complements, so every bit is tried both set and clear among mixed
    // neighbours.
    for (uint32_t before : {0u, 0xFFFFFFFFu, 0xA5C3E187u, 0x5A3C1E78u}) {
        // A new world for each pattern keeps one run's module state and queued messages out of the
        // next.
        RestoreWorld world;
        world.rules.race.SetSetupOrigin(c.origin);
        world.SetStage(c.stage_type, 0);
        world.SetModule(rm::kPhase, c.phase);
        world.SetModule(rm::kStateTicks, 30);
        // A nonzero second counter means the fade is still running; the world starts with both at
        // 0.
        if (c.fading) world.SetFade(0, 3);
        world.rules.race.SetRaceFlags(before);
        // The handler is called directly and the queue is not pumped, so no other handler can
        // change the flags before the check.
        world.Run(c.handler);
        // For clear 0x6000 and set 0x1C0, 0xA5C3E187 becomes 0xA5C381C7.
        EXPECT_EQ(world.rules.race.RaceFlags(), (before & ~c.clear) | c.set) << std::hex << "before " << before;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RestoreHandlers, RaceFlags,
    testing::Values(
        FlagCase{"ClearingBeforeAResetDrops40And20And1000And2000", &sub_82164740, 0x3060, 0},
        FlagCase{"TheResetTickLeavesTheFlags", &sub_82168620, 0, 0},
        FlagCase{"RestoringASavedRaceSets80And40", &sub_82168858, 0, 0xC0},
        FlagCase{"FadingOutToRestoreSets2000", &sub_821647B0, 0, 0x2000},
        FlagCase{"RestoringAfterTheFadeDrops2000And4000AndSets80And40And100", &sub_82168708, 0x6000, 0x1C0},
        FlagCase{"RestoringAfterTheFadeInOrigin5AlsoSetsThem", &sub_82168708, 0x6000, 0x1C0, 5},
        FlagCase{"WaitingForTheFadeBeforeTheRestoreChangesNothing", &sub_82168708, 0, 0, 3, 1, 0, true},
        FlagCase{"EnteringAStageOfType2Sets2000", &sub_82164820, 0, 0x2000, 3, 2},
        FlagCase{"EnteringAStageOfType3Sets2000", &sub_82164820, 0, 0x2000, 3, 3},
        FlagCase{"EnteringAStageOfType1ChangesNothing", &sub_82164820, 0, 0, 3, 1},
        FlagCase{"EnteringAStageOfType0OutsideOrigin6ChangesNothing", &sub_82164820, 0, 0, 3, 0},
        FlagCase{"EnteringAStageOfType0InOrigin6Sets2000", &sub_82164820, 0, 0x2000, 6, 0},
        FlagCase{"EnteringAStageOfType1InOrigin6ChangesNothing", &sub_82164820, 0, 0, 6, 1},
        FlagCase{"TheFadeBehindsFirstPhaseChangesNothing", &sub_82167A40, 0, 0, 3, 1, 0},
        FlagCase{"TheFadeBehindsSecondPhaseSets100OnceTheFadeEnds", &sub_82167A40, 0, 0x100, 3, 1, 1},
        FlagCase{"TheFadeBehindsSecondPhaseWaitsWhileItFades", &sub_82167A40, 0, 0, 3, 1, 1, true},
        FlagCase{"TheFadeBehindsLastPhaseDrops80And20And40", &sub_82167A40, 0xE0, 0, 3, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace restore_test
