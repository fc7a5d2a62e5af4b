// Event words over host auto-reset events.
#include "base/log.h"
#include "engine_sync/host_event.h"
#include "engine_sync/host_wait.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "guest/byte_order.h"

namespace engine_sync {

uint32_t EventConstruct(uint8_t* base, uint32_t event) {
    guest::store_be<uint32_t>(base, event, kNoHandle);
    const auto handle = OpenEvent();
    // qel-fix: an event that cannot be made would leave its waiters spinning
    // on a -1 handle for ever; the title cannot run without it, so it stops
    // here with a clear line instead.
    if (!handle) StartupError(fmt::format("no event can be created for the event word at 0x{:08X}", event));
    guest::store_be<uint32_t>(base, event, *handle);
    return event;
}

void EventSet(uint8_t* base, uint32_t event) {
    if (auto host = FindEvent(guest::load_be<uint32_t>(base, event))) host->Set();
}

void EventClose(uint8_t* base, uint32_t event) {
    const uint32_t handle = guest::load_be<uint32_t>(base, event);
    if (handle == kNoHandle) return;
    CloseEvent(handle);
}

uint32_t EventWait(uint8_t* base, uint32_t event, uint32_t timeout) {
    return EventWaitMilliseconds(base, event, guest::load_be<uint32_t>(base, timeout)) ? 1 : 0;
}

bool EventWaitMilliseconds(uint8_t* base, uint32_t event, uint32_t milliseconds) {
    // A word naming no event (-1 after a failed creation) answers at once.
    auto host = FindEvent(guest::load_be<uint32_t>(base, event));
    return host && host->Wait(milliseconds);
}

}  // namespace engine_sync
