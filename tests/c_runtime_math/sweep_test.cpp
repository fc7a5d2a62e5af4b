// Sweeps against the host's libm: the title's approximations are within a few
// units in the last place of the correctly rounded results, so a wrong
// constant, a wrong table entry or a step out of order shows as a large error.
// Each sweep reports its worst case.
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "math_cases.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

struct SweepCase {
    const char* name;
    PPCFunc* function;
    std::function<double(double, double)> reference;
    double a_low, a_high;  // f1 drawn uniformly from [a_low, a_high]
    double b_low, b_high;  // f2 likewise (unused by one-argument functions)
    // Results smaller than this in magnitude are compared by absolute error,
    // in units of its ulp (sin and cos lose relative accuracy near zeros).
    double floor;
    uint64_t max_ulps_nearest;
    // Under the directed modes; 0: not swept there.
    uint64_t max_ulps_directed;
};

struct SweepRun {
    SweepCase c;
    Rounding rounding;
};

void PrintTo(const SweepRun& run, std::ostream* out) { *out << run.c.name << " under " << Name(run.rounding); }

class Sweep : public testing::TestWithParam<SweepRun> {};

TEST_P(Sweep, StaysWithinAFewUlpsOfLibm) {
    const SweepCase& c = GetParam().c;
    const Rounding rounding = GetParam().rounding;
    const uint64_t max_ulps = rounding == R::kNearest ? c.max_ulps_nearest : c.max_ulps_directed;
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> da(c.a_low, c.a_high), db(c.b_low, c.b_high);
    const double floor_ulp = c.floor > 0 ? std::nextafter(c.floor, HUGE_VAL) - c.floor : 0;
    uint64_t worst = 0;
    double worst_a = 0, worst_b = 0;
    for (int i = 0; i < 20000; ++i) {
        const double a = da(random), b = db(random);
        const double got = CallFloat(c.function, rounding, a, b);
        const double want = c.reference(a, b);  // the host runs round-to-nearest here
        ASSERT_EQ(std::isnan(got), std::isnan(want)) << c.name << "(" << a << ", " << b << ") = " << got;
        if (std::isnan(want)) continue;
        const uint64_t ulps = std::fabs(want) < c.floor
                                  ? static_cast<uint64_t>(std::fabs(got - want) / floor_ulp)
                                  : UlpDistance(got, want);
        if (ulps > worst) {
            worst = ulps;
            worst_a = a;
            worst_b = b;
        }
    }
    EXPECT_LE(worst, max_ulps) << c.name << " under " << Name(rounding) << ": worst at (" << worst_a << ", "
                               << worst_b << ")";
}

double Sin(double a, double) { return std::sin(a); }
double Cos(double a, double) { return std::cos(a); }

