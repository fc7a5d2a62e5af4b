// The racers' driving module record and the words its handlers read or
// write beyond the race object: the module's state word, the state the
// abandon handler leaves, the debug text call's arguments, and the guest
// globals the tear-down and the loops reach.
#pragma once

#include <cstdint>

namespace racer_driving {

// The module record: a MessageHandlers table (200 entries of 48 bytes), then
// the module's own words.
namespace module {
inline constexpr uint32_t kEntryCount = 9600;
inline constexpr uint32_t kState = 9604;
inline constexpr uint32_t kOnlineExchange = 9608;  // 1: exchange racer states every tick
// The online exchange's message and history (racer-state records of 72 bytes).
inline constexpr uint32_t kCurrentState = 9612;  // the state being replayed; its time -1 while none
inline constexpr uint32_t kHistory = 9684;       // 30 slots
inline constexpr uint32_t kHistorySlots = 30;
inline constexpr uint32_t kHistoryCount = 11844;  // occupied slots
inline constexpr uint32_t kLastTaken = 11848;     // time of the last received state taken in, -1 none
inline constexpr uint32_t kSize = 11852;
inline constexpr uint32_t kAbandonedState = 2;  // RacerDriving::Abandon leaves the module here
}  // namespace module

// The course collision object's pointer word.
inline constexpr uint32_t kCourseCollisionWord = 0x826C5B28u;

// RacerDriving::DebugPrint's call of the title's (empty) debug text function:
// x, y, a word and the format text.
inline constexpr uint32_t kDebugTextX = 400;
inline constexpr uint32_t kDebugTextY = 400;
inline constexpr uint32_t kDebugTextFormat = 0x820099ACu;

// RacerDriving::EndRace adds the race to the save's totals for one set-up
// origin and two race modes.
inline constexpr uint32_t kTotalsOrigin = 1;
inline constexpr uint32_t kTotalsFirstMode = 2;
inline constexpr uint32_t kTotalsLastMode = 3;

// The callees the handlers and the loops name.
namespace callee {
inline constexpr uint32_t kTrackCollisionLoad = 0x820FF368u;
inline constexpr uint32_t kTrackCollisionUnload = 0x820FEFB0u;
inline constexpr uint32_t kDebugText = 0x82106540u;  // EmptyDestructor
inline constexpr uint32_t kVehiclesDestroy = 0x820C3B78u;
inline constexpr uint32_t kAiDriversDestroy = 0x8213B2B8u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kAddToCarTotals = 0x82116C38u;
inline constexpr uint32_t kVehicleUpdate = 0x820C3020u;
inline constexpr uint32_t kRefreshContacts = 0x820C0118u;
inline constexpr uint32_t kFindRacerEntry = 0x821705A8u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;
}  // namespace callee

}  // namespace racer_driving
