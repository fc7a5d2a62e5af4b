// Pacing jitter with the real clock: how late the pacer's sleeps wake against
// the time they aimed at, for the tick release (outside a race, 30 Hz) and
// for render-only frames in a race (max_fps 30 and 60). Each case paces
// kFrames frames and reports the lateness in microseconds as min, median and
// p99 (goal: p99 under 1 ms on an idle machine).
//
// | case | frames | min us | median us | p99 us |
// the counters of each case give the row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/pacing_clock.h"

namespace {

namespace fp = frame_pacing;

constexpr int kFrames = 90;

void Report(benchmark::State& state, std::vector<int64_t> late_ns) {
    std::sort(late_ns.begin(), late_ns.end());
    const auto at = [&](double share) {
        return late_ns[std::min(late_ns.size() - 1, static_cast<size_t>(share * static_cast<double>(late_ns.size())))];
    };
    state.counters["frames"] = static_cast<double>(late_ns.size());
    state.counters["min_us"] = static_cast<double>(late_ns.front()) / 1000.0;
    state.counters["median_us"] = static_cast<double>(at(0.5)) / 1000.0;
    state.counters["p99_us"] = static_cast<double>(at(0.99)) / 1000.0;
}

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
        Report(state, late);
    }
}
BENCHMARK(BM_TickRelease30Hz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A race under a cap: render-only frames between the ticks.
void RenderOnlyFrames(benchmark::State& state, int32_t max_fps) {
    const int32_t before = FLAGS_max_fps_storage_().get();
    FLAGS_max_fps_storage_().set(max_fps);
    for (auto _ : state) {
        fp::ResetFramePacerForTesting();
        fp::FramePacer& pacer = fp::GetFramePacer();
        pacer.OnTickReleased();
        pacer.OnFrameStarted();
        std::vector<int64_t> late;
        for (int i = 0; i < kFrames; ++i) {
            const int64_t slot = pacer.frame_start + 1'000'000'000 / max_fps;
            const int64_t aim = std::min(slot, pacer.next_tick);
            const bool render_only = pacer.WaitForNextFrame();
            late.push_back(fp::PacingNow() - aim);
            if (!render_only) pacer.OnTickReleased();
            pacer.OnFrameStarted();
        }
        Report(state, late);
    }
    FLAGS_max_fps_storage_().set(before);
}

void BM_RenderOnlyFrames30(benchmark::State& state) { RenderOnlyFrames(state, 30); }
void BM_RenderOnlyFrames60(benchmark::State& state) { RenderOnlyFrames(state, 60); }
BENCHMARK(BM_RenderOnlyFrames30)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderOnlyFrames60)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
