// The race overlays task over the real car overlays objects: a scripted race
// (created, the textures completed, set up, run, ended) checked on the
// objects' words and their children's calls, and a hundred restarts of a
// seven-car race through state 7 leaving the native heap's free ranges as
// after the first set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "car_overlays_setup/setup_fixture.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "race_overlays_task/task_delivery.h"
#include "records/overlay_views.h"
#include "support/overlay_image.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(820C5D70)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)

namespace car_overlays_setup_test {
namespace {

namespace tk = car_overlays::task;
namespace oi = test_support::overlay_image;
namespace ov = overlay_views;

constexpr uint32_t kModule = 0x4D000000u;
constexpr uint32_t kRecord = kModule + tk::kSlotTable;
constexpr uint32_t kMessage = 0x4D010000u;
// The destructor and init slots are not listed, though the tests look them up in the log: those
// events come from the base fixture.
constexpr uint32_t kUnboundSlots[] = {1, 2, co::kSlotUpdate, co::kSlotRecordSprites, 7};

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

class WholeRaceTest : public SetupTest {
protected:
    WholeRaceTest() {
        image_.Write<uint32_t>(tk::kRaceDataWord, test_support::race::kRaceData);
        fakes_.BindBody(0x820C0468u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = oi::Vehicle(Low(ctx.r3)); });
        // The kind in r4 is ignored and the number wraps at oi::kCars, so any car number gets one
        // of that many models.
        fakes_.BindBody(0x820C5D70u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = oi::CarModel(Low(ctx.r5) % oi::kCars); });
        // The children's slots the object's tick and record reach, recorded.
        for (uint32_t f = 0; f < co::kFamilies; ++f)
            for (const uint32_t slot : kUnboundSlots)
                fakes_.Bind(SlotFake(f, slot), [this, f, slot](PPCContext& ctx, uint8_t*) {
                    events_.push_back({Kind::kSlot, Low(ctx.r3), f, slot, Low(ctx.r4), 0, Low(ctx.lr)});
                });
        // The archive lock: a host mutex.
        fakes_.BindBody(0x82592670u, [this](PPCContext&, uint8_t*) { archive_lock_.lock(); });
        fakes_.BindBody(0x825926E8u, [this](PPCContext&, uint8_t*) { archive_lock_.unlock(); });
        // The bare image has no function table: the object's slots the task
        // calls through its class table.
        static const std::pair<uint32_t, PPCFunc*> kObjectSlots[] = {
            {co::fn::kDestruct, &sub_821261C0}, {co::fn::kTick, &sub_82126220},
            {co::fn::kRecordSprites, &sub_82122958}, {co::fn::kInit, &sub_821256B8}};
        // The lambda captures host by value, because the call comes after the loop's own copy is
        // gone.
        for (auto [address, host] : kObjectSlots)
            fakes_.Bind(address, [host](PPCContext& ctx, uint8_t* base) { host(ctx, base); });
        Run(&__imp__sub_8215E6C8, kModule);  // Register
    }

    void SetCars(uint32_t count) const {
        image_.Write<uint32_t>(test_support::race::kRaceData + tk::kRaceCarCount, count);
    }
    void Deliver(uint32_t id) { race_overlays_task_test::DeliverToModule(image_, kModule, kMessage, id); }
    uint32_t SlotWord(uint32_t n) const { return Word(kRecord + tk::Slot(n)); }
    uint32_t State() const { return Word(kModule + tk::kState); }
    std::vector<Event> ChildSlotCalls(uint32_t slot) const {
        std::vector<Event> out;
        for (const Event& e : events_)
            if (e.kind == Kind::kSlot && e.slot == slot) out.push_back(e);
        return out;
    }
    std::mutex archive_lock_;
    uint32_t LiveViews(uint32_t object) const {
        uint32_t views = 0;
        for (uint32_t n = 0; n < ov::view_table::kCount; ++n) views += Word(object + ov::view_table::Word(n)) != 0;
        return views;
    }
};

