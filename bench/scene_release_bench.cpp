// The scene's per-draw release pass, translated, against a host loop over the
// same words, in one run (bench_support::RunPaired; "native" in the counters
// is the translated code, "host" the loop). The front-end car view runs it
// once per draw: Scene::Release (0x820C9608) in state 3 with 14 claimed car
// models, each running its release step (a recording-free fake here: the car
// model areas own it), the countdown word set to 3, then pool A's release
// over its 56 texture slots, each counting down (a host stand-in until pool
// A's release is translated, the same on both sides). The figure is
// nanoseconds per pass; tick_share is the translated pass as a share of the
// 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qel_pch.h"
#include "records/scene.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace sc = scene_core;
namespace rec = scene_core::record;

constexpr int kRounds = 30;
constexpr int64_t kPassesPerRound = 2048;
constexpr uint32_t kScene = 0x49000000u;
constexpr uint32_t kCars = 0x49100000u;  // car model k at + 0x1400 k
constexpr uint32_t kCarSize = 0x1400u;
constexpr uint32_t kCarCount = 14;
constexpr uint32_t kSlots = 0x49200000u;
constexpr uint32_t kSlotCount = 56;
constexpr uint32_t kCarModelRelease = 0x820DA180u;
constexpr double kTickNs = 33.3e6;

uint64_t g_steps = 0;

// Pool A's slots: each slot's use count one lower, down to 0.
void CountDownSlots(uint8_t* base) {
    for (uint32_t n = 0; n < kSlotCount; ++n) {
        const uint32_t at = kSlots + sc::texture_slot::kSize * n + sc::texture_slot::kUses;
        const uint32_t uses = PPC_LOAD_U32(at);
        if (uses != 0) PPC_STORE_U32(at, uses - 1);
    }
}

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
        uint8_t* base = image.base();
        PPC_STORE_U32(sc::global::kScene, kScene);
        PPC_STORE_U32(kScene + rec::kState, rec::kSetUp);
        const uint32_t list = kScene + rec::PoolBList(rec::kCarModelKind);
        PPC_STORE_U32(list + sc::list::kHead, kCars);
        PPC_STORE_U32(list + sc::list::kTail, kCars + kCarSize * (kCarCount - 1));
        PPC_STORE_U32(list + sc::list::kCount, kCarCount);
        for (uint32_t k = 0; k < kCarCount; ++k) {
            const uint32_t car = kCars + kCarSize * k;
            PPC_STORE_U32(car + sc::pool_object::kOwner, list);
            PPC_STORE_U32(car + sc::pool_object::kNext, k + 1 < kCarCount ? car + kCarSize : 0);
            PPC_STORE_U32(car + sc::pool_object::kPrevious, k > 0 ? car - kCarSize : 0);
            PPC_STORE_U32(car + sc::pool_object::kState, sc::pool_object::kClaimed);
        }
        fakes.Bind(kCarModelRelease, [](PPCContext&, uint8_t*) { ++g_steps; });
        fakes.BindBody(sc::fn::kPoolARelease, [](PPCContext&, uint8_t* b) { CountDownSlots(b); });
    }
    void FillSlots() const {
        for (uint32_t n = 0; n < kSlotCount; ++n)
            image.Write<uint32_t>(kSlots + sc::texture_slot::kSize * n + sc::texture_slot::kUses, 1u << 30);
    }

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
};

void BM_ReleasePass(benchmark::State& state) {
    World w;
    uint8_t* base = w.image.base();
    w.FillSlots();
    // Both sides agree on the words before the timing.
    {
        PPCContext ctx = test_support::MakeContext();
        ctx.lr = 0x82100004u;
        PPC_STORE_U32(sc::global::kCountdown, 0);
        g_steps = 0;
        sub_820C9608(ctx, base);
        if (g_steps != kCarCount || PPC_LOAD_U32(sc::global::kCountdown) != 3) {
            std::fprintf(stderr, "scene release pass: %llu steps, countdown %u\n",
                         static_cast<unsigned long long>(g_steps), PPC_LOAD_U32(sc::global::kCountdown));
            std::abort();
        }
    }
    auto translated = [&] {
        PPCContext ctx = test_support::MakeContext();
        for (int64_t n = 0; n < kPassesPerRound; ++n) {
            ctx.lr = 0x82100004u;
            sub_820C9608(ctx, base);
        }
        return kPassesPerRound;
    };
    auto host = [&] {
        for (int64_t n = 0; n < kPassesPerRound; ++n) {
            const uint32_t scene = PPC_LOAD_U32(sc::global::kScene);
            if (scene != 0 && PPC_LOAD_U32(scene + rec::kState) != rec::kShared) {
                const uint32_t list = scene + rec::PoolBList(rec::kCarModelKind);
                uint32_t car = PPC_LOAD_U32(list + sc::list::kHead);
                for (uint32_t i = 0; i < PPC_LOAD_U32(list + sc::list::kCount) && car != 0; ++i) {
                    if (PPC_LOAD_U32(car + sc::pool_object::kState) == sc::pool_object::kClaimed) ++g_steps;
                    car = PPC_LOAD_U32(car + sc::pool_object::kNext);
                }
                PPC_STORE_U32(sc::global::kCountdown, sc::global::kCountdownValue);
            }
            CountDownSlots(base);
        }
        return kPassesPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host, [&] { w.FillSlots(); });
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}
BENCHMARK(BM_ReleasePass)->Iterations(1);

}  // namespace
