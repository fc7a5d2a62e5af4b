/*
 * Writes the parameter's constant set into guest memory, then runs translated functions on a new
 * context per call and checks the registers they must preserve.
 */
#include "animation_fixture.h"

#include "support/constant_set_name.h"

namespace ui_movie_animations_test {

AnimationTest::AnimationTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

uint32_t AnimationTest::Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1) {
    PPCContext ctx = test_support::MakeContext();
    int r = 3;
    for (const uint32_t a : args) ctx.gpr(r++) = a;
    ctx.f1 = f1;
    // Each register gets its own value, r14 holding 0x140E, so two restored in the wrong order are
    // noticed too.
    for (int k = 14; k < 32; ++k) ctx.gpr(k) = 0x1400u + k;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.gpr(k), 0x1400u + k) << "r" << k;
    last_f1_ = ctx.f1;
    return static_cast<uint32_t>(ctx.r3);
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movie_animations_test
