// The placing updates' world: the shared race world with the race rules
// module registered and the nine tables in the task list, so that each
// update {0, 0, 0} reaches the state's placing handler through the title's
// pump and the messages it posts move the module through its table. The
// five placing handlers run their code; every other handler of the table is
// recorded (with the module's state when it ran) and does nothing.
//
// Around them: a race object whose racer entries the test adds, a data
// tables object with items, overlay slot 0's two fade counters (set by the
// test), and recording fakes for the archive's queue count (answering
// queued()), the AI drivers' start and clear, the transition movie, the
// placing for the start and the restart, the two route steps (which add
// their distance to the position's slice), the car models' test (answering
// models_ready) and the two placing-and-settling operations. The stage
// list, Racers::IndexOf, Race::FindRacerEntry and DataTables::Item are the
// title's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"
#include "support/race_image.h"
#include "support/race_world.h"

namespace sequence_test {

namespace race = test_support::race;
namespace rd = race_data;

inline constexpr uint32_t kProgress = 0x5B000000u;    // the RaceProgress record
inline constexpr uint32_t kRaceObject = 0x5B010000u;  // its racer entries at + 4 + 28 n
inline constexpr uint32_t kTables = 0x5B080000u;      // the data tables object
inline constexpr uint32_t kItems = 0x5B090000u;       // item n at + 3008 n
inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// The callees.
inline constexpr uint32_t kQueueCount = 0x8209D7B0u;
inline constexpr uint32_t kStartGroup = 0x8213A000u;
inline constexpr uint32_t kClearAi = 0x8213A140u;
inline constexpr uint32_t kTransitionUpdate = 0x82247898u;
inline constexpr uint32_t kMoveToAnimation = 0x82247A60u;
inline constexpr uint32_t kPlaceForStart = 0x82171978u;
inline constexpr uint32_t kPlaceForRestart = 0x82171E50u;
inline constexpr uint32_t kAdvance = 0x82170F18u;
inline constexpr uint32_t kNormalize = 0x82170F90u;
inline constexpr uint32_t kModelsReady = 0x82163218u;
inline constexpr uint32_t kUpdateRacers = 0x82165E20u;
inline constexpr uint32_t kUpdate = 0x821662E0u;
inline constexpr uint32_t kProgressCreate = 0x821698B0u;
inline constexpr uint32_t kProgressReset = 0x821648E0u;

// Race flags.
inline constexpr uint32_t kCameraDone = 0x1;
inline constexpr uint32_t kPlacingPosted = 0x100;
inline constexpr uint32_t kHeld = 0x2000 | 0x4000;

// One handler of the table that ran.
struct HandlerCall {
    uint32_t handler;
    uint32_t state;  // the module's state when it ran
    bool operator==(const HandlerCall&) const = default;
};

// A racer: car entry `id` (its racer-id word +3912 = item) and, when
// has_entry, a racer entry keyed id at the route position {section, slice}.
struct Racer {
    uint32_t id = 0;
    uint32_t entry_flags = 0;
    uint32_t car_flags = 0;
    uint32_t racer_id = kNone;
    bool has_entry = true;
    uint16_t section = 0;
    uint16_t slice = 0;
};

class SequenceTest : public testing::Test {
protected:
    SequenceTest();

    template <class T>
    T Read(uint32_t address) const { return world_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { world_.Write<T>(address, value); }

    uint32_t Module() const { return world_.At(race_tasks::kRaceRules); }
    uint32_t State() const { return Read<uint32_t>(Module() + race_rules::module::kState); }
    void SetState(uint32_t state) const { Write<uint32_t>(Module() + race_rules::module::kState, state); }
    uint32_t Phase() const { return Read<uint32_t>(Module() + race_rules_module::kPhase); }
    void SetPhase(uint32_t phase) const { Write<uint32_t>(Module() + race_rules_module::kPhase, phase); }
    uint32_t Ticks() const { return Read<uint32_t>(Module() + race_rules_module::kStateTicks); }
    void SetTicks(uint32_t ticks) const { Write<uint32_t>(Module() + race_rules_module::kStateTicks, ticks); }
    uint32_t Flags() const { return world_.RaceFlags(); }

    // Overlay slot 0's fade counters.
    void SetFades(uint32_t falling, uint32_t rising) const {
        Write<uint32_t>(overlay_quads::kFallCounter, falling);
        Write<uint32_t>(overlay_quads::kRiseCounter, rising);
    }

    // One update {0, 0, 0} through the pump; the messages delivered with it
    // (the update first).
    std::vector<uint32_t> Update();
    // n updates; every message delivered with them, updates left out.
    std::vector<uint32_t> Updates(uint32_t n);

    static uint32_t Entry(uint32_t n) { return kRaceObject + race_object::kEntries + racer_entry::kSize * n; }
    uint32_t EntryOf(uint32_t id) const;  // the racer entry keyed id (0: none)
    // Car entries 0 .. car_count - 1 without flags and ids; then the racers'.
    void SetRacers(uint32_t car_count, const std::vector<Racer>& racers);
    // Stage `index`: its type and its racer slots {id, 7}; the list's count.
    void SetStage(uint32_t index, uint32_t type, const std::vector<uint32_t>& ids) const;
    void SetCurrentStage(uint32_t index, uint32_t count) const;
    uint32_t StageRacerCount(uint32_t index) const { return Read<uint32_t>(race::Stage(index) + rd::stage::kRacerCount); }
    uint32_t StageRacer(uint32_t index, uint32_t k) const {
        return Read<uint32_t>(race::Stage(index) + rd::stage::kSlots + rd::stage::kSlotSize * k);
    }
    uint32_t StageSlotWord(uint32_t index, uint32_t k) const {
        return Read<uint32_t>(race::Stage(index) + rd::stage::kSlots + rd::stage::kSlotSize * k + rd::stage::kSlotWord);
    }
    // The retry item n: its racer ids (written as given, so a list may
    // lack its end) and its route choice byte.
    void SetRetryItem(uint32_t n, const std::vector<uint16_t>& ids, int8_t route_choice) const;

    // The fakes' calls by name, in order; the calls of one fake.
    std::vector<std::string> Calls() const { return world_.CallNames(); }
    std::vector<test_support::race_world::Event> CallsOf(const std::string& name) const;

    test_support::race_world::RaceWorld world_;
    std::vector<HandlerCall> handlers_;  // the table's other handlers that ran
    uint32_t queued_ = 0;                // what Archive::QueueCount answers
    uint32_t models_ready_ = 1;          // what RaceRules::CarModelsReady answers
    std::vector<int32_t> steps_;         // the route steps' distances, in order
    std::vector<int32_t> step_choices_;  // and their route choices
};

}  // namespace sequence_test
