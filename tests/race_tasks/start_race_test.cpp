// The race start over whole races, tick by tick (the update then the draw
// message, as the race mode posts them): the phases in order, the restart
// path, the edge cases of the phases, and a second race registered on the
// block the first race left.
#include <gtest/gtest.h>

#include <vector>

#include "start_fixture.h"

namespace start_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mod = ::race_start::module;
namespace st = ::race_start::state;
namespace msg = ::race_start::message;
namespace cal = ::race_start::callee;
constexpr uint32_t kDraw = race_tasks::message::kDraw;

// One logic tick: the update, then the draw.
void Tick(StartModule& start) {
    start.Tick();
    EXPECT_TRUE(start.Send(kDraw).empty()) << "no row takes the draw";
}

// A fade into black that has ended.
void Opaque(StartModule& start) {
    start.SetAlpha(race_start::kOpaqueAlpha);
    start.SetFadeCounters(0, 0);
}

// From a registered module to racing: one tick to loading, one to the fade,
// one to start it, and one once the slot is opaque.
void RaceToRacing(StartModule& start) {
    Tick(start);
    ASSERT_EQ(start.State(), st::kLoading);
    Tick(start);
    ASSERT_EQ(start.State(), st::kFadeOut);
    Tick(start);
    ASSERT_EQ(start.Word(mod::kFadeStarted), 1u);
    Opaque(start);
    Tick(start);
    ASSERT_EQ(start.State(), st::kRacing);
}

TEST(StartRace, TheBeginLastsOneUpdate) {
    StartModule start;
    start.Register();
    Tick(start);
    EXPECT_EQ(start.State(), st::kLoading);
}

TEST(StartRace, AnUnloadedSceneryHoldsLoadingWhileDrawsGoOn) {
    StartModule start;
    start.Register();
    start.world.scenery_loaded = false;
    for (int tick = 0; tick < 200; ++tick) Tick(start);
    EXPECT_EQ(start.State(), st::kLoading);
    EXPECT_EQ(start.Calls(cal::kTextIsLoaded), 0u);
    start.world.scenery_loaded = true;
    Tick(start);
    EXPECT_EQ(start.State(), st::kFadeOut) << "loading ends on the first update that finds it loaded";
}

TEST(StartRace, AnOpaqueSlotSkipsTheFadeAndFourFollowsOnTheNextUpdate) {
    StartModule start;
    start.Register();
    Tick(start);
    Tick(start);
    ASSERT_EQ(start.State(), st::kFadeOut);
    Opaque(start);
    Tick(start);  // the fade is not restarted, the flag is set
    EXPECT_EQ(start.State(), st::kFadeOut);
    EXPECT_EQ(start.Word(mod::kFadeStarted), 1u);
    EXPECT_EQ(start.Alpha(), race_start::kOpaqueAlpha);
    EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeB), 0u);
    Tick(start);
    EXPECT_EQ(start.State(), st::kRacing);
}

TEST(StartRace, RacingWaitsForTheRulesAndARestartFadesAgain) {
    StartModule start;
    start.Register();
    RaceToRacing(start);
    for (int tick = 0; tick < 5; ++tick) Tick(start);
    EXPECT_EQ(start.State(), st::kRacing) << "no update row while racing";
    start.Send(msg::kRestart);
    EXPECT_EQ(start.State(), st::kRestart);
    start.SetAlpha(0);
    Tick(start);
    EXPECT_EQ(start.State(), st::kFadeOut);
    Tick(start);
    EXPECT_EQ(start.Word(mod::kFadeStarted), 1u);
    EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeB),
              test_support::physics::TitleWordValue(race_tasks::kFadeToBlackLength, start.set))
        << "the fade into black runs again";
    Opaque(start);
    Tick(start);
    EXPECT_EQ(start.State(), st::kRacing);
}

TEST(StartRace, ClosingReleasesTheSceneUntilSettledThenStaysFinished) {
    StartModule start;
    start.Register();
    RaceToRacing(start);
    start.Send(msg::kRaceEnd);
    ASSERT_EQ(start.State(), st::kClosing);
    start.world.archive_queued = 1;
    for (int tick = 0; tick < 4; ++tick) Tick(start);
    EXPECT_EQ(start.State(), st::kClosing);
    EXPECT_EQ(start.Calls(cal::kSceneRelease), 4u) << "released on every unsettled update";
    start.world.archive_queued = 0;
    Tick(start);
    EXPECT_EQ(start.State(), st::kFinished);
    EXPECT_EQ(start.Calls(cal::kSceneRelease), 4u);
    const auto asked = start.callee_trace.size();
    for (int tick = 0; tick < 3; ++tick) Tick(start);
    EXPECT_EQ(start.State(), st::kFinished);
    EXPECT_EQ(start.callee_trace.size(), asked) << "nothing runs once finished";
}

TEST(StartRace, TheFirstClosingUpdateNeverFinishes) {
    StartModule start;
    start.Register();
    RaceToRacing(start);
    start.Send(msg::kRaceEnd);
    Tick(start);  // everything settled, but the count is 1
    EXPECT_EQ(start.State(), st::kClosing);
    EXPECT_EQ(start.Calls(cal::kSceneRelease), 1u);
    Tick(start);
    EXPECT_EQ(start.State(), st::kFinished);
}

// A second race whose module takes the first race's block as it was left:
// the race mode's construction clears only the table's count and state.
TEST(StartRace, ASecondRaceOnTheFirstRacesBlockCountsItsClosingFromZero) {
    StartModule start;
    start.Register();
    RaceToRacing(start);
    start.Send(msg::kRaceEnd);
    start.world.pools_b = 0;
    for (int tick = 0; tick < 10; ++tick) Tick(start);
    start.world.pools_b = 1;
    Tick(start);
    ASSERT_EQ(start.State(), st::kFinished);
    ASSERT_EQ(start.Word(mod::kClosingTicks), 11u);

    start.SetWord(mod::kEntryCount, 0);
    start.SetWord(mod::kState, 0);
    start.Register();
    EXPECT_EQ(start.Word(mod::kClosingTicks), 0u);
    RaceToRacing(start);
    start.Send(msg::kRaceEnd);
    const auto released = start.Calls(cal::kSceneRelease);
    Tick(start);
    EXPECT_EQ(start.State(), st::kClosing) << "the first closing update of the second race does not finish";
    EXPECT_EQ(start.Calls(cal::kSceneRelease), released + 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace start_test
