// Where frame time goes (log_frame_times): seven buckets of durations, filled
// by the frame wait on the main thread, the render loop on the render thread
// and the frame end on whichever thread runs it, written out every 2 s.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace frame_pacing {

enum FrameTimeBucket : int {
    kLogicPassWork = 0,
    kRenderOnlyPassWork = 1,
    kWaitForRenderThread = 2,
    kFrameCap = 3,
    kRenderThreadDraw = 4,
    kRenderThreadDrawCpu = 5,
    kPresent = 6,
    kFrameTimeBuckets = 7,
};

inline constexpr int64_t kFrameTimesLineInterval = 2'000'000'000;

struct FrameTimes {
    struct Bucket {
        double total_ms = 0;
        double worst_ms = 0;
        int32_t count = 0;
    };

    FrameTimes();  // the last line is the construction time

    // Main thread only.
    int64_t mark = 0;     // end of the last frame wait
    uint8_t phase = 0;    // the bucket (0 or 1) the interval from the mark goes to
    bool marked = false;  // the mark is valid
    std::mutex lock;      // guards the buckets
    std::array<Bucket, kFrameTimeBuckets> buckets{};
    int64_t last_line = 0;

    // Adds a duration in nanoseconds to a bucket, under the lock.
    void Add(int bucket, int64_t nanoseconds);
    // The 2-second line (main thread, once per pass while log_frame_times is set).
    void WriteLineIfDue(int64_t now);
};

// Made on first use by whichever writer comes first.
FrameTimes& GetFrameTimes();

// The two replay-time totals the frame-time line takes: the blending time
// and the title's own upload time, in nanoseconds, taken from the constant
// replay's totals unless a test puts its own taker in place (null restores
// the replay's).
struct ReplayTimes {
    int64_t blending_ns = 0;
    int64_t upload_ns = 0;
};
using TakeReplayTimesFunction = ReplayTimes (*)();
void SetReplayTimesTaker(TakeReplayTimesFunction take);

// Empties the buckets and the main thread's fields; the last line is now
// (tests).
void ResetFrameTimesForTesting();

}  // namespace frame_pacing
