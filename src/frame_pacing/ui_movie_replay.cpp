#include "frame_pacing/ui_movie_replay.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/log.h"
#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/logic_pass_state.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace frame_pacing {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int64_t kSummaryInterval = 2'000'000'000;

// Guest blocks wrap at 2^32: a block that runs past the top of the window
// continues at address 0.
void ReadBlock(const uint8_t* base, uint32_t address, uint8_t* out, uint32_t size) {
    const uint64_t first = std::min<uint64_t>(size, (1ull << 32) - address);
    std::memcpy(out, base + address, first);
    std::memcpy(out + first, base, size - first);
}
void WriteBlock(uint8_t* base, uint32_t address, const uint8_t* in, uint32_t size) {
    const uint64_t first = std::min<uint64_t>(size, (1ull << 32) - address);
    std::memcpy(base + address, in, first);
    std::memcpy(base, in + first, size - first);
}
// The index of the first byte where the block differs from `bytes`, or -1.
int FirstDifference(const uint8_t* base, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        if (base[static_cast<uint32_t>(address + i)] != bytes[i]) return static_cast<int>(i);
    }
    return -1;
}

struct Key {
    uint32_t movie;
    int32_t occurrence;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key.movie) << 8) ^
                                   static_cast<uint64_t>(static_cast<int64_t>(key.occurrence)));
    }
};
struct States {
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
    // The logic pass (by the count of logic passes) that wrote the vectors.
    uint64_t written_on = 0;
};

struct ReplayFromLogicPass {
    const char* name = "UI movies";
    uint32_t size = kUiMovieBlockSize;
    std::map<std::pair<std::string, int>, int> counts;
    int64_t last_line = 0;
    std::unordered_map<Key, States, KeyHash> states;
    PassOccurrences<std::unordered_map<uint32_t, int>> occurrences;
    std::vector<uint8_t> scratch;
    StaleStateEviction eviction;
};
ReplayFromLogicPass& Replay() {
    static ReplayFromLogicPass replay;
    return replay;
}

struct AddedTarget {
    uint32_t target;
    uint32_t before;
    uint32_t type;
};
// A target in the put-back set, stamped with the logic pass that last saw an
// update put it back.
struct PutBack {
    uint64_t written_on = 0;
};
struct TrackRecords {
    std::deque<std::vector<AddedTarget>> stack;
    uint64_t depth = 0;
    std::vector<AddedTarget>* current = nullptr;
    std::unordered_map<uint32_t, PutBack> put_back;
    StaleStateEviction put_back_eviction;
    uint32_t movie = 0;
};
TrackRecords& Tracks() {
    static TrackRecords tracks;
    return tracks;
}

bool LoggingPauseMovie() { return FLAGS_log_pause_movie_storage_().get(); }

// How the per-tick handling ran the update, for the pause-movie log.
struct Status {
    const char* text = "not replayed";
    int number = -1;
};
Status& CurrentStatus() {
    static Status status;
    return status;
}
// Sets the status when the update returns, so that a movie updated from
// inside the update (which writes its own) leaves this one's in place.
class StatusOnReturn {
public:
    explicit StatusOnReturn(int number) : number_(number) {}
    ~StatusOnReturn() { CurrentStatus() = Status{text, number_}; }
    const char* text = "not replayed";

private:
    int number_;
};

// After a logic-pass update: a target that holds again what it held before
// its adding track is put back by the update and joins the set; one that
// doesn't leaves it. Walked from the last track applied to the first, so a
// target met twice is judged by its first track's value.
void NotePutBackTargets(const uint8_t* base, uint32_t movie, const std::vector<AddedTarget>& added) {
    TrackRecords& tracks = Tracks();
    const uint64_t logic = LogicPassNumber();
    // qel-fix: targets no logic-pass update has put back for a few ticks are
    // dropped (they lie in movie records that come and go as screens load),
    // so the set stays bounded over a session; a target still in use is
    // seen again on the next logic pass before any render-only pass asks.
    tracks.put_back_eviction.Run(tracks.put_back, logic, kUiMovieStateTicks);
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        const bool put_back = guest::load_be<uint32_t>(base, it->target) == it->before;
        bool changed = false;
        if (put_back) {
            const auto [entry, inserted] = tracks.put_back.try_emplace(it->target);
            entry->second.written_on = logic;
            changed = inserted;
        } else {
            changed = tracks.put_back.erase(it->target) != 0;
        }
        if (changed && LoggingPauseMovie()) debug::PauseMovieLog_PutBack(movie, it->type, it->target, put_back);
    }
}

}  // namespace

