// The racer controllers, native against translated in one run
// (bench_support::RunPaired: rounds taken in turns, the ratio computed in
// this run; "host" in the counters is the translated form).
//
// InputRecording::HasRoom: kCallsPerRound calls of the override
// sub_82102968 with native_racer_controllers on for the native side (the
// adapter and racer_controllers::RecordingHasRoom) and off for the
// translated side, the recording number taking 0 and 1 in turn, recording 0
// with room and recording 1 full, so that both answers are given.
//
// A race's ticks: a race of seven racers on the tests' race flow image, two
// local players (slots 0 and 3) and five AI drivers, recording the players'
// inputs (race bit 0x20) or playing recorded ones back (0x40). Timed per
// tick: RaceFlow::OnState23 (sub_821609E0) and RaceFlow::OnState7
// (sub_82160940) through their overrides, the switch on for the native
// side and off for the translated one; and PlayerControl::Update per player,
// racer_controllers::PlayerUpdate with the area's trampolines against the
// translated sub_821604C8. The AI drivers' update and idle update and the
// pads' action mappers are the tests' fakes (support/race_flow_image.h):
// each answers at a fixed cost, the same on both sides, so the ratio is
// diluted by them, not skewed. The AI drive itself (AiDriver::DriveCar)
// runs translated on both sides, its records lying where the AI drivers'
// natives decline. Before every round the recordings' positions go back to
// 0, so that no round runs a recording out.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cstddef>
#include <vector>

#include "guest/byte_order.h"
#include "guest/trampoline.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/flags.h"
#include "racer_controllers/player_update.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/guest_memory.h"
#include "support/paired.h"
#include "support/race_flow_image.h"
#include "support/race_image.h"
#include "support/stand_in.h"

// The AI drivers' update and idle update, faked by the race cases.
QEL_TEST_STAND_IN(8213B310)
QEL_TEST_STAND_IN(821399A8)

namespace {

namespace rec = race_data::recordings;

constexpr uint32_t kRecordings = 0x48400000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 9;
constexpr int64_t kCallsPerRound = 1000000;

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        guest::store_be<uint32_t>(b, race_data::kRecordingsPointer, kRecordings);
        guest::store_be<uint32_t>(b, kRecordings + rec::kPosition, 1234);
        guest::store_be<uint32_t>(b, kRecordings + rec::kRecordingSize + rec::kPosition, rec::kCapacity);
        return b;
    }();
    return base;
}

struct Side {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_racer_controllers_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        uint64_t answers = 0;
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack;
            ctx.r3 = static_cast<uint64_t>(i & 1);
            sub_82102968(ctx, base);
            answers += ctx.r3;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(answers);
        FLAGS_native_racer_controllers_storage_().set(true);
        return kCallsPerRound;
    }
};

void BM_HasRoom_NativeAgainstTranslated(benchmark::State& state) {
    Side native{true};
    Side translated{false};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_HasRoom_NativeAgainstTranslated)->Iterations(1);

// A race's ticks.
namespace flow = test_support::race_flow;
namespace race = test_support::race;
namespace rf = race_flow;
namespace rd = race_data;

constexpr int64_t kTicksPerRound = 2000;
constexpr uint32_t kRaceStack = test_support::kStackTop - 0x100;

// Slots 0 and 3 are the players (local players 0 and 1); the AI drivers
// race, hold, and race while marked held.
const std::vector<flow::Racer> kSevenRacers = {
    {.vehicle = 0, .car_entry = 0, .entry_flags = 0x10, .vehicle_flags = rf::vehicle::kFirstPlayer},
    {.vehicle = 1, .car_entry = 1, .entry_flags = 0x10},
    {.vehicle = 2, .car_entry = 2, .entry_flags = 0},
    {.vehicle = 3, .car_entry = 3, .entry_flags = 0x10, .vehicle_flags = rf::vehicle::kSecondPlayer},
    {.vehicle = 4, .car_entry = 4, .entry_flags = 0x4010},
    {.vehicle = 5, .car_entry = 5, .entry_flags = 0x10},
    {.vehicle = 6, .car_entry = 6, .entry_flags = 0},
};
constexpr uint32_t kPlayerSlots[2] = {0, 3};

// The players' pad slots as control numbers (slot 11 unassigned); the pause
// (slot 14) is on action 164, which the pads never report pressed.
constexpr uint32_t kControls[15] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 0, 13, 24, 14};
constexpr uint32_t kPauseAction = 164;

uint32_t g_pad_tick = 0;

uint32_t PadWord(uint32_t pad, uint32_t action, uint32_t slot) {
    const uint32_t mix = g_pad_tick * 2654435761u ^ (action * 40503u + pad * 977u + slot);
    if (slot == rf::mapper_slot::kAnalogRaw) return (mix >> 7) % 65535u - 32767u;
    if (action == kPauseAction) return 0;
    return (mix >> 11) & 1u;
}

