// The user calls: one local user, index 0, "User", signed in.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "../helpers/thread_blocks.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;
using test_support::ThreadBlocks;

constexpr uint32_t kBuffer = kScratch + 0x100;

// Runs guest calls on an image and a context that last for one test. Calls within a test share
// both, so memory written by one is seen by the next.
class UserCallsTest : public testing::Test {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
    // Must stay below image_ and ctx_: members are constructed in declaration order, and this one
    // is built from both.
    ThreadBlocks blocks_{image_, ctx_};

    // Arguments not given are passed as 0, and the result is the low word of r3. Other registers
    // keep what the previous call left in them.
    uint32_t Call(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
        ctx_.r3 = r3;
        ctx_.r4 = r4;
        ctx_.r5 = r5;
        function(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
};

struct NameCase {
    const char* name;
    uint32_t index;
    uint32_t size;
    uint32_t result;
    std::string written;  // with its zero; empty: nothing
};

class UserName : public UserCallsTest, public testing::WithParamInterface<NameCase> {};

// With size 3 the bytes must be 'U', 's', 0 and then an untouched 0xEE. Where nothing is to be
// written the loop does not run, and the last check looks at the buffer's first byte.
TEST_P(UserName, WritesABoundedTerminatedName) {
    const auto& c = GetParam();
    // A nonzero fill, so that the terminating zero is seen to be written.
    for (uint32_t i = 0; i < 32; ++i) image_.Write<uint8_t>(kBuffer + i, 0xEE);
    EXPECT_EQ(Call(&sub_82295020, c.index, kBuffer, c.size), c.result);
    for (size_t i = 0; i < c.written.size(); ++i)
        EXPECT_EQ(image_.Read<uint8_t>(kBuffer + i), static_cast<uint8_t>(c.written[i])) << i;
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + c.written.size()), 0xEE) << "nothing beyond";
}

// The explicit lengths keep the zero in the expected string, which a plain literal would drop.
// Size 5 is the smallest that holds the four letters and the zero. The failures are 0x8007 over
// the codes the next call returns plain: 0x525 is 1317 and 0x57 is 87.
INSTANTIATE_TEST_SUITE_P(
    Sizes, UserName,
    testing::Values(NameCase{"SizeThreeGivesUsAndTheZero", 0, 3, 0, std::string("Us\0", 3)},
                    NameCase{"SizeOneGivesOnlyTheZero", 0, 1, 0, std::string("\0", 1)},
                    NameCase{"SizeFiveGivesTheWholeName", 0, 5, 0, std::string("User\0", 5)},
                    NameCase{"ALargeSizeGivesTheWholeName", 0, 0x10000, 0, std::string("User\0", 5)},
                    NameCase{"SizeZeroWritesNothing", 0, 0, 0, ""},
                    NameCase{"AnEmptySlotHasNoUser", 2, 16, 0x80070525, ""},
                    NameCase{"AnIndexAbove3IsInvalid", 4, 16, 0x80070057, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One index and the value expected in memory. On failure that value is 0, meaning the output is
// cleared and not left alone.
struct XuidCase {
    const char* name;
    uint32_t index;
    uint64_t xuid;
    uint32_t result;
};

class UserXuid : public UserCallsTest, public testing::WithParamInterface<XuidCase> {};

TEST_P(UserXuid, WritesTheXuidHighWordFirst) {
    const auto& c = GetParam();
    // Without this fill, the failing cases could not tell a cleared output from one never written.
    image_.Write<uint64_t>(kBuffer, 0x1111111111111111ull);
    EXPECT_EQ(Call(&sub_82295268, c.index, kBuffer), c.result);
    // Two word reads pin the order in guest memory: 0xB13EBABE at +0 and 0xBABEBABE at +4.
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer), static_cast<uint32_t>(c.xuid >> 32));
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 4), static_cast<uint32_t>(c.xuid));
}

INSTANTIATE_TEST_SUITE_P(Indices, UserXuid,
                         testing::Values(XuidCase{"TheLocalUser", 0, 0xB13EBABEBABEBABEull, 0},
                                         XuidCase{"AnEmptySlot", 2, 0, 1317}, XuidCase{"AnIndexAbove3", 5, 0, 87}),
                         [](const auto& info) { return std::string(info.param.name); });

// Index 0 is valid, so the 87 here comes from the null address alone.
TEST_F(UserCallsTest, AXuidWithoutAnAddressIsInvalid) { EXPECT_EQ(Call(&sub_82295268, 0, 0), 87u); }

// An index out of range is answered with 0 like an empty slot, not with an error code.
TEST_F(UserCallsTest, OnlyUserZeroIsSignedIn) {
    EXPECT_EQ(Call(&sub_82295028, 0), 1u);
    EXPECT_EQ(Call(&sub_82295028, 1), 0u);
    EXPECT_EQ(Call(&sub_82295028, 0xFFFFFFFF), 0u);
}

// The prefix is the upper half, 0x5641: 0x56410001 passes, while 0x00005641 has the same digits in
// the lower half and fails. 0 is accepted as no id at all.
TEST_F(UserCallsTest, TheExecutionIdAcceptsNoneOrTheExpectedPrefix) {
    EXPECT_EQ(Call(&sub_82296EE0, 0), 0u);
    EXPECT_EQ(Call(&sub_82296EE0, 0x56410001), 0u);
    EXPECT_EQ(Call(&sub_82296EE0, 0x56420001), 1627u);
    EXPECT_EQ(Call(&sub_82296EE0, 0x00005641), 1627u);
}

TEST_F(UserCallsTest, TheSystemVersionCallsClearTheLastError) {
    for (PPCFunc* call : {&sub_82294F70, &sub_825894C8, &sub_825895A0}) {
        // Set again before each call; otherwise the second and third would pass on the zero left
        // by the first.
        last_error::Set(image_.base(), ThreadBlocks::kControlBlock, 99);
        EXPECT_EQ(Call(call, 0x1234), 0u);
        EXPECT_EQ(blocks_.LastError(), 0u);
    }
}

// Only the returned words are compared; kBuffer is not read back after the start-up call.
TEST_F(UserCallsTest, TheFixedAnswers) {
    EXPECT_EQ(Call(&sub_822952C0, 0), 0u) << "sign-in UI";
    EXPECT_EQ(Call(&sub_82296AB0, 0x1234), 0u) << "console settings";
    EXPECT_EQ(Call(&sub_822952B8, 0x1F), 0x4E4F4C53u) << "listener handle";
    EXPECT_EQ(Call(&sub_82459B68, 0x202, kBuffer), 0u) << "network start-up";
}

TEST_F(UserCallsTest, TheTitleAddressIsTheLoopback) {
    for (uint32_t i = 0; i < 40; ++i) image_.Write<uint8_t>(kBuffer + i, 0xEE);
    EXPECT_EQ(Call(&sub_82459D50, kBuffer), 4u);
    const uint8_t expected[36] = {0x7F, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    for (uint32_t i = 0; i < 36; ++i) EXPECT_EQ(image_.Read<uint8_t>(kBuffer + i), expected[i]) << i;
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + 36), 0xEE);
}

// Both arguments point at the same eight bytes, so a write through either one is caught, although
// the call returns 1.
TEST_F(UserCallsTest, TheMachineIdCallWritesNothing) {
    image_.Write<uint64_t>(kBuffer, 0x1111111111111111ull);
    EXPECT_EQ(Call(&sub_82459D40, kBuffer, kBuffer), 1u);
    EXPECT_EQ(image_.Read<uint64_t>(kBuffer), 0x1111111111111111ull);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
