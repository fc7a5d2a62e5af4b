// The achievement checks' guest data: the trigger/id table, the target times,
// the count thresholds, the award entries and request blocks the writes use,
// and the words of the race rules record and the online object they read.
#pragma once

#include <cstdint>

namespace achievements {

inline constexpr uint32_t kCount = 27;                   // table positions 0-26

// Title data: 27 x {u32 trigger, u32 achievement id}.
inline constexpr uint32_t kTable = 0x82011FB8u, kEntryBytes = 8;
inline constexpr int32_t kTrigger = 0, kId = 4;
// Title data: 8 x {u32 key, u32 packed target time}.
inline constexpr uint32_t kTargetTimes = 0x82012090u, kTargetTimeCount = 8, kTargetTimeBytes = 8;
inline constexpr int32_t kTargetKey = 0, kTargetTime = 4;
// Title data: one u32 count threshold per table position.
inline constexpr uint32_t kThresholds = 0x82012074u;

// The 27 award entries {u32 user index, u32 achievement id} and the 27
// request blocks of 28 bytes the platform fills.
inline constexpr uint32_t kAwardEntries = 0x828164F0u, kAwardEntryBytes = 8;
inline constexpr int32_t kAwardUser = 0, kAwardId = 4;
inline constexpr uint32_t kRequestBlocks = 0x828161F8u, kRequestBlockBytes = 28;

// Player 0's pad, the user index of every award.
inline constexpr uint32_t kPlayerPad = 0x826BABA4u;

// The race rules record: its index word and its packed race time.
inline constexpr uint32_t kRaceRules = 0x826D82E8u;
inline constexpr int32_t kRaceTime = 2204, kTimeIndex = 6076;
// The online object: one u32 counter per pad index from +364.
inline constexpr uint32_t kOnline = 0x826C7670u;
inline constexpr int32_t kPadCounters = 364;

// The save data's item records (12 bytes each) and their finish count.
inline constexpr uint32_t kItemRecords = 104952u, kItemRecordBytes = 12;
inline constexpr int32_t kFinishCount = 2;

// Achievement ids by their conditions.
inline constexpr uint32_t kFirstId = 2, kLastId = 28;
inline constexpr uint32_t kFirstTimeId = 17, kLastTimeId = 24;
inline constexpr uint32_t kFirstCountId = 25;
// Id 9's run of items and id 13's.
inline constexpr uint32_t kRunNineFirst = 383, kRunNineCount = 9;
inline constexpr uint32_t kRunThirteenFirst = 393, kRunThirteenCount = 3;
// The single item of each one-item id from 2 to 16 (0 where the id is a run).
inline constexpr uint16_t kSingleItem[] = {376, 377, 378, 381, 379, 380, 382, 0, 391, 396, 392, 0, 397, 398, 399};
static_assert(sizeof(kSingleItem) / sizeof(kSingleItem[0]) == 16 - kFirstId + 1);

namespace fn {
inline constexpr uint32_t kAllItemsDone = 0x82290698u;
inline constexpr uint32_t kBeatsTargetTime = 0x82290710u;
inline constexpr uint32_t kCheck = 0x82290788u;
inline constexpr uint32_t kAward = 0x82290A30u;
inline constexpr uint32_t kWrite = 0x82294E58u;          // the title's achievement-write wrapper
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kRaceTimeLess = 0x820FF708u;
inline constexpr uint32_t kActiveIndexOf = 0x8209F658u;
}  // namespace fn

}  // namespace achievements

// The progress conditions object's entries that run without the object.
namespace progress_conditions {

inline constexpr uint32_t kInstance = 0x826C6078u;       // the object pointer, 0 when none
inline constexpr int32_t kRecordCount = 20;               // u16
inline constexpr int32_t kLists = 36, kListBytes = 12;    // ten lists, list k at +36 + 12k
inline constexpr uint32_t kNoItem = 0xFFFFFFFFu;          // -1: no item id

namespace fn {
inline constexpr uint32_t kScanSaveRecords = 0x821430A0u;
inline constexpr uint32_t kEvaluateRecord = 0x82143210u;
inline constexpr uint32_t kEvaluateRecordIfCreated = 0x821434A0u;
inline constexpr uint32_t kScanSaveRecordsIfCreated = 0x821434C8u;
inline constexpr uint32_t kRecordCount = 0x821434F8u;
inline constexpr uint32_t kPlaceRivalsAround = 0x82143740u;
inline constexpr uint32_t kSortAvailable = 0x82143DC8u;
inline constexpr uint32_t kPromoteUnlocked = 0x82143F90u;
inline constexpr uint32_t kPlaceRivalsAroundIfCreated = 0x821442D8u;
inline constexpr uint32_t kRefresh = 0x82144300u;
inline constexpr uint32_t kRefreshIfCreated = 0x82144720u;
inline constexpr uint32_t kRefreshList = 0x82144740u;
inline constexpr uint32_t kPlaceRecordsForMode = 0x82144798u;
inline constexpr uint32_t kPlaceRecordsForModeOnInstance = 0x82144A38u;
}  // namespace fn

}  // namespace progress_conditions
