// The views' shared steps: the vector transform as a draw step of the
// debugging aids (hidden, it leaves its output as it was), and the four-lane
// normalisation against the host model.
#include <gtest/gtest.h>

#include <bit>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "race_cameras/camera_model.h"
#include "race_cameras/race_cameras_world.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test;

constexpr uint32_t kOut = 0x40000000u, kMatrix = 0x40000100u, kIn = 0x40000200u;

// Stores the values one after another, four bytes apart, as raw bits so that a negative zero keeps
// its sign.
void WriteFloats(const RaceCamerasWorld& world, uint32_t address, std::initializer_list<float> values) {
    for (const float v : values) {
        world.Write<uint32_t>(address, std::bit_cast<uint32_t>(v));
        address += 4;
    }
}

class TransformStep : public ::testing::Test {
protected:
    TransformStep() {
        // The draw steps' state outlives a test, so it is reset before and after each one.
        // Otherwise one test could affect the next.
        debug::ResetDrawStepsForTesting();
        WriteFloats(world_, kMatrix, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});  // a quarter turn, moved
        WriteFloats(world_, kIn, {2, 3, 4, 1});
        // The output starts with a value the transform of this input does not produce, so an
        // untouched output can be told from a written one.
        WriteFloats(world_, kOut, {-7, -7, -7, -7});
    }
    ~TransformStep() override { debug::ResetDrawStepsForTesting(); }

    void Run() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kOut;
        ctx.r4 = kMatrix;
        ctx.r5 = kIn;
        race_camera_steps::TransformStep(ctx, world_.base(), 0x82F00010u);
    }
    model::Vec4 Out() const { return model::ReadVec4(world_.image, kOut); }

    RaceCamerasWorld world_{ConstantSet::kPlausible};
};

TEST_F(TransformStep, TransformsTheRowVector) {
    Run();
    // From (2, 3, 4, 1) the turn gives x = -3 and y = 2, and the last row adds (10, 20, 30), which
    // makes (7, 22, 34, 1).
    EXPECT_EQ(Out(), (model::Vec4{7.0f, 22.0f, 34.0f, 1.0f}));
}

TEST_F(TransformStep, HiddenItLeavesTheOutputAsItWas) {
    // The step is hidden by its address as text, and the switch has to be in scope while Run
    // executes.
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    Run();
    EXPECT_EQ(Out(), (model::Vec4{-7.0f, -7.0f, -7.0f, -7.0f}));
}

TEST(Normalise4, MatchesTheModelAndKeepsAZeroVector) {
    RaceCamerasWorld world;
    // The first vector has length 5. The last three strain single precision: 1e-20 squared is
    // subnormal, two squares of 1e19 sum to about 2e38 and still fit, and 1e30 squared overflows.
    const model::Vec4 cases[] = {{3.0f, 0.0f, 4.0f, 0.0f},  {0.1f, 0.2f, 0.3f, 0.4f}, {-0.0f, 0.0f, -0.0f, 0.0f},
                                 {1e-20f, 0.0f, 0.0f, 0.0f}, {1e19f, 1e19f, 0.0f, 1.0f}, {1e30f, 1.0f, 0.0f, 0.0f}};
    for (const model::Vec4& v : cases) {
        WriteFloats(world, kIn, {v[0], v[1], v[2], v[3]});
        race_camera_steps::Normalise4(world.base(), kIn);
        const model::Vec4 expected = model::Normalise4(v);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(world.Read<uint32_t>(kIn + 4 * k), std::bit_cast<uint32_t>(expected[k])) << v[0] << " lane " << k;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