class BenchRace {
public:
    explicit BenchRace(uint32_t race_bits)
        : image(flow::MakeRaceFlowImage({.racers = kSevenRacers, .race_flags = race_bits})),
          fakes(image),
          ai(fakes),
          pads(fakes, image, PadWord) {
        for (const flow::Racer& racer : kSevenRacers)
            image.Write<uint32_t>(race::CarEntry(racer.car_entry) + rd::car_entry::kFlags, racer.vehicle_flags);
        for (uint32_t p = 0; p < 2; ++p)
            for (uint32_t s = 0; s < 15; ++s)
                for (const uint32_t wheel : {0u, rf::save_controls::kWheelSlots})
                    image.Write<uint32_t>(race::kSaveSlot0 + rf::save_controls::kControls +
                                              rf::save_controls::kPlayerStride * p + wheel + 4 * s,
                                          kControls[s]);
        // Recorded inputs for a whole round, in both recordings.
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t n = 0; n < kTicksPerRound; ++n)
                for (uint32_t b = 0; b < rd::car_input::kSize; ++b)
                    image.Write<uint8_t>(race::Recording(r) + rd::car_input::kSize * n + b,
                                         static_cast<uint8_t>(n * 7 + b * 5 + r));
    }

    // Before every round: both recordings back at their start, the fakes'
    // reads forgotten.
    void Rewind() {
        for (uint32_t r = 0; r < 2; ++r) image.Write<uint32_t>(race::Recording(r) + rd::recordings::kPosition, 0);
        pads.ClearReads();
    }

    test_support::GuestImage image;
    test_support::FakeCallees fakes;
    flow::FakeAi ai;
    flow::FakePads pads;
};

// One tick of a handler through its override, from the pump's registers.
struct HandlerSide {
    BenchRace& race;
    PPCFunc* handler;
    bool native;

    int64_t operator()() {
        uint8_t* base = race.image.base();
        FLAGS_native_racer_controllers_storage_().set(native);
        PPCContext ctx = test_support::MakeContext(kRaceStack);
        _mm_setcsr(ctx.fp_control);
        for (int64_t t = 0; t < kTicksPerRound; ++t) {
            g_pad_tick = static_cast<uint32_t>(t);
            ctx.r1 = kRaceStack;
            ctx.r3 = flow::kModule;
            ctx.r4 = flow::kQueue;
            ctx.lr = race::kReturnAddress;
            handler(ctx, base);
            benchmark::ClobberMemory();
        }
        FLAGS_native_racer_controllers_storage_().set(true);
        return kTicksPerRound;
    }
};

// Each player's update in turn, natively or translated.
struct PlayerSide {
    BenchRace& race;
    bool native;

    int64_t operator()() {
        uint8_t* base = race.image.base();
        PPCContext ctx = test_support::MakeContext(kRaceStack);
        _mm_setcsr(ctx.fp_control);
        guest::GuestEnv env{&ctx, base};
        const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
        uint64_t results = 0;
        for (int64_t t = 0; t < kTicksPerRound; ++t) {
            g_pad_tick = static_cast<uint32_t>(t);
            for (uint32_t p = 0; p < 2; ++p) {
                const flow::Racer& racer = kSevenRacers[kPlayerSlots[p]];
                if (native) {
                    results += racer_controllers::PlayerUpdate(base, racer.car_entry, racer.vehicle, p, flow::kQueue,
                                                               0, kRaceStack, calls);
                } else {
                    ctx.r1 = kRaceStack;
                    ctx.r3 = racer.car_entry;
                    ctx.r4 = racer.vehicle;
                    ctx.r5 = p;
                    ctx.r6 = flow::kQueue;
                    ctx.r7 = 0;
                    ctx.lr = race::kReturnAddress;
                    sub_821604C8(ctx, base);
                    results += ctx.r3;
                }
                benchmark::ClobberMemory();
            }
        }
        benchmark::DoNotOptimize(results);
        return 2 * kTicksPerRound;
    }
};

template <class Native, class Translated>
void MeasureRace(benchmark::State& state, BenchRace& race, Native native, Translated translated) {
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, native, translated, [&race] { race.Rewind(); });
    bench_support::Report(state, times);
}

void BM_OnState23_NativeAgainstTranslated(benchmark::State& state) {
    BenchRace race(static_cast<uint32_t>(state.range(0)));
    MeasureRace(state, race, HandlerSide{race, &sub_821609E0, true}, HandlerSide{race, &sub_821609E0, false});
}
BENCHMARK(BM_OnState23_NativeAgainstTranslated)
    ->ArgName("race_bits")
    ->Arg(rf::race_bits::kRecord)
    ->Arg(rf::race_bits::kPlayBack)
    ->Iterations(1);

void BM_OnState7_NativeAgainstTranslated(benchmark::State& state) {
    BenchRace race(static_cast<uint32_t>(state.range(0)));
    MeasureRace(state, race, HandlerSide{race, &sub_82160940, true}, HandlerSide{race, &sub_82160940, false});
}
BENCHMARK(BM_OnState7_NativeAgainstTranslated)
    ->ArgName("race_bits")
    ->Arg(rf::race_bits::kRecord)
    ->Arg(rf::race_bits::kPlayBack)
    ->Iterations(1);

void BM_PlayerUpdate_NativeAgainstTranslated(benchmark::State& state) {
    BenchRace race(static_cast<uint32_t>(state.range(0)));
    MeasureRace(state, race, PlayerSide{race, true}, PlayerSide{race, false});
}
BENCHMARK(BM_PlayerUpdate_NativeAgainstTranslated)
    ->ArgName("race_bits")
    ->Arg(rf::race_bits::kRecord)
    ->Arg(rf::race_bits::kPlayBack)
    ->Iterations(1);

}  // namespace
