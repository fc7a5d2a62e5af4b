// A race stored into the save image and loaded back: the race data, the
// store's start snapshot and recording 0 are wiped between the two, so that
// everything the load must bring back has to come from the image. The cars
// are refreshed by the real refresh on the way in, so each entry's resolved
// block must come back as the refresh of its stored car gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "car_specs/car_record.h"
#include "save_fixture.h"

namespace save_test {
namespace {
namespace QEL_TEST_UNIT {

namespace entry = rd::car_entry;
using test_support::race::RaceField;

class RoundTrip : public SaveLink, public ::testing::WithParamInterface<ConstantSet> {
protected:
    RoundTrip() : SaveLink(GetParam()) {}

    // The race data and the store's two parts holding other bytes.
    void Wipe() {
        std::memset(image_.base() + kRace, 0x3C, rd::kSize);
        std::memset(image_.base() + kStartSnapshots, 0x5E, racer_snapshots::kSize);
        std::memset(image_.base() + kStore + input_store::kRecording0, 0x6F, rd::recordings::kRecordingSize);
    }
};

TEST_P(RoundTrip, TheLoadedRaceHoldsEveryStoredField) {
    const GuestImage original = image_.Clone();
    Store(kSaveData, 0);
    Wipe();
    EXPECT_EQ(static_cast<uint32_t>(Load().r3), 1u);

    const auto same = [&](uint32_t address, uint32_t size, const std::string& what) {
        EXPECT_EQ(Bytes(address, size), ReadBytes(original, address, size)) << what;
    };
    for (const uint32_t offset : {rd::kRacerCount, rd::kPlayerCount, rd::kExtraRacers, rd::kWord366108,
                                  rd::kRandomTenth, rd::kRaceMode})
        same(kRace + offset, 4, "race data +" + std::to_string(offset));
    same(kRace + rd::kSetup, 4 * si::kRaceHeadWords, "the set-up and words +24 to +32");
    same(kRace + si::kTailFrom, 12, "race data +670,436 to +670,444");
    EXPECT_EQ(Word(RaceField(rd::kSetupOrigin)), 5u);

    for (uint32_t k = 0; k < rd::racers::kEntryCount; ++k) {
        const std::string car = "car entry " + std::to_string(k);
        same(Entry(k), car_specs::car::kSize, car + ": its Car record");
        // The refresh leaves +2,228 to +2,239 of the block alone: those come
        // from the work entry and are not the stored race's.
        same(Entry(k) + car_specs::resolved::kStart, 2228 - car_specs::resolved::kStart, car + ": its resolved block");
        same(Entry(k) + 2240, car_specs::resolved::kEnd - 2240, car + ": its resolved block from +2,240");
        same(Entry(k) + entry::kFlags, 8, car + ": flags and +3,892");
        same(Entry(k) + entry::kStartSection, 12, car + ": start position, start float, racer id");
        same(Entry(k) + entry::kAddFloat, 4, car + ": the float +3,920");
    }

    EXPECT_EQ(Word(kRace + rd::kStageCount), 1u);
    EXPECT_EQ(Word(kRace + rd::kStages + rd::stages::kCurrent), 0u);
    EXPECT_EQ(Bytes(StageAt(0), rd::stages::kRecordSize), ReadBytes(original, StageAt(kCurrentStage), rd::stages::kRecordSize));

    EXPECT_EQ(Word(kRace + rd::kRacerRecordCount), 1u);
    for (uint32_t w = 0; w < si::kRecordWordCount; ++w)
        EXPECT_EQ(Word(RecordAt(0) + rd::entries::kWord3916 + 4 * w), RecordWordOf(kRecords - 1, w)) << w;

    same(kStartSnapshots, racer_snapshots::kSize, "the start snapshot");
    same(kStore + input_store::kRecording0, rd::recordings::kRecordingSize, "recording 0");
}

// The loaded race, stored again into a second image that started as the
// first did, gives the first image back byte for byte, but for the set-up
// origin the load sets to 5; and the load itself writes only the race data,
// the store's start snapshot and recording 0.
TEST_P(RoundTrip, StoringTheLoadedRaceAgainGivesTheSameImage) {
    constexpr uint32_t kSecondImage = kImage + 0x200000u;
    static_assert(si::kSize <= 0x200000u);
    image_.WriteBytes(kSecondImage, Bytes(kImage, si::kSize));
    Store(kSaveData, 0);
    Wipe();
    const GuestImage before_load = image_.Clone();
    ASSERT_EQ(static_cast<uint32_t>(Load().r3), 1u);
    EXPECT_EQ(ChangedOutside(before_load, image_,
                             {{kRace, rd::kSize},
                              {kStartSnapshots, racer_snapshots::kSize},
                              {kStore + input_store::kRecording0, rd::recordings::kRecordingSize}}),
              std::vector<uint32_t>{});

    test_support::race::Call(image_, &sub_82104F68, {kSecondImage, kRace, kStore, kSaveData, 0});
    constexpr uint32_t kOrigin = si::kTail + (rd::kSetupOrigin - si::kTailFrom);
    EXPECT_EQ(Word(kImage + kOrigin), 2u);
    EXPECT_EQ(Word(kSecondImage + kOrigin), 5u);
    image_.Write<uint32_t>(kSecondImage + kOrigin, Word(kImage + kOrigin));
    const std::vector<uint8_t> first = Bytes(kImage, si::kSize);
    const std::vector<uint8_t> second = Bytes(kSecondImage, si::kSize);
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_TRUE(differ.first == first.end()) << "the images differ first at +" << (differ.first - first.begin());
}

// The appended racer record is a reset Entries record apart from its four
// stored words: its entry records constructed and reset (ids -1, the words
// 12,000), no entries in use.
TEST_P(RoundTrip, TheLoadedRacerRecordIsAResetRecordWithTheFourWords) {
    Store(kSaveData, 0);
    Wipe();
    Load();
    const uint32_t record = RecordAt(0);
    EXPECT_EQ(Word(record + rd::entries::kCount), 0u);
    EXPECT_EQ(Word(record + rd::entries::kSetupFlags), 1u);
    for (uint32_t e = 0; e < rd::entries::kRecordCount; ++e) {
        const uint32_t at = record + rd::entries::kRecords + rd::entry_record::kSize * e;
        EXPECT_EQ(Word(at + rd::entry_record::kFirstId), 0xFFFFFFFFu) << e;
        EXPECT_EQ(Word(at + rd::entry_record::kWord784), rd::entry_record::kResetWordValue) << e;
        EXPECT_EQ(Word(at + rd::entry_record::kAverage + rd::average::kWeight), 1u) << e;
    }
}

TEST_P(RoundTrip, TheSnapshotMovesThroughTheSnapshotCopyBothWays) {
    Store(kSaveData, 0);
    Load();
    const auto calls = fakes_.CallsTo(fn::kSnapshotsCopy);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kImage + si::kSnapshots);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kStartSnapshots);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), kStartSnapshots);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r4), kImage + si::kSnapshots);
}

// The load's frame (8,048 bytes below the caller's r1) holds the work car
// entry and the work Entries record; the caller's r14 to r31, r1 and LR
// come back.
TEST_P(RoundTrip, TheLoadGivesBackTheCallersRegisters) {
    Store(kSaveData, 0);
    PPCContext ctx = test_support::MakeContext();
    for (int r = 14; r < 32; ++r) ctx.gpr(r) = 0x1111111111111111ull * (r % 15 + 1);
    PPCContext entry_ctx = ctx;
    ctx.r3 = kImage;
    ctx.r4 = kRace;
    ctx.r5 = kStore;
    ctx.lr = test_support::race::kReturnAddress;
    sub_82105228(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    for (int r = 14; r < 32; ++r) EXPECT_EQ(ctx.gpr(r), entry_ctx.gpr(r)) << "r" << r;
    EXPECT_EQ(ctx.r1, entry_ctx.r1);
    EXPECT_EQ(ctx.lr, test_support::race::kReturnAddress);
}

INSTANTIATE_TEST_SUITE_P(SaveLink, RoundTrip, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "plausible" : "scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_test
