// The race menus' HUD, countdown and pause handlers in the race world: the
// shared RaceWorld's RaceMode with the nine tables in the task list, the
// race menus table holding the rows of states 2 to 11 as the registration
// adds them, and a synthetic 1,040-byte in-race UI whose sub-object words
// point at objects of the fixture's own. Messages go through the title's
// GameMessages::Pump.
//
// The HUD, menu and movie operations the handlers call are recording fakes
// (traced by name with r3..r5). The fake slots are few, so each fixture
// binds the operations of its set-up origin's group and those every origin
// reaches; a call to an unbound one fails loudly. The choice operations and
// the gauges' update answer what the case scripts; Stages::Type is a
// stand-in answering the case's stage type. The rows' handlers that belong to
// the race end (OnSetSubMenuFlag, OnFinishInCountdown, OnFinish) are answered
// in the delegate hook; every handler the pump reaches is noted with the
// module's state at that moment.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "records/race_menus.h"
#include "records/race_tasks.h"
#include "support/module_rows.h"
#include "support/race_world.h"

namespace hud_test {

using test_support::race_world::RaceWorld;

inline constexpr uint32_t kModule = test_support::race_world::kModeHeap + ::race_tasks::kRaceMenus;
// The synthetic UI and the objects its words point at.
inline constexpr uint32_t kUi = 0x57E00000u;
inline constexpr uint32_t kPauseMenu = 0x57E00800u;
inline constexpr uint32_t kSubMenu = 0x57E00900u;
inline constexpr uint32_t kGaugesObject = 0x57E00A00u;
inline constexpr uint32_t kOtherUi = 0x57E01000u;        // a second UI at the pointer word (UpdatePause)
inline constexpr uint32_t kOtherPauseMenu = 0x57E01800u;
inline constexpr uint32_t kProgress = 0x57E02000u;       // the race progress record
inline constexpr uint32_t kStaleWord = 0xA5A5A5A5u;      // UI words no handler should write

inline constexpr uint32_t kPanel = kUi + ::race_menus::ui::kPanel;
inline constexpr uint32_t kSplit = kUi + ::race_menus::ui::kSplitHud;
inline constexpr uint32_t kGauges = kUi + ::race_menus::ui::kGaugesHolder;

// One handler the pump reached and the module's state then (0: an empty row).
using test_support::HandlerRan;

// One row of the race menus table: {state, message} -> next state, handler.
struct Row {
    uint32_t state;
    uint32_t message;
    uint32_t handler;  // 0: the empty default delegate
    uint32_t next;     // 0: keep
};

// The rows of states 2 to 11, in registration order.
extern const std::vector<Row> kRows;

struct HudOptions {
    uint32_t origin = 1;        // the module's copy of the set-up origin
    bool restored = false;      // the UI's restored-race bit
    uint32_t race_mode = 1;     // the race data's race mode word
    uint32_t stage_type = 0;    // what Stages::Type answers
    bool ui = true;             // false: the module's UI word is 0
    // The HUD operations left unfaked: their built functions run, with the
    // callees a case fakes beneath them.
    std::vector<uint32_t> real;
};

class HudWorld {
public:
    explicit HudWorld(const HudOptions& options = {});

    // The module's state word.
    uint32_t State() const { return world.Read<uint32_t>(kModule + ::race_menus::module::kState); }
    void SetState(uint32_t state) const { world.Write<uint32_t>(kModule + ::race_menus::module::kState, state); }
    // Posts {id, 0, 0} and pumps once; the trace and the handler list are
    // cleared first.
    void Send(uint32_t id);

    // The names of the fakes called since the last Send, in order.
    std::vector<std::string> Calls() const { return world.CallNames(); }
    std::vector<std::array<uint32_t, 3>> CallsOf(const std::string& name) const { return world.CallsOf(name); }
    const std::vector<HandlerRan>& Ran() const { return ran_; }

    uint32_t ui_word(uint32_t offset) const { return world.Read<uint32_t>(kUi + offset); }
    uint32_t module_word(uint32_t offset) const { return world.Read<uint32_t>(kModule + offset); }

    // Scripted answers.
    uint32_t choice = 0;          // PauseMenu::Choice and RaceMenus::SubMenuChoice
    uint32_t gauges_report = 0;   // RaceHud::UpdateMovie22Gauges
    uint32_t countdown_after_draw = 1;  // what the countdown movie updates store in the countdown words
    // When set, the panel's countdown update runs this instead, and its
    // answer is what lands in the panel's countdown word.
    std::function<uint32_t(PPCContext&, uint8_t*)> panel_countdown_movie;

    RaceWorld world;

private:
    std::vector<HandlerRan> ran_;
};

}  // namespace hud_test
