/*
 * Sums durations per bucket under one mutex and, when the interval has passed, turns them into a
 * log line and empties the buckets. GetFrameTimes holds the shared instance. The replay figures
 * come through an atomic function pointer, so a test can put its own source in place of the
 * constant replay's totals.
 */
#include "frame_pacing/frame_times.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "base/log.h"
#include "frame_pacing/pacing_clock.h"
#include "interpolation/recording_hooks.h"

namespace frame_pacing {
namespace {

// Indexed by FrameTimeBucket, so the order must follow that enum.
constexpr const char* kBucketNames[kFrameTimeBuckets] = {
    "logic pass work", "render-only pass work", "wait for render thread",
    "frame cap",       "render thread draw",    "render thread draw CPU",
    "present",
};

// The constant replay's own totals, taken by exchange.
ReplayTimes BlendingReplayTimes() {
    ReplayTimes times;
    interpolation::BlendState_TakeReplayTimes(times.blending_ns, times.upload_ns);
    return times;
}

std::atomic<TakeReplayTimesFunction> replay_times_taker{&BlendingReplayTimes};

}  // namespace

FrameTimes::FrameTimes() : last_line(PacingNow()) {}

FrameTimes& GetFrameTimes() {
    static FrameTimes times;
    return times;
}

void FrameTimes::Add(int bucket, int64_t nanoseconds) {
    const double ms = static_cast<double>(nanoseconds) / 1'000'000.0;
    std::lock_guard guard(lock);
    Bucket& b = buckets[bucket];
    b.total_ms += ms;
    b.worst_ms = std::max(b.worst_ms, ms);
    b.count += 1;
}

void FrameTimes::WriteLineIfDue(int64_t now) {
    if (now - last_line < kFrameTimesLineInterval) return;
    last_line = now;
    // Taken before the log level is looked at, as the buckets are emptied before it too, so with
    // info logging off nothing piles up for a later line.
    const ReplayTimes replay = replay_times_taker.load(std::memory_order_relaxed)();
    std::string text;
    int32_t frames = 1;
    {
        std::lock_guard guard(lock);
        // The draw count stands for the interval's frames, with 1 used below two draws so the
        // divisions never meet zero. With 120 draws, 240,000,000 ns of blending reads 240 / 120 =
        // 2.00 ms per frame.
        if (buckets[kRenderThreadDraw].count >= 2) frames = buckets[kRenderThreadDraw].count;
        for (int i = 0; i < kFrameTimeBuckets; ++i) {
            Bucket& b = buckets[i];
            const double average = b.count == 0 ? 0.0 : b.total_ms / b.count;
            text += fmt::format(" | {} {:.2f} avg {:.2f} worst ({})", kBucketNames[i], average, b.worst_ms, b.count);
            b = Bucket{};
        }
    }
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    base::Log(base::LogLevel::kInfo, "frame times (ms):{} | per frame: blending {:.2f}, constant uploads {:.2f}", text,
              static_cast<double>(replay.blending_ns) / 1'000'000.0 / frames,
              static_cast<double>(replay.upload_ns) / 1'000'000.0 / frames);
}

void SetReplayTimesTaker(TakeReplayTimesFunction take) {
    replay_times_taker.store(take ? take : &BlendingReplayTimes, std::memory_order_relaxed);
}

void ResetFrameTimesForTesting() {
    FrameTimes& times = GetFrameTimes();
    {
        std::lock_guard guard(times.lock);
        times.buckets = {};
    }
    times.mark = 0;
    times.phase = 0;
    times.marked = false;
    times.last_line = PacingNow();
}

}  // namespace frame_pacing
