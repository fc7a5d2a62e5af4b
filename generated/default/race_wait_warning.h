// The warning a race rules wait writes while it lasts. The waits (the loads
// between phases, the restores, the online ready exchange) have no time
// limit: a load that never ends keeps the module in its state, which is what
// the title does and what a slow disc needs. So that a stuck wait can still be
// diagnosed, every 10 s of one wait (300 logic ticks at 30 a second: ticks
// 300, 600, ...) writes one warning line naming the module, the state and the
// condition waited for. The count is in logic ticks, never in host time, so
// the same run gives the same lines.
//
// Two ways to count:
// - a wait that keeps its own tick counter (the race rules' +9616) passes it
//   to Note on each tick it waits; the handler's own reset of the counter
//   ends the wait;
// - a wait without one calls Waits::Tick on each tick it waits and
//   Waits::End when the condition holds (or the state is left); the record is
//   host-side, keyed by module and state.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/log.h"

namespace race_wait_warning {

// The name every race rules wait's line starts with, whichever file the
// wait is translated in.
constexpr std::string_view kRaceRules = "race rules";

constexpr uint32_t kTicksPerSecond = 30;
constexpr uint32_t kTicksPerWarning = 10 * kTicksPerSecond;

// True on the ticks of a wait that write a line: 300, 600, ... (never 0).
constexpr bool Due(uint32_t ticks) { return ticks != 0 && ticks % kTicksPerWarning == 0; }

// Writes the line when `ticks` (the ticks the wait has lasted, this one
// included) is due.
inline void Note(std::string_view module, uint32_t state, std::string_view condition, uint32_t ticks) {
    if (!Due(ticks)) return;
    base::Log(base::LogLevel::kWarning, "{}: state {} still waiting for {} after {} s", module, state, condition,
              ticks / kTicksPerSecond);
}

// Host-side tick counts of the waits that have no counter of their own.
class Waits {
public:
    // Counts one more tick of the wait and writes the line when due; returns
    // the count.
    uint32_t Tick(std::string_view module, uint32_t state, std::string_view condition) {
        uint32_t ticks;
        {
            std::lock_guard<std::mutex> hold(lock_);
            ticks = ++counts_[Key(module, state)];
        }
        Note(module, state, condition, ticks);
        return ticks;
    }
    // The wait has ended: the next wait of the same module and state counts from 0.
    void End(std::string_view module, uint32_t state) {
        std::lock_guard<std::mutex> hold(lock_);
        counts_.erase(Key(module, state));
    }
    // The ticks the wait has lasted so far (0 when none runs).
    uint32_t Ticks(std::string_view module, uint32_t state) const {
        std::lock_guard<std::mutex> hold(lock_);
        const auto found = counts_.find(Key(module, state));
        return found == counts_.end() ? 0 : found->second;
    }
    // Forgets every wait (a new race, or a test starting afresh).
    void Clear() {
        std::lock_guard<std::mutex> hold(lock_);
        counts_.clear();
    }

private:
    using KeyType = std::pair<std::string, uint32_t>;
    static KeyType Key(std::string_view module, uint32_t state) { return {std::string(module), state}; }

    mutable std::mutex lock_;
    std::map<KeyType, uint32_t> counts_;
};

// The process's record, shared by the race modules' waits.
inline Waits g_waits;

}  // namespace race_wait_warning
