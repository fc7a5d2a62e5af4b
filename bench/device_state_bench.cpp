// The graphics device's state setters, native form against translated form in
// one run (bench_support::MeasurePair: rounds taken in turns, the ratio
// computed in this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound calls of the entry the title reaches, on a
// device record in a guest window of its own. For the setters with an
// override that is sub_<X>, with the switch on for the native side and off
// for the translated one. SetDefaultState has no override (the device set-up
// reaches its native): the native side runs graphics::device_state::
// SetDefaultState with the set-up's callbacks, the translated side
// sub_822ACB90 with the switch off, so that every setter it reaches runs
// translated too. The title's register writers and screen scissor, which are
// not translated, are bound to empty bodies for both sides.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstring>
#include <memory>

#include "graphics/device_state/default_state.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "guest/unbuilt_body.h"
#include "hooks/device_state_calls.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace {

namespace ds = graphics::device_state;

constexpr uint32_t kDevice = 0x40010000u;
constexpr uint32_t kSurface = 0x40020000u;
constexpr uint32_t kTexture = 0x40020100u;
constexpr uint32_t kViewport = 0x40020200u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;
constexpr int64_t kDefaultStatesPerRound = 200;

// The title's default tables: every entry a setter with a native (the empty
// function for the states that have none), as the title's tables name them.
constexpr uint32_t kRenderSetters[] = {0x822A18D8u, 0x822A1920u, 0x822A1950u, 0x822A1990u, 0x822A1260u,
                                       0x822A1290u, 0x822A1790u, 0x822A12C0u, 0x822A1728u, 0x822A1300u,
                                       0x822A1420u, 0x822A14B0u, 0x822A1390u, 0x822A1EB0u, 0x822A2220u,
                                       0x822A2A40u, 0x822A3D20u, 0x82106540u};
constexpr uint32_t kSamplerSetters[] = {0x822A31A0u, 0x822A31F0u, 0x822A3240u, 0x822A2BF8u, 0x822A2A70u,
                                        0x822A2D80u, 0x822A3030u, 0x822A30B0u, 0x822A2E70u, 0x82106540u};

void EmptyBody(PPCContext&, uint8_t*) {}

void PlaceInLookupTable(uint8_t* base, uint32_t guest_address) {
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host; ++m) {
        if (m->guest == guest_address) {
            std::memcpy(base + guest::LookupSlotAddress(guest_address), &m->host, sizeof(m->host));
            return;
        }
    }
}

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        uint8_t* base = window->base();
        auto put = [base](uint32_t at, uint32_t value) { guest::store_be<uint32_t>(base, at, value); };
        put(0x82001BE4u, 0x3F000000u);  // the viewport scale
        for (uint32_t k = 0; k < 6; ++k) put(0x82013600u + 4 * k, k < 4 ? 640u >> (k & 1) : 0x3F800000u * (k - 4));
        for (uint32_t k = 0; k < 4; ++k) put(0x82013618u + 4 * k, 100u * k);
        // A 1280 x 720 colour surface, a texture, a viewport.
        put(kSurface + 0x18, 0x00010000u);
        put(kSurface + 0x1C, 0x00020000u);
        put(kSurface + 0x24, (1279u << 18) | (719u << 3));
        for (uint32_t k = 0; k < 6; ++k) put(kTexture + 0x1C + 4 * k, 0x10203040u * (k + 1));
        for (uint32_t k = 0; k < 4; ++k) put(kViewport + 4 * k, 320u >> k);
        put(kViewport + 16, 0);
        put(kViewport + 20, 0x3F800000u);
        put(kDevice + ds::kCurrentFence, 1);
        put(kDevice + ds::kRenderTargets, kSurface);
        put(kDevice + ds::kScissorTestEnable, 1);
        for (uint32_t i = 0; i < ds::kRenderStateCount; ++i) {
            const uint32_t at = ds::kDefaultRenderStates + ds::kDefaultEntrySize * i;
            put(at + 4, kRenderSetters[i % std::size(kRenderSetters)]);
            put(at + 8, i & 3);
        }
        for (uint32_t j = 0; j < ds::kSamplerStateCount; ++j) {
            const uint32_t at = ds::kDefaultSamplerStates + ds::kDefaultEntrySize * j;
            put(at + 4, kSamplerSetters[j % std::size(kSamplerSetters)]);
            put(at + 8, j & 1);
        }
        // The title's indirect calls find the setters in the lookup table.
        for (uint32_t setter : kRenderSetters) PlaceInLookupTable(base, setter);
        for (uint32_t setter : kSamplerSetters) PlaceInLookupTable(base, setter);
        for (uint32_t writer : {0x822ADE30u, 0x822ADC08u, 0x822A0F80u}) guest::BindBody(writer, &EmptyBody);
    }
};
uint8_t* Base() {
    static Window w;
    return w.window->base();
}

