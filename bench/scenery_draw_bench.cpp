// The scenery's draw step (Scenery::Draw, 0x820F6068), translated, for one
// frame of the whole-course test's synthetic course
// (tests/scenery_draw/course_world.h: 10 entries of two models, 16 course
// objects, four course light tables, seven racers on the minimap), with the
// course scenery switches off and on. The view set-up, the entry draw, the
// course objects, the lights, the minimap and its markers and the texture
// animations are the program's own; the engine's recorders and the other
// areas' primitives are the world's journaling fakes, whose cost is in the
// figure. tick_share is one frame (a logic pass) as a share of the 33.3 ms
// tick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "course_scenery/flags.h"
#include "guest/byte_order.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "scenery_draw/course_world.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace sdt = scenery_draw_test;

constexpr double kTickNs = 33.3e6;

void DrawFrames(benchmark::State& state, bool switches) {
    const bool course_before = FLAGS_native_course_scenery_storage_().get();
    const bool lights_before = FLAGS_native_nearest_lights_storage_().get();
    FLAGS_native_course_scenery_storage_().set(switches);
    FLAGS_native_nearest_lights_storage_().set(switches);
    sdt::CourseWorld world(test_support::physics::ConstantSet::kPlausible);
    uint8_t* const base = world.s.image.base();
    const PPCContext start = test_support::MakeContext();
    uint32_t frame = 0;
    double draw_ns = 0;
    for (auto _ : state) {
        // The frame's moving parts and an empty journal, outside the figure.
        guest::store_be<uint32_t>(base, sdt::CourseWorld::kJournal, 0);
        sdt::CourseWorld::SetFrame(base, 2 * (frame++ % 30));  // logic passes' frames
        PPCContext ctx = start;
        const auto begin = std::chrono::steady_clock::now();
        sdt::CourseWorld::Draw(ctx, base);
        draw_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(ctx.r1);
    }
    const double per_frame = draw_ns / static_cast<double>(state.iterations());
    state.counters["draw_us"] = per_frame / 1e3;
    state.counters["tick_share"] = per_frame / kTickNs;
    FLAGS_native_course_scenery_storage_().set(course_before);
    FLAGS_native_nearest_lights_storage_().set(lights_before);
}

void BM_SceneryDrawSwitchesOff(benchmark::State& state) { DrawFrames(state, false); }
void BM_SceneryDrawSwitchesOn(benchmark::State& state) { DrawFrames(state, true); }

BENCHMARK(BM_SceneryDrawSwitchesOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneryDrawSwitchesOn)->Unit(benchmark::kMicrosecond);

}  // namespace
