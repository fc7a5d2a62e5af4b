// The movie library's reset recorder, recorded after every clipped quad and
// twice after every drawn movie: UiMovie::RecordResets translated and native
// (its override with native_ui_movies set) on a command list rewound before
// each call, against a host model writing the same eight slots into a host
// buffer. The renderer's hand-over is a fake that only counts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"

namespace {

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

}  // namespace
