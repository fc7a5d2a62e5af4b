// The zone file slots: a zone's load (the size asked, the pages taken, the
// archive's request and its completion fixing the file's sets up), a load
// asked of a slot in each state, a file of no sets, the reset, the two
// destructors, and a load that can have no buffer (an unknown resource, the
// pages refused), which leaves the slot empty with one error line per zone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_object_world.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace trackside_object_test;
namespace ts = trackside_cameras::slot;

constexpr uint32_t kFree = 0x825A9B58u;  // operator delete's guest free

// Each hit moves the search on by one character, so overlapping matches count too: "aa" is found
// twice in "aaa". Text without a match gives 0.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Delivery is on demand, so a read stays outstanding until the test calls DeliverNext, which lets
// a test look at the requested state first. All six zones share the same bytes, so the expected
// size and fix-ups don't depend on the zone chosen.
class Slots : public testing::Test {
protected:
    void SetUp() override {
        world_.SetZones(6);
        world_.Construct();
        file_ = SmallFile();
        bytes_ = zf::Build(file_);
        for (uint32_t zone = 0; zone < 6; ++zone) world_.AddZoneFile(zone, bytes_);
    }
    // The fix-up calls a loaded file at `buffer` makes, set by set.
    std::vector<FixupCall> WantFixups(uint32_t buffer) const {
        // Positions in the file become guest addresses by adding the buffer. The set address
        // differs from call to call, while the shot and key tables are the same for every set. The
        // order counts, because the lists are compared as vectors.
        std::vector<FixupCall> want;
        for (uint32_t k = 0; k < file_.sets.size(); ++k)
            want.push_back({buffer + zf::SetAt(file_, k), buffer + zf::ShotTable(file_), buffer + zf::KeyTable(file_)});
        return want;
    }
    // Keeps the order in which the calls were made, not the order of `which`, so the result can be
    // compared with an expected sequence. An address listed twice in `which` would be reported
    // twice per call.
    std::vector<uint32_t> CalleesOf(const std::vector<uint32_t>& which) const {
        std::vector<uint32_t> out;
        for (const auto& call : world_.cams.fakes.Calls())
            for (const uint32_t w : which)
                if (call.address == w) out.push_back(w);
        return out;
    }
    TracksideWorld world_{ConstantSet::kScrambled, Delivery::kOnDemand};
    zf::ZoneFile file_;
    std::vector<uint8_t> bytes_;
};

TEST_F(Slots, AZoneLoadsIntoFreshPagesAndIsFixedUpWhenItsReadCompletes) {
    // Slot 2 and zone 4 are different numbers, so taking one for the other would show in the words
    // checked below.
    world_.LoadZone(2, 4);
    const auto requests = world_.archive.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto pages = world_.pages.Allocations();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size, bytes_.size());
    const auto alloc = world_.cams.fakes.CallsTo(files::kVirtualAlloc).at(0).at_entry;
    // The registers follow VirtualAlloc's arguments: r3 is the wanted address, where 0 leaves the
    // choice to the allocator, r5 the allocation type and r6 the protection. The size is checked
    // above through the pages' own record.
    EXPECT_EQ(static_cast<uint32_t>(alloc.r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(alloc.r5), ts::kAllocType);
    EXPECT_EQ(static_cast<uint32_t>(alloc.r6), ts::kProtect);
    EXPECT_EQ(requests[0].id, ZoneId(4));
    EXPECT_EQ(requests[0].buffer, pages[0].address);
    EXPECT_EQ(requests[0].callback, tc::fn::kOnLoaded);
    // The slot's own address goes along as the cookie, and after the delivery below it is this
    // slot that holds the loaded file.
    EXPECT_EQ(requests[0].cookie, Slot(2));
    EXPECT_EQ(requests[0].r7, 0u);
    EXPECT_EQ(requests[0].r8, 0u);
    EXPECT_EQ(world_.SlotWord(2, ts::kZone), 4u);
    EXPECT_EQ(world_.SlotWord(2, ts::kHandle), requests[0].ticket);
    EXPECT_EQ(world_.SlotWord(2, ts::kBuffer), pages[0].address);
    EXPECT_EQ(world_.SlotWord(2, ts::kState), ts::state::kRequested);
    // Until the read lands the buffer holds no file, so no set may be fixed up yet.
    EXPECT_TRUE(world_.FixupCalls().empty());

    ASSERT_TRUE(world_.archive.DeliverNext());
    const uint32_t buffer = pages[0].address;
    EXPECT_EQ(world_.FixupCalls(), WantFixups(buffer));
    EXPECT_EQ(world_.SlotWord(2, ts::kFirstSet), buffer + zf::SetAt(file_, 0));
    // The last set's address is that of the set itself, not one past it. The small file has two
    // sets, so the last has index 1.
    EXPECT_EQ(world_.SlotWord(2, ts::kLastSet), buffer + zf::SetAt(file_, 1));
    EXPECT_EQ(world_.SlotWord(2, ts::kState), ts::state::kLoaded);
    EXPECT_EQ(world_.SlotWord(2, ts::kBuffer), buffer);
    EXPECT_EQ(world_.pages.OutsideWritten(), std::nullopt);
    for (const uint32_t other : {0u, 1u, 3u}) EXPECT_EQ(world_.SlotWord(other, ts::kState), 0u);
}

