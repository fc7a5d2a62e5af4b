// The title's sin, cos, tan, atan2 and pow natively beside the host libm doing
// the same calls over the same argument arrays in the same run; and the overrides
// (switch test, flush test and register traffic on top of the natives) beside
// the same host calls. Counters: nanoseconds per call for each side (medians of
// the rounds) and their ratio; ratio_min compares the fastest rounds.
//
// Three kinds of stream:
// - Independent: every result goes to an output array, so calls overlap as far
//   as the processor can run them side by side (throughput).
// - Chained: each call's argument carries a dependency on the last result
//   (its bits ANDed with a mask that is zero at run time, then XORed into the
//   argument's, which leaves the argument as drawn), so each call waits for
//   the one before (latency).
// - Wide: arguments far from the small range (angles up to 1e6, pow's bases
//   and exponents over many binades and both signs) with zeros, infinities,
//   NaNs and denormals mixed in, so that the reduction and special paths count.
// The overrides are also timed with the switch on against the same overrides
// with it off (the translated routines), on a context whose flush bits are set
// before every call, as a caller coming from vector code leaves them.
#include <benchmark/benchmark.h>

#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 5;
constexpr size_t kCount = 1024;
constexpr int kPasses = 200;  // passes over the arrays per round

// Special values mixed into the wide arrays, one in every kSpecialEvery.
constexpr size_t kSpecialEvery = 16;
constexpr double kSpecials[] = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, NAN, 0x1p-1074, -0x1p-1040, 1.0, -1.0, 1e300};

// Arguments drawn once: angles in [-pi, pi], atan2 pairs in [-10, 10], pow
// bases in [0.01, 10] and exponents in [-4, 4] (the log2 path), and small
// integer powers of integers (the squaring path); and the wide sets: angles in
// [-1e6, 1e6], atan2 pairs over 1e-6 to 1e6 of either sign, pow bases of
// either sign over 1e-30 to 1e30 with exponents in [-40, 40] (integers for the
// negative bases), each with the special values mixed in.
struct Arguments {
    std::vector<double> angle, y, x, base, exponent, int_base, int_exponent;
    std::vector<double> wide_angle, wide_y, wide_x, wide_base, wide_exponent;
    Arguments() {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> a(-M_PI, M_PI), c(-10.0, 10.0), b(0.01, 10.0), e(-4.0, 4.0);
        std::uniform_int_distribution<int> ib(2, 12), ie(2, 9);
        std::uniform_real_distribution<double> wa(-1e6, 1e6), decades(-6.0, 6.0), wb(-30.0, 30.0), we(-40.0, 40.0);
        std::uniform_int_distribution<int> coin(0, 1);
        const auto special = [&](size_t i) { return kSpecials[(i / kSpecialEvery) % std::size(kSpecials)]; };
        const auto sign = [&] { return coin(random) ? 1.0 : -1.0; };
        for (size_t i = 0; i < kCount; ++i) {
            angle.push_back(a(random));
            y.push_back(c(random));
            x.push_back(c(random));
            base.push_back(b(random));
            exponent.push_back(e(random));
            int_base.push_back(ib(random));
            int_exponent.push_back(ie(random));
            const bool is_special = i % kSpecialEvery == kSpecialEvery - 1;
            wide_angle.push_back(is_special ? special(i) : wa(random));
            wide_y.push_back(is_special ? special(i) : sign() * std::pow(10.0, decades(random)));
            wide_x.push_back(sign() * std::pow(10.0, decades(random)));
            const double magnitude = std::pow(10.0, wb(random));
            const bool negative = coin(random) != 0;
            wide_base.push_back(is_special ? special(i) : negative ? -magnitude : magnitude);
            const double power = we(random);
            wide_exponent.push_back(negative ? std::nearbyint(power) : power);
        }
    }
};

const Arguments& Args() {
    static const Arguments args;
    return args;
}

// One round of one side: F over the arrays kPasses times; answers the calls made.
template <class F>
int64_t Round(F f, const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& out) {
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t i = 0; i < kCount; ++i) out[i] = f(a[i], b[i]);
        benchmark::ClobberMemory();
    }
    return static_cast<int64_t>(kPasses) * static_cast<int64_t>(kCount);
}

// Zero, read at run time, so that the compiler cannot drop the dependency.
uint64_t ChainMask() {
    static volatile uint64_t zero = 0;
    return zero;
}

// The same calls, each argument made to wait for the result before it: its
// first operand's bits XORed with (the last result's bits AND a zero mask).
template <class F>
int64_t ChainedRound(F f, const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& out) {
    const uint64_t mask = ChainMask();
    double last = 0.0;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t i = 0; i < kCount; ++i) {
            const double argument = std::bit_cast<double>(std::bit_cast<uint64_t>(a[i]) ^
                                                          (std::bit_cast<uint64_t>(last) & mask));
            last = f(argument, b[i]);
        }
        out[0] = last;
        benchmark::ClobberMemory();
    }
    return static_cast<int64_t>(kPasses) * static_cast<int64_t>(kCount);
}

