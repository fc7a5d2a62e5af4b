// The movie draw every screen and the HUD run on each pass: UiMovie::Draw
// through its override on a menu-sized movie from the tests' builder (100
// nodes: 30 textured pictures, every third clipped; 20 four-vertex
// primitives; 8 texts; 40 transform nodes; 2 groups of 5 transforms),
// translated (native_ui_movies off) against native (on). Before each draw,
// outside the timing, the command list is rewound, the text list emptied and
// the draw context reset, so every draw walks, queues and records the same.
// The renderer's hand-over is a fake that only counts. Counters: draw_us,
// tick_share (one draw as a share of the 33.3 ms tick) and the hand-overs
// and texts queued per draw. No host model of the whole walk with its chunk
// writes is at hand (the tests' models cover the walk and the quads one by
// one), so no host reference is set beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"
#include "ui_movies/flags.h"

PPC_FUNC(sub_8259FA00);  // UiMovie::Draw

namespace {

namespace mf = test_support::ui_movie;
namespace mv = ui_movies::movie;
namespace cl = command_list;

constexpr uint32_t kMovie = test_support::kScratch + 0x200000u;
constexpr uint32_t kArea = 0x4C000000u;
constexpr double kTickNs = 1e9 / 30.0;

mf::MovieSpec MenuMovie() {
    mf::MovieSpec spec;
    auto& nodes = spec.scenes[0].nodes;
    spec.scenes[0].name = "menu";
    uint32_t id = mf::AppendMenuNodes(nodes, 30, 40);
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 1, .first = 58, .count = 5});
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 2, .first = 63, .count = 5});
    return spec;
}

void Draw(benchmark::State& state, bool native) {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    const mf::UpdateStage stage = mf::StageForUpdate(image, fakes, kMovie, kArea, MenuMovie());
    mf::TextureSlotZero(image);
    for (uint32_t k = 0; k < 30; k += 3) mf::ClipTopSceneNode(image, stage, k, {16, 8, 600, 400});
    const uint32_t storage = image.Read<uint32_t>(stage.List() + cl::kWriteBase);
    const PPCContext start = test_support::MakeContext();
    test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
    double draw_ns = 0;
    uint64_t texts = 0;
    for (auto _ : state) {
        image.Write<uint32_t>(stage.List() + cl::kUsed, 0);
        image.Write<uint32_t>(stage.List() + cl::kWriteBase, storage);
        image.Write<uint32_t>(stage.List() + cl::kWritePointer, storage);
        image.Write<uint32_t>(kMovie + mv::kTextList + 8, 0);
        PPCContext reset = start;
        reset.r3 = kMovie + mv::kDrawContext;
        sub_8259D930(reset, image.base());
        PPCContext ctx = start;
        ctx.r3 = kMovie + mv::kDrawContext;
        ctx.r4 = image.Read<uint32_t>(kMovie + mv::kScenes);
        ctx.r5 = kMovie + mv::kTextureSlots;
        ctx.r6 = kMovie + mv::kTextList;
        const auto begin = std::chrono::steady_clock::now();
        sub_8259FA00(ctx, image.base());
        draw_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        texts += image.Read<uint32_t>(kMovie + mv::kTextList + 8);
        benchmark::DoNotOptimize(ctx.r3);
    }
    const double draws = static_cast<double>(state.iterations());
    state.counters["draw_us"] = draw_ns / draws / 1e3;
    state.counters["tick_share"] = draw_ns / draws / kTickNs;
    state.counters["hand_overs_per_draw"] = static_cast<double>(stage.HandOvers(fakes)) / draws;
    state.counters["texts_per_draw"] = static_cast<double>(texts) / draws;
}

void BM_UiMovieDrawMenuTranslated(benchmark::State& state) { Draw(state, false); }
void BM_UiMovieDrawMenuNative(benchmark::State& state) { Draw(state, true); }
BENCHMARK(BM_UiMovieDrawMenuTranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiMovieDrawMenuNative)->Unit(benchmark::kMicrosecond);

}  // namespace
