// The emulated kernel's state: the guest memory it works in, the title's
// threads, the achievement manager, and the end of the title.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "kivo/system/xobject.h"

namespace kivo {
class Runtime;
namespace memory {
class Memory;
}
}  // namespace kivo

namespace kivo::system {

class XThread;

struct AchievementEvent {
    uint32_t achievement_id = 0;
    uint32_t user_index = 0;
};

class AchievementManager {
public:
    using Callback = std::function<void(const AchievementEvent&)>;
    uint64_t RegisterNotificationCallback(Callback callback);
    void UnregisterCallback(uint64_t id);
    void Notify(const AchievementEvent& event);
    size_t callback_count() const;

private:
    mutable std::mutex mutex_;
    uint64_t next_id_ = 1;
    std::map<uint64_t, Callback> callbacks_;
};

class KernelState {
public:
    KernelState(Runtime* runtime, memory::Memory* memory);
    ~KernelState();

    Runtime* runtime() const { return runtime_; }
    memory::Memory* memory() const { return memory_; }
    uint8_t* membase() const;

    uint32_t title_id() const { return title_id_; }
    void set_title_id(uint32_t id) { title_id_ = id; }
    AchievementManager* achievement_manager() { return &achievements_; }

    // Guest memory for the kernel's own records (stacks, control blocks):
    // zeroed, aligned, never freed. Answers 0 when the region is full.
    uint32_t AllocateSystemMemory(uint32_t size, uint32_t alignment);

    void RegisterThread(XThread* thread);
    void UnregisterThread(XThread* thread);

    // Functions run by TerminateTitle before the threads are stopped, such as
    // flushing the guest's open files. Answers an id for RemoveTerminateHook.
    uint64_t AddTerminateHook(std::function<void()> hook);
    void RemoveTerminateHook(uint64_t id);

    // Stops the title: runs the terminate hooks, asks every guest thread to
    // stop at its next safe point, and waits a short while for them.
    void TerminateTitle();
    bool title_terminating() const { return terminating_.load(); }

private:
    // Asks every registered guest thread but the caller to stop and waits up
    // to timeout_ms for them; answers how many are still running.
    size_t StopThreads(uint32_t timeout_ms);

    Runtime* runtime_;
    memory::Memory* memory_;
    uint32_t title_id_ = 0;
    AchievementManager achievements_;
    std::mutex mutex_;
    uint32_t system_next_;
    std::vector<XThread*> threads_;
    std::map<uint64_t, std::function<void()>> terminate_hooks_;
    uint64_t next_hook_ = 1;
    std::atomic<bool> terminating_{false};
    // The hooks run once, at the first TerminateTitle; a concurrent call waits
    // for them before it stops any thread. A hook must not end the title itself.
    std::once_flag hooks_once_;
};

}  // namespace kivo::system
