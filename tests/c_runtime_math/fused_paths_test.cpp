// The two builds of the fused routines give the same words: on a processor
// with the fused instruction, asin, acos, sin, cos, tan, atan, atan2, log,
// log10 and pow run it inline, and
// elsewhere they call libm's fma. Both are run here on the same arguments under
// every rounding mode (the libm build by clearing guest::g_fma_instruction),
// and the inline fused step itself is compared with LibmFma, NaN choices
// included.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "guest/libm_fma.h"
#include "math_cases.h"
#include "support/edge_values.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;

// The attribute compiles this one wrapper for the fused instruction while the rest of the file
// keeps the default target. Call it only after HostHasFma() has returned true, or the processor
// may meet an instruction it does not have.
[[gnu::target("fma")]] double ByInstruction(double a, double b, double c) { return guest::FmaInstruction(a, b, c); }

// Selects the build the routines run for a scope.
class ScopedFmaInstruction {
public:
    // The old value is taken in the initialiser list, before the body overwrites the global, so
    // nested scopes unwind to the right setting.
    explicit ScopedFmaInstruction(bool on) : saved_(guest::g_fma_instruction) { guest::g_fma_instruction = on; }
    ~ScopedFmaInstruction() { guest::g_fma_instruction = saved_; }

private:
    bool saved_;
};

// The builtin returns some nonzero int rather than exactly 1, hence the comparison with 0.
bool HostHasFma() { return __builtin_cpu_supports("fma") != 0; }

// Edge words, ordinary values of each routine's domain and raw bit patterns
// (NaN payloads, denormals, huge magnitudes among them).
std::vector<double> Arguments() {
    std::vector<double> out;
    for (const auto& edge : test_support::kEdgeDoubles) out.push_back(edge.value());
    // The first two words are signalling NaNs, one of each sign, and the last two are the
    // neighbours of 1.0, just outside and just inside the domain edge of asin and acos.
    constexpr uint64_t kMore[] = {0x7FF4000000000001ull, 0xFFF0000000000042ull, kPi, kPiOver2, 0x41A39DE000000000ull,
                                  0x3FEFFFFFFFFFFFFFull, 0x3FF0000000000001ull};
    for (const uint64_t bits : kMore) out.push_back(FromBits(bits));
    // A fixed seed repeats the same arguments on each run, so a reported failure can be
    // reproduced.
    std::mt19937_64 random(424242);
    // unit stays within the domain of asin and acos, positive stays above zero for log and for
    // pow's bases, and the two wider ranges make sin, cos and tan reduce their argument.
    std::uniform_real_distribution<double> unit(-1.0, 1.0), small(-8.0, 8.0), wide(-1.0e6, 1.0e6),
        positive(1.0e-3, 50.0);
    for (int i = 0; i < 400; ++i) {
        out.push_back(unit(random));
        out.push_back(small(random));
        out.push_back(wide(random));
        out.push_back(positive(random));
        out.push_back(FromBits(random()));
    }
    return out;
}

struct FusedCase {
    const char* name;
    // Operands of a * b + c, held as words so that NaN payloads and signs are spelled out exactly.
    uint64_t a, b, c;
};

class FusedStep : public testing::TestWithParam<FusedCase> {};

TEST_P(FusedStep, GivesLibmFmasWordsUnderEveryRounding) {
    if (!HostHasFma()) GTEST_SKIP() << "no fused instruction on this processor";
    const FusedCase& c = GetParam();
    for (const Rounding rounding : kAllRoundings) {
        ScopedRounding scoped(rounding);
        const double a = FromBits(c.a), b = FromBits(c.b), addend = FromBits(c.c);
        // Words are compared, not doubles: a NaN never equals itself, and +0 equals -0, so a
        // floating comparison would miss what these cases look for.
        EXPECT_EQ(Hex(Bits(ByInstruction(a, b, addend))), Hex(Bits(guest::LibmFma(a, b, addend))))
            << "under " << Name(rounding);
    }
}

