// The in-race menus' step runners on render-only passes. The race menus'
// pause draws run the pause menu's, the second menu's and the in-race
// dialog's runners on every pass, their results draw the race end menu's,
// and their finished draw the day report's and the race result panel's.
// Each keeps a switch record whose word +12 is the running step: with no
// step (-1; any negative number for the race end menu and the two screens) the runner only
// updates its movie, which frame pacing's UI movie replay keeps on the tick;
// otherwise it runs the step, which updates the movie and counts (the pause
// menu's wait is ten calls), or ends a step below -1 at once, and moves the
// record on by the answer. On a render-only pass a runner with a step draws
// its movie held instead; the dialog that follows a menu on its dialog
// screens is drawn the same way through its own runner. Logic passes, and
// runners with no step, run the title's functions. The results screen's
// runner (two switch records, the close request) and the outcome screen's
// (its banner steps and, online, the finish message exchange) follow below.
// qel-fix: the steps ran on every pass, so at more frames than ticks the
// menus' openings, moves, waits and closings ended after fewer ticks, and the
// choices the race menus' updates read (0 while a step runs) came sooner:
// the game's logic followed the frame rate.
#include <array>
#include <cstdint>

#include "frame_pacing/held_draw.h"
#include "frame_pacing/pass_facts.h"
#include "hud_widget_steps.h"
#include "qel_pch.h"
#include "records/pause_menu.h"
#include "records/pause_menu_two.h"
#include "records/race_dialog.h"
#include "records/race_dialog_box.h"
#include "records/race_end_menu.h"
#include "records/race_end_screen_records.h"
#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"
#include "records/race_tally.h"

