// The race menus through whole races: a race whose set-up origin and stage
// type select no UI kind runs its states with every handler returning at once
// but the finished state's update, which posts the step request (nothing
// written through the missing UI, the page at guest 0 untouched),
// the release, the sub-menu flag, and render-only passes between logic ticks
// with frame pacing's UI movie replay in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/ui_movie_replay.h"
#include "menus_fixture.h"
#include "support/log_file_capture.h"

namespace menus_test {
namespace {
namespace QEL_TEST_UNIT {

namespace st = ::race_menus::state;
namespace h = ::race_menus::handler;

bool PageZeroUntouched(const MenusModule& menus) {
    for (uint32_t offset = 0; offset < 0x1000; offset += 4) {
        if (menus.Word(offset) != kPageZeroPattern) return false;
    }
    return true;
}

// --- No UI kind.

TEST(MenusNoUi, AnOriginFourRaceOnAStageOfTypeFourRunsItsStatesWithoutTouchingAnyUi) {
    test_support::LogFileCapture log;
    MenusModule menus({.setup_origin = 4, .stage_type = 4});
    menus.RunEveryHandler();  // a handler missing its guard reaches an unbuilt callee and fails
    std::vector<uint32_t> states;
    const auto step = [&](uint32_t message) {
        menus.Send(message);
        states.push_back(menus.State());
    };
    const auto ticks = [&](uint32_t n) {
        menus.race.Tick(n);
        states.push_back(menus.State());
    };

    ticks(1);  // the creation (state 0 -> 1)
    EXPECT_EQ(menus.Word(kModule + rm::module::kUi), 0u);
    step(4);   // binding: nothing bound
    step(30);  // sub-menu flag: left alone
    EXPECT_EQ(menus.Word(kModule + rm::module::kSubMenuFlag), kStale);
    ticks(2);
    step(5);  // the overlay
    ticks(1);
    step(7);
    step(19);  // the panel loop
    ticks(1);
    step(7);
    step(29);  // the pre-race pause
    ticks(1);
    step(29);
    step(17);
    step(26);  // the countdown: with no UI its update returns at once, so it never ends
    ticks(2);
    step(29);  // the countdown's pause
    ticks(1);
    step(29);
    step(38);  // the finish in the countdown
    const size_t delivered_before_finish = menus.race.DeliveredIds().size();
    ticks(1);  // the finished state's first update: the step request, then the results (22)
    ticks(2);  // the results' update returns at once: nothing more is posted
    step(49);
    ticks(1);
    step(50);

    // This is the chosen behaviour for a race without an in-race UI: every
    // handler after the creation returns at once, so the countdown never
    // reaches the racing state (7); a finished race posts the step request
    // (40) once, on its first update, and moves on to the results, so the
    // race rules can leave their wait for it.
    const std::vector<uint32_t> expected = {
        st::kIdle,      st::kPreRace,         st::kPreRace,      st::kPreRace,   st::kOverlay,
        st::kOverlay,   st::kPreRace,         st::kPanelLoop,    st::kPanelLoop, st::kPreRace,
        st::kPausedPreRace, st::kPausedPreRace, st::kPreRace,    st::kAwaitStart, st::kCountdown,
        st::kCountdown, st::kPausedCountdown, st::kPausedCountdown, st::kCountdown, st::kFinished,
        st::kResults,   st::kResults,         st::kEnded,        st::kEnded,     st::kDestroyed};
    EXPECT_EQ(states, expected);
    std::vector<uint32_t> posted_after_finish;
    const std::vector<uint32_t> delivered = menus.race.DeliveredIds();
    for (size_t i = delivered_before_finish; i < delivered.size(); ++i)
        if (delivered[i] != 0 && delivered[i] != 1) posted_after_finish.push_back(delivered[i]);
    EXPECT_EQ(posted_after_finish, (std::vector<uint32_t>{40, 49, 50})) << "one step request, then the test's own";

    std::set<uint32_t> handlers_ran;
    for (const HandlerRan& r : menus.ran) handlers_ran.insert(r.handler);
    const std::set<uint32_t> reached = {
        h::kOnCreate,         h::kNothing,             h::kOnBindHud,           h::kOnSetSubMenuFlag,
        h::kUpdatePreRace,    h::kDrawPreRace,         h::kOnShowOverlay,       h::kUpdateOverlay,
        h::kDrawOverlay,      h::kOnHideOverlay,       h::kOnShowPanelLoop,     h::kUpdatePanelLoop,
        h::kDrawPanelLoop,    h::kOnHidePanelLoop,     h::kOnPausePreRace,      h::kUpdatePause,
        h::kDrawPausePreRace, h::kOnClosePause,        h::kOnStartCountdown,    h::kUpdateCountdown,
        h::kDrawCountdown,    h::kOnPauseRace,         h::kDrawPauseCountdown,  h::kOnFinishInCountdown,
        h::kUpdateFinished,   h::kUpdateResults,       h::kDrawResults,         h::kOnLeaveResults,
        h::kOnDestroy};  // no finished draw: the first update has moved on to the results
    EXPECT_EQ(handlers_ran, reached);

    for (const std::string& name : menus.Calls()) {
        EXPECT_TRUE(name == "Stages::Type" || name == "Leaderboards::Tick") << name << " called without a UI";
    }
    EXPECT_TRUE(PageZeroUntouched(menus));
    const std::string text = log.Text();
    const std::string line = "race menus: no in-race UI for set-up origin 4, stage type 4";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "one line for the race";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(MenusNoUi, TheSameRaceWithAStageOfTypeTwoBindsTheSplitHud) {
    MenusModule menus({.setup_origin = 4, .stage_type = 2});
    menus.race.Tick(1);
    ASSERT_EQ(menus.Word(kModule + rm::module::kUi), kUi);
    menus.Send(4);
    EXPECT_EQ(menus.CallsOf("RaceHud::SetUpPlayer").size(), 2u);
    EXPECT_EQ(menus.Word(kModule + rm::module::kSubMenuFlag), 0u);
}

// --- Sub-menu flag and release.

TEST(MenusHandlers, MessageThirtySetsTheSubMenuFlagInEachStateThatTakesIt) {
    for (uint32_t state : {st::kPreRace, st::kCountdown, st::kRacing}) {
        MenusModule menus;
        menus.Created(1);
        menus.SetState(state);
        menus.SetWord(kModule + rm::module::kSubMenuFlag, 0);
        menus.Send(30);
        EXPECT_EQ(menus.Word(kModule + rm::module::kSubMenuFlag), 1u) << "state " << state;
        EXPECT_EQ(menus.State(), state);
    }
}

TEST(MenusHandlers, MessageFiftyInStateTwentyFourDestroysTheUiOnce) {
    MenusModule menus;
    menus.Created(2);
    menus.SetState(st::kEnded);
    menus.race.Tick(2);  // updates in state 24 run the empty function
    EXPECT_EQ(menus.State(), st::kEnded);
    menus.Send(50);
    EXPECT_EQ(menus.State(), st::kDestroyed);
    EXPECT_EQ(menus.CallsOf("RaceUi::Destroy").size(), 1u);
    EXPECT_EQ(menus.Word(rm::kUiPointer), 0u);
    EXPECT_EQ(menus.Word(kModule + rm::module::kUi), kUi) << "the module keeps the old pointer; nothing reads it";
}

// --- Render-only passes with the UI movie replay.

constexpr uint32_t kMovie = 0x4B400000u;  // a UI movie the race draw updates
constexpr uint32_t kFrame = 0x20;         // its frame counter, which the fake update advances

class MenusRenderOnly : public testing::TestWithParam<uint32_t> {
protected:
    MenusRenderOnly() { frame_pacing::ResetUiMovieReplayForTesting(); }
    ~MenusRenderOnly() override {
        frame_pacing::ResetUiMovieReplayForTesting();
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
    }
};

TEST_P(MenusRenderOnly, PassesBetweenTwoLogicTicksAdvanceTheRacesMovieAndStateOnlyOnTheTicks) {
    const uint32_t k = GetParam();
    MenusModule menus;
    menus.Created(0);  // origin 0: the racing draw updates movie 18
    menus.SetState(st::kRacing);
    // The UI movie's translated update: advances its frame counter.
    menus.fakes.BindBody(0x8211D2F8u, [&menus](PPCContext& ctx, uint8_t*) {
        const uint32_t movie = static_cast<uint32_t>(ctx.r3);
        menus.image.Write<uint32_t>(movie + kFrame, menus.image.Read<uint32_t>(movie + kFrame) + 1);
    });
    // RaceMenus::UpdateMovie18: draws its movie through the UI movie update
    // (advancing, hold 0), behind frame pacing's replay.
    menus.race.FakeBody(0x8220B9E8u, "RaceMenus::UpdateMovie18", [](PPCContext& ctx, uint8_t* base) {
        PPCContext inner = ctx;
        inner.r3 = kMovie;
        inner.r4 = 0;
        sub_8211D2F8(inner, base);
    });
    // The real racing draw runs; the racing update only counts.
    menus.image.PlaceInLookupTable(h::kDrawRace, &sub_8216CE00);
    std::map<uint32_t, int> runs;
    menus.race.OnDelegate([&](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
        ++runs[handler];
        return handler != h::kDrawRace;
    });
    menus.image.Write<uint32_t>(kMovie + kFrame, 100);

    for (uint32_t tick = 1; tick <= 3; ++tick) {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        menus.race.Tick(1);
        ASSERT_EQ(menus.Word(kMovie + kFrame), 100 + tick) << "tick " << tick;
        for (uint32_t pass = 0; pass < k; ++pass) {
            frame_pacing::GameMessages_SetRenderOnlyPass(true);
            menus.race.RenderOnly(1);
            EXPECT_EQ(menus.Word(kMovie + kFrame), 100 + tick) << "render-only pass " << pass << " after tick " << tick;
            EXPECT_EQ(menus.State(), st::kRacing);
        }
    }
    EXPECT_EQ(runs[h::kUpdateRace], 3);
    EXPECT_EQ(runs[h::kDrawRace], static_cast<int>(3 * (1 + k)));
    EXPECT_EQ(menus.CallsOf("RaceMenus::UpdateMovie18").size(), 3 * (1 + k)) << "the real draw reached it";
}

INSTANTIATE_TEST_SUITE_P(MenusFlow, MenusRenderOnly, testing::Values(0u, 1u, 3u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return std::to_string(info.param) + "RenderOnlyPasses";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menus_test
