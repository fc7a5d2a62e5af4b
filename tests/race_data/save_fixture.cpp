#include "save_fixture.h"

#include <cstring>

#include "car_specs/car_record.h"
#include "records/race_object.h"
#include "setups_table.h"
#include "support/car_refresh_fixture.h"
#include "support/differential.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82104EA8)  // RacerSnapshots::Copy
QEL_TEST_STAND_IN(82104C20)  // RacerSnapshot::RacerSnapshot
QEL_TEST_STAND_IN(82104630)  // RacerSnapshots::Destroy
QEL_TEST_STAND_IN(82104CE0)  // InputRecording::Delete
QEL_TEST_STAND_IN(825A6880)  // operator new
QEL_TEST_STAND_IN(825A9B58)  // free

namespace save_test {

namespace {

namespace refresh = test_support::car_refresh;
namespace entry = rd::car_entry;
namespace stage = rd::stage;

using test_support::race::Call;

// A byte pattern of its own for each record kind.
void Fill(const GuestImage& image, uint32_t address, uint32_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
    image.WriteBytes(address, bytes);
}

// Racer k's choices: every field inside its table, each car other than the
// next.
refresh::Choices ChoicesOf(uint32_t k) {
    refresh::Choices c;
    c.model = k % kSpecs;
    c.engine_stage = 3 * k;
    c.tire_group = {k % 5, (k + 2) % 6};
    c.tire_index = {k % 4, 0};
    c.wheel = {static_cast<int32_t>(k % (kWheels + 1)), static_cast<int32_t>(kWheels - k)};
    c.inch_up = {static_cast<int32_t>(k) - 2, 0};
    c.parts = {static_cast<int32_t>(k + 1), 10, static_cast<int32_t>(k), -1, 6, 3, 3, 2};
    c.selector = k & 1;
    return c;
}

// Car entry k's race fields: flags, +3,892, the start position and float,
// the racer id and the float +3,920 (a denormal and a signalling NaN among
// them, which a float copy through a flushing or quieting path would change).
void WriteRaceFields(const GuestImage& image, uint32_t k) {
    const uint32_t at = Entry(k);
    image.Write<uint32_t>(at + entry::kFlags, k == 0 ? 0x401u : 0x2u | k << 8);
    image.Write<uint32_t>(at + entry::kWord3892, 0x3892A000u + k);
    image.Write<uint16_t>(at + entry::kStartSection, static_cast<uint16_t>(40 + k));
    image.Write<uint16_t>(at + entry::kStartSlice, static_cast<uint16_t>(0x8000u + k));
    image.Write<uint32_t>(at + entry::kStartFloat, 0x41200000u + (k << 12));
    image.Write<uint32_t>(at + entry::kRacerId, 300 + k);
    const uint32_t float_word = k == kDenormalCar ? 0x00000003u : k == kNanCar ? 0x7F800001u : 0x40490FD0u + k;
    image.Write<uint32_t>(at + entry::kAddFloat, float_word);
}

}  // namespace

uint32_t RecordWordOf(uint32_t record, uint32_t word) { return 0x39160000u + 0x100 * record + word; }

uint32_t StageRacerOf(uint32_t stage_index, uint32_t slot) { return (stage_index + 2 * slot + 1) % kRacers; }

std::vector<uint8_t> ReadBytes(const GuestImage& image, uint32_t address, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), image.base() + address, size);
    return bytes;
}

std::vector<uint32_t> ChangedOutside(const GuestImage& before, const GuestImage& after,
                                     std::initializer_list<Range> ranges, size_t most) {
    const std::vector<Range> left_out(ranges);
    return test_support::ChangedAddresses(before, after, most, [&](uint32_t address) {
        if (address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize) return false;
        for (const Range& range : left_out)
            if (address - range.start < range.size) return false;
        return true;
    });
}

std::vector<uint8_t> SaveLink::Bytes(uint32_t address, uint32_t size) const { return ReadBytes(image_, address, size); }

void SaveLink::WriteValidHeader(uint32_t object) const {
    namespace rs = racer_snapshots;
    namespace re = racer_entry;
    Fill(image_, object, rs::kSize, 0x51);
    for (uint32_t e = 0; e < race_object::kEntryCount; ++e) {
        const uint32_t at = object + rs::kEntries + re::kSize * e;
        image_.Write<uint16_t>(at + re::kSection, e % 3 == 0 ? 0xFFFFu : static_cast<uint16_t>(e * 3));
        image_.Write<uint32_t>(at + re::kVehicle, e % 8 == 7 ? 0xFFFFFFFFu : e % 7);
        image_.Write<uint32_t>(at + re::kCarEntry, e < kRacers ? e : 0xFFFFFFFFu);
    }
    const int32_t slots[race_object::kVehicleCount] = {1, 0, -1, 7, 216000, 0, 1};
    for (uint32_t v = 0; v < race_object::kVehicleCount; ++v)
        image_.Write<int32_t>(object + rs::kSlotWords + 4 * v, slots[v]);
    const uint32_t counts[5] = {5, 12, 4, 1, 3};
    for (uint32_t c = 0; c < 5; ++c) image_.Write<uint32_t>(object + rs::kCounts + 4 * c, counts[c]);
}

