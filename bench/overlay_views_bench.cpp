// The car overlays' views, native against translated, on the overlay image
// of the race overlays tests: CarOverlays::View, OverlayView::RacerId over
// all 93 car entries (the search's worst case is the last), the save-flag
// test SaveFlag199F8Or199FC over ids 0 to 399, OverlayView::BodyMatrixCopy;
// and the title's rand native against translated against a host generator
// of the same formula. The natives are called directly, the translations
// through their bodies, so that neither pays for the switch.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qel_pch.h"
#include "race_overlays/views.h"
#include "records/overlay_views.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/race_image.h"

namespace {

namespace ov = overlay_views;
namespace oi = test_support::overlay_image;

constexpr uint32_t kOut = 0x40400000u;

struct World {
    test_support::GuestImage image = oi::MakeOverlayImage();
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }
};

World& TheWorld() {
    static World world;
    return world;
}

void ViewTranslated(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        w.ctx.r3 = oi::kOverlayObject;
        w.ctx.r4 = n;
        __imp__sub_82126550(w.ctx, w.base());
        benchmark::DoNotOptimize(w.ctx.r3);
        n = n == ov::view_table::kNone ? 0 : n + 1;
    }
}
void ViewNative(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(race_overlays::View(w.base(), oi::kOverlayObject, n));
        n = n == ov::view_table::kNone ? 0 : n + 1;
    }
}

// Car 0's vehicle pointed at each entry in turn; an iteration is 93 calls.
template <bool kNative>
void RacerIdOverAllEntries(benchmark::State& state) {
    World& w = TheWorld();
    const uint32_t entry_word = oi::Vehicle(0) + ov::vehicle::kCarEntry;
    const uint32_t saved = w.image.Read<uint32_t>(entry_word);
    for (auto _ : state) {
        for (uint32_t i = 0; i < ov::race::kEntryCount; ++i) {
            w.image.Write<uint32_t>(entry_word, test_support::race::CarEntry(i));
            if constexpr (kNative) {
                benchmark::DoNotOptimize(race_overlays::RacerId(w.base(), oi::View(0)));
            } else {
                w.ctx.r3 = oi::View(0);
                __imp__sub_82126AE0(w.ctx, w.base());
                benchmark::DoNotOptimize(w.ctx.r3);
            }
        }
    }
    w.image.Write<uint32_t>(entry_word, saved);
    state.SetItemsProcessed(state.iterations() * ov::race::kEntryCount);
}

template <bool kNative>
void SaveFlag199F8Or199FC(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t id = 0;
    for (auto _ : state) {
        if constexpr (kNative) {
            benchmark::DoNotOptimize(race_overlays::SaveFlag199F8Or199FC(w.base(), id));
        } else {
            w.ctx.r4 = id;
            __imp__sub_82126CB0(w.ctx, w.base());
            benchmark::DoNotOptimize(w.ctx.r3);
        }
        id = id + 1 == ov::save_flags::kRacers ? 0 : id + 1;
    }
}

template <bool kNative>
void BodyMatrixCopy(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        if constexpr (kNative) {
            benchmark::DoNotOptimize(race_overlays::BodyMatrixCopy(w.base(), kOut, oi::View(2)));
        } else {
            w.ctx.r3 = kOut;
            w.ctx.r4 = oi::View(2);
            __imp__sub_82126FF0(w.ctx, w.base());
            benchmark::DoNotOptimize(w.ctx.r3);
        }
        benchmark::ClobberMemory();
    }
}

void RandTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        __imp__sub_82293568(w.ctx, w.base());
        benchmark::DoNotOptimize(w.ctx.r3);
    }
}
void RandNative(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(race_overlays::Rand(w.base()));
}
// The same formula on a host word: the floor of what the guest state word
// costs.
void RandHost(benchmark::State& state) {
    uint32_t seed = 0;
    for (auto _ : state) {
        seed = seed * race_overlays::kRandMultiplier + race_overlays::kRandIncrement;
        benchmark::DoNotOptimize((seed >> 16) & 0x7FFFu);
    }
}

BENCHMARK(ViewTranslated);
BENCHMARK(ViewNative);
BENCHMARK(RacerIdOverAllEntries<false>)->Name("RacerIdOverAllEntriesTranslated");
BENCHMARK(RacerIdOverAllEntries<true>)->Name("RacerIdOverAllEntriesNative");
BENCHMARK(SaveFlag199F8Or199FC<false>)->Name("SaveFlag199F8Or199FCTranslated");
BENCHMARK(SaveFlag199F8Or199FC<true>)->Name("SaveFlag199F8Or199FCNative");
BENCHMARK(BodyMatrixCopy<false>)->Name("BodyMatrixCopyTranslated");
BENCHMARK(BodyMatrixCopy<true>)->Name("BodyMatrixCopyNative");
BENCHMARK(RandTranslated);
BENCHMARK(RandNative);
BENCHMARK(RandHost);

}  // namespace
