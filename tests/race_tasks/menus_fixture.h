// The race menus module as the race holds it: the shared race world's
// RaceMode (the menus block as the game core's constructor leaves it: the
// heap pattern but for the count and state), RaceMenus::Register run on the
// block (its translation: the world answers the registration's own symbol
// with a recording fake) and the nine tables in the task list, so that
// messages posted to the mode's record reach the menus' handlers through the
// title's GameMessages::Pump.
//
// The world's delegate hook records which handler each member-function
// delegate was given and the module's state then. The module's own handlers
// (creation, binding, sub-menu flag, release, the empty function and the
// race overlays' SetStateOne) run their code; the HUD, pause and end-screen
// handlers are answered in the hook, recorded only, unless a test asks for
// every handler's code (RunEveryHandler). The HUD operations, the
// UI's creation and release, Stages::Type and Vehicle::Get are recording
// fakes on a synthetic 1,040-byte RaceUi with its sub-object pointers.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_menus.h"
#include "records/race_tasks.h"
#include "support/module_rows.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/race_world.h"

namespace menus_test {

using test_support::FakeCallees;
using test_support::GuestImage;

namespace rm = ::race_menus;
namespace ui = ::race_menus::ui;

inline constexpr uint32_t kModule = test_support::race_world::kModeHeap + ::race_tasks::kRaceMenus;
inline constexpr uint32_t kStale = test_support::race_world::kHeapPattern;

// The synthetic in-race UI object and what its words point to.
inline constexpr uint32_t kUi = 0x4B100000u;
inline constexpr uint32_t kGaugesObject = 0x4B101000u;
inline constexpr uint32_t kSubObjects = 0x4B102000u;  // +1012..+1036 point into this page
inline constexpr uint32_t kVehicles[2] = {0x4B200000u, 0x4B210000u};
// A page-0 sentinel the no-UI race must leave as it is.
inline constexpr uint32_t kPageZeroPattern = 0x5A5A5A5Au;

using test_support::HandlerRan;

struct MenusOptions {
    uint32_t setup_origin = 1;
    int32_t stage_type = 0;
    uint32_t game_kind = 0;
    bool register_module = true;
};

class MenusModule {
public:
    explicit MenusModule(const MenusOptions& options = {}) : image(race.image_), fakes(race.fakes_) {
        race.SetSetupOrigin(options.setup_origin);
        race.SetRaceMode(options.game_kind);
        stage_type = options.stage_type;
        image.Write<uint32_t>(rm::kUiPointer, 0);  // the previous race's UI has gone

        race.OnDelegate([this](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
            if (handler == 0) {
                ++empty_rows;
                return true;
            }
            ran.push_back({handler, State()});
            return !run_every_handler_ && !kOwnCode.contains(handler);
        });
        image.PlaceInLookupTable(rm::handler::kOnCreate, &sub_8216CA28);
        image.PlaceInLookupTable(rm::handler::kOnBindHud, &sub_8216D450);
        image.PlaceInLookupTable(rm::handler::kOnSetSubMenuFlag, &sub_8216C648);
        image.PlaceInLookupTable(rm::handler::kOnDestroy, &sub_8216C208);
        image.PlaceInLookupTable(rm::handler::kSetOverlaysStateOne, &sub_8215E140);
        image.PlaceInLookupTable(rm::handler::kNothing, &sub_82106540);

        race.FakeBody(0x820FFBE8u, "Stages::Type", [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(stage_type));
        });
        race.FakeBody(0x820C0468u, "Vehicle::Get", [](PPCContext& ctx, uint8_t*) {
            const uint32_t k = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = k < 2 ? kVehicles[k] : 0;
        });
        race.FakeBody(rm::fn::kUiCreate, "RaceUi::Create", [this](PPCContext&, uint8_t* base) {
            guest::store_be<uint32_t>(base, rm::kUiPointer, created_ui);
        });
        race.FakeBody(rm::fn::kUiDestroy, "RaceUi::Destroy", [](PPCContext&, uint8_t* base) {
            guest::store_be<uint32_t>(base, rm::kUiPointer, 0);
        });
        for (const auto& [address, name] : kHudOperations) race.FakeBody(address, name);
        race.Fake(0x82293460u, "Leaderboards::Tick");  // Race::Tick's, for the suites that tick
        WriteUi();

        if (options.register_module) {
            Register();
            race.FillTaskList();
        }
        race.ClearTrace();
    }

