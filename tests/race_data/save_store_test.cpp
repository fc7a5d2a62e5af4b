// RaceData::StoreToSave: every field of the image where the image keeps it,
// the stage it picks with the previous-stage flag, the settings block with
// and without a save data record, and the values it stores where the race
// has no record or a stage slot names no stored car.
#include <gtest/gtest.h>

#include <string>

#include "car_specs/car_record.h"
#include "save_fixture.h"
#include "support/race_image.h"

namespace save_test {
namespace {
namespace QEL_TEST_UNIT {

namespace entry = rd::car_entry;
namespace stage = rd::stage;
using test_support::race::RaceField;

using StoreTest = SaveLink;

TEST_F(StoreTest, WritesEachFieldOfTheImageAndNothingOutsideIt) {
    const GuestImage before = image_.Clone();
    Store(kSaveData, 0);

    EXPECT_EQ(Word(kImage + si::kSetupKey), 7u);
    EXPECT_EQ(Word(kImage + si::kWord4), Word(kRace + rd::kWord28));
    EXPECT_EQ(Word(kImage + si::kWord8), Word(kRace + rd::kWord32));
    for (uint32_t slot = 0; slot < si::kSlotModelCount; ++slot) {
        const uint32_t expected = slot <= kCurrentStage ? StageRacerOf(kCurrentStage, slot) % kSpecs : 0xFFFFFFFFu;
        EXPECT_EQ(Word(kImage + si::kSlotModels + 4 * slot), expected) << "slot " << slot;
    }
    EXPECT_EQ(Word(kImage + si::kStageType), kCurrentStage + 1);
    EXPECT_EQ(Bytes(kImage + si::kRaceHead, 32), Bytes(kRace + rd::kSetup, 32));
    EXPECT_EQ(Word(kImage + si::kRacerCount), kRacers);
    EXPECT_EQ(Word(kImage + si::kPlayerCount), 2u);
    EXPECT_EQ(Word(kImage + si::kExtraRacers), 6u);
    EXPECT_EQ(Word(kImage + si::kWord366108), 0x5961C000u);

    for (uint32_t k = 0; k < si::car::kCount; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        const uint32_t record = StoredCar(k);
        EXPECT_EQ(Word(record + si::car::kFlags), Word(Entry(k) + entry::kFlags));
        EXPECT_EQ(Word(record + si::car::kWord4), Word(Entry(k) + entry::kWord3892));
        EXPECT_EQ(Bytes(record + si::car::kCar, si::car::kCarSize), Bytes(Entry(k), si::car::kCarSize));
        EXPECT_EQ(Bytes(record + si::car::kStartSection, 12), Bytes(Entry(k) + entry::kStartSection, 12));
        EXPECT_EQ(Word(record + si::car::kAddFloat), Word(Entry(k) + entry::kAddFloat));
    }
    // The float goes through a float register and keeps its bits.
    EXPECT_EQ(Word(StoredCar(kDenormalCar) + si::car::kAddFloat), 0x00000003u);
    EXPECT_EQ(Word(StoredCar(kNanCar) + si::car::kAddFloat), 0x7F800001u);

    EXPECT_EQ(Bytes(kImage + si::kStage, rd::stages::kRecordSize), Bytes(StageAt(kCurrentStage), rd::stages::kRecordSize));
    for (uint32_t w = 0; w < si::kRecordWordCount; ++w)
        EXPECT_EQ(Word(kImage + si::kRecordWords + 4 * w), RecordWordOf(kRecords - 1, w)) << w;
    EXPECT_EQ(Word(kImage + si::kRandomTenth), 12345u);
    EXPECT_EQ(Bytes(kImage + si::kTail, 20), Bytes(kRace + si::kTailFrom, 20));
    EXPECT_EQ(Word(kImage + si::kEmpty), 0u);
    EXPECT_EQ(Bytes(kImage + si::kSnapshots, racer_snapshots::kSize), Bytes(kStartSnapshots, racer_snapshots::kSize));
    EXPECT_EQ(Bytes(kImage + si::kRecording, rd::recordings::kRecordingSize),
              Bytes(kStore + input_store::kRecording0, rd::recordings::kRecordingSize));

    // Every byte the store wrote lies in the image or on the stack.
    EXPECT_EQ(ChangedOutside(before, image_, {{kImage, si::kSize}}), std::vector<uint32_t>{});
    // The 12 bytes after the empty flag and the image's last 12 are not the
    // race's.
    EXPECT_EQ(Bytes(kImage + si::kEmpty + 4, 12), ReadBytes(before, kImage + si::kEmpty + 4, 12));
    EXPECT_EQ(Bytes(kImage + si::kSize - 12, 12), ReadBytes(before, kImage + si::kSize - 12, 12));
}

TEST_F(StoreTest, GivesBackTheCallersRegisters) {
    PPCContext ctx = test_support::MakeContext();
    for (int r = 14; r < 32; ++r) ctx.gpr(r) = 0x0101010101010101ull * (r + 1);
    PPCContext entry_ctx = ctx;
    ctx.r3 = kImage;
    ctx.r4 = kRace;
    ctx.r5 = kStore;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.lr = test_support::race::kReturnAddress;
    sub_82104F68(ctx, image_.base());
    for (int r = 14; r < 32; ++r) EXPECT_EQ(ctx.gpr(r), entry_ctx.gpr(r)) << "r" << r;
    EXPECT_EQ(ctx.r1, entry_ctx.r1);
    EXPECT_EQ(ctx.lr, test_support::race::kReturnAddress);
}

// ---- The stage: the current one, or the one before it ----

struct PreviousCase {
    const char* name;
    uint32_t previous;
    uint32_t current;
    uint32_t stored;
};

void PrintTo(const PreviousCase& c, std::ostream* os) { *os << c.name; }

class StoredStage : public SaveLink, public ::testing::WithParamInterface<PreviousCase> {};

TEST_P(StoredStage, IsTheStageTheFlagPicks) {
    const PreviousCase& c = GetParam();
    image_.Write<uint32_t>(kRace + rd::kStages + rd::stages::kCurrent, c.current);
    Store(0, c.previous);
    EXPECT_EQ(Bytes(kImage + si::kStage, rd::stages::kRecordSize), Bytes(StageAt(c.stored), rd::stages::kRecordSize));
    EXPECT_EQ(Word(kImage + si::kStageType), c.stored + 1);
}

INSTANTIATE_TEST_SUITE_P(
    SaveLink, StoredStage,
    ::testing::Values(PreviousCase{"CurrentStageWithoutTheFlag", 0, 2, 2},
                      PreviousCase{"TheStageBeforeTheCurrentWithTheFlag", 1, 2, 1},
                      PreviousCase{"TheFirstStageWithTheFlagWhenTheSecondRuns", 1, 1, 0},
                      PreviousCase{"TheFirstStageItselfWithTheFlagWhenItRuns", 1, 0, 0},
                      PreviousCase{"TheFirstStageWithoutTheFlagWhenItRuns", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The settings block ----

TEST_F(StoreTest, CopiesTheSaveDataRecordsSettingsBlock) {
    Store(kSaveData, 0);
    EXPECT_EQ(Bytes(kImage + si::kSettings, si::kSettingsSize),
              Bytes(kSaveData + si::settings::kFromSaveData, si::kSettingsSize));
}

TEST_F(StoreTest, WithoutASaveDataRecordWritesTheDefaultsAndLeavesTheOtherBytes) {
    const std::vector<uint8_t> before = Bytes(kImage + si::kSettings, si::kSettingsSize);
    Store(0, 0);
    std::vector<uint8_t> expected = before;
    const auto put = [&](uint32_t at, std::initializer_list<uint8_t> bytes) {
        for (const uint8_t b : bytes) expected[at++] = b;
    };
    put(0, {0});
    put(4, {0, 0, 0, 6});
    put(8, {0, 0});
    put(10, {1});
    put(12, {0, 0, 0, 6});
    put(16, {0, 0});
    put(18, {1});
    EXPECT_EQ(Bytes(kImage + si::kSettings, si::kSettingsSize), expected);
}

// ---- Where the race has no record, or a slot no stored car ----

// qel-fix: the title read the four words at guest 3,916 on when the racer
// records list was empty.
TEST_F(StoreTest, WithNoRacerRecordStoresZeroWords) {
    image_.Write<uint32_t>(kRace + rd::kRacerRecordCount, 0);
    image_.Write<uint32_t>(rd::entries::kWord3916, 0xBADu);  // where a record at address 0 would hold them
    Store(0, 0);
    for (uint32_t w = 0; w < si::kRecordWordCount; ++w) EXPECT_EQ(Word(kImage + si::kRecordWords + 4 * w), 0u) << w;
}

struct SlotCase {
    const char* name;
    uint32_t id;
    uint32_t model;  // what the image stores for it
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotModel : public SaveLink, public ::testing::WithParamInterface<SlotCase> {};

// qel-fix: an id with no stored car record stores the model word -1 (the
// title read a word off the stored car records).
TEST_P(SlotModel, IsTheStoredCarsModelOrMinusOne) {
    const SlotCase& c = GetParam();
    image_.Write<uint32_t>(Entry(92) + entry::kModel, 2);
    image_.Write<uint32_t>(StageAt(kCurrentStage) + stage::kSlots + stage::kSlotSize, c.id);
    Store(0, 0);
    EXPECT_EQ(Word(kImage + si::kSlotModels + 4), c.model);
}

INSTANTIATE_TEST_SUITE_P(SaveLink, SlotModel,
                         ::testing::Values(SlotCase{"TheFirstStoredCar", 0, 0}, SlotCase{"ARacersCar", 3, 3},
                                           SlotCase{"TheLastStoredCar", 92, 2},
                                           SlotCase{"NoneForAnEmptySlot", 0xFFFFFFFFu, 0xFFFFFFFFu},
                                           SlotCase{"NoneForAnIdPastTheCars", 93, 0xFFFFFFFFu},
                                           SlotCase{"NoneForAnIdFarPastTheCars", 200, 0xFFFFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_test