// OneRoundingNotTwo squares 1 + 2^-27 and subtracts 1 + 2^-26. The exact rest is 2^-54, which a
// separately rounded product loses under nearest. The exact zero is -0 when rounding down and +0
// otherwise. ADenormalResult has the exact sum 2^-1075, half the smallest denormal, so the mode
// decides between zero and 2^-1074.
INSTANTIATE_TEST_SUITE_P(
    Operands, FusedStep,
    testing::Values(FusedCase{"QuietNaNsInAAndBGiveA", 0x7FF8000000000001ull, 0xFFF8000000000002ull, B(1.0)},
                    FusedCase{"QuietNaNsInBAndCGiveB", B(1.0), 0xFFF8000000000002ull, 0x7FF8000000000003ull},
                    FusedCase{"ASignallingCAloneIsQuieted", B(2.0), B(2.0), 0x7FF0000000000003ull},
                    FusedCase{"ASignallingAOverAQuietCGivesAQuieted", 0xFFF0000000000001ull, B(2.0),
                              0x7FF8000000000003ull},
                    FusedCase{"InfinityTimesZeroGivesTheInvalidNaN", kPlusInf, 0, B(1.0)},
                    FusedCase{"InfinityMinusInfinityGivesTheInvalidNaN", kPlusInf, B(1.0), kMinusInf},
                    FusedCase{"InfinityTimesZeroPlusANaNGivesThatNaN", kPlusInf, 0, 0x7FF8000000000003ull},
                    FusedCase{"AnExactZeroTakesTheRoundingsSign", B(1.0), B(-1.0), B(1.0)},
                    FusedCase{"OneRoundingNotTwo", 0x3FF0000002000000ull, 0x3FF0000002000000ull, 0xBFF0000004000000ull},
                    FusedCase{"AnInexactSumRoundsInTheCurrentMode", B(0.1), B(3.0), B(1.0e-17)},
                    FusedCase{"ADenormalResult", 0x0010000000000001ull, B(0.5), 0x8008000000000000ull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FusedStep, GivesLibmFmasWordsForRandomWords) {
    if (!HostHasFma()) GTEST_SKIP() << "no fused instruction on this processor";
    // Seeded once outside the loop, so each rounding mode gets operands of its own.
    std::mt19937_64 random(77);
    for (const Rounding rounding : kAllRoundings) {
        ScopedRounding scoped(rounding);
        for (int i = 0; i < 20000; ++i) {
            // Exponents near each other so that products and addends meet.
            const double a = FromBits((random() & 0x800FFFFFFFFFFFFFull) | (0x3F0ull + random() % 32) << 52);
            // The mask keeps sign and fraction, and the new exponent field runs from 0x3F0 to
            // 0x40F, that is 2^-15 to 2^16. No NaN, infinity or denormal can come out of a or b
            // this way.
            const double b = FromBits((random() & 0x800FFFFFFFFFFFFFull) | (0x3F0ull + random() % 32) << 52);
            // Adding the negated rounded product leaves just the product's rounding error, which a
            // true fused step returns and a two-step one turns into zero. Each seventh addend is a
            // raw word instead, so NaNs and far-off magnitudes turn up as well.
            const double c = i % 7 == 0 ? FromBits(random()) : -(a * b);
            // ASSERT ends the test at the first mismatch, which keeps a systematic fault from
            // printing thousands of lines.
            ASSERT_EQ(Hex(Bits(ByInstruction(a, b, c))), Hex(Bits(guest::LibmFma(a, b, c))))
                << Hex(Bits(a)) << " " << Hex(Bits(b)) << " " << Hex(Bits(c)) << " under " << Name(rounding);
        }
    }
}

struct Routine {
    const char* name;
    // One signature serves the whole table: routines of one argument are wrapped in lambdas that
    // ignore the second.
    double (*function)(double, double);
    bool two_arguments;
};

class FusedBuilds : public testing::TestWithParam<Routine> {};

TEST_P(FusedBuilds, GiveTheSameWords) {
    if (!HostHasFma()) GTEST_SKIP() << "no fused instruction on this processor";
    const Routine& routine = GetParam();
    const std::vector<double> arguments = Arguments();
    std::mt19937_64 random(99);
    for (const Rounding rounding : kAllRoundings) {
        ScopedRounding scoped(rounding);
        // Counted afresh for each mode. The limit is tested only between values of x, so a routine
        // of two arguments can report up to seven: four earlier ones and three from the last x.
        int failures = 0;
        for (size_t i = 0; i < arguments.size() && failures < 5; ++i) {
            const double x = arguments[i];
            // pow: each base with an edge exponent, a small one and a random one.
            const double ys[] = {test_support::kEdgeDoubles[i % std::size(test_support::kEdgeDoubles)].value(),
                                 static_cast<double>(static_cast<int>(i % 19) - 9) * 0.5,
                                 arguments[random() % arguments.size()]};
            // The small exponent runs from -4.5 to 4.5 in halves, mixing integers with
            // non-integers. The remainder becomes an int before 9 is taken off, since i = 0 would
            // otherwise wrap around as an unsigned value.
            for (const double y : ys) {
                double by_instruction, through_libm;
                {
                    // The routine looks at the global when it is called, so each call sits in its
                    // own block and the setting is restored before the other build runs.
                    ScopedFmaInstruction on(true);
                    by_instruction = routine.function(x, y);
                }
                {
                    ScopedFmaInstruction off(false);
                    through_libm = routine.function(x, y);
                }
                if (Bits(by_instruction) != Bits(through_libm)) {
                    ADD_FAILURE() << routine.name << "(" << Hex(Bits(x))
                                  << (routine.two_arguments ? ", " + Hex(Bits(y)) : "") << ") under " << Name(rounding)
                                  << ": instruction " << Hex(Bits(by_instruction)) << ", libm "
                                  << Hex(Bits(through_libm));
                    ++failures;
                }
                // The other exponents would only repeat the same call.
                if (!routine.two_arguments) break;
            }
        }
    }
}

// tan's answer, or a word no result has when it declines the argument.
double TanOrDeclined(double x, double) {
    double out;
    // Tan's answer is read only when it returns true. Two declined calls compare equal, while a
    // case declined by one build alone shows up as a mismatch.
    return c_runtime::Tan(x, &out) ? out : FromBits(0x7FF0DEC11AEDull);
}

INSTANTIATE_TEST_SUITE_P(Routines, FusedBuilds,
                         testing::Values(Routine{"asin", [](double x, double) { return c_runtime::Asin(x); }, false},
                                         Routine{"acos", [](double x, double) { return c_runtime::Acos(x); }, false},
                                         Routine{"sin", [](double x, double) { return c_runtime::Sin(x); }, false},
                                         Routine{"cos", [](double x, double) { return c_runtime::Cos(x); }, false},
                                         Routine{"tan", &TanOrDeclined, false},
                                         Routine{"atan", [](double x, double) { return c_runtime::Atan(x); }, false},
                                         Routine{"atan2", &c_runtime::Atan2, true},
                                         Routine{"log", [](double x, double) { return c_runtime::Log(x); }, false},
                                         Routine{"log10", [](double x, double) { return c_runtime::Log10(x); }, false},
                                         Routine{"pow", &c_runtime::Pow, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
