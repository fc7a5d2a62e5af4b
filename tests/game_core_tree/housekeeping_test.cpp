// The frame housekeeping component and the game interface's start and running query.
#include <cstdint>
#include <string>
#include <vector>

#include "records/game_component.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/scheduler.h"
#include "tree_fixture.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace hk = game_core::housekeeping;
namespace gi = game_core::game_interface;

// Plays the scheduler by recording the calls to its slots 1 to 4. Slots 1 and 2 add and get a
// delegate's address in r5; slots 3 and 4 remove, so their object and function are recorded as 0.
// The key is passed by address in r4.
class HousekeepingTest : public TreeTest {
protected:
    HousekeepingTest() {
        std::vector<uint32_t> slots(8);
        for (uint32_t slot = 1; slot <= 4; ++slot) {
            slots[slot] = Handler("", [this, slot](PPCContext& ctx, uint8_t*) {
                const uint32_t r5 = static_cast<uint32_t>(ctx.r5);
                calls_.push_back({slot, Read<uint32_t>(static_cast<uint32_t>(ctx.r4)),
                                  slot <= 2 ? Read<uint32_t>(r5 + delegate::kObject) : 0,
                                  slot <= 2 ? Read<uint32_t>(r5 + delegate::kFunction) : 0});
                if (slot <= 2) {
                    EXPECT_EQ(Read<uint32_t>(r5), delegate::kNarrowClassTable);
                }
            });
        }
        scheduler_ = Object(slots);
    }
    uint32_t scheduler_ = 0;
    std::vector<Registration> calls_;
};

// The object is built in place in scratch memory, and the constructor must return that same
// address. Its second argument is a block of two words, the scheduler first and the application
// second. Tick registration has to come before the listener, because calls_ is checked by
// position.
TEST_F(HousekeepingTest, ConstructionRegistersTick4AndListener2ThroughTheVirtualCallThunks) {
    const uint32_t self = test_support::kScratch + 0x00F00000u;
    EXPECT_EQ(Call(&sub_82092710, self, Words({scheduler_, 0x40D00028u})), self);
    EXPECT_EQ(Read<uint32_t>(self + hk::kTable), hk::kClassTable);
    EXPECT_EQ(Read<uint32_t>(self + hk::kApplication), 0x40D00028u);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].slot, scheduler::kSlotAddTickHandler);
    EXPECT_EQ(calls_[0].key, 4u);
    EXPECT_EQ(calls_[0].object, self);
    EXPECT_EQ(calls_[0].function, hk::kCallSlot0);
    EXPECT_EQ(calls_[1].slot, scheduler::kSlotAddListener);
    EXPECT_EQ(calls_[1].key, 2u);
    EXPECT_EQ(calls_[1].function, hk::kCallSlot1);
}

// The application's slot 1 yields the service, whose slot 2 gets the addresses of two words, each
// holding 64. Both steps write to the same log, which is what proves that the frees come second.
TEST_F(HousekeepingTest, TickHandsTheServiceTwo64sThenProcessesTheDeferredFrees) {
    std::vector<uint32_t> budget;
    const uint32_t service = Object({0, 0, Handler("service", [&](PPCContext& ctx, uint8_t*) {
                                         budget = {Read<uint32_t>(static_cast<uint32_t>(ctx.r4)),
                                                   Read<uint32_t>(static_cast<uint32_t>(ctx.r5))};
                                     })});
    const uint32_t application = Object({0, Answering("", [service] { return service; })});
    fakes_.Bind(hk::kProcessFrees, [this](PPCContext&, uint8_t*) { log_.push_back("frees"); });
    const uint32_t self = Words({hk::kClassTable, application});
    Call(&sub_820925F8, self);
    EXPECT_EQ(log_, (std::vector<std::string>{"service", "frees"}));
    EXPECT_EQ(budget, (std::vector<uint32_t>{64, 64}));
}

