// The load request and the release (translated only): the twelve reads in
// id order with their tables, callbacks and context; the two blocks freed
// and the pointer cleared.
#include <gtest/gtest.h>

#include "load_tables.h"
#include "memory/flags.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

// Calls the translated request and release routines on a hand-written record, with the routines
// they call replaced by fakes that log each call. The request tests read the logged registers
// afterwards, while the release test logs the frees itself. Bound bodies run in the middle of the
// routine under test, so they can also change guest memory between two requests or check it at the
// moment of a free.
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById

namespace load_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::MakeContext;

TEST(RequestTables, QueuesTheTwelveReadsInIdOrder) {
    const Sizes sizes = {8432, 96, 280, 280, 0, 280, 168, 168, 84, 108, 72, 80};
    GuestImage image;
    WriteParams(image, sizes);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(0x8209DE48, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x77; });
    PPCContext ctx = MakeContext();
    ctx.lr = 0x82106700;
    sub_820CC2A8(ctx, image.base());

    const auto calls = fakes.CallsTo(0x8209DE48);
    ASSERT_EQ(calls.size(), 12u);
    // Tables lie back to back, so 73 starts at kBuffer + 8432 and 74 at kBuffer + 8528. Table 76
    // has size 0 and shares its address, kBuffer + 9088, with 77, yet it still gets a read of its
    // own.
    const auto at = Layout(kBuffer, sizes);
    for (uint32_t k = 0; k < 12; ++k) {
        const PPCContext& c = calls[k].at_entry;
        const uint32_t id = 72 + k;
        const uint32_t callback = id == 72   ? 0x820CC248u
                                  : id == 73 ? 0x820CC0A8u
                                  : id == 83 ? 0x820CBD90u
                                             : 0x820C9DF0u;
        // This relies on the registers being logged at entry, since the bound body then overwrites
        // r3 with 0x77.
        EXPECT_EQ(c.r3, id);
        EXPECT_EQ(static_cast<uint32_t>(c.r4), at[k]) << id;
        EXPECT_EQ(static_cast<uint32_t>(c.r5), callback) << id;
        // The record's address goes along as the callback's context.
        EXPECT_EQ(static_cast<uint32_t>(c.r6), kParams) << id;
        EXPECT_EQ(c.r7, 0u) << id;
        EXPECT_EQ(c.r8, 0u) << id;
    }
    // The stack pointer must come back as it went in.
    EXPECT_EQ(ctx.r1, MakeContext().r1);
}

// Each read takes the record from the pointer at 0x826C2E48 and its table
// address from that record as they stand then: a table word changed after
// the first read, and the pointer moved to another record after the third.
TEST(RequestTables, ReadsTheRecordAgainForEachRequest) {
    const Sizes sizes = {8432, 96, 280, 280, 280, 280, 168, 168, 84, 108, 72, 80};
    constexpr uint32_t kOther = kParams + 0x1000;
    GuestImage image;
    WriteParams(image, sizes);
    // Each id gets a distinct address, such as 0x53004B00 for 75, so a word taken from the wrong
    // slot or the wrong record shows up.
    for (uint32_t id = 72; id < 84; ++id)
        image.Write<uint32_t>(kOther + car_specs::tables::AddressWord(id), 0x53000000u + 0x100 * id);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(0x8209DE48, [](PPCContext& ctx, uint8_t* base) {
        // This runs during the read of 72, so the very next request must already carry the new
        // address; addresses gathered before the first read would fail here.
        if (ctx.r3 == 72) guest::store_be<uint32_t>(base, kParams + 8, 0x12345678u);  // table 73's word
        if (ctx.r3 == 74) guest::store_be<uint32_t>(base, car_specs::kParamsPointer, kOther);
    });
    PPCContext ctx = MakeContext();
    sub_820CC2A8(ctx, image.base());
    const auto calls = fakes.CallsTo(0x8209DE48);
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r4), 0x12345678u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r6), kParams) << 72 + k;
    // The pointer moves during the third call, whose registers are already set, so the other
    // record first appears at k = 3.
    for (uint32_t k = 3; k < 12; ++k) {
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r6), kOther) << 72 + k;
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r4), 0x53000000u + 0x100 * (72 + k)) << 72 + k;
    }
}

TEST(Free, FreesTheBufferThenTheRecordThenClearsThePointer) {
    const Sizes sizes = {8432, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80};
    GuestImage image;
    WriteParams(image, sizes);
    // With the native heap off, the frees arrive as calls to the two guest addresses bound below.
    test_support::ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
    test_support::FakeCallees fakes(image);
    std::vector<std::pair<uint32_t, uint32_t>> frees;
    fakes.BindBody(0x825A71C0, [&](PPCContext& ctx, uint8_t* base) {
        frees.emplace_back(0x825A71C0, static_cast<uint32_t>(ctx.r3));
        // The pointer must still be set during both frees, which proves that it is cleared last.
        EXPECT_EQ(guest::load_be<uint32_t>(base, car_specs::kParamsPointer), kParams);
    });
    fakes.BindBody(0x825A70E8, [&](PPCContext& ctx, uint8_t* base) {
        frees.emplace_back(0x825A70E8, static_cast<uint32_t>(ctx.r3));
        EXPECT_EQ(guest::load_be<uint32_t>(base, car_specs::kParamsPointer), kParams);
    });
    PPCContext ctx = MakeContext();
    sub_820C9D90(ctx, image.base());
    // Comparing the whole list fixes the order and the number of frees. The buffer goes first
    // because its address is kept in the record.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x825A71C0, kBuffer}, {0x825A70E8, kParams}};
    EXPECT_EQ(frees, expected);
    EXPECT_EQ(image.Read<uint32_t>(car_specs::kParamsPointer), 0u);
    EXPECT_EQ(ctx.r1, MakeContext().r1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace load_test
