// InputRecording::HasRoom, native against translated in one run
// (bench_support::MeasurePair: rounds taken in turns, the ratio computed in
// this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound calls of the override sub_82102968 with
// native_racer_controllers on for the native side (the adapter and
// racer_controllers::RecordingHasRoom) and off for the translated side, the
// recording number taking 0 and 1 in turn, recording 0 with room and
// recording 1 full, so that both answers are given.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "records/race_data.h"
#include "support/guest_memory.h"
#include "support/paired.h"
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

}  // namespace