enum class Stream { kIndependent, kChained };

template <class Native, class Host>
void Pair(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b, Native native,
          Host host, Stream stream = Stream::kIndependent) {
    std::vector<double> native_out(kCount), host_out(kCount);
    if (stream == Stream::kChained) {
        bench_support::MeasurePair(
            state, kRounds, [&] { return ChainedRound(native, a, b, native_out); },
            [&] { return ChainedRound(host, a, b, host_out); });
        return;
    }
    bench_support::MeasurePair(
        state, kRounds, [&] { return Round(native, a, b, native_out); }, [&] { return Round(host, a, b, host_out); });
}

// The host side: libm through its ordinary calls.
double HostSin(double x, double) { return std::sin(x); }
double HostCos(double x, double) { return std::cos(x); }
double HostAtan2(double y, double x) { return std::atan2(y, x); }
double HostPow(double x, double y) { return std::pow(x, y); }
double HostTan(double x, double) { return std::tan(x); }

double NativeSin(double x, double) { return c_runtime::Sin(x); }
double NativeCos(double x, double) { return c_runtime::Cos(x); }
double NativeTan(double x, double) {  // every bench angle is one tan computes itself
    double out = 0.0;
    c_runtime::Tan(x, &out);
    return out;
}

void BM_SinAgainstHostLibm(benchmark::State& s) { Pair(s, Args().angle, Args().angle, &NativeSin, &HostSin); }
void BM_CosAgainstHostLibm(benchmark::State& s) { Pair(s, Args().angle, Args().angle, &NativeCos, &HostCos); }
void BM_TanAgainstHostLibm(benchmark::State& s) { Pair(s, Args().angle, Args().angle, &NativeTan, &HostTan); }
void BM_Atan2AgainstHostLibm(benchmark::State& s) { Pair(s, Args().y, Args().x, &c_runtime::Atan2, &HostAtan2); }
void BM_PowAgainstHostLibm(benchmark::State& s) { Pair(s, Args().base, Args().exponent, &c_runtime::Pow, &HostPow); }
void BM_PowIntegersAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().int_base, Args().int_exponent, &c_runtime::Pow, &HostPow);
}
// Chained: each call waits for the one before.
void BM_SinChainedAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().angle, Args().angle, &NativeSin, &HostSin, Stream::kChained);
}
void BM_TanChainedAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().angle, Args().angle, &NativeTan, &HostTan, Stream::kChained);
}
void BM_Atan2ChainedAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().y, Args().x, &c_runtime::Atan2, &HostAtan2, Stream::kChained);
}
void BM_PowChainedAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().base, Args().exponent, &c_runtime::Pow, &HostPow, Stream::kChained);
}
// Wide arguments with the special values among them.
void BM_SinWideAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().wide_angle, Args().wide_angle, &NativeSin, &HostSin);
}
void BM_CosWideAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().wide_angle, Args().wide_angle, &NativeCos, &HostCos);
}
void BM_Atan2WideAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().wide_y, Args().wide_x, &c_runtime::Atan2, &HostAtan2);
}
void BM_PowWideAgainstHostLibm(benchmark::State& s) {
    Pair(s, Args().wide_base, Args().wide_exponent, &c_runtime::Pow, &HostPow);
}
BENCHMARK(BM_SinChainedAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_TanChainedAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_Atan2ChainedAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_PowChainedAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_SinWideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_CosWideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_Atan2WideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_PowWideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_SinAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_CosAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_TanAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_Atan2AgainstHostLibm)->Iterations(1);
BENCHMARK(BM_PowAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_PowIntegersAgainstHostLibm)->Iterations(1);

// Through the override with native_math set, as translated callers reach it:
// the arguments in f1 and f2 of one context, the result read from f1.
template <PPCFunc* Override>
struct ThroughOverride {
    PPCContext* ctx;
    uint8_t* base;
    double operator()(double a, double b) const {
        ctx->f1 = a;
        ctx->f2 = b;
        Override(*ctx, base);
        return ctx->f1;
    }
};

template <PPCFunc* Override>
void OverridePair(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b,
                  double (*host)(double, double)) {
    static auto window = kivo::memory::GuestWindow::Create();
    FLAGS_native_math_storage_().set(true);
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    Pair(state, a, b, ThroughOverride<Override>{&ctx, window->base()}, host);
}

