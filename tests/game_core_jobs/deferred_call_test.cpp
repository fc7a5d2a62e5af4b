// The deferred call's wait, the virtual-call thunks and the interface bases'
// deleting destructors.
#include <gtest/gtest.h>

#include "game_core_jobs/guest_lists.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_core_jobs_test;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

// The tests use two fields of this record: the pending byte at +18 and the executor's address at
// +20.
constexpr uint32_t kCall = test_support::kScratch + 0x100;
constexpr uint32_t kExecutor = test_support::kScratch + 0x200;
constexpr uint32_t kExecutorTable = test_support::kScratch + 0x300;
constexpr uint32_t kObject = test_support::kScratch + 0x400;
constexpr uint32_t kObjectTable = test_support::kScratch + 0x500;
constexpr uint32_t kWaitFor = 0x83000100u;
constexpr uint32_t kSlotTarget = 0x83000200u;  // + 16 x slot

class DeferredCallTest : public ::testing::Test {
protected:
    // Gives the executor a class table in which only slot 1, at byte 4, has a function. The fake
    // returns 0xDEAD, so the tests also show that clearing the pending byte does not depend on
    // what the wait returns.
    void SetUp() override {
        image_.Write<uint32_t>(kExecutor, kExecutorTable);
        image_.Write<uint32_t>(kExecutorTable + 4, kWaitFor);
        image_.Write<uint32_t>(kCall + 20, kExecutor);
        fakes_.Bind(kWaitFor, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xDEAD; });
    }
    void Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kCall;
        sub_82094B10(ctx, image_.base());
    }

    TranslatedListsAndHeap switches_;
    GuestImage image_;
    FakeCallees fakes_{image_};
};

// The executor is passed as the object in r3 and the call itself in r4. Both are read from the
// registers captured at entry, before the fake overwrote r3.
TEST_F(DeferredCallTest, APendingCallWaitsThroughSlotOneOfItsExecutorThenClearsPending) {
    image_.Write<uint8_t>(kCall + 18, 1);
    Run();
    const auto waits = fakes_.CallsTo(kWaitFor);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].at_entry.r3, kExecutor);
    EXPECT_EQ(waits[0].at_entry.r4, kCall);
    EXPECT_EQ(image_.Read<uint8_t>(kCall + 18), 0u);
}

// The first run clears the pending byte, so the second finds nothing to wait for.
TEST_F(DeferredCallTest, RunTwiceAfterOneSubmitWaitsOnce) {
    image_.Write<uint8_t>(kCall + 18, 1);
    Run();
    Run();
    EXPECT_EQ(fakes_.CallsTo(kWaitFor).size(), 1u);
}

// The pending byte is not written here; it is still zero from the new image.
TEST_F(DeferredCallTest, ACallThatIsNotPendingReturnsAtOnce) {
    Run();
    EXPECT_TRUE(fakes_.CallsTo(kWaitFor).empty());
}

// Pairs a thunk with the class-table slot it must reach.
struct ThunkCase {
    const char* name;
    PPCFunc* thunk;
    uint32_t slot;
};

class VirtualCallTest : public ::testing::TestWithParam<ThunkCase> {
protected:
    TranslatedListsAndHeap switches_;
    GuestImage image_;
    FakeCallees fakes_{image_};
};

TEST_P(VirtualCallTest, JumpsToItsSlotWithEveryRegisterAsItCame) {
    for (uint32_t slot = 0; slot < 4; ++slot) {
        // Each slot gets its own target, 16 bytes apart, so the address called identifies the
        // slot: slot 2 leads to 0x83000220. Binding all four lets a wrong jump be recorded and
        // reported.
        image_.Write<uint32_t>(kObjectTable + 4 * slot, kSlotTarget + 16 * slot);
        fakes_.Bind(kSlotTarget + 16 * slot);
    }
    image_.Write<uint32_t>(kObject, kObjectTable);
    PPCContext ctx = MakeContext();
    ctx.r3 = kObject;
    ctx.r4 = 0x44;
    ctx.r5 = 0x55;
    ctx.f1 = 1.5;
    // A thunk that made an ordinary call would replace the link register with an address of its
    // own. Finding this value at the target shows a plain jump, after which the target returns
    // straight to the thunk's caller.
    ctx.lr = 0x82123450;
    GetParam().thunk(ctx, image_.base());
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, kSlotTarget + 16 * GetParam().slot);
    EXPECT_EQ(calls[0].at_entry.r3, kObject);
    EXPECT_EQ(calls[0].at_entry.r4, 0x44u);
    EXPECT_EQ(calls[0].at_entry.r5, 0x55u);
    EXPECT_EQ(calls[0].at_entry.f1, 1.5);
    EXPECT_EQ(calls[0].at_entry.lr, 0x82123450u);
}

// The functions are listed by slot, which is not their address order: the one at the lowest
// address serves slot 3.
INSTANTIATE_TEST_SUITE_P(Thunks, VirtualCallTest,
                         ::testing::Values(ThunkCase{"Slot0", &sub_82096330, 0}, ThunkCase{"Slot1", &sub_82096340, 1},
                                           ThunkCase{"Slot2", &sub_82096350, 2}, ThunkCase{"Slot3", &sub_82096320, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// One destructor call: the flags passed in r4, the class table it must leave in the object, and
// whether the object's memory is released.
struct BaseCase {
    const char* name;
    PPCFunc* destructor;
    uint32_t table;
    uint32_t flags;
    bool freed;
};

class InterfaceBaseTest : public ::testing::TestWithParam<BaseCase> {
protected:
    TranslatedListsAndHeap switches_;
    GuestImage image_;
    FakeCallees fakes_{image_};
    // Stands in for the guest heap and counts the frees that the test compares.
    GuestLists lists_{image_, fakes_, test_support::kScratch + 0x100000};
};

TEST_P(InterfaceBaseTest, StoresTheBaseTableAndFreesOnBitZero) {
    // Starts the object with a word that is none of the expected tables, so the check below passes
    // only if the destructor stores one.
    image_.Write<uint32_t>(kObject, 0x12345678);
    PPCContext ctx = MakeContext();
    ctx.r3 = kObject;
    ctx.r4 = GetParam().flags;
    GetParam().destructor(ctx, image_.base());
    // The object's address is returned whether or not its memory was freed.
    EXPECT_EQ(ctx.r3, kObject);
    EXPECT_EQ(image_.Read<uint32_t>(kObject), GetParam().table);
    EXPECT_EQ(lists_.freed(), GetParam().freed ? 1 : 0);
}

// The flags show that bit 0 alone decides: 1 and 3 free the object, while 0 and 2 keep it even
// though 2 is not zero.
INSTANTIATE_TEST_SUITE_P(
    Bases, InterfaceBaseTest,
    ::testing::Values(BaseCase{"JobInterfaceFreed", &sub_82094B68, 0x82000EB8, 1, true},
                      BaseCase{"JobInterfaceKept", &sub_82094B68, 0x82000EB8, 2, false},
                      BaseCase{"HandlerInterfaceFreed", &sub_82094D20, 0x82000ABC, 3, true},
                      BaseCase{"HandlerInterfaceKept", &sub_82094D20, 0x82000ABC, 0, false},
                      BaseCase{"ThreadRunnerFreed", &sub_82094CD0, 0x82000ED4, 1, true},
                      BaseCase{"ThreadRunnerKept", &sub_82094CD0, 0x82000ED4, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
