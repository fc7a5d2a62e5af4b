// The race rules' record of the race being run (RaceProgress, 7,248 bytes;
// its guest address is at race_tasks::kRaceProgressWord and in the race rules
// module word +9624), its racer slots, its racers' progress records and the
// race rules module's own words behind its handler table. All words are
// big-endian guest words; offsets are byte offsets from the record named by
// the namespace.
#pragma once

#include <cstdint>

namespace race_progress {

inline constexpr uint32_t kSize = 7248;

// +0: ten ids of the stage's racers whose data-table item has its byte +35
// set, in stage order; -1 = empty.
inline constexpr uint32_t kChallengeList = 0;
inline constexpr uint32_t kChallengeListWords = 10;

// +40: four RacerSlots of 536 bytes.
inline constexpr uint32_t kSlots = 40;
inline constexpr uint32_t kSlotCount = 4;

// +2184: the stage's racer record (the layout of the race data's racer
// records): +0 racer count, +4 four RacerProgress records of 972 bytes. Its
// tail words (+3892..+3935) are this record's +6076..+6119: the set-up
// words, the lap mode, the start kind, the outcome, the player's start
// energy and the progress ticks travel with it into the race data.
inline constexpr uint32_t kRacerRecord = 2184;
inline constexpr uint32_t kRacerRecordSize = 3936;
inline constexpr uint32_t kRacerCount = kRacerRecord;  // i32, 0..4
inline constexpr uint32_t kRacers = kRacerRecord + 4;  // RacerProgress i at +2188 + 972 i

inline constexpr uint32_t kSetupWords = 6076;  // 4 words: the first 16 bytes of the stage's set-up
inline constexpr uint32_t kSetupKey = 6076;    // the entry index RaceSetups::Lookup takes
inline constexpr uint32_t kGoalPosition = 6088;  // Pair {i16 section, i16 slice}
inline constexpr uint32_t kLapMode = 6096;       // non-zero: the lap record is the racer's lap index's
inline constexpr uint32_t kStartKind = 6100;     // the stage type of the race
inline constexpr uint32_t kOutcome = 6104;       // 0 the race goes on, 1 goal reached, 3 by the result prompt
inline constexpr uint32_t kOutcomeParameter = 6108;
inline constexpr uint32_t kPlayerStartEnergy = 6112;
inline constexpr uint32_t kProgressTicks = 6116;
inline constexpr uint32_t kCoursePath = 6120;        // 256 u16 sections; all -1 after a reset
inline constexpr uint32_t kCoursePathLength = 6632;  // i32
inline constexpr uint32_t kSetupSections = 6636;     // 256 u16 sections; all -1 after a reset
inline constexpr uint32_t kSetupSectionsLength = 7148;  // i32
inline constexpr uint32_t kPathEntries = 256;
inline constexpr uint32_t kStartPosition = 7152;     // Pair
inline constexpr uint32_t kRaceDistance = 7156;      // f32
inline constexpr uint32_t kCheckpointDistances = 7160;  // 15 words; f32 at +7160 + 4 k for checkpoint k
inline constexpr uint32_t kCheckpointDistanceWords = 15;
inline constexpr uint32_t kRuleFlagsA = 7220;        // race-level rule bits
inline constexpr uint32_t kRuleFlagsB = 7224;        // per-racer rule bits
inline constexpr uint32_t kWord7228 = 7228;          // 0 after a reset
inline constexpr uint32_t kWallDamageFactor = 7232;  // f32
inline constexpr uint32_t kCarDamageFactor = 7236;   // f32
inline constexpr uint32_t kChallengeItem = 7240;     // the item id of the car within challenge reach, -1 none
inline constexpr uint32_t kEndSection = 7244;        // u16: the player's route position at the end of a race of race mode 8
inline constexpr uint32_t kEndOffset = 7246;         // u16

constexpr uint32_t Slot(uint32_t i) { return kSlots + 536 * i; }
constexpr uint32_t Racer(uint32_t i) { return kRacers + 972 * i; }
static_assert(Slot(kSlotCount) == kRacerRecord);
static_assert(Racer(4) == kSetupWords && kRacerRecord + kRacerRecordSize == kCoursePath);
static_assert(kCoursePath + 2 * kPathEntries == kCoursePathLength);
static_assert(kSetupSections + 2 * kPathEntries == kSetupSectionsLength);
static_assert(kCheckpointDistances + 4 * kCheckpointDistanceWords == kRuleFlagsA);
static_assert(kEndOffset + 2 == kSize);

// Rule flags A (+7220).
namespace rule_a {
inline constexpr uint32_t kDrainTrailers = 0x2;
inline constexpr uint32_t kCheckRivalEnergy = 0x8;
inline constexpr uint32_t kRankRacers = 0x10;
}  // namespace rule_a

// Rule flags B (+7224).
namespace rule_b {
inline constexpr uint32_t kCountRacerTime = 0x1;
inline constexpr uint32_t kCheckSplit = 0x4;
inline constexpr uint32_t kCheckGoal = 0x10;
inline constexpr uint32_t kCheckContacts = 0x80;
inline constexpr uint32_t kCountHitsA = 0x200;
inline constexpr uint32_t kCountHitsB = 0x400;
inline constexpr uint32_t kCountHitsC = 0x800;
}  // namespace rule_b

}  // namespace race_progress

