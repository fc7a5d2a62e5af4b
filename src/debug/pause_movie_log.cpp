// The update side of the pause-movie log: the update counts by caller and
// pass kind, once a second; the snapshots around each paused update; the
// moving targets at each update's start and end; and, inside the call
// window, the movie's three animation clocks after each update.
#include "debug/pause_movie_log.h"

#include <map>
#include <string>
#include <tuple>

#include "base/log.h"
#include "debug/flags.h"
#include "debug/pause_movie_snapshots.h"
#include "debug/pause_movie_state.h"
#include "frame_pacing/pacing_clock.h"
#include "guest/byte_order.h"

namespace debug {
namespace {

using pause_movie::Shared;

constexpr int64_t kCountsInterval = 1'000'000'000;  // ns
// The movie's animation clocks: one in its play list, two in its loop list.
constexpr uint32_t kPlayClock = 0x9154, kLoopClockA = 0x96E0, kLoopClockB = 0x9708;

// (movie, r4, from, paused, render-only) -> updates since the last lines.
using UpdateKey = std::tuple<uint32_t, uint32_t, uint32_t, bool, bool>;
struct Updates {
    std::map<UpdateKey, int32_t> counts;
    int64_t flushed = 0;  // 0 at start: the first update writes at once
};
Updates& TheUpdates() {
    static Updates updates;
    return updates;
}

void CountUpdate(uint32_t movie, uint32_t hold, uint32_t from, const pause_movie::Pass& pass) {
    Updates& updates = TheUpdates();
    ++updates.counts[{movie, hold, from, pass.paused, pass.render_only}];
    const int64_t now = frame_pacing::PacingNow();
    if (now - updates.flushed < kCountsInterval) return;
    updates.flushed = now;
    for (const auto& [key, count] : updates.counts) {
        const auto& [m, r4, caller, paused, render_only] = key;
        base::Log(base::LogLevel::kInfo, "pause movie updates: tick {} movie {:08X} r4 {} from {:08X} {} {}{}: {}",
                  pass.tick, m, r4, caller, paused ? "paused" : "running", render_only ? "render-only" : "logic", "",
                  count);
    }
    updates.counts.clear();
}

void LogMovingTargets(uint8_t* base, uint32_t movie, const char* label) {
    pause_movie::State& state = Shared();
    if (state.moving_targets.empty() || !pause_movie::InsideCallWindow()) return;
    if (!state.track_lines.Admit(frame_pacing::PacingNow(), pause_movie::kTrackLines)) return;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    std::string list;
    for (uint32_t target : state.moving_targets) {
        list += fmt::format(" {:08X}={:g}", target, guest::load_be<float>(base, target));
    }
    const pause_movie::Pass pass = pause_movie::CurrentPass();
    base::Log(base::LogLevel::kInfo, "pause movie targets: tick {} pass {} {} movie {:08X} {}:{}", pass.tick,
              pass.number, pass.Kind(), movie, label, list);
}

}  // namespace

void PauseMovieLog_Before(uint8_t* base, uint32_t movie, uint32_t hold, uint32_t from) {
    const pause_movie::Pass pass = pause_movie::CurrentPass();
    CountUpdate(movie, hold, from, pass);
    pause_movie::SnapshotBefore(base, movie, hold, pass);
    LogMovingTargets(base, movie, "update start");
}

void PauseMovieLog_After(uint8_t* base, uint32_t movie, uint32_t from, const char* status, int occurrence) {
    pause_movie::SnapshotAfter(base, movie, pause_movie::CurrentPass());
    LogMovingTargets(base, movie, "update end");
    if (!pause_movie::InsideCallWindow()) return;
    if (!Shared().call_lines.Admit(frame_pacing::PacingNow(), pause_movie::kCallLines)) return;
    const pause_movie::Pass pass = pause_movie::CurrentPass();
    base::Log(base::LogLevel::kInfo,
              "pause movie update: tick {} pass {} {} movie {:08X} from {:08X} occurrence {} {}: clocks +9154 {:g} "
              "+96E0 {:g} +9708 {:g}",
              pass.tick, pass.number, pass.Kind(), movie, from, occurrence, status,
              guest::load_be<float>(base, movie + kPlayClock), guest::load_be<float>(base, movie + kLoopClockA),
              guest::load_be<float>(base, movie + kLoopClockB));
}

void PauseMovieLog_OpenCallWindow(uint64_t last_pass) { Shared().window_last_pass = last_pass; }

void PauseMovieLog_Reset() {
    Shared() = pause_movie::State{};
    TheUpdates() = Updates{};
    pause_movie::ResetTracks();
    pause_movie::ResetSnapshots();
}

}  // namespace debug
