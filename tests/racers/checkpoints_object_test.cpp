// The racer snapshots object: SaveAll writes the blocks of the slots whose
// vehicle exists with flags and always the whole header; Copy copies the
// header's first 2,296 bytes and the blocks' written bytes, nothing else;
// Destroy changes no byte; InputRecording::Delete destroys both snapshots and
// frees the store on flag bit 0.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "checkpoints_fixture.h"
#include "qel_pch.h"
#include "records/race_object.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace checkpoints;
namespace rs = racer_snapshots;
namespace ro = race_object;
namespace re = racer_entry;
using snapshot_map::Live;

// A scratch object away from the store and the fixture's records.
constexpr uint32_t kObjectA = 0x4B000000u;
// This object serves as Copy's destination, with kObjectA as the source. It lies 0x100000 bytes
// above kObjectA, so the two stay apart only while rs::kSize is no larger than that.
constexpr uint32_t kObjectB = 0x4B100000u;

// The factor 7 is odd, so 256 consecutive offsets give 256 different bytes and a copy that is
// shifted by less than that shows up. Two salts used here never agree at the same offset: at
// offset 0 salt 3 gives 40 and salt 4 gives 53.
uint8_t FillByte(uint32_t at, uint32_t salt) { return static_cast<uint8_t>((at * 7u + salt * 13u + 1u) & 0xFFu); }

// Fills the whole object, gaps included, so that a byte the code under test leaves alone can still
// be recognised by its offset and salt afterwards.
void FillObject(const GuestImage& image, uint32_t object, uint32_t salt) {
    for (uint32_t at = 0; at < rs::kSize; ++at) image.Write<uint8_t>(object + at, FillByte(at, salt));
}

// The byte Save writes at block offset `at` from vehicle v's records as they
// stand in `image`.
uint8_t Saved(const GuestImage& image, uint32_t v, uint32_t at) {
    // SavedBlockValue needs to know whether the vehicle's object pointer is set, because the
    // expected bytes can depend on it. The lambda then resolves each live record to its address
    // for vehicle v and reads the byte at the given offset.
    const bool has_object = image.Read<uint32_t>(Vehicle(v) + physical::kVehicleObject) != 0;
    return snapshot_map::SavedBlockValue(
        at, [&](Live record, uint32_t offset) { return image.Read<uint8_t>(LiveRecord(image, v, record) + offset); },
        has_object);
}

// Every race object byte the header mirrors equals the object's.
void ExpectHeaderIsTheRaces(const GuestImage& image, uint32_t object) {
    // The count stops the loop after eight mismatches, so a header that is wrong throughout gives
    // a short report instead of one failure per byte.
    size_t wrong = 0;
    for (uint32_t at = 0; at < re::kSize * ro::kEntryCount && wrong < 8; ++at)
        if (image.Read<uint8_t>(object + rs::kEntries + at) != image.Read<uint8_t>(RaceField(ro::kEntries + at))) {
            ADD_FAILURE() << "entry byte " << at;
            ++wrong;
        }
    // The twelve slot words are compared one by one, each against the word at the same index in
    // the race object, so a failure names the word that differs.
    for (uint32_t w = 0; w < 12; ++w)
        EXPECT_EQ(image.Read<uint32_t>(object + rs::kSlotWords + 4 * w), image.Read<uint32_t>(RaceField(ro::kSlots + 4 * w)))
            << "header word " << w;
    EXPECT_EQ(image.Read<uint32_t>(object + rs::kSpawnTimer), image.Read<uint32_t>(RaceField(ro::kSpawnTimer)));
}

// One arrangement of the field and the blocks SaveAll must write for it. Block k belongs to
// vehicle k, so `slots` and `written` use the same numbers.
struct SaveCase {
    const char* name;
    std::vector<uint32_t> slots;
    std::vector<uint32_t> zero_flags;  // vehicles whose +6,148 is 0
    // When false, the test zeroes the vehicle table word after the field is built, so the slots
    // are still set up but no vehicle can be reached through the table.
    bool vehicle_table;
    // The set is used twice: it picks the blocks whose bytes must change, and its size is the
    // number of block save calls expected.
    std::set<uint32_t> written;
};

