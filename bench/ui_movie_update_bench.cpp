// The per-frame movie update every screen and the HUD run on each pass:
// UiMovie::UpdateAndDraw translated (its body, as frame pacing's override
// runs it) on a menu-sized movie from the tests' builder: 100 nodes (40
// pictures, a quarter of them clipped, 20 primitives of four vertices, 8
// texts, 2 groups and 30 transform nodes) with 4 animations playing, the
// command list rewound before each update, the renderer's hand-over a fake
// that only counts and Text::Draw a fake that does nothing. tick_share is
// one update as a share of the 33.3 ms tick. There is no host model of the
// whole update to set beside it (the tests' models cover the walk, the
// quads and the recorders one by one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"

QEL_TEST_STAND_IN(8210A758)  // Text::Draw

namespace {

namespace mf = test_support::ui_movie;
namespace cl = command_list;

constexpr uint32_t kMovie = test_support::kScratch + 0x200000u;
constexpr uint32_t kArea = 0x4C000000u;
constexpr double kTickNs = 1e9 / 30.0;

mf::MoviePlan MenuMovie() {
    mf::MoviePlan plan;
    auto& nodes = plan.scenes[0].nodes;
    plan.scenes[0].name = "menu";
    uint32_t id = mf::AppendMenuNodes(nodes, 40, 30);
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 1, .first = 0, .count = 10});
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 2, .first = 40, .count = 10});
    plan.scenes[0].animations = {0, 1, 2, 3};
    for (uint32_t a = 0; a < 4; ++a) {
        plan.animations.push_back(
            {.name = "a", .length = 1e6f, .targets = {100 + a, 110 + a, 140 + a}, .tracks = 2, .keys = 3});
    }
    return plan;
}

void BM_UiMovieUpdateAndDrawMenuTranslated(benchmark::State& state) {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    const mf::MoviePlan plan = MenuMovie();
    const mf::UpdateStage stage = mf::StageForUpdate(image, fakes, kMovie, kArea, plan);
    for (uint32_t k = 0; k < 40; k += 4) mf::ClipTopSceneNode(image, stage, k, {16, 8, 600, 400});  // every fourth
    for (uint32_t a = 1; a < 4; ++a) {  // the other three animations started
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kMovie;
        ctx.r4 = 0xFFFFFFFFu;
        ctx.r5 = a;
        sub_8211D978(ctx, image.base());
    }
    fakes.BindBody(0x8210A758u, [](PPCContext&, uint8_t*) {});
    const uint32_t storage = image.Read<uint32_t>(stage.List() + cl::kWriteBase);
    const PPCContext start = test_support::MakeContext();
    double update_ns = 0;
    for (auto _ : state) {
        image.Write<uint32_t>(stage.List() + cl::kUsed, 0);
        image.Write<uint32_t>(stage.List() + cl::kWriteBase, storage);
        image.Write<uint32_t>(stage.List() + cl::kWritePointer, storage);
        PPCContext ctx = start;
        ctx.r3 = kMovie;
        ctx.r4 = 0;
        const auto begin = std::chrono::steady_clock::now();
        __imp__sub_8211D2F8(ctx, image.base());
        update_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(ctx.r3);
    }
    const double per_update = update_ns / static_cast<double>(state.iterations());
    state.counters["update_us"] = per_update / 1e3;
    state.counters["tick_share"] = per_update / kTickNs;
    state.counters["hand_overs_per_update"] =
        static_cast<double>(stage.HandOvers(fakes)) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiMovieUpdateAndDrawMenuTranslated)->Unit(benchmark::kMicrosecond);

}  // namespace
