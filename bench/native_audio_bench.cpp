// The host audio output: one guest frame's conversion, 5.1 and stereo,
// against a scalar host reference written from the mixing rule (checked once
// to be bit for bit the same before timing), and the whole stream callback
// with one queued frame (its submission through the guest override included),
// with the host allocations per call after warming up (none: buffers are
// recycled).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "native_audio/audio_system.h"
#include "native_audio/downmix.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/host_allocations.h"

namespace {

// Times audio conversion and the stream callback on one guest frame: six planes of 256 big-endian
// floats, one plane after another at kSamples. Frame() lays those samples down and the benchmarks
// then only read them. For each output layout the library routine and its scalar reference take
// the same planes and the same Mix(), and CheckOnce runs before the library loop is timed. The
// callback benchmark builds a kernel state and an audio system over the same guest memory,
// registers a client, then submits and pulls frames through the stream that SinkOutput hands out.
constexpr uint32_t kSamples = 0x40010000u;
constexpr uint32_t kClient = 0x40000000u;
constexpr uint32_t kFrame = 0x40000100u;
constexpr uint32_t kCallback = 0x82400000u;

// The reference: each sample of each plane read big-endian, then the rule's
// steps one by one.
float ReadBe(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
// A NaN fails both comparisons and comes out unchanged.
float ClampRef(float v) {
    if (v < -1.0f) v = -1.0f;
    if (v > 1.0f) v = 1.0f;
    return v;
}
void Reference51(const uint8_t* base, float* out, const float* mix) {
    for (int n = 0; n < 256; ++n) {
        for (int c = 0; c < 6; ++c) {
            // Planes lie 256 samples apart, while the output puts six channels side by side: n =
            // 1, c = 2 reads sample 513 and writes out[8].
            float v = ReadBe(base, kSamples + 4u * (c * 256 + n));
            // The mix is interleaved stereo, so it reaches the first two channels only, and it is
            // added before the clamp.
            if (c < 2) v += mix[2 * n + c];
            out[6 * n + c] = ClampRef(v);
        }
    }
}
// Each side sums its own plane, the mix, plane 2 and plane 4 or 5; plane 3 is not read. The
// additions stay separate and in this order because float rounding depends on it and CheckOnce
// compares bits.
void ReferenceStereo(const uint8_t* base, float* out, const float* mix) {
    const float k = std::bit_cast<float>(0x3F3504F3u), g = std::bit_cast<float>(0x3F15F61Au);
    for (int n = 0; n < 256; ++n) {
        for (int side = 0; side < 2; ++side) {
            float v = ReadBe(base, kSamples + 4u * (side * 256 + n)) + mix[2 * n + side];
            v = v + ReadBe(base, kSamples + 4u * (2 * 256 + n)) * k;
            v = v + ReadBe(base, kSamples + 4u * ((4 + side) * 256 + n)) * k;
            // Scaling comes before the clamp, so a sum above 1 can still come out unclipped.
            out[2 * n + side] = ClampRef(v * g);
        }
    }
}

// The fill runs on the first call only; later calls count on GuestMemory giving the same memory
// with these samples still in it.
uint8_t* Frame() {
    uint8_t* base = bench_support::GuestMemory();
    static bool filled = [&] {
        // Values run from -200/150 to 200/150, about -1.33 to 1.33, so both ends of the clamp are
        // exercised. Sample 0 is -1.33 and must come out as -1 where nothing is added to it.
        for (int i = 0; i < 1536; ++i) guest::store_be<float>(base, kSamples + 4u * i, static_cast<float>((i * 37) % 401 - 200) / 150.0f);
        return true;
    }();
    (void)filled;
    return base;
}

// 512 values are 256 stereo pairs, from 0 to 16/64 = 0.25; a divisor of 64 keeps each one exact in
// a float.
std::array<float, 512> Mix() {
    std::array<float, 512> mix;
    for (int i = 0; i < 512; ++i) mix[i] = static_cast<float>(i % 17) / 64.0f;
    return mix;
}

// Runs outside the timed loop, and a mismatch ends the whole process, so no figure is reported for
// a conversion that disagrees with the reference.
void CheckOnce(bool stereo) {
    uint8_t* base = Frame();
    const auto mix = Mix();
    std::vector<float> native(stereo ? 512 : 1536), reference(native.size());
    const auto* planes = reinterpret_cast<const float*>(base + kSamples);
    if (stereo) {
        audio::ToInterleavedStereo(planes, 256, native.data(), mix.data());
        ReferenceStereo(base, reference.data(), mix.data());
    } else {
        audio::ToInterleaved51(planes, 256, native.data(), mix.data());
        Reference51(base, reference.data(), mix.data());
    }
    // A byte comparison is stricter than ==: 0.0 and -0.0 count as different.
    if (std::memcmp(native.data(), reference.data(), native.size() * 4) != 0) {
        std::fprintf(stderr, "conversion differs from the reference\n");
        std::abort();
    }
}

void BM_Convert51(benchmark::State& state) {
    CheckOnce(false);
    const auto* planes = reinterpret_cast<const float*>(Frame() + kSamples);
    const auto mix = Mix();
    std::vector<float> out(1536);
    for (auto _ : state) {
        audio::ToInterleaved51(planes, 256, out.data(), mix.data());
        // Makes the output buffer visible to the optimizer as used, so the conversion's stores
        // cannot be dropped.
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Convert51);

void BM_Convert51Reference(benchmark::State& state) {
    const uint8_t* base = Frame();
    const auto mix = Mix();
    std::vector<float> out(1536);
    for (auto _ : state) {
        Reference51(base, out.data(), mix.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Convert51Reference);

void BM_ConvertStereo(benchmark::State& state) {
    CheckOnce(true);
    const auto* planes = reinterpret_cast<const float*>(Frame() + kSamples);
    const auto mix = Mix();
    std::vector<float> out(512);
    for (auto _ : state) {
        audio::ToInterleavedStereo(planes, 256, out.data(), mix.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ConvertStereo);

void BM_ConvertStereoReference(benchmark::State& state) {
    const uint8_t* base = Frame();
    const auto mix = Mix();
    std::vector<float> out(512);
    for (auto _ : state) {
        ReferenceStereo(base, out.data(), mix.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ConvertStereoReference);

// The stream the callback puts to, and an output that opens it.
class Sink final : public native_audio::OutputStream, public native_audio::FrameSink {
public:
    const native_audio::DeviceFormat& device() const override { return format_; }
    // Six channels of 256 floats make the 6144 bytes that the benchmark asks the callback for.
    int channels() const override { return 6; }
    void Resume() override {}
    // Accepts the data and keeps nothing, so no device or copying cost of the sink enters the
    // figure.
    bool Put(const void* data, int bytes) override {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(bytes);
        return true;
    }
    std::string Error() const override { return {}; }

private:
    native_audio::DeviceFormat format_;
};
// Does not own the stream: Open sets it and the caller of Open receives the unique_ptr. It must
// not be used once that owner has let the stream go.
Sink* g_sink = nullptr;
class SinkOutput final : public native_audio::Output {
public:
    std::unique_ptr<native_audio::OutputStream> Open(int) override {
        auto sink = std::make_unique<Sink>();
        g_sink = sink.get();
        return sink;
    }
};

void NoFrame(PPCContext&, uint8_t*) {}  // the title's callback, submitting nothing here
// Copies three words from r3 + 12 to r4 and returns 0 in r3. For kFrame, the word at + 20, which
// the benchmark sets to kSamples, lands at r4 + 8.
void GetInfo(PPCContext& ctx, uint8_t* base) {
    for (uint32_t i = 0; i < 3; ++i) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4) + 4 * i,
                                  guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 12 + 4 * i));
    }
    ctx.r3 = 0;
}

// The library may call this function several times while it settles the iteration count, so each
// call builds everything anew and undoes its bindings at the end.
void BM_CallbackWithOneQueuedFrame(benchmark::State& state) {
    uint8_t* base = Frame();
    auto memory = kivo::memory::Memory::CreateOver(base);
    auto kernel = std::make_unique<kivo::system::KernelState>(nullptr, memory.get());
    kivo::runtime::FunctionDispatcher dispatcher;
    kivo::runtime::BindFunction(kCallback, &NoFrame);
    guest::BindBody(0x8245F718u, &GetInfo);
    native_audio::QelAudioSystem::Outputs outputs;
    outputs.device = std::make_unique<SinkOutput>();
    auto system = std::make_unique<native_audio::QelAudioSystem>(&dispatcher, std::move(outputs));
    system->Setup(kernel.get());
    guest::store_be<uint32_t>(base, kFrame + 20, kSamples);
    guest::store_be<uint32_t>(base, kClient + 16, 0);
    PPCContext ctx{};
    ctx.r1 = 0x70008000u;
    ctx.r3 = kClient;
    ctx.r4 = kCallback;
    // Registers kCallback for kClient; this has to come before the first submission in run().
    sub_824657E0(ctx, base);

    // One run submits one frame and asks for one frame's bytes, 256 x 6 x 4 = 6144. The context is
    // fresh each time because the call may change its registers.
    const auto run = [&] {
        PPCContext call{};
        call.r1 = 0x70008000u;
        call.r3 = kClient;
        call.r4 = kFrame;
        sub_82465870(call, base);
        native_audio::QelAudioSystem::StreamCallback(nullptr, g_sink, 6144, 6144);
    };
    for (int i = 0; i < 16; ++i) run();  // warming up: the spare buffer exists
    // Read after the warm-up, so the first buffers' allocations are left out. One allocation in
    // the 100 calls that follow would show as 0.01.
    const uint64_t before = bench_support::HostAllocations();
    for (int i = 0; i < 100; ++i) run();
    const double allocations = static_cast<double>(bench_support::HostAllocations() - before) / 100.0;
    for (auto _ : state) run();
    state.counters["allocs_per_call"] = allocations;
    // The system goes before the kernel state it was set up with, and the bindings go last, when
    // the system that could reach them no longer exists.
    system->Shutdown();
    system.reset();
    kernel.reset();
    guest::UnbindBody(0x8245F718u);
    kivo::runtime::UnbindFunction(kCallback);
}
BENCHMARK(BM_CallbackWithOneQueuedFrame);

}  // namespace
