// The race data as the race suites meet it: a guest image with the shared
// title constants, the race data record at a fixed address (its pointer word
// set), n cars in its racer list, the car-input table's seven records, the
// input recordings' block and save slot 0 with its players' control numbers
// and settings bytes. The words are plain patterns a test can tell apart;
// each suite writes what its case needs on top.
#pragma once

#include <cstdint>

#include "records/race_data.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::race {

using physics::ConstantSet;

// Where the fixture's records lie (away from the test stack and scratch).
inline constexpr uint32_t kRaceData = 0x48000000u;     // 670,464 bytes
inline constexpr uint32_t kCarInputs = 0x48200000u;    // seven 20-byte records, 32 bytes apart
inline constexpr uint32_t kCarInputStride = 32;
inline constexpr uint32_t kRecordings = 0x48400000u;   // 2,237,888 bytes
inline constexpr uint32_t kSaveSlot0 = 0x48800000u;    // slot 0's save data record
inline constexpr uint32_t kSaveDataTable = 0x826C5B58u;  // slot n's record at + 4n

// Save slot 0's fields the race code reads.
namespace save_slot {
inline constexpr uint32_t kRaceSettings = 8;         // 20 bytes
inline constexpr uint32_t kWord6100 = 6100;
inline constexpr uint32_t kWord6108 = 6108;
inline constexpr uint32_t kRankTables = 120108;
inline constexpr uint32_t kPlayerSettings = 129152;  // three bytes a player, + 3p
inline constexpr uint32_t kControlNumbers = 129160;  // 30 u32 a player, + 120p
inline constexpr uint32_t kControlCount = 30;
inline constexpr uint32_t kPlayerCount = 4;
inline constexpr uint32_t kSize = kControlNumbers + 120 * kPlayerCount;
}  // namespace save_slot

struct RaceImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t cars = 0;  // car entries in use, models 0, 1, 2, ... with ids 100 + i
};

// An image holding the records above. The race data's words are a pattern
// (RaceWordPattern) except the racer count and the n cars; the car inputs,
// recordings and save slot hold patterns of their own.
GuestImage MakeRaceImage(const RaceImageOptions& options = {});

// The pattern word at an offset of the race data before any code runs.
uint32_t RaceWordPattern(uint32_t offset);

// Guest addresses inside the fixture's race data.
constexpr uint32_t RaceField(uint32_t offset) { return kRaceData + offset; }
constexpr uint32_t CarEntry(uint32_t index) {
    return kRaceData + race_data::kRacers + race_data::racers::kEntrySize * index;
}
constexpr uint32_t Stage(uint32_t index) {
    return kRaceData + race_data::kStages + race_data::stages::kRecordSize * index;
}
constexpr uint32_t RacerRecord(uint32_t index) {
    return kRaceData + race_data::kRacerRecords + race_data::racer_records::kRecordSize * index;
}
constexpr uint32_t CarInput(uint32_t slot) { return kCarInputs + kCarInputStride * slot; }
constexpr uint32_t Recording(uint32_t n) { return kRecordings + race_data::recordings::kRecordingSize * n; }

}  // namespace test_support::race
