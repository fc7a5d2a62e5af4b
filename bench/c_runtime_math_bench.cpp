// The title's sin, cos, tan, atan2 and pow natively beside the host libm doing
// the same calls over the same argument arrays in the same run; and the overrides
// (switch test, flush test and register traffic on top of the natives) beside
// the same host calls. Each side writes every result to an output array, so
// both are measured as the same stream of independent calls. Counters:
// nanoseconds per call for each side (medians of the rounds) and their ratio;
// ratio_min compares the fastest rounds.
#include <benchmark/benchmark.h>

#include <cmath>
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

// Arguments drawn once: angles in [-pi, pi], atan2 pairs in [-10, 10], pow
// bases in [0.01, 10] and exponents in [-4, 4] (the log2 path), and small
// integer powers of integers (the squaring path).
struct Arguments {
    std::vector<double> angle, y, x, base, exponent, int_base, int_exponent;
    Arguments() {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> a(-M_PI, M_PI), c(-10.0, 10.0), b(0.01, 10.0), e(-4.0, 4.0);
        std::uniform_int_distribution<int> ib(2, 12), ie(2, 9);
        for (size_t i = 0; i < kCount; ++i) {
            angle.push_back(a(random));
            y.push_back(c(random));
            x.push_back(c(random));
            base.push_back(b(random));
            exponent.push_back(e(random));
            int_base.push_back(ib(random));
            int_exponent.push_back(ie(random));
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

template <class Native, class Host>
void Pair(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b, Native native,
          Host host) {
    std::vector<double> native_out(kCount), host_out(kCount);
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

}  // namespace
