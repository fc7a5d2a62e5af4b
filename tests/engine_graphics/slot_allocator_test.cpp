// The slot allocator the native billboard builder reserves through: the
// guest frame it runs CommandList::AllocateSlots in, the registers the
// allocator sees, and its answer, with the allocator's switch off and on.
#include <gtest/gtest.h>

#include <string>

#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "sprites/slot_allocator.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258CAA0)  // CommandList::AllocateSlots, through its override

namespace engine_graphics_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using test_support::kScratch;

constexpr uint32_t kList = kScratch + 0x1000;
constexpr uint32_t kSlots = kScratch + 0x10000;
constexpr uint64_t kCallerR1 = test_support::kStackTop - 0x200;
// The tag is handed to the allocator in lr. It differs from the lr the fixture sets, so finding it
// there shows that the call replaced the register.
constexpr uint32_t kTag = 0x8209C77Cu;

// A list with 30 of 40 slots used, and a context whose address is given to the allocator. Because
// ctx_ is shared and not copied, the tests can read afterwards what the call left in r1 and lr.
class BillboardSlots : public testing::Test {
protected:
    BillboardSlots() {
        image_.Write<uint32_t>(kList + cl::kCapacity, 40);
        image_.Write<uint32_t>(kList + cl::kUsed, 30);
        // The write pointer has to agree with the used count, since the expected addresses are
        // worked out from it: slot 30 is the next free one.
        image_.Write<uint32_t>(kList + cl::kWritePointer, kSlots + 30 * cl::kSlotSize);
        ctx_.r1 = kCallerR1;
        ctx_.lr = 0x8209C6F0u;
    }
    uint32_t Allocate(uint32_t count) {
        const sprites::SlotAllocator allocator{&sprites::AllocateBillboardSlots, {&ctx_, image_.base(), kList}};
        return allocator.Allocate(count, kTag);
    }
    test_support::GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

// Runs its tests once with the switch off and once with it on. The switch is a member, so it is
// set before the test body starts.
class BothForms : public BillboardSlots, public testing::WithParamInterface<bool> {
protected:
    test_support::ScopedSwitch native_{FLAGS_native_allocate_slots_storage_(), GetParam()};
};

TEST_P(BothForms, ReservesInsideAFrameOf304BytesAndPutsR1Back) {
    // The answer is where the write pointer stood before the call. Two slots then move the count
    // from 30 to 32 and the pointer by 2 * kSlotSize.
    EXPECT_EQ(Allocate(2), kSlots + 30 * cl::kSlotSize);
    EXPECT_EQ(image_.Read<uint32_t>(kList + cl::kUsed), 32u);
    EXPECT_EQ(image_.Read<uint32_t>(kList + cl::kWritePointer), kSlots + 32 * cl::kSlotSize);
    EXPECT_EQ(ctx_.r1, kCallerR1);
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(kCallerR1) - 304), static_cast<uint32_t>(kCallerR1))
        << "the frame's back-chain word";
    EXPECT_EQ(ctx_.lr, kTag);
}

// A request fits only while used + count stays below the capacity: 30 + 10 = 40 is refused, 30 + 9
// = 39 is taken. The second request gets slot 30, so the refusal used up nothing.
TEST_P(BothForms, ARefusedRequestAnswersZeroAndChangesNothing) {
    EXPECT_EQ(Allocate(10), 0u) << "30 + 10 slots would reach the capacity of 40";
    EXPECT_EQ(image_.Read<uint32_t>(kList + cl::kUsed), 30u);
    EXPECT_EQ(image_.Read<uint32_t>(kList + cl::kWritePointer), kSlots + 30 * cl::kSlotSize);
    EXPECT_EQ(ctx_.r1, kCallerR1);
    EXPECT_EQ(Allocate(9), kSlots + 30 * cl::kSlotSize) << "39 of 40 still fit";
}

INSTANTIATE_TEST_SUITE_P(AllocatorSwitch, BothForms, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

// A fake takes the allocator's place, so its input can be checked without a real reservation. The
// list in r3 and the count in r4 are its arguments, and the 0 it leaves in r3 comes back as
// Allocate's answer.
TEST_F(BillboardSlots, TheAllocatorSeesTheTagTheListTheCountAndTheFrame) {
    test_support::FakeCallees fakes(image_);
    uint32_t back_chain = 0;
    fakes.BindBody(0x8258CAA0, [&](PPCContext& ctx, uint8_t* base) {
        // Read inside the call, through the r1 the allocator gets, so it proves that the
        // back-chain word is in place before the allocator runs.
        back_chain = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = 0;
        ctx.r1 = 0x1234;  // an allocator that leaves r1 elsewhere: it is put back all the same
    });
    EXPECT_EQ(Allocate(1), 0u);
    const auto calls = fakes.CallsTo(0x8258CAA0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.lr, kTag);
    EXPECT_EQ(calls[0].at_entry.r3, kList);
    EXPECT_EQ(calls[0].at_entry.r4, 1u);
    EXPECT_EQ(calls[0].at_entry.r1, kCallerR1 - 304);
    EXPECT_EQ(back_chain, static_cast<uint32_t>(kCallerR1));
    EXPECT_EQ(ctx_.r1, kCallerR1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_graphics_test
