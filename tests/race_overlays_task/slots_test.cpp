// The slot table: creation by car count, the objects' release, the views'
// release, the per-pass handlers, and a table across the top of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/log_file_capture.h"
#include "task_fixture.h"

namespace race_overlays_task_test {
namespace {

namespace ov = overlay_views;

class SlotsTest : public TaskTest {};


// Fills the slots named with objects made by the constructor's fake, at
// 0x1000 apart.
std::vector<uint32_t> Fill(TaskTest& t, const test_support::GuestImage& image, uint32_t record,
                           const std::vector<uint32_t>& slots) {
    std::vector<uint32_t> objects;
    // Clears the whole table first, so exactly the slots named are filled afterwards; an empty
    // list just empties it.
    for (uint32_t n = 0; n < tk::kSlots; ++n) image.Write<uint32_t>(record + tk::Slot(n), 0);
    for (uint32_t n : slots) {
        // The address follows from the slot number, so slot 4 is always at 0x48804000 and a second
        // Fill reuses the same memory. That is why the view words are zeroed again below.
        const uint32_t object = 0x48800000u + 0x1000u * n;
        image.Write<uint32_t>(record + tk::Slot(n), object);
        image.Write<uint32_t>(object + co::kTable, kObjectClass);
        for (uint32_t v = 0; v < ov::view_table::kCount; ++v) image.Write<uint32_t>(object + ov::view_table::Word(v), 0);
        image.Write<uint32_t>(object + co::kTexturesLoaded, 1);
        objects.push_back(object);
    }
    (void)t;
    return objects;
}

TEST_P(SlotsTest, CreateSlotsMakesOneObjectPerCarUpToSevenAndLoadsTheTexturesIntoTheFirst) {
    // The count is unsigned: 0xFFFFFFFF must give seven objects. Taken as -1 it would fall below
    // the minimum and give one.
    const std::pair<uint32_t, uint32_t> kCases[] = {{0, 1}, {1, 1}, {2, 2}, {7, 7}, {8, 7}, {93, 7}, {0xFFFFFFFFu, 7}};
    for (auto [cars, filled] : kCases) {
        SCOPED_TRACE(testing::Message() << cars << " cars");
        for (uint32_t n = 0; n < tk::kSlots; ++n) image_.Write<uint32_t>(kRecord + tk::Slot(n), 0xDEAD0000u + n);
        // Empties the table between cases. Otherwise creation would first release the previous
        // case's objects, and those events would precede the expected ones.
        Fill(*this, image_, kRecord, {});
        events_.clear();
        SetCars(cars);
        Run(&__imp__sub_8215E208, kRecord);
        std::vector<Event> expected;
        for (uint32_t n = 0; n < filled; ++n) {
            // next_page_ has already moved past the last block, so addresses are counted back from
            // it. With two cars, slot 0 is 0x2000 below it and slot 1 is 0x1000 below.
            const uint32_t block = next_page_ - 0x1000u * (filled - n);
            expected.push_back({Kind::kAlloc, block, co::kSize, co::kChildAllocType});
            expected.push_back({Kind::kConstruct, block});
        }
        // The textures are loaded once, into slot 0's object, after the last object has been
        // constructed.
        expected.push_back({Kind::kLoad, next_page_ - 0x1000u * filled, co::textures::kResource});
        EXPECT_EQ(events_, expected);
        for (uint32_t n = 0; n < tk::kSlots; ++n)
            EXPECT_EQ(SlotWord(n), n < filled ? next_page_ - 0x1000u * (filled - n) : 0u) << "slot " << n;
    }
}

TEST_P(SlotsTest, CreateSlotsReleasesWhatAPreviousRaceLeftFirst) {
    const std::vector<uint32_t> left = Fill(*this, image_, kRecord, {0, 4});
    // Gives the object in slot 4 one live view. Its release is expected before the first
    // destructor call, even that of slot 0, so views go for the whole table before objects do.
    image_.Write<uint32_t>(left[1] + ov::view_table::Word(4), 0x4CF00000u);
    SetCars(1);
    Run(&__imp__sub_8215E208, kRecord);
    // Guards the fixed indexes below; the events of the new object come after these five.
    ASSERT_GE(events_.size(), 5u);
    EXPECT_EQ(events_[0], (Event{Kind::kReleaseView, left[1], 4}));
    EXPECT_EQ(events_[1], (Event{Kind::kSlot, left[0], co::kSlotDestructor, 0}));
    EXPECT_EQ(events_[2], (Event{Kind::kFree, left[0], 0, co::kFreeType}));
    EXPECT_EQ(events_[3], (Event{Kind::kSlot, left[1], co::kSlotDestructor, 0}));
    EXPECT_EQ(events_[4], (Event{Kind::kFree, left[1], 0, co::kFreeType}));
}

TEST_P(SlotsTest, ARefusedBlockLeavesItsSlotEmptyAndAnEmptySlotZeroGetsNoTextureLoad) {
    // With the allocations refused, creation must neither construct on a missing block nor load
    // textures through an empty slot 0.
    refuse_objects_ = true;
    SetCars(3);
    test_support::LogFileCapture log;
    Run(&__imp__sub_8215E208, kRecord);
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), 0u);
    EXPECT_TRUE(EventsOf(Kind::kConstruct).empty());
    EXPECT_TRUE(EventsOf(Kind::kLoad).empty());
    EXPECT_EQ(Occurrences(log.Text(), "RaceOverlays: slot 0 holds no car overlays object; the overlay textures are not loaded"), 1u);
}