// RacerSlot (536 bytes, at RaceProgress +40 + 536 i).
namespace racer_slot {
inline constexpr uint32_t kSize = 536;
inline constexpr uint32_t kCarHitDebounce = 0;   // i32
inline constexpr uint32_t kWallHitDebounce = 4;  // i32
inline constexpr uint32_t kRaceEntry = 8;        // guest address of the racer's 28-byte Race entry
inline constexpr uint32_t kSectionPath = 12;     // 256 u16 route sections, oldest first
inline constexpr uint32_t kSectionPathLength = 524;  // i32, 0..256
inline constexpr uint32_t kLevel = 528;          // i32: the stage slot's second word; 2 after a reset
inline constexpr uint32_t kStartPosition = 532;  // Pair; both halves -1 after a reset
inline constexpr uint32_t kStartSection = 532;
inline constexpr uint32_t kStartSlice = 534;
static_assert(kSectionPath + 2 * 256 == kSectionPathLength && kStartPosition + 4 == kSize);
}  // namespace racer_slot

// RacerProgress (972 bytes, at RaceProgress +2188 + 972 i).
namespace racer_progress {
inline constexpr uint32_t kSize = 972;
inline constexpr uint32_t kKey = 0;           // the Race entry's word +24
inline constexpr uint32_t kItemId = 4;        // the car entry's data-table item id (-1 none)
inline constexpr uint32_t kPlace = 8;         // i32: 0 = furthest along
inline constexpr uint32_t kTicks = 12;
inline constexpr uint32_t kRaceTime = 16;     // packed RaceTime
inline constexpr uint32_t kLapRecords = 20;   // LapRecord k at +20 + 76 k, k = 0..9
inline constexpr uint32_t kLapRecordCount = 10;
inline constexpr uint32_t kBoostTicks = 780;  // ticks on which the vehicle's byte +2424 was non-zero
inline constexpr uint32_t kEnergy = 784;      // i32
inline constexpr uint32_t kStartEnergy = 788; // i32
inline constexpr uint32_t kMeanSpeed = 792;   // Average {f32 mean, u32 count} in km/h
inline constexpr uint32_t kMeanSpeedCount = 796;
inline constexpr uint32_t kTopSpeed = 800;    // f32 km/h
inline constexpr uint32_t kHit = 804;         // 1 once the hit rule fired
inline constexpr uint32_t kWallHits = 808;    // copy of the current lap's wall-hit count
inline constexpr uint32_t kCarHits = 812;     // copy of the current lap's car-hit count
inline constexpr uint32_t kOdometer = 816;    // f32
inline constexpr uint32_t kDistanceCovered = 824;  // f32
inline constexpr uint32_t kLapIndex = 832;    // i32
inline constexpr uint32_t kInputGiven = 968;  // 1 once the racer's control input has been given
inline constexpr uint32_t kFullEnergy = 12000;
constexpr uint32_t LapRecord(uint32_t k) { return kLapRecords + 76 * k; }
static_assert(LapRecord(kLapRecordCount) == kBoostTicks);
}  // namespace racer_progress

// LapRecord (76 bytes).
namespace lap_record {
inline constexpr uint32_t kSize = 76;
inline constexpr uint32_t kSplits = 0;      // 15 RaceTimes
inline constexpr uint32_t kSplitCount = 60;
inline constexpr uint32_t kWord64 = 64;
inline constexpr uint32_t kWallHits = 68;
inline constexpr uint32_t kCarHits = 72;
}  // namespace lap_record

// The race rules module's words behind its handler table (+9600 count,
// +9604 state), shared by its handlers.
namespace race_rules_module {
inline constexpr uint32_t kPromptAnswer = 9608;  // 1 accepted, 0 declined
inline constexpr uint32_t kPhase = 9612;         // phase of the current multi-step handler
inline constexpr uint32_t kStateTicks = 9616;    // tick counter of the current state
inline constexpr uint32_t kWord9620 = 9620;      // cleared with the counters; read by the race-running ticks
inline constexpr uint32_t kProgress = 9624;      // guest address of the RaceProgress record
inline constexpr uint32_t kSettleCounter = 9628; // line-up settle counter
inline constexpr uint32_t kWord9632 = 9632;      // cleared with the counters
inline constexpr uint32_t kLineUpFlag = 9636;
inline constexpr uint32_t kLineUpCounter = 9640;
}  // namespace race_rules_module
