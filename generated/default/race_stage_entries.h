// The stage set-up's note of stage racers that have no race entry: one error
// line per racer key for the life of the program (the set-up runs once per
// stage, and a racer without an entry stays without one).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "base/log.h"

namespace race_stage_entries {

inline std::mutex missing_entry_mutex;
inline std::set<uint32_t> missing_entry_logged;

inline void NoteMissingEntry(uint32_t key) {
    std::lock_guard lock(missing_entry_mutex);
    if (!missing_entry_logged.insert(key).second) return;
    base::Log(base::LogLevel::kError,
              "race rules: stage racer {} has no race entry; its entry is left as it is", key);
}

// Forgets every key noted, so the next stage racer without an entry is
// reported again (tests start each case from a clean log).
inline void ClearMissingEntryLog() {
    std::lock_guard lock(missing_entry_mutex);
    missing_entry_logged.clear();
}

}  // namespace race_stage_entries
