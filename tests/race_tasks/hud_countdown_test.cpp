// The start of the countdown (the HUD mode from the set-up origin, the stage
// type and the race mode; the counted word's address) and its end (state 7
// written by the countdown update once the HUD's countdown word reads 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/ui_movie_replay.h"
#include "hud_fixture.h"
#include "qel_pch.h"
#include "records/race_progress.h"
#include "support/ui_movie_stage.h"

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ui = ::race_menus::ui;
constexpr uint32_t kCounted = kProgress + ::race_progress::kRacerCount;

struct StartCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_type;
    uint32_t race_mode;
    uint32_t hud_mode;  // what SetMode receives
};

std::ostream& operator<<(std::ostream& os, const StartCase& c) { return os << c.name; }

const StartCase kStartCases[] = {
    {"OriginOneOnStageTypeZero", 1, 0, 3, 0},
    {"OriginOneOnStageTypeOneWithARaceMode", 1, 1, 3, 1},
    {"OriginOneOnStageTypeThreeWithoutARaceMode", 1, 3, 0, 2},
    {"OriginOneOnStageTypeTwo", 1, 2, 0, 0},
    {"OriginOneOnAnOtherStageType", 1, 7, 0, 0},
    {"OriginTwoOnAnyStageType", 2, 9, 0, 2},
    {"OriginThreeAlwaysZero", 3, 1, 0, 0},
    {"OriginFourOnStageTypeOne", 4, 1, 0, 1},
    {"OriginFourOnStageTypeTwo", 4, 2, 0, 0},
    {"OriginSixOnStageTypeZero", 6, 0, 0, 3},
    {"OriginSixOnStageTypeThree", 6, 3, 0, 4},
    {"OriginSixOnAnOtherStageType", 6, 4, 0, 0},
    {"OriginSixOnANegativeStageTypeIsAnOtherType", 6, 0xFFFFFFFFu, 0, 0},
};

class CountdownStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(CountdownStart, SetsTheHudModeAndStartsTheCountdownOnTheOriginsHud) {
    const StartCase& c = GetParam();
    HudWorld hud({.origin = c.origin, .race_mode = c.race_mode, .stage_type = c.stage_type});
    hud.SetState(4);
    hud.Send(26);
    EXPECT_EQ(hud.State(), 5u);
    const bool split = c.origin == 4;
    const std::string prefix = split ? "RaceHud::" : "HudPanel::";
    const uint32_t object = split ? kSplit : kPanel;
    ASSERT_EQ(hud.Calls(), (std::vector<std::string>{"Stages::Type", prefix + "SetMode", prefix + "StartCountdown"}));
    EXPECT_EQ(hud.CallsOf("Stages::Type")[0][1], 0xFFFFFFFFu);  // the current stage
    EXPECT_EQ(hud.CallsOf(prefix + "SetMode")[0], (std::array<uint32_t, 3>{object, c.hud_mode, hud.CallsOf(prefix + "SetMode")[0][2]}));
    EXPECT_EQ(hud.CallsOf(prefix + "StartCountdown")[0][0], object);
    EXPECT_EQ(hud.ui_word(split ? ui::kSplitCountdownAddress : ui::kPanelCountdownAddress), kCounted);
    EXPECT_EQ(hud.ui_word(split ? ui::kPanelCountdownAddress : ui::kSplitCountdownAddress), kStaleWord);
}

INSTANTIATE_TEST_SUITE_P(Hud, CountdownStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CountdownStart, ARestoredRaceEntersTheCountdownWithoutStartingIt) {
    for (uint32_t origin : {1u, 4u}) {
        HudWorld hud({.origin = origin, .restored = true});
        hud.SetState(4);
        hud.Send(26);
        EXPECT_EQ(hud.State(), 5u);
        EXPECT_EQ(hud.Calls(), (std::vector<std::string>{"Stages::Type"})) << origin;
        EXPECT_EQ(hud.ui_word(ui::kPanelCountdownAddress), kStaleWord);
        EXPECT_EQ(hud.ui_word(ui::kSplitCountdownAddress), kStaleWord);
    }
}