class SaveAll : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveAll, WritesTheBlocksOfCarsWithFlagsAndTheWholeHeader) {
    const SaveCase& c = GetParam();
    GuestImage image = MakeField({.slots = c.slots});
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    // The flags are cleared after MakeField, so the vehicle still exists in its slot and its flag
    // word alone makes SaveAll pass over it.
    for (const uint32_t v : c.zero_flags) image.Write<uint32_t>(Vehicle(v) + kCarFlags, 0);
    if (!c.vehicle_table) image.Write<uint32_t>(kVehicleTableWord, 0);
    image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 0x51A7u);
    FillObject(image, kObjectA, 1);
    // The clone is taken after the fill and all the arranging, so it holds both the vehicles'
    // records that the save reads and the pattern that unsaved bytes must keep. Moving it earlier
    // would make the expected bytes wrong.
    const GuestImage before = image.Clone();

    race::Call(image, sub_82104AB8, {kObjectA});

    // One entry per byte of a block, true where Save stores something. Even in a saved block the
    // bytes marked false must keep their fill.
    const std::vector<bool> written = snapshot_map::WrittenBlockBytes();
    for (uint32_t k = 0; k < rs::kBlockCount; ++k) {
        SCOPED_TRACE("block " + std::to_string(k));
        const bool saved = c.written.count(k) != 0;
        size_t wrong = 0;
        for (uint32_t at = 0; at < rs::kBlockSize && wrong < 8; ++at) {
            const uint32_t address = Block(kObjectA, k) + at;
            const uint8_t expected = saved && written[at] ? Saved(before, k, at) : before.Read<uint8_t>(address);
            if (image.Read<uint8_t>(address) != expected) {
                ADD_FAILURE() << "block byte " << at << (saved && written[at] ? " (saved)" : " (kept)");
                ++wrong;
            }
        }
    }
    // Comparing bytes alone could miss a save whose result happens to equal the old content, so
    // the number of calls is checked as well.
    EXPECT_EQ(field.log().To(fn::kBlockSave).size(), c.written.size());
    EXPECT_EQ(image.Read<uint32_t>(kObjectA + rs::kWord2292), 0u);
    // These are the bytes between the last header word and the first block. The fill used salt 1,
    // so the same FillByte call gives what must still be there.
    for (uint32_t at = 2296; at < rs::kBlocks; ++at)
        EXPECT_EQ(image.Read<uint8_t>(kObjectA + at), FillByte(at, 1)) << "byte " << at << " is never written";
    ExpectHeaderIsTheRaces(image, kObjectA);
}

