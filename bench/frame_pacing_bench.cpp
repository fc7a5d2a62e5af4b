// Frame pacing with the real clock, against a bare loop that sleeps to
// absolute deadlines (clock_nanosleep with TIMER_ABSTIME) in the same run.
//
// BM_TickRelease30Hz: how late the tick releases wake outside a race (logic
// passes only), over kFrames frames.
//
// BM_Race/<cap> and BM_BareLoop/<cap>, for max_fps 60, 144 and uncapped (0),
// plus 30: kTicks ticks of a race, each frame doing kFrameWork of work, as
// the frame wait drives the pacer (wait, release the tick when it is due,
// start the frame) and as the bare loop does the same on absolute deadlines.
// Counters:
//
// | counter | meaning |
// |---|---|
// | ticks | tick releases measured |
// | spacing_mean_ms, spacing_min_ms, spacing_max_ms | between two tick releases (goal 33.333) |
// | spacing_p99_dev_us | p99 of how far a spacing lies from 33.333 ms |
// | frames_per_tick_mean, _min, _max | frames started per tick, the logic frame included |
// | sleeps | the waits that slept (a frame whose slot had passed doesn't) |
// | late_median_us, late_p99_us | how late each wake-up is against the deadline it aimed at |
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/pacing_clock.h"

