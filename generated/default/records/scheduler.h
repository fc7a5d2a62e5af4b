// Scheduler: the title's main loop, a record on the stack of GameApp::Run.
#pragma once

#include <cstdint>

#include "records/handler_map.h"

namespace game_core::scheduler {

inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kTickHandlers = 4;   // HandlerMap; its count is the word at +12
inline constexpr uint32_t kListeners = 16;     // HandlerMap; its count is the word at +24
inline constexpr uint32_t kRequests = 28;      // RequestQueue: first +32, end +36, end of storage +40
inline constexpr uint32_t kMessage = 44;       // the message of the current broadcast
inline constexpr uint32_t kFlags = 48;         // three bytes cleared by the constructor
inline constexpr uint32_t kSize = 52;

inline constexpr uint32_t kTickCount = kTickHandlers + handler_map::kCount;
inline constexpr uint32_t kListenerCount = kListeners + handler_map::kCount;
inline constexpr uint32_t kRequestsFirst = kRequests + request_queue::kFirst;
inline constexpr uint32_t kRequestsEnd = kRequests + request_queue::kEnd;
inline constexpr uint32_t kRequestsEndOfStorage = kRequests + request_queue::kEndOfStorage;

inline constexpr uint32_t kClassTable = 0x82000FE8u;
inline constexpr uint32_t kBaseTable = 0x82000FC8u;

// Slots of the class table, r3 = the scheduler.
inline constexpr uint32_t kSlotDeletingDestructor = 0;
inline constexpr uint32_t kSlotAddListener = 1;     // r4 = address of the key, r5 = delegate
inline constexpr uint32_t kSlotAddTickHandler = 2;  // r4 = address of the key, r5 = delegate
inline constexpr uint32_t kSlotRemoveListener = 3;  // r4 = address of the key
inline constexpr uint32_t kSlotRemoveTickHandler = 4;
inline constexpr uint32_t kSlotBroadcast = 7;       // r4 = address of the message

// Messages.
inline constexpr uint32_t kMessageRestart = 0;
inline constexpr uint32_t kMessageShutDown = 1;

// Its functions.
inline constexpr uint32_t kDeletingDestructor = 0x8209AA58u;
inline constexpr uint32_t kAddListener = 0x8209AB48u;
inline constexpr uint32_t kAddTickHandler = 0x8209AAA8u;
inline constexpr uint32_t kRemoveListener = 0x8209ABA8u;
inline constexpr uint32_t kRemoveTickHandler = 0x8209AB08u;
inline constexpr uint32_t kBroadcast = 0x8209A008u;

}  // namespace game_core::scheduler
