// The audio manager's per-frame update, AudioManager::Update (0x82119118),
// translated, against a host model of its five steps, in one run
// (bench_support::RunPaired; "native" in the counters is the translated
// code, "host" the model): a manager with three loaded bank slots and 32
// one-shot sounds, each emitter with a cue, its settings job finished and
// run (state 3, not pending).
// The engine's work, the idle banks' release, the sound's update and the
// emitter's playing test (which the finished sounds' removal, as built, asks
// for each sound) are stand-ins bound at their addresses that read what
// those functions read first (the slot words, each sound's emitter word)
// and change nothing; both sides call the same stand-ins. Counters:
// nanoseconds per update, and tick_share, the translated update's median as
// a share of the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "guest/bound_body.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/audio_manager.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace am = audio_manager;
namespace fn = audio_manager::fn;

constexpr int kRounds = 30;
constexpr int64_t kUpdatesPerRound = 2048;
constexpr uint32_t kSounds = 32;
constexpr uint32_t kManager = 0x48000000u;
constexpr uint32_t kBlocks = 0x48010000u;  // slot storage, pairs, list nodes, sounds
constexpr double kTickNs = 1e9 / 30.0;

// What the stand-ins read; kept so that the reads are not dropped.
volatile uint32_t g_sink = 0;

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

void EngineWork(PPCContext&, uint8_t*) {}
void ReleaseIdle(PPCContext& ctx, uint8_t* base) {
    const uint32_t m = static_cast<uint32_t>(ctx.r3);
    uint32_t seen = 0;
    for (uint32_t at = Word(base, m + am::kSlotsFirst); at < Word(base, m + am::kSlotsEnd); at += 4) seen += Word(base, at);
    g_sink = seen;
}
void SoundUpdate(PPCContext& ctx, uint8_t* base) { g_sink = Word(base, static_cast<uint32_t>(ctx.r3) + 4); }
// Emitter::IsPlaying: every sound's cue still plays.
void IsPlaying(PPCContext& ctx, uint8_t* base) {
    g_sink = Word(base, static_cast<uint32_t>(ctx.r3));
    ctx.r3 = 1;
}

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
        uint8_t* base = image.base();
        auto put = [&](uint32_t address, uint32_t value) { image.Write<uint32_t>(address, value); };
        // Three loaded slots.
        const uint32_t storage = kBlocks;
        for (uint32_t i = 0; i < 3; ++i) put(storage + 4 * i, kBlocks + 0x100 + 0x80 * i);
        put(kManager + am::kSlotsFirst, storage);
        put(kManager + am::kSlotsEnd, storage + 12);
        put(kManager + am::kSlotsStorageEnd, storage + 12);
        // The one-shot list: a head and 32 nodes, each with its sound.
        const uint32_t head = kBlocks + 0x1000;
        uint32_t previous = head;
        for (uint32_t i = 0; i < kSounds; ++i) {
            const uint32_t node = head + 16 * (i + 1), sound = kBlocks + 0x2000 + 32 * i;
            put(node + 4, previous);
            put(previous, node);
            put(node + 8, sound);
            put(sound + 4, kBlocks + 0x4000 + 0x140 * i);  // its emitter
            // with a cue: a sound without one in a loaded slot would count as
            // finished (the removal then asks the slot whether it has loaded)
            put(kBlocks + 0x4000 + 0x140 * i, kBlocks + 0x9000 + 16 * i);
            previous = node;
        }
        put(previous, head);
        put(head + 4, previous);
        put(kManager + am::kOneShots + am::kListHead, head);
        put(kManager + am::kOneShots + am::kListCount, kSounds);
        put(kManager + am::kJob + am::job::kState, am::job::kFinished);
        image.Write<uint8_t>(kManager + am::kJob + am::job::kPending, 0);
        (void)base;

        const std::pair<uint32_t, PPCFunc*> stand_ins[] = {{fn::kEngineDoWork, &EngineWork},
                                                           {fn::kReleaseIdleBanks, &ReleaseIdle},
                                                           {fn::kSoundUpdate, &SoundUpdate},
                                                           {fn::kEmitterIsPlaying, &IsPlaying}};
        for (const auto& [address, host] : stand_ins) {
            kivo::runtime::BindFunction(address, host);
            image.PlaceInLookupTable(address, host);
        }
    }

    // The update's five steps as the record's rules give them.
    void HostUpdate(PPCContext& ctx) {
        uint8_t* base = image.base();
        ctx.r3 = kManager + am::kEngine;
        EngineWork(ctx, base);
        if (Word(base, kManager + am::kJob + am::job::kState) == am::job::kFinished &&
            guest::load_be<uint8_t>(base, kManager + am::kJob + am::job::kPending) != 0) {
            std::abort();  // the bench's job is never pending
        }
        for (int pass = 0; pass < 2; ++pass) {
            ctx.r3 = kManager;
            ReleaseIdle(ctx, base);
        }
        const uint32_t head = Word(base, kManager + am::kOneShots + am::kListHead);
        for (uint32_t node = Word(base, head); node != head; node = Word(base, node)) {
            ctx.r3 = Word(base, node + 8);
            SoundUpdate(ctx, base);
        }
        for (uint32_t node = Word(base, head); node != head; node = Word(base, node)) {
            ctx.r3 = Word(base, Word(base, node + 8) + 4);
            IsPlaying(ctx, base);
            if ((ctx.r3 & 0xFF) == 0) std::abort();  // the bench's sounds never finish
        }
    }

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

void BM_AudioManagerUpdate(benchmark::State& state) {
    World world;
    PPCContext translated = world.ctx, host = world.ctx;
    const bench_support::PairedTimes times = [&] {
        bench_support::PairedTimes last;
        for (auto _ : state) {
            last = bench_support::RunPaired(
                kRounds,
                [&] {
                    for (int64_t i = 0; i < kUpdatesPerRound; ++i) {
                        translated.r3 = kManager;
                        sub_82119118(translated, world.image.base());
                    }
                    return kUpdatesPerRound;
                },
                [&] {
                    for (int64_t i = 0; i < kUpdatesPerRound; ++i) world.HostUpdate(host);
                    return kUpdatesPerRound;
                });
        }
        return last;
    }();
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}

BENCHMARK(BM_AudioManagerUpdate)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
