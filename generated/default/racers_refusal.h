// The racers' refusals. The racers' driving code works from the race object
// and its counts, and a count read back from a saved race may be anything:
//
// - The active-racer choice and the active-racer windows centre on the
//   followed racer (the first main entry with flag 0x4) and read its vehicle
//   through its vehicle index. Without such an entry, or when it holds no
//   vehicle, the title read the index through a null entry (or the vehicle
//   table through -1); these functions now return with nothing changed and
//   say so.
// - SortedList::Insert keeps up to 100 nodes in a record its callers hold on
//   the guest stack; a 101st node would overwrite the callers' frames, so it
//   is refused.
// - Racers::MarkStageRacers walks the current stage's racer count, a word a
//   saved race sets, and a stage holds four racers: the walk stops after the
//   fourth.
//
// Each kind of line is written for the first refusal of each function after
// each Rearm() (a new race object: Race::Create), so that a damaged race gives
// one line per function and race, not one per tick. The translated functions
// and the natives share these, so both forms refuse alike.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "base/log.h"

namespace racers_refusal {

// The functions that have written a line since the last Rearm().
struct Latches {
    // True the first time `key` asks after construction or the last Rearm().
    bool First(const std::string& key) {
        std::lock_guard lock(mutex_);
        return keys_.insert(key).second;
    }
    void Rearm() {
        std::lock_guard lock(mutex_);
        keys_.clear();
    }

private:
    std::mutex mutex_;
    std::set<std::string> keys_;
};

inline Latches g_latches;

// A new race object: the next refusal of each function is logged again.
inline void Rearm() { g_latches.Rearm(); }

// The list's room (nodes of 16 bytes before its head word).
inline constexpr uint32_t kSortedListRoom = 100;

// A node count as the guest word holds it, read unsigned (a negative count
// does not fit either).
constexpr bool SortedListFits(uint32_t count) { return count < kSortedListRoom; }

// `function` is the guest function's name ("ActiveRacers::Choose"); `race`
// the race object's address.
inline void RefuseNoFollowed(const char* function, uint32_t race) {
    if (!g_latches.First(std::string("followed:") + function)) return;
    base::Log(base::LogLevel::kError,
              "{}: the race object at 0x{:08X} has no followed racer holding a vehicle; the active racers are left "
              "as they are",
              function, race);
}

// `list` the list's address, `count` its node count word, `value` the value
// that was not listed.
inline void RefuseFullList(uint32_t list, uint32_t count, uint32_t value) {
    if (!g_latches.First("SortedList::Insert")) return;
    base::Log(base::LogLevel::kError,
              "SortedList::Insert: the list at 0x{:08X} holds {} nodes, room for {}; the value 0x{:08X} is not "
              "listed",
              list, static_cast<int32_t>(count), kSortedListRoom, value);
}

// `count` the stage's racer count word, `slots` the racers a stage holds.
inline void RefuseStageRacers(int32_t count, uint32_t slots) {
    if (!g_latches.First("Racers::MarkStageRacers")) return;
    base::Log(base::LogLevel::kError,
              "racers: Racers::MarkStageRacers found a stage racer count of {}; a stage holds {} racers, the others "
              "are not marked",
              count, slots);
}

}  // namespace racers_refusal
