// The engine library's threads, events, critical sections, scoped locks,
// sleep and semaphores, natively over host objects. The guest records keep the
// title's layout (records.h); the objects behind them live on the host.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo/ppc_context.h"

namespace engine_sync {

// Event::Event(event word) (sub_8258DCC8): -1, then the handle of a new
// auto-reset event, initially not signalled; answers the event word.
uint32_t EventConstruct(uint8_t* base, uint32_t event);
// Event::Set (sub_8258DD78), Event::Close (sub_8258DD60): nothing on -1.
void EventSet(uint8_t* base, uint32_t event);
void EventClose(uint8_t* base, uint32_t event);
// Event::Wait(event word, const u32* milliseconds) (sub_8258DD90): -1 = no
// time-out. Answers 1 when the event was signalled, 0 on a time-out or when
// the word names no event.
uint32_t EventWait(uint8_t* base, uint32_t event, uint32_t timeout);
// The same with the time-out as a value (-1 = none), for native callers.
bool EventWaitMilliseconds(uint8_t* base, uint32_t event, uint32_t milliseconds);

// CriticalSection::Init (sub_8258E548); entering (sub_825A6D28, r3 = the
// section); CriticalSection::Leave (sub_8258E578).
void CriticalSectionInit(uint8_t* base, uint32_t section);
void CriticalSectionEnter(uint8_t* base, uint32_t section);
void CriticalSectionLeave(uint8_t* base, uint32_t section);

// ScopedLock::ScopedLock(lock, section) (sub_8258E580) / ~ScopedLock
// (sub_8258E5B8). The leave answers the section, as the title leaves r3.
void ScopedLockEnter(uint8_t* base, uint32_t lock, uint32_t section);
uint32_t ScopedLockLeave(uint8_t* base, uint32_t lock);

// Thread::Thread (sub_8258DE88), Thread::~Thread (sub_8258DDD0),
// ThreadBase::~ThreadBase (sub_8258E530). The destructors store the tables
// and answer the thread; the handle is neither waited for nor closed.
void ThreadConstruct(uint8_t* base, uint32_t thread);
uint32_t ThreadDestroy(uint8_t* base, uint32_t thread);
uint32_t ThreadBaseDestroy(uint8_t* base, uint32_t thread);
// Thread::Start(thread, runner, const u32* processor, const u32* priority)
// (sub_8258DF18): a guest thread created suspended at the thread entry
// (sub_8258DE50) with r3 = the thread, given its priority and processor,
// then resumed. The entry runs slot 1 of the runner (the thread itself when
// 0) with r3 = the runner.
void ThreadStart(uint8_t* base, uint32_t thread, uint32_t runner, uint32_t processor, uint32_t priority);
// The body of an engine thread: slot 1 of its runner's table (`run`) with
// r3 = the runner; the thread then ends with code 0 in r3.
void RunThreadBody(PPCContext& ctx, uint8_t* base, uint32_t runner, uint32_t run);
// Thread::Join(thread, const u32* milliseconds) (sub_8258DDE0): 1 when no
// thread runs or it ended within the time (the handle closed, +4 back to -1);
// 0 when the time ran out (the handle stays open for a later join).
uint32_t ThreadJoin(uint8_t* base, uint32_t thread, uint32_t timeout);
// Thread::SleepFor(thread, const u32* milliseconds) (sub_8258E540).
void ThreadSleepFor(uint8_t* base, uint32_t thread, uint32_t milliseconds);
// Handles of threads started and not yet closed.
uint32_t OpenThreadCount();
// The priority a Thread::Start priority index stands for: +2 (highest) for 0
// down to -2 (lowest) for 4.
inline constexpr int32_t kThreadPriorities[] = {2, 1, 0, -1, -2};
inline constexpr uint32_t kNormalPriorityIndex = 2;
int32_t PriorityOfIndex(uint32_t index);
// The base priority and the affinity mask (bit n: hardware thread n) of the
// thread a handle names; nothing for a handle that names none.
struct ThreadPlacement {
    int32_t priority;
    uint32_t affinity;
};
std::optional<ThreadPlacement> PlacementOfThread(uint32_t handle);

// Semaphore::Semaphore (sub_825925F0), ~Semaphore (sub_82592638),
// Acquire (sub_82592670), Release (sub_825926E8).
uint32_t SemaphoreConstruct(uint8_t* base, uint32_t semaphore);
void SemaphoreDestroy(uint8_t* base, uint32_t semaphore);
// The acquire answers the semaphore's section, as the title leaves r3.
uint32_t SemaphoreAcquire(uint8_t* base, uint32_t semaphore);
void SemaphoreRelease(uint8_t* base, uint32_t semaphore);

}  // namespace engine_sync
