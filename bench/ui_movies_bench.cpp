// The UI movies' two hot paths: UiMovies::Find over a table of 64 ids (the
// screens look their movie up every frame), and the work of a movie's
// completion on a 60 KB file: three copies, each fixed up (the memcpy and
// FixUpFile translated and native, against the host reader's model of the
// same copies), and its layers and named animations on the working scene; the
// look-up and the layers of a 100-node movie natively against the translation.
// Counters: nanoseconds per look-up and per completion's copies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movies/game_layers.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/ui_movie_file.h"
#include "ui_movies/flags.h"

namespace {

namespace um = ui_movies;
namespace mf = test_support::ui_movie;

constexpr uint32_t kArray = test_support::kScratch + 0x1000;
constexpr uint32_t kIdWord = test_support::kScratch + 0x100;
constexpr uint32_t kCopies = test_support::kScratch + 0x100000;  // copy k at + 0x20000 k

struct Table {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    Table() {
        image.Write<uint32_t>(um::table::kAddress + um::pairs::kArray, kArray);
        image.Write<uint32_t>(um::table::kAddress + um::pairs::kCapacity, 64);
        image.Write<uint32_t>(um::table::kAddress + um::pairs::kCount, 64);
        for (uint32_t i = 0; i < 64; ++i) {
            image.Write<uint32_t>(kArray + 8 * i, 1000 + 7 * i);
            image.Write<uint32_t>(kArray + 8 * i + 4, 0x50000000u + i);
        }
    }
};

void BM_FindTranslated(benchmark::State& state) {
    Table t;
    uint32_t i = 0;
    for (auto _ : state) {
        t.image.Write<uint32_t>(kIdWord, 1000 + 7 * (i++ & 63));
        t.ctx.r3 = um::table::kAddress;
        t.ctx.r4 = kIdWord;
        __imp__sub_8211B3F0(t.ctx, t.image.base());
        benchmark::DoNotOptimize(t.ctx.r3);
    }
}
BENCHMARK(BM_FindTranslated);

// The override with native_ui_movies_game set (its default).
void BM_FindNative(benchmark::State& state) {
    Table t;
    uint32_t i = 0;
    for (auto _ : state) {
        t.image.Write<uint32_t>(kIdWord, 1000 + 7 * (i++ & 63));
        t.ctx.r3 = um::table::kAddress;
        t.ctx.r4 = kIdWord;
        sub_8211B3F0(t.ctx, t.image.base());
        benchmark::DoNotOptimize(t.ctx.r3);
    }
}
BENCHMARK(BM_FindNative);

// The host model: the same linear search over host pairs.
void BM_FindHostModel(benchmark::State& state) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t i = 0; i < 64; ++i) pairs.push_back({1000 + 7 * i, 0x50000000u + i});
    uint32_t i = 0;
    for (auto _ : state) {
        const uint32_t id = 1000 + 7 * (i++ & 63);
        uint32_t found = um::table::kMissing;
        for (uint32_t k = 0; k < pairs.size(); ++k) {
            if (pairs[k].first == id) {
                found = kArray + 8 * k + 4;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindHostModel);

// About 60 KB: a root scene of 190 pictures with four frames, a sub-scene,
// 24 animations of two targets, two tracks of eight keys and a clip.
mf::MoviePlan SixtyKilobytes() {
    mf::MoviePlan plan = mf::SmallMovie();
    for (uint32_t n = 0; n < 190; ++n) plan.scenes[0].nodes.push_back({.tag = mf::kPicture, .id = 100 + n, .frames = 4});
    for (uint32_t a = 3; a < 24; ++a) {
        plan.animations.push_back({.targets = {100 + a, 101 + a}, .tracks = 2, .keys = 8, .clips = {a - 1}});
        plan.scenes[0].animations.push_back(a);
    }
    return plan;
}

// The memcpy and FixUpFile of each copy, FixUpFile's switch as given.
void CompletionCopies(benchmark::State& state, bool native) {
    test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
    test_support::GuestImage image;
    const mf::MovieFile file = mf::BuildMovieFile(SixtyKilobytes());
    mf::Place(image, kCopies - 0x20000, file.bytes);
    PPCContext ctx = test_support::MakeContext();
    const auto length = static_cast<uint32_t>(file.bytes.size());
    for (auto _ : state) {
        for (uint32_t k = 0; k < 3; ++k) {
            ctx.r3 = kCopies + 0x20000 * k;
            ctx.r4 = kCopies - 0x20000;
            ctx.r5 = length;
            sub_825A7410(ctx, image.base());
            ctx.r3 = kCopies + 0x20000 * k;
            sub_825A0EF0(ctx, image.base());
        }
        benchmark::DoNotOptimize(ctx.r3);
    }
    state.counters["file_bytes"] = length;
}

void BM_CompletionCopiesTranslated(benchmark::State& state) { CompletionCopies(state, false); }
BENCHMARK(BM_CompletionCopiesTranslated);

void BM_CompletionCopiesNative(benchmark::State& state) { CompletionCopies(state, true); }
BENCHMARK(BM_CompletionCopiesNative);

void BM_CompletionCopiesHostModel(benchmark::State& state) {
    const mf::MovieFile file = mf::BuildMovieFile(SixtyKilobytes());
    for (auto _ : state) {
        for (uint32_t k = 0; k < 3; ++k) {
            std::vector<uint8_t> copy = mf::FixedUp(file.bytes, kCopies + 0x20000 * k);
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.counters["file_bytes"] = static_cast<double>(file.bytes.size());
}
BENCHMARK(BM_CompletionCopiesHostModel);

// The completion's two walks over the working scene of a movie of about the
// same size (its pictures spread over 40 layers, as a file the loader takes):
// the layers and the named animations' registration, translated on a
// constructed record against the host models of the same work. Each round
// puts the fixed-up copy back first (the layers rewrite its layer words).
mf::MoviePlan SixtyKilobytesOfLayers() {
    mf::MoviePlan plan = SixtyKilobytes();
    for (uint32_t n = 6; n < plan.scenes[0].nodes.size(); ++n) plan.scenes[0].nodes[n].layer = static_cast<int32_t>(n % 40);
    return plan;
}

void BM_LayersAndNamesTranslated(benchmark::State& state) {
    test_support::GuestImage image;
    test_support::FreshHeap heap{image};
    const mf::MovieFile file = mf::BuildMovieFile(SixtyKilobytesOfLayers());
    const auto length = static_cast<uint32_t>(file.bytes.size());
    mf::Place(image, kCopies, file.bytes);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kCopies;
    sub_825A0EF0(ctx, image.base());
    const std::vector<uint8_t> fixed = mf::Take(image, kCopies, length);
    ctx.r3 = um::movie::kBytes;
    sub_825A6880(ctx, image.base());
    const auto movie = static_cast<uint32_t>(ctx.r3);
    sub_8211E1C0(ctx, image.base());
    const uint32_t scene = kCopies + file.scenes[0];
    image.Write<uint32_t>(movie + um::movie::kScenes, scene);
    for (auto _ : state) {
        std::memcpy(image.base() + kCopies, fixed.data(), fixed.size());  // far below 2^32
        ctx.r3 = movie;
        ctx.r4 = scene;
        ctx.r5 = scene;
        ctx.r6 = 0;
        ctx.r7 = 1;
        __imp__sub_8211BD10(ctx, image.base());
        image.Write<uint32_t>(movie + um::movie::kNamedCount, 0);
        ctx.r3 = movie;
        ctx.r4 = scene;
        sub_8211E378(ctx, image.base());
        benchmark::DoNotOptimize(image.Read<uint32_t>(movie + um::movie::kNamedCount));
    }
    state.counters["file_bytes"] = length;
}
BENCHMARK(BM_LayersAndNamesTranslated);

void BM_LayersAndNamesHostModel(benchmark::State& state) {
    const mf::MovieFile file = mf::BuildMovieFile(SixtyKilobytesOfLayers());
    const std::vector<uint8_t> fixed = mf::FixedUp(file.bytes, kCopies);
    const uint32_t scene = kCopies + file.scenes[0];
    for (auto _ : state) {
        std::vector<uint8_t> copy = fixed;
        mf::ModelLayers(copy, kCopies, scene, scene, 0, true);
        const std::vector<mf::NamedModel> named = mf::ModelNamed(copy, kCopies, scene, '_');
        benchmark::DoNotOptimize(named.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.bytes.size());
}
BENCHMARK(BM_LayersAndNamesHostModel);

// The layers of a 100-node movie, natively (the override, whose fit test
// is part of the cost) against the translation: four top-level groups of 24
// pictures and texts on the layers 0, 5, 12 and 45. The copy is not put
// back between rounds: the words a round writes are those of the last (a
// drawable's word is its top-level group's priority), so each round does
// the same work.
struct HundredNodes {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    uint32_t scene = 0;
    HundredNodes() {
        mf::MoviePlan plan;
        auto& nodes = plan.scenes[0].nodes;
        const int32_t layers[4] = {0, 5, 12, 45};
        for (uint32_t g = 0; g < 4; ++g) nodes.push_back({.tag = mf::kGroup, .layer = layers[g], .first = 4 + 24 * g, .count = 24});
        for (uint32_t n = 0; n < 96; ++n) nodes.push_back({.tag = n % 3 == 0 ? mf::kText : mf::kPicture, .layer = static_cast<int32_t>(n % 7)});
        plan.scenes[0].tail = 96;
        const mf::MovieFile file = mf::BuildMovieFile(plan);
        mf::Place(image, kCopies, file.bytes);
        ctx.r3 = kCopies;
        sub_825A0EF0(ctx, image.base());
        scene = kCopies + file.scenes[0];
    }
    void Run(PPCFunc* function) {
        ctx.r3 = 0;
        ctx.r4 = scene;
        ctx.r5 = scene;
        ctx.r6 = 0;
        ctx.r7 = 1;
        function(ctx, image.base());
    }
};

void BM_HundredNodeLayersTranslated(benchmark::State& state) {
    HundredNodes m;
    for (auto _ : state) m.Run(&__imp__sub_8211BD10);
}
BENCHMARK(BM_HundredNodeLayersTranslated);

void BM_HundredNodeLayersNative(benchmark::State& state) {
    HundredNodes m;
    if (!ui_movies::LayersFit(m.image.base(), m.scene, m.scene)) state.SkipWithError("the tree does not fit");
    for (auto _ : state) m.Run(&sub_8211BD10);
}
BENCHMARK(BM_HundredNodeLayersNative);

}  // namespace
