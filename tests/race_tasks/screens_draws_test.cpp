// The end screens' draws and the leaving of the results, the handlers' rows
// delivered through the title's pump, render-only passes between logic
// ticks, and every handler's return while the module holds no in-race UI.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/ui_movie_replay.h"
#include "screens_fixture.h"
#include "support/ui_movie_stage.h"

// Calls the translated handlers straight through ScreensWorld and compares the names and first
// arguments of the calls that the fakes recorded, in order. Parameter tables give the mode, race
// data and stage status for each case with the exact call list it must produce. The Rows fixture
// then registers the same handlers in the state table and delivers messages, so the routing and
// the state stored before a handler runs are checked as well. One test alternates logic ticks with
// render-only passes, and the last group repeats the handlers with a zero UI in the module. Each
// test builds its own world, so a trace or guest write does not reach the next one.
PPC_FUNC(sub_8216E5B0);
PPC_FUNC(sub_8216E668);
PPC_FUNC(sub_8216DFD0);
PPC_FUNC(sub_8216D6D0);
PPC_FUNC(sub_8216DD88);
PPC_FUNC(sub_8216C6D8);
PPC_FUNC(sub_8216D198);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

using Call3 = std::array<uint32_t, 3>;
using Names = std::vector<std::string>;

// Removes every entry equal to left_out and keeps the rest in order, so a comparison on the result
// still checks the call order. A name that is absent leaves the list unchanged.
Names Without(const Names& names, const std::string& left_out) {
    Names kept;
    for (const std::string& name : names)
        if (name != left_out) kept.push_back(name);
    return kept;
}

// The name becomes the suffix of the gtest case, so it must be unique in the table and hold only
// letters, digits and underscores.
struct DrawCase {
    const char* name;
    uint32_t mode;  // the module's and the race data's
    uint32_t game_kind;
    bool first_day;
    Names calls;
    // The field is signed so that -1 can mean "same as mode"; 0 could not, since it is a mode of
    // its own.
    int32_t race_origin = -1;  // the race data's origin when it differs from the module's mode
};

class DrawFinished : public ::testing::TestWithParam<DrawCase> {
protected:
    ScreensWorld s;
};

// The list is compared whole, so an extra draw, a missing one or the HUD drawn before the screen
// all fail the case.
TEST_P(DrawFinished, TheScreenThenTheHudAreDrawn) {
    const DrawCase& c = GetParam();
    s.SetModule(c.mode);
    // In the last row of the table the module holds 4 and the race data 1 with game kind 2. The
    // day report then has to come from the race data's 1 and the split HUD's movie 15 from the
    // module's 4.
    s.SetRace(c.race_origin < 0 ? c.mode : static_cast<uint32_t>(c.race_origin), c.game_kind);
    s.first_day = c.first_day;
    s.Handle(&sub_8216D6D0);
    // The first-day question is recorded in the same trace as the draws. It is filtered out
    // because the cases do not fix when or whether it is asked, only what gets drawn.
    EXPECT_EQ(Without(s.CallNames(), "RaceMenus::IsFirstDay"), c.calls);
}