// Delivered inside the request, the completion has marked the slot loaded
// before the request returns; the slot stays loaded.
TEST(SlotsAtOnce, ACompletionBeforeTheRequestReturnsLeavesTheSlotLoaded) {
    TracksideWorld world(ConstantSet::kPlausible, Delivery::kAtOnce);
    world.SetZones(2);
    world.Construct();
    world.AddZoneFile(1, zf::Build(SmallFile()));
    world.LoadZone(0, 1);
    EXPECT_EQ(world.SlotWord(0, ts::kState), ts::state::kLoaded);
    // The handle still ends up as the request's ticket, so whatever is stored once the request
    // returns must leave the state set by the completion alone.
    EXPECT_EQ(world.SlotWord(0, ts::kHandle), world.archive.Requests().at(0).ticket);
    EXPECT_EQ(world.FixupCalls().size(), 2u);
}

TEST_F(Slots, ALoadedSlotReleasesItsFileBeforeTheNewRequest) {
    world_.LoadZone(0, 1);
    ASSERT_TRUE(world_.archive.DeliverNext());
    // Read before the second load, which replaces the slot's buffer word.
    const uint32_t old = world_.SlotWord(0, ts::kBuffer);
    world_.LoadZone(0, 3);
    const auto frees = world_.cams.fakes.CallsTo(files::kVirtualFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), old);
    // A size of 0 goes with the old address, the form in which VirtualFree releases a whole
    // allocation.
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r5), ts::kFreeType);
    // The first three calls belong to the first load. The free then comes ahead of the second
    // load's size query and allocation, so the slot never holds two files at once.
    EXPECT_EQ(
        CalleesOf({files::kVirtualFree, files::kResourceSize, files::kVirtualAlloc, files::kResourceById}),
        (std::vector<uint32_t>{files::kResourceSize, files::kVirtualAlloc, files::kResourceById, files::kVirtualFree,
                               files::kResourceSize, files::kVirtualAlloc, files::kResourceById}));
    EXPECT_EQ(world_.SlotWord(0, ts::kZone), 3u);
    EXPECT_EQ(world_.SlotWord(0, ts::kState), ts::state::kRequested);
    EXPECT_NE(world_.SlotWord(0, ts::kBuffer), old);
}

// A load asked of a slot whose load is in flight, or for no zone, does
// nothing: no size asked, no pages, no request, the slot's words kept.
TEST_F(Slots, ALoadInFlightOrNoZoneIgnoresTheRequest) {
    struct Case {
        const char* name;
        uint32_t state, zone;
    };
    // The first two cases have a usable zone but a busy state; the last two have a state that
    // would accept a load but no zone. Each case therefore has just one reason to be ignored.
    for (const Case c : {Case{"allocating", ts::state::kAllocating, 2}, Case{"requested", ts::state::kRequested, 2},
                         Case{"no zone from empty", ts::state::kEmpty, 0xFFFFFFFFu},
                         Case{"no zone from loaded", ts::state::kLoaded, 0xFFFFFFFFu}}) {
        // Every word after the class gets a value that includes its offset, such as 0x5A00000C at
        // +12, so a changed or moved word is noticed. The state goes in afterwards because this
        // loop overwrites it.
        for (uint32_t at = 4; at < ts::kSize; at += 4) world_.Write<uint32_t>(Slot(1) + at, 0x5A000000u + at);
        world_.Write<uint32_t>(Slot(1) + ts::kState, c.state);
        // Counts all recorded calls, not only those to the file functions, so any faked call made
        // by the ignored request fails the case.
        const size_t before = world_.cams.fakes.Calls().size();
        world_.LoadZone(1, c.zone);
        EXPECT_EQ(world_.cams.fakes.Calls().size(), before) << c.name;
        for (uint32_t at = 4; at < ts::kState; at += 4)
            EXPECT_EQ(world_.SlotWord(1, at), 0x5A000000u + at) << c.name << " +" << at;
        EXPECT_EQ(world_.SlotWord(1, ts::kState), c.state) << c.name;
    }
}

