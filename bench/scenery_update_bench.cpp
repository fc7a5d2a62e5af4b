// The scenery's per-frame update (Scenery::Update, translated) on a course of
// 64 areas of 32 objects each, streamed, with one view and with two, the
// views moving over the course frame by frame: with native_course_scenery on
// (the lists' natives inside the update) against off (every callee
// translated), in one run (bench_support::RunPaired, rounds taken in turns).
// The course is the update tests' fixture: the real data load, lists, pools
// and pool objects, their loads answered at once. Counters: nanoseconds per
// update for each form, the ratio, and each form's share of the 33.3 ms race
// tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "course_scenery/flags.h"
#include "support/paired.h"
#include "update_scene.h"

namespace {

using namespace course_scenery_test;

constexpr double kTickNs = 1e9 / 30.0;
constexpr int kRounds = 7;
constexpr uint32_t kFramesPerRound = 50;
constexpr uint32_t kSide = 8;            // areas in each direction
constexpr float kAreaSize = 100.0f;
constexpr uint32_t kObjectsPerArea = 32; // a 4 x 8 grid in each area

Layout Course(uint32_t views) {
    Layout layout;
    for (uint32_t a = 0; a < kSide * kSide; ++a) {
        const float x = kAreaSize * static_cast<float>(a % kSide), z = kAreaSize * static_cast<float>(a / kSide);
        CourseArea area{Box(x, z, x + kAreaSize, z + kAreaSize), {}};
        for (uint32_t i = 0; i < kObjectsPerArea; ++i) {
            const float ox = x + 25.0f * static_cast<float>(i % 4) + 2.0f;
            const float oz = z + 12.5f * static_cast<float>(i / 4) + 1.0f;
            area.objects.push_back({i, Box(ox, oz, ox + 9.0f, oz + 6.0f)});
        }
        layout.areas.push_back(area);
    }
    layout.views.push_back({150.0f, 120.0f, 130.0f});
    if (views == 2) layout.views.push_back({150.0f, 610.0f, 540.0f});
    return layout;
}

struct Frames {
    UpdateScene* scene;
    bool native;
    int64_t operator()() const {
        FLAGS_native_course_scenery_storage_().set(native);
        for (uint32_t f = 0; f < kFramesPerRound; ++f) {
            // Each view sweeps along a diagonal of the course and back.
            for (uint32_t v = 0; v < scene->layout.views.size(); ++v) {
                const float t = static_cast<float>((f + 25 * v) % kFramesPerRound) / kFramesPerRound;
                const float along = 780.0f * (t < 0.5f ? 2 * t : 2 - 2 * t);
                scene->MoveView(v, 10.0f + along, v == 0 ? 10.0f + along : 790.0f - along);
            }
            scene->Frame();
        }
        FLAGS_native_course_scenery_storage_().set(true);
        return kFramesPerRound;
    }
};

void BM_SceneryUpdate(benchmark::State& state) {
    const uint32_t views = static_cast<uint32_t>(state.range(0));
    auto scene = std::make_unique<UpdateScene>(ConstantSet::kPlausible, Course(views));
    bench_support::PairedTimes t;
    for (auto _ : state) t = bench_support::RunPaired(kRounds, Frames{scene.get(), true}, Frames{scene.get(), false});
    state.counters["native_ns"] = t.native.median_ns;
    state.counters["translated_ns"] = t.host.median_ns;
    state.counters["ratio_native"] = t.RatioOfMedians();
    state.counters["native_tick_share"] = t.native.median_ns / kTickNs;
    state.counters["translated_tick_share"] = t.host.median_ns / kTickNs;
}
BENCHMARK(BM_SceneryUpdate)->ArgName("views")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
