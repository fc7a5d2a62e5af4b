// The racers' set-up's refusals and its one warning. Racers::SetUpForStart
// turns the race data's car entries into the race object's racer entries,
// and the car entries (their flags, start positions, item words) and the
// counts come from whatever set the race up, a saved race included:
//
// - the extra-car table holds 16 car entry indices and the racer entries 77
//   main entries; a 17th extra car or a 78th racer is not added;
// - without a player (no car entry with flag 0x1) nothing has a start
//   position to be placed from: no racer entries are made;
// - an extra-car word that is negative or not below the car entry count names
//   no car entry: that extra racer is not made;
// - a data-table item index at or above the item count is taken as no item.
//
// Each of these lines is written once per race object (racers_refusal::
// g_latches, re-armed by Race::Create), so that a damaged race gives one line
// per kind.
//
// RacerDriving::SetUpAndUpdate rebuilds the vehicles, the AI drivers and the
// race object on every set-up without freeing the old ones, as the title
// does; the first set-up that finds a race object already there says so,
// once per process: every set-up after the first finds one, and the set-up's
// own Race::Create re-arms the latches above.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "base/log.h"
#include "racers_refusal.h"

namespace racers_setup_refusal {

inline void RefuseExtraCar(uint32_t car_entry, uint32_t room) {
    if (!racers_refusal::g_latches.First("Racers::SetUpForStart:extra-car table")) return;
    base::Log(base::LogLevel::kError,
              "racers: Racers::SetUpForStart found more extra cars than the table's {} words; car entry {} and "
              "those after it are not added",
              room, car_entry);
}

inline void RefuseRacerEntry(uint32_t car_entry, uint32_t room) {
    if (!racers_refusal::g_latches.First("Racers::SetUpForStart:racer entries")) return;
    base::Log(base::LogLevel::kError,
              "racers: Racers::SetUpForStart found more racers than the race object's {} racer entries; car entry "
              "{} and those after it get none",
              room, car_entry);
}

inline void RefuseNoPlayer(uint32_t count) {
    if (!racers_refusal::g_latches.First("Racers::SetUpForStart:player")) return;
    base::Log(base::LogLevel::kError,
              "racers: Racers::SetUpForStart found no player among the race's {} car entries; no racer entries "
              "are made",
              static_cast<int32_t>(count));
}

inline void RefuseExtraCarWord(int32_t word, uint32_t count) {
    if (!racers_refusal::g_latches.First("Racers::SetUpForStart:extra-car word")) return;
    base::Log(base::LogLevel::kError,
              "racers: Racers::SetUpForStart found extra-car word {}, not a car entry below the count {}; that "
              "extra racer is not made",
              word, static_cast<int32_t>(count));
}

inline void ReportItemPastTable(int32_t index, uint32_t items) {
    if (!racers_refusal::g_latches.First("Racers::SetUpForStart:item")) return;
    base::Log(base::LogLevel::kWarning,
              "racers: Racers::SetUpForStart got data-table item index {}, not below the item count {}; the stage "
              "racer is placed as of no item",
              index, items);
}

// Set once the race object line is written; Rearm() leaves it.
inline std::atomic<bool> g_race_object_replaced_said{false};

inline void ReportRaceObjectReplaced(uint32_t race) {
    if (g_race_object_replaced_said.exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kWarning,
              "racers: RacerDriving::SetUpAndUpdate builds a new race object, vehicles and AI drivers while the "
              "race object at 0x{:08X} is still there; the old ones are not freed",
              race);
}

// For tests: the race object line is written again when it next comes.
inline void ForgetRaceObjectReplacedForTesting() {
    g_race_object_replaced_said.store(false, std::memory_order_relaxed);
}

}  // namespace racers_setup_refusal