TEST_F(Slots, AFileOfNoSetsIsLoadedWithItsFirstSetAfterItsLast) {
    zf::ZoneFile empty = SmallFile();
    empty.sets.clear();
    world_.AddZoneFile(5, zf::Build(empty));
    world_.LoadZone(3, 5);
    ASSERT_TRUE(world_.archive.DeliverNext());
    const uint32_t buffer = world_.SlotWord(3, ts::kBuffer);
    EXPECT_EQ(world_.SlotWord(3, ts::kState), ts::state::kLoaded);
    EXPECT_EQ(world_.SlotWord(3, ts::kFirstSet), buffer + 16);
    // The last set's address lies 20 bytes below the first's, so the inclusive range from first to
    // last is empty. The slot still counts as loaded and keeps its buffer.
    EXPECT_EQ(world_.SlotWord(3, ts::kLastSet), buffer - 4);
    EXPECT_TRUE(world_.FixupCalls().empty());
}

TEST_F(Slots, TheResetFreesTheFileAndEmptiesTheSlot) {
    world_.LoadZone(0, 1);
    ASSERT_TRUE(world_.archive.DeliverNext());
    const uint32_t buffer = world_.SlotWord(0, ts::kBuffer);
    // The reset leaves these two words as they were, so afterwards they point into freed pages.
    // Only the buffer and the state tell that the slot has no file.
    const uint32_t first = world_.SlotWord(0, ts::kFirstSet), last = world_.SlotWord(0, ts::kLastSet);
    world_.Reset(0);
    EXPECT_EQ(world_.pages.Frees(), std::vector<uint32_t>{buffer});
    EXPECT_EQ(world_.SlotWord(0, ts::kZone), 0xFFFFFFFFu);
    EXPECT_EQ(world_.SlotWord(0, ts::kHandle), 0xFFFFFFFFu);
    EXPECT_EQ(world_.SlotWord(0, ts::kBuffer), 0u);
    EXPECT_EQ(world_.SlotWord(0, ts::kState), ts::state::kEmpty);
    EXPECT_EQ(world_.SlotWord(0, ts::kFirstSet), first);
    EXPECT_EQ(world_.SlotWord(0, ts::kLastSet), last);
    // The buffer word is already 0 here, so a second reset must not free the old address again.
    world_.Reset(0);
    EXPECT_EQ(world_.pages.Frees().size(), 1u) << "an empty slot frees nothing";
}

TEST_F(Slots, TheDestructorRestoresTheClassAndReleasesTheFile) {
    world_.LoadZone(2, 1);
    ASSERT_TRUE(world_.archive.DeliverNext());
    const uint32_t buffer = world_.SlotWord(2, ts::kBuffer);
    // Spoils the class word, so that finding the class again afterwards proves the destructor
    // wrote it.
    world_.Write<uint32_t>(Slot(2), 0x12345678u);
    EXPECT_EQ(world_.Destroy(2), Slot(2));
    EXPECT_EQ(world_.SlotWord(2, 0), ts::kClass);
    EXPECT_EQ(world_.pages.Frees(), std::vector<uint32_t>{buffer});
    EXPECT_EQ(world_.SlotWord(2, ts::kBuffer), 0u);
    // Unlike a reset, this leaves a slot that says loaded with a buffer of 0, so the state alone
    // doesn't prove that a file is held.
    EXPECT_EQ(world_.SlotWord(2, ts::kState), ts::state::kLoaded) << "the destructor leaves the state";
}

