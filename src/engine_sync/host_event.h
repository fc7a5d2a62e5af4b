// The events behind the title's event words: host auto-reset events, named
// by handles that the event word holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace engine_sync {

// Auto-reset: a wait that succeeds takes the signal; a Set while nobody waits
// is kept for the next wait; several Sets before a wait count as one.
class HostEvent {
public:
    void Set();
    // milliseconds: -1 waits for ever. Answers whether the signal was taken.
    bool Wait(uint32_t milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

// At most this many events are open at once; a create beyond it fails.
inline constexpr uint32_t kMaxOpenEvents = 1u << 16;

// A new, unsignalled event; nothing when the table is full.
std::optional<uint32_t> OpenEvent();
// The event of a handle, or null for a handle that names none.
std::shared_ptr<HostEvent> FindEvent(uint32_t handle);
void CloseEvent(uint32_t handle);
uint32_t OpenEventCount();

}  // namespace engine_sync
