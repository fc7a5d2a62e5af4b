// What a new set of passes holds before Init: the defaults that Init replaces
// and those it keeps.
#include <gtest/gtest.h>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "passes/kept_passes.h"

namespace {
namespace QEL_TEST_UNIT {

TEST(PassesStateTest, ANewStateHoldsTheDefaultsInitReplaces) {
    const native::Passes::State& state = passes_test::KeptPasses().state();
    EXPECT_EQ(state.resolution_scale, 1.0f);
    EXPECT_EQ(state.view_scale, 1.0f);
    EXPECT_EQ(state.frame_extent.width, 1280u);
    EXPECT_EQ(state.frame_extent.height, 720u);
    EXPECT_EQ(state.view_extent.width, 1024u);
    EXPECT_EQ(state.view_extent.height, 576u);
    EXPECT_TRUE(state.detailed_draw_records);
    EXPECT_TRUE(state.mirrors.empty());
    EXPECT_EQ(state.read_mirror, 0u);
    EXPECT_EQ(state.output.image, VK_NULL_HANDLE);
    EXPECT_EQ(state.gamma_table, nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
