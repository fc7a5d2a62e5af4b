// The in-race menus' step runners on render-only passes: the pause menu's,
// the second menu's, the in-race dialog's, the race end menu's and the
// finished screens'. A running step runs, and moves its switch record on, on
// logic passes only; a render-only pass draws the runner's movie held instead
// (and the dialog's after a menu on its dialog screen). With no step running
// every pass runs the title's movie update.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "pacing_world.h"
#include "records/pause_menu.h"
#include "records/pause_menu_two.h"
#include "records/race_dialog.h"
#include "records/race_dialog_box.h"
#include "records/race_end_menu.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"
#include "records/race_tally.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

extern "C" {
PPC_FUNC(sub_8220FB10);  // PauseMenu::Update
PPC_FUNC(sub_82211590);  // RaceMenus::UpdateList2
PPC_FUNC(sub_82218F30);  // RaceDialog::Update
PPC_FUNC(sub_8221BB48);  // PostRaceMenu::Update
PPC_FUNC(sub_8221A2F8);  // DayReport::Draw
PPC_FUNC(sub_8221F7D0);  // RaceResult::Draw
}

constexpr uint32_t kMovieUpdate = 0x8211E1B8, kFindMovie = 0x8211B3F0, kClearSelection = 0x8220BA28;
constexpr uint32_t kStepWord = 12, kScreenWord = 0, kProgress = 24;
constexpr uint32_t kDialogMovie = 0x40060000u;  // movie 14, which UiMovies::Find answers
constexpr uint32_t kDialogSlot = test_support::kScratch + 0x2100;  // the movie table's slot of movie 14

struct Runner {
    const char* what;
    PPCFunc* update;
    uint32_t switch_static;
    uint32_t step;           // the address of its step 0
    bool has_cell;           // r3 is the movie cell (the dialog's runner takes no argument)
    uint32_t dialog_screen;  // a screen on which the dialog's runner follows (none for the dialog)
};
const Runner kPauseMenu = {"the pause menu", &sub_8220FB10, pause_menu::blocks::kSwitch, pause_menu::machine::kSteps[0],
                           true, pause_menu::machine::kQuestionScreen};
const Runner kSecondMenu = {"the second menu", &sub_82211590, pause_menu_two::movie5::kSwitch,
                            pause_menu_two::fn::kWaitStep5, true, pause_menu_two::movie5::kDialogScreen};
const Runner kDialog = {"the in-race dialog", &sub_82218F30, race_dialog::dialog::kSwitch,
                        race_dialog::box::kSteps[0], false, ~0u};
const Runner kRaceEndMenu = {"the race end menu", &sub_8221BB48, race_end_menu::statics::kRecord,
                             race_end_menu::kSteps[0], true, race_end_menu::kNotice};

struct Case {
    const char* what;
    const Runner& runner;
    uint32_t record;      // the runner's switch record
    bool dialog_follows;  // the menu is on its dialog screen, the dialog's own step running
};

class MenuStepHoldsTest : public PacingWorld {
protected:
    MenuStepHoldsTest() { GameMessages_SetInRace(true); }
    ~MenuStepHoldsTest() override { GameMessages_SetRenderOnlyPass(false); }
};

// A step that counts its calls in the record's progress word (+24) and is
// done on its third; MenuList::ClearSelection ends the step when told it is
// done. The bindings and the expectations of one run of passes
// L R R L R L R R L R R: the step runs on the logic passes only and is done
// on the third, after which every pass updates the movie live.
struct StepRun {
    test_support::GuestImage& image;
    test_support::FakeCallees fakes{image};
    std::vector<uint32_t> steps_run;                      // the record each step call was for
    std::vector<std::pair<uint32_t, uint64_t>> updates;  // movie, hold