TEST_P(SlotsTest, FreeSlotsDestroysAndFreesEveryFilledSlotAndSkipsTheEmptyOnes) {
    // Slots 6 and 24 are the last one a car can fill and the last in the table, so the release has
    // to walk past the seven that creation uses.
    const std::vector<uint32_t> objects = Fill(*this, image_, kRecord, {0, 2, 6, 24});
    Run(&__imp__sub_8215DF80, kRecord);
    std::vector<Event> expected;
    // An object is destroyed and its page freed before the next one is touched. The destructor
    // gets 0 as its argument, and the free is a separate step.
    for (uint32_t o : objects) {
        expected.push_back({Kind::kSlot, o, co::kSlotDestructor, 0});
        expected.push_back({Kind::kFree, o, 0, co::kFreeType});
    }
    EXPECT_EQ(events_, expected);
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), 0u);
    events_.clear();
    // Relies on the release above having zeroed the slots; a stale address would be destroyed and
    // freed twice.
    Run(&__imp__sub_8215E1D0, kRecord);
    EXPECT_TRUE(events_.empty()) << "a shutdown after the end does nothing";
}

TEST_P(SlotsTest, ReleaseSlotsReleasesEveryViewOfEveryObjectAndKeepsTheObjects) {
    const std::vector<uint32_t> objects = Fill(*this, image_, kRecord, {0, 3});
    // The views of slot 3 are listed out of order on purpose: the expected releases run by slot
    // and then by rising view index, giving 0, 1, 3.
    const std::vector<uint32_t> views0 = {0, 1, 24}, views3 = {3, 0, 1};
    for (uint32_t v : views0) image_.Write<uint32_t>(objects[0] + ov::view_table::Word(v), 0x4CE00000u + v);
    for (uint32_t v : views3) image_.Write<uint32_t>(objects[1] + ov::view_table::Word(v), 0x4CD00000u + v);
    Run(&__imp__sub_8215E160, kRecord);
    const std::vector<Event> expected = {{Kind::kReleaseView, objects[0], 0}, {Kind::kReleaseView, objects[0], 1},
                                         {Kind::kReleaseView, objects[0], 24}, {Kind::kReleaseView, objects[1], 0},
                                         {Kind::kReleaseView, objects[1], 1}, {Kind::kReleaseView, objects[1], 3}};
    EXPECT_EQ(events_, expected);
    // The slots must still hold their objects, unlike after the function that frees them, so that
    // a later set-up can use them again.
    EXPECT_EQ(SlotWord(0), objects[0]);
    EXPECT_EQ(SlotWord(3), objects[1]);
}