namespace {

namespace fp = frame_pacing;

constexpr int kFrames = 90;
constexpr int kTicks = 60;                 // 2 s a case
constexpr int64_t kFrameWork = 1'000'000;  // ns of work in every frame
constexpr int64_t kPeriod = fp::kTickPeriod;

int64_t At(std::vector<int64_t> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

void ReportLateness(benchmark::State& state, const std::vector<int64_t>& late_ns) {
    state.counters["sleeps"] = static_cast<double>(late_ns.size());
    // Uncapped, frames run back to back and the first one past the deadline
    // releases the tick: nothing sleeps.
    if (late_ns.empty()) return;
    state.counters["late_median_us"] = static_cast<double>(At(late_ns, 0.5)) / 1000.0;
    state.counters["late_p99_us"] = static_cast<double>(At(late_ns, 0.99)) / 1000.0;
}

// What one run of a race measured.
struct RaceRun {
    std::vector<int64_t> releases;  // ns of each tick release
    std::vector<int64_t> frames;    // frames started in each tick
    std::vector<int64_t> late;      // ns each wake-up came after its aim
};

void Report(benchmark::State& state, const RaceRun& run) {
    std::vector<int64_t> spacing, deviation;
    for (size_t i = 1; i < run.releases.size(); ++i) {
        spacing.push_back(run.releases[i] - run.releases[i - 1]);
        deviation.push_back(std::abs(spacing.back() - kPeriod));
    }
    const auto mean = [](const std::vector<int64_t>& v) {
        return static_cast<double>(std::accumulate(v.begin(), v.end(), int64_t{0})) / static_cast<double>(v.size());
    };
    state.counters["ticks"] = static_cast<double>(spacing.size());
    state.counters["spacing_mean_ms"] = mean(spacing) / 1e6;
    state.counters["spacing_min_ms"] = static_cast<double>(*std::min_element(spacing.begin(), spacing.end())) / 1e6;
    state.counters["spacing_max_ms"] = static_cast<double>(*std::max_element(spacing.begin(), spacing.end())) / 1e6;
    state.counters["spacing_p99_dev_us"] = static_cast<double>(At(deviation, 0.99)) / 1000.0;
    state.counters["frames_per_tick_mean"] = mean(run.frames);
    state.counters["frames_per_tick_min"] =
        static_cast<double>(*std::min_element(run.frames.begin(), run.frames.end()));
    state.counters["frames_per_tick_max"] =
        static_cast<double>(*std::max_element(run.frames.begin(), run.frames.end()));
    ReportLateness(state, run.late);
}

// The frame's work: the title recording its list, as a spin on the clock.
void Work() {
    const int64_t until = fp::PacingNow() + kFrameWork;
    while (fp::PacingNow() < until) {
    }
}

int64_t Interval(int32_t max_fps) { return max_fps <= 0 ? 0 : 1'000'000'000 / max_fps; }

// Logic passes on the grid: the tick wait, then the release.
void BM_TickRelease30Hz(benchmark::State& state) {
    for (auto _ : state) {
        fp::ResetFramePacerForTesting();
        fp::FramePacer& pacer = fp::GetFramePacer();
        pacer.OnTickReleased();
        std::vector<int64_t> late;
        for (int i = 0; i < kFrames; ++i) {
            const int64_t deadline = pacer.next_tick;
            pacer.WaitForNextTick();
            late.push_back(fp::PacingNow() - deadline);
            pacer.OnTickReleased();
            pacer.OnFrameStarted();
        }
        state.counters["frames"] = static_cast<double>(late.size());
        ReportLateness(state, late);
    }
}
BENCHMARK(BM_TickRelease30Hz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A race under the cap state.range(0), paced as the frame wait paces it.
void BM_Race(benchmark::State& state) {
    const int32_t max_fps = static_cast<int32_t>(state.range(0));
    const int32_t before = FLAGS_max_fps_storage_().get();
    FLAGS_max_fps_storage_().set(max_fps);
    for (auto _ : state) {
        fp::ResetFramePacerForTesting();
        fp::FramePacer& pacer = fp::GetFramePacer();
        RaceRun run;
        pacer.OnTickReleased();
        run.releases.push_back(pacer.tick_start);
        pacer.OnFrameStarted();
        int64_t frames = 1;
        while (static_cast<int>(run.releases.size()) <= kTicks) {
            Work();
            const int64_t aim = std::min(pacer.frame_start + Interval(max_fps), pacer.next_tick);
            const bool sleeps = aim > fp::PacingNow();
            const bool render_only = pacer.WaitForNextFrame();
            if (sleeps) run.late.push_back(fp::PacingNow() - aim);
            if (!render_only) {
                pacer.OnTickReleased();
                run.releases.push_back(pacer.tick_start);
                run.frames.push_back(frames);
                frames = 0;
            }
            pacer.OnFrameStarted();
            frames += 1;
        }
        Report(state, run);
    }
    FLAGS_max_fps_storage_().set(before);
}

int64_t MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void SleepUntilAbsolute(int64_t deadline) {
    const timespec at{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// The same race as a bare loop: the tick grid and the frame slots as
// absolute deadlines, slept to with TIMER_ABSTIME.
void BM_BareLoop(benchmark::State& state) {
    const int64_t interval = Interval(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        RaceRun run;
        int64_t frame_start = MonotonicNow();
        int64_t next_tick = frame_start + kPeriod;
        run.releases.push_back(frame_start);
        int64_t frames = 1;
        while (static_cast<int>(run.releases.size()) <= kTicks) {
            const int64_t until = MonotonicNow() + kFrameWork;
            while (MonotonicNow() < until) {
            }
            const int64_t next_frame = frame_start + interval;
            const bool render_only = MonotonicNow() < next_tick && next_frame < next_tick;
            const int64_t aim = render_only ? next_frame : next_tick;
            const bool sleeps = aim > MonotonicNow();
            if (sleeps) SleepUntilAbsolute(aim);
            const int64_t now = MonotonicNow();
            if (sleeps) run.late.push_back(now - aim);
            if (!render_only) {
                run.releases.push_back(now);
                run.frames.push_back(frames);
                frames = 0;
                next_tick += kPeriod;
            }
            frame_start = now;
            frames += 1;
        }
        Report(state, run);
    }
}

BENCHMARK(BM_Race)->Arg(30)->Arg(60)->Arg(144)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLoop)->Arg(30)->Arg(60)->Arg(144)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
