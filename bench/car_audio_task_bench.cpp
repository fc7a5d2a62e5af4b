// A running race tick of the car audio task, CarAudioTask::TickRaceCars
// (0x821767A8) in phase 2 with seven racers and their cars, translated,
// against a host model of its steps, in one run (bench_support::RunPaired;
// "native" in the counters is the translated code, "host" the model): the
// per-car update walks the racers and updates each car, the notices are
// clear, and the music sequence asks the sound object whether bank slot 2
// is loading, its cue having started. The cars' own updates and the sound
// object's slots are bound as trivial stand-ins that both sides call.
// Counters: nanoseconds per tick, and tick_share, the translated tick's
// median as a share of the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/car_sounds.h"
#include "records/race_object.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace ca = car_audio_task;

constexpr int kRounds = 30;
constexpr int64_t kTicksPerRound = 4096;
constexpr uint32_t kModule = 0x48000000u, kArray = 0x48400000u, kRace = 0x48800000u;
constexpr uint32_t kEntries = 0x48810000u, kObject = 0x48300000u, kClass = 0x48300100u;
constexpr uint32_t kSlotStub = 0x82F92000u;
constexpr double kTickNs = 1e9 / 30.0;

uint32_t Word(uint8_t* base, uint32_t a) { return guest::load_be<uint32_t>(base, a); }
void Put(uint8_t* base, uint32_t a, uint32_t v) { guest::store_be<uint32_t>(base, a, v); }

uint64_t g_updates = 0;
void CarUpdate(PPCContext&, uint8_t*) { ++g_updates; }
void SlotAnswer(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        uint8_t* base = image.base();
        Put(base, ::car_sounds::kArrayWord, kArray);
        Put(base, ::sounds::kSoundObject, kObject);
        Put(base, kObject, kClass);
        for (uint32_t n = 0; n < 40; ++n) Put(base, kClass + 4 * n, kSlotStub);
        Put(base, race_object::kPointer, kRace);
        Put(base, kRace + race_object::kRacerCount, 7);
        for (uint32_t r = 0; r < 7; ++r) {
            Put(base, kRace + race_object::kActive + 4 * r, kEntries + 0x40 * r);
            Put(base, kEntries + 0x40 * r + racer_entry::kVehicle, 6 - r);
        }
        Put(base, kModule + ca::kPhase, ca::kPhaseRunning);
        Put(base, kModule + ca::kFlags, ca::flag::kCarsStarted | ca::flag::kCueStarted);
        image.PlaceInLookupTable(kSlotStub, &SlotAnswer);
        kivo::runtime::BindFunction(kSlotStub, &SlotAnswer);
        kivo::runtime::BindFunction(ca::fn::kCarSoundUpdate, &CarUpdate);
    }

    // The tick's steps as the task's rules give them, for the running state.
    void HostTick(PPCContext& ctx) {
        uint8_t* base = image.base();
        if (Word(base, kModule + ca::kPhase) != ca::kPhaseRunning) return;
        const int32_t hold_off = static_cast<int32_t>(Word(base, kModule + ca::kHoldOff));
        if (hold_off > 0) {
            Put(base, kModule + ca::kHoldOff, static_cast<uint32_t>(hold_off - 1));
        } else if ((Word(base, kModule + ca::kFlags) & ca::flag::kCarsStoppedByFade) == 0 &&
                   (Word(base, kModule + ca::kFlags) & ca::flag::kCarsStarted) != 0) {
            const uint32_t array = Word(base, ::car_sounds::kArrayWord);
            const uint32_t count = Word(base, kRace + race_object::kRacerCount);
            for (uint32_t r = 0; r < count && r < 7; ++r) {
                const uint32_t k = Word(base, Word(base, kRace + race_object::kActive + 4 * r) + racer_entry::kVehicle);
                if (k >= 7 || Word(base, ca::g::Word(ca::g::kRestart, k)) != 0) continue;
                ctx.r3 = ::car_sounds::Record(array, k);
                CarUpdate(ctx, base);
            }
            const bool notice = Word(base, ca::g::kNotices[0]) != 0 || Word(base, ca::g::kNotices[1]) != 0;
            if (notice != (Word(base, kModule + ca::kPaused) != 0)) Put(base, kModule + ca::kPaused, notice ? 1 : 0);
        }
        const uint32_t flags = Word(base, kModule + ca::kFlags);
        if ((flags & (ca::flag::kFading | ca::flag::kWaitCueStopped | ca::flag::kWaitSlotEmpty | ca::flag::kLoadNext)) != 0)
            return;
        Put(base, 0x70000000u - 0x200, ca::kMusicSlot);
        ctx.r3 = kObject;
        ctx.r4 = 0x70000000u - 0x200;
        SlotAnswer(ctx, base);
    }

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

void BM_CarAudioRaceTick(benchmark::State& state) {
    World world;
    PPCContext translated = world.ctx, host = world.ctx;
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds,
            [&] {
                for (int64_t t = 0; t < kTicksPerRound; ++t) {
                    translated.r3 = kModule;
                    sub_821767A8(translated, world.image.base());
                }
                return kTicksPerRound;
            },
            [&] {
                for (int64_t t = 0; t < kTicksPerRound; ++t) world.HostTick(host);
                return kTicksPerRound;
            });
    }
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
    state.counters["car_updates"] = static_cast<double>(g_updates);
}

BENCHMARK(BM_CarAudioRaceTick)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
