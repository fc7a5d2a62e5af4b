// The one notification the local users' poll delivers.
#include <gtest/gtest.h>

#include "hooks/boot_hooks.h"
#include "hooks/notification.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

namespace nt = hooks::notification;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kPoller = kScratch + 0x100;

class NotificationTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();

    void SetUp() override {
        hooks::ResetBootStateForTesting();
        fakes_.Bind(nt::kRefresh, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x77; });
    }
    void TearDown() override { hooks::ResetBootStateForTesting(); }
    uint32_t Poll() {
        ctx_.r3 = kPoller;
        sub_82099828(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
};

TEST_F(NotificationTest, WithAListenerTheRefreshRunsOnce) {
    image_.Write<uint32_t>(kPoller + nt::kListener, 0x4E4F4C53);
    const uint32_t r1 = static_cast<uint32_t>(ctx_.r1);
    EXPECT_EQ(Poll(), 0x77u);
    EXPECT_EQ(Poll(), 0u);
    const auto calls = fakes_.CallsTo(nt::kRefresh);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, kPoller);
    EXPECT_EQ(calls[0].at_entry.r1, r1 - 112);
    EXPECT_EQ(image_.Read<uint32_t>(kPoller + nt::kRefreshFlag), 1u);
    EXPECT_EQ(ctx_.r1, r1);
}

TEST_F(NotificationTest, WithoutAListenerNothingIsSentYet) {
    image_.Write<uint32_t>(kPoller + nt::kRefreshFlag, 0);
    EXPECT_EQ(Poll(), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kPoller + nt::kRefreshFlag), 0u);
    image_.Write<uint32_t>(kPoller + nt::kListener, 1);
    EXPECT_EQ(Poll(), 0x77u) << "the notification waits for a listener";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
