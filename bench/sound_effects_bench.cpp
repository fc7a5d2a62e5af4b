// The sound effects' frames, translated against a host reference: the
// complex transform and the real post-processing of 256 and 1,024 floats
// (the spectrum analyser's frame and a larger one), and the equaliser's
// frame of 256 samples through its ten sections. The host references are a
// plain radix-2 transform with a twiddle table and the same post-processing,
// and the sections' recursion in host floats. Counter: the time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "qel_pch.h"
#include "records/sound_effects.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace {

namespace se = sound_effects;
namespace eq = sound_effects::equalizer;

constexpr uint32_t kArray = test_support::kScratch + 0x4000u;
constexpr uint32_t kEqualizer = test_support::kScratch + 0x1000u;
constexpr uint32_t kFrame = test_support::kScratch + 0x2000u;
constexpr uint32_t kSamples = test_support::kScratch + 0x3000u;

std::vector<float> Signal(uint32_t n) {
    std::vector<float> out(n);
    for (uint32_t j = 0; j < n; ++j) out[j] = std::sin(0.37f * static_cast<float>(j)) + 0.25f * std::cos(1.9f * static_cast<float>(j));
    return out;
}

struct World {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        test_support::physics::WriteK(image, se::words::kTwo, 2.0f);  // the transform's 2
        for (uint32_t i = 0; i < eq::kSectionCount; ++i) {
            image.Write<float>(se::words::kTangents + 4 * i, std::tan(0.02f * std::pow(1.6f, static_cast<float>(i))));
            image.Write<float>(se::words::kCosines + 4 * i, -std::cos(0.04f * std::pow(1.6f, static_cast<float>(i))));
        }
    }
    void Load(uint32_t at, const std::vector<float>& values) const {
        for (size_t i = 0; i < values.size(); ++i) image.Write<float>(at + 4 * static_cast<uint32_t>(i), values[i]);
    }
};

void PerFrame(benchmark::State& state) {
    // Seconds per frame (shown with its unit prefix, e.g. 8.3us).
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TransformTranslated(benchmark::State& state) {
    World w;
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const std::vector<float> input = Signal(n);
    for (auto _ : state) {
        w.Load(kArray, input);
        w.ctx.r3 = n;
        w.ctx.r4 = kArray;
        sub_825A54C0(w.ctx, w.image.base());
        w.ctx.r3 = n;
        w.ctx.r4 = kArray;
        sub_825A3B80(w.ctx, w.image.base());
        benchmark::DoNotOptimize(w.image.Read<uint32_t>(kArray));
    }
    PerFrame(state);
}

// The host reference: the complex transform of the n/2 pairs (radix 2,
// positive exponent, a twiddle table made once) and the real
// post-processing with its twiddles from a table.
void TransformHost(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0)), half = n / 2;
    const std::vector<float> input = Signal(n);
    std::vector<std::complex<float>> twiddles(half), post(n / 4);
    for (uint32_t k = 0; k < half; ++k) twiddles[k] = std::polar(1.0f, 2.0f * std::numbers::pi_v<float> * k / half);
    for (uint32_t k = 0; k < n / 4; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * k / n;
        post[k] = {0.5f * (1.0f - std::sin(angle)), 0.5f * std::cos(angle)};
    }
    std::vector<std::complex<float>> z(half);
    for (auto _ : state) {
        for (uint32_t k = 0; k < half; ++k) z[k] = {input[2 * k], input[2 * k + 1]};
        for (uint32_t i = 1, j = 0; i < half; ++i) {
            uint32_t bit = half >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(z[i], z[j]);
        }
        for (uint32_t len = 2; len <= half; len <<= 1)
            for (uint32_t i = 0; i < half; i += len)
                for (uint32_t k = 0; k < len / 2; ++k) {
                    const std::complex<float> t = twiddles[k * (half / len)] * z[i + k + len / 2];
                    z[i + k + len / 2] = z[i + k] - t;
                    z[i + k] += t;
                }
        for (uint32_t k = 1; k < n / 4; ++k) {
            const std::complex<float> x = z[k] - std::conj(z[half - k]);
            const std::complex<float> y = post[k] * x;
            z[k] -= y;
            z[half - k] += std::conj(y);
        }
        z[0] = {z[0].real() + z[0].imag(), z[0].real() - z[0].imag()};
        benchmark::DoNotOptimize(z.data());
    }
    PerFrame(state);
}

void EqualizerTranslated(benchmark::State& state) {
    World w;
    w.ctx.r3 = kEqualizer;
    w.ctx.r4 = 0;
    sub_825A5CC0(w.ctx, w.image.base());  // the constructor: gains P, the sections' coefficients
    for (uint32_t i = 0; i < eq::kSectionCount; ++i) w.image.Write<float>(kEqualizer + eq::kGains + 4 * i, 0.5f + 0.1f * i);
    w.ctx.r3 = kEqualizer;
    sub_825A5BF0(w.ctx, w.image.base());
    // The frame the stand-in accessor describes: its samples' address at +20.
    w.image.Write<uint32_t>(kFrame + 20, kSamples);
    const std::vector<float> input = Signal(256);
    for (auto _ : state) {
        w.Load(kSamples, input);
        w.ctx.r3 = kEqualizer;
        w.ctx.r4 = kFrame;
        sub_825A5838(w.ctx, w.image.base());
        benchmark::DoNotOptimize(w.image.Read<uint32_t>(kSamples));
    }
    PerFrame(state);
}

// The host reference: the same ten sections in the allpass form, host floats.
void EqualizerHost(benchmark::State& state) {
    struct Section {
        float a, b, h, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<Section> sections;
    for (uint32_t i = 0; i < eq::kSectionCount; ++i) {
        const float t = std::tan(0.02f * std::pow(1.6f, static_cast<float>(i)));
        const float g = 0.5f + 0.1f * i, x = g > 1.0f ? 1.0f : g;
        const float a = (t - x) / (t + x);
        sections.push_back({a, (1.0f - a) * -std::cos(0.04f * std::pow(1.6f, static_cast<float>(i))), (g - 1.0f) * 0.5f});
    }
    const std::vector<float> input = Signal(256);
    std::vector<float> frame(256);
    for (auto _ : state) {
        frame = input;
        for (float& sample : frame) {
            float v = sample;
            for (Section& s : sections) {
                const float all = -s.a * v + s.b * s.x1 + s.x2 - s.b * s.y1 + s.a * s.y2;
                const float out = v + s.h * (v - all);
                s.x2 = s.x1, s.x1 = v, s.y2 = s.y1, s.y1 = all;
                v = out;
            }
            sample = v;
        }
        benchmark::DoNotOptimize(frame.data());
    }
    PerFrame(state);
}

BENCHMARK(TransformTranslated)->Arg(256)->Arg(1024);
BENCHMARK(TransformHost)->Arg(256)->Arg(1024);
BENCHMARK(EqualizerTranslated);
BENCHMARK(EqualizerHost);

}  // namespace
