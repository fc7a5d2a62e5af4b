// The exclusive mode's walk of the library's command buffers: kicks of one
// 64K-word buffer through the library's kick (sub_8229E3F0), in words walked
// a second. The buffers mix what a frame's command buffer holds: register
// writes (some of them scratch registers written back to memory), skipped
// drawing and constant packets, memory writes and fences.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/exclusive/gpu_effects.h"
#include "graphics/exclusive/physical_memory.h"
#include "graphics/exclusive/pm4_packets.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"

namespace {

using namespace native::exclusive::opcode;

constexpr uint32_t kDevice = 0x40010000u;
constexpr uint32_t kControlBlock = 0x40020000u;
constexpr uint32_t kKickList = 0x40040000u;
constexpr uint32_t kBuffer = 0x00100000u;
constexpr uint32_t kTarget = 0x00800000u;
constexpr uint32_t kKickWords = 0x10000;

uint32_t Type0(uint32_t reg, uint32_t count) { return (count - 1) << 16 | reg; }
uint32_t Type3(uint32_t code, uint32_t count) { return 3u << 30 | (count - 1) << 16 | code << 8; }

// A frame-like mix: state writes, constants and draws, with a fence and a
// scratch write-back every so often.
std::vector<uint32_t> FrameMix() {
    std::vector<uint32_t> words = {Type0(0x1DC, 2), 0xFF, kTarget};
    uint32_t draw = 0;
    while (words.size() + 64 < kKickWords) {
        words.insert(words.end(), {Type0(0x2000 - 8, 4), 1, 2, 3, 4});  // the mirror's last registers
        words.push_back(Type3(kSetConstant, 9));
        for (int k = 0; k < 9; ++k) words.push_back(0x3F800000u + k);
        words.insert(words.end(), {Type3(kDrawIndx, 3), 0, 0x00040000 | draw, 0});
        words.insert(words.end(), {1u << 30 | 0x101 << 11 | 0x100, 5, 6});
        if (++draw % 16 == 0) {
            words.insert(words.end(), {Type3(kEventWriteShd, 3), 0, (kTarget + 64) | 2, draw});
            words.insert(words.end(), {Type0(0x578 + draw % 8, 1), draw});
            words.insert(words.end(), {Type3(kMemWrite, 3), (kTarget + 128) | 2, draw, draw + 1});
        }
    }
    while (words.size() < kKickWords) words.push_back(2u << 30);
    return words;
}

// Register writes alone, eight registers a packet.
std::vector<uint32_t> RegisterWrites() {
    std::vector<uint32_t> words;
    while (words.size() + 9 <= kKickWords) {
        words.push_back(Type0(0x400 + (words.size() % 0x800), 8));
        for (int k = 0; k < 8; ++k) words.push_back(k);
    }
    while (words.size() < kKickWords) words.push_back(2u << 30);
    return words;
}

void WalkKicks(benchmark::State& state, std::vector<uint32_t> (*make)()) {
    const auto window = kivo::memory::GuestWindow::Create();
    if (!window) {
        state.SkipWithError("no guest window");
        return;
    }
    uint8_t* base = window->base();
    const std::vector<uint32_t> words = make();
    for (size_t k = 0; k < words.size(); ++k)
        guest::store_be<uint32_t>(base, native::exclusive::kPhysicalViewBase + kBuffer + 4 * static_cast<uint32_t>(k),
                                  words[k]);
    guest::store_be<uint32_t>(base, kKickList, kKickWords);
    guest::store_be<uint32_t>(base, kKickList + 4, kBuffer);
    guest::store_be<uint8_t>(base, kControlBlock + native::exclusive::kProcessorNumber, 1);
    PPCContext ctx{};
    ctx.r1 = 0x7000FF00u;
    ctx.r13 = kControlBlock;
    native::exclusive::ResetEffects();
    for (auto _ : state) {
        ctx.r3 = kDevice;
        ctx.r4 = kKickList;
        ctx.r5 = 1;
        sub_8229E3F0(ctx, base);
    }
    benchmark::DoNotOptimize(native::exclusive::Effects().mirror[0x100]);
    state.SetItemsProcessed(state.iterations() * kKickWords);
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kKickWords,
                                                   benchmark::Counter::kIsRate);
    native::exclusive::ResetEffects();
}

void BM_WalkFrameMix(benchmark::State& state) { WalkKicks(state, &FrameMix); }
void BM_WalkRegisterWrites(benchmark::State& state) { WalkKicks(state, &RegisterWrites); }

BENCHMARK(BM_WalkFrameMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkRegisterWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
