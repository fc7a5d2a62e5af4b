// The engine's counting semaphore: an event, a critical section and a count.
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "guest/byte_order.h"

namespace engine_sync {
namespace {

int32_t Count(uint8_t* base, uint32_t semaphore) {
    return static_cast<int32_t>(guest::load_be<uint32_t>(base, semaphore + semaphore::kCount));
}
void SetCount(uint8_t* base, uint32_t semaphore, int32_t count) {
    guest::store_be<uint32_t>(base, semaphore + semaphore::kCount, static_cast<uint32_t>(count));
}

void WaitForRelease(uint8_t* base, uint32_t semaphore) {
    EventWaitMilliseconds(base, semaphore + semaphore::kEvent, kNoHandle);
}

}  // namespace

uint32_t SemaphoreConstruct(uint8_t* base, uint32_t semaphore) {
    EventConstruct(base, semaphore + semaphore::kEvent);
    CriticalSectionInit(base, semaphore + semaphore::kSection);
    SetCount(base, semaphore, 1);
    guest::store_be<uint32_t>(base, semaphore + semaphore::kWord36, 1);
    return semaphore;
}

void SemaphoreDestroy(uint8_t* base, uint32_t semaphore) { EventClose(base, semaphore + semaphore::kEvent); }

uint32_t SemaphoreAcquire(uint8_t* base, uint32_t semaphore) {
    const uint32_t section = semaphore + semaphore::kSection;
    CriticalSectionEnter(base, section);
    while (Count(base, semaphore) <= 0) {
        CriticalSectionLeave(base, section);
        WaitForRelease(base, semaphore);
        CriticalSectionEnter(base, section);
    }
    const int32_t left = Count(base, semaphore) - 1;
    SetCount(base, semaphore, left);
    CriticalSectionLeave(base, section);
    // qel-fix: the event is auto-reset, so two releases before any waiter
    // wakes signal it once and a second waiter would sleep with a unit free;
    // a taker that leaves units behind passes the signal on.
    if (left > 0) EventSet(base, semaphore + semaphore::kEvent);
    return section;
}

void SemaphoreRelease(uint8_t* base, uint32_t semaphore) {
    const uint32_t section = semaphore + semaphore::kSection;
    CriticalSectionEnter(base, section);
    SetCount(base, semaphore, Count(base, semaphore) + 1);
    CriticalSectionLeave(base, section);
    EventSet(base, semaphore + semaphore::kEvent);
}

}  // namespace engine_sync
