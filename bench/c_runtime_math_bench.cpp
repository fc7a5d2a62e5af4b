// The title's sin, cos, atan2 and pow natively, each beside the host libm
// call in the same run, over the same spread of arguments; and the overrides
// (switch test, flush test and register traffic) on top of the natives.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"

namespace {

constexpr size_t kCount = 1024;  // a power of two, for the index mask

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

template <double (*F)(double)>
void Unary(benchmark::State& state) {
    const auto& v = Args().angle;
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(F(v[i++ & (kCount - 1)]));
}

template <double (*F)(double, double)>
void Binary(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b) {
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & (kCount - 1);
        benchmark::DoNotOptimize(F(a[k], b[k]));
    }
}

double HostSin(double x) { return std::sin(x); }
double HostCos(double x) { return std::cos(x); }
double HostAtan2(double y, double x) { return std::atan2(y, x); }
double HostPow(double x, double y) { return std::pow(x, y); }

void BM_Sin_Native(benchmark::State& s) { Unary<&c_runtime::Sin>(s); }
void BM_Sin_HostLibm(benchmark::State& s) { Unary<&HostSin>(s); }
void BM_Cos_Native(benchmark::State& s) { Unary<&c_runtime::Cos>(s); }
void BM_Cos_HostLibm(benchmark::State& s) { Unary<&HostCos>(s); }
void BM_Atan2_Native(benchmark::State& s) { Binary<&c_runtime::Atan2>(s, Args().y, Args().x); }
void BM_Atan2_HostLibm(benchmark::State& s) { Binary<&HostAtan2>(s, Args().y, Args().x); }
void BM_Pow_Native(benchmark::State& s) { Binary<&c_runtime::Pow>(s, Args().base, Args().exponent); }
void BM_Pow_HostLibm(benchmark::State& s) { Binary<&HostPow>(s, Args().base, Args().exponent); }
void BM_PowIntegers_Native(benchmark::State& s) { Binary<&c_runtime::Pow>(s, Args().int_base, Args().int_exponent); }
void BM_PowIntegers_HostLibm(benchmark::State& s) { Binary<&HostPow>(s, Args().int_base, Args().int_exponent); }

BENCHMARK(BM_Sin_Native);
BENCHMARK(BM_Sin_HostLibm);
BENCHMARK(BM_Cos_Native);
BENCHMARK(BM_Cos_HostLibm);
BENCHMARK(BM_Atan2_Native);
BENCHMARK(BM_Atan2_HostLibm);
BENCHMARK(BM_Pow_Native);
BENCHMARK(BM_Pow_HostLibm);
BENCHMARK(BM_PowIntegers_Native);
BENCHMARK(BM_PowIntegers_HostLibm);

// Through the override, as translated callers reach it.
void OverrideCall(benchmark::State& state, PPCFunc* fn, const std::vector<double>& a, const std::vector<double>& b) {
    static auto window = kivo::memory::GuestWindow::Create();
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & (kCount - 1);
        ctx.f1 = a[k];
        ctx.f2 = b[k];
        fn(ctx, window->base());
        benchmark::DoNotOptimize(ctx.f1);
    }
}

void BM_Sin_Override(benchmark::State& s) { OverrideCall(s, &sub_825A88A0, Args().angle, Args().angle); }
void BM_Atan2_Override(benchmark::State& s) { OverrideCall(s, &sub_825A8770, Args().y, Args().x); }
void BM_Pow_Override(benchmark::State& s) { OverrideCall(s, &sub_825A8ED0, Args().base, Args().exponent); }
BENCHMARK(BM_Sin_Override);
BENCHMARK(BM_Atan2_Override);
BENCHMARK(BM_Pow_Override);

}  // namespace