// The tolerances are the title's method: pow's shortcut near 1 and large
// |y log2 x| lose a few bits; tan loses them near its poles. Under the directed
// modes sin and cos pick the multiple of pi in that mode too, so near their
// zeros the polynomial runs outside its range: they are held to an absolute
// error there (a floor of 2 puts every result on the scale of 2^-51).
const SweepCase kSweeps[] = {
    {"Sin", &sub_825A88A0, Sin, -100.0, 100.0, 0, 0, 0x1p-4, 4, 0},
    {"SinAbsolute", &sub_825A88A0, Sin, -100.0, 100.0, 0, 0, 2.0, 4, 1u << 25},
    {"SinSmall", &sub_825A88A0, Sin, -1.0e-3, 1.0e-3, 0, 0, 0, 2, 0},
    {"Cos", &sub_825A8978, Cos, -100.0, 100.0, 0, 0, 0x1p-4, 4, 0},
    {"CosAbsolute", &sub_825A8978, Cos, -100.0, 100.0, 0, 0, 2.0, 4, 1u << 25},
    {"Tan", &sub_825A8A50, [](double a, double) { return std::tan(a); }, -10.0, 10.0, 0, 0, 0x1p-4, 32, 32},
    {"Asin", &sub_825A80A8, [](double a, double) { return std::asin(a); }, -1.0, 1.0, 0, 0, 0, 2, 4},
    {"Acos", &sub_825A8170, [](double a, double) { return std::acos(a); }, -1.0, 1.0, 0, 0, 0, 2, 4},
    {"AtanNearZero", &sub_825A8688, [](double a, double) { return std::atan(a); }, -2.0, 2.0, 0, 0, 0, 2, 4},
    {"AtanWide", &sub_825A8688, [](double a, double) { return std::atan(a); }, -1.0e6, 1.0e6, 0, 0, 0, 2, 4},
    {"Atan2", &sub_825A8770, [](double y, double x) { return std::atan2(y, x); }, -10.0, 10.0, -10.0, 10.0, 0,
     3, 6},
    {"Log", &sub_825A9C00, [](double a, double) { return std::log(a); }, 1.0e-3, 1.0e3, 0, 0, 0, 2, 4},
    {"LogNearOne", &sub_825A9C00, [](double a, double) { return std::log(a); }, 0.9, 1.1, 0, 0, 0, 3, 6},
    {"Log10", &sub_825A9D80, [](double a, double) { return std::log10(a); }, 1.0e-3, 1.0e3, 0, 0, 0, 3, 6},
    {"Pow", &sub_825A8ED0, [](double x, double y) { return std::pow(x, y); }, 0.01, 10.0, -20.0, 20.0, 0, 4, 10},
    {"PowNearOne", &sub_825A8ED0, [](double x, double y) { return std::pow(x, y); }, 0.9, 1.1, -50.0, 50.0, 0,
     16, 32},
    {"PowOfLargeBases", &sub_825A8ED0, [](double x, double y) { return std::pow(x, y); }, 1.0, 1.0e100, -3.0,
     3.0, 0, 8, 32},
};

std::vector<SweepRun> Runs() {
    std::vector<SweepRun> runs;
    for (const SweepCase& c : kSweeps)
        for (Rounding r : kAllRoundings)
            if (r == R::kNearest || c.max_ulps_directed != 0) runs.push_back({c, r});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Libm, Sweep, testing::ValuesIn(Runs()), [](const testing::TestParamInfo<SweepRun>& info) {
    return std::string(info.param.c.name) + "_" + Name(info.param.rounding);
});

// The integer powers of integers, against libm's correctly rounded results
// where those are exact.
TEST(PowSweep, SmallIntegerPowersOfSmallIntegersAreExact) {
    for (int base = -9; base <= 9; ++base) {
        if (base == 0) continue;
        for (int n = 1; n <= 20; ++n) {
            const double want = std::pow(static_cast<double>(base), n);
            if (std::fabs(want) >= 0x1p53) continue;
            EXPECT_EQ(CallFloat(&sub_825A8ED0, R::kNearest, base, n), want) << base << "^" << n;
        }
    }
}

// The rounding mode reaches the arithmetic: somewhere the results differ
// from round-to-nearest in the last bits (but stay close, as the sweeps show).
TEST(RoundingModes, ChangeTheLastBitsOfSinLogAndPow) {
    struct Function {
        const char* name;
        PPCFunc* function;
        double b;
    };
    for (const Function& f : {Function{"sin", &sub_825A88A0, 0.0}, Function{"log", &sub_825A9C00, 0.0},
                              Function{"pow", &sub_825A8ED0, 2.7}, Function{"atan2", &sub_825A8770, 0.6}}) {
        for (Rounding r : {R::kDown, R::kUp, R::kTowardZero}) {
            int differing = 0;
            for (int i = 1; i <= 200; ++i) {
                const double a = 0.37 * i;
                differing += Bits(CallFloat(f.function, r, a, f.b)) != Bits(CallFloat(f.function, R::kNearest, a, f.b));
            }
            EXPECT_GT(differing, 0) << f.name << " under " << Name(r);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
