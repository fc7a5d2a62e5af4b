/*
 * Builds the world a HUD test case runs in and sends messages through it. The constructor places
 * the handlers in the lookup table, adds the rows, fills a synthetic UI and the module's words,
 * then binds recording fakes chosen by the set-up origin. Send delivers one message: the rows pick
 * a handler, the delegate hook notes it with the module's state, and either the hook answers or
 * the handler runs and calls the fakes. The fakes read the fixture's public members when they are
 * called, so a case can change its scripted answers between messages.
 */
#include "hud_fixture.h"

#include <algorithm>

#include <functional>
#include <utility>

#include "kivo/ppc_context.h"
#include "menus_table.h"
#include "qel_pch.h"
#include "records/race_data.h"

// The handlers the rows bind (the pump reaches them through the lookup table).
PPC_FUNC(sub_8216C210);
PPC_FUNC(sub_8216C2A0);
PPC_FUNC(sub_8216C330);
PPC_FUNC(sub_8216C3E8);
PPC_FUNC(sub_8216C460);
PPC_FUNC(sub_8216C470);
PPC_FUNC(sub_8216C480);
PPC_FUNC(sub_8216C4C0);
PPC_FUNC(sub_8216C500);
PPC_FUNC(sub_8216C510);
PPC_FUNC(sub_8216C520);
PPC_FUNC(sub_8216C530);
PPC_FUNC(sub_8216C5B8);
PPC_FUNC(sub_8216CB98);
PPC_FUNC(sub_8216CC60);
PPC_FUNC(sub_8216CE00);
PPC_FUNC(sub_8216CEB8);
PPC_FUNC(sub_8216D918);
PPC_FUNC(sub_8216C658);
PPC_FUNC(sub_8216CF08);
PPC_FUNC(sub_8216CFE0);
PPC_FUNC(sub_8216D0C8);
PPC_FUNC(sub_8216D600);
PPC_FUNC(sub_8216DA40);
PPC_FUNC(sub_8216DB70);

