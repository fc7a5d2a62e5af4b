// The save record's initial state, its garage cars and their list: the
// record's fields these routines write, the garage car record, the car list's
// nodes, and the guest words and functions they use. Offsets are bytes from
// the save record's start unless a namespace says otherwise; big-endian.
#pragma once

#include <cstdint>

namespace save_progress::garage {

// Guest words of the title image.
inline constexpr uint32_t kGameTicks = 0x826C5B90u;  // u32, counted once per logic tick
inline constexpr uint32_t kZeroFloat = 0x82000A34u;  // K0, the start value of the record's floats

namespace save {
inline constexpr uint32_t kSize = 120108;
inline constexpr uint32_t kVersion = 0;         // s32, 1 after Init
inline constexpr uint32_t kKeptGarage = 4;      // s32, 1 after ResetKeepGarage
inline constexpr uint32_t kTopics = 8;          // DayTopics, 20 bytes
inline constexpr uint32_t kSavedTopics = 28;    // DayTopics, 20 bytes
inline constexpr uint32_t kProgress = 48;       // the block ClearProgress takes (save + 48)
inline constexpr uint32_t kProgressEnd = 6092;  // ClearProgress clears up to here
inline constexpr uint32_t kDayBlock = 72;       // the block the day accessors take (save + 72)
inline constexpr uint32_t kItemRuns = 68;       // s16
inline constexpr uint32_t kDayValue = 4908;     // f32
inline constexpr uint32_t kWeekFloats[2] = {4936, 4940};
inline constexpr uint32_t kRecentRaces = 4996;
inline constexpr uint32_t kDayHistory = 5720;
inline constexpr uint32_t kChoiceRecords = 5844;  // 14 bytes per race choice word
inline constexpr uint32_t kChoiceRecordSize = 14;
inline constexpr uint32_t kChoiceRuns = 12;       // s16 within a choice record
inline constexpr int32_t kChoiceRecordCount = 3;  // the records end where the race kind counters begin
inline constexpr uint32_t kDayDenominator = 6004;  // s32
inline constexpr uint32_t kTotal6040 = 6040;       // f32
inline constexpr uint32_t kLastChoice = 6056;      // s32
inline constexpr uint32_t kRunningTotal = 6072;    // s32
inline constexpr uint32_t kReferenceTick = 6088;   // u32
inline constexpr uint32_t kChoice = 6104;          // s32, the race choice word
inline constexpr uint32_t kRaceKind = 6108;        // s32, the set-up key of the coming race
inline constexpr uint32_t kRaceKindSlot = 6112;    // s32
inline constexpr uint32_t kRunningAmount = 6116;   // s32
inline constexpr uint32_t kCarList = 6120;         // GarageCarList
inline constexpr uint32_t kCarListEnd = 104732;    // the list and its 50 car records end here
inline constexpr uint32_t kCarCapacity = 104732;   // s32
inline constexpr uint32_t kCurrentCar = 104736;    // s32, a position in the car list
inline constexpr uint32_t kUnlockBits = 104740;    // u32
inline constexpr uint32_t kUnlockWords[2] = {104744, 104748};
inline constexpr uint32_t kDefaultsA = 104752;     // 60 bytes
inline constexpr uint32_t kDefaultsMasked = 104812;  // 15 words
inline constexpr uint32_t kDefaultsC = 104872;     // 28 bytes
inline constexpr uint32_t kDefaultsD = 104900;     // 28 bytes
inline constexpr uint32_t kBits104928 = 104928;    // u32
inline constexpr uint32_t kBits104936 = 104936;    // u32
inline constexpr uint32_t kBits104940 = 104940;    // u32
inline constexpr uint32_t kProgressRecords = 104952;  // 12 bytes per item
inline constexpr uint32_t kProgressRecordSize = 12;
inline constexpr uint32_t kProgressRuns = 6;          // s16 within a progress record
inline constexpr uint32_t kItemBits = 109796;         // 13 words
inline constexpr uint32_t kItemBitWords = 13;
inline constexpr uint32_t kKeptBits = 109848;         // u32
inline constexpr uint32_t kWord109852 = 109852;       // s32
inline constexpr uint32_t kWord120100 = 120100;       // s32
}  // namespace save

// Values the initial state writes.
namespace initial {
inline constexpr int32_t kLastChoice = 3;
inline constexpr int32_t kRaceKind = 14;
inline constexpr int32_t kRaceKindSlot = 48;
inline constexpr int32_t kRunningAmount = 3000;
inline constexpr int32_t kWord109852 = 4;
inline constexpr uint32_t kUnlockBits = 0x006BFDF3u;
inline constexpr uint32_t kBits104928 = 0x00000703u;
inline constexpr uint32_t kBits104936 = 0x0000CF0Fu;
inline constexpr uint32_t kKeptBits = 0x0000000Fu;
inline constexpr uint32_t kDefaultsABytes = 60;
inline constexpr uint32_t kDefaultsCDBytes = 28;
inline constexpr uint32_t kDefaultsMaskedWords = 15;
inline constexpr int32_t kItemBitsSet = 400;      // SetFirst400
inline constexpr int32_t kItemBitsClearFrom = 310;  // then 310 to 375 are cleared
inline constexpr int32_t kItemBitsClearTo = 375;
}  // namespace initial

namespace topics {  // DayTopics, 20 bytes
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kLevel = 0;      // u8
inline constexpr uint32_t kKindA = 4;      // u32
inline constexpr uint32_t kIndexA = 8;     // s16
inline constexpr uint32_t kVariantA = 10;  // u8
inline constexpr uint32_t kKindB = 12;
inline constexpr uint32_t kIndexB = 16;
inline constexpr uint32_t kVariantB = 18;
inline constexpr uint32_t kKindNothing = 6;
inline constexpr uint32_t kKindCar = 3;
inline constexpr uint32_t kKindCarPart = 4;
}  // namespace topics

namespace recent_races {  // RecentRaces: a count, then 15 entries of 48 bytes
inline constexpr uint32_t kEntries = 4;
inline constexpr uint32_t kEntrySize = 48;
inline constexpr uint32_t kCapacity = 15;
inline constexpr uint32_t kZeroWords[] = {0, 4, 12, 16, 32, 36, 44};
inline constexpr uint32_t kFloat = 8;
inline constexpr uint32_t kMinusOneWords[] = {20, 24, 28};
}  // namespace recent_races

namespace day_history {  // DayHistory: a count, then 10 records {a, f32 b, c}
inline constexpr uint32_t kRecords = 4;
inline constexpr uint32_t kRecordSize = 12;
inline constexpr uint32_t kCapacity = 10;
inline constexpr uint32_t kB = 4;
}  // namespace day_history

namespace car_list {  // GarageCarList, from the list's start (save +6120)
inline constexpr int32_t kNodes = 50;  // {s16 next, s16 slot}
inline constexpr uint32_t kNodeSize = 4;
inline constexpr uint32_t kNext = 0;
inline constexpr uint32_t kSlot = 2;
inline constexpr uint32_t kFree = 200;   // s16, first free node
inline constexpr uint32_t kWord202 = 202;  // s16, -1 at rest
inline constexpr uint32_t kHead = 204;   // s16, first listed node
inline constexpr uint32_t kWord206 = 206;  // s16, -1 at rest
inline constexpr uint32_t kCount = 208;  // s16
inline constexpr uint32_t kRecords = 212;  // GarageCar of slot s at + 1,968 s
inline constexpr int32_t kEnd = -1;
}  // namespace car_list

namespace garage_car {  // GarageCar, 1,968 bytes
inline constexpr uint32_t kSize = 1968;
inline constexpr uint32_t kModel = 12;          // s32
inline constexpr uint32_t kPartTopic = 1569;    // s8
inline constexpr uint32_t kClass = 1648;        // s32
inline constexpr uint32_t kSpecWord748 = 1884;  // s32
inline constexpr uint32_t kFloat1888 = 1888;    // f32
inline constexpr uint32_t kValue = 1892;        // f32, carried into the totals
inline constexpr uint32_t kDays = 1896;         // s32
inline constexpr uint32_t kSpecWord744 = 1900;  // s32
inline constexpr uint32_t kDefaults = 1904;     // 60 bytes
inline constexpr uint32_t kDefaultsBytes = 60;
inline constexpr uint32_t kWord1964 = 1964;     // s32
inline constexpr int32_t kSticky748 = 3;        // once +1884 is 3 it stays 3
}  // namespace garage_car

namespace car_spec {  // CarSpec, 8,432 bytes per model
inline constexpr uint32_t kClassCode = 708;  // u8
inline constexpr uint32_t kWord744 = 744;    // s32
inline constexpr uint32_t kWord748 = 748;    // s32
inline constexpr uint32_t kClassCodes = 8;   // codes 0 to 7 have a class
inline constexpr int32_t kClassOfCode[kClassCodes] = {0, 0, 0, 2, 2, 1, 1, 3};
}  // namespace car_spec

// The day-block accessors' offsets from the record they are handed.
namespace accessor {
inline constexpr uint32_t kHalf4828 = 4828;  // u16
inline constexpr uint32_t kHalf4830 = 4830;  // u16
inline constexpr uint32_t kWord4832 = 4832;  // u32
inline constexpr uint32_t kHalf5970 = 5970;  // u16
inline constexpr uint32_t kCappedTotal = 6024;  // s32
inline constexpr int32_t kTotalCap = 9999999;
}  // namespace accessor

inline constexpr int16_t kCounterCap = 9999;
inline constexpr int16_t kItemRunCap = 999;
inline constexpr int32_t kItemCount = 400;

// The condition slots RefreshSlotIfCreated takes for the race kinds.
inline constexpr int32_t kFirstSlotKind = 15;
inline constexpr int32_t kLastSlotKind = 19;
inline constexpr int32_t kSlotKindOffset = 10;
inline constexpr int32_t kDefaultSlot = 4;

// Guest functions called.
namespace callee {
inline constexpr uint32_t kCarReset = 0x820CD7F0;
inline constexpr uint32_t kCarSetModel = 0x820CD8A8;
inline constexpr uint32_t kGetCarSpec = 0x820C9E98;
inline constexpr uint32_t kParamsRecord = 0x820CCCD0;    // -> 0x826C3044
inline constexpr uint32_t kDefaultParts = 0x820CCCC0;    // -> 0x826C50A8
inline constexpr uint32_t kPartSetsExtra = 0x820CCCE0;   // -> 0x826C3E34
inline constexpr uint32_t kDefaultSlotIds = 0x820CCCF0;  // -> 0x826C3C24
inline constexpr uint32_t kAllSlotIds = 0x820CCD00;      // -> 0x826C50E4
inline constexpr uint32_t kRefreshIfCreated = 0x82144720;
inline constexpr uint32_t kRefreshSlotIfCreated = 0x82144740;
inline constexpr uint32_t kMemcpy = 0x825A7410;
}  // namespace callee

// Bounds that a corrupt save record would cross. Each is reported once per
// kind with an error line and counted every time.
enum class Bound : uint32_t {
    kCarListNode,  // a car-list node outside 0 to 49, or a walk past the end of the list
    kCarSlot,      // a garage car slot outside 0 to 49
    kPosition,     // a list position outside 0 to 50
    kFreeList,     // no free node (the list is full or its free list broken)
    kItemIndex,    // an item index outside 0 to 399
    kChoiceWord,   // a race choice word outside its 3 records
    kFlagBit,      // a bit number beyond the 416 item bits
    kClassCode,    // a car specification class code above 7
    kCount,
};

void ReportBound(Bound bound, int64_t value);
uint64_t BoundCrossings(Bound bound);
void ResetBoundReports();  // lets a test see the error line again

// The car list's walks, bounded by its 50 nodes. Each returns -1 (and reports
// the bound) where the list is broken.
int32_t NodeAt(uint8_t* base, uint32_t list, int32_t position);  // the node at a position
int32_t SlotOf(uint8_t* base, uint32_t list, int32_t node);      // the record slot a node owns
// The link field before a position: the head word for 0, else the next field
// of the node at position - 1; 0 when the list is broken there.
uint32_t LinkBefore(uint8_t* base, uint32_t list, int32_t position);
// The guest address of the record of the car at a position, 0 when none.
uint32_t CarAt(uint8_t* base, uint32_t list, int32_t position);

}  // namespace save_progress::garage
