// CommandList::AllocateSlots, native form against translated form per call in
// one run (bench_support::MeasurePair: rounds taken in turns, the ratio
// computed in this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound requests of 4 slots through the override
// sub_8258CAA0, the entry every translated recorder reaches, on a list that
// each round starts empty. The native side runs with native_allocate_slots
// on, the translated side with it off. The pair runs twice: with the slot
// diagnostics off, and with log_slot_callers on (every slot's owner noted,
// every request counted, a report line a second to a log file).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "base/log.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "interpolation/flags.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace {

namespace cl = command_list;

constexpr uint32_t kList = 0x40000000u;
constexpr uint32_t kBuffer = 0x41000000u;
constexpr uint32_t kCapacity = 1'000'000;  // slots
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kCaller = 0x8213A5C4u;
constexpr int kRounds = 7;
constexpr int64_t kCallsPerRound = 100'000;

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    return window->base();
}

// An empty list whose buffer begins at kBuffer.
void EmptyList(uint8_t* base) {
    guest::store_be<uint32_t>(base, kList + cl::kCapacity, kCapacity);
    guest::store_be<uint32_t>(base, kList + cl::kUsed, 0);
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin}) {
        guest::store_be<uint32_t>(base, kList + field, kBuffer);
    }
}

struct Side {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_allocate_slots_storage_().set(native);
        EmptyList(base);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = kList, ctx.r4 = 4, ctx.lr = kCaller;
            sub_8258CAA0(ctx, base);
            benchmark::DoNotOptimize(ctx.r3);
            benchmark::ClobberMemory();
        }
        FLAGS_native_allocate_slots_storage_().set(true);
        return kCallsPerRound;
    }
};

void RunPair(benchmark::State& state, bool slot_callers) {
    static const bool log_started = [] {
        base::StartLogFile("/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(log_started);
    FLAGS_log_slot_callers_storage_().set(slot_callers);
    Side native{true}, translated{false};
    bench_support::MeasurePair(state, kRounds, native, translated);
    FLAGS_log_slot_callers_storage_().set(false);
}

void BM_AllocateSlots_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, false); }
BENCHMARK(BM_AllocateSlots_NativeAgainstTranslated)->Iterations(1);

void BM_AllocateSlots_WithSlotCallers_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, true); }
BENCHMARK(BM_AllocateSlots_WithSlotCallers_NativeAgainstTranslated)->Iterations(1);

}  // namespace
