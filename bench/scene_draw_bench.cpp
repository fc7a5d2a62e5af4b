// The scene's draw step (Scene::Draw through sub_820C5DE8) in race mode:
// seven claimed cars, four enabled views, the scene lighting itself, three
// pass entries whose car passes record their fifteen groups into the
// world's command list, and every car's light slots filled before it is
// drawn. CarModel::Draw is a fake (the car model's own benchmark has it);
// the scene camera, the car's named colour, the render targets and the
// package entries answer with the car parts world's patterns
// (tests/scene/car_parts_world.h). tick_share is one step as a share of the
// 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "car_parts_world.h"
#include "race_scene_views.h"
#include "qel_pch.h"
#include "support/stand_in.h"

// The fakes the world binds, and the car model's draw (CMakeLists.txt:
// qel_test_stand_ins, in the same order).
QEL_TEST_STAND_IN(820DAA38)
QEL_TEST_STAND_IN(82597518)
QEL_TEST_STAND_IN(82597610)
QEL_TEST_STAND_IN(82598768)
QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(82597118)
QEL_TEST_STAND_IN(820DAC68)

namespace {

namespace pt = scene_parts_test;

constexpr double kTickSeconds = 33.3e-3;

struct World {
    World() : w(pt::ConstantSet::kPlausible) {
        pt::SetUpRaceViews(w, 7);
        w.fakes().BindBody(0x820DAC68u, [](PPCContext&, uint8_t*) {});
    }
    void Draw() {
        w.rec.SetUsed(0);  // every step records into an empty list
        PPCContext ctx = w.Context(w.scene(), 0, 0);
        ctx.lr = 0x82100004u;
        sub_820C5DE8(ctx, w.base());
    }
    pt::PartsWorld w;
};

void BM_SceneDrawRace(benchmark::State& state) {
    World world;
    world.Draw();
    if (world.w.fakes().CallCount(0x820DAC68u) != 7 * 4) {
        state.SkipWithError("the step did not draw 7 cars in 4 views");
        return;
    }
    for (auto _ : state) world.Draw();
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTickSeconds,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneDrawRace)->Unit(benchmark::kMicrosecond);

}  // namespace
