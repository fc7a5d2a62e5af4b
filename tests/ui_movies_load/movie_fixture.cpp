#include "movie_fixture.h"

#include "support/constant_set_name.h"

namespace ui_movies_load_test {

MovieTest::MovieTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

uint32_t MovieTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r31 = 0x31313131u;
    ctx.r27 = 0x27272727u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r27, 0x27272727u);
    return static_cast<uint32_t>(ctx.r3);
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movies_load_test