    StepRun(test_support::GuestImage& image_in, std::initializer_list<uint32_t> steps) : image(image_in) {
        const auto step = [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t progress = static_cast<uint32_t>(ctx.r3);
            steps_run.push_back(progress - kProgress);
            const uint32_t count = guest::load_be<uint32_t>(base, progress) + 1;
            guest::store_be<uint32_t>(base, progress, count);
            ctx.r3 = count >= 3 ? 1 : 0;
        };
        for (const uint32_t address : steps) fakes.Bind(address, step);
        fakes.Bind(kClearSelection, [](PPCContext& ctx, uint8_t* base) {
            if (ctx.r4 != 0) guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + kStepWord, ~0u);
        });
        const auto update = [this](PPCContext& ctx, uint8_t*) {
            updates.emplace_back(static_cast<uint32_t>(ctx.r3), ctx.r4);
            ctx.r3 = 1;
        };
        fakes.BindBody(kMovieUpdate, update);  // the direct calls
        fakes.Bind(kMovieUpdate, update);      // the calls by address
        const auto find = [](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)), race_dialog::box::kMovie);
            ctx.r3 = kDialogSlot;
        };
        fakes.BindBody(kFindMovie, find);
        fakes.Bind(kFindMovie, find);
        image.Write<uint32_t>(kDialogSlot, kDialogMovie);
        // The menus reach the dialog's runner by its address, as the program does.
        image.PlaceInLookupTable(race_dialog::box::fn::kUpdate, &sub_82218F30);
    }
    static void StartStep(const test_support::GuestImage& image, uint32_t record) {
        image.Write<uint32_t>(record + kStepWord, 0);
        image.Write<uint32_t>(record + kProgress, 0);
    }

    // `call` runs the runner once with r3 as given; `record` is its switch
    // record and `held` what a render-only pass draws while the step runs.
    void Passes(PPCFunc* runner, uint32_t r3, uint32_t record, uint32_t movie,
                const std::vector<std::pair<uint32_t, uint64_t>>& held, size_t steps_a_tick) {
        const bool render_only[] = {false, true, true, false, true, false, true, true, false, true, true};
        uint32_t logic = 0;
        for (size_t i = 0; i < std::size(render_only); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << i);
            GameMessages_SetRenderOnlyPass(render_only[i]);
            const bool step_runs = logic < 3;  // before the pass: the step is not done yet
            const size_t steps_before = steps_run.size(), updates_before = updates.size();
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = r3;
            ctx.lr = 0x8216D000;
            const uint64_t stack = ctx.r1;
            runner(ctx, image.base());
            if (!render_only[i]) ++logic;
            EXPECT_EQ(ctx.r1, stack);
            EXPECT_EQ(ctx.lr, 0x8216D000u);
            EXPECT_EQ(image.Read<uint32_t>(record + kProgress), std::min(logic, 3u)) << "the step counts ticks";
            EXPECT_EQ(static_cast<int32_t>(image.Read<uint32_t>(record + kStepWord)), logic < 3 ? 0 : -1);
            const std::vector<std::pair<uint32_t, uint64_t>> drawn(updates.begin() + updates_before, updates.end());
            if (!step_runs) {
                EXPECT_EQ(steps_run.size(), steps_before);
                ASSERT_FALSE(drawn.empty());
                EXPECT_EQ(drawn[0], (std::pair<uint32_t, uint64_t>{movie, 0})) << "the movie updated live";
            } else if (render_only[i]) {
                EXPECT_EQ(steps_run.size(), steps_before) << "no step on a render-only pass";
                EXPECT_EQ(drawn, held) << "drawn held";
            } else {
                ASSERT_EQ(steps_run.size(), steps_before + steps_a_tick);
                EXPECT_EQ(steps_run[steps_before], record);
                EXPECT_TRUE(drawn.empty()) << "the step draws its movie itself";
            }
        }
    }
};

TEST_F(MenuStepHoldsTest, ARunningStepMovesOnlyOnLogicPassesAndRenderOnlyPassesDrawTheMovieHeld) {
    const Case cases[] = {
        {"the pause menu", kPauseMenu, test_support::kScratch + 0x3000, false},
        {"the pause menu's record at the top of the window", kPauseMenu, 0u - 32, false},
        {"the pause menu on its question screen", kPauseMenu, test_support::kScratch + 0x3000, true},
        {"the second menu", kSecondMenu, test_support::kScratch + 0x3000, false},
        {"the second menu on its dialog screen", kSecondMenu, test_support::kScratch + 0x3000, true},
        {"the in-race dialog", kDialog, test_support::kScratch + 0x3000, false},
        {"the race end menu", kRaceEndMenu, test_support::kScratch + 0x3000, false},
        {"the race end menu on its notice screen", kRaceEndMenu, test_support::kScratch + 0x3000, true},
    };
    constexpr uint32_t kCell = test_support::kScratch + 0x2000, kMovie = 0x40050000u;
    constexpr uint32_t kDialogRecord = test_support::kScratch + 0x3800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRun run(image_, {c.runner.step, kDialog.step});
        image_.Write<uint32_t>(kCell, kMovie);
        image_.Write<uint32_t>(c.runner.switch_static, c.record);
        image_.Write<uint32_t>(c.record + kScreenWord, c.dialog_follows ? c.runner.dialog_screen : 0);
        StepRun::StartStep(image_, c.record);
        if (c.dialog_follows) {
            image_.Write<uint32_t>(kDialog.switch_static, kDialogRecord);
            StepRun::StartStep(image_, kDialogRecord);
        }
        const uint32_t movie = c.runner.has_cell ? kMovie : kDialogMovie;
        std::vector<std::pair<uint32_t, uint64_t>> held = {{movie, 1}};
        if (c.dialog_follows) held.emplace_back(kDialogMovie, 1);
        run.Passes(c.runner.update, c.runner.has_cell ? kCell : 0x5A5A5A5Au, c.record, movie, held,
                   c.dialog_follows ? 2 : 1);
    }
}