namespace frame_pacing {
namespace {

// A menu's switch record: its screen and its running step.
constexpr uint32_t kScreenWord = 0, kStepWord = 12;
constexpr int32_t kNoStep = -1;
// The runners' frames (r30 and r31 saved), which the held draw takes too.
constexpr uint32_t kRunnerFrame = 112;
// The results screen's runner's frame (r29 to r31 saved) and the outcome
// screen's (r27 to r31 saved, the stage copied to 80(r1)).
constexpr uint32_t kResultsFrame = 128, kOutcomeFrame = 192, kOutcomeStageAt = 80;

// The switch record a static names.
uint32_t SwitchRecord(uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }

// Whether the runner would run (or end) a step, which writes its record.
bool StepRuns(uint8_t* base, uint32_t switch_static, bool negative_is_none = false) {
    const int32_t step = static_cast<int32_t>(guest::load_be<uint32_t>(base, SwitchRecord(base, switch_static) + kStepWord));
    return negative_is_none ? step >= 0 : step != kNoStep;
}

// A menu's runner: its switch record's static, whether any negative step is
// none, the screens its dialog's runner follows on (unused entries ~0) and
// where its movie update and its dialog's runner return to.
struct MenuRunner {
    uint32_t switch_static;
    bool negative_is_none;
    std::array<uint32_t, 4> dialog_screens;
    uint32_t movie_return, dialog_return;
};
constexpr MenuRunner kPauseMenu = {pause_menu::blocks::kSwitch, false,
                                   {pause_menu::machine::kQuestionScreen, ~0u, ~0u, ~0u},
                                   pause_menu::fn::kUpdate + 0x34, pause_menu::fn::kUpdate + 0x80};
constexpr MenuRunner kSecondMenu = {pause_menu_two::movie5::kSwitch, false,
                                    {pause_menu_two::movie5::kDialogScreen, ~0u, ~0u, ~0u},
                                    pause_menu_two::fn::kUpdateList2 + 0x30, pause_menu_two::fn::kUpdateList2 + 0x88};
constexpr MenuRunner kRaceEndMenu = {race_end_menu::statics::kRecord, true,
                                     {race_end_menu::kDeviceCheck, race_end_menu::kSaveAnswer, race_end_menu::kNotice,
                                      race_end_menu::kQuestion},
                                     race_end_menu::fn::kUpdate + 0x30, race_end_menu::fn::kUpdate + 0x9C};

// A menu runner on a render-only pass with a step running: the menu's movie
// (the word at the cell in r3) drawn held, then the dialog's runner on the
// menu's dialog screen, as the title follows either branch.
void HoldMenuStep(PPCContext& ctx, uint8_t* base, const MenuRunner& runner) {
    InOwnFrame(ctx, kRunnerFrame, [&] {
        const uint32_t cell = static_cast<uint32_t>(ctx.r3);
        DrawHeld(ctx, base, guest::load_be<uint32_t>(base, cell), runner.movie_return);
        const uint32_t screen = guest::load_be<uint32_t>(base, SwitchRecord(base, runner.switch_static) + kScreenWord);
        for (const uint32_t dialog_screen : runner.dialog_screens) {
            if (screen != dialog_screen) continue;
            ppc_ops::Call(ctx, base, &sub_82218F30, runner.dialog_return);  // RaceDialog::Update
            break;
        }
    });
}

// The runner's title function on logic passes and with no step, else the held draw.
void RunOrHold(PPCContext& ctx, uint8_t* base, const MenuRunner& runner, PPCFunc* title) {
    if (!GameMessages_IsRenderOnlyPass() || !StepRuns(base, runner.switch_static, runner.negative_is_none)) {
        title(ctx, base);
        return;
    }
    HoldMenuStep(ctx, base, runner);
}

// A screen's runner on its own record (r3): its switch record at +switch and
// its movie's word at +movie; any negative step is none.
struct ScreenRunner {
    uint32_t switch_offset, movie_offset;
    uint32_t movie_return;
};
constexpr ScreenRunner kDayReport = {race_tally::kSwitch, race_tally::kMovie, race_tally::fn::kUpdate + 0x30};
constexpr ScreenRunner kRaceResult = {race_results::summary::kList, race_results::summary::kMovie,
                                      race_end_ui::fn::kPanelUpdate + 0x30};

void RunOrHoldScreen(PPCContext& ctx, uint8_t* base, const ScreenRunner& runner, PPCFunc* title) {
    const uint32_t record = static_cast<uint32_t>(ctx.r3);
    if (!GameMessages_IsRenderOnlyPass() || record == 0 ||
        static_cast<int32_t>(guest::load_be<uint32_t>(base, record + runner.switch_offset + kStepWord)) < 0) {
        title(ctx, base);  // a missing record is the title's (mended) case
        return;
    }
    InOwnFrame(ctx, kRunnerFrame, [&] { DrawHeld(ctx, base, guest::load_be<uint32_t>(base, record + runner.movie_offset), runner.movie_return); });
}

// The results screen's runner (r3 its record). Its page's switch record
// (+40) runs movie 17's eight steps, its panel's (+208) the panel's seven,
// each updating its own movie; with no step the page draws movie 17 and the
// panel its screen's movie while +336 is set, and the panel serves the close
// request (+344: the leaderboard's upload word, the two switch records). A
// panel step below -1 is ended at once.
namespace results_screen {
namespace fl = race_results::flow;
namespace ls = race_results::list;
constexpr uint32_t kPageSteps = std::size(race_end_ui::results::kPageSteps);
constexpr std::array<uint32_t, std::size(race_end_ui::results::kPanelSteps)> kPanelStepMovies = {
    fl::kMovie20, fl::kMovie20, fl::kMovie21, fl::kMovie21, fl::kMovie20, fl::kMovie14, fl::kMovie14};
constexpr uint32_t kF = race_end_ui::fn::kResultsUpdate;

int32_t Step(uint8_t* base, uint32_t record, uint32_t list) {
    return static_cast<int32_t>(guest::load_be<uint32_t>(base, record + list + ls::kTransition));
}

// The panel's movie with no step, by its screen (1 and 2 movie 20, 3 and 4
// movie 21, 5 movie 14); 0 draws none.
uint32_t PanelMovie(uint32_t screen) {
    if (screen == 1 || screen == 2) return fl::kMovie20;
    if (screen == 3 || screen == 4) return fl::kMovie21;
    return screen == 5 ? fl::kMovie14 : 0;
}

// Whether this call writes the record: a step runs or is ended, or the close
// request is served. A step past its table is the title's (it fails loudly).
bool Writes(uint8_t* base, uint32_t record) {
    const int32_t page = Step(base, record, fl::kListA), panel = Step(base, record, fl::kListB);
    if (page >= static_cast<int32_t>(kPageSteps) || panel >= static_cast<int32_t>(kPanelStepMovies.size())) return false;
    return page >= 0 || static_cast<uint32_t>(panel) != ls::kNone || guest::load_be<uint32_t>(base, record + fl::kCloseRequest) != 0;
}

// The drawing half: a running step's movie drawn held, the movies with no
// step as the title draws them, the dialog's runner on the page's dialog
// screens; no step, no ended step, no close request.
void Hold(PPCContext& ctx, uint8_t* base) {
    const uint32_t record = static_cast<uint32_t>(ctx.r3);
    InOwnFrame(
        ctx, kResultsFrame,
        [&] {
            const auto word = [&](uint32_t offset) { return guest::load_be<uint32_t>(base, record + offset); };
            const bool opened = word(fl::kOpened) != 0;
            const int32_t page = Step(base, record, fl::kListA);
            if (page >= 0) DrawHeld(ctx, base, word(fl::kMovie17), kF + 0x30);
            else if (opened) race_results_steps::UpdateMovie(ctx, base, word(fl::kMovie17), kF + 0x30);
            const uint32_t screen = word(fl::kListA + ls::kScreen);
            for (const uint32_t dialog_screen : race_end_ui::results::kDialogScreens) {
                if (screen != dialog_screen) continue;
                race_results_steps::CallAddress(ctx, base, race_end_ui::callee::kDialogUpdate, kF + 0x90);
                break;
            }
            const int32_t panel = Step(base, record, fl::kListB);
            if (panel >= 0) {
                DrawHeld(ctx, base, word(kPanelStepMovies[static_cast<uint32_t>(panel)]), kF + 0x120);
            } else if (static_cast<uint32_t>(panel) == ls::kNone && opened) {
                const uint32_t movie = PanelMovie(word(fl::kListB + ls::kScreen));
                if (movie != 0) race_results_steps::UpdateMovie(ctx, base, word(movie), kF + 0x120);
            }
        });
}
}  // namespace results_screen

// The outcome screen's runner (r3 its record). Outside the online exchange
// it runs its three steps on movie 8 (with none, movie 8 is drawn); in the
// exchange it sends one finish message a call, counts it (900 at most, then
// raises the input layer's request) and stores the peer's outcome.
namespace outcome_screen {
namespace bn = race_results::banner;
namespace oc = race_end_ui::outcome;
constexpr uint32_t kF = race_end_ui::fn::kOutcomeUpdate;

// The drawing half: the stage copied as the title does, then outside the
// exchange a running step's movie drawn held, or with no step drawn live;
// in the exchange nothing is sent, counted or stored. A step past the table
// is the title's (it fails loudly): false.
bool Hold(PPCContext& ctx, uint8_t* base) {
    const uint32_t record = static_cast<uint32_t>(ctx.r3);
    bool held = true;
    InOwnFrame(
        ctx, kOutcomeFrame,
        [&] {
            const uint32_t race = guest::load_be<uint32_t>(base, race_data::kPointer);
            ctx.r5 = race_results::list::kNone;  // li r5,-1
            ctx.r4 = static_cast<uint32_t>(race + race_data::kStages);
            ctx.r3 = static_cast<uint32_t>(ctx.r1 + kOutcomeStageAt);
            race_results_steps::CallAddress(ctx, base, race_results::callee2::kStagesCopy, kF + 0x38);
            const uint32_t stage = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1 + kOutcomeStageAt));
            if (guest::load_be<uint32_t>(base, race + race_data::kSetupOrigin) == oc::kExchangeMode &&
                stage != oc::kStageSkips && guest::load_be<uint32_t>(base, race_results::statics::kBannerTimed) == 0)
                return;  // the exchange: its message, count and outcome are the tick's
            const int32_t step = static_cast<int32_t>(
                guest::load_be<uint32_t>(base, record + bn::kList + race_results::list::kTransition));
            const uint32_t movie = guest::load_be<uint32_t>(base, record + bn::kMovie);
            if (step >= static_cast<int32_t>(std::size(oc::kSteps))) held = false;
            else if (step >= 0) DrawHeld(ctx, base, movie, kF + 0x70);
            else race_results_steps::UpdateMovie(ctx, base, movie, kF + 0x70);
        });
    return held;
}
}  // namespace outcome_screen

}  // namespace
}  // namespace frame_pacing

