// The shared refined reciprocal square root against a host model of its
// steps in single precision (each step a float operation, so each rounds
// once), and the two numbers its refinement must reach exactly.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "refined_rsqrt.h"

namespace {
namespace QEL_TEST_UNIT {

float Model(float q) {
    const float y = 1.0f / std::sqrt(q);
    const float p = (y * y) * (0.5f * q);
    const float s = (p - 0.5f) * y;
    return y - s;
}

TEST(RefinedRsqrt, EveryStepRoundedToSingle) {
    const float cases[] = {4.0f, 2.0f, 3.0f, 0.25f, 1e-30f, 7.5e30f, 1.17549435e-38f, 0.1f, 12345.678f};
    for (float q : cases) {
        const double got = ppc_ops::RefinedRsqrt(q);
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(static_cast<double>(Model(q)))) << q;
        EXPECT_EQ(static_cast<double>(static_cast<float>(got)), got) << "not a single: " << q;
    }
}

TEST(RefinedRsqrt, ExactSquaresStayExact) {
    EXPECT_EQ(ppc_ops::RefinedRsqrt(4.0), 0.5);
    EXPECT_EQ(ppc_ops::RefinedRsqrt(1.0), 1.0);
}

TEST(RefinedRsqrt, ZeroAndNegativeGiveNaN) {
    // The callers test q against zero first; the helper itself does not.
    EXPECT_TRUE(std::isnan(ppc_ops::RefinedRsqrt(0.0)));
    EXPECT_TRUE(std::isnan(ppc_ops::RefinedRsqrt(-1.0)));
    EXPECT_TRUE(std::isnan(ppc_ops::RefinedRsqrt(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
