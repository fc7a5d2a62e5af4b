// The two global buffers of the save link and a save slot's block: the input
// recording store and the save image created from operator new with their
// snapshot blocks constructed, the title ended with one line when either
// allocation fails, and each released with its word reading 0 afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/race_data.h"
#include "records/racer_snapshots.h"
#include "records/save_data.h"
#include "records/save_image.h"
#include "save_functions.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"
#include "support/title_end_catcher.h"

namespace save_test {
namespace {
namespace QEL_TEST_UNIT {

namespace race = test_support::race;
namespace si = save_image;
namespace rs = racer_snapshots;
using test_support::GuestImage;

using fn::kBlockConstruct;
using fn::kSnapshotsDestroy;
using fn::kStoreDelete;
inline constexpr uint32_t kSaveSlots = game_core::save_slots::kTable;

// Fixture for creating and releasing the buffers. Every test works on its own race image with a
// recording arena behind operator new and free, while the block constructor, the snapshots'
// destroy and the store's delete are faked, so a test judges the code by the words it writes and
// the calls it makes.
class Buffers : public ::testing::Test {
protected:
    // Runs after the members are built, so the image is already there to fill. The pattern spans
    // one store and one image with 64 bytes over, enough for the test that creates both.
    Buffers() {
        // The arena's memory holds a pattern, so a word the creation leaves
        // alone shows.
        std::memset(image_.base() + race::kArenaBase, 0xA7, input_store::kSize + si::kSize + 64);
        // Bound without a body, the three callees only record their calls: constructed blocks keep
        // the 0xA7 pattern, and a deleted store is not passed on to free.
        fakes_.BindBody(kBlockConstruct);
        fakes_.BindBody(kSnapshotsDestroy);
        fakes_.BindBody(kStoreDelete);
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    // Lists r3, the object address, of each block constructor call in call order, so comparing it
    // with an expected list checks count, addresses and sequence at once.
    std::vector<uint32_t> ConstructedBlocks() const {
        std::vector<uint32_t> blocks;
        for (const auto& call : fakes_.CallsTo(kBlockConstruct)) blocks.push_back(static_cast<uint32_t>(call.at_entry.r3));
        return blocks;
    }

    // The declaration order matters: the fakes take the image and the arena takes the fakes, and
    // C++ initializes members in the order they are declared.
    GuestImage image_ = race::MakeRaceImage();
    test_support::FakeCallees fakes_{image_};
    race::RaceArena arena_{fakes_};
};

// The addresses of an object's snapshot blocks in index order, the sequence in which its
// construction is expected to visit them.
std::vector<uint32_t> Blocks(uint32_t object) {
    std::vector<uint32_t> blocks;
    for (uint32_t k = 0; k < rs::kBlockCount; ++k) blocks.push_back(rs::Block(object, k));
    return blocks;
}

TEST_F(Buffers, TheStoreIsConstructedStartSnapshotFirstAndNamedByItsWord) {
    race::Call(image_, &sub_82105508, {});
    // A fatal check, because the next lines index the first allocation and would read past an
    // empty list.
    ASSERT_EQ(arena_.Allocations().size(), 1u);
    EXPECT_EQ(arena_.Allocations()[0].size, input_store::kSize);
    const uint32_t store = arena_.Allocations()[0].address;
    EXPECT_EQ(Word(input_store::kPointer), store);
    // The start snapshot's blocks come first and the resume snapshot's are appended, so
    // constructing them in the other order fails although the set of addresses is the same.
    std::vector<uint32_t> expected = Blocks(store + input_store::kStart);
    const std::vector<uint32_t> resume = Blocks(store + input_store::kResume);
    expected.insert(expected.end(), resume.begin(), resume.end());
    EXPECT_EQ(ConstructedBlocks(), expected);
    // The memory held 0xA7A7A7A7 before, so a 0 here proves that the creation wrote the word.
    EXPECT_EQ(Word(store + input_store::kRestored), 0u);
    // The recordings' positions are the race set-up's to reset.
    EXPECT_EQ(Word(store + input_store::kPosition0), 0xA7A7A7A7u);
}

TEST_F(Buffers, TheImageIsConstructedEmptyAndNamedByItsWord) {
    race::Call(image_, &sub_82105560, {});
    ASSERT_EQ(arena_.Allocations().size(), 1u);
    EXPECT_EQ(arena_.Allocations()[0].size, si::kSize);
    const uint32_t image = arena_.Allocations()[0].address;
    EXPECT_EQ(Word(si::kPointer), image);
    EXPECT_EQ(ConstructedBlocks(), Blocks(image + si::kSnapshots));
    EXPECT_EQ(Word(image + si::kEmpty), 1u);
    // The word after the empty mark still shows the pattern: the mark is a single word, and the
    // creation does not fill what follows it.
    EXPECT_EQ(Word(image + si::kEmpty + 4), 0xA7A7A7A7u);
}

// One creation function with the word that would name its record and the full log line expected
// when the allocation is refused.
struct RefusedCase {
    const char* name;
    PPCFunc* create;
    uint32_t pointer;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedAllocation : public Buffers, public ::testing::WithParamInterface<RefusedCase> {};

// qel-fix: the title stored 0 in the word and went on; the replay
// checkpoints and the save link then wrote their records from guest 0 on.
TEST_P(RefusedAllocation, EndsTheTitleWithOneLineAndWritesNothing) {
    const RefusedCase& c = GetParam();
    arena_.RefuseAll();
    // A nonzero value, so that storing 0 in the word would count as a change. The clone is taken
    // after this write, which keeps the write itself out of the comparison.
    image_.Write<uint32_t>(c.pointer, 0x0BADF00Du);
    const GuestImage before = image_.Clone();
    test_support::LogFileCapture log;
    {
        // Turns the end of the title into a TitleEnded exception, which lets the test process live
        // on to check the log and the memory.
        test_support::TitleEndCatcher catcher;
        try {
            race::Call(image_, c.create, {});
            // Reached only if the creation returns. The failure is not fatal, so the checks below
            // still run and show what was written.
            ADD_FAILURE() << "the title went on without the record";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
        }
    }
    EXPECT_EQ(test_support::Occurrences(log.Text(), c.line), 1u) << log.Text();
    EXPECT_TRUE(ConstructedBlocks().empty());
    EXPECT_EQ(race::ChangedOffStack(before, image_, 8), std::vector<uint32_t>{});
}

// The byte counts are part of the expected text, so a creation that logs another size fails here.
INSTANTIATE_TEST_SUITE_P(
    SaveLink, RefusedAllocation,
    ::testing::Values(RefusedCase{"TheInputRecordingStore", &sub_82105508, input_store::kPointer,
                                  "input recording store: operator new(2237888) gave no record; ending the program"},
                      RefusedCase{"TheSaveImage", &sub_82105560, si::kPointer,
                                  "save image: operator new(1296624) gave no record; ending the program"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Releases ----

// qel-fix (both releases): the title left the words naming the freed blocks.
TEST_F(Buffers, TheStoreIsDeletedWithItsFlagAndItsWordCleared) {
    image_.Write<uint32_t>(input_store::kPointer, race::kRecordings);
    race::Call(image_, &sub_82104F00, {});
    const auto deletes = fakes_.CallsTo(kStoreDelete);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(deletes[0].at_entry.r3), race::kRecordings);
    EXPECT_EQ(static_cast<uint32_t>(deletes[0].at_entry.r4), 1u);
    EXPECT_EQ(deletes[0].at_entry.lr, race::kReturnAddress);  // a tail branch
    EXPECT_EQ(Word(input_store::kPointer), 0u);
}

TEST_F(Buffers, TheImagesSnapshotsAreDestroyedBeforeItIsFreed) {
    constexpr uint32_t kImage = 0x49000000u;
    image_.Write<uint32_t>(si::kPointer, kImage);
    race::Call(image_, &sub_82104F20, {});
    // Both callees go into one list taken from the overall call record, since separate lists per
    // function would lose which of them ran first.
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    for (const auto& call : fakes_.Calls())
        if (call.address == kSnapshotsDestroy || call.address == race::kFree)
            calls.emplace_back(call.address, static_cast<uint32_t>(call.at_entry.r3));
    EXPECT_EQ(calls, (std::vector<std::pair<uint32_t, uint32_t>>{{kSnapshotsDestroy, kImage + si::kSnapshots},
                                                                  {race::kFree, kImage}}));
    EXPECT_EQ(Word(si::kPointer), 0u);
}

TEST_F(Buffers, WithoutABufferTheReleasesDoNothing) {
    image_.Write<uint32_t>(input_store::kPointer, 0);
    image_.Write<uint32_t>(si::kPointer, 0);
    const GuestImage before = image_.Clone();
    race::Call(image_, &sub_82104F00, {});
    race::Call(image_, &sub_82104F20, {});
    EXPECT_TRUE(fakes_.CallsTo(kStoreDelete).empty());
    EXPECT_TRUE(fakes_.CallsTo(kSnapshotsDestroy).empty());
    EXPECT_TRUE(arena_.Frees().empty());
    EXPECT_EQ(race::ChangedOffStack(before, image_, 8), std::vector<uint32_t>{});
}

TEST_F(Buffers, ASaveSlotsBlockIsFreedAndOnlyItsWordCleared) {
    // Slot n holds 0x4A001234 + 0x10000 * n, so the four blocks differ and slot 2 names
    // 0x4A021234, the one address free may receive.
    for (uint32_t n = 0; n < 4; ++n) image_.Write<uint32_t>(kSaveSlots + 4 * n, 0x4A001234u + 0x10000u * n);
    const GuestImage before = image_.Clone();
    race::Call(image_, &sub_821055D8, {2});
    EXPECT_EQ(arena_.Frees(), std::vector<uint32_t>{0x4A021234u});
    EXPECT_EQ(Word(kSaveSlots + 8), 0u);
    const auto changed = race::ChangedOffStack(before, image_, 8);
    // Changes are listed by byte. Slot 2's old bytes 4A, 02, 12 and 34 are all nonzero, so
    // clearing the word shows as exactly four addresses; a zero byte in the old value would be
    // missing from the list.
    EXPECT_EQ(changed, (std::vector<uint32_t>{kSaveSlots + 8, kSaveSlots + 9, kSaveSlots + 10, kSaveSlots + 11}));
}

// A store and an image made, then released: each block goes back once, the
// image's through free, the store's through its delete.
TEST_F(Buffers, CreatedBuffersAreReleasedOnce) {
    race::Call(image_, &sub_82105508, {});
    race::Call(image_, &sub_82105560, {});
    // The allocations are listed in the order of the calls above: the store first, then the image.
    const uint32_t store = arena_.Allocations()[0].address;
    const uint32_t image = arena_.Allocations()[1].address;
    // The second round finds both words at 0 and must do nothing. A word left naming its buffer
    // would give a second delete or free of the same address.
    for (int round = 0; round < 2; ++round) {
        race::Call(image_, &sub_82104F00, {});
        race::Call(image_, &sub_82104F20, {});
    }
    ASSERT_EQ(fakes_.CallsTo(kStoreDelete).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kStoreDelete)[0].at_entry.r3), store);
    // Only the image appears, because the store's faked delete never reaches free.
    EXPECT_EQ(arena_.Frees(), std::vector<uint32_t>{image});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_test