namespace fp = frame_pacing;

// PauseMenu::Update(r3 the movie cell).
extern "C" void sub_8220FB10(PPCContext& ctx, uint8_t* base) { fp::RunOrHold(ctx, base, fp::kPauseMenu, &__imp__sub_8220FB10); }

// RaceMenus::UpdateList2(r3 the movie cell).
extern "C" void sub_82211590(PPCContext& ctx, uint8_t* base) {
    fp::RunOrHold(ctx, base, fp::kSecondMenu, &__imp__sub_82211590);
}

// PostRaceMenu::Update(r3 the movie slot).
extern "C" void sub_8221BB48(PPCContext& ctx, uint8_t* base) {
    fp::RunOrHold(ctx, base, fp::kRaceEndMenu, &__imp__sub_8221BB48);
}

// DayReport::Draw (r3 the report).
extern "C" void sub_8221A2F8(PPCContext& ctx, uint8_t* base) {
    fp::RunOrHoldScreen(ctx, base, fp::kDayReport, &__imp__sub_8221A2F8);
}

// RaceResult::Draw (r3 the panel).
extern "C" void sub_8221F7D0(PPCContext& ctx, uint8_t* base) {
    fp::RunOrHoldScreen(ctx, base, fp::kRaceResult, &__imp__sub_8221F7D0);
}

