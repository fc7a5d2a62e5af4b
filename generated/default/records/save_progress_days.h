// The save record's day progress: the day topics, the fields their pickers
// read, the day and week blocks, the ten-day history, the play time, and the
// guest words and functions these routines use. All offsets are bytes from
// the save record's start unless a namespace says otherwise; big-endian.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace save_progress::days {

// Guest words of the title image.
inline constexpr uint32_t kRandState = 0x82638188u;     // the title's random generator state
inline constexpr uint32_t kTablesWord = 0x826C5CA0u;    // the DataTables object
inline constexpr uint32_t kGameTicks = 0x826C5B90u;     // u32, 30 per second
inline constexpr uint32_t kZeroFloat = 0x82000A34u;     // K0: the start of every sum and mean
inline constexpr uint32_t kHistoryScale = 0x82001FBCu;  // scales the history sums

// The random step the title carries inline.
inline constexpr uint32_t kRandMultiplier = 1103515245u;
inline constexpr uint32_t kRandIncrement = 12345u;

namespace topics {  // DayTopics, 20 bytes
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kLevel = 0;     // u8
inline constexpr uint32_t kKindA = 4;     // u32
inline constexpr uint32_t kIndexA = 8;    // s16
inline constexpr uint32_t kVariantA = 10; // u8
inline constexpr uint32_t kKindB = 12;
inline constexpr uint32_t kIndexB = 16;
inline constexpr uint32_t kVariantB = 18;
inline constexpr uint32_t kKindNothing = 6;
inline constexpr uint32_t kKindStatA = 0;
inline constexpr uint32_t kKindCompanion = 1;
inline constexpr uint32_t kKindStatB = 2;
inline constexpr uint32_t kKindCar = 3;
inline constexpr uint32_t kKindRecord = 5;
}  // namespace topics

// The level thresholds of save +70.
inline constexpr int32_t kLevelThresholds[15] = {10, 20, 30, 50, 70, 90, 110, 140, 170, 200, 240, 280, 320, 360, 400};
inline constexpr int32_t kMaxLevel = 15;
inline constexpr int32_t kUpdateMinimum = 15;  // save +70 below it: no update
inline constexpr int32_t kUpdateFirstDay = 3;  // day numbers below it: no update

namespace save {
inline constexpr uint32_t kTopics = 8;
inline constexpr uint32_t kSavedTopics = 28;
inline constexpr uint32_t kDayBase = 48;     // the record CloseDay, OpenDay and the play time take
inline constexpr uint32_t kCounter60 = 60;   // s16
inline constexpr uint32_t kCounter62 = 62;   // s16
inline constexpr uint32_t kCounter66 = 66;   // s16
inline constexpr uint32_t kLevelSource = 70; // s16, h70
inline constexpr uint32_t kDayBlock = 72;    // 4,828 bytes
inline constexpr uint32_t kDayBlockSize = 4828;
inline constexpr uint32_t kDayHalf4900 = 4900;  // s16
inline constexpr uint32_t kDayHalf4902 = 4902;  // s16
inline constexpr uint32_t kDayWord4904 = 4904;  // s32
inline constexpr uint32_t kDayValue = 4908;     // f32
inline constexpr uint32_t kWeekBlock = 4912;    // 24 bytes
inline constexpr uint32_t kWeekBlockSize = 24;
inline constexpr uint32_t kWeekFloats[2] = {4936, 4940};
inline constexpr uint32_t kWeekWords[4] = {4944, 4948, 4956, 4960};
inline constexpr uint32_t kWeekHalves[4] = {4964, 4966, 4968, 4970};
inline constexpr uint32_t kRecentRaces = 4996;
inline constexpr uint32_t kDayHistory = 5720;
inline constexpr uint32_t kStat5928 = 5928;  // f32
inline constexpr uint32_t kStat5936 = 5936;  // f32
inline constexpr uint32_t kStat5952 = 5952;  // f32
inline constexpr uint32_t kStat5960 = 5960;  // f32
inline constexpr uint32_t kStat5968 = 5968;  // f32
inline constexpr uint32_t kPercentMean = 5976;  // Average of (100 x +6000) / +6004
inline constexpr uint32_t kMean6008 = 5984;     // Average
inline constexpr uint32_t kMean6012 = 5992;     // Average
inline constexpr uint32_t kDayNumerator = 6000;    // s32
inline constexpr uint32_t kDayDenominator = 6004;  // s32
inline constexpr uint32_t kDayValue6008 = 6008;    // s32
inline constexpr uint32_t kDayValue6012 = 6012;    // s32
inline constexpr uint32_t kCount6016 = 6016;  // s16
inline constexpr uint32_t kToday6018 = 6018;  // s16
inline constexpr uint32_t kToday6020 = 6020;  // s16
inline constexpr uint32_t kTotal6040 = 6040;  // f32
inline constexpr uint32_t kFlag6048 = 6048;   // s32
inline constexpr uint32_t kDaysPlayed = 6076; // s16
inline constexpr uint32_t kHours = 6080;      // u32
inline constexpr uint32_t kMinutes = 6084;    // u8
inline constexpr uint32_t kSeconds = 6085;    // u8
inline constexpr uint32_t kTicks = 6086;      // u8
inline constexpr uint32_t kReferenceTick = 6088;  // u32
inline constexpr uint32_t kDay = 6100;        // s32
inline constexpr uint32_t kCarList = 6120;
inline constexpr uint32_t kCarCount = 6328;   // s16
inline constexpr uint32_t kGarageCars = 6332; // GarageCar of slot s at + 1,968 s
inline constexpr uint32_t kCurrentCar = 104736;       // u32, a position in the car list
inline constexpr uint32_t kProgressRecords = 104952;  // 12 bytes per item
inline constexpr uint32_t kItemBits = 109792;         // u32, cleared by the day advance
inline constexpr uint32_t kEntryStates = 111992;      // s32 per entry, 768 bytes per table 2 to 7
}  // namespace save