// Origin 1 is split by the other two inputs: game kind 2 draws the day report, the same kind on
// the first day draws no screen, and game kind 0 draws the race result. Mode 5 has no screen of
// its own and leaves the panel alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, DrawFinished,
    ::testing::Values(
        DrawCase{"ModeZeroDrawsMovie18AndThePanel", 0, 0, false, {"RaceMenus::UpdateMovie18", "HudPanel::UpdateWithPicture"}},
        DrawCase{"ADayDrawsTheDayReport", 1, 2, false, {"DayReport::Draw", "HudPanel::UpdateWithPicture"}},
        DrawCase{"TheFirstDayDrawsNoReport", 1, 2, true, {"HudPanel::UpdateWithPicture"}},
        DrawCase{"ModeOneWithoutAGameKindDrawsTheResult", 1, 0, false, {"RaceResult::Draw", "HudPanel::UpdateWithPicture"}},
        DrawCase{"ModeTwoDrawsTheResult", 2, 1, false, {"RaceResult::Draw", "HudPanel::UpdateWithPicture"}},
        DrawCase{"ModeFourDrawsTheMovieAndTheSplitHud", 4, 0, false,
                 {"RaceResultsScreen::DrawMovie8", "RaceHud::UpdateMovie15"}},
        DrawCase{"ModeSixDrawsTheMovieAndThePanel", 6, 0, false,
                 {"RaceResultsScreen::DrawMovie8", "HudPanel::UpdateWithPicture"}},
        DrawCase{"ModeFiveDrawsOnlyThePanel", 5, 0, false, {"HudPanel::UpdateWithPicture"}},
        DrawCase{"TheRaceDataChoosesTheScreenAndTheModuleTheHud", 4, 2, false,
                 {"DayReport::Draw", "RaceHud::UpdateMovie15"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the object handed to each draw, which the name lists above cannot show. An entry of
// CallsOf holds the first three argument registers of one call, so [0][0] is the object of the
// first call.
TEST(DrawFinishedObjects, TheDrawsGoToTheUisObjects) {
    ScreensWorld s;
    s.SetModule(4);
    s.SetRace(4, 0);
    s.Handle(&sub_8216D6D0);
    EXPECT_EQ(s.CallsOf("RaceResultsScreen::DrawMovie8")[0][0], kMovie8Result);
    EXPECT_EQ(s.CallsOf("RaceHud::UpdateMovie15"), (std::vector<Call3>{{kUi + ui::kSplitHud, 0, 0}}));
    // Clearing the trace makes the lookups below see only the draw made in mode 1.
    s.world.ClearTrace();
    s.SetModule(1);
    s.SetRace(1, 2);
    s.Handle(&sub_8216D6D0);
    EXPECT_EQ(s.CallsOf("DayReport::Draw")[0][0], kDayReport);
    EXPECT_EQ(s.CallsOf("HudPanel::UpdateWithPicture")[0][0], kUi + ui::kPanel);
}

// The stage status makes a difference only in the mode 6 cases here; the other rows pass 0.
struct ResultsDrawCase {
    const char* name;
    uint32_t mode;
    uint32_t stage_status;
    Names calls;
};

class DrawResults : public ::testing::TestWithParam<ResultsDrawCase> {
protected:
    ScreensWorld s;
};

TEST_P(DrawResults, TheHudAndThePostRaceMenuAreTicked) {
    const ResultsDrawCase& c = GetParam();
    s.SetModule(c.mode);
    s.RecordWord(rec::kStageStatus, c.stage_status);
    s.Handle(&sub_8216C6D8);
    EXPECT_EQ(s.CallNames(), c.calls);
    // Not every mode reaches this call, so the object is looked at only when there is an entry to
    // index. Whether the call belongs in the case was settled by the list comparison before it.
    if (!s.CallsOf("PostRaceMenu::Tick").empty()) {
        EXPECT_EQ(s.CallsOf("PostRaceMenu::Tick")[0][0], kUi);
    }
    if (!s.CallsOf("RaceResultsScreen::Update").empty()) {
        EXPECT_EQ(s.CallsOf("RaceResultsScreen::Update")[0][0], kStageResults);
    }
}

// Where both are present, the HUD update comes before the menu's tick. In mode 6 the statuses 1
// and 3 update the stage results, while 2 gives an empty call list.
INSTANTIATE_TEST_SUITE_P(
    Modes, DrawResults,
    ::testing::Values(ResultsDrawCase{"ModeZeroDrawsMovie18", 0, 0, {"RaceMenus::UpdateMovie18"}},
                      ResultsDrawCase{"ModeOneTicksTheMenu", 1, 0, {"HudPanel::UpdateWithPicture", "PostRaceMenu::Tick"}},
                      ResultsDrawCase{"ModeThreeTicksTheMenu", 3, 0, {"HudPanel::UpdateWithPicture", "PostRaceMenu::Tick"}},
                      ResultsDrawCase{"ModeFourTicksTheMenuAfterTheSplitHud", 4, 0,
                                      {"RaceHud::UpdateMovie15", "PostRaceMenu::Tick"}},
                      ResultsDrawCase{"ModeSixStatusOneUpdatesTheStageResults", 6, 1, {"RaceResultsScreen::Update"}},
                      ResultsDrawCase{"ModeSixStatusThreeUpdatesTheStageResults", 6, 3, {"RaceResultsScreen::Update"}},
                      ResultsDrawCase{"ModeSixStatusTwoDrawsNothing", 6, 2, {}},
                      ResultsDrawCase{"ModeFiveDrawsNothing", 5, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The exact one-name list is what proves that the post-race choice was not polled, and the empty
// queue that no message was posted.
TEST(UpdateResultsHud, ModeZeroUpdatesMovie18AndTakesNoChoice) {
    ScreensWorld s;
    s.SetModule(0);
    s.Handle(&sub_8216DD88);
    EXPECT_EQ(s.CallNames(), (Names{"RaceMenus::UpdateMovie18"}));
    EXPECT_EQ(s.CallsOf("RaceMenus::UpdateMovie18")[0][0], kUi + ui::kMovie18Address);
    EXPECT_TRUE(s.world.Queued().empty());
}

// The origin goes to the race data while the module stays in mode 1 for every case, so a
// difference between the call lists comes from the race data.
struct LeaveCase {
    const char* name;
    uint32_t origin;
    Names calls;
};

class OnLeaveResults : public ::testing::TestWithParam<LeaveCase> {
protected:
    ScreensWorld s;
};

TEST_P(OnLeaveResults, TheMenusListIsFreedAndTheResultsAreLeft) {
    s.SetModule(1);
    s.SetRace(GetParam().origin, 0);
    // Zeroed first, so the 1 read at the end can only have been written by the handler.
    s.world.Write<uint32_t>(kUi + ui::kResultsLeft, 0);
    s.Handle(&sub_8216D198);
    // For origin 6 the order counts: the stage movies are stopped before the menu's list is freed.
    EXPECT_EQ(s.CallNames(), GetParam().calls);
    EXPECT_EQ(s.CallsOf("PostRaceMenu::FreeList")[0][0], kPostRaceMenu);
    EXPECT_EQ(s.world.Read<uint32_t>(kUi + ui::kResultsLeft), 1u);
}

INSTANTIATE_TEST_SUITE_P(Origins, OnLeaveResults,
                         ::testing::Values(LeaveCase{"OriginSixStopsTheStageMoviesFirst", 6,
                                                     {"RaceResultsScreen::StopMovies", "PostRaceMenu::FreeList"}},
                                           LeaveCase{"OriginOneFreesTheListOnly", 1, {"PostRaceMenu::FreeList"}},
                                           LeaveCase{"OriginFourFreesTheListOnly", 4, {"PostRaceMenu::FreeList"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The handlers' rows, delivered through the pump: the next state is stored
// before the handler runs.
struct Row {
    const char* name;
    uint32_t state, message, handler, next_state;
};
// A row is found by its state and message together, because one handler can serve several rows:
// 0x8216D198 stands in six of them, with next states 24, 2, 4, 4, 23 and 24. A next state of 0
// means that the state stays as it is.
constexpr Row kRows[] = {
    {"CountdownFinish", 5, 38, 0x8216E668u, 21},   {"RaceFinish", 7, 38, 0x8216E5B0u, 21},
    {"FinishedUpdate", 21, 0, 0x8216DFD0u, 0},    {"FinishedDraw", 21, 1, 0x8216D6D0u, 0},
    {"FinishedClosing", 21, 49, 0x8216D198u, 24}, {"ResultsUpdate", 22, 0, 0x8216DD88u, 0},
    {"ResultsDraw", 22, 1, 0x8216C6D8u, 0},       {"ResultsFreeRoam", 22, 7, 0x8216D198u, 2},
    {"ResultsStageSetUp", 22, 17, 0x8216D198u, 4}, {"ResultsStageEntered", 22, 43, 0x8216D198u, 4},
    {"ResultsRestart", 22, 44, 0x8216D198u, 23},  {"ResultsClosing", 22, 49, 0x8216D198u, 24},
};

// Shared by the parameterized test and by two plain TEST_F tests. Those two have no parameter, so
// GetParam must not be used in this constructor; gtest aborts on it there.
class Rows : public ::testing::TestWithParam<Row> {
protected:
    Rows() {
        s.world.FillTaskList();
        // All twelve rows are registered for every test, not just the one under test, so a
        // delivery that picks the wrong row shows up in ran.
        for (const Row& row : kRows)
            s.world.AddRow(::race_tasks::kRaceMenus, row.state, row.message, row.next_state, row.handler);
        // The table rows name handlers by guest address. Each of the seven distinct addresses is
        // tied to its host function here, and a row with a new handler needs an entry here too.
        const std::pair<uint32_t, PPCFunc*> handlers[] = {
            {0x8216E668u, &sub_8216E668}, {0x8216E5B0u, &sub_8216E5B0}, {0x8216DFD0u, &sub_8216DFD0},
            {0x8216D6D0u, &sub_8216D6D0}, {0x8216D198u, &sub_8216D198}, {0x8216DD88u, &sub_8216DD88},
            {0x8216C6D8u, &sub_8216C6D8}};
        for (const auto& [address, function] : handlers) s.world.image_.PlaceInLookupTable(address, function);
        // The state is read at the moment of the call, not after the delivery, which is how the
        // tests see that the next state was stored before the handler ran.
        s.world.OnDelegate([this](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
            ran.push_back({handler, s.State()});
            return false;
        });
        // A recording fake stands in for the race finish, so delivering the two finish rows does
        // not go on to open the result screens.
        s.world.FakeBody(calls::kFinishRace, "RaceMenus::FinishRace");
        s.world.FakeBody(0x82293460u, "Leaderboards::Tick");  // Race::Tick's
        s.SetModule(2);
        s.SetRace(2, 0);
    }
    ScreensWorld s;
    // One pair for each handler call: the handler's guest address and the state it saw. Nothing
    // clears it within a test.
    std::vector<std::array<uint32_t, 2>> ran;
};

TEST_P(Rows, TheRowsHandlerRunsInItsNextState) {
    const Row& row = GetParam();
    s.SetState(row.state);
    s.world.Deliver(row.message);
    // A 0 in the row turns into the starting state: the row {21, 0} expects to stay in 21, while
    // {5, 38} expects 21.
    const uint32_t next = row.next_state == 0 ? row.state : row.next_state;
    // Comparing the whole vector also proves that exactly one handler ran.
    EXPECT_EQ(ran, (std::vector<std::array<uint32_t, 2>>{{row.handler, next}}));
    // The handler itself must leave the state alone. For the finished update this holds because
    // the module has its UI here; with no UI it moves on to 22, as the last test shows.
    EXPECT_EQ(s.State(), next);
}

INSTANTIATE_TEST_SUITE_P(Table, Rows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through 26 states times 61 messages, 1,586 pairs, and skips the 12 listed ones, which
// leaves 1,574 deliveries that must reach no handler. A new row beyond state 25 or message 60
// would need wider loops to keep its neighbours covered.
TEST_F(Rows, NoOtherStateAndMessageReachesTheseHandlers) {
    for (uint32_t state = 0; state <= 25; ++state) {
        for (uint32_t message = 0; message <= 60; ++message) {
            bool listed = false;
            for (const Row& row : kRows) listed = listed || (row.state == state && row.message == message);
            if (listed) continue;
            s.SetState(state);
            s.world.Deliver(message);
            // An ASSERT rather than an EXPECT: ran is not emptied between pairs, so after one
            // stray call every later pair would fail as well.
            ASSERT_TRUE(ran.empty()) << "state " << state << ", message " << message;
            ASSERT_EQ(s.State(), state);
        }
    }
}

// A finished race's screen is updated only on logic ticks and drawn on every
// pass; the post-race menu's choice is taken once a logic tick. The menu's
// draw runs its UI movie through the title's UI movie update behind frame
// pacing's replay: the movie's animation advances by one step on the logic
// ticks only, and the movie is drawn on every pass.
constexpr uint32_t kMenuMovie = 0x4B407000u;
constexpr uint32_t kMovieArea = 0x4C000000u;  // the movie's copies, list and renderer

TEST_F(Rows, RenderOnlyPassesDrawTheResultsWithoutTakingAChoice) {
    s.SetState(22);
    // An answer of 0 is no choice, so the polls must leave the queue empty and the state at 22
    // throughout.
    s.answers[calls::kPostRaceChoice] = 0;
    const test_support::ui_movie::UpdateStage movie =
        test_support::ui_movie::StageForUpdate(s.world.image_, s.world.fakes_, kMenuMovie, kMovieArea);
    // Read from guest memory, so the expected play times follow the value that the update itself
    // uses.
    const float step = s.world.Read<float>(ui_movies::kStep);
    // PostRaceMenu::Tick: draws the menu's movie (advancing, hold 0).
    s.world.FakeBody(calls::kPostRaceTick, "PostRaceMenu::Tick", [](PPCContext& ctx, uint8_t* base) {
        // The registers are copied so that setting r3 and r4 for the movie update does not disturb
        // the caller's context. Guest memory is still shared through base, so the movie's advance
        // persists.
        PPCContext inner = ctx;
        inner.r3 = kMenuMovie;
        inner.r4 = 0;
        sub_8211D2F8(inner, base);
    });
    // Does its clean-up in the destructor because a failing ASSERT returns from the test in the
    // middle of a round. The replay state and the render-only flag are global and would otherwise
    // leak into later tests.
    struct ReplayReset {
        ReplayReset() { frame_pacing::ResetUiMovieReplayForTesting(); }
        ~ReplayReset() {
            frame_pacing::ResetUiMovieReplayForTesting();
            frame_pacing::GameMessages_SetRenderOnlyPass(false);
        }
    };
    // Zero passes is the control round: two logic ticks in a row with nothing between them.
    for (uint32_t k : {0u, 1u, 3u}) {
        SCOPED_TRACE(k);
        const ReplayReset replay;
        // Taken afresh each round, since the movie goes on from where the round before left it.
        const float start = movie.PlayTime(s.world.image_);
        s.world.ClearTrace();
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        s.world.Tick(1);
        ASSERT_EQ(movie.PlayTime(s.world.image_), start + step);
        uint64_t drawn = movie.HandOvers(s.world.fakes_);
        for (uint32_t pass = 0; pass < k; ++pass) {
            frame_pacing::GameMessages_SetRenderOnlyPass(true);
            s.world.RenderOnly(1);
            EXPECT_EQ(movie.PlayTime(s.world.image_), start + step) << "render-only pass " << pass;
            // Each pass is compared with the count after the pass before it, so every single pass
            // has to draw, not just one of them.
            EXPECT_GT(movie.HandOvers(s.world.fakes_), drawn) << "drawn on render-only pass " << pass;
            drawn = movie.HandOvers(s.world.fakes_);
        }
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        s.world.Tick(1);
        // Added in two steps to match the two updates. Each float addition rounds, so start + 2 *
        // step could differ in the last bit and fail the exact comparison.
        EXPECT_EQ(movie.PlayTime(s.world.image_), (start + step) + step);
        // The trace covers two logic ticks and k passes. With k = 3 the choice and the speed are
        // each recorded 2 times, the panel and the menu's tick 5 times.
        EXPECT_EQ(s.CallsOf("PostRaceMenu::Choice").size(), 2u);
        EXPECT_EQ(s.CallsOf("HudPanel::UpdateSpeed").size(), 2u);
        EXPECT_EQ(s.CallsOf("HudPanel::UpdateWithPicture").size(), 2u + k);
        EXPECT_EQ(s.CallsOf("PostRaceMenu::Tick").size(), 2u + k) << "the real draw reached the menu";
        EXPECT_EQ(s.State(), 22u);
        EXPECT_TRUE(s.world.Queued().empty());
    }
}

// While the module holds no in-race UI every handler but the finished update
// returns before it reads the UI: no call, no post, no state write, guest 0
// on left as it was. The finished update posts the step request and moves on
// to the results, still without a call or a read of the UI.
struct Handler {
    const char* name;
    PPCFunc* function;
};

// gtest finds this by argument-dependent lookup and prints the handler's name in failures instead
// of the struct's raw bytes.
void PrintTo(const Handler& handler, std::ostream* os) { *os << handler.name; }

class NoUi : public ::testing::TestWithParam<Handler> {};

// The inputs are chosen to give a handler something to do if it went on: mode 1 with game kind 2
// would draw the day report, and a choice of 1 is waiting to be taken. An early return is then the
// only way to an empty trace.
TEST_P(NoUi, TheHandlerDoesNothing) {
    ScreensWorld s;
    s.SetModule(1, 0);
    s.SetRace(1, 2);
    s.RecordWord(rec::kStageStatus, 1);
    s.answers[calls::kPostRaceChoice] = 1;
    s.SetState(21);
    s.Handle(GetParam().function);
    EXPECT_TRUE(s.CallNames().empty());
    EXPECT_TRUE(s.world.Queued().empty());
    EXPECT_EQ(s.State(), 21u);
    // With a zero UI pointer, a store to one of its fields would land at a low guest address. The
    // bytes from 0 up to the record's size must still hold their fill value.
    for (uint32_t offset = 0; offset < rec::kSize; ++offset) ASSERT_EQ(s.world.Read<uint8_t>(offset), kPageZeroByte);
}

INSTANTIATE_TEST_SUITE_P(Handlers, NoUi,
                         ::testing::Values(Handler{"OnFinish", &sub_8216E5B0}, Handler{"OnFinishInCountdown", &sub_8216E668},
                                           Handler{"DrawFinished", &sub_8216D6D0},
                                           Handler{"UpdateResults", &sub_8216DD88}, Handler{"DrawResults", &sub_8216C6D8},
                                           Handler{"OnLeaveResults", &sub_8216D198}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoUiFinished, TheUpdatePostsTheStepRequestAndMovesToTheResults) {
    ScreensWorld s;
    s.SetModule(1, 0);
    s.SetRace(1, 2);
    s.RecordWord(rec::kStageStatus, 1);
    s.answers[calls::kPostRaceChoice] = 1;
    s.SetState(21);
    s.Handle(&sub_8216DFD0);
    EXPECT_TRUE(s.CallNames().empty());
    // Exactly one message, although a choice is ready as well: the empty call list above shows
    // that the choice was not polled.
    EXPECT_EQ(s.world.Queued(), (std::vector<uint32_t>{40}));
    EXPECT_EQ(s.State(), 22u);
    for (uint32_t offset = 0; offset < rec::kSize; ++offset) ASSERT_EQ(s.world.Read<uint8_t>(offset), kPageZeroByte);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test