// RaceDialog::Update(): its movie 14 found and drawn held.
extern "C" void sub_82218F30(PPCContext& ctx, uint8_t* base) {
    namespace bx = race_dialog::box;
    if (!fp::GameMessages_IsRenderOnlyPass() || !fp::StepRuns(base, race_dialog::dialog::kSwitch)) {
        __imp__sub_82218F30(ctx, base);
        return;
    }
    fp::InOwnFrame(ctx, fp::kRunnerFrame, [&] {
        const uint32_t movie = hud_widget_steps::FindMovie(ctx, base, bx::kMovie, bx::fn::kUpdate + 0x24);
        fp::DrawHeld(ctx, base, movie, bx::fn::kUpdate + 0x48);
    });
}

// RaceResultsScreen::Update(r3 the record).
// qel-fix: the race menus' results draw ran it on every pass, so at more
// frames than ticks the results' page and panel steps (their animations'
// starts, the slot and page moves, the panel's answers) and the close
// request ran on render-only passes and the screen's flow followed the frame
// rate.
extern "C" void sub_8221EF60(PPCContext& ctx, uint8_t* base) {
    if (!fp::GameMessages_IsRenderOnlyPass() || !fp::results_screen::Writes(base, static_cast<uint32_t>(ctx.r3))) {
        __imp__sub_8221EF60(ctx, base);
        return;
    }
    fp::results_screen::Hold(ctx, base);
}

// RaceResultsScreen::DrawMovie8 (r3 the outcome record).
// qel-fix: the finished draw ran it on every pass, so online one finish
// message went out a frame rather than a tick, the 900 messages before the
// exchange gives up were used up sooner in ticks, and the banner's steps ran
// on render-only passes.
extern "C" void sub_822200E0(PPCContext& ctx, uint8_t* base) {
    if (!fp::GameMessages_IsRenderOnlyPass() || ctx.r3 == 0 || !fp::outcome_screen::Hold(ctx, base))
        __imp__sub_822200E0(ctx, base);
}
