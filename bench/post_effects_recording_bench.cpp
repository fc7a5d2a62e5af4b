// The post effects' recording helpers three ways in one run, the ways taking
// turns round by round: through the override with native_post_effects on
// (adapter and native), with it off (the translated helper, a guest
// allocator call per slot), and a host writer that stores the same slot
// words (taken from one native run) with plain big-endian stores. Beside
// them, where a native call's time goes: the harness alone (the argument
// registers set and an indirect call of a function that does nothing), and
// the typed native called directly (no override, no adapter). Then one
// effect's frame of the helpers every effect records: RecordBeginStates,
// RecordEndStates and three RecordResolve. Counters: nanoseconds per call
// (medians) of each way, and host allocations per frame of the native way,
// counted by the replaced global operator new over frames after a first one
// (the once-lines' start-up allocations before it).
//
// Every call reuses one register context, setting only the registers the
// helper reads, as a translated caller hands its own context on: building a
// fresh one (2,640 bytes zeroed) cost more than most helpers' work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "post_effects/flags.h"
#include "post_effects/recording.h"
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
    // The typed native with the same arguments.
    std::optional<uint32_t> (*direct)(uint8_t* base);
};

namespace pe = post_effects;

const Helper kHelpers[] = {
    {"begin_states", &sub_82133340, 24, 0, 0, 0, 0, 0, 0,
     [](uint8_t* base) { return pe::RecordBeginStates(base, kList); }},
    {"end_states", &sub_82133608, 13, 0, 0, 0, 0, 0, 0,
     [](uint8_t* base) { return pe::RecordEndStates(base, kList); }},
    {"targets", &sub_82133790, 7, 0x4A001000u, 0x4A002000u, 0, 0, 0, 0,
     [](uint8_t* base) { return pe::RecordTargets(base, kList, 0x4A001000u, 0x4A002000u); }},
    {"pixel_constants", &sub_82133D00, 2, kData, 5, 1, 0, 0, 0,
     [](uint8_t* base) { return pe::RecordPixelConstants(base, kList, kData, 5, 1); }},
    {"pixel_bool", &sub_82133D70, 2, 1, 9, 0, 0, 0, 0,
     [](uint8_t* base) { return pe::RecordPixelBool(base, kList, 1, 9); }},
    {"texel_size", &sub_82133DD8, 2, 0, 0, 0, 0, 1280.0, 720.0,
     [](uint8_t* base) { return pe::RecordTexelSize(base, kList, 1280.0, 720.0); }},
    {"resolve", &sub_82133F58, 6, 0x4B000000u, 20, 0xFFFFFFFDu, 1, 0, 0,
     [](uint8_t* base) { return pe::RecordResolve(base, kEffect, kList, 0x4B000000u, 20, 0xFFFFFFFDu, true); }},
};

// The one context every call reuses.
PPCContext& Context() {
    static PPCContext ctx{};
    return ctx;
}

void Call(const Helper& h, uint8_t* base, PPCFunc* function) {
    PPCContext& ctx = Context();
    ctx.r1 = kStack;
    ctx.r3 = kEffect;
    ctx.r4 = kList;
    ctx.r5 = h.r5, ctx.r6 = h.r6, ctx.r7 = h.r7, ctx.r8 = h.r8;
    ctx.f1 = h.f1, ctx.f2 = h.f2;
    ctx.lr = 0x82134500u;
    function(ctx, base);
    benchmark::DoNotOptimize(ctx.r3);
}
void Call(const Helper& h, uint8_t* base) { Call(h, base, h.function); }

// The harness's own share: a function that does nothing.
[[gnu::noinline]] void Nothing(PPCContext& ctx, uint8_t*) { benchmark::DoNotOptimize(ctx.r3); }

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
            std::vector<double> native, translated, host, direct, harness;
            for (int r = 0; r < kRounds; ++r) {
                FLAGS_native_post_effects_storage_().set(true);
                native.push_back(TimeRound([&] { for (int64_t i = 0; i < kCallsPerRound; ++i) Call(h, base); }, kCallsPerRound));
                FLAGS_native_post_effects_storage_().set(false);
                translated.push_back(TimeRound([&] { for (int64_t i = 0; i < kCallsPerRound; ++i) Call(h, base); }, kCallsPerRound));
                FLAGS_native_post_effects_storage_().set(true);
                direct.push_back(TimeRound(
                    [&] {
                        for (int64_t i = 0; i < kCallsPerRound; ++i) benchmark::DoNotOptimize(h.direct(base));
                    },
                    kCallsPerRound));
                harness.push_back(TimeRound([&] { for (int64_t i = 0; i < kCallsPerRound; ++i) Call(h, base, &Nothing); }, kCallsPerRound));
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
            state.counters[name + "_native_direct_ns"] = Median(direct);
            state.counters[name + "_harness_ns"] = Median(harness);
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
        // One frame each way first: the natives' once-lines and the
        // allocator's first calls allocate then, and only then.
        EmptyList(base);
        FLAGS_native_post_effects_storage_().set(false);
        Frame(base);
        FLAGS_native_post_effects_storage_().set(true);
        Frame(base);
        for (int r = 0; r < kRounds; ++r) {
            FLAGS_native_post_effects_storage_().set(true);
            // Counted around the frames only (the medians' vector grows too).
            uint64_t before = 0;
            const double ns = TimeRound(
                [&] {
                    before = bench_support::HostAllocations();
                    for (int64_t i = 0; i < kFrames; ++i) Frame(base);
                    allocations += bench_support::HostAllocations() - before;
                },
                kFrames);
            native.push_back(ns);
            FLAGS_native_post_effects_storage_().set(false);
            translated.push_back(TimeRound([&] { for (int64_t i = 0; i < kFrames; ++i) Frame(base); }, kFrames));
        }
        FLAGS_native_post_effects_storage_().set(true);
        state.counters["frame_native_ns"] = Median(native);
        state.counters["frame_translated_ns"] = Median(translated);
        state.counters["host_allocations_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(kRounds * kFrames);
        state.counters["host_allocations"] = static_cast<double>(allocations);
    }
}
BENCHMARK(BM_RecordingHelpers_EffectFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
