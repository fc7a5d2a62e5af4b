// Every allocation of a creation failing in turn: the creation answers 0 and
// gives back everything it had taken, the EDRAM tiles among them, in both
// forms alike.
#include <gtest/gtest.h>

#include "graphics/edram/edram_map.h"
#include "graphics_creation/creation_fixture.h"

namespace creation_test {
namespace {
namespace QEL_TEST_UNIT {

// For each kind of creation, a first run without failures confirms how many allocations it makes,
// then one run per allocation makes that one fail. After each failure the creation must answer 0,
// with no live allocation, all EDRAM units free and no hierarchical depth taken.
struct InjectionCase {
    const char* name;
    PPCFunc* create;
    std::vector<uint64_t> args;
    uint32_t allocations;  // what a creation that succeeds takes
};

void PrintTo(const InjectionCase& c, std::ostream* os) { *os << c.name; }

class FailureInjectionTest : public CreationTest, public testing::WithParamInterface<InjectionCase> {};

PPCContext ArgsOf(const std::vector<uint64_t>& args) {
    PPCContext ctx = MakeContext();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    // Arguments fill r3 to r10 in order, so a case may hold at most eight; the texture cases use
    // all eight.
    for (size_t i = 0; i < args.size(); ++i) *regs[i] = args[i];
    return ctx;
}

TEST_P(FailureInjectionTest, EachFailingAllocationLeavesNothingTaken) {
    const InjectionCase& c = GetParam();
    {
        const BothRuns ok = Both(ArgsOf(c.args), c.create);
        ASSERT_NE(ok.native.r3, 0u);
        // The loop below depends on this count: if it were too high, the last rounds would ask for
        // a failure that never comes.
        ASSERT_EQ(ok.native_image.Read<uint32_t>(arena::kCount), c.allocations);
    }
    for (uint32_t n = 1; n <= c.allocations; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        // Counting starts at 1. With three allocations, n = 3 lets two succeed first, and both
        // must be given back. image_ keeps no allocations from earlier rounds, because Both
        // returns its results in separate images.
        image_.Write<uint32_t>(arena::kFailAt, n);
        const BothRuns runs = Both(ArgsOf(c.args), c.create);
        EXPECT_EQ(runs.native.r3, 0u);
        EXPECT_EQ(runs.native_image.Read<uint32_t>(arena::kLive), 0u);
        EXPECT_EQ(runs.native_image.Read<uint32_t>(kEdramRecord + graphics::edram::map::kFreeUnits),
                  graphics::edram::kUnitCount);
        EXPECT_EQ(runs.native_image.Read<uint32_t>(graphics::kHierarchicalDepthTaken), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Creations, FailureInjectionTest,
    testing::Values(InjectionCase{"a_vertex_buffer", &sub_822A6830, {0x100, 0}, 2},
                    InjectionCase{"an_index_buffer", &sub_822A6968, {0x100, 4, 1}, 2},
                    InjectionCase{"a_texture_of_one_level", &sub_822A5D08, {64, 64, 1, 1, 0, 6, 0, 3}, 2},
                    InjectionCase{"a_texture_with_mips", &sub_822A5D08, {256, 256, 1, 0, 0, 6, 0, 3}, 3},
                    InjectionCase{"a_depth_surface", &sub_822A5E28, {640, 480, 0x96, 0, 0}, 1},
                    InjectionCase{"a_level_surface", &sub_822A5B80, {0x40000800u, 1}, 1}));

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace creation_test
