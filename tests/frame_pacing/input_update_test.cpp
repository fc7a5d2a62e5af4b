// The input manager's update on the two kinds of pass: a render-only pass
// leaves the manager as the tick's logic pass read it.
#include <gtest/gtest.h>

#include <vector>

#include "frame_pacing/pass_facts.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kManager = test_support::kScratch + 0x2000;
constexpr uint32_t kManagerBytes = 3984;

TEST(InputUpdate, ARenderOnlyPassLeavesTheInputManagerByteForByte) {
    frame_pacing::ResetPassFactsForTesting();
    test_support::GuestImage image;
    std::vector<uint8_t> before(kManagerBytes);
    for (uint32_t i = 0; i < kManagerBytes; ++i) before[i] = static_cast<uint8_t>(i * 37 + 11);
    image.WriteBytes(kManager, before);
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kManager;
    sub_820990F0(ctx, image.base());
    for (uint32_t i = 0; i < kManagerBytes; ++i) {
        ASSERT_EQ(image.Read<uint8_t>(kManager + i), before[i]) << "byte " << i;
    }
    frame_pacing::ResetPassFactsForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
