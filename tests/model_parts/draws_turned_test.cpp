// The parts turned about their pivots: the host pose model's own order (the
// base first, the rotations in the order given).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "model_parts/pose_chain.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using model_parts_pose::Axis;
using model_parts_pose::Matrix;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

float F(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }

// On the plausible words (a one of 1, a zero of 0), a base that only
// translates by t: base x R moves t by R, where R x base would keep it.
TEST(PoseModel, TheBaseComesFirstAndTheRotationsInTheirOrder) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
    Matrix base = model_parts_pose::Identity();
    base[12] = W(0.0f), base[13] = W(2.0f), base[14] = W(0.0f);
    const Matrix identity = model_parts_pose::Identity();
    const float quarter = 1.5707964f;
    const auto x = model_parts_pose::PoseChain(image, {{Axis::kX, quarter}}, base, identity, identity);
    // (0, 2, 0) turned a quarter about x lies on the z axis.
    EXPECT_NEAR(F(x.turned[13]), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(F(x.turned[14])), 2.0f, 1e-5f);
    EXPECT_EQ(x.world, x.posed);
    // X then Y against Y then X.
    const auto xy = model_parts_pose::PoseChain(image, {{Axis::kX, quarter}, {Axis::kY, quarter}}, base, identity,
                                                identity);
    const auto yx = model_parts_pose::PoseChain(image, {{Axis::kY, quarter}, {Axis::kX, quarter}}, base, identity,
                                                identity);
    EXPECT_NE(xy.rotation, yx.rotation);
    EXPECT_NEAR(std::fabs(F(xy.turned[12])), 2.0f, 1e-5f);  // y -> z -> x
    EXPECT_NEAR(std::fabs(F(yx.turned[14])), 2.0f, 1e-5f);  // y stays under Y, then -> z
}

}  // namespace QEL_TEST_UNIT
}  // namespace
