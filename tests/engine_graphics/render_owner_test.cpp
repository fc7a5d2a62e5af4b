// The render owner word and the primitive quads' targets: the set-up words
// the recorders read.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/game_systems.h"
#include "support/guest_image.h"

namespace engine_graphics_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gs = game_core::game_systems;

// Run builds a new context for each call, so nothing passes between calls in registers. What a
// second call sees of the first is only what was stored in image_.
class Targets : public testing::Test {
protected:
    void Run(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        function(ctx, image_.base());
    }
    test_support::GuestImage image_;
};

TEST_F(Targets, TheRenderOwnerTakesTheLastSetAndClearLeavesZero) {
    // The word after the owner is a sentinel: a 64-bit store of the register would overwrite it.
    image_.Write<uint32_t>(gs::kRenderOwner + 4, 0x5A5A5A5Au);
    Run(&sub_8209F580, 0x4C001010u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826BABA0u), 0x4C001010u);
    // The upper half of r3 is set on purpose. Only the low word, 0x4C002020, may reach memory.
    Run(&sub_8209F580, 0xFFFFFFFF4C002020ull);
    EXPECT_EQ(image_.Read<uint32_t>(0x826BABA0u), 0x4C002020u) << "a second set overwrites the first";
    // r3 is non-zero here, so a clear that stored its argument would leave 0x4C003030 instead of
    // 0.
    Run(&sub_8209F590, 0x4C003030u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826BABA0u), 0u) << "clear takes no argument";
    EXPECT_EQ(image_.Read<uint32_t>(gs::kRenderOwner + 4), 0x5A5A5A5Au);
}

TEST_F(Targets, SetTargetsKeepsTheBucketsAndTheList) {
    // The two targets lie at 0x826D83D0 and 0x826D83D4. Marking the words on both sides shows a
    // store that is too wide or starts too early.
    image_.Write<uint32_t>(0x826D83CCu, 0x11111111u);
    image_.Write<uint32_t>(0x826D83D8u, 0x22222222u);
    Run(&sub_82178B28, 0xFFFFFFFF40001040ull, 0x40001008u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826D83D0u), 0x40001040u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826D83D4u), 0x40001008u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826D83CCu), 0x11111111u);
    EXPECT_EQ(image_.Read<uint32_t>(0x826D83D8u), 0x22222222u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_graphics_test
