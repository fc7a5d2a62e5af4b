// Texture locks, native form against translated form in one run
// (bench_support::MeasurePair: rounds taken in turns, the ratio computed in
// this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound lock-and-unlock pairs through
// Texture::LockRectLevel (sub_822A5C38) and Texture::Unlock (sub_822A43E0)
// over the levels of one tiled, packed 256 x 256 texture with a rectangle:
// the native side with native_graphics_resources on (LockTextureRect), the
// translated side with it off (the translated Texture::LockRect and
// Resource::Unlock). The switch is frozen for a run, so each side lets it be
// read again first.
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
constexpr uint32_t kLocked = 0x40010100u;
constexpr uint32_t kRect = 0x40010110u;
constexpr uint32_t kFormatTable = 0x82013468u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;

using guest::store_be;

// A 256 x 256 texture of a 32-bit format, tiled, with packed mips and a full
// chain of nine levels; its data bypasses the cache (Common bit 21), so each
// lock widens a flush range and each unlock hands one back.
void WriteTexture(uint8_t* base) {
    for (uint32_t f = 0; f < 64; ++f) {
        store_be<uint8_t>(base, kFormatTable + 2 * f, static_cast<uint8_t>(f & 0xF));
        store_be<uint8_t>(base, kFormatTable + 2 * f + 1, f == 6 ? 32 : 16);
    }
    store_be<uint32_t>(base, kTexture + 0, 0x00300003u);
    store_be<uint32_t>(base, kTexture + 4, 1);
    store_be<uint32_t>(base, kTexture + 20, 0xFFFF0000u);
    store_be<uint32_t>(base, kTexture + 24, 0xFFFF0000u);
    store_be<uint32_t>(base, kTexture + 28, 2u | (8u << 22) | (1u << 31));
    store_be<uint32_t>(base, kTexture + 32, 0x40100000u | 6u);
    store_be<uint32_t>(base, kTexture + 36, 255u | (255u << 13));
    store_be<uint32_t>(base, kTexture + 40, 0);
    store_be<uint32_t>(base, kTexture + 44, 8u << 6);
    store_be<uint32_t>(base, kTexture + 48, 0x40400000u | (1u << 9) | (1u << 11));
    store_be<uint32_t>(base, kRect + 0, 4);
    store_be<uint32_t>(base, kRect + 4, 2);
}

int64_t LockUnlockPairs(uint8_t* base, bool native) {
    FLAGS_native_graphics_resources_storage_().set(native);
    graphics::testing::ForgetResourcesSwitch();
    PPCContext ctx{};
    uint32_t sink = 0;
    for (int64_t i = 0; i < kCallsPerRound; ++i) {
        ctx.r1 = kStack;
        ctx.r3 = kTexture;
        ctx.r4 = static_cast<uint32_t>(i % 9);
        ctx.r5 = kLocked;
        ctx.r6 = kRect;
        ctx.r7 = 0;
        sub_822A5C38(ctx, base);
        sink += static_cast<uint32_t>(ctx.r3);
        ctx.r1 = kStack;
        ctx.r3 = kTexture;
        sub_822A43E0(ctx, base);
        sink += static_cast<uint32_t>(ctx.r3);
    }
    benchmark::DoNotOptimize(sink);
    return kCallsPerRound;
}

void BM_LockTextureRect_NativeAgainstTranslated(benchmark::State& state) {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base = window->base();
    WriteTexture(base);
    const bool saved = FLAGS_native_graphics_resources_storage_().get();
    bench_support::MeasurePair(
        state, kRounds, [&] { return LockUnlockPairs(base, true); }, [&] { return LockUnlockPairs(base, false); });
    FLAGS_native_graphics_resources_storage_().set(saved);
    graphics::testing::ForgetResourcesSwitch();
}
BENCHMARK(BM_LockTextureRect_NativeAgainstTranslated)->Iterations(1);

}  // namespace
