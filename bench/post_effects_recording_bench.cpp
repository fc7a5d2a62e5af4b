// The post effects' recording helpers three ways in one run, the ways taking
// turns round by round: through the override with native_post_effects on
// (adapter and native), with it off (the translated helper, a guest
// allocator call per slot), and a host writer that stores the same slot
// words (taken from one native run) with plain big-endian stores. Then one
// effect's frame of the helpers every effect records: RecordBeginStates,
// RecordEndStates and three RecordResolve. Counters: nanoseconds per call
// (medians) of each way, and host allocations per frame of the native way,
// counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "support/host_allocations.h"

namespace {

namespace cl = command_list;

constexpr uint32_t kList = 0x40000000u;
constexpr uint32_t kBuffer = 0x41000000u;
constexpr uint32_t kCapacity = 4'000'000;  // slots
constexpr uint32_t kEffect = 0x42000000u;
constexpr uint32_t kData = 0x42100000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;
constexpr int64_t kCallsPerRound = 20'000;

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::GuestWindow> window = [] {
        auto w = kivo::memory::GuestWindow::Create();
        guest::store_be<uint32_t>(w->base(), 0x8200882Cu, 0x3F800000u);  // ONE
        guest::store_be<uint32_t>(w->base(), 0x82000A34u, 0);             // ZERO
        guest::store_be<uint32_t>(w->base(), kEffect + 16, 1280);
        guest::store_be<uint32_t>(w->base(), kEffect + 20, 720);
        return w;
    }();
    return window->base();
}

void EmptyList(uint8_t* base) {
    guest::store_be<uint32_t>(base, kList + cl::kCapacity, kCapacity);
    guest::store_be<uint32_t>(base, kList + cl::kUsed, 0);
    guest::store_be<uint32_t>(base, kList + cl::kWritePointer, kBuffer);
}

struct Helper {
    const char* name;
    PPCFunc* function;
    uint32_t slots;
    uint64_t r5, r6, r7, r8;
    double f1, f2;
};

const Helper kHelpers[] = {
    {"begin_states", &sub_82133340, 24, 0, 0, 0, 0, 0, 0},
    {"end_states", &sub_82133608, 13, 0, 0, 0, 0, 0, 0},
    {"targets", &sub_82133790, 7, 0x4A001000u, 0x4A002000u, 0, 0, 0, 0},
    {"pixel_constants", &sub_82133D00, 2, kData, 5, 1, 0, 0, 0},
    {"pixel_bool", &sub_82133D70, 2, 1, 9, 0, 0, 0, 0},
    {"texel_size", &sub_82133DD8, 2, 0, 0, 0, 0, 1280.0, 720.0},
    {"resolve", &sub_82133F58, 6, 0x4B000000u, 20, 0xFFFFFFFDu, 1, 0, 0},
};

void Call(const Helper& h, uint8_t* base) {
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.r3 = kEffect;
    ctx.r4 = kList;
    ctx.r5 = h.r5, ctx.r6 = h.r6, ctx.r7 = h.r7, ctx.r8 = h.r8;
    ctx.f1 = h.f1, ctx.f2 = h.f2;
    ctx.lr = 0x82134500u;
    h.function(ctx, base);
    benchmark::DoNotOptimize(ctx.r3);
}

// The words one call writes, as (offset from its first slot, word).
std::vector<std::pair<uint32_t, uint32_t>> WordsOf(const Helper& h) {
    uint8_t* base = Base();
    FLAGS_native_post_effects_storage_().set(true);
    EmptyList(base);
    for (uint32_t i = 0; i < 4 * h.slots; ++i) guest::store_be<uint32_t>(base, kBuffer + 4 * i, 0xA5A5A5A5u);
    Call(h, base);
    std::vector<std::pair<uint32_t, uint32_t>> words;
    for (uint32_t i = 0; i < 4 * h.slots; ++i) {
        const uint32_t w = guest::load_be<uint32_t>(base, kBuffer + 4 * i);
        if (w != 0xA5A5A5A5u) words.emplace_back(4 * i, w);
    }
    return words;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Round>
double TimeRound(Round&& round, int64_t calls) {
    EmptyList(Base());
    const auto start = std::chrono::steady_clock::now();
    round();
    const auto end = std::chrono::steady_clock::now();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
           static_cast<double>(calls);
}

void QuietLog() {
    static const bool started = [] {
        base::StartLogFile("/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

void BM_RecordingHelpers_NativeTranslatedHost(benchmark::State& state) {
    QuietLog();
    uint8_t* base = Base();
    for (auto _ : state) {
        for (const Helper& h : kHelpers) {
            const auto words = WordsOf(h);
            std::vector<double> native, translated, host;
            for (int r = 0; r < kRounds; ++r) {
                FLAGS_native_post_effects_storage_().set(true);
                native.push_back(TimeRound([&] { for (int64_t i = 0; i < kCallsPerRound; ++i) Call(h, base); }, kCallsPerRound));
                FLAGS_native_post_effects_storage_().set(false);
                translated.push_back(TimeRound([&] { for (int64_t i = 0; i < kCallsPerRound; ++i) Call(h, base); }, kCallsPerRound));
                host.push_back(TimeRound(
                    [&] {
                        uint32_t at = kBuffer;
                        for (int64_t i = 0; i < kCallsPerRound; ++i, at += 16 * h.slots) {
                            for (const auto& [offset, word] : words) guest::store_be<uint32_t>(base, at + offset, word);
                            benchmark::ClobberMemory();
                        }
                    },
                    kCallsPerRound));
            }
            FLAGS_native_post_effects_storage_().set(true);
            const std::string name = h.name;
            state.counters[name + "_native_ns"] = Median(native);
            state.counters[name + "_translated_ns"] = Median(translated);
            state.counters[name + "_host_ns"] = Median(host);
        }
    }
}
BENCHMARK(BM_RecordingHelpers_NativeTranslatedHost)->Iterations(1)->Unit(benchmark::kMillisecond);

// One effect's frame: the begin block, three resolves, the end block.
void Frame(uint8_t* base) {
    Call(kHelpers[0], base);
    for (int i = 0; i < 3; ++i) Call(kHelpers[6], base);
    Call(kHelpers[1], base);
}

void BM_RecordingHelpers_EffectFrame(benchmark::State& state) {
    QuietLog();
    uint8_t* base = Base();
    constexpr int64_t kFrames = 10'000;
    for (auto _ : state) {
        std::vector<double> native, translated;
        uint64_t allocations = 0;
        for (int r = 0; r < kRounds; ++r) {
            FLAGS_native_post_effects_storage_().set(true);
            const uint64_t before = bench_support::HostAllocations();
            native.push_back(TimeRound([&] { for (int64_t i = 0; i < kFrames; ++i) Frame(base); }, kFrames));
            allocations += bench_support::HostAllocations() - before;
            FLAGS_native_post_effects_storage_().set(false);
            translated.push_back(TimeRound([&] { for (int64_t i = 0; i < kFrames; ++i) Frame(base); }, kFrames));
        }
        FLAGS_native_post_effects_storage_().set(true);
        state.counters["frame_native_ns"] = Median(native);
        state.counters["frame_translated_ns"] = Median(translated);
        state.counters["host_allocations_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(kRounds * kFrames);
    }
}
BENCHMARK(BM_RecordingHelpers_EffectFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
