// The save image (1,296,624 bytes, the game's one at the word 0x826C5B50):
// the race part that the save link writes and reads (the set-up, the 93 car
// entries in a compact form, the stage that was run, words of the last racer
// record, the mode words, the start snapshot and input recording 0). It is a
// stored format, written to and read from the user's storage as a whole; the
// layout is kept byte for byte. Offsets are from the image's first byte.
#pragma once

#include <cstdint>

#include "records/race_data.h"
#include "records/racer_snapshots.h"

namespace save_image {

inline constexpr uint32_t kPointer = 0x826C5B50u;
inline constexpr uint32_t kSize = 1296624;

inline constexpr uint32_t kSetupKey = 0;       // copy of +52
inline constexpr uint32_t kWord4 = 4;          // copy of +76 (race data +28)
inline constexpr uint32_t kWord8 = 8;          // copy of +80 (race data +32)
inline constexpr uint32_t kSlotModels = 12;    // 4 words: the model of the stored stage's slot s racer
inline constexpr uint32_t kSlotModelCount = 4;
inline constexpr uint32_t kStageType = 28;     // the stored stage's type
inline constexpr uint32_t kSettings = 32;      // 20 bytes: save data +8..+27, or the defaults below
inline constexpr uint32_t kSettingsSize = 20;
inline constexpr uint32_t kRaceHead = 52;      // race data +4..+35 (its RaceSetup, +24, +28, +32)
inline constexpr uint32_t kRaceHeadFrom = race_data::kSetup;
inline constexpr uint32_t kRaceHeadWords = 8;
inline constexpr uint32_t kRacerCount = 84;
inline constexpr uint32_t kPlayerCount = 88;
inline constexpr uint32_t kExtraRacers = 92;
inline constexpr uint32_t kWord366108 = 96;    // race data +366,108
inline constexpr uint32_t kCars = 100;         // 93 stored car records
inline constexpr uint32_t kStage = 177544;     // the stored Stage (80 bytes)
inline constexpr uint32_t kRecordWords = 177624;  // 4 words of the last racer record (+3,916 .. +3,928)
inline constexpr uint32_t kRecordWordCount = 4;
inline constexpr uint32_t kRandomTenth = 177640;  // race data +670,432 (race_data::kRandomTenth)
inline constexpr uint32_t kTail = 177644;      // race data +670,436, +670,440, +670,444, +670,448 (set-up origin)
inline constexpr uint32_t kTailWords = 4;
inline constexpr uint32_t kRaceMode = 177660;  // race data +670,452
inline constexpr uint32_t kEmpty = 177664;     // 1 = no race stored, 0 = a race stored
inline constexpr uint32_t kSnapshots = 177680;  // RacerSnapshots
inline constexpr uint32_t kRecording = 216608;  // an input recording (1,080,004 bytes)

// The race data words the tail comes from.
inline constexpr uint32_t kTailFrom = 670436;

// The stored car record (1,908 bytes; record k at +100 + 1,908k).
namespace car {
inline constexpr uint32_t kSize = 1908;
inline constexpr uint32_t kCount = race_data::racers::kEntryCount;  // 93
inline constexpr uint32_t kFlags = 0;        // car entry +3,888
inline constexpr uint32_t kWord4 = 4;        // car entry +3,892
inline constexpr uint32_t kCar = 8;          // car entry +0..+1,883
inline constexpr uint32_t kCarSize = 1884;
inline constexpr uint32_t kModel = kCar + race_data::car_entry::kModel;  // the Car record's model word
inline constexpr uint32_t kStartSection = 1892;  // car entry +3,904 (16 bits)
inline constexpr uint32_t kStartSlice = 1894;    // car entry +3,906 (16 bits)
inline constexpr uint32_t kStartFloat = 1896;    // car entry +3,908
inline constexpr uint32_t kRacerId = 1900;       // car entry +3,912
inline constexpr uint32_t kAddFloat = 1904;      // car entry +3,920 (f32, through a float register)
}  // namespace car

constexpr uint32_t Car(uint32_t image, uint32_t k) { return image + kCars + car::kSize * k; }

// The settings block's defaults, written when no save data record is given;
// the other bytes of the block keep what they held.
namespace settings {
inline constexpr uint32_t kByte0 = 0;    // byte 0
inline constexpr uint32_t kWord4 = 4;    // word 6
inline constexpr uint32_t kHalf8 = 8;    // 16-bit 0
inline constexpr uint32_t kByte10 = 10;  // byte 1
inline constexpr uint32_t kWord12 = 12;  // word 6
inline constexpr uint32_t kHalf16 = 16;  // 16-bit 0
inline constexpr uint32_t kByte18 = 18;  // byte 1
inline constexpr uint32_t kDefaultWord = 6;
inline constexpr uint32_t kDefaultByte = 1;
// The save data record's block the image copies.
inline constexpr uint32_t kFromSaveData = 8;
}  // namespace settings

// The image's own RacerSnapshots blocks (constructed by SaveImage::Create).
inline constexpr uint32_t kSnapshotBlocks = kSnapshots + racer_snapshots::kBlocks;  // +179,984

static_assert(kCars + car::kCount * car::kSize == kStage);
static_assert(kStage + race_data::stages::kRecordSize == kRecordWords);
static_assert(kSnapshots + racer_snapshots::kSize == kRecording);
static_assert(kRecording + race_data::recordings::kRecordingSize + 12 == kSize);
static_assert(kRaceHead + 4 * kRaceHeadWords == kRacerCount);
static_assert(kTailFrom + 4 * kTailWords == race_data::kRaceMode);
static_assert(race_data::kRandomTenth + 4 == kTailFrom);
static_assert(kRandomTenth + 4 == kTail);

}  // namespace save_image
