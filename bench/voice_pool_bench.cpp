// The car sounds' voice pools per tick: twelve pools' VoicePool::Update
// (0x8210D378), translated, against a host model of its rule, in one run
// (bench_support::RunPaired; "native" in the counters is the translated
// code, "host" the model). Each pool holds four voices: three started (each
// handed the output set) and one created and not started (left alone), as a
// car's pools hold them in a race. The platform's state and output calls are
// this binary's own definitions (they take the library's calls through the
// dynamic symbol table): the state reads the voice's first byte, the outputs
// read the set; both sides call them. Counters: nanoseconds per tick of
// twelve updates, and tick_share, the translated tick's median as a share of
// the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qel_pch.h"
#include "records/voice_pools.h"
#include "support/guest_image.h"
#include "support/paired.h"

namespace {

namespace vp = voice_pools;

constexpr int kRounds = 30;
constexpr int64_t kTicksPerRound = 4096;
constexpr uint32_t kPools = 12;
constexpr uint32_t kPoolsAt = 0x48000000u;   // 64 bytes apart
constexpr uint32_t kVoicesAt = 0x48010000u;  // 256 bytes apart; the first byte is the state
constexpr uint64_t kOutputSet = 0x3F8000003F000000ull;
constexpr double kTickNs = 1e9 / 30.0;

volatile uint32_t g_sink = 0;

uint32_t Pool(uint32_t p) { return kPoolsAt + 64 * p; }

}  // namespace

// The voice's state (r3 voice, r4 block): the voice's first byte.
extern "C" void sub_82459FA0(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U8(static_cast<uint32_t>(ctx.r4), PPC_LOAD_U8(static_cast<uint32_t>(ctx.r3)));
}
// The voice's outputs (r3 voice, r4 the set).
extern "C" void sub_82459F48(PPCContext& ctx, uint8_t* base) {
    g_sink = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4)) ^ static_cast<uint32_t>(ctx.r3);
}

namespace {

struct World {
    World() {
        for (uint32_t p = 0; p < kPools; ++p) {
            image.Write<uint32_t>(Pool(p), vp::pool::kClassTableValue);
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t voice = kVoicesAt + 0x100 * (4 * p + k);
                image.Write<uint32_t>(Pool(p) + vp::pool::Slot(k), voice);
                image.Write<uint8_t>(voice, k == 2 ? 0 : vp::state::kStarted);
            }
            image.Write<uint32_t>(Pool(p) + vp::pool::kCount, 4);
        }
    }

    // Update's rule for one pool: reap the finished, hand the started the set.
    void HostUpdate(PPCContext& ctx, uint32_t pool) {
        uint8_t* base = image.base();
        const uint32_t slot_set = static_cast<uint32_t>(ctx.r1) - 8;
        PPC_STORE_U64(slot_set, kOutputSet);
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t voice = PPC_LOAD_U32(pool + vp::pool::Slot(k));
            if (voice == 0) continue;
            ctx.r3 = voice;
            ctx.r4 = static_cast<uint32_t>(ctx.r1) - 16;
            sub_82459FA0(ctx, base);
            const uint8_t state = PPC_LOAD_U8(static_cast<uint32_t>(ctx.r1) - 16);
            if (state & vp::state::kFinished) {
                std::abort();  // the bench's voices never finish
            } else if (state & vp::state::kStarted) {
                ctx.r3 = voice;
                ctx.r4 = slot_set;
                sub_82459F48(ctx, base);
            }
        }
    }

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

void BM_TwelvePoolsUpdatePerTick(benchmark::State& state) {
    World world;
    PPCContext translated = world.ctx, host = world.ctx;
    const bench_support::PairedTimes times = [&] {
        bench_support::PairedTimes last;
        for (auto _ : state) {
            last = bench_support::RunPaired(
                kRounds,
                [&] {
                    for (int64_t i = 0; i < kTicksPerRound; ++i) {
                        for (uint32_t p = 0; p < kPools; ++p) {
                            translated.r3 = Pool(p);
                            translated.r4 = kOutputSet;
                            sub_8210D378(translated, world.image.base());
                        }
                    }
                    return kTicksPerRound;
                },
                [&] {
                    for (int64_t i = 0; i < kTicksPerRound; ++i)
                        for (uint32_t p = 0; p < kPools; ++p) world.HostUpdate(host, Pool(p));
                    return kTicksPerRound;
                });
        }
        return last;
    }();
    // Nothing was reaped: every pool still holds its four voices.
    for (uint32_t p = 0; p < kPools; ++p)
        for (uint32_t k = 0; k < 4; ++k)
            if (world.image.Read<uint32_t>(Pool(p) + vp::pool::Slot(k)) == 0) std::abort();
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}

BENCHMARK(BM_TwelvePoolsUpdatePerTick)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