void BM_SinOverrideAgainstHostLibm(benchmark::State& s) {
    OverridePair<&sub_825A88A0>(s, Args().angle, Args().angle, &HostSin);
}
void BM_CosOverrideAgainstHostLibm(benchmark::State& s) {
    OverridePair<&sub_825A8978>(s, Args().angle, Args().angle, &HostCos);
}
void BM_PowOverrideAgainstHostLibm(benchmark::State& s) {
    OverridePair<&sub_825A8ED0>(s, Args().base, Args().exponent, &HostPow);
}
// tan's override also brackets the native with the title's two _ctrlfp calls.
void BM_TanOverrideAgainstHostLibm(benchmark::State& s) {
    OverridePair<&sub_825A8A50>(s, Args().angle, Args().angle, &HostTan);
}
BENCHMARK(BM_SinOverrideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_CosOverrideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_PowOverrideAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_TanOverrideAgainstHostLibm)->Iterations(1);

// The overrides chained and over the wide arguments, against the host calls.
void BM_PowOverrideChainedAgainstHostLibm(benchmark::State& s) {
    static auto window = kivo::memory::GuestWindow::Create();
    FLAGS_native_math_storage_().set(true);
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    Pair(s, Args().base, Args().exponent, ThroughOverride<&sub_825A8ED0>{&ctx, window->base()}, &HostPow,
         Stream::kChained);
}
void BM_SinOverrideChainedAgainstHostLibm(benchmark::State& s) {
    static auto window = kivo::memory::GuestWindow::Create();
    FLAGS_native_math_storage_().set(true);
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    Pair(s, Args().angle, Args().angle, ThroughOverride<&sub_825A88A0>{&ctx, window->base()}, &HostSin,
         Stream::kChained);
}
void BM_PowOverrideWideAgainstHostLibm(benchmark::State& s) {
    OverridePair<&sub_825A8ED0>(s, Args().wide_base, Args().wide_exponent, &HostPow);
}
BENCHMARK(BM_PowOverrideChainedAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_SinOverrideChainedAgainstHostLibm)->Iterations(1);
BENCHMARK(BM_PowOverrideWideAgainstHostLibm)->Iterations(1);

// The override as a translated caller reaches it, its switch on against the
// same override with the switch off (the translated routine): arguments in f1
// and f2, r1 at a guest stack, the flush bits set before every call as vector
// code leaves them, the result read from f1. "host" is the translated form.
constexpr uint32_t kStackTop = 0x7000FF00u;

template <PPCFunc* Override>
struct AsTranslatedCallerCalls {
    PPCContext* ctx;
    uint8_t* base;
    bool native;
    double operator()(double a, double b) const {
        FLAGS_native_math_storage_().set(native);
        ctx->r1 = kStackTop;
        ctx->fp_control |= 0x8040u;
        ctx->f1 = a;
        ctx->f2 = b;
        Override(*ctx, base);
        return ctx->f1;
    }
};

template <PPCFunc* Override>
void NativeAgainstTranslated(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b,
                             Stream stream) {
    static auto window = kivo::memory::GuestWindow::Create();
    PPCContext native_ctx{}, translated_ctx{};
    native_ctx.fp_control = translated_ctx.fp_control = 0x1F80;
    Pair(state, a, b, AsTranslatedCallerCalls<Override>{&native_ctx, window->base(), true},
         AsTranslatedCallerCalls<Override>{&translated_ctx, window->base(), false}, stream);
    FLAGS_native_math_storage_().set(true);
    _mm_setcsr(0x1F80);
}

void BM_PowOverrideNativeAgainstTranslated(benchmark::State& s) {
    NativeAgainstTranslated<&sub_825A8ED0>(s, Args().base, Args().exponent, Stream::kIndependent);
}
void BM_PowOverrideChainedNativeAgainstTranslated(benchmark::State& s) {
    NativeAgainstTranslated<&sub_825A8ED0>(s, Args().base, Args().exponent, Stream::kChained);
}
void BM_PowOverrideWideNativeAgainstTranslated(benchmark::State& s) {
    NativeAgainstTranslated<&sub_825A8ED0>(s, Args().wide_base, Args().wide_exponent, Stream::kIndependent);
}
void BM_SinOverrideNativeAgainstTranslated(benchmark::State& s) {
    NativeAgainstTranslated<&sub_825A88A0>(s, Args().angle, Args().angle, Stream::kIndependent);
}
void BM_SinOverrideWideNativeAgainstTranslated(benchmark::State& s) {
    NativeAgainstTranslated<&sub_825A88A0>(s, Args().wide_angle, Args().wide_angle, Stream::kIndependent);
}
BENCHMARK(BM_PowOverrideNativeAgainstTranslated)->Iterations(1);
BENCHMARK(BM_PowOverrideChainedNativeAgainstTranslated)->Iterations(1);
BENCHMARK(BM_PowOverrideWideNativeAgainstTranslated)->Iterations(1);
BENCHMARK(BM_SinOverrideNativeAgainstTranslated)->Iterations(1);
BENCHMARK(BM_SinOverrideWideNativeAgainstTranslated)->Iterations(1);

}  // namespace