// The other messages run first and must leave calls_ empty, so the two calls seen afterwards are
// due to shut-down alone. The removals use the keys of construction, 4 and then 2.
TEST_F(HousekeepingTest, ShutDownRemovesBothRegistrationsAndOtherMessagesNothing) {
    const uint32_t self = Words({hk::kClassTable, 0});
    for (uint32_t message : {0u, 2u, 0xFFFFFFFFu}) Call(&sub_82092650, self, scheduler_, WordHolding(message));
    EXPECT_TRUE(calls_.empty());
    Call(&sub_82092650, self, scheduler_, WordHolding(scheduler::kMessageShutDown));
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].slot, scheduler::kSlotRemoveTickHandler);
    EXPECT_EQ(calls_[0].key, 4u);
    EXPECT_EQ(calls_[1].slot, scheduler::kSlotRemoveListener);
    EXPECT_EQ(calls_[1].key, 2u);
}

class GameInterfaceTest : public TreeTest {
protected:
    GameInterfaceTest() {
        std::vector<uint32_t> slots(4);
        slots[gi::kTreeSlotSpawn] = Handler("", [this](PPCContext& ctx, uint8_t*) {
            spawned_.push_back(static_cast<uint32_t>(ctx.r4));
        });
        // The answer is read when the slot is called, so a test can still set idle_answer_ after
        // the fixture is built.
        slots[gi::kTreeSlotIdle] = Answering("", [this] { return idle_answer_; });
        Write<uint32_t>(kInterface + gi::kHandlerTree, Object(slots));
        // The real constructor is replaced by a recorder of its mode argument, so an empty modes_
        // means that no construction took place.
        fakes_.Bind(gi::kGameSystemsConstruct, [this](PPCContext& ctx, uint8_t*) { modes_.push_back(ctx.r4); });
    }
    static constexpr uint32_t kInterface = test_support::kScratch + 0x00E00000u;
    std::vector<uint32_t> spawned_;
    std::vector<uint64_t> modes_;
    uint64_t idle_answer_ = 0;
};

// The list is filled with marker values first, so the two trailing zeros must really be written:
// entry 6 would otherwise still read 0xDEAD0006. The started state likewise has to move from 7 to
// 2. The second start repeats the whole sequence and must not reuse the first object.
TEST_F(GameInterfaceTest, StartWritesTheBootListAndHandsANewMode3GameSystemsToTheTree) {
    for (uint32_t i = 0; i < 8; ++i) Write<uint32_t>(gi::kBootList + 4 * i, 0xDEAD0000u + i);
    Write<uint32_t>(gi::kStartedState, 7);
    for (int start = 0; start < 2; ++start) Call(&sub_82092878, kInterface);  // after init and after a restart
    const std::vector<uint32_t> boot_list = {10, 11, 11, 11, 11, 4, 0, 0};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Read<uint32_t>(gi::kBootList + 4 * i), boot_list[i]) << i;
    EXPECT_EQ(Read<uint32_t>(gi::kStartedState), 2u);
    EXPECT_EQ(modes_, (std::vector<uint64_t>{3, 3}));
    ASSERT_EQ(spawned_.size(), 2u);
    EXPECT_NE(spawned_[0], spawned_[1]) << "a new object each time";
    EXPECT_NE(spawned_[0], 0u);
}

// A failed allocation skips the constructor but not the spawn: the tree's spawn slot is still
// called once, with 0 as the handler.
TEST_F(GameInterfaceTest, StartWithoutMemoryHandsZeroToTheTree) {
    FailAllocationsOf(gi::kGameSystemsSize);
    Call(&sub_82092878, kInterface);
    EXPECT_TRUE(modes_.empty());
    EXPECT_EQ(spawned_, (std::vector<uint32_t>{0}));
}

struct RunningCase {
    const char* name;
    uint64_t idle;
    uint64_t running;
};

class IsRunning : public GameInterfaceTest, public testing::WithParamInterface<RunningCase> {};

TEST_P(IsRunning, IsTheNegationOfTheTreesIdleAnswer) {
    idle_answer_ = GetParam().idle;
    EXPECT_EQ(Call(&sub_82092928, kInterface), GetParam().running);
}

// 0x80000000 has a zero low byte, so the idle answer must be tested as a whole word. A check of
// the low byte alone would report 1 here instead of 0.
INSTANTIATE_TEST_SUITE_P(GameInterface, IsRunning,
                         testing::Values(RunningCase{"BusyTree", 0, 1}, RunningCase{"IdleTree", 1, 0},
                                         RunningCase{"AnyNonZeroWordIsIdle", 0x80000000u, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
