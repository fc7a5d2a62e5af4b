// The game-message state: passes counted by kind, the race judged at the end
// of logic passes, the pause latch, and the packed pass word for other
// threads.
#include "frame_pacing/pass_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "frame_pacing/flags.h"
#include "graphics/texture_cache/texture_cache.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

// Drives the pass state directly, without a pump, and checks what it reports.
// GameMessages_SetRenderOnlyPass begins a pass and turns the last pause latch into its paused
// fact; GameMessages_OnPassFinished ends it and, on a logic pass, judges the race by the draws
// noted since the last judgement. This state is global, so the fixture resets it on both sides of
// each test. RaceJudgement runs one test body over a table of cases, while the other tests follow
// short sequences of passes.
class PassFactsTest : public testing::Test {
protected:
    PassFactsTest() { ResetPassFactsForTesting(); }
    ~PassFactsTest() override { ResetPassFactsForTesting(); }
};

struct RaceCase {
    const char* name;
    bool in_race_before;
    bool render_only_pass;
    bool race_drawn;
    bool in_race_after;
    // Serves two checks: the count since the reset and the growth of the texture cache's own
    // count.
    uint64_t races_left;
    const char* line;  // "" for none
};

class RaceJudgement : public PassFactsTest, public testing::WithParamInterface<RaceCase> {};

TEST_P(RaceJudgement, IsMadeAtTheEndOfLogicPassesOnly) {
    const RaceCase& c = GetParam();
    test_support::LogFileCapture log;
    test_support::ScopedSwitch changes(FLAGS_log_race_changes_storage_(), true);
    GameMessages_SetInRace(c.in_race_before);
    GameMessages_SetRenderOnlyPass(c.render_only_pass);
    if (c.race_drawn) GameMessages_NoteRaceDraw();
    // The fixture doesn't reset the texture cache's count, so only its growth is compared.
    const uint64_t texture_race_ends = native::TextureCache_RaceEnds();
    GameMessages_OnPassFinished();
    EXPECT_EQ(GameMessages_InRace(), c.in_race_after);
    EXPECT_EQ(GameMessages_RacesLeft(), c.races_left);
    EXPECT_EQ(native::TextureCache_RaceEnds() - texture_race_ends, c.races_left) << "the texture cache is told";
    const std::string text = log.Text();
    // Both possible lines contain "a race", so a case without a line rules out either one.
    if (*c.line == 0) {
        EXPECT_EQ(test_support::Occurrences(text, "a race"), 0u) << text;
    } else {
        EXPECT_EQ(test_support::Occurrences(text, c.line), 1u) << text;
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RaceJudgement,
                         testing::Values(RaceCase{"ALogicPassThatDrewTheRaceEntersIt", false, false, true, true, 0,
                                                  "game messages: entered a race"},
                                         RaceCase{"ALogicPassWithoutTheDrawLeavesIt", true, false, false, false, 1,
                                                  "game messages: left a race"},
                                         RaceCase{"ARaceGoingOnSaysNothing", true, false, true, true, 0, ""},
                                         RaceCase{"NoRaceSaysNothing", false, false, false, false, 0, ""},
                                         RaceCase{"ARenderOnlyPassNeverChangesIt", true, true, false, true, 0, ""},
                                         RaceCase{"NorDoesItEnterOne", false, true, true, false, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassFactsTest, ARaceDrawnOnARenderOnlyPassCountsAtTheEndOfTheNextLogicPass) {
    GameMessages_SetInRace(true);
    GameMessages_SetRenderOnlyPass(true);
    // The note outlives the render-only pass, whose end judges nothing, and is used up by the
    // first logic pass to finish. That pass keeps the race; the second finds no note and leaves
    // it.
    GameMessages_NoteRaceDraw();
    GameMessages_OnPassFinished();
    GameMessages_SetRenderOnlyPass(false);
    GameMessages_OnPassFinished();
    EXPECT_TRUE(GameMessages_InRace());
    GameMessages_SetRenderOnlyPass(false);
    GameMessages_OnPassFinished();
    EXPECT_FALSE(GameMessages_InRace()) << "the next logic pass did not draw it";
    EXPECT_EQ(GameMessages_RacesLeft(), 1u);
}

TEST_F(PassFactsTest, LeavingWithoutTheFlagCountsButWritesNothing) {
    test_support::LogFileCapture log;
    GameMessages_SetInRace(true);
    // No pass was begun, and after the reset that counts as a logic pass, so the race is left.
    GameMessages_OnPassFinished();
    EXPECT_EQ(GameMessages_RacesLeft(), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "a race"), 0u);
}

TEST_F(PassFactsTest, PassesAreCountedByKindAndPackedForOtherThreads) {
    const bool kinds[] = {false, true, true, false};
    // Each call begins a pass even when the kind stays the same: the two render-only calls in a
    // row count as two.
    for (bool render_only : kinds) GameMessages_SetRenderOnlyPass(render_only);
    uint64_t logic = 0, render_only = 0;
    GameMessages_PassCounts(logic, render_only);
    EXPECT_EQ(std::tuple(logic, render_only, GameMessages_PassNumber()), std::tuple(2u, 2u, 4u));
    uint64_t pass = 0;
    // Set opposite to the expected answers, so the call must write them.
    bool is_render_only = true, on_main = false;
    GameMessages_PassFromAnyThread(pass, is_render_only, on_main);
    EXPECT_EQ(std::tuple(pass, is_render_only, on_main), std::tuple(4u, false, true));
    GameMessages_SetRenderOnlyPass(true);
    // The fifth pass began on the main thread; the other thread reads the same number and kind but
    // is told it isn't on main. The join keeps the check within the test.
    std::thread([] {
        uint64_t other_pass = 0;
        bool other_render_only = false, other_on_main = true;
        GameMessages_PassFromAnyThread(other_pass, other_render_only, other_on_main);
        EXPECT_EQ(std::tuple(other_pass, other_render_only, other_on_main), std::tuple(5u, true, false));
    }).join();
}

TEST_F(PassFactsTest, ThePauseLatchOfOnePassIsThePausedFactOfTheNext) {
    GameMessages_LatchPause();
    EXPECT_FALSE(GameMessages_Paused()) << "not during the pass that latched it";
    GameMessages_SetRenderOnlyPass(false);
    EXPECT_TRUE(GameMessages_Paused());
    GameMessages_SetRenderOnlyPass(true);
    EXPECT_FALSE(GameMessages_Paused()) << "the latch was cleared";
}

TEST_F(PassFactsTest, NoHandlerIsBeingDeliveredAtStart) {
    uint32_t handler = 1, message = 0;
    GameMessages_CurrentHandler(handler, message);
    EXPECT_EQ(std::tuple(handler, message), std::tuple(0u, 0xFFFFFFFFu));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