    // From now on every row handler runs its translation (the HUD, pause and
    // end-screen handlers too), so that their callees the fixture does not
    // fake fail loudly when reached.
    void RunEveryHandler() {
        namespace h = rm::handler;
        const std::pair<uint32_t, PPCFunc*> handlers[] = {
            {h::kUpdatePreRace, &sub_8216C210},       {h::kDrawPreRace, &sub_8216C2A0},
            {h::kOnShowOverlay, &sub_8216C510},       {h::kOnPausePreRace, &sub_8216D600},
            {h::kOnShowPanelLoop, &sub_8216C470},     {h::kUpdateOverlay, &sub_8216C530},
            {h::kDrawOverlay, &sub_8216C5B8},         {h::kOnHideOverlay, &sub_8216C520},
            {h::kOnStartCountdown, &sub_8216CC60},    {h::kUpdatePanelLoop, &sub_8216C4C0},
            {h::kDrawPanelLoop, &sub_8216C480},       {h::kOnHidePanelLoop, &sub_8216C500},
            {h::kUpdateCountdown, &sub_8216CB98},     {h::kDrawCountdown, &sub_8216C330},
            {h::kOnPauseRace, &sub_8216DA40},         {h::kOnFinishInCountdown, &sub_8216E668},
            {h::kOnCountdownPanelLoop, &sub_8216C3E8}, {h::kUpdateRace, &sub_8216D918},
            {h::kDrawRace, &sub_8216CE00},            {h::kOnToggleGauges, &sub_8216CEB8},
            {h::kOnFinish, &sub_8216E5B0},            {h::kUpdatePause, &sub_8216DB70},
            {h::kDrawPausePreRace, &sub_8216CF08},    {h::kOnClosePause, &sub_8216C658},
            {h::kDrawGauges, &sub_8216C460},          {h::kDrawPauseRace, &sub_8216CFE0},
            {h::kDrawPauseCountdown, &sub_8216D0C8},  {h::kUpdateFinished, &sub_8216DFD0},
            {h::kDrawFinished, &sub_8216D6D0},        {h::kOnLeaveResults, &sub_8216D198},
            {h::kUpdateResults, &sub_8216DD88},       {h::kDrawResults, &sub_8216C6D8},
        };
        for (const auto& [guest, host] : handlers) image.PlaceInLookupTable(guest, host);
        run_every_handler_ = true;
    }

    // RaceMenus::Register(module), translated, from a fresh context.
    void Register() { test_support::race::Call(image, &__imp__sub_8216E6E8, {kModule}); }

    void Send(uint32_t id) {
        race.Post(id);
        race.Pump();
    }

    uint32_t State() const { return image.Read<uint32_t>(kModule + rm::module::kState); }
    void SetState(uint32_t state) const { image.Write<uint32_t>(kModule + rm::module::kState, state); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }

    // Puts the module where its creation leaves it, with the UI (or none).
    void Created(uint32_t origin, uint32_t ui_pointer = kUi) const {
        SetState(rm::state::kIdle);
        SetWord(kModule + rm::module::kSetupOrigin, origin);
        SetWord(kModule + rm::module::kUi, ui_pointer);
        SetWord(rm::kUiPointer, ui_pointer);
    }

    // The names of the traced fake calls, leaving out the table handlers.
    std::vector<std::string> Calls() const { return race.CallNames(); }
    std::vector<std::array<uint32_t, 3>> CallsOf(const std::string& name) const { return race.CallsOf(name); }

    test_support::race_world::RaceWorld race;
    const GuestImage& image;
    FakeCallees& fakes;
    std::vector<HandlerRan> ran;
    uint32_t empty_rows = 0;
    int32_t stage_type = 0;
    uint32_t created_ui = kUi;  // what RaceUi::Create stores at the pointer word

    static inline const std::set<uint32_t> kOwnCode = {
        rm::handler::kOnCreate,  rm::handler::kOnBindHud,           rm::handler::kOnSetSubMenuFlag,
        rm::handler::kOnDestroy, rm::handler::kSetOverlaysStateOne, rm::handler::kNothing};

    static inline const std::pair<uint32_t, const char*> kHudOperations[] = {
        {rm::fn::kBindRacer, "RaceHud::BindRacer"},
        {rm::fn::kSetUpMovie15, "RaceHud::SetUpMovie15"},
        {rm::fn::kSetUpPlayer, "RaceHud::SetUpPlayer"},
        {rm::fn::kSetPlayerValue, "RaceHud::SetPlayerValue"},
        {rm::fn::kPanelVehicle, "HudPanel::Vehicle"},
        {rm::fn::kPanelPrepare, "HudPanel::Prepare"},
        {rm::fn::kPanelClearSoundFlag, "HudPanel::ClearSoundFlag"},
        {rm::fn::kPanelSetUpFromEntry, "HudPanel::SetUpFromEntry"},
        {rm::fn::kPanelCopyVehicleFloat, "HudPanel::CopyVehicleFloat"},
        {rm::fn::kPanelSetUpFromVehicle, "HudPanel::SetUpFromVehicle"},
        {rm::fn::kPanelSetUpTargets, "HudPanel::SetUpTargets"},
        {rm::fn::kPanelLoadFromSave, "HudPanel::LoadFromSave"},
        {rm::fn::kPanelSetUpNodes, "HudPanel::SetUpNodes"},
    };

private:
    bool run_every_handler_ = false;

    void WriteUi() const {
        for (uint32_t offset = 0; offset < ui::kSize; offset += 4) image.Write<uint32_t>(kUi + offset, kStale);
        image.Write<uint32_t>(kUi + ui::kFlags, 0);
        image.Write<uint32_t>(kUi + ui::kGaugesHolder, kGaugesObject);
        for (uint32_t k = 0; k < 7; ++k) image.Write<uint32_t>(kUi + ui::kPauseMenu + 4 * k, kSubObjects + 0x100 * k);
        for (uint32_t offset = 0; offset < 0x1000; offset += 4) image.Write<uint32_t>(offset, kPageZeroPattern);
    }
};

}  // namespace menus_test