void CountReplay(const char* text, int number) {
    if (!FLAGS_log_replays_storage_().get()) return;
    ReplayFromLogicPass& replay = Replay();
    ++replay.counts[{text, number}];
    const int64_t now = PacingNow();
    if (now - replay.last_line < kSummaryInterval) return;
    replay.last_line = now;
    for (const auto& [key, count] : replay.counts) {
        base::Log(base::LogLevel::kInfo, "replay {}: {} {} (first differing byte +{:X})", replay.name, key.first,
                  count, key.second);
    }
    replay.counts.clear();
}

void UpdateUiMovie(PPCContext& ctx, uint8_t* base) {
    if (Low(ctx.r4) != 0 || !FLAGS_per_tick_ui_movies_storage_().get()) {
        StatusOnReturn untaken(-1);
        __imp__sub_8211D2F8(ctx, base);
        return;
    }
    ReplayFromLogicPass& replay = Replay();
    const uint32_t movie = Low(ctx.r3);
    const int n = replay.occurrences.Next(movie, static_cast<int64_t>(GameMessages_PassNumber()));
    const uint32_t size = replay.size;
    const uint64_t logic = LogicPassNumber();
    StatusOnReturn status(n);

    if (!GameMessages_IsRenderOnlyPass()) {
        status.text = "logic pass";
        // qel-fix: states no logic pass has written for a few ticks are
        // dropped (movie addresses change as screens load, and each state
        // holds two 40 KB blocks), so the map stays bounded however many
        // movies come and go.
        replay.eviction.Run(replay.states, logic, kUiMovieStateTicks);
        States& states = replay.states[{movie, n}];
        states.before.resize(size);
        ReadBlock(base, movie, states.before.data(), size);
        __imp__sub_8211D2F8(ctx, base);
        states.after.resize(size);
        ReadBlock(base, movie, states.after.data(), size);
        states.written_on = logic;
        return;
    }

    const auto found = replay.states.find({movie, n});
    // qel-fix: only a state the latest logic pass wrote is replayed; an older
    // one whose block happens to match would put the movie back several ticks.
    if (found == replay.states.end() || found->second.after.size() != size || found->second.written_on != logic) {
        CountReplay("no logic pass state", -1);
        status.text = "no logic pass state";
    } else {
        const int differs = FirstDifference(base, movie, found->second.after);
        if (differs < 0) {
            CountReplay("replayed", -1);
            status.text = "replayed";
            WriteBlock(base, movie, found->second.before.data(), size);
            __imp__sub_8211D2F8(ctx, base);
            // The update may have reached the map (a nested movie); look again.
            const auto again = replay.states.find({movie, n});
            if (again != replay.states.end()) WriteBlock(base, movie, again->second.after.data(), size);
            return;
        }
        CountReplay("changed since the logic pass", differs);
        status.text = "changed since the logic pass";
    }
    if (!FLAGS_per_tick_changed_ui_movies_storage_().get()) {
        __imp__sub_8211D2F8(ctx, base);
        return;
    }
    std::vector<uint8_t> kept;
    kept.swap(replay.scratch);  // a nested update takes its own scratch
    kept.resize(size);
    ReadBlock(base, movie, kept.data(), size);
    __imp__sub_8211D2F8(ctx, base);
    WriteBlock(base, movie, kept.data(), size);
    if (replay.scratch.capacity() < kept.capacity()) replay.scratch.swap(kept);
}