TEST(CountdownStart, OriginZeroAndTheGaugesStartNoCountdown) {
    for (uint32_t origin : {0u, 5u, 7u}) {
        HudWorld hud({.origin = origin});
        hud.SetState(4);
        hud.Send(26);
        EXPECT_EQ(hud.State(), 5u);
        EXPECT_EQ(hud.Calls(), (std::vector<std::string>{"Stages::Type"})) << origin;
    }
}

// The countdown's end: with the countdown word w after each draw, how many
// logic ticks (update then draw) pass before the module is racing.
struct EndCase {
    const char* name;
    uint32_t origin;
    bool restored;
    bool ends;           // the first update after the draw that clears the word writes 7
    bool ends_at_once;   // the first update writes 7
};

std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.name; }

const EndCase kEndCases[] = {
    {"ThePanelEndsOnceItsCountdownWordIsZero", 1, false, true, false},
    {"TheSplitHudEndsOnceItsCountdownWordIsZero", 4, false, true, false},
    {"TheGaugesEndAtTheFirstUpdate", 5, false, true, true},
    {"OriginZeroNeverLeavesTheCountdown", 0, false, false, false},
    {"OriginSevenNeverLeavesTheCountdown", 7, false, false, false},
    {"ANegativeOriginNeverLeavesTheCountdown", 0x80000000u, false, false, false},
};

class CountdownEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(CountdownEnd, TheUpdateWritesRacingWhenTheCountdownWordIsZero) {
    const EndCase& c = GetParam();
    HudWorld hud({.origin = c.origin, .restored = c.restored});
    hud.SetState(5);
    // Counting: the countdown movie still runs.
    for (int tick = 0; tick < 5; ++tick) {
        hud.Send(0);
        if (c.ends_at_once) {
            EXPECT_EQ(hud.State(), 7u);
            return;
        }
        EXPECT_EQ(hud.State(), 5u) << "tick " << tick;
        hud.Send(1);
    }
    hud.countdown_after_draw = 0;  // the movie has finished
    hud.Send(1);
    EXPECT_EQ(hud.State(), 5u);  // the draw does not end it
    // Both HUDs' countdown words read 0 (whether or not the origin's draw
    // wrote one): only the origin decides whether the update ends it.
    hud.world.Write<uint32_t>(kUi + ui::kPanelCountdown, 0);
    hud.world.Write<uint32_t>(kUi + ui::kSplitCountdown, 0);
    hud.Send(0);
    EXPECT_EQ(hud.State(), c.ends ? 7u : 5u);
    // The handler ran as state 5's update, and the state it wrote is the
    // module's state from then on: the next draw is the racing draw.
    hud.Send(1);
    if (c.ends) {
        ASSERT_EQ(hud.Ran().size(), 1u);
        EXPECT_EQ(hud.Ran()[0].handler, ::race_menus::handler::kDrawRace);
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, CountdownEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CountdownEnd, ARestoredPanelRaceEndsAtOnceOnlyWhenTheWordIsAlreadyZero) {
    // One world at a time: the fake pool holds one fixture's fakes.
    for (uint32_t word : {1u, 0u}) {
        HudWorld hud({.origin = 2, .restored = true});
        hud.world.Write<uint32_t>(kUi + ui::kPanelCountdown, word);
        hud.SetState(4);
        hud.Send(26);
        hud.Send(0);
        // With the word left at 1 no countdown runs to clear it.
        EXPECT_EQ(hud.State(), word == 0 ? 7u : 5u) << word;
    }
}

TEST(CountdownEnd, MessageNineteenStopsTheCountdownAndSevenLeadsBackToPreRace) {
    HudWorld hud({.origin = 1});
    hud.SetState(4);
    hud.Send(26);
    ASSERT_EQ(hud.ui_word(ui::kPanelCountdown), 1u);
    hud.Send(19);
    EXPECT_EQ(hud.State(), 6u);
    EXPECT_EQ(hud.ui_word(ui::kPanelCountdown), 0u);
    hud.Send(7);
    EXPECT_EQ(hud.State(), 2u);
}

// Render-only passes deliver only the draw, with frame pacing's UI movie
// replay in place: the panel's countdown draw updates the countdown movie
// (the object the panel's +612 names) through the title's UI movie update,
// on a loaded movie whose one animation lasts kLastFrame - 1 steps; the word
// it leaves is the update's answer, 0 once that animation has ended.
// Render-only passes replay the logic pass's movie state, so the countdown
// ends on the same logic tick whatever k is.
constexpr uint32_t kCountdownMovie = 0x57E10000u;
constexpr uint32_t kMovieArea = 0x4C000000u;  // the movie's copies, list and renderer
constexpr uint32_t kLastFrame = 3;

class CountdownRenderOnly : public ::testing::TestWithParam<uint32_t> {
protected:
    CountdownRenderOnly() { frame_pacing::ResetUiMovieReplayForTesting(); }
    ~CountdownRenderOnly() override {
        frame_pacing::ResetUiMovieReplayForTesting();
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
    }
};

TEST_P(CountdownRenderOnly, PassesBetweenTwoLogicTicksNeitherAdvanceNorEndTheCountdown) {
    const uint32_t k = GetParam();
    HudWorld hud({.origin = 1});
    hud.world.Write<uint32_t>(kPanel + 612, kCountdownMovie);
    const float step = hud.world.Read<float>(ui_movies::kStep);
    float length = hud.world.Read<float>(ui_movies::kStartValue);
    for (uint32_t t = 1; t < kLastFrame; ++t) length += step;
    const test_support::ui_movie::UpdateStage movie =
        test_support::ui_movie::StageForUpdate(hud.world.image_, hud.world.fakes_, kCountdownMovie, kMovieArea, length);
    // The animation's time after t logic updates; once it has ended the play
    // list is empty (the start value).
    const auto Time = [&](uint32_t t) {
        float time = hud.world.Read<float>(ui_movies::kStartValue);
        for (uint32_t n = 0; n < t && t < kLastFrame; ++n) time += step;
        return time;
    };
    hud.panel_countdown_movie = [](PPCContext& ctx, uint8_t* base) -> uint32_t {
        PPCContext inner = ctx;
        inner.r3 = kCountdownMovie;
        inner.r4 = 0;
        sub_8211D2F8(inner, base);
        return static_cast<uint32_t>(inner.r3);
    };
    hud.SetState(4);
    hud.Send(26);
    ASSERT_EQ(hud.ui_word(ui::kPanelCountdown), 1u);

    // Logic tick t: the update, then the draw that runs the movie's update t.
    uint32_t ended_on = 0;
    for (uint32_t tick = 1; tick <= kLastFrame + 2 && ended_on == 0; ++tick) {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        hud.Send(0);
        if (hud.State() == 7u) {
            ended_on = tick;
            break;
        }
        ASSERT_EQ(hud.State(), 5u) << "tick " << tick;
        hud.Send(1);
        ASSERT_EQ(movie.PlayTime(hud.world.image_), Time(tick)) << "tick " << tick;
        const uint32_t word = hud.ui_word(ui::kPanelCountdown);
        ASSERT_EQ(word, tick >= kLastFrame ? 0u : 1u) << "tick " << tick;
        for (uint32_t pass = 0; pass < k; ++pass) {
            frame_pacing::GameMessages_SetRenderOnlyPass(true);
            hud.world.ClearTrace();
            const uint64_t drawn = movie.HandOvers(hud.world.fakes_);
            hud.world.RenderOnly(1);
            EXPECT_EQ(hud.CallsOf("HudPanel::UpdateCountdown").size(), 1u) << "the draw reached the countdown";
            EXPECT_GT(movie.HandOvers(hud.world.fakes_), drawn) << "and drew the movie";
            EXPECT_EQ(movie.PlayTime(hud.world.image_), Time(tick))
                << "render-only pass " << pass << " after tick " << tick;
            EXPECT_EQ(hud.ui_word(ui::kPanelCountdown), word);
            EXPECT_EQ(hud.State(), 5u);
        }
    }
    EXPECT_EQ(ended_on, kLastFrame + 1) << "the update after the draw that reached the last frame";
}

INSTANTIATE_TEST_SUITE_P(Hud, CountdownRenderOnly, ::testing::Values(0u, 1u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return std::to_string(info.param) + "RenderOnlyPasses";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