namespace car_list {  // from the list's start (save +6120)
inline constexpr int32_t kNodes = 50;  // {s16 next, s16 slot}
inline constexpr uint32_t kNodeSize = 4;
inline constexpr uint32_t kSlot = 2;
inline constexpr uint32_t kHead = 204;  // s16
}  // namespace car_list

namespace garage_car {
inline constexpr uint32_t kSize = 1968;
inline constexpr uint32_t kCopied = 1884;  // the car configuration
inline constexpr uint32_t kDays = 1896;    // s32
}  // namespace garage_car

namespace car {  // car entry and configuration
inline constexpr uint32_t kEntrySize = 3936;
inline constexpr uint32_t kModel = 12;  // s32
inline constexpr uint32_t kParts = 288;
inline constexpr uint32_t kPartSize = 32;
inline constexpr uint32_t kPartId = 24;  // s32
inline constexpr int32_t kCategories = 8;
inline constexpr int32_t kSlotsPerCategory = 5;
inline constexpr int32_t kSpecialFirst = 61;
}  // namespace car

namespace recent_races {
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kEntries = 4;
inline constexpr uint32_t kEntrySize = 48;
inline constexpr int32_t kCapacity = 15;
inline constexpr uint32_t kWord0 = 0;
inline constexpr uint32_t kWord4 = 4;
inline constexpr uint32_t kFloat8 = 8;
inline constexpr uint32_t kFlag16 = 16;
inline constexpr uint32_t kWord20 = 20;
inline constexpr uint32_t kWord32 = 32;
inline constexpr uint32_t kWord40 = 40;
inline constexpr uint32_t kWord44 = 44;
}  // namespace recent_races

namespace day_history {
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kRecords = 4;
inline constexpr uint32_t kRecordSize = 12;
inline constexpr int32_t kCapacity = 10;
inline constexpr uint32_t kA = 0;  // s32
inline constexpr uint32_t kB = 4;  // f32
inline constexpr uint32_t kC = 8;  // s32
// Where Push takes a record's fields, from the day block (save +72).
inline constexpr uint32_t kSourceA = 22;    // s16
inline constexpr uint32_t kSourceB = 4836;  // f32
inline constexpr uint32_t kSourceC = 18;    // s16
}  // namespace day_history

namespace item {  // ItemRecord
inline constexpr int32_t kCount = 400;
inline constexpr uint32_t kSpecialPart = 34;  // s8, part id - 61
inline constexpr uint32_t kKind = 35;         // s8
inline constexpr uint32_t kClass = 42;        // u16
inline constexpr uint32_t kModel = 2948;      // s32
}  // namespace item

namespace tables {  // the DataTables object
inline constexpr uint32_t kItemCount = 8;
inline constexpr int32_t kFirstEventTable = 2;
inline constexpr int32_t kLastEventTable = 7;
inline constexpr int32_t kStatesPerTable = 192;  // 768 bytes of state words
inline constexpr int32_t kEntryDone = 2;
}  // namespace tables

// Guest functions called.
namespace callee {
inline constexpr uint32_t kAverageAdd = 0x82101698;
inline constexpr uint32_t kCarClear = 0x820CD5D8;
inline constexpr uint32_t kCollectPartIds = 0x820CC778;
inline constexpr uint32_t kGroupSlot = 0x820CC6A0;
inline constexpr uint32_t kIdIn61To198 = 0x820CC480;
inline constexpr uint32_t kMemcpy = 0x825A7410;
inline constexpr uint32_t kMemset = 0x825A71D0;
}  // namespace callee

// Bounds that a corrupt save record or data table would cross. Each is
// reported once per kind with an error line and counted every time.
enum class Bound : uint32_t {
    kCarListNode,   // a car-list node outside 0 to 49, or a walk past 50 steps
    kCarSlot,       // a garage car slot outside 0 to 49
    kItemCount,     // a data tables item count above 400
    kEntryStates,   // an event table longer than its state words
    kRecentCount,   // a recent-races count outside 0 to 15
    kLevel,         // a picker level above 15
    kCount,
};

void ReportBound(Bound bound, int64_t value);
uint64_t BoundCrossings(Bound bound);

// Shared steps of the translations.

// The title's random step on the state word; returns the 15-bit draw.
uint32_t NextRandom(uint8_t* base);

// The record slot of the car at a list position, or -1 (reported) when the
// walk leaves the 50 nodes, runs past 50 steps, ends early or names a slot
// outside 0 to 49.
int32_t CarSlotAt(uint8_t* base, uint32_t save, uint32_t position);

// (100 x numerator) / denominator as the guest divides: a zero denominator
// runs the divide check's trap and gives 0.
int32_t Percent(PPCContext& ctx, uint8_t* base, int32_t numerator, int32_t denominator);

// A topic block without its padding: level, then kind, index and variant of
// topics a and b.
struct TopicFields {
    uint8_t level;
    uint32_t kind_a;
    int16_t index_a;
    uint8_t variant_a;
    uint32_t kind_b;
    int16_t index_b;
    uint8_t variant_b;
};
void WriteTopics(uint8_t* base, uint32_t block, const TopicFields& fields);
inline constexpr TopicFields kEmptyTopics{0, topics::kKindNothing, 0, 1, topics::kKindNothing, 0, 1};

}  // namespace save_progress::days
