// The recording fakes keep a bounded record: a fake called without end (a
// polling loop, a per-frame callback) must not grow the test's memory without
// limit, while the calls tests read stay as they came.
#include "support/fake_callees.h"

#include <gtest/gtest.h>

#include "guest/indirect_call.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

constexpr uint32_t kBusy = 0x82001000;
constexpr uint32_t kQuiet = 0x82001010;

TEST(FakeCallees, KeepsTheFirstCallsOfABusyAddressAndCountsTheRest) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(kBusy);
    fakes.Bind(kQuiet);
    constexpr uint32_t kCap = FakeCallees::kRecordedCallsPerAddress;
    constexpr uint32_t kOver = 3;

    PPCContext ctx = MakeContext();
    for (uint32_t i = 0; i < kCap + kOver; ++i) {
        ctx.r3 = i;
        guest::CallIndirect(ctx, image.base(), kBusy);
    }
    ctx.r3 = 0xABCD;
    guest::CallIndirect(ctx, image.base(), kQuiet);

    const auto busy = fakes.CallsTo(kBusy);
    ASSERT_EQ(busy.size(), kCap);
    for (uint32_t i = 0; i < kCap; ++i) ASSERT_EQ(busy[i].at_entry.r3, i) << "the first calls, in order";
    EXPECT_EQ(fakes.CallCount(kBusy), kCap + kOver);

    // Another address is still recorded after the busy one stopped being kept.
    const auto all = fakes.Calls();
    ASSERT_EQ(all.size(), kCap + 1);
    EXPECT_EQ(all.back().address, kQuiet);
    EXPECT_EQ(all.back().at_entry.r3, 0xABCDu);
    EXPECT_EQ(fakes.CallCount(kQuiet), 1u);
    EXPECT_EQ(fakes.CallCount(0x82001020), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
