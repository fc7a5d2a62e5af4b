/*
 * Checks the guest's load-and-reserve pair and its interrupt lock. A load keeps the word it saw in
 * the context, and the conditional store that follows writes only if memory still holds it,
 * reporting the outcome in cr0. The interrupt tests read the machine state without passing a
 * context, so each disable needs its restore before the test ends.
 */
#include "guest/reservation.h"

#include <gtest/gtest.h>

#include "guest/interrupt_lock.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;

TEST(Reservation, TheConditionalStoreSucceedsOnlyOverAnUnchangedWord) {
    GuestImage image;
    image.Write<uint32_t>(0x40000100, 5);
    PPCContext ctx = MakeContext();
    // Set beforehand because the conditional store copies this bit to cr0.so, which is checked
    // below.
    ctx.xer_so = 1;
    EXPECT_EQ(guest::LoadReserved<uint32_t>(ctx, image.base(), 0x40000100), 5u);
    EXPECT_TRUE(guest::StoreConditional<uint32_t>(ctx, image.base(), 0x40000100, 6));
    EXPECT_EQ(image.Read<uint32_t>(0x40000100), 6u);
    EXPECT_EQ(ctx.cr0.eq, 1);
    EXPECT_EQ(ctx.cr0.so, 1);

    // Takes a fresh reservation on the value 6, so the 7 written next is what makes the store of 8
    // fail.
    guest::LoadReserved<uint32_t>(ctx, image.base(), 0x40000100);
    image.Write<uint32_t>(0x40000100, 7);  // another thread's store in between
    EXPECT_FALSE(guest::StoreConditional<uint32_t>(ctx, image.base(), 0x40000100, 8));
    EXPECT_EQ(image.Read<uint32_t>(0x40000100), 7u);
    EXPECT_EQ(ctx.cr0.eq, 0);
    EXPECT_EQ(ctx.cr0.lt | ctx.cr0.gt, 0);
}

TEST(Reservation, DoublewordsKeepMemoryByteOrder) {
    GuestImage image;
    image.Write<uint64_t>(0x40000200, 0x0102030405060708ull);
    PPCContext ctx = MakeContext();
    EXPECT_EQ(guest::LoadReserved<uint64_t>(ctx, image.base(), 0x40000200), 0x0102030405060708ull);
    // The returned value is byte-swapped for the host, but the reservation keeps the bytes 01 to
    // 08 as a little-endian host reads them, hence the reversed number.
    EXPECT_EQ(ctx.reserve, 0x0807060504030201ull);
    EXPECT_TRUE(guest::StoreConditional<uint64_t>(ctx, image.base(), 0x40000200, 9));
    EXPECT_EQ(image.Read<uint64_t>(0x40000200), 9u);
}

TEST(InterruptLock, MfmsrReadsEnabledOnlyWhenNothingIsDisabled) {
    PPCContext ctx = MakeContext();
    EXPECT_EQ(guest::ReadMsr(), guest::kMsrExternalInterrupts);
    guest::DisableInterrupts(ctx, 0);
    guest::DisableInterrupts(ctx, 0);  // nests: the lock is recursive
    EXPECT_EQ(guest::ReadMsr(), 0u);
    // Two disables need two restores: the first only brings the depth from 2 to 1, so interrupts
    // still read as disabled.
    guest::RestoreInterrupts(ctx, guest::kMsrExternalInterrupts);
    EXPECT_EQ(guest::ReadMsr(), 0u);
    guest::RestoreInterrupts(ctx, guest::kMsrExternalInterrupts);
    EXPECT_EQ(guest::ReadMsr(), guest::kMsrExternalInterrupts);
    EXPECT_EQ(ctx.msr, guest::kMsrExternalInterrupts);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
