// The save record's event progress: event entries and their conditions, the
// event lists, the unlock entries and unlock bits, the stage run and the
// after-race totals, with the guest words and functions these routines use.
// Save offsets are bytes from the save record's start; all fields big-endian.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace save_progress::events {

// Guest words of the title image.
inline constexpr uint32_t kTablesWord = 0x826C5CA0u;    // the DataTables object
inline constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;  // the race data record
inline constexpr uint32_t kTablesItemCount = 8;         // DataTables +8
inline constexpr int32_t kItems = 400;                  // progress records and item records

namespace save {
inline constexpr uint32_t kTotal6000 = 6000;  // s32 race totals
inline constexpr uint32_t kTotal6004 = 6004;
inline constexpr uint32_t kTotal6008 = 6008;
inline constexpr uint32_t kTotal6012 = 6012;
inline constexpr uint32_t kStageRun = 6092;   // u32, bit s = stage s done
inline constexpr uint32_t kDay = 6100;        // s32
inline constexpr uint32_t kChoice = 6104;     // s32
inline constexpr uint32_t kRaceKind = 6108;   // s32
inline constexpr uint32_t kKindSlot = 6112;   // s32, 48 at rest
inline constexpr uint32_t kUnlocks38 = 104740;    // 96 bits
inline constexpr uint32_t kUnlocksMain = 104752;  // 480 bits
inline constexpr uint32_t kUnlocks40 = 104872;    // 224 bits
inline constexpr uint32_t kUnlocks41 = 104900;    // 224 bits
inline constexpr uint32_t kUnlockMaskA = 104928;  // 64 bits
inline constexpr uint32_t kUnlockMaskB = 104936;  // 128 bits
inline constexpr uint32_t kProgressRecords = 104952;  // 3 x u16 per item
inline constexpr uint32_t kEventLists = 109856;   // six lists, 100 bytes each
inline constexpr uint32_t kEntryStates = 111224;  // tables 1 to 7, 768 bytes each
inline constexpr uint32_t kNewEvents = 116600;    // 64 EventRef
inline constexpr uint32_t kNewEventCount = 117368;
inline constexpr uint32_t kNewEventBits = 117372;  // 64 bits
inline constexpr uint32_t kUnlockList = 117380;    // 224 EventRef
inline constexpr uint32_t kUnlockCount = 120068;
inline constexpr uint32_t kAppliedBits = 120072;   // 288 bits, to the record's end
}  // namespace save

// Bit counts of the save record's bit arrays.
namespace bits {
inline constexpr int32_t kUnlocks38 = 96;
inline constexpr int32_t kUnlocksMain = 480;
inline constexpr int32_t kUnlocks40 = 224;
inline constexpr int32_t kUnlocks41 = 224;
inline constexpr int32_t kUnlockMaskA = 64;
inline constexpr int32_t kUnlockMaskB = 128;
inline constexpr int32_t kNewEvents = 64;
inline constexpr int32_t kApplied = 288;
}  // namespace bits

namespace progress {  // 12 bytes per item
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kWord0 = 0;
inline constexpr uint32_t kWon = 2;
inline constexpr uint32_t kWord4 = 4;
}  // namespace progress

namespace event_ref {  // EventRef
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kState = 0;
inline constexpr uint32_t kTable = 4;
inline constexpr uint32_t kIndex = 8;
inline constexpr uint32_t kUnlockTable = 8;
}  // namespace event_ref

namespace event_list {  // one of the six lists of race kinds 14 to 19
inline constexpr uint32_t kSize = 100;
inline constexpr uint32_t kCount = 96;
inline constexpr int32_t kSlots = 8;
inline constexpr int32_t kLists = 6;
}  // namespace event_list

inline constexpr int32_t kNewEventSlots = 64;
inline constexpr int32_t kUnlockSlots = 224;
inline constexpr int32_t kStatesPerTable = 192;
inline constexpr uint32_t kStateTableSize = 768;
inline constexpr int32_t kStateDone = 2;
inline constexpr int32_t kStatusTableOf5 = 5;  // condition type 5 reads table 5's states
inline constexpr int32_t kStatusTableOf6 = 6;  // condition type 6 reads table 6's states

