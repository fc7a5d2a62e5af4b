// The progress conditions object's layout (160 bytes, its address in the word
// at 0x826C6078): the ten item lists with their entries, the records of lists
// 0-3, the data-table item fields its operations read, the course route's
// words and the title constants of the rival placement.
#pragma once

#include <cstdint>

#include "records/achievements.h"

namespace progress_conditions {

namespace object {
inline constexpr uint32_t kSize = 160;
inline constexpr int32_t kEncounterPending = 0;   // u32: 1 when a pending record waits for an encounter
inline constexpr int32_t kRouteFlag1 = 4;         // u32 each, written by the AI drivers' route step
inline constexpr int32_t kRouteFlag2 = 8;
inline constexpr int32_t kRouteFlag3 = 12;
inline constexpr int32_t kRouteFlag4 = 16;
inline constexpr int32_t kRecordCount = ::progress_conditions::kRecordCount;  // i16
inline constexpr int32_t kLists = ::progress_conditions::kLists;              // ten lists of 12 bytes
inline constexpr int32_t kRecords = 156;          // u32: the record array, or 0
inline constexpr uint32_t kListCount = 10;
inline constexpr uint32_t kRecordListCount = 4;   // lists 0-3 have records
static_assert(kLists + 12 * kListCount == kRecords && kRecords + 4 == kSize);
}  // namespace object

// ProgressList, 12 bytes.
namespace list {
inline constexpr uint32_t kSize = ::progress_conditions::kListBytes;
inline constexpr int32_t kAvailable = 0;          // i16
inline constexpr int32_t kLocked = 2;             // i16
inline constexpr int32_t kEntries = 4;            // u32: the entry block, or 0
inline constexpr int32_t kLockedPart = 8;         // u32: the entry block + 4 x available
}  // namespace list

// A list entry, 4 bytes.
namespace entry {
inline constexpr uint32_t kSize = 4;
inline constexpr int32_t kItem = 0;               // u16 item id
inline constexpr int32_t kRecord = 2;             // u16 record index (lists 0-3)
inline constexpr uint32_t kPushedBack = 0xFFFF;   // the record index of an entry pushed back
}  // namespace entry

// ProgressRecord, 12 bytes.
namespace record {
inline constexpr uint32_t kSize = 12;
inline constexpr int32_t kItem = 0;               // i32 item id
inline constexpr int32_t kPosition = 4;           // u16 route section, u16 route offset
inline constexpr int32_t kSection = 4;
inline constexpr int32_t kOffset = 6;
inline constexpr int32_t kState = 8;              // u32: 1 active, 0 pending
}  // namespace record

// The data-table item's fields (3,008 bytes, DataTables::Item).
namespace item {
inline constexpr int32_t kId = 0;                 // i16
inline constexpr int32_t kGroup = 34;             // u8
inline constexpr int32_t kUnlockKind = 35;        // i8: 2 group order, 5 final item
inline constexpr int32_t kKind = 36;              // i8: the list 0-9
inline constexpr int32_t kOrderKey = 37;          // i8
inline constexpr int32_t kUnlockBlock = 40;       // 48 bytes
inline constexpr int32_t kTier = 42;              // i16, the tier key of every evaluation
inline constexpr int32_t kVisibility = 46;        // u8: 2 never listed, 1 listed locked
inline constexpr int32_t kAnyOf = 47;             // u8
inline constexpr int32_t kLinkKind = 88;          // u16: 3 a chain
inline constexpr int32_t kChallenger = 91;        // u8
inline constexpr int32_t kLinked = 92;            // 4 x i16, -1 for none
inline constexpr int32_t kOwnCondition = 100;     // 20-byte condition record
inline constexpr uint32_t kLinkedCount = 4;
inline constexpr uint32_t kChain = 3;
inline constexpr uint32_t kListedLocked = 1, kNeverListed = 2;
inline constexpr int32_t kGroupOrder = 2, kFinalItem = 5;
inline constexpr uint32_t kCount = 400;
}  // namespace item

// The unlock block (item +40) and a condition record.
namespace block {
inline constexpr int32_t kTier = 2;
inline constexpr int32_t kFirst = 8;
inline constexpr int32_t kSecond = 28;
}  // namespace block
namespace condition {
inline constexpr int32_t kExpected = 0;           // i16
inline constexpr int32_t kId = 2;                 // i16
inline constexpr uint32_t kEncounter = 65;
}  // namespace condition

// Unlock states.
inline constexpr uint32_t kHidden = 0, kAvailable = 1, kShownLocked = 2;

// The save data's item records (12 bytes each) and the mode word.
namespace save {
inline constexpr uint32_t kItemRecords = 104952;
inline constexpr uint32_t kItemRecordBytes = 12;
inline constexpr int32_t kFirstCounter = 0;       // u16
inline constexpr int32_t kFinishCount = 2;        // u16
inline constexpr int32_t kThirdCounter = 4;       // i16
inline constexpr uint32_t kModeWord = 6108;
}  // namespace save

// The course route: its pointer word (passed itself to the route's
// operations) and the route scale at +8 of the route data.
namespace route {
inline constexpr uint32_t kWord = 0x826C5B10u;
inline constexpr int32_t kScale = 8;              // f32
}  // namespace route

// The race object's racer entries and the race data's car entries.
namespace race {
inline constexpr uint32_t kObject = 0x826D82F4u;
inline constexpr int32_t kEntries = 4;            // 28 bytes each
inline constexpr uint32_t kEntryBytes = 28;
inline constexpr uint32_t kEntryLimit = 80;
inline constexpr int32_t kEntryCount = 2368;
inline constexpr int32_t kEntryFlags = 0;
inline constexpr int32_t kEntryPosition = 8;
inline constexpr int32_t kEntryCar = 24;
inline constexpr uint32_t kClearedFlag = 0x20;
inline constexpr uint32_t kData = 0x826C5B2Cu;
inline constexpr int32_t kCars = 48;              // 3,936 bytes each
inline constexpr uint32_t kCarBytes = 3936;
inline constexpr uint32_t kCarLimit = 93;
inline constexpr int32_t kCarItem = 3912;         // i32 the item whose car it is
}  // namespace race

// Title constants of the placement (read in place).
namespace placement {
inline constexpr uint32_t kUnit = 0x82000A30u;          // f32
inline constexpr uint32_t kBehind = 0x82001FB0u;        // f32
inline constexpr uint32_t kSpacing = 0x82008E34u;       // f32
inline constexpr uint32_t kBackOff = 0x82008E38u;       // f32
inline constexpr uint32_t kStart = 0x82008E3Cu;         // f32
inline constexpr uint32_t kFarIndex = 0x82008E14u;      // i16 by case
inline constexpr uint32_t kFarSections = 0x82008DE8u;   // u16 by far index
inline constexpr uint32_t kFarSectionCount = 6;         // the table ends at the mode masks 0x82008DF4
inline constexpr uint32_t kCaseCount = 6;
inline constexpr uint32_t kModeLimit = 19;              // modes 19 and above: every slot fixed
inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
// Each slot's two fixed sections (slots 2 and 3 one, both ways).
inline constexpr uint16_t kFixedA[] = {284, 153, 44, 66};
inline constexpr uint16_t kFixedB[] = {218, 107, 0, 0};
static_assert(kFarSections + 2 * kFarSectionCount == 0x82008DF4u);
}  // namespace placement

// The object's sums and selection words, written by the load.
namespace sums {
inline constexpr int32_t kRecordAvailable = 22;   // i16: available entries of lists 0-3
inline constexpr int32_t kRecordLocked = 24;      // i16: locked entries of lists 0-3
inline constexpr int32_t kEventAvailable = 26;    // i16: available entries of lists 4-9
inline constexpr int32_t kEventLocked = 28;       // i16: locked entries of lists 4-9
inline constexpr int32_t kSelection1 = 30;        // u16
inline constexpr int32_t kRepeat = 32;            // u16
inline constexpr int32_t kSelection2 = 34;        // u16
}  // namespace sums

// A candidate block of the load: three sub-lists of a count and 100 ids,
// then the kept count; ten of them in one array block.
namespace candidates {
inline constexpr uint32_t kSize = 608;
inline constexpr uint32_t kSubList = 202;         // i16 count, 100 x i16 ids
inline constexpr uint32_t kIdLimit = 100;
inline constexpr int32_t kUnfinished = 0;
inline constexpr int32_t kFinished = 202;
inline constexpr int32_t kLocked = 404;
inline constexpr int32_t kKept = 606;             // i16
inline constexpr uint32_t kBlocks = 10;
inline constexpr uint32_t kAllBytes = kSize * kBlocks;  // 6,080
static_assert(kLocked + kSubList == kKept && kKept + 2 == kSize);
}  // namespace candidates

// The load's title tables (read in place) and the save data's words.
namespace load {
inline constexpr uint32_t kModeMasks = 0x82008DF4u;     // 3 x u32 by selection 1
inline constexpr uint32_t kModeMaskCount = 3;
inline constexpr uint32_t kKeptLimits = 0x82008E00u;    // 4 x u16, kinds 0-3
inline constexpr uint32_t kLevelGates = 0x82008E08u;    // 10 x i8, kinds 0-9
inline constexpr uint32_t kEventLimit = 6;              // kinds 4-9, and 0-3 at level 0
inline constexpr int32_t kRepeatSelection = 6056;       // i32 save data word
inline constexpr int32_t kRepeatCount = 6060;           // u16 save data word
inline constexpr uint32_t kAllocCommit = 0x1000, kReadWrite = 4, kRelease = 0x8000;
}  // namespace load

// The condition dispatcher's ids and the words its evaluators read.
namespace conditions {
inline constexpr uint32_t kAlways = 0, kDay = 1, kSelection2IsSix = 29, kExpectedItself = 58, kOne = 61;
inline constexpr uint32_t kSaveFlag = 64, kSlotByte = 66, kNever = 67, kLastId = 67;
inline constexpr uint32_t kSixthSelection = 6;
inline constexpr int32_t kArguments = 4;                // 4 x i32, negative: an empty slot
inline constexpr uint32_t kArgumentCount = 4;
inline constexpr int32_t kSaveFlagWord = 109840;        // u32, bit 0x20
inline constexpr int32_t kSlotByteOffset = 129144;      // i8 of save slot 0's block
inline constexpr int32_t kDayCounter = 6100;            // i32
inline constexpr int32_t kAllDays = 999;                // from this day every day condition holds
inline constexpr int32_t kMoney = 6116;                 // i32
inline constexpr int32_t kHalf70 = 70, kHalf68 = 68, kHalf60 = 60;  // i16 save words
inline constexpr int32_t kHalf6052 = 6052, kHalf6054 = 6054, kHalf5910 = 5910;
inline constexpr int32_t kFloat6024 = 6024, kFloat5952 = 5952, kFloat4908 = 4908, kFloat6032 = 6032;  // f32
inline constexpr int32_t kHalf4830Base = 72;            // SaveData::Half4830 of save +72 reads +4902
inline constexpr uint32_t kFirstRangeItem = 383, kRangeItems = 9;
inline constexpr uint32_t kFixedValue = 0x82008D94u;     // i32
inline constexpr uint32_t kSelectionTable = 0x82008D88u; // 3 x i32 by selection 1
inline constexpr uint32_t kSelectionCount = 3;
inline constexpr uint32_t kLeastEncounters = 3;
}  // namespace conditions

// The group conditions (9, 19, 21, 22, 23) and the play-time seconds (16):
// the item-kind class table, the item's mode mask, the groups counted and
// tested, and the save's play ticks.
namespace groups {
inline constexpr uint32_t kClassTable = 0x82008D74u;     // 10 x i16 by item kind
inline constexpr uint32_t kClassCount = 10;              // kinds 0-9; the selection table follows
inline constexpr int32_t kModeMask = 40;                 // i16: the item's mode mask (its unlock block's first word)
inline constexpr uint32_t kCounted = 48;                 // groups 0-47 are counted and tested
inline constexpr uint32_t kMaskBits = 64;                // a group of 64 or more clears no bit
inline constexpr uint32_t kAnyMode = 7;                  // condition 22's mode mask
inline constexpr int32_t kPlayTicks = 6044;              // u32 save word, 30 ticks a second
inline constexpr uint32_t kSecondsPerMinute = 60;
static_assert(kClassTable + 2 * kClassCount == conditions::kSelectionTable);
}  // namespace groups

namespace fn {
inline constexpr uint32_t kRecordHasId65 = 0x82140308u;
inline constexpr uint32_t kEvaluate = 0x82142820u;
inline constexpr uint32_t kMatchingGroupMask = 0x82140340u;
inline constexpr uint32_t kConditionState = 0x82142C00u;
inline constexpr uint32_t kAllConditionsState = 0x82142C80u;
inline constexpr uint32_t kAnyConditionState = 0x82142CE0u;
inline constexpr uint32_t kGroupOrderState = 0x82142D40u;
inline constexpr uint32_t kFinalItemState = 0x82142E18u;
inline constexpr uint32_t kItemState = 0x82142EC0u;
inline constexpr uint32_t kFindRacerForRecord = 0x82142FC8u;
inline constexpr uint32_t kPlaceRecordAt = 0x82143150u;
inline constexpr uint32_t kIsItemDone = 0x82143528u;
inline constexpr uint32_t kEvaluateItem = 0x821435C8u;
inline constexpr uint32_t kPlaceSlotSplit = 0x82143920u;
inline constexpr uint32_t kPlaceSlotAround = 0x82143A40u;
inline constexpr uint32_t kPlaceSlotAlternating = 0x82143B78u;
inline constexpr uint32_t kPromoteActiveRecords = 0x82143C70u;
inline constexpr uint32_t kPlaceFixedSlot = 0x821443B0u;
inline constexpr uint32_t kCreate = 0x82144E58u;
inline constexpr uint32_t kConstruct = 0x82142F20u;
inline constexpr uint32_t kLoad = 0x82144A50u;
inline constexpr uint32_t kSetSelection = 0x82142F68u;
inline constexpr uint32_t kRelease = 0x82144DF0u;
inline constexpr uint32_t kFreeAll = 0x821436C8u;
inline constexpr uint32_t kAllocLists = 0x82143620u;
inline constexpr uint32_t kAllocList = 0x821433A8u;
inline constexpr uint32_t kFreeList = 0x82143358u;
inline constexpr uint32_t kListItem = 0x821431C0u;
inline constexpr uint32_t kRecordAt = 0x82143508u;
inline constexpr uint32_t kAddCandidate = 0x82144950u;
inline constexpr uint32_t kAddLinked = 0x82144458u;
inline constexpr uint32_t kAddLinkedChain = 0x821440F8u;
inline constexpr uint32_t kSelectCandidates = 0x821444D0u;
inline constexpr uint32_t kFillListWithRecords = 0x82144170u;
inline constexpr uint32_t kFillList = 0x821441D8u;
inline constexpr uint32_t kCopyIdsWithRecords = 0x82143420u;
inline constexpr uint32_t kIsLoading = 0x82117158u;
inline constexpr uint32_t kDataTablesItem = 0x82117178u;
inline constexpr uint32_t kFlagRun6092 = 0x82112190u;
inline constexpr uint32_t kNormalize = 0x820F9FE8u;
inline constexpr uint32_t kToMainRoad = 0x820FA728u;
inline constexpr uint32_t kBranchMasksFor = 0x8213D378u;
}  // namespace fn

}  // namespace progress_conditions
