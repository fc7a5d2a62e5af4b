// The job pool's record (296 bytes): its three interfaces, the job queue,
// the pending and finished lists with their events and locks, the workers and
// the barrier job, with the class tables the pool's constructor stores.
#pragma once

#include <cstdint>

namespace game_core::job_pool {
inline constexpr uint32_t kPrimary = 0;     // table 0x82000F0C
inline constexpr uint32_t kCompletion = 4;  // table 0x82000F04
inline constexpr uint32_t kSize = 296;
inline constexpr uint32_t kJobQueue = 8;  // table 0x82000EE8; what Create returns
inline constexpr uint32_t kOwner = 12;
inline constexpr uint32_t kWord16 = 16;
inline constexpr uint32_t kListenerKey = 20;
inline constexpr uint32_t kActivityEvent = 24;
inline constexpr uint32_t kQueue = 28;     // BlockingQueue
inline constexpr uint32_t kPending = 76;   // PtrList
inline constexpr uint32_t kFinished = 88;  // PtrList
inline constexpr uint32_t kPendingEvent = 100;
inline constexpr uint32_t kFinishedEvent = 104;
inline constexpr uint32_t kPendingLock = 108;
inline constexpr uint32_t kFinishedLock = 136;
inline constexpr uint32_t kThreads = 164;  // four 20-byte engine threads
inline constexpr uint32_t kThreadSize = 20;
inline constexpr uint32_t kMaxWorkers = 4;
inline constexpr uint32_t kWorkerCount = 244;
inline constexpr uint32_t kBusyCount = 248;
inline constexpr uint32_t kBusyTime = 252;
inline constexpr uint32_t kBarrier = 256;  // DeferredCall with a 16-byte delegate

inline constexpr uint32_t kPrimaryTable = 0x82000F0Cu;
inline constexpr uint32_t kCompletionTable = 0x82000F04u;
inline constexpr uint32_t kCompletionBaseTable = 0x82000AB4u;
inline constexpr uint32_t kJobQueueTable = 0x82000EE8u;
inline constexpr uint32_t kJobQueueBaseTable = 0x82000EB8u;
inline constexpr uint32_t kJobQueueSlotSubmit = 1;
inline constexpr uint32_t kJobQueueSlotFirstOnMessage = 2;
}  // namespace game_core::job_pool
