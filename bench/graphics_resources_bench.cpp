// The texture layout, native form against translated form in one run
// (bench_support::MeasurePair: rounds taken in turns, the ratio computed in
// this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound calls of Texture::LevelOffset's override
// (sub_822A4FF0), the entry every texture lock and the renderer's texture
// reads reach, over a spread of levels and faces of one tiled, packed cube
// header: the native side with native_graphics_resources on, the
// translated side with it off (the switch is frozen for a run, so each side
// lets it be read again first). The resource locks that call it
// (LockTextureRect) are not built yet and are not timed here.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/flags.h"
#include "graphics/resources/resources_switch.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kTexture = 0x40010000u;
constexpr uint32_t kOutputs = 0x40010100u;
constexpr uint32_t kFormatTable = 0x82013468u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;

using guest::store_be;

// A 256 x 256 cube of a 32-bit format, tiled, with packed mips and a full
// chain of nine levels.
void WriteTexture(uint8_t* base) {
    for (uint32_t f = 0; f < 64; ++f) store_be<uint8_t>(base, kFormatTable + 2 * f + 1, f == 6 ? 32 : 16);
    store_be<uint32_t>(base, kTexture + 0, 0x00100003u);
    store_be<uint32_t>(base, kTexture + 28, 2u | (8u << 22) | (1u << 31));
    store_be<uint32_t>(base, kTexture + 32, 0x40100000u | 6u);
    store_be<uint32_t>(base, kTexture + 36, 255u | (255u << 13) | (5u << 26));
    store_be<uint32_t>(base, kTexture + 40, 0);
    store_be<uint32_t>(base, kTexture + 44, 8u << 6);
    store_be<uint32_t>(base, kTexture + 48, 0x40400000u | (3u << 9) | (1u << 11));
}

int64_t LevelOffsets(uint8_t* base, bool native) {
    FLAGS_native_graphics_resources_storage_().set(native);
    graphics::testing::ForgetResourcesSwitch();
    PPCContext ctx{};
    uint32_t sink = 0;
    for (int64_t i = 0; i < kCallsPerRound; ++i) {
        ctx.r1 = kStack;
        ctx.r3 = kTexture;
        ctx.r4 = static_cast<uint32_t>(i % 6);
        ctx.r5 = static_cast<uint32_t>(i % 9);
        ctx.r6 = kOutputs;
        ctx.r7 = kOutputs + 4;
        ctx.r8 = kOutputs + 8;
        ctx.r9 = kOutputs + 12;
        ctx.r10 = kOutputs + 16;
        sub_822A4FF0(ctx, base);
        sink += static_cast<uint32_t>(ctx.r3);
    }
    benchmark::DoNotOptimize(sink);
    return kCallsPerRound;
}

void BM_TextureLevelOffset_NativeAgainstTranslated(benchmark::State& state) {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base = window->base();
    WriteTexture(base);
    for (uint32_t at : {0x54u, 0x5Cu, 0x64u}) store_be<uint32_t>(base, kStack + at, kOutputs + 20 + at - 0x54);
    const bool saved = FLAGS_native_graphics_resources_storage_().get();
    bench_support::MeasurePair(
        state, kRounds, [&] { return LevelOffsets(base, true); }, [&] { return LevelOffsets(base, false); });
    FLAGS_native_graphics_resources_storage_().set(saved);
    graphics::testing::ForgetResourcesSwitch();
}
BENCHMARK(BM_TextureLevelOffset_NativeAgainstTranslated)->Iterations(1);

}  // namespace
