/*
 * Spaces game ticks on a fixed grid and decides whether another frame fits before the next one.
 * The waits only read the times that OnTickReleased and OnFrameStarted set, so those must be
 * called as each tick or frame begins.
 */
#include "frame_pacing/frame_pacer.h"

#include <algorithm>

#include "base/log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pacing_clock.h"

namespace frame_pacing {
namespace {

FramePacer pacer;

// The frame cap's interval: whole nanoseconds per frame, 0 without a cap.
int64_t FrameInterval() {
    const int32_t max_fps = FLAGS_max_fps_storage_().get();
    if (max_fps <= 0) return 0;
    // Rounds down: a cap of 60 gives 16,666,666 ns.
    return 1'000'000'000u / static_cast<uint32_t>(max_fps);
}

}  // namespace

FramePacer& GetFramePacer() { return pacer; }

void ResetFramePacerForTesting() { pacer = FramePacer{}; }

bool FramePacer::WaitForNextFrame() {
    const int64_t now = PacingNow();
    if (now >= next_tick) return false;
    // The cap counts from the previous frame's start, not its end.
    const int64_t next_frame = frame_start + FrameInterval();
    // True means a frame may start before the tick; one falling exactly on the tick gives way to
    // it.
    if (next_frame < next_tick) {
        SleepUntil(next_frame);
        return true;
    }
    SleepUntil(next_tick);
    return false;
}

void FramePacer::WaitForNextTick() { SleepUntil(next_tick); }

void FramePacer::OnTickReleased() {
    const int64_t now = PacingNow();
    if (now - next_tick > kLateAfter) late_ticks += 1;
    int64_t next = next_tick + kTickPeriod;
    // Stepping from next_tick keeps lateness from adding up; more than a period behind, the grid
    // restarts from now instead of catching up.
    if (next < now) {
        next = now + kTickPeriod;
        grid_restarts += 1;
    }
    tick_start = now;
    next_tick = next;
    ticks += 1;
}

void FramePacer::OnFrameStarted() {
    const int64_t now = PacingNow();
    frame_start = now;
    frames += 1;
    LogRates(now);
}

void FramePacer::LogRates(int64_t now) {
    if (!FLAGS_log_fps_storage_().get() || now - last_rates_line < kRatesLineInterval) return;
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        base::Log(base::LogLevel::kInfo, "fps {} ticks/s {} (late {}, grid restarts {})", frames, ticks, late_ticks,
                  grid_restarts);
    }
    last_rates_line = now;
    frames = 0;
    ticks = 0;
    late_ticks = 0;
    grid_restarts = 0;
}

float FramePacer::TickProgress() const {
    const float x = static_cast<float>(PacingNow() - tick_start) / kTickPeriodSingle;
    // An overdue tick holds progress at 1.
    return std::min(1.0f, std::max(0.0f, x));
}

}  // namespace frame_pacing
