// The movie poses and node setters on a 100-node scene from the tests' movie
// builder (20 groups of a picture, a primitive, a text and a transform):
// the pose restore of the second scene from the working one, as every drawn
// movie does each frame, translated against native, with a host reference
// (one copy of the scene's bytes); and FindNode plus SetNodeColor over every
// node, translated against native. Counters: nanoseconds per restore, per
// 100 look-ups and colours.
// In the same run, the movie library's reset recorder, recorded after every
// clipped quad and twice after every drawn movie: UiMovie::RecordResets
// translated and native (its override with native_ui_movies set) on a
// command list rewound before each call, against a host model writing the
// same eight slots into a host buffer. The renderer's hand-over is a fake
// that only counts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "command_list/list_record.h"
#include "debug/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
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

mf::MoviePlan HundredNodes() {
    mf::MoviePlan plan;
    auto& nodes = plan.scenes[0].nodes;
    for (uint32_t g = 0; g < 20; ++g) {
        nodes.push_back({.tag = mf::kPicture, .id = 5 * g, .frames = 2});
        nodes.push_back({.tag = mf::kPrimitive, .id = 5 * g + 1, .textures = 1, .vertices = 4});
        nodes.push_back({.tag = mf::kText, .id = 5 * g + 2, .text_id = g});
        nodes.push_back({.tag = mf::kTransform, .id = 5 * g + 3});
    }
    for (uint32_t g = 0; g < 20; ++g) nodes.push_back({.tag = mf::kGroup, .id = 5 * g + 4, .first = 4 * g, .count = 4});
    return plan;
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

// --- The reset recorder ---------------------------------------------------

namespace resets {

namespace rr = ui_movies::recorders;
namespace cl = command_list;

constexpr uint32_t kList = test_support::kScratch + 0x100000u;
constexpr uint32_t kStorage = test_support::kScratch + 0x110000u;
constexpr uint32_t kRenderer = test_support::kScratch + 0x130000u;
constexpr uint32_t kHandOver = 0x82FF3100u;

struct Scene {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    Scene() {
        test_support::WriteCommandList(image, kList, {kStorage, 4096, 0});
        image.Write<uint32_t>(rr::kRendererWord, kRenderer);
        image.Write<uint32_t>(rr::kListWord, kList);
        image.Write<uint32_t>(kRenderer, kRenderer + 0x100);
        image.Write<uint32_t>(kRenderer + 0x100 + 4 * rr::kHandOverSlot, kHandOver);
        image.Write<uint32_t>(rr::kClipResetDepth, 0x3F400000u);
        image.Write<uint32_t>(rr::kStateResetDepth, 0x3F000000u);
        fakes.Bind(kHandOver);
    }
    void Rewind() const {
        image.Write<uint32_t>(kList + cl::kUsed, 0);
        image.Write<uint32_t>(kList + cl::kWriteBase, kStorage);
        image.Write<uint32_t>(kList + cl::kWritePointer, kStorage);
    }
};

void Record(benchmark::State& state, PPCFunc* function, bool native) {
    Scene s;
    test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
    for (auto _ : state) {
        s.Rewind();
        s.ctx.r3 = 301;
        function(s.ctx, s.image.base());
        benchmark::DoNotOptimize(s.ctx.r3);
    }
}

void BM_RecordResetsTranslated(benchmark::State& state) { Record(state, &__imp__sub_8259D7B0, false); }
BENCHMARK(BM_RecordResetsTranslated);

void BM_RecordResetsNative(benchmark::State& state) { Record(state, &sub_8259D7B0, true); }
BENCHMARK(BM_RecordResetsNative);

// The host model: the two chunks' written words into a host buffer of slots.
void BM_RecordResetsHostModel(benchmark::State& state) {
    std::array<uint8_t, 8 * 16> slots{};
    auto put32 = [&](uint32_t at, uint32_t v) { guest::store_be<uint32_t>(slots.data(), at, v); };
    auto put16 = [&](uint32_t at, uint16_t v) { guest::store_be<uint16_t>(slots.data(), at, v); };
    for (auto _ : state) {
        for (uint32_t chunk = 0; chunk < 2; ++chunk) {
            const uint32_t at = 64 * chunk;
            put16(at + 2, 5);
            put32(at + 4, 0);
            put32(at + 16, chunk == 0 ? 31u : 1u);
            put32(at + 20, 1);
            put32(at + 24, 0);
            if (chunk == 0) {
                put32(at + 32, 0);
                put16(at + 36, 1280);
                put16(at + 38, 720);
            } else {
                put32(at + 32, 200);
                put32(at + 36, 0);
            }
            put32(at + 48, 36);
            put32(at + 52, 0);
            put32(at + 56, 0);
        }
        benchmark::DoNotOptimize(slots.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecordResetsHostModel);

}  // namespace resets

}  // namespace