// The last case has the same slots as the first and differs in the missing vehicle table, so its
// empty set is due to the table and not to empty slots.
INSTANTIATE_TEST_SUITE_P(
    Slots, SaveAll,
    ::testing::Values(SaveCase{"VehiclesInSlotsZeroAndTwoOnly", {0, 2}, {}, true, {0, 2}},
                      SaveCase{"AVehicleWithoutFlagsIsSkipped", {0, 1, 2, 3}, {1, 3}, true, {0, 2}},
                      SaveCase{"AllSevenSlots", {0, 1, 2, 3, 4, 5, 6}, {}, true, {0, 1, 2, 3, 4, 5, 6}},
                      SaveCase{"NoVehicleTableSavesNoBlock", {0, 2}, {}, false, {}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// The header is written whole whatever the counts say: all 80 entries,
// with no racer and no main entry in use.
TEST(SaveAllHeader, IsWrittenWholeWithNoRacers) {
    GuestImage image = MakeField({.slots = {}});
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    // A pattern over the entries makes each byte depend on its position, so a header copy that
    // stops at the number of racers in use, or lands at a shifted offset, fails the comparison.
    for (uint32_t at = ro::kEntries; at < ro::kExtraCars; ++at) image.Write<uint8_t>(RaceField(at), FillByte(at, 5));
    for (uint32_t w = 0; w < 12; ++w) image.Write<uint32_t>(RaceField(ro::kSlots + 4 * w), 0);
    image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 0xC0FFEEu);
    FillObject(image, kObjectA, 2);
    race::Call(image, sub_82104AB8, {kObjectA});
    ExpectHeaderIsTheRaces(image, kObjectA);
    EXPECT_TRUE(field.log().To(fn::kBlockSave).empty());
}

// Copy: +0..+2,295 as the source's, +2,296..+2,303 as the destination's,
// each block's written bytes as the source's and its unwritten bytes kept.
TEST(Copy, CopiesTheHeaderWordAndTheBlocksWrittenBytesOnly) {
    GuestImage image = MakeField();
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    FillObject(image, kObjectA, 3);
    FillObject(image, kObjectB, 4);
    // The destination goes in r3 and the source in r4, so kObjectB is overwritten from kObjectA.
    race::Call(image, sub_82104EA8, {kObjectB, kObjectA});

    for (uint32_t at = 0; at < rs::kBlocks; ++at) {
        const uint8_t expected = at < 2296 ? FillByte(at, 3) : FillByte(at, 4);
        ASSERT_EQ(image.Read<uint8_t>(kObjectB + at), expected) << "header byte " << at;
    }
    const std::vector<bool> written = snapshot_map::WrittenBlockBytes();
    for (uint32_t k = 0; k < rs::kBlockCount; ++k)
        for (uint32_t at = 0; at < rs::kBlockSize; ++at) {
            // FillObject keyed the pattern by the offset in the whole object, not in the block, so
            // the block's start has to be added before FillByte is asked for the expected value.
            const uint32_t offset = rs::kBlocks + rs::kBlockSize * k + at;
            ASSERT_EQ(image.Read<uint8_t>(kObjectB + offset), FillByte(offset, written[at] ? 3 : 4))
                << "block " << k << " byte " << at;
        }
    const auto copies = field.log().To(fn::kBlockCopy);
    // This is an ASSERT because the loop below indexes `copies` up to kBlockCount. The loop also
    // fixes the order of the calls, from block 0 upwards.
    ASSERT_EQ(copies.size(), rs::kBlockCount);
    for (uint32_t k = 0; k < rs::kBlockCount; ++k) {
        EXPECT_EQ(copies[k].r3, Block(kObjectB, k));
        EXPECT_EQ(copies[k].r4, Block(kObjectA, k));
    }
    EXPECT_EQ(image.Read<uint8_t>(kObjectA), FillByte(0, 3)) << "the source is left alone";
}

// A restore from a copy is a restore from its source: the copy leaves out
// only bytes no restore reads. Both images restore the start snapshot; in
// one it was copied over stale bytes from the object SaveAll filled.
TEST(Copy, RestoringACopyGivesTheSameRaceAsRestoringItsSource) {
    const FieldOptions options;
    GuestImage first = MakeField(options);
    {
        FakeCallees fakes(first);
        FieldFakes field(fakes);
        race::Call(first, sub_82104AB8, {kObjectA});
    }
    // The race moves on after the save and before the clone, so both images start from the same
    // later state and a restore has something to bring back.
    MoveRaceOn(first, options, 40);
    GuestImage second = first.Clone();
    // The first image gets every byte of the source, including those Copy leaves out. The second
    // gets the salt 9 pattern and then a real Copy, so its left out bytes stay stale. A restore
    // that read one of them would make the images differ.
    for (uint32_t at = 0; at < rs::kSize; ++at) first.Write<uint8_t>(kStart + at, first.Read<uint8_t>(kObjectA + at));
    FillObject(second, kStart, 9);
    {
        FakeCallees fakes(second);
        FieldFakes field(fakes);
        race::Call(second, sub_82104EA8, {kStart, kObjectA});
    }
    // The list holds pointers because an initializer list of images would copy them, and the
    // restores would then run on the copies.
    for (GuestImage* image : {&first, &second}) {
        FakeCallees fakes(*image);
        FieldFakes field(fakes);
        race::Call(*image, sub_821046F8, {});
        // Without this check two restores that did nothing would also leave equal races, and the
        // comparisons below would pass without proving anything.
        ASSERT_EQ(field.log().To(fn::kBlockRestore).size(), options.slots.size());
    }
    EXPECT_TRUE(HeaderDifferences(first, second).empty());
    for (uint32_t at = 0; at < ro::kSectionLists; ++at)
        ASSERT_EQ(first.Read<uint8_t>(RaceField(at)), second.Read<uint8_t>(RaceField(at))) << "race byte " << at;
    for (const uint32_t v : options.slots) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        const auto differences = RestoredDifferences(first, second, v);
        // The streamed operand is evaluated only when the expectation fails, so front() is not
        // called on an empty result.
        EXPECT_TRUE(differences.empty()) << differences.front();
        for (uint32_t at = 0; at < 6272; at += 4)
            ASSERT_EQ(first.Read<uint32_t>(Vehicle(v) + at), second.Read<uint32_t>(Vehicle(v) + at)) << "vehicle +" << at;
    }
}

// Destroy runs the vector destructor iterator over each block's four wheel
// track records with the empty destructor, slot 6 first, and so changes
// nothing.
TEST(Destroy, IteratesTheWheelTrackRecordsFromSlotSixDown) {
    GuestImage image = MakeField();
    FakeCallees fakes(image);
    // With the switch off the destructor calls reach the body bound to kVectorDestruct, which is
    // how this test can record them.
    const ScopedSwitch title_iterator(FLAGS_native_c_runtime_storage_(), false);
    std::vector<PPCContext> calls;
    // Each context is stored by value, since the registers are reused by the next call.
    fakes.BindBody(fn::kVectorDestruct, [&calls](PPCContext& ctx, uint8_t*) { calls.push_back(ctx); });
    race::Call(image, sub_82104630, {kObjectA});
    ASSERT_EQ(calls.size(), rs::kBlockCount);
    for (uint32_t i = 0; i < rs::kBlockCount; ++i) {
        // The index runs backwards: with seven blocks, call 0 must be for block 6 and call 6 for
        // block 0.
        const uint32_t k = rs::kBlockCount - 1 - i;
        // The iterator takes the first element, the element size, the count and the destructor.
        // Four records of 96 bytes from +224 cover the block up to +608.
        EXPECT_EQ(static_cast<uint32_t>(calls[i].r3), Block(kObjectA, k) + 224) << "call " << i;
        EXPECT_EQ(static_cast<uint32_t>(calls[i].r4), 96u);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].r5), 4u);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].r6), fn::kEmptyDestructor);
    }
}