SaveLink::SaveLink(ConstantSet set) : image_(test_support::race::MakeRaceImage({.constants = set})) {
    setups_test::WriteSetupTable(image_, set);
    // The element functions the array constructor reaches through the
    // function table: the time record's clear (the stage list's rank table)
    // and the entry record's constructor (the load's work Entries record).
    image_.PlaceInLookupTable(0x820FF558u, &sub_820FF558);
    image_.PlaceInLookupTable(0x82101D20u, &sub_82101D20);
    tables_ = refresh::MakeTables(kSpecs, kWheels);
    refresh::PlaceLoaded(image_, tables_, set);

    // A reset race, then its racers with their cars refreshed (every entry,
    // so that each holds a resolved block a refresh gives).
    Call(image_, &sub_821020F0, {kRace});  // RaceData::Reset
    for (uint32_t k = 0; k < kRacers; ++k) {
        refresh::WriteChoices(image_, Entry(k), ChoicesOf(k));
        WriteRaceFields(image_, k);
    }
    for (uint32_t k = 0; k < rd::racers::kEntryCount; ++k) Call(image_, &sub_820C4998, {Entry(k)});
    image_.Write<uint32_t>(test_support::race::RaceField(rd::kRacerCount), kRacers);
    image_.Write<uint32_t>(test_support::race::RaceField(rd::kPlayerCount), 2);
    image_.Write<uint32_t>(test_support::race::RaceField(rd::kExtraRacers), 6);
    image_.Write<uint32_t>(test_support::race::RaceField(rd::kWord366108), 0x5961C000u);
    for (uint32_t w = 0; w < si::kRaceHeadWords; ++w)
        image_.Write<uint32_t>(kRace + rd::kSetup + 4 * w, w == 0 ? 7 : 0x00040000u + w);
    image_.Write<uint32_t>(kRace + rd::kRandomTenth, 12345);
    for (uint32_t w = 0; w < si::kTailWords; ++w) image_.Write<uint32_t>(kRace + si::kTailFrom + 4 * w, 0xA1100 + w);
    image_.Write<uint32_t>(kRace + rd::kSetupOrigin, 2);
    image_.Write<uint32_t>(kRace + rd::kRaceMode, 4);

    // Three stages, each of its own bytes, with 1, 2 and 3 racers.
    for (uint32_t s = 0; s < kStages; ++s) {
        Fill(image_, StageAt(s), rd::stages::kRecordSize, 0x20 + s);
        image_.Write<uint32_t>(StageAt(s) + stage::kType, s + 1);
        image_.Write<uint32_t>(StageAt(s) + stage::kSetup + rd::race_setup::kKey, 10 + s);
        for (uint32_t slot = 0; slot < stage::kSlotCount; ++slot) {
            const uint32_t at = StageAt(s) + stage::kSlots + stage::kSlotSize * slot;
            image_.Write<uint32_t>(at, slot <= s ? StageRacerOf(s, slot) : stage::kEmptyId);
            image_.Write<uint32_t>(at + stage::kSlotWord, slot <= s ? 0x48000u + slot : stage::kEmptyWord);
        }
        image_.Write<uint32_t>(StageAt(s) + stage::kRacerCount, s + 1);
    }
    image_.Write<uint32_t>(kRace + rd::kStageCount, kStages);
    image_.Write<uint32_t>(kRace + rd::kStages + rd::stages::kCurrent, kCurrentStage);
    image_.Write<uint32_t>(kRace + rd::kRaceFlags, 0x20u);

    // Two racer records, each with its four stored words.
    for (uint32_t r = 0; r < kRecords; ++r)
        for (uint32_t w = 0; w < si::kRecordWordCount; ++w)
            image_.Write<uint32_t>(RecordAt(r) + rd::entries::kWord3916 + 4 * w, RecordWordOf(r, w));
    image_.Write<uint32_t>(kRace + rd::kRacerRecordCount, kRecords);

    // The store's start snapshot and recording 0, the save slot's settings,
    // the save image.
    WriteValidHeader(kStartSnapshots);
    Fill(image_, kStore + input_store::kRecording0, rd::recordings::kRecordingSize, 0x61);
    Fill(image_, kSaveData + si::settings::kFromSaveData, si::kSettingsSize, 0x71);
    Fill(image_, kImage, si::kSize, 0x0E);
    image_.Write<uint32_t>(kImage + si::kEmpty, 1);
    image_.Write<uint32_t>(si::kPointer, kImage);

    fakes_.BindBody(fn::kSnapshotsCopy, [](PPCContext& ctx, uint8_t* base) {
        std::memmove(base + static_cast<uint32_t>(ctx.r3), base + static_cast<uint32_t>(ctx.r4), racer_snapshots::kSize);
    });
    fakes_.BindBody(fn::kBlockConstruct);
    fakes_.BindBody(fn::kSnapshotsDestroy);
    fakes_.BindBody(fn::kStoreDelete);
}

PPCContext SaveLink::Store(uint32_t save_data, uint32_t previous) {
    return Call(image_, &sub_82104F68, {kImage, kRace, kStore, save_data, previous});
}

PPCContext SaveLink::Load() { return Call(image_, &sub_82105228, {kImage, kRace, kStore}); }

}  // namespace save_test
