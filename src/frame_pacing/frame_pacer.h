// The frame pacer: the title's logic tick on a fixed 30 Hz grid and, between
// two ticks, whether one more render-only frame fits before the next tick
// under max_fps. Driven once per pass by the frame wait on the title's main
// guest thread, which alone writes it; no lock.
#pragma once

#include <cstdint>

namespace frame_pacing {

inline constexpr int64_t kTickPeriod = 33'333'333;  // ns, 30 Hz
// A tick released more than a quarter period after its deadline is late.
inline constexpr int64_t kLateAfter = 8'333'333;
// The tick period as the tick progress divides by it: 33,333,333 in single
// precision.
inline constexpr float kTickPeriodSingle = 33'333'332.0f;
inline constexpr int64_t kRatesLineInterval = 1'000'000'000;

class FramePacer {
public:
    // True when a render-only frame is due (after sleeping until its slot),
    // false when the tick is due (after sleeping until its deadline).
    bool WaitForNextFrame();
    // Sleeps until the next tick deadline.
    void WaitForNextTick();
    // Moves the grid one tick on; a release that missed a whole period
    // restarts the grid from the release.
    void OnTickReleased();
    // Starts a frame; writes the rates line when it is due.
    void OnFrameStarted();
    // The "fps" line of log_fps, at most once a second.
    void LogRates(int64_t now);
    // The tick's progress since its release, in [0, 1].
    float TickProgress() const;

    int64_t next_tick = 0;        // deadline of the next logic tick
    int64_t tick_start = 0;       // release of the last tick
    int64_t frame_start = 0;      // start of the last frame
    int64_t last_rates_line = 0;  // when the last rates line was due
    int32_t frames = 0;
    int32_t ticks = 0;
    int32_t late_ticks = 0;
    int32_t grid_restarts = 0;
};

// The one pacer of the process.
FramePacer& GetFramePacer();

// Back to the state at start-up (tests).
void ResetFramePacerForTesting();

}  // namespace frame_pacing
