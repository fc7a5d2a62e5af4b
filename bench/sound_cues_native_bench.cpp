// AudioManager::IsCuePlaying (0x82118B58) over fire-and-forget lists of 1,
// 16 and 64 sounds, native (native_sound_cues on) against translated (off),
// in one run (bench_support::RunPaired; "native" in the counters is the
// native, "host" the translated function). The matching sound is the last,
// so every call walks the whole list and tests each sound's bank and the
// last one's cue. Both answers are checked once before timing. Counters:
// nanoseconds per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qel_pch.h"
#include "records/audio_manager.h"
#include "records/sound_cues.h"
#include "sound_cues/flags.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace am = audio_manager;
namespace ls = sound_cues::list;
namespace snd = sound_cues::sound;

constexpr int kRounds = 30;
constexpr int64_t kCallsPerRound = 4096;
constexpr uint32_t kManager = 0x48000000u;
constexpr uint32_t kHead = 0x48010000u;
constexpr uint32_t kSounds = 0x48020000u;
constexpr uint32_t kBank = 0x48030000u, kCue = 0x48030004u;

struct World {
    explicit World(uint32_t sounds) {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
        auto put = [&](uint32_t address, uint32_t value) { image.Write<uint32_t>(address, value); };
        put(kBank, 1);
        put(kCue, 7);
        uint32_t previous = kHead;
        for (uint32_t i = 0; i < sounds; ++i) {
            const uint32_t node = kHead + 16 * (i + 1), sound = kSounds + 32 * i;
            put(node + ls::kPrevious, previous);
            put(previous + ls::kNext, node);
            put(node + ls::kElement, sound);
            const bool last = i + 1 == sounds;
            put(sound + snd::kBank, last ? 1 : 2);  // the others are another bank's
            put(sound + snd::kCue, 7);
            previous = node;
        }
        put(previous + ls::kNext, kHead);
        put(kHead + ls::kPrevious, previous);
        put(kManager + am::kOneShots + am::kListHead, kHead);
        put(kManager + am::kOneShots + am::kListCount, sounds);
    }

    uint32_t Ask(bool native) {
        FLAGS_native_sound_cues_storage_().set(native);
        ctx.r3 = kManager;
        ctx.r4 = kBank;
        ctx.r5 = kCue;
        sub_82118B58(ctx, image.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

void BM_IsCuePlaying(benchmark::State& state) {
    World world(static_cast<uint32_t>(state.range(0)));
    if (world.Ask(true) != 1 || world.Ask(false) != 1) {
        std::fprintf(stderr, "sound cues bench: IsCuePlaying did not find the last sound\n");
        std::abort();
    }
    auto side = [&](bool native) {
        return [&world, native] {
            FLAGS_native_sound_cues_storage_().set(native);
            uint8_t* base = world.image.base();
            PPCContext& ctx = world.ctx;
            uint32_t found = 0;
            for (int64_t i = 0; i < kCallsPerRound; ++i) {
                ctx.r3 = kManager;
                ctx.r4 = kBank;
                ctx.r5 = kCue;
                sub_82118B58(ctx, base);
                found += static_cast<uint32_t>(ctx.r3);
            }
            benchmark::DoNotOptimize(found);
            return kCallsPerRound;
        };
    };
    bench_support::MeasurePair(state, kRounds, side(true), side(false));
    FLAGS_native_sound_cues_storage_().set(true);
}

BENCHMARK(BM_IsCuePlaying)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