TEST_P(SlotsTest, TheTaskWordHandlersAndResetTouchFilledSlotsOnly) {
    const std::vector<uint32_t> objects = Fill(*this, image_, kRecord, {1, 5});
    struct Case {
        PPCFunc* handler;
        const char* name;
        std::vector<uint32_t> words;  // +820, +824, +828 after it, from 7, 7, 7
    };
    const Case kCases[] = {{&__imp__sub_8215DD58, "SwitchOn", {1, 1, 7}},
                           {&__imp__sub_8215DD90, "SwitchOff", {0, 0, 0}},
                           {&__imp__sub_8215DDD0, "SwitchFirstOnly", {1, 0, 7}},
                           {&__imp__sub_8215DE10, "ResetCars", {7, 7, 1}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Restores the pattern before each handler, since the one before it has overwritten some
        // of the words.
        for (uint32_t o : objects)
            for (uint32_t w : {co::kTaskWord820, co::kTaskWord824, co::kResetMark}) image_.Write<uint32_t>(o + w, 7);
        events_.clear();
        // The handlers are given the module's address and find the table inside it, while the slot
        // functions in the other tests are given the table record itself.
        Run(c.handler, kModule);
        for (uint32_t o : objects)
            EXPECT_EQ((std::vector<uint32_t>{Word(o + co::kTaskWord820), Word(o + co::kTaskWord824),
                                             Word(o + co::kResetMark)}),
                      c.words);
        // ResetCars also calls the reset method on the two filled slots; the three switch handlers
        // write words and make no calls.
        const size_t resets = std::string(c.name) == "ResetCars" ? 2 : 0;
        EXPECT_EQ(events_.size(), resets);
        for (const Event& e : events_) EXPECT_EQ(e.a, co::kSlotReset);
    }
}

TEST_P(SlotsTest, RecordOnlyRecordsWithoutTickingAndTheUpdateTicksAllBeforeRecordingAny) {
    const std::vector<uint32_t> objects = Fill(*this, image_, kRecord, {0, 1, 6});
    Run(&__imp__sub_8215E158, kModule);
    ASSERT_EQ(events_.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(events_[i].object, objects[i]);
        EXPECT_EQ(events_[i].a, co::kSlotRecordSprites);
    }
    events_.clear();
    Run(&__imp__sub_8215E150, kModule);
    ASSERT_EQ(events_.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // Events 0 to 2 are the updates of the three objects and 3 to 5 their recordings, so i % 3
        // names the object in both halves.
        EXPECT_EQ(events_[i].object, objects[i % 3]);
        EXPECT_EQ(events_[i].a, i < 3 ? co::kSlotUpdate : co::kSlotRecordSprites);
    }
}

// The 100 bytes of the slot table from 0xFFFFFFC0: words 0 to 15 below 2^32,
// words 16 to 24 from guest 0 on.
TEST_P(SlotsTest, ASlotTableAcrossTheTopOfTheWindowIsWalkedWhereThe32BitArithmeticPutsIt) {
    constexpr uint32_t kTopRecord = 0xFFFFFFC0u;
    // The module address from which adding tk::kSlotTable gives kTopRecord, for the handler that
    // takes the module.
    constexpr uint32_t kTopModule = kTopRecord - tk::kSlotTable;
    // Slots 15 and 16 lie on either side of the wrap: 0xFFFFFFC0 + 4 x 15 is 0xFFFFFFFC, and one
    // word more is address 0. Slot 24 comes to 0x20.
    const std::vector<uint32_t> objects = Fill(*this, image_, kTopRecord, {3, 15, 16, 24});
    EXPECT_EQ(Word(0x00000000u), objects[2]);
    EXPECT_EQ(Word(0x00000020u), objects[3]);
    Run(&__imp__sub_8215DD58, kTopModule);
    for (uint32_t o : objects) EXPECT_EQ(Word(o + co::kTaskWord820), 1u);
    Run(&__imp__sub_8215DF20, kTopRecord);
    EXPECT_EQ(SlotCalls(co::kSlotRecordSprites).size(), objects.size());
    // Clears the recordings first; the frees counted next must include the objects in slots 16 and
    // 24, beyond the wrap.
    events_.clear();
    Run(&__imp__sub_8215DF80, kTopRecord);
    EXPECT_EQ(EventsOf(Kind::kFree).size(), objects.size());
    // Slot addresses wrap in 32-bit arithmetic here too, so the check reads the same words the
    // release should have cleared.
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(Word(kTopRecord + tk::Slot(n)), 0u) << "slot " << n;
}

INSTANTIATE_TEST_SUITE_P(BothSets, SlotsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_overlays_task_test
