// The save record's progress fields of the item races, their results and the
// outcome tallies, the race data fields they write, and the guest functions
// they call. All offsets are bytes from the record's start, big-endian.
#pragma once

#include <cstdint>

#include "records/race_data.h"

namespace save_progress::races {

// Guest words of the title image.
inline constexpr uint32_t kRaceDataWord = ::race_data::kPointer;  // the race data record
inline constexpr uint32_t kConditionsWord = 0x826C6078u;   // the progress conditions object
inline constexpr uint32_t kZeroFloat = 0x82000A34u;        // K0: the start value of every average
inline constexpr uint32_t kRateOneFloat = 0x82002A0Cu;     // the sample of a non-zero rate flag
inline constexpr uint32_t kStageValueScale = 0x820082A0u;  // scales racer +788
inline constexpr uint32_t kStageMaxScale = 0x820029D8u;    // scales racer +828
inline constexpr uint32_t kWeekdayBits = 0x82008114u;      // 7 pairs of s16 bit numbers

namespace save {
inline constexpr uint32_t kPlayerByte = 8;  // s8, handed to RaceData::AddPlayer
inline constexpr uint32_t kTallies = 48;    // the block the outcome operations receive
inline constexpr uint32_t kSecondCodeCount = 66;  // s16
inline constexpr uint32_t kItemOutcomes = 72;
inline constexpr uint32_t kCurrentRun1 = 4900;   // s16, first run of result 1
inline constexpr uint32_t kLongestRun1 = 4902;   // s16
inline constexpr uint32_t kDayCounts = 4912;     // OutcomeCounts with its kind counters
inline constexpr uint32_t kKind1Result1 = 4964;  // s16
inline constexpr uint32_t kKind4Other = 4968;    // s16
inline constexpr uint32_t kKind5Other = 4970;    // s16
inline constexpr uint32_t kThirdCounts = 4972;   // OutcomeCounts
inline constexpr uint32_t kMinimumA = 4936;      // f32
inline constexpr uint32_t kMergedA = 4940;       // Average
inline constexpr uint32_t kLastValue = 4948;     // u32
inline constexpr uint32_t kSum816 = 4956;        // s32
inline constexpr uint32_t kSum812 = 4960;        // s32
inline constexpr uint32_t kRecentRaces = 4996;
inline constexpr uint32_t kChoiceRecords = 5844;  // 14 bytes per race choice word
inline constexpr uint32_t kChoiceRecordSize = 14;
// The choice records end where the race kind counters begin.
inline constexpr int32_t kChoiceRecordCount = 3;
namespace choice {
inline constexpr uint32_t kStarted = 0;
inline constexpr uint32_t kResult1 = 2;
inline constexpr uint32_t kOther = 4;
inline constexpr uint32_t kResult3 = 6;
inline constexpr uint32_t kOtherSecondCode3 = 8;
inline constexpr uint32_t kAll = 10;
}  // namespace choice
inline constexpr uint32_t kKindCounters = 5886;  // s16 x 14
inline constexpr int32_t kKindCounterCount = 14;
inline constexpr uint32_t kAverage812 = 5928;
inline constexpr uint32_t kAverage816 = 5936;
inline constexpr uint32_t kAverageScaled788 = 5944;
inline constexpr uint32_t kMergedB = 5952;
inline constexpr uint32_t kAverage820 = 5960;
inline constexpr uint32_t kAverageRate784 = 5968;
inline constexpr uint32_t kLongestRun2 = 6016;  // s16, second run of result 1
inline constexpr uint32_t kCurrentRun2 = 6018;  // s16
inline constexpr uint32_t kOtherRun = 6020;     // s16
inline constexpr uint32_t kMinimumB = 6024;     // f32
inline constexpr uint32_t kMaximumA = 6028;     // f32
inline constexpr uint32_t kMaximumB = 6032;     // f32
inline constexpr uint32_t kSum820 = 6036;       // f32
inline constexpr uint32_t kMaximum16 = 6044;    // u32
inline constexpr uint32_t kKind5Named = 6048;   // u32
inline constexpr uint32_t kCarRemovals = 6054;  // s16
inline constexpr uint32_t kLastChoice = 6056;   // u32
inline constexpr uint32_t kChoiceRepeat = 6060; // s16
inline constexpr uint32_t kDay = 6100;          // s32
inline constexpr uint32_t kChoice = 6104;       // s32, the race choice word
inline constexpr uint32_t kRaceKind = 6108;     // s32, the set-up key
inline constexpr uint32_t kPendingKind = 6112;  // s32
inline constexpr uint32_t kCarList = 6120;
inline constexpr uint32_t kGarageCars = 6332;   // GarageCar of slot s at + 1,968 s
inline constexpr uint32_t kCurrentCarPosition = 104736;  // s32
inline constexpr uint32_t kProgressRecords = 104952;     // 12 bytes per item id
inline constexpr uint32_t kSetupFlags = 105952;          // u32
}  // namespace save

// Word of the save block of slot 0 that the player's car entry takes at +3892.
inline constexpr uint32_t kBlockCarWord = 129136;

namespace car_list {  // from the list's start (save +6120)
inline constexpr int32_t kNodes = 50;      // {s16 next, s16 slot}
inline constexpr uint32_t kHead = 204;     // s16, the first node
inline constexpr uint32_t kNodeSize = 4;
}  // namespace car_list

namespace garage_car {
inline constexpr uint32_t kSize = 1968;
inline constexpr uint32_t kCopied = 1884;  // the car configuration copied into a car entry
inline constexpr uint32_t kFloat1892 = 1892;
}  // namespace garage_car

namespace progress_record {
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kOther = 0;    // s16
inline constexpr uint32_t kResult1 = 2;  // s16
inline constexpr uint32_t kResult3 = 4;  // s16
}  // namespace progress_record

namespace outcome_counts {
inline constexpr uint32_t kResult1Kinds = 0;
inline constexpr uint32_t kOtherKinds = 4;
inline constexpr uint32_t kResult3Kinds = 8;
inline constexpr uint32_t kResult1 = 12;  // s16
inline constexpr uint32_t kOther = 14;    // s16
inline constexpr uint32_t kResult3 = 16;  // s16
inline constexpr uint32_t kAll = 22;      // s16
inline constexpr uint32_t kKind4Other = 56;  // the day record's kind counters
inline constexpr uint32_t kKind5Other = 58;
}  // namespace outcome_counts

namespace item_outcomes {
inline constexpr uint32_t kIds = 24;        // 400 x u32
inline constexpr uint32_t kIdCount = 1624;  // u32
inline constexpr uint32_t kPerItem = 1628;  // 8 bytes per item id: s16 other, result 1, result 3
inline constexpr uint32_t kPerItemSize = 8;
}  // namespace item_outcomes

// The tally context: a 12-byte record on the guest stack.
namespace tally {
inline constexpr uint32_t kId = 0;
inline constexpr uint32_t kProgress = 4;
inline constexpr uint32_t kItem = 8;
}  // namespace tally

namespace recent_races {
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kEntries = 4;
inline constexpr uint32_t kEntrySize = 48;
inline constexpr int32_t kCapacity = 15;
}  // namespace recent_races

namespace item {  // ItemRecord
inline constexpr int32_t kCount = 400;
inline constexpr uint32_t kSize = 3008;
inline constexpr uint32_t kId = 0;          // s16
inline constexpr uint32_t kKind = 35;       // s8
inline constexpr uint32_t kSelector = 36;   // s8
inline constexpr uint32_t kCarByte = 37;    // s8
inline constexpr uint32_t kMode = 88;       // s16
inline constexpr uint32_t kVariant = 90;    // s8
inline constexpr uint32_t kOpponents = 92;  // 3 x s16
inline constexpr uint32_t kCarConfig = 160;
}  // namespace item

// The race data's fields the item races write, by the race data's names
// where it has them (the namespace is not called race_data: the users open
// save_progress::races with a using-directive, beside ::race_data).
namespace race_fields {
using ::race_data::kSetupFlags;
inline constexpr uint32_t kWeekdayBits = ::race_data::kWord24;  // two words up to the choice word
inline constexpr int32_t kWeekdayBitCount = 64;
inline constexpr uint32_t kChoice = ::race_data::kWord32;
inline constexpr uint32_t kCars = ::race_data::kRacers;          // the racer list's car entries
inline constexpr uint32_t kCarCount = ::race_data::kRacerCount;  // the racer list's count
inline constexpr int32_t kCarCapacity = static_cast<int32_t>(::race_data::racers::kEntryCount);
using ::race_data::kExtraRacers;
using ::race_data::kRaceFlags;
using ::race_data::kStages;
using ::race_data::kWord366108;
inline constexpr uint32_t kFlagScripted = 0x8;
inline constexpr uint32_t kFlagItemRace = 0x10;
using ::race_data::kRacerRecordCount;
using ::race_data::kRacerRecords;
// The racer records fill the space up to their count.
inline constexpr int32_t kRacerCapacity =
    static_cast<int32_t>((kRacerRecordCount - kRacerRecords) / ::race_data::racer_records::kRecordSize);
using ::race_data::kRandomTenth;
using ::race_data::kRaceMode;     // the race mode (RaceOverlays::RaceMode)
using ::race_data::kSetupOrigin;  // which path set the race up
}  // namespace race_fields

namespace stages {  // the stage list
inline constexpr uint32_t kStageSize = 80;
inline constexpr int32_t kCapacity = 10;
inline constexpr uint32_t kOpen = 800;     // the stage -1 names for Stages::AddRacer
inline constexpr uint32_t kCurrent = 804;  // the current stage's index
inline constexpr uint32_t kWord808 = 808;
}  // namespace stages

namespace car_entry {
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kFlags = 3888;
inline constexpr uint32_t kWord3892 = 3892;
inline constexpr uint32_t kWord3904 = 3904;
inline constexpr uint32_t kItemId = 3912;
inline constexpr uint32_t kIndex = 3916;
inline constexpr uint32_t kCarByte = 3924;
inline constexpr uint32_t kWord60 = 60;
inline constexpr uint32_t kMarkBuilt = 0x2;
inline constexpr uint32_t kMarkOpponent = 0x302;
inline constexpr uint32_t kMarkStageOpponent = 0x202;
inline constexpr uint32_t kMarkNoCondition = 0x300;
inline constexpr uint32_t kMarkTaken = 0x800;
}  // namespace car_entry

namespace racer {  // racer record
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kCarIndex = 4;
inline constexpr uint32_t kItemIds = 8;  // + 972 k, k = 0 to 3
inline constexpr uint32_t kItemIdStride = 972;
inline constexpr uint32_t kMaximum16 = 16;
inline constexpr uint32_t kRateFlag = 784;
inline constexpr uint32_t kValue788 = 788;
inline constexpr uint32_t kAverage = 796;  // f32 mean, s32 count
inline constexpr uint32_t kMinimum804 = 804;
inline constexpr uint32_t kValue808 = 808;
inline constexpr uint32_t kValue812 = 812;
inline constexpr uint32_t kValue816 = 816;
inline constexpr uint32_t kValue820 = 820;
inline constexpr uint32_t kValue828 = 828;
inline constexpr uint32_t kHalf968 = 968;
inline constexpr uint32_t kWord972 = 972;
inline constexpr uint32_t kSecondCode = 3920;
inline constexpr uint32_t kResultCode = 3924;
}  // namespace racer

namespace conditions {
inline constexpr uint32_t kRecords = 156;  // word: 12-byte records {item id, word, word}
inline constexpr uint32_t kRecordSize = 12;
}  // namespace conditions

// The counter rules of the save record.
inline constexpr int16_t kCounterCap = 9999;
inline constexpr int16_t kPerItemCap = 999;

// Guest functions called.
namespace callee {
inline constexpr uint32_t kCarRefresh = 0x820C4998;
inline constexpr uint32_t kCarClear = 0x820CD5D8;
inline constexpr uint32_t kCarSetModel = 0x820CD8A8;
inline constexpr uint32_t kCarInitForModel = 0x820CDCE0;
inline constexpr uint32_t kCarResetEntry = 0x820FF808;
inline constexpr uint32_t kStagesSetType = 0x820FFA50;
inline constexpr uint32_t kStagesSetWord4 = 0x820FFA88;
inline constexpr uint32_t kStagesAddRacer = 0x820FFAB8;
inline constexpr uint32_t kMapMode14To19 = 0x82101630;
inline constexpr uint32_t kAverageAdd = 0x82101698;
inline constexpr uint32_t kAddPlayer = 0x821017C0;
inline constexpr uint32_t kAddStage = 0x82101828;
inline constexpr uint32_t kFillSetup = 0x82101D38;
inline constexpr uint32_t kStagesFillSetup = 0x82101E90;
inline constexpr uint32_t kSetUpCurrentStage = 0x82102048;
inline constexpr uint32_t kResetCurrent = 0x821021A8;
inline constexpr uint32_t kScanSaveRecords = 0x821434C8;
inline constexpr uint32_t kConditionsInstance = 0x821434E8;
inline constexpr uint32_t kConditionsRecordCount = 0x821434F8;
inline constexpr uint32_t kRemoveCar = 0x82116BE0;
inline constexpr uint32_t kMemcpy = 0x825A7410;
inline constexpr uint32_t kRand = 0x82293568;
}  // namespace callee

// Bounds that a corrupt save record or data table would cross. Each is
// reported once per kind with an error line and counted every time.
enum class Bound : uint32_t {
    kItemId,           // an item id outside 0 to 399
    kChoiceWord,       // a race choice word outside its 3 records
    kCarListNode,      // a car-list node outside 0 to 49, or a walk past 50 steps
    kCarSlot,          // a garage car slot outside 0 to 49
    kCarEntries,       // no room for one more car entry in the race data
    kStageList,        // a stage chain that would pass the 10th stage
    kStageIndex,       // a current stage index outside 0 to 9
    kItemKind,         // an item kind of 32 or more
    kDistinctItems,    // a distinct-item list count above 400
    kRacerRecords,     // a racer record count above the records' room
    kCarEntryIndex,    // a racer's car entry index outside 0 to 92
    kWeekday,          // a weekday or weekday bit number outside its array
    kConditions,       // the progress conditions object is missing
    kCount,
};

// Logs the bound's line the first time it is crossed and counts every crossing.
void ReportBound(Bound bound, int64_t value);
uint64_t BoundCrossings(Bound bound);
// For tests: the next crossing of each bound logs its line again.
void ResetBoundReports();

}  // namespace save_progress::races
