/*
 * Runs the conversion from a kernel status to an error code, and the setters that store such a
 * code as the guest thread's last error. The conversion is checked alone from a table of statuses.
 * The fixture's tests then put a code or status in r3, run a setter on a guest image and read the
 * stored word back through the thread blocks, either open or locked.
 */
#include "last_error/last_error.h"

#include <gtest/gtest.h>

#include <string>

#include "kivo/kernel_status.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "../helpers/thread_blocks.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::ThreadBlocks;

struct StatusCase {
    const char* name;
    uint32_t status;
    uint32_t error;
};

class StatusToError : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusToError, GivesTheErrorCode) {
    EXPECT_EQ(kivo::kernel::xboxkrnl::xeRtlNtStatusToDosError(GetParam().status), GetParam().error);
}

// A status whose upper half is 0x8007 or 0xC007 gives its low 16 bits: 0xC0070490 answers 0x490.
// The unknown status answers 317, not 0, so it cannot pass for success.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusToError,
    testing::Values(StatusCase{"Success", 0x00000000, 0}, StatusCase{"InvalidParameter", 0xC000000D, 87},
                    StatusCase{"BufferTooSmall", 0xC0000023, 122}, StatusCase{"Pending", 0x00000103, 997},
                    StatusCase{"NoSuchFile", 0xC000000F, 2}, StatusCase{"NoMoreFiles", 0x80000006, 18},
                    StatusCase{"AWrappedWarningCode", 0x80070005, 5}, StatusCase{"AWrappedErrorCode", 0xC0070490, 0x490},
                    StatusCase{"AnotherSuccessStatus", 0x00000005, 0},
                    StatusCase{"AnUnknownError", 0xC0DEDEAD, 317}),
    [](const auto& info) { return std::string(info.param.name); });

class LastErrorTest : public testing::Test {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
    // Built from the two members above, so it must stay declared after them.
    ThreadBlocks blocks_{image_, ctx_};
};

TEST_F(LastErrorTest, BothSettersStoreTheCodeAndLeaveR3) {
    for (PPCFunc* set : {&sub_82296E70, &sub_82296FD0}) {
        ctx_.r3 = 0x1F4;
        set(ctx_, image_.base());
        EXPECT_EQ(blocks_.LastError(), 0x1F4u);
        EXPECT_EQ(ctx_.r3, 0x1F4u);
        // Cleared between the setters; otherwise the first one's 0x1F4 would satisfy the check on
        // a second that stored nothing.
        last_error::Set(image_.base(), ThreadBlocks::kControlBlock, 0);
    }
}

TEST_F(LastErrorTest, ALockedBlockKeepsItsLastError) {
    blocks_.Lock();
    ctx_.r3 = 5;
    sub_82296E70(ctx_, image_.base());
    EXPECT_EQ(blocks_.LastError(), ThreadBlocks::kStale);
}

TEST_F(LastErrorTest, TheStatusOverrideStoresAndAnswersTheConvertedCode) {
    ctx_.r3 = 0xC000000D;
    sub_82296E88(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 87u);
    EXPECT_EQ(blocks_.LastError(), 87u);
}

TEST_F(LastErrorTest, ALockedBlockStillAnswersTheConvertedCode) {
    blocks_.Lock();
    EXPECT_EQ(last_error::SetFromStatus(image_.base(), ThreadBlocks::kControlBlock, 0xC0000023), 122u);
    EXPECT_EQ(blocks_.LastError(), ThreadBlocks::kStale);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