// Message ids take the task through its states: 0 to state 1, 3 and 4 to state 2, 5 to state 5,
// and 49 to state 8. The log is cleared between stages so that each group of checks sees only its
// own calls.
TEST_P(WholeRaceTest, AScriptedRaceBuildsSetsUpRunsAndReleasesTheRealObjects) {
    SetCars(3);
    // The baseline for the last check, so it is taken before the first delivery can allocate.
    const Ranges before = WarmHeap();
    Deliver(0);  // the first update creates the objects and starts the texture load
    EXPECT_EQ(State(), 1u);
    ASSERT_NE(SlotWord(0), 0u);
    for (uint32_t n = 0; n < 3; ++n) {
        // ASSERT rather than EXPECT, as the next line reads through the pointer.
        ASSERT_NE(SlotWord(n), 0u) << "slot " << n;
        EXPECT_EQ(Word(SlotWord(n) + co::kTable), co::kClassTable) << "slot " << n;
    }
    for (uint32_t n = 3; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), 0u) << "slot " << n;
    EXPECT_EQ(requested_context_, SlotWord(0)) << "the package loads into slot 0's object";

    CompleteLoad();
    EXPECT_EQ(Word(SlotWord(0) + co::kTexturesLoaded), 1u);
    // Read before the set-up, so the comparison below shows that the other slots got this very
    // table.
    const uint32_t table = Word(SlotWord(0) + co::kTextureTable);
    ASSERT_NE(table, 0u);

    events_.clear();
    Deliver(3);
    Deliver(4);
    EXPECT_EQ(State(), 2u);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(Word(SlotWord(n) + co::kTextureTable), table) << "slot " << n << " shares slot 0's textures";
        EXPECT_GT(LiveViews(SlotWord(n)), 0u) << "slot " << n;
    }
    std::vector<uint32_t> children;  // the set-up builds each object's children (two of them built here)
    for (const Event& e : EventsOf(Kind::kConstruct)) children.push_back(e.object);
    // An empty list would pass the next check, as 0 % 3 is 0. With three cars and the same
    // children each, the count must be a multiple of 3.
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.size() % 3, 0u) << "each object builds the same children";
    std::vector<uint32_t> initialised;
    for (const Event& e : ChildSlotCalls(co::kSlotInit)) initialised.push_back(e.object);
    // Sorting puts duplicates side by side for adjacent_find; std::includes and the comparison
    // with the destroyed children need sorted ranges too.
    std::sort(initialised.begin(), initialised.end());
    std::vector<uint32_t> built = children;
    std::sort(built.begin(), built.end());
    EXPECT_EQ(std::adjacent_find(initialised.begin(), initialised.end()), initialised.end())
        << "each child is initialised once";
    EXPECT_EQ(initialised.size() % 3, 0u) << "each object initialises the same children";
    // Inclusion and not equality: the set-up may initialise children whose construction the fakes
    // don't log.
    EXPECT_TRUE(std::includes(initialised.begin(), initialised.end(), built.begin(), built.end()))
        << "the children the fakes built are among those initialised";

    Deliver(5);
    EXPECT_EQ(State(), 5u);
    events_.clear();
    // The same id that created the objects now ticks them, and leaves the state at 5.
    Deliver(0);
    Deliver(0);
    EXPECT_EQ(State(), 5u);
    EXPECT_FALSE(ChildSlotCalls(co::kSlotUpdate).empty()) << "the running updates tick the children";

    events_.clear();
    Deliver(49);  // the end
    EXPECT_EQ(State(), 8u);
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), 0u) << "slot " << n;
    std::vector<uint32_t> destroyed;
    for (const Event& e : ChildSlotCalls(co::kSlotDestructor)) destroyed.push_back(e.object);
    std::sort(destroyed.begin(), destroyed.end());
    // Both lists are sorted and the initialised one has no duplicates, so equality rules out a
    // child missed, destroyed twice or never initialised.
    EXPECT_EQ(destroyed, initialised) << "every child initialised is destroyed once";
    size_t object_frees = 0;
    // Frees logged with object 0 don't count. Three is the least that will do, one for each car's
    // object; frees of other blocks may add to it.
    for (const Event& e : EventsOf(Kind::kFree)) object_frees += e.object != 0;
    EXPECT_GE(object_frees, 3u) << Describe(events_);
    EXPECT_EQ(memory::testing::FreeRanges(), before) << "the end gives back every page the race took";
}

// The yardstick is the heap of a running race, not an empty one, so a restart has to give back
// exactly as much as it takes again.
TEST_P(WholeRaceTest, AHundredRestartsOfASevenCarRaceLeaveTheFreeRangesOfTheFirstSetUp) {
    SetCars(7);
    Deliver(0);
    CompleteLoad();
    for (uint32_t id : {3u, 4u, 5u}) Deliver(id);
    ASSERT_EQ(State(), 5u);
    const auto after_first = memory::testing::FreeRanges();
    std::vector<uint32_t> slots;
    for (uint32_t n = 0; n < tk::kSlots; ++n) slots.push_back(SlotWord(n));
    for (int restart = 0; restart < 100; ++restart) {
        // Id 44 begins the restart and the others replay the first run. No CompleteLoad follows,
        // so state 5 has to be reached without another load being completed.
        for (uint32_t id : {44u, 0u, 3u, 4u, 5u}) Deliver(id);
        ASSERT_EQ(State(), 5u) << "restart " << restart;
        // Checked on every pass and with ASSERT, so a failure names the first restart that went
        // wrong.
        ASSERT_EQ(memory::testing::FreeRanges(), after_first) << "restart " << restart;
    }
    // Equal free ranges alone would allow objects to change places, so the addresses are compared
    // slot by slot.
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), slots[n]) << "slot " << n;
}

// Each of the two tests runs on both constant sets, four cases in all.
INSTANTIATE_TEST_SUITE_P(BothSets, WholeRaceTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace car_overlays_setup_test
