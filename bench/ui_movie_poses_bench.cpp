// The movie poses and node setters on a 100-node scene from the tests' movie
// builder (20 groups of a picture, a primitive, a text and a transform):
// the pose restore of the second scene from the working one, as every drawn
// movie does each frame, translated against native, with a host reference
// (one copy of the scene's bytes); and FindNode plus SetNodeColor over every
// node, translated against native. Counters: nanoseconds per restore, per
// 100 look-ups and colours.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "debug/flags.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "ui_movie_animations/movie_scenes.h"
#include "ui_movies/flags.h"

namespace {

namespace mf = test_support::ui_movie;
using ui_movie_animations_test::LoadedMovie;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                 test_support::kScratch + 0x30000};
constexpr uint32_t kNodes = 100;

mf::MovieSpec HundredNodes() {
    mf::MovieSpec spec;
    auto& nodes = spec.scenes[0].nodes;
    for (uint32_t g = 0; g < 20; ++g) {
        nodes.push_back({.tag = mf::kPicture, .id = 5 * g, .frames = 2});
        nodes.push_back({.tag = mf::kPrimitive, .id = 5 * g + 1, .textures = 1, .vertices = 4});
        nodes.push_back({.tag = mf::kText, .id = 5 * g + 2, .text_id = g});
        nodes.push_back({.tag = mf::kTransform, .id = 5 * g + 3});
    }
    for (uint32_t g = 0; g < 20; ++g) nodes.push_back({.tag = mf::kGroup, .id = 5 * g + 4, .first = 4 * g, .count = 4});
    return spec;
}

struct Scene {
    test_support::GuestImage image;
    LoadedMovie m;
    PPCContext ctx = test_support::MakeContext();
    test_support::ScopedSwitch log_off{FLAGS_log_pause_movie_storage_(), false};
    Scene() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        m = ui_movie_animations_test::PlaceMovie(image, HundredNodes(), kMovie, kCopies, kSlots, 4);
    }
    void Restore() {
        ctx.r3 = kMovie, ctx.r4 = m.Scene(1), ctx.r5 = m.Scene(0), ctx.r6 = 0, ctx.r7 = 0;
        sub_82119B80(ctx, image.base());
    }
    void FindAndColourAll() {
        for (uint32_t n = 0; n < kNodes; ++n) {
            ctx.r3 = kMovie, ctx.r4 = 0xFFFFFFFFu, ctx.r5 = n, ctx.r6 = n % 4;
            sub_8211A5B8(ctx, image.base());
        }
    }
};

// `step` over and over with `flag` as given.
void Form(benchmark::State& state, kivo::cvar::BoolValue& flag, bool native, void (Scene::*step)()) {
    Scene s;
    test_support::ScopedSwitch form(flag, native);
    for (auto _ : state) {
        (s.*step)();
        benchmark::ClobberMemory();
    }
}
void RestoreForm(benchmark::State& state, bool native) {
    Form(state, FLAGS_native_ui_movies_storage_(), native, &Scene::Restore);
}
void BM_RestorePoseTranslated(benchmark::State& state) { RestoreForm(state, false); }
void BM_RestorePoseNative(benchmark::State& state) { RestoreForm(state, true); }
BENCHMARK(BM_RestorePoseTranslated);
BENCHMARK(BM_RestorePoseNative);

// The least a restore can cost: the whole copy's bytes moved once.
void BM_RestorePoseHostReference(benchmark::State& state) {
    Scene s;
    const size_t length = s.m.file.bytes.size();
    uint8_t* to = s.image.base() + kCopies[1];
    const uint8_t* from = s.image.base() + kCopies[0];
    for (auto _ : state) {
        std::memcpy(to, from, length);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RestorePoseHostReference);

void FindForm(benchmark::State& state, bool native) {
    Form(state, FLAGS_native_ui_movies_game_storage_(), native, &Scene::FindAndColourAll);
}
void BM_FindNodeAndColourTranslated(benchmark::State& state) { FindForm(state, false); }
void BM_FindNodeAndColourNative(benchmark::State& state) { FindForm(state, true); }
BENCHMARK(BM_FindNodeAndColourTranslated);
BENCHMARK(BM_FindNodeAndColourNative);

}  // namespace
