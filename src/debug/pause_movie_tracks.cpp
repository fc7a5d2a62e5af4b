// The track side of the pause-movie log: each track a paused update applies
// or skips inside the call window, the moving targets the adding tracks
// change, the targets the per-tick track handling finds put back or no
// longer put back, and the counts of adding tracks it skips.
#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <tuple>

#include "base/log.h"
#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "debug/pause_movie_state.h"
#include "frame_pacing/pacing_clock.h"

namespace debug {
namespace {

using pause_movie::Shared;

constexpr int64_t kSkippedInterval = 2'000'000'000;  // ns

struct Tracks {
    pause_movie::LineBudget put_back_lines;
    // (movie, property, target) -> skipped adding tracks since the last lines.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int32_t> skipped;
    int64_t skipped_flushed = 0;  // 0 at start: the first skipped track writes at once
};
Tracks& TheTracks() {
    static Tracks tracks;
    return tracks;
}

bool FlagSet() { return FLAGS_log_pause_movie_storage_().get(); }

// A track's words as its kind reads them: kind 0 a float, the others signed
// integers; the difference in the same arithmetic, always signed.
struct Values {
    std::string before, now, difference;
};
Values ValuesOf(uint32_t kind, uint32_t before, uint32_t now) {
    if (kind == 0) {
        const float a = std::bit_cast<float>(before), b = std::bit_cast<float>(now);
        return {fmt::format("{:g}", a), fmt::format("{:g}", b), fmt::format("{:+}", b - a)};
    }
    const int32_t a = static_cast<int32_t>(before), b = static_cast<int32_t>(now);
    return {fmt::format("{}", a), fmt::format("{}", b), fmt::format("{:+}", static_cast<int32_t>(now - before))};
}

}  // namespace

bool PauseMovieLog_TracksWanted() { return FlagSet() && pause_movie::InsideCallWindow(); }

void PauseMovieLog_Track(uint32_t movie, uint32_t node, uint32_t property, uint32_t kind, bool adds, uint32_t target,
                         uint32_t before, uint32_t now, bool skipped) {
    std::vector<uint32_t>& targets = Shared().moving_targets;
    const bool listed = std::find(targets.begin(), targets.end(), target) != targets.end();
    if (adds) {
        if (before != now && !listed && targets.size() < pause_movie::kMostMovingTargets) targets.push_back(target);
    } else if (!listed) {
        return;  // a setting track is written only on a target an adding track moved
    }
    if (!Shared().track_lines.Admit(frame_pacing::PacingNow(), pause_movie::kTrackLines)) return;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    const pause_movie::Pass pass = pause_movie::CurrentPass();
    const Values values = ValuesOf(kind, before, now);
    base::Log(base::LogLevel::kInfo,
              "pause movie track: tick {} pass {} {} movie {:08X} {} property {} type {} node {:08X} target {:08X} "
              "(+{:X}) {} -> {} ({}){}",
              pass.tick, pass.number, pass.Kind(), movie, adds ? "adds" : "sets", property, kind, node, target,
              target - node, values.before, values.now, values.difference, skipped ? " skipped" : "");
}

void PauseMovieLog_Skipped(uint32_t movie, uint32_t property, uint32_t target) {
    if (!FlagSet()) return;
    Tracks& tracks = TheTracks();
    ++tracks.skipped[{movie, property, target}];
    const int64_t now = frame_pacing::PacingNow();
    if (now - tracks.skipped_flushed < kSkippedInterval) return;
    tracks.skipped_flushed = now;
    const uint64_t tick = pause_movie::CurrentPass().tick;
    for (const auto& [key, count] : tracks.skipped) {
        const auto& [m, p, t] = key;
        base::Log(base::LogLevel::kInfo,
                  "pause movie skipped tracks: tick {} movie {:08X} property {} target {:08X}: {}", tick, m, p, t,
                  count);
    }
    tracks.skipped.clear();
}

void PauseMovieLog_PutBack(uint32_t movie, uint32_t property, uint32_t target, bool put_back) {
    if (!FlagSet()) return;
    if (!TheTracks().put_back_lines.Admit(frame_pacing::PacingNow(), pause_movie::kPutBackLines)) return;
    base::Log(base::LogLevel::kInfo, "pause movie track target: tick {} movie {:08X} property {} target {:08X} {}",
              pause_movie::CurrentPass().tick, movie, property, target,
              put_back ? "put back by the update" : "not put back by the update");
}

namespace pause_movie {
void ResetTracks() { TheTracks() = Tracks{}; }
}  // namespace pause_movie

}  // namespace debug