// The race's finished screens run on their own records (r3): the day
// report's switch record at +184 and movie 6's word at +180, the race result
// panel's at +24 and +20. The last layout ends the report's record at the
// top of the window.
TEST_F(MenuStepHoldsTest, TheFinishedScreensStepsMoveOnlyOnLogicPasses) {
    struct Screen {
        const char* what;
        PPCFunc* update;
        uint32_t record, switch_offset, movie_offset, step;
    };
    const Screen screens[] = {
        {"the day report", &sub_8221A2F8, test_support::kScratch + 0x4000, race_tally::kSwitch, race_tally::kMovie,
         race_tally::fn::kSteps[0]},
        {"the day report at the top of the window", &sub_8221A2F8, 0u - (race_tally::kSwitch + 28), race_tally::kSwitch,
         race_tally::kMovie, race_tally::fn::kSteps[0]},
        {"the race result panel", &sub_8221F7D0, test_support::kScratch + 0x4000, race_results::summary::kList,
         race_results::summary::kMovie, race_end_ui::info::kSteps[0]},
    };
    constexpr uint32_t kMovie = 0x40070000u;
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.what);
        StepRun run(image_, {s.step});
        image_.Write<uint32_t>(s.record + s.movie_offset, kMovie);
        StepRun::StartStep(image_, s.record + s.switch_offset);
        run.Passes(s.update, s.record, s.record + s.switch_offset, kMovie, {{kMovie, 1}}, 1);
    }
}

// A step number below -1: the pause menu's runner ends it at once
// (MenuList::ClearSelection with 1, no movie drawn), which writes its record,
// so a render-only pass draws the movie held and ends nothing; the race end
// menu's runner takes any negative step as none and updates its movie live
// on every pass.
TEST_F(MenuStepHoldsTest, AStepBelowMinusOneIsEndedOnlyOnLogicPassesWhereTheRunnerEndsIt) {
    struct Row {
        const Runner& runner;
        bool render_only;
        std::vector<uint64_t> holds;  // the movie updates'
        bool ends_step; // ClearSelection(record, 1) is called
    };
    const Row rows[] = {
        {kPauseMenu, false, {}, true},    {kPauseMenu, true, {1}, false},
        {kRaceEndMenu, false, {0}, false}, {kRaceEndMenu, true, {0}, false},
    };
    static constexpr uint32_t kCell = test_support::kScratch + 0x2000, kMovie = 0x40050000u;
    static constexpr uint32_t kRecord = test_support::kScratch + 0x3000;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.runner.what << (row.render_only ? ", render-only" : ", logic"));
        test_support::FakeCallees fakes(image_);
        std::vector<uint64_t> holds;
        const auto update = [&holds](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie);
            holds.push_back(ctx.r4);
        };
        fakes.BindBody(kMovieUpdate, update);
        fakes.Bind(kMovieUpdate, update);
        fakes.Bind(kClearSelection);
        image_.Write<uint32_t>(kCell, kMovie);
        image_.Write<uint32_t>(row.runner.switch_static, kRecord);
        image_.Write<uint32_t>(kRecord + kScreenWord, 0);
        image_.Write<uint32_t>(kRecord + kStepWord, static_cast<uint32_t>(-2));
        GameMessages_SetRenderOnlyPass(row.render_only);
        PPCContext ctx = Context();
        ctx.r3 = kCell;
        row.runner.update(ctx, image_.base());
        EXPECT_EQ(holds, row.holds);
        const auto ends = fakes.CallsTo(kClearSelection);
        ASSERT_EQ(ends.size(), row.ends_step ? 1u : 0u);
        if (row.ends_step) {
            EXPECT_EQ(static_cast<uint32_t>(ends[0].at_entry.r3), kRecord);
            EXPECT_EQ(ends[0].at_entry.r4, 1u);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