namespace entry56 {  // an event entry
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kFlags = 4;
inline constexpr uint32_t kCombination = 20;
inline constexpr uint32_t kConditions = 24;
inline constexpr int32_t kNeverOffered = 4;
inline constexpr int32_t kEntryKinds = 13;  // 0 to 12
inline constexpr uint32_t kKindBits = 0x7Fu;
inline constexpr uint32_t kKind48Bit = 0x40u;
inline constexpr uint32_t kChoiceBits = 0x380u;
inline constexpr uint32_t kGradeBits = 0x7C00u;
inline constexpr uint32_t kGrade4Bit = 0x2000u;
}  // namespace entry56

namespace entry40 {  // an unlock entry
inline constexpr uint32_t kClassMask = 0;
inline constexpr uint32_t kType = 4;
inline constexpr uint32_t kValue = 8;
inline constexpr uint32_t kCombination = 12;
inline constexpr uint32_t kConditions = 16;
}  // namespace entry40

inline constexpr int32_t kConditionSlots = 3;  // {s32 type, s32 param} pairs, 8 bytes each
inline constexpr int32_t kEndMark = -1;

namespace item {  // ItemRecord
inline constexpr uint32_t kState = 35;  // u8
inline constexpr uint32_t kByte36 = 36; // u8
inline constexpr uint32_t kClass = 42;  // u16
}  // namespace item

namespace race_data {
inline constexpr uint32_t kFlags = 367332;  // u32, 0x10 item race
inline constexpr uint32_t kItemRaceBit = 0x10u;
inline constexpr uint32_t kTotal416 = 670416;
inline constexpr uint32_t kTotal420 = 670420;
inline constexpr uint32_t kTotal424 = 670424;
inline constexpr uint32_t kTotal428 = 670428;
}  // namespace race_data

inline constexpr int32_t kKindAtRest = 48;
inline constexpr int32_t kFirstListKind = 14;
inline constexpr int32_t kLastListKind = 19;

// Guest functions called.
namespace callee {
inline constexpr uint32_t kResetCurrent = 0x821021A8;
inline constexpr uint32_t kProgressUpdate = 0x82144E58;
inline constexpr uint32_t kRand = 0x82293568;
}  // namespace callee

// Bounds that a corrupt save record or data table would cross. Each is
// reported once per kind with an error line and counted every time.
enum class Bound : uint32_t {
    kProgressIndex,  // a condition's item id outside 0 to 399
    kStateIndex,     // a status word outside 0 to 191, or a table longer than its states
    kBitIndex,       // a bit number past its bit array
    kNewEvents,      // the new-events list full, or table 0 longer than 64 entries
    kUnlockList,     // the unlock list full
    kUnlockEntries,  // the unlock table longer than its 288 applied bits
    kEntryKind,      // an event entry kind outside 0 to 12
    kCandidates,     // a candidate cell past 192 candidates
    kItemCount,      // a data tables item count above 400
    kCount,
};

void ReportBound(Bound bound, int64_t value);
uint64_t BoundCrossings(Bound bound);

// Bit arrays of the save record: bit n of the big-endian word n >> 5. A bit
// number that is negative or past the array's size tests clear and is not set.
bool TestBit(uint8_t* base, uint32_t array, int32_t size, int32_t n);
void SetBit(uint8_t* base, uint32_t array, int32_t size, int32_t n);

// The shared steps of the event and unlock routines; each sets lr for its
// calls and expects a frame of the caller's.
int32_t Grade(PPCContext& ctx, uint8_t* base, uint32_t save);
uint32_t Entry56At(PPCContext& ctx, uint8_t* base, int32_t table, int32_t index);
bool Matches(PPCContext& ctx, uint8_t* base, uint32_t entry, int32_t choice, int32_t kind, int32_t grade, bool use_kind);
// A condition list of three pairs from `first`: combination 0 = any holds,
// else all; an empty list answers `empty_holds`.
bool ConditionsHold(PPCContext& ctx, uint8_t* base, uint32_t first, int32_t combination, int32_t table, uint32_t mask,
                    bool empty_holds);
// Marks table-0 entry j and appends {0, 0, j} to the new-events list.
void AddNewEvent(uint8_t* base, uint32_t save, int32_t j);
// The table-0 walk of the refresh and the after-race update: entries of the
// given race kind not yet in the new-events list whose conditions hold.
// `use_matches` runs the full match; otherwise only the kind-48 bit and the
// grade bits are tested.
void AddNewEventsOfKind(PPCContext& ctx, uint8_t* base, uint32_t save, int32_t choice, int32_t kind, bool use_matches);
// The unlock walk: every unlock entry not yet applied whose conditions hold.
void ApplyHoldingUnlocks(PPCContext& ctx, uint8_t* base, uint32_t save);

}  // namespace save_progress::events