namespace hud_test {

namespace h = ::race_menus::handler;
namespace ui = ::race_menus::ui;
namespace mod = ::race_menus::module;

// The menus table's rows of the HUD's states, in registration order.
const std::vector<Row> kRows = [] {
    // Keeps states 2 to 11 inclusive and reorders the fields: Row holds the handler before the
    // next state.
    std::vector<Row> rows;
    for (const menus_test::Row& row : menus_test::kTable)
        if (row.state >= 2 && row.state <= 11) rows.push_back({row.state, row.message, row.handler, row.next_state});
    return rows;
}();

namespace {

// Binding groups for the fakes. They are compared for equality and not combined as bit masks, so a
// callee belongs to exactly one.
enum Set : unsigned { kEvery = 1, kPanelSet = 2, kSplitSet = 4 };

struct Callee {
    uint32_t address;
    const char* name;
    Set set;
};

// The names are the keys by which the constructor picks a scripted answer and by which cases look
// up calls, so a renamed entry silently loses its answer.
constexpr Callee kCallees[] = {
    {0x822126C8u, "HudPanel::PlayNamedLoop", kEvery},
    {0x82212718u, "HudPanel::PlayNamedLoop2", kEvery},
    {0x82212868u, "HudPanel::StopNamed", kEvery},
    {0x82212878u, "HudPanel::StopNamed2", kEvery},
    {0x822153A0u, "HudPanel::UpdateSpeed", kEvery},
    {0x82212B68u, "HudPanel::SetUp", kEvery},
    {0x822128A8u, "HudPanel::UpdateWithPicture", kEvery},
    {0x82212AE8u, "HudPanel::UpdateMovie620", kEvery},
    {0x82216C00u, "RaceHud::UpdateMovie22", kEvery},
    {0x82217AC8u, "RaceHud::UpdateMovie22Gauges", kEvery},
    {0x82217778u, "RaceHud::ToggleGaugesView", kEvery},
    {0x820FFBE8u, "Stages::Type", kEvery},
    {0x8220FA88u, "PauseMenu::Open", kEvery},
    {0x8220F638u, "PauseMenu::Choice", kEvery},
    {0x82211D08u, "PauseMenu::Tick", kEvery},
    {0x8220B9E8u, "RaceMenus::UpdateMovie18", kEvery},
    {0x82212C50u, "HudPanel::SyncRacerAnimation", kPanelSet},
    {0x82214238u, "HudPanel::SyncProgressWord", kPanelSet},
    {0x82215488u, "HudPanel::UpdateByMode", kPanelSet},
    {0x82212A48u, "HudPanel::UpdateWithSound", kPanelSet},
    {0x82212B08u, "HudPanel::UpdatePictureMovie", kPanelSet},
    {0x82212AF8u, "HudPanel::UpdateMovie", kPanelSet},
    {0x82212AC8u, "HudPanel::UpdateSecondMovie", kPanelSet},
    {0x82212A38u, "HudPanel::HoldCountdownMovie", kPanelSet},
    {0x822141E8u, "HudPanel::Draw", kPanelSet},
    {0x822129A8u, "HudPanel::UpdateCountdown", kPanelSet},
    {0x82212888u, "HudPanel::StopAnimation", kPanelSet},
    {0x822157A8u, "HudPanel::SetMode", kPanelSet},
    {0x82212270u, "HudPanel::StartCountdown", kPanelSet},
    {0x82212768u, "HudPanel::LoadFromSave", kPanelSet},
    {0x8220D890u, "PauseMenu::Close", kPanelSet},
    {0x82211D00u, "RaceUi::StopPanelAnimation", kPanelSet},
    {0x82216850u, "RaceHud::UpdateSpeedReadout", kSplitSet},
    {0x82216A40u, "RaceHud::UpdateTimers", kSplitSet},
    {0x82215D58u, "RaceHud::UpdateMovie15", kSplitSet},
    {0x82215DA8u, "RaceHud::UpdateCountdown", kSplitSet},
    {0x82215D08u, "RaceHud::StopCountdown", kSplitSet},
    {0x82216810u, "RaceHud::SetMode", kSplitSet},
    {0x822159F0u, "RaceHud::StartCountdown", kSplitSet},
    {0x82211390u, "RaceMenus::OpenMovie5", kSplitSet},
    {0x82211458u, "RaceMenus::SubMenuChoice", kSplitSet},
    {0x82211590u, "RaceMenus::UpdateList2", kSplitSet},
};

constexpr std::pair<uint32_t, PPCFunc*> kHandlers[] = {
    {0x8216C210u, &sub_8216C210},
    {0x8216C2A0u, &sub_8216C2A0},
    {0x8216C330u, &sub_8216C330},
    {0x8216C3E8u, &sub_8216C3E8},
    {0x8216C460u, &sub_8216C460},
    {0x8216C470u, &sub_8216C470},
    {0x8216C480u, &sub_8216C480},
    {0x8216C4C0u, &sub_8216C4C0},
    {0x8216C500u, &sub_8216C500},
    {0x8216C510u, &sub_8216C510},
    {0x8216C520u, &sub_8216C520},
    {0x8216C530u, &sub_8216C530},
    {0x8216C5B8u, &sub_8216C5B8},
    {0x8216CB98u, &sub_8216CB98},
    {0x8216CC60u, &sub_8216CC60},
    {0x8216CE00u, &sub_8216CE00},
    {0x8216CEB8u, &sub_8216CEB8},
    {0x8216D918u, &sub_8216D918},
    {0x8216C658u, &sub_8216C658},
    {0x8216CF08u, &sub_8216CF08},
    {0x8216CFE0u, &sub_8216CFE0},
    {0x8216D0C8u, &sub_8216D0C8},
    {0x8216D600u, &sub_8216D600},
    {0x8216DA40u, &sub_8216DA40},
    {0x8216DB70u, &sub_8216DB70},
};

// Maps the set-up origin to the one group bound beside kEvery. Origins such as 0 and 7 fall to the
// default, so they get the shared callees and nothing else.
Set SetOf(uint32_t origin) {
    switch (origin) {
        case 1: case 2: case 3: case 5: case 6: return kPanelSet;  // 5: the pause choice reaches the panel
        case 4: return kSplitSet;
        default: return kEvery;
    }
}

// True for the handlers whose bodies must not run; the constructor's delegate hook returns this as
// its verdict.
bool AnsweredInHook(uint32_t handler) {
    return handler == h::kOnSetSubMenuFlag || handler == h::kOnFinishInCountdown || handler == h::kOnFinish;
}

}  // namespace

HudWorld::HudWorld(const HudOptions& options) {
    world.FillTaskList();
    for (const auto& [address, function] : kHandlers) world.image_.PlaceInLookupTable(address, function);
    // AddRow takes the next state before the handler, the reverse of the order in Row.
    for (const Row& row : kRows) world.AddRow(::race_tasks::kRaceMenus, row.state, row.message, row.next, row.handler);

    // The synthetic UI: every word stale but the ones the HUD reads.
    for (uint32_t offset = 0; offset < ui::kSize; offset += 4) world.Write<uint32_t>(kUi + offset, kStaleWord);
    // Written after the stale fill, which would otherwise overwrite it. The two values differ in
    // bit 0 alone, the restored-race bit.
    world.Write<uint32_t>(kUi + ui::kFlags, options.restored ? 0xFFFF0001u : 0xFFFF0000u);
    world.Write<uint32_t>(kUi + ui::kGaugesHolder, kGaugesObject);
    world.Write<uint32_t>(kUi + ui::kPauseMenu, kPauseMenu);
    world.Write<uint32_t>(kUi + ui::kSubMenu, kSubMenu);
    world.Write<uint32_t>(kUi + ui::kPanelCountdown, 1);
    world.Write<uint32_t>(kUi + ui::kSplitCountdown, 1);
    world.Write<uint32_t>(kOtherUi + ui::kPauseMenu, kOtherPauseMenu);
    // With options.ui false, both this global pointer and the module's own UI word below are 0,
    // though the UI block itself is still filled.
    world.Write<uint32_t>(::race_menus::kUiPointer, options.ui ? kUi : 0);
    world.Write<uint32_t>(::race_tasks::kRaceProgressWord, kProgress);

    world.Write<uint32_t>(kModule + mod::kUi, options.ui ? kUi : 0);
    world.Write<uint32_t>(kModule + mod::kSetupOrigin, options.origin);
    world.Write<uint32_t>(kModule + mod::kSubMenuFlag, 0);
    // The world gets the same origin as the module's copy, so code reading either one agrees.
    world.SetSetupOrigin(options.origin);
    world.SetRaceMode(options.race_mode);

    const Set group = SetOf(options.origin);
    const uint32_t stage_type = options.stage_type;
    for (const Callee& callee : kCallees) {
        // Origin 4, for example, binds the shared and split callees and skips the panel ones.
        if (callee.set != kEvery && callee.set != group) continue;
        // A callee listed in options.real gets no fake, so its built body runs.
        if (std::find(options.real.begin(), options.real.end(), callee.address) != options.real.end()) continue;
        const std::string name = callee.name;
        // Stays empty for callees without a branch below; those are bound with a name and no
        // scripted answer.
        std::function<void(PPCContext&, uint8_t*)> answer;
        if (name == "PauseMenu::Choice" || name == "RaceMenus::SubMenuChoice") {
            // Captures this, not the value, so the choice is read at call time. The fixture must
            // therefore stay at its address while the fakes are bound.
            answer = [this](PPCContext& ctx, uint8_t*) { ctx.r3 = choice; };
        } else if (name == "RaceHud::UpdateMovie22Gauges") {
            answer = [this](PPCContext& ctx, uint8_t*) { ctx.r3 = gauges_report; };
        } else if (name == "Stages::Type") {
            // Captures a copy, because options may be a temporary that is gone once the
            // constructor returns.
            answer = [stage_type](PPCContext& ctx, uint8_t*) { ctx.r3 = stage_type; };
        } else if (name == "HudPanel::UpdateCountdown" || name == "RaceHud::UpdateCountdown") {
            // The countdown movie's update result lands in the countdown word.
            answer = [this](PPCContext& ctx, uint8_t* base) {
                // Two fakes share this body and r3 tells them apart: kPanel writes its countdown
                // at +436, any other object at +336.
                const bool panel = ctx.r3 == kPanel;
                const uint32_t word = static_cast<uint32_t>(ctx.r3) + (panel ? 436u : 336u);
                // The scripted movie function applies to the panel alone; the split HUD always
                // stores countdown_after_draw.
                world.Write<uint32_t>(word, panel && panel_countdown_movie ? panel_countdown_movie(ctx, base)
                                                                           : countdown_after_draw);
            };
        } else if (name == "HudPanel::StartCountdown" || name == "RaceHud::StartCountdown") {
            answer = [this](PPCContext& ctx, uint8_t*) {
                // Starting stores 1 at the same offsets the update fake uses.
                world.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + (ctx.r3 == kPanel ? 436u : 336u), 1);
            };
        } else if (name == "HudPanel::StopAnimation") {
            // Stopping the panel's animation clears its countdown word.
            answer = [this](PPCContext& ctx, uint8_t*) { world.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 436u, 0); };
        }
        world.FakeBody(callee.address, name, answer);
    }

    world.OnDelegate([this](uint32_t handler, uint32_t object, PPCContext&, uint8_t*) {
        // Handlers of other objects are neither noted nor answered here.
        if (object != kModule) return false;
        // Noted before the handler's body can run, so the recorded state is the one it was entered
        // with.
        ran_.push_back({handler, State()});
        return AnsweredInHook(handler);
    });
    // Drops whatever the set-up traced, so a case starts with an empty trace.
    world.ClearTrace();
}

void HudWorld::Send(uint32_t id) {
    world.ClearTrace();
    // The hook appends to this list during Deliver, so it has to be emptied before the delivery.
    ran_.clear();
    world.Deliver(id);
}

}  // namespace hud_test
