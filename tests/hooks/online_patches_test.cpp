#include <gtest/gtest.h>

#include "hooks/online_patches.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

TEST(OnlinePatches, TheSocketSetUpStoresNoSocketAndLeavesR3) {
    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0x1234;
    sub_82148958(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(hooks::online::kSocketHandle), 0xFFFFFFFFu);
    EXPECT_EQ(ctx.r3, 0x1234u);
}

TEST(OnlinePatches, TheRoutineOnlySetsItsEventAndAnswersZero) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(hooks::online::kSetEvent, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    const uint32_t object = kScratch + 0x100;
    image.Write<uint32_t>(object + hooks::online::kObjectEvent, 0x40005000);
    PPCContext ctx = test_support::MakeContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = object;
    sub_8257B5D8(ctx, image.base());
    const auto calls = fakes.CallsTo(hooks::online::kSetEvent);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, 0x40005000u);
    EXPECT_EQ(calls[0].at_entry.r1, r1 - 112);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(fakes.Calls().size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