void UpdateAndDrawUiMovie(PPCContext& ctx, uint8_t* base) {
    TrackRecords& tracks = Tracks();
    const uint32_t movie = Low(ctx.r3);
    const uint32_t noted_movie = tracks.movie;
    std::vector<AddedTarget>* const noted_current = tracks.current;
    const bool record = FLAGS_per_tick_ui_movie_tracks_storage_().get();
    if (record) {
        if (tracks.depth == tracks.stack.size()) tracks.stack.emplace_back();
        tracks.current = &tracks.stack[tracks.depth];
        tracks.current->clear();
        ++tracks.depth;
    }
    tracks.movie = movie;
    if (LoggingPauseMovie()) {
        const uint32_t caller = Low(ctx.lr);
        debug::PauseMovieLog_Before(base, movie, Low(ctx.r4), caller);
        CurrentStatus() = Status{};
        UpdateUiMovie(ctx, base);
        const Status status = CurrentStatus();
        debug::PauseMovieLog_After(base, movie, caller, status.text, status.number);
    } else {
        UpdateUiMovie(ctx, base);
    }
    if (record) {
        if (!GameMessages_IsRenderOnlyPass()) NotePutBackTargets(base, movie, tracks.stack[tracks.depth - 1]);
        --tracks.depth;
    }
    tracks.current = noted_current;
    tracks.movie = noted_movie;
}

void ApplyUiMovieTrack(PPCContext& ctx, uint8_t* base) {
    if (guest::load_be<uint8_t>(base, kTrackTypeTableReady) == 0) {
        __imp__sub_825A0548(ctx, base);
        return;
    }
    const uint32_t node = Low(ctx.r3);
    const uint32_t track = Low(ctx.r4);
    const uint32_t type = guest::load_be<uint32_t>(base, track);
    uint32_t kind = 3;
    bool additive = false;
    uint32_t offset = 0;
    bool per_node = false;
    if (type <= 63) {
        const uint32_t entry = kTrackTypeTable + type * 12;
        offset = guest::load_be<uint32_t>(base, entry);
        kind = guest::load_be<uint32_t>(base, entry + 4);
        additive = guest::load_be<uint8_t>(base, entry + 8) == 0;
        per_node = guest::load_be<uint8_t>(base, entry + 9) != 0;
    }
    TrackRecords& tracks = Tracks();
    const bool recording = tracks.current != nullptr;
    const bool filtered = recording && additive;
    const bool wanted = debug::PauseMovieLog_TracksWanted();
    if (kind > 2 || !(filtered || wanted)) {
        __imp__sub_825A0548(ctx, base);
        return;
    }
    uint32_t target = node + offset;
    if (per_node) {
        target += guest::load_be<uint32_t>(base, node + kNodeCount) * 16 +
                  guest::load_be<uint32_t>(base, track + kTrackIndex) * 32 + 128;
    }
    const uint32_t before = guest::load_be<uint32_t>(base, target);
    if (filtered && GameMessages_IsRenderOnlyPass()) {
        if (!tracks.put_back.contains(target)) {
            // Skipped: the update doesn't put this target back, so applying
            // the track again would move it further on every render-only pass.
            if (LoggingPauseMovie()) debug::PauseMovieLog_Skipped(tracks.movie, type, target);
            if (wanted) {
                debug::PauseMovieLog_Track(tracks.movie, node, type, kind, additive, target, before, before, true);
            }
            return;
        }
    } else if (filtered) {
        tracks.current->push_back({target, before, type});
    }
    __imp__sub_825A0548(ctx, base);
    if (wanted) {
        debug::PauseMovieLog_Track(tracks.movie, node, type, kind, additive, target, before,
                                   guest::load_be<uint32_t>(base, target), false);
    }
}

size_t UiMovieStatesForTesting() { return Replay().states.size(); }
size_t UiMoviePutBackForTesting() { return Tracks().put_back.size(); }
void ResetUiMovieReplayForTesting() {
    Replay() = ReplayFromLogicPass{};
    Tracks() = TrackRecords{};
    CurrentStatus() = Status{};
}

}  // namespace frame_pacing

extern "C" void sub_8211D2F8(PPCContext& ctx, uint8_t* base) { frame_pacing::UpdateAndDrawUiMovie(ctx, base); }
extern "C" void sub_825A0548(PPCContext& ctx, uint8_t* base) { frame_pacing::ApplyUiMovieTrack(ctx, base); }
