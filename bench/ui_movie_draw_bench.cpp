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
#include "records/ui_movie_quads.h"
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
    uint32_t id = 100;
    for (uint32_t k = 0; k < 30; ++k)
        nodes.push_back({.tag = mf::kPicture, .id = id++, .layer = static_cast<int32_t>(k % 12), .frames = 1});
    for (uint32_t k = 0; k < 20; ++k)
        nodes.push_back({.tag = mf::kPrimitive, .id = id++, .layer = 12, .textures = 0, .vertices = 4});
    for (uint32_t k = 0; k < 8; ++k) nodes.push_back({.tag = mf::kText, .id = id++, .layer = 50, .text_id = k});
    for (uint32_t k = 0; k < 40; ++k) nodes.push_back({.tag = mf::kTransform, .id = id++});
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 1, .first = 58, .count = 5});
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 2, .first = 63, .count = 5});
    return spec;
}

void Draw(benchmark::State& state, bool native) {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    const mf::UpdateStage stage = mf::StageForUpdate(image, fakes, kMovie, kArea, MenuMovie());
    namespace tr = ui_movies::texture_record;
    image.Write<uint32_t>(0x7E000000u + tr::kTexture, 0xBEEF0001u);  // slot 0: 128 x 64
    image.Write<uint32_t>(0x7E000000u + tr::kWidth, 128);
    image.Write<uint32_t>(0x7E000000u + tr::kHeight, 64);
    for (uint32_t k = 0; k < 30; k += 3) {
        for (uint32_t copy = 0; copy < 3; ++copy) {
            const uint32_t node = stage.loaded.Node(copy, 0, k);
            const int32_t clip[4] = {16, 8, 600, 400};
            for (uint32_t w = 0; w < 4; ++w) image.Write<int32_t>(node + ui_movies::node::kClip + 4 * w, clip[w]);
        }
    }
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
