// The profile manager's sign-in update for the fixed local user.
#include <gtest/gtest.h>

#include "hooks/sign_in.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

namespace si = hooks::sign_in;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

class SignInTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();

    void SetUp() override {
        fakes_.Bind(si::kRefreshUser);
        image_.Write<uint32_t>(si::kDefaultUser, 7);  // the title's own default, replaced by 0
        for (uint32_t i = 0; i < si::kUserNameSize; ++i) image_.Write<uint8_t>(si::kUserName + i, 0x41);
    }
    uint32_t Read(uint32_t address) { return image_.Read<uint32_t>(address); }
    void Update() { sub_8214E268(ctx_, image_.base()); }
    size_t Refreshes() { return fakes_.CallsTo(si::kRefreshUser).size(); }
};

TEST_F(SignInTest, TheFirstCallSignsInTheLocalUser) {
    const uint32_t r1 = static_cast<uint32_t>(ctx_.r1);
    Update();
    EXPECT_EQ(Read(si::kInitialised), 1u);
    EXPECT_EQ(Read(si::kSignedInMask), 1u);
    EXPECT_EQ(Read(si::kSignedIn), 1u);
    EXPECT_EQ(Read(si::kSignInWord), 1u);
    EXPECT_EQ(Read(si::kSignInReady), 1u);
    EXPECT_EQ(Read(si::kSignInPending), 0u);
    EXPECT_EQ(Read(si::kDefaultUser), 0u);
    const char16_t name[] = u"User";
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(image_.Read<uint16_t>(si::kUserName + 2 * i), name[i]);
    for (uint32_t i = 8; i < si::kUserNameSize; ++i) EXPECT_EQ(image_.Read<uint8_t>(si::kUserName + i), 0u) << i;
    EXPECT_EQ(image_.Read<uint64_t>(si::kXuid), 0xB13EBABEBABEBABEull);
    EXPECT_EQ(image_.Read<uint8_t>(si::kUserPresent), 1u);

    const auto calls = fakes_.CallsTo(si::kRefreshUser);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, 0u);
    EXPECT_EQ(calls[0].at_entry.r1, r1 - 512);
    EXPECT_EQ(calls[0].at_entry.lr, 0x8214E4A8u);
    EXPECT_EQ(image_.Read<uint32_t>(r1 - 512), r1) << "back chain";
    EXPECT_EQ(ctx_.r1, r1);
    EXPECT_EQ(Read(si::kRefreshRequest), 0u);
    EXPECT_EQ(Read(si::kChanged), 1u);
}

TEST_F(SignInTest, APendingOperationDoesNothing) {
    image_.Write<uint32_t>(si::kOperationStatus, 997);
    Update();
    EXPECT_EQ(Read(si::kInitialised), 0u);
    EXPECT_EQ(Refreshes(), 0u);
}

TEST_F(SignInTest, LaterCallsRefreshOnlyOnRequest) {
    Update();
    image_.Write<uint32_t>(si::kChanged, 0);
    Update();
    EXPECT_EQ(Refreshes(), 1u);
    image_.Write<uint32_t>(si::kRefreshRequest, 1);
    Update();
    EXPECT_EQ(Refreshes(), 2u);
}

TEST_F(SignInTest, AChangeWithoutAControllerAsksARefresh) {
    Update();
    image_.Write<uint32_t>(si::kControllers, kScratch + 0x100);
    image_.Write<uint32_t>(kScratch + 0x100 + si::kControllerCurrent, 0);
    Update();  // the flag set by the first call is seen now
    EXPECT_EQ(Refreshes(), 2u);
    EXPECT_EQ(Read(si::kChanged), 1u);
}

TEST_F(SignInTest, AChangeWithAControllerCopiesItsValueIntoTheUserWords) {
    Update();
    const uint32_t controllers = kScratch + 0x100, current = kScratch + 0x400;
    image_.Write<uint32_t>(si::kControllers, controllers);
    image_.Write<uint32_t>(controllers + si::kControllerCurrent, current);
    image_.Write<uint32_t>(current + si::kControllerHasValue, 1);
    image_.Write<uint32_t>(current + si::kControllerValue, 0x5150);
    Update();
    for (uint32_t word : si::kUserWords) EXPECT_EQ(Read(word), 0x5150u) << std::hex << word;
    EXPECT_EQ(Refreshes(), 1u) << "no refresh asked";
    EXPECT_EQ(Read(si::kChanged), 0u);

    image_.Write<uint32_t>(si::kChanged, 1);
    image_.Write<uint32_t>(current + si::kControllerHasValue, 0);
    Update();
    for (uint32_t word : si::kUserWords) EXPECT_EQ(Read(word), 0u) << std::hex << word;
}

struct UserIndexCase {
    const char* name;
    uint32_t active;
    uint32_t mask;
    uint32_t refreshed;
};

class SignInUserIndex : public SignInTest, public testing::WithParamInterface<UserIndexCase> {};

TEST_P(SignInUserIndex, RefreshesTheActiveUserWhenSignedIn) {
    const auto& c = GetParam();
    Update();
    image_.Write<uint32_t>(si::kChanged, 0);
    image_.Write<uint32_t>(si::kActiveUser, c.active);
    image_.Write<uint32_t>(si::kSignedInMask, c.mask);
    image_.Write<uint32_t>(si::kDefaultUser, 2);
    image_.Write<uint32_t>(si::kRefreshRequest, 1);
    Update();
    const auto calls = fakes_.CallsTo(si::kRefreshUser);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].at_entry.r3, c.refreshed);
}

INSTANTIATE_TEST_SUITE_P(Indices, SignInUserIndex,
                         testing::Values(UserIndexCase{"ASignedInActiveUser", 3, 0x9, 3},
                                         UserIndexCase{"AnActiveUserNotSignedIn", 1, 0x9, 2},
                                         UserIndexCase{"User31", 31, 0x80000000u, 31},
                                         UserIndexCase{"AnIndexAbove31", 32, 0xFFFFFFFFu, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
