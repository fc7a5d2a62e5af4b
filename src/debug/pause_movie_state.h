// What the pause-movie log's update side and track side share: the call
// window, the moving targets, the line budgets and the pass facts each line
// starts with. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace debug::pause_movie {

inline constexpr std::size_t kMostMovingTargets = 16;
inline constexpr int64_t kBudgetWindow = 2'000'000'000;  // ns
inline constexpr uint32_t kCallLines = 400;              // update lines (and the call logger's)
inline constexpr uint32_t kTrackLines = 2000;            // targets, track and target-written lines
inline constexpr uint32_t kPutBackLines = 400;

// A budget of lines per 2-second window: the first line due 2 s or more
// after the window's start opens a new window; beyond the budget lines are
// dropped.
struct LineBudget {
    int64_t start = 0;
    uint32_t count = 0;
    bool Admit(int64_t now, uint32_t most) {
        if (now - start >= kBudgetWindow) {
            start = now;
            count = 1;
            return true;
        }
        return count++ < most;
    }
};

struct State {
    uint64_t window_last_pass = 0;  // closed until the call logger opens it
    std::vector<uint32_t> moving_targets;
    LineBudget call_lines;
    LineBudget track_lines;
};
State& Shared();

// The pass facts: logic passes begun (the tick), all passes begun, the kind
// and the pause.
struct Pass {
    uint64_t tick;
    uint64_t number;
    bool render_only;
    bool paused;
    const char* Kind() const { return render_only ? "render-only" : "logic"; }
};
Pass CurrentPass();
// The game is paused and the pass lies inside the call window.
bool InsideCallWindow();

// The track side's own counts and budget back as at start (tests).
void ResetTracks();

}  // namespace debug::pause_movie
