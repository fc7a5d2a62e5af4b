// The race data: the one record that describes the race the front ends set
// up and the race tasks run (its set-up, the racer list of car entries, the
// stage list, the racer records and a tail of mode words), the records inside
// it, the car-input table and the input recordings. All words are big-endian
// guest words; offsets are from each record's first byte. The translated
// functions and the natives share these names.
#pragma once

#include <cstdint>

namespace race_data {

// The words holding the race data's address (0 while none exists), the
// car-input table's seven record pointers and the input recordings' block.
inline constexpr uint32_t kPointer = 0x826C5B2Cu;
inline constexpr uint32_t kCarInputTable = 0x826C5B30u;
inline constexpr uint32_t kRecordingsPointer = 0x826C5B4Cu;

// RaceData (670,464 bytes).
inline constexpr uint32_t kSize = 670464;
inline constexpr uint32_t kSetup = 4;         // RaceSetup: +4 key, +8 type, +12 first pair, +16 last pair, +20 flags
inline constexpr uint32_t kSetupKey = 4;
inline constexpr uint32_t kSetupType = 8;     // what RaceData::Word8 returns
inline constexpr uint32_t kSetupFlags = 20;   // the set-up's flags word
inline constexpr uint32_t kWord24 = 24;
inline constexpr uint32_t kWord28 = 28;
inline constexpr uint32_t kWord32 = 32;       // RaceData::SetWord32
inline constexpr uint32_t kRacers = 48;       // the racer list
inline constexpr uint32_t kStages = 366112;   // the stage list
inline constexpr uint32_t kRacerRecords = 367336;
inline constexpr uint32_t kWord670416 = 670416;  // 1 after a reset
inline constexpr uint32_t kTailZeros = 670420;   // seven words, 0 after a reset
inline constexpr uint32_t kTailZeroCount = 7;
inline constexpr uint32_t kRandomTenth = 670432;  // rand() mod 10 at a race's set-up; added to the extra racers' pattern counters
inline constexpr uint32_t kSetupOrigin = 670448;  // which path set the race up: 1 to 7 (6 an online race, 7 after a reset)
inline constexpr uint32_t kRaceMode = 670452;     // the race mode (RaceOverlays::RaceMode): 2 after a reset
inline constexpr uint32_t kSetupOriginAfterReset = 7;
inline constexpr uint32_t kRaceModeAfterReset = 2;

// The racer list (366,064 bytes at race data +48): 93 car entries.
namespace racers {
inline constexpr uint32_t kSize = 366064;
inline constexpr uint32_t kEntries = 0;
inline constexpr uint32_t kEntryCount = 93;
inline constexpr uint32_t kEntrySize = 3936;
inline constexpr uint32_t kCount = 366048;         // racers in use, from entry 0
inline constexpr uint32_t kPlayerCount = 366052;   // local players
inline constexpr uint32_t kExtraRacers = 366056;   // extra racers wanted; non-zero adds 16 reserve cars
inline constexpr uint32_t kWord366060 = 366060;    // RaceData::SetWord5961C
inline constexpr int32_t kLastModel = 71;          // Racers::Add refuses a model above it, or negative
inline constexpr uint32_t kReserveCars = 16;       // models 55 to 70
inline constexpr uint32_t kFirstReserveModel = 55;
}  // namespace racers
// The same words from the race data's start.
inline constexpr uint32_t kRacerCount = kRacers + racers::kCount;          // 366,096
inline constexpr uint32_t kPlayerCount = kRacers + racers::kPlayerCount;   // 366,100
inline constexpr uint32_t kExtraRacers = kRacers + racers::kExtraRacers;   // 366,104
inline constexpr uint32_t kWord366108 = kRacers + racers::kWord366060;     // 366,108

// The race fields of a car entry (the Car record and its resolved block fill
// +0 to +3,883).
namespace car_entry {
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kModel = 12;          // the Car record's model word (s32)
inline constexpr uint32_t kCopiedByAdd = 3904;  // Racers::Add copies +0 to +3,903
inline constexpr uint32_t kFlags = 3888;        // racer flags (below)
inline constexpr uint32_t kWord3892 = 3892;     // 1 after Car::Clear
inline constexpr uint32_t kStartSection = 3904;  // s16, -1 after a reset
inline constexpr uint32_t kStartSlice = 3906;    // s16, -1 after a reset
inline constexpr uint32_t kStartFloat = 3908;    // f32
inline constexpr uint32_t kRacerId = 3912;       // -1 after a reset
inline constexpr uint32_t kSecondId = 3916;      // -1 after a reset
inline constexpr uint32_t kAddFloat = 3920;      // f32 Racers::Add's value; K34 after a reset
inline constexpr uint32_t kAddWord = 3924;       // Racers::Add's word; 0 after a reset
}  // namespace car_entry

// Racer flag bits of a car entry's +3,888.
namespace racer_flags {
inline constexpr uint32_t kFirstPlayer = 0x1;
inline constexpr uint32_t kStageRacer = 0x2;   // takes the start float, not the start position
inline constexpr uint32_t kReserveCar = 0x4;
inline constexpr uint32_t kSecondPlayer = 0x80;
// RaceData::AddPlayer's flag argument; in an online race it marks the remote
// racer, whose states come from the peer.
inline constexpr uint32_t kPlayerFlag = 0x400;
}  // namespace racer_flags

// The stage list (1,224 bytes at race data +366,112).
namespace stages {
inline constexpr uint32_t kSize = 1224;
inline constexpr uint32_t kRecords = 0;
inline constexpr uint32_t kRecordCount = 10;
inline constexpr uint32_t kRecordSize = 80;
inline constexpr uint32_t kCount = 800;
inline constexpr uint32_t kCurrent = 804;
inline constexpr uint32_t kWord808 = 808;
inline constexpr uint32_t kRankTable = 812;  // 408 bytes
inline constexpr uint32_t kWord1220 = 1220;  // the race's flag bits (race data +367,332)
inline constexpr uint32_t kCurrentStage = 0xFFFFFFFFu;  // index -1

// Stages::Put takes its 80-byte stage by value, as the guest passes an
// aggregate: argument slot i is the doubleword at the caller's r1 + 16 + 8i
// (slot 0, r3, the list). The stage is its memory image from slot 1: bytes 0
// to 55 in r4 to r10 (byte 0 the most significant byte of r4), bytes 56 to
// 79 in the caller's argument area at its r1 + 80 to r1 + 103; the index is
// slot 11, its word the low half at the caller's r1 + 108. The caller
// (RaceData::LoadFromSave) and Put both place it so.
namespace put {
inline constexpr uint32_t kStage = 24;           // the caller's r1 + 24: slot 1, the stage's byte 0
inline constexpr uint32_t kRegisterSlots = 7;    // r4 to r10: bytes 0 to 55
inline constexpr uint32_t kStackPart = 80;       // the caller's r1 + 80: bytes 56 to 79
inline constexpr uint32_t kIndex = 108;          // slot 11's low word
inline constexpr uint32_t kArgumentArea = 112;   // the least argument area a caller's frame holds
// The register part ends where the stack part begins, the stage's 80 bytes
// end at the index's slot, and the index word is the last word of the area.
static_assert(kStage + 8 * kRegisterSlots == kStackPart);
static_assert(kStage + kRecordSize == kIndex - 4);
static_assert(kIndex + 4 == kArgumentArea);
}  // namespace put
}  // namespace stages
inline constexpr uint32_t kStageCount = kStages + stages::kCount;  // 366,912
inline constexpr uint32_t kRaceFlags = kStages + stages::kWord1220;  // 367,332

// Stage (80 bytes).
namespace stage {
inline constexpr uint32_t kType = 0;  // 4 = no stage
inline constexpr uint32_t kNoStage = 4;
inline constexpr uint32_t kWord4 = 4;
inline constexpr uint32_t kWord8 = 8;
inline constexpr uint32_t kSetup = 24;  // RaceSetup
inline constexpr uint32_t kSlots = 44;  // four {racer id, word}
inline constexpr uint32_t kSlotCount = 4;
inline constexpr uint32_t kSlotSize = 8;
inline constexpr uint32_t kSlotWord = 4;
inline constexpr uint32_t kRacerCount = 76;
inline constexpr uint32_t kEmptyId = 0xFFFFFFFFu;
inline constexpr uint32_t kEmptyWord = 2;
}  // namespace stage

// RaceSetup (20 bytes: race data +4, a stage's +24, an Entries record's +3,892).
namespace race_setup {
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kKey = 0;       // 0 to 22
inline constexpr uint32_t kType = 4;      // 1 to 46; 20 + key for the entry's own type
inline constexpr uint32_t kFirstPair = 8;
inline constexpr uint32_t kLastPair = 12;  // two s16
inline constexpr uint32_t kFlags = 16;
inline constexpr uint32_t kOwnType = 48;   // Fill's type that means 20 + key
inline constexpr uint32_t kLastKey = 22;
}  // namespace race_setup

// A set-up table entry (184 bytes): five route positions, forty section ids,
// a float.
namespace setup_entry {
inline constexpr uint32_t kSize = 184;
inline constexpr uint32_t kPairs = 0;  // 5 x {s16 section, s16 slice}; {-1, -1} empty
inline constexpr uint32_t kPairCount = 5;
inline constexpr uint32_t kPairSize = 4;
inline constexpr uint16_t kUnusedHalf = 0xFFFF;  // either half of an unused pair
inline constexpr uint32_t kIds = 20;   // 40 x s32, the rest -1
inline constexpr uint32_t kIdCount = 40;
inline constexpr uint32_t kFloat = 180;
inline constexpr uint32_t kEntryCount = 23;
// The constant table of the 23 entries, entry k at + 184k. The address is
// chosen: none is known for the title's own copy, so the program writes the
// table here at the title's start (hooks::BuildRaceSetupTable, run by the
// title's entry).
inline constexpr uint32_t kTable = 0x82019A00u;
}  // namespace setup_entry

// The racer records (303,080 bytes at race data +367,336).
namespace racer_records {
inline constexpr uint32_t kSize = 303080;
inline constexpr uint32_t kRecords = 0;
inline constexpr uint32_t kRecordCount = 77;
inline constexpr uint32_t kRecordSize = 3936;
inline constexpr uint32_t kCount = 303072;
inline constexpr uint32_t kWord303076 = 303076;
inline constexpr uint32_t kLast = 0xFFFFFFFFu;  // index -1: the last record in use
}  // namespace racer_records
// The same count from the race data's start.
inline constexpr uint32_t kRacerRecordCount = kRacerRecords + racer_records::kCount;  // 670,408

// Entries (3,936 bytes): up to four EntryRecords.
namespace entries {
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kRecords = 4;
inline constexpr uint32_t kRecordCount = 4;
inline constexpr uint32_t kSetup = 3892;       // RaceSetup; its flags word (+3,908) is 1 after a reset
inline constexpr uint32_t kSetupFlags = 3908;
inline constexpr uint32_t kWord3912 = 3912;
inline constexpr uint32_t kWord3916 = 3916;
inline constexpr uint32_t kWord3920 = 3920;
inline constexpr uint32_t kWord3924 = 3924;
inline constexpr uint32_t kWord3928 = 3928;
inline constexpr uint32_t kWord3932 = 3932;
}  // namespace entries

// EntryRecord (972 bytes).
namespace entry_record {
inline constexpr uint32_t kSize = 972;
inline constexpr uint32_t kFirstId = 0;
inline constexpr uint32_t kSecondId = 4;
inline constexpr uint32_t kThirdId = 8;
inline constexpr uint32_t kWord12 = 12;
inline constexpr uint32_t kWord16 = 16;
inline constexpr uint32_t kTimes = 20;  // ten Entry76
inline constexpr uint32_t kTimeCount = 10;
inline constexpr uint32_t kWord780 = 780;
inline constexpr uint32_t kWord784 = 784;  // 12,000 in a reset Entries record
inline constexpr uint32_t kWord788 = 788;
inline constexpr uint32_t kAverage = 792;  // Average
inline constexpr uint32_t kFloat800 = 800;
inline constexpr uint32_t kWord804 = 804;
inline constexpr uint32_t kWord808 = 808;
inline constexpr uint32_t kWord812 = 812;
inline constexpr uint32_t kFloat816 = 816;
inline constexpr uint32_t kFloat820 = 820;
inline constexpr uint32_t kFloat824 = 824;
inline constexpr uint32_t kFloat828 = 828;
inline constexpr uint32_t kWord832 = 832;
inline constexpr uint32_t kWord964 = 964;  // u16
inline constexpr uint32_t kWord968 = 968;
inline constexpr uint32_t kResetWordValue = 12000;
}  // namespace entry_record

// Entry76 (76 bytes): up to fifteen times.
namespace entry76 {
inline constexpr uint32_t kSize = 76;
inline constexpr uint32_t kTimes = 0;
inline constexpr uint32_t kTimeCount = 15;
inline constexpr uint32_t kCount = 60;
inline constexpr uint32_t kAdjustment = 64;
inline constexpr uint32_t kWord68 = 68;
inline constexpr uint32_t kWord72 = 72;
}  // namespace entry76

// Average (8 bytes): the mean and the total weight.
namespace average {
inline constexpr uint32_t kMean = 0;    // f32
inline constexpr uint32_t kWeight = 4;  // s32
}  // namespace average

// The title's time limits (packed RaceTime words of the image).
inline constexpr uint32_t kLowestTime = 0x82006924u;
inline constexpr uint32_t kHighestTime = 0x82006928u;
// The title's ordinary start float (stage types 2 and 3 take K34 instead).
inline constexpr uint32_t kOrdinaryStartFloat = 0x8200692Cu;

// CarInput (20 bytes).
namespace car_input {
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kBits = 0;
inline constexpr uint32_t kThrottle = 4;   // u16
inline constexpr uint32_t kBrake = 6;      // u16
inline constexpr uint32_t kSteering = 8;   // s16
inline constexpr uint32_t kPedal3 = 10;    // u16
inline constexpr uint32_t kStick2 = 12;    // s16
inline constexpr uint32_t kSettings1 = 14;
inline constexpr uint32_t kSettings2 = 15;
inline constexpr uint32_t kSettings0 = 16;
inline constexpr uint32_t kFromWheel = 17;
inline constexpr uint32_t kClearedBytes = 18;  // Clear zeroes +0 to +17; +18 and +19 ride along in copies
inline constexpr uint32_t kTableSlots = 7;
}  // namespace car_input

// The input recordings' block (2,237,888 bytes): recordings 0 and 1, then
// the snapshot objects.
namespace recordings {
inline constexpr uint32_t kBlockSize = 2237888;
inline constexpr uint32_t kRecordingSize = 1080004;
inline constexpr uint32_t kCapacity = 54000;
inline constexpr uint32_t kPosition = 1080000;  // u32 records appended, or the next to play back
inline constexpr uint32_t kRecordingCount = 2;
}  // namespace recordings

static_assert(kRacers + racers::kSize == kStages && kStages + stages::kSize == kRacerRecords);
static_assert(kRacerRecords + racer_records::kSize == kWord670416);
static_assert(racers::kCount == racers::kEntryCount * racers::kEntrySize);
static_assert(racer_records::kCount == racer_records::kRecordCount * racer_records::kRecordSize);
static_assert(entries::kRecords + entries::kRecordCount * entry_record::kSize == entries::kSetup);
static_assert(entry_record::kTimes + entry_record::kTimeCount * entry76::kSize == entry_record::kWord780);
static_assert(stages::kCount == stages::kRecordCount * stages::kRecordSize);
static_assert(stage::kSlots + stage::kSlotCount * stage::kSlotSize == stage::kRacerCount);
static_assert(stages::kRankTable + 408 == stages::kWord1220);
static_assert(kSetupOrigin + 8 + 8 == kSize);

}  // namespace race_data
