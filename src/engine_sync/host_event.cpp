/*
 * Keeps auto-reset events in one mutex-guarded table, keyed by the handles that guest event words
 * store. Lookups hand out shared ownership, so the table's mutex is released before a caller sets
 * or waits on the event's own mutex.
 */
#include "engine_sync/host_event.h"

#include <unordered_map>

#include "engine_sync/host_wait.h"

namespace engine_sync {
namespace {

// Handles carry a tag in the top bits, so that no handle is 0 or -1.
constexpr uint32_t kHandleTag = 0xE0000000u;
constexpr uint32_t kHandleMask = 0x0FFFFFFFu;

struct EventTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::shared_ptr<HostEvent>> events;
    uint32_t next = 1;
};

EventTable& Table() {
    static EventTable table;
    return table;
}

}  // namespace

void HostEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_one();
}

bool HostEvent::Wait(uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    if (!WaitFor(lock, changed_, DeadlineOfMilliseconds(milliseconds), [this] { return signalled_; })) return false;
    // Cleared under the mutex that saw it set, so one Set releases one waiter.
    signalled_ = false;
    return true;
}

std::optional<uint32_t> OpenEvent() {
    EventTable& table = Table();
    std::lock_guard lock(table.mutex);
    // The cap also leaves free handles for the search below, so it ends.
    if (table.events.size() >= kMaxOpenEvents) return std::nullopt;
    uint32_t handle;
    do {
        // The first handle is 0xE0000001; when the counter's low 28 bits wrap to 0, the bare tag
        // is skipped.
        handle = kHandleTag | (table.next++ & kHandleMask);
    } while (table.events.contains(handle) || handle == kHandleTag);
    table.events.emplace(handle, std::make_shared<HostEvent>());
    return handle;
}

std::shared_ptr<HostEvent> FindEvent(uint32_t handle) {
    EventTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.events.find(handle);
    return found == table.events.end() ? nullptr : found->second;
}

void CloseEvent(uint32_t handle) {
    EventTable& table = Table();
    std::lock_guard lock(table.mutex);
    // A thread already waiting keeps its event alive, but the handle no longer finds it.
    table.events.erase(handle);
}

uint32_t OpenEventCount() {
    EventTable& table = Table();
    std::lock_guard lock(table.mutex);
    return static_cast<uint32_t>(table.events.size());
}

}  // namespace engine_sync