TEST(Destroy, ChangesNoByteOfTheObject) {
    GuestImage image = MakeField();
    FakeCallees fakes(image);
    FillObject(image, kObjectA, 6);
    const GuestImage before = image.Clone();
    // Here the switch is on, so the native iterator runs and no recording body is bound. The
    // comparison leaves out the stack, which the call itself may use.
    const ScopedSwitch native_iterator(FLAGS_native_c_runtime_storage_(), true);
    race::Call(image, sub_82104630, {kObjectA});
    EXPECT_TRUE(race::ChangedOffStack(before, image).empty());
}

struct DeleteCase {
    const char* name;
    uint32_t flags;
    bool frees;
};

class InputRecordingDelete : public ::testing::TestWithParam<DeleteCase> {};

// With seven blocks per snapshot there are fourteen calls: indices 0 to 6 walk the resume snapshot
// from block 6 down to 0, and 7 to 13 do the same for the start snapshot.
TEST_P(InputRecordingDelete, DestroysTheResumeThenTheStartSnapshotAndFreesOnBitZero) {
    const DeleteCase& c = GetParam();
    GuestImage image = MakeField();
    FakeCallees fakes(image);
    race::RaceArena arena(fakes);
    const ScopedSwitch title_iterator(FLAGS_native_c_runtime_storage_(), false);
    std::vector<uint32_t> destroyed;
    fakes.BindBody(fn::kVectorDestruct,
                   [&destroyed](PPCContext& ctx, uint8_t*) { destroyed.push_back(static_cast<uint32_t>(ctx.r3)); });
    const PPCContext after = race::Call(image, sub_82104CE0, {kStore, c.flags});
    ASSERT_EQ(destroyed.size(), 2 * rs::kBlockCount);
    EXPECT_EQ(destroyed.front(), Block(kResume, 6) + 224);
    EXPECT_EQ(destroyed[rs::kBlockCount - 1], Block(kResume, 0) + 224);
    EXPECT_EQ(destroyed[rs::kBlockCount], Block(kStart, 6) + 224);
    EXPECT_EQ(destroyed.back(), Block(kStart, 0) + 224);
    EXPECT_EQ(arena.Frees(), c.frees ? std::vector<uint32_t>{kStore} : std::vector<uint32_t>{});
    // The store's address comes back in r3 whether or not the memory was freed.
    EXPECT_EQ(static_cast<uint32_t>(after.r3), kStore);
}

// Flags 2 and 3 tell a test of bit 0 from a test for any non-zero value: 2 must keep the store and
// 3 must free it.
INSTANTIATE_TEST_SUITE_P(Flags, InputRecordingDelete,
                         ::testing::Values(DeleteCase{"FlagOneFreesTheStore", 1, true},
                                           DeleteCase{"FlagZeroKeepsIt", 0, false},
                                           DeleteCase{"FlagTwoKeepsIt", 2, false},
                                           DeleteCase{"FlagThreeFreesIt", 3, true}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
