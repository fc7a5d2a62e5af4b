// A NaN argument through the fused multiply-adds of sin, cos, asin, acos and
// atan: each fused step receives the NaN as an operand, and the result is one
// fixed word, the argument's payload quieted with the sign each routine's last
// steps give it, whatever fused path the host's libm takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "c_runtime/trig_functions.h"
#include "math_cases.h"

namespace math_test {
namespace {
namespace QEL_TEST_UNIT {

enum class Routine { kSin, kCos, kAsin, kAcos, kAtan };

double Evaluate(Routine routine, double x) {
    switch (routine) {
        case Routine::kSin:
            return c_runtime::Sin(x);
        case Routine::kCos:
            return c_runtime::Cos(x);
        case Routine::kAsin:
            return c_runtime::AsinAcos(x, false);
        case Routine::kAcos:
            return c_runtime::AsinAcos(x, true);
        case Routine::kAtan:
            return c_runtime::Atan(x);
    }
    return 0.0;
}

struct NaNCase {
    const char* name;
    Routine routine;
    uint64_t x;
    uint64_t expected;
};

class FusedStepsOfANaN : public testing::TestWithParam<NaNCase> {};

TEST_P(FusedStepsOfANaN, GiveTheArgumentsPayloadQuieted) {
    const NaNCase& c = GetParam();
    EXPECT_EQ(Hex(Bits(Evaluate(c.routine, FromBits(c.x)))), Hex(c.expected));
}

constexpr uint64_t kQuiet = 0x7FF8000000012345ull, kMinusQuiet = 0xFFF8000000012345ull;
constexpr uint64_t kSignalling = 0x7FF0000000012345ull;

INSTANTIATE_TEST_SUITE_P(
    Arguments, FusedStepsOfANaN,
    testing::Values(NaNCase{"SinOfAQuietNaN", Routine::kSin, kQuiet, kQuiet},
                    // The reduction works on |x|; the sign's product leaves the NaN as it is.
                    NaNCase{"SinOfAMinusQuietNaNLosesTheSign", Routine::kSin, kMinusQuiet, kQuiet},
                    NaNCase{"SinOfASignallingNaNIsQuieted", Routine::kSin, kSignalling, kQuiet},
                    NaNCase{"CosOfAMinusQuietNaNLosesTheSign", Routine::kCos, kMinusQuiet, kQuiet},
                    NaNCase{"CosOfASignallingNaNIsQuieted", Routine::kCos, kSignalling, kQuiet},
                    // A NaN is not >= 0: asin and atan negate it at the end, acos adds it to pi/2.
                    NaNCase{"AsinOfAQuietNaNIsNegated", Routine::kAsin, kQuiet, kMinusQuiet},
                    NaNCase{"AcosOfAMinusQuietNaNLosesTheSign", Routine::kAcos, kMinusQuiet, kQuiet},
                    NaNCase{"AtanOfAQuietNaNIsNegated", Routine::kAtan, kQuiet, kMinusQuiet},
                    NaNCase{"AtanOfASignallingNaNIsQuietedAndNegated", Routine::kAtan, kSignalling, kMinusQuiet}),
    [](const testing::TestParamInfo<NaNCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace math_test
