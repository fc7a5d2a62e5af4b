// The light glows' billboard quads, native against translated in one run:
// Billboards::BuildVertices over one list of 1,000 lights (nine in ten drawn,
// the rest behind the camera or too dim), the ring's used count and the
// command list put back before every build. Figures are per build.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "command_list/list_record.h"
#include "frame_pacing/billboard_override.h"
#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "qel_pch.h"
#include "records/light_billboards.h"
#include "sprites/flags.h"
#include "support/paired.h"

namespace {

namespace cl = command_list;
namespace lb = light_billboards;

constexpr uint32_t kStack = 0x70FFFF00u;
constexpr uint32_t kList = 0x40001000u;
constexpr uint32_t kSlots = 0x40100000u;
constexpr uint32_t kPass = 0x40002000u;
constexpr uint32_t kView = 0x40003000u;
constexpr uint32_t kMaterial = 0x40003100u;
constexpr uint32_t kLights = 0x40010000u;
constexpr uint32_t kLightCount = 1000;

// Guest memory is big-endian, so values go through store_be: 1.0f lands as the bytes 3F 80 00 00.
void PutF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }
void PutU(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

uint8_t* Base() {
    // The static pointer owns the guest memory for the rest of the process, and the lambda fills
    // it only on the first call. Later builds reuse the same lights, pass and material.
    static std::unique_ptr<kivo::memory::Memory> memory = [] {
        auto made = kivo::memory::Memory::Create();
        if (!made) std::abort();
        uint8_t* base = made->virtual_membase();
        PutF(base, lb::kOneWord, 1.0f);
        PutF(base, lb::kZeroWord, 0.0f);
        PutF(base, lb::kGlowLimit, 900.0f);
        PutF(base, lb::kSizeScale, 1.25f);
        PutF(base, lb::kDepthOffset, -0.5f);
        PutU(base, lb::kDeclarationWord, 0x0DEC0001u);
        // Capacity is written once, here; Build resets only the used count and the write pointer.
        PutU(base, kList + cl::kCapacity, 1u << 16);
        const float view[4][4] = {{0.8f, 0.1f, 0.59f, 0}, {-0.1f, 0.99f, 0.05f, 0}, {-0.59f, 0.0f, 0.8f, 0}, {3, 4, 5, 1}};
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                PutF(base, kPass + lb::Element(lb::kViewMatrix, row, column), view[row][column]);
        PutF(base, kPass + lb::kEyeX, 10.0f);
        PutF(base, kPass + lb::kEyeY, 5.0f);
        PutF(base, kPass + lb::kEyeZ, -20.0f);
        PutF(base, kPass + lb::kTargetX, 12.0f);
        PutF(base, kPass + lb::kTargetZ, 80.0f);
        PutF(base, kPass + lb::kGlowDistance, 600.0f);
        PutU(base, kView + lb::kViewPass, kPass);
        PutU(base, kMaterial + lb::kKind, 64);
        PutU(base, kMaterial + lb::kLightCount, kLightCount);
        PutU(base, kMaterial + lb::kLights, kLights);
        for (uint32_t i = 0; i < kLightCount; ++i) {
            const uint32_t light = kLights + lb::kLightSize * i;
            // Of every ten lights, the one ending in 3 is put at z -100, behind the eye at z -20,
            // and the one ending in 7 gets zero width and height. That makes 100 of each kind
            // among the 1,000; the others lie between z 20 and 404.
            const bool behind = i % 10 == 3, dim = i % 10 == 7;
            PutF(base, light + lb::kLightX, static_cast<float>(i % 37) * 3.5f - 60.0f);
            PutF(base, light + lb::kLightY, static_cast<float>(i % 11) * 0.75f);
            PutF(base, light + lb::kLightZ, behind ? -100.0f : 20.0f + static_cast<float>(i % 97) * 4.0f);
            // The remainder keeps each channel within 0 to 255: light 20 has 140 in its first
            // channel, and its fourth, 140 + 150 = 290, wraps to 34.
            for (uint32_t c = 0; c < 4; ++c) PutF(base, light + lb::kRed + 4 * c, static_cast<float>((i * 7 + c * 50) % 256));
            PutF(base, light + lb::kWidth, dim ? 0.0f : 1.5f);
            PutF(base, light + lb::kHeight, dim ? 0.0f : 2.0f);
        }
        return made;
    }();
    return memory->virtual_membase();
}

// One build from an empty ring half and an empty list; answers the vertices drawn.
uint32_t Build(PPCFunc* function) {
    uint8_t* base = Base();
    // All three words go back together, so every build writes to the same place and the ring and
    // list never fill up over thousands of builds.
    PutU(base, lb::kRingUsed, 0);
    PutU(base, kList + cl::kUsed, 0);
    PutU(base, kList + cl::kWritePointer, kSlots);
    // A fresh zeroed context keeps registers from leaking between builds; the stack pointer then
    // has to be set, as zero is no usable stack.
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.fp_control = 0x1F80u;
    ctx.r3 = kView;
    ctx.r4 = kList;
    ctx.r5 = kMaterial;
    function(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

void BM_BuildBillboardVertices1000Lights(benchmark::State& state) {
    // The plain entry point obeys this switch, while the __imp__ one is the translated body
    // itself, so setting it once is enough for both sides.
    FLAGS_native_billboards_storage_().set(true);
    // Compares the returned counts only, not the vertices written. It also creates the guest
    // memory before timing begins.
    if (Build(&sub_8209C6E0) != Build(&__imp__sub_8209C6E0)) {
        state.SkipWithError("the two forms drew different counts");
        return;
    }
    constexpr int kBuildsPerRound = 50;
    auto side = [](PPCFunc* function) {
        // The function pointer is captured by value because the inner lambda outlives side's
        // parameter. It returns the number of builds it made, so that the time can be stated per
        // build.
        return [function]() -> int64_t {
            uint32_t drawn = 0;
            for (int k = 0; k < kBuildsPerRound; ++k) drawn += Build(function);
            benchmark::DoNotOptimize(drawn);
            return kBuildsPerRound;
        };
    };
    bench_support::MeasurePair(state, 40, side(&sub_8209C6E0), side(&__imp__sub_8209C6E0));
    // One more build after the measurement supplies the count, outside the timed rounds.
    state.counters["vertices"] = Build(&sub_8209C6E0);
}
// A single iteration is enough, since MeasurePair is given its own 40 rounds.
BENCHMARK(BM_BuildBillboardVertices1000Lights)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