auto& Switch() { return FLAGS_native_device_state_storage_(); }

// One side: the override called kCallsPerRound times with the switch set to
// `native`, on a context of its own.
struct Side {
    PPCFunc* fn;
    bool native;
    uint64_t r4, r5, r6;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        Switch().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = kDevice, ctx.r4 = r4, ctx.r5 = r5, ctx.r6 = r6;
            fn(ctx, base);
            benchmark::ClobberMemory();
        }
        Switch().set(true);
        return kCallsPerRound;
    }
};

void RunPair(benchmark::State& state, PPCFunc* fn, uint64_t r4, uint64_t r5, uint64_t r6) {
    Side native{fn, true, r4, r5, r6};
    Side translated{fn, false, r4, r5, r6};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}

#define QEL_DEVICE_BENCH(name, fn, r4, r5, r6)                                                        \
    void BM_##name##_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, fn, r4, r5, r6); } \
    BENCHMARK(BM_##name##_NativeAgainstTranslated)->Iterations(1);

// Sampler 5's AddressU; a texture bound to sampler 3 and its dirty bit; the
// viewport; ZFunc; colour target 1.
QEL_DEVICE_BENCH(SetSamplerStateAddressU, &sub_822A31A0, 5, 2, 0)
QEL_DEVICE_BENCH(SetTexture, &sub_822A6008, 3, kTexture, 0x0000010000000000ull)
QEL_DEVICE_BENCH(SetViewport, &sub_822A3518, kViewport, 0, 0)
QEL_DEVICE_BENCH(SetRenderStateZFunc, &sub_822A1950, 3, 0, 0)
QEL_DEVICE_BENCH(SetRenderTargetExternal, &sub_822A4340, 1, kSurface, 0)
QEL_DEVICE_BENCH(SetRenderTarget0External, &sub_822A4340, 0, kSurface, 0)
QEL_DEVICE_BENCH(DirtyAllState, &sub_822A3B90, 1, 0, 0)
QEL_DEVICE_BENCH(SetShaderGprAllocation, &sub_822A8A60, 0, 40, 24)

// One whole SetDefaultState per operation.
struct DefaultStateSide {
    bool native;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        Switch().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kDefaultStatesPerRound; ++i) {
            ctx.r1 = kStack, ctx.r3 = kDevice;
            if (native) {
                const hooks::DeviceStateCalls calls(ctx, base, kDevice);
                ds::SetDefaultState(base, kDevice, calls);
            } else {
                sub_822ACB90(ctx, base);
            }
            benchmark::ClobberMemory();
        }
        Switch().set(true);
        return kDefaultStatesPerRound;
    }
};

void BM_SetDefaultState_NativeAgainstTranslated(benchmark::State& state) {
    DefaultStateSide native{true};
    DefaultStateSide translated{false};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_SetDefaultState_NativeAgainstTranslated)->Iterations(1);

}  // namespace