TEST_F(Slots, TheDeletingDestructorReturnsTheSlotToTheHeapOnlyWithBitZero) {
    world_.cams.fakes.Bind(kFree);
    // Values 2 and 3 show that only bit 0 decides: 2 & 1 is 0 and the slot is kept, 3 & 1 is 1 and
    // it is freed. The file is released either way. The same slot is loaded again on the next
    // pass, which works after a free because kFree is a fake here.
    for (const uint32_t flags : {0u, 1u, 2u, 3u}) {
        world_.LoadZone(1, 2);
        ASSERT_TRUE(world_.archive.DeliverNext());
        const uint32_t buffer = world_.SlotWord(1, ts::kBuffer);
        // The call log grows over the passes, so each pass compares the difference with its own
        // flag.
        const uint64_t frees_before = world_.cams.fakes.CallCount(kFree);
        EXPECT_EQ(world_.Delete(1, flags), Slot(1)) << flags;
        EXPECT_EQ(world_.pages.Frees().back(), buffer) << flags;
        EXPECT_EQ(world_.SlotWord(1, 0), ts::kClass);
        const auto freed = world_.cams.fakes.CallsTo(kFree);
        EXPECT_EQ(world_.cams.fakes.CallCount(kFree) - frees_before, flags & 1u) << flags;
        if (flags & 1u) {
            EXPECT_EQ(static_cast<uint32_t>(freed.back().at_entry.r3), Slot(1)) << flags;
        }
    }
}

// ---------------------------------------------------------------------------
// No buffer.

constexpr const char* kNotLoaded = "is not loaded";

TEST_F(Slots, AnUnknownResourceLeavesTheSlotEmptyWithOneLinePerZone) {
    // Zone records are 16 bytes apart, so zone 3's starts at +48. The value 0xDEAD is 57005 in
    // decimal, the number expected in the log line.
    world_.Write<uint32_t>(kZoneRecords + 16 * 3 + tc::zone_record::kResourceId, 0xDEAD);  // no such resource
    test_support::LogFileCapture log;
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) world_.LoadZone(k, 3);  // every idle slot given the zone
    world_.LoadZone(0, 3);                                                // and again on a later tick
    EXPECT_TRUE(world_.pages.Allocations().empty()) << "no pages for a resource of size 0";
    EXPECT_TRUE(world_.archive.Requests().empty()) << "nothing is read to guest 0";
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
        EXPECT_EQ(world_.SlotWord(k, ts::kState), ts::state::kEmpty) << k;
        EXPECT_EQ(world_.SlotWord(k, ts::kBuffer), 0u) << k;
        EXPECT_EQ(world_.SlotWord(k, ts::kHandle), 0xFFFFFFFFu) << k;
        // The zone asked for stays in the slot although the load failed, so a zone number doesn't
        // mean that a file is there.
        EXPECT_EQ(world_.SlotWord(k, ts::kZone), 3u) << k;
    }
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, kNotLoaded), 1u) << text;
    EXPECT_NE(text.find("zone 3 (resource 57005"), std::string::npos) << text;

    // Another zone has its own line; a new object reports again.
    world_.Write<uint32_t>(kZoneRecords + 16 * 4 + tc::zone_record::kResourceId, 0xBEEF);
    // Expected lines: one for zone 3 above, one for zone 4 here, and one more for zone 3 after
    // Construct has made the object forget what it reported, 3 in all.
    world_.LoadZone(1, 4);
    world_.Construct();
    world_.LoadZone(1, 3);
    EXPECT_EQ(Occurrences(log.Text(), kNotLoaded), 3u) << log.Text();
}

TEST_F(Slots, RefusedPagesLeaveTheSlotEmptyWithoutARequest) {
    test_support::LogFileCapture log;
    world_.pages.RefuseAll();
    world_.LoadZone(2, 1);
    world_.LoadZone(3, 1);
    const auto asked = world_.pages.Allocations();
    // Both slots tried to allocate, so an earlier refusal doesn't stop later attempts; only the
    // error line is held back. A refused attempt is recorded with address 0.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].address, 0u);
    EXPECT_EQ(asked[0].size, bytes_.size());
    EXPECT_TRUE(world_.archive.Requests().empty());
    for (const uint32_t k : {2u, 3u}) {
        EXPECT_EQ(world_.SlotWord(k, ts::kState), ts::state::kEmpty);
        EXPECT_EQ(world_.SlotWord(k, ts::kBuffer), 0u);
    }
    EXPECT_EQ(Occurrences(log.Text(), kNotLoaded), 1u) << log.Text();
    // Pages to be had again: the next request loads.
    world_.pages.RefuseAll(false);
    // This works only because the refusal put the state back to empty. A slot left in the
    // allocating state would ignore every later load.
    world_.LoadZone(2, 1);
    ASSERT_TRUE(world_.archive.DeliverNext());
    EXPECT_EQ(world_.SlotWord(2, ts::kState), ts::state::kLoaded);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
