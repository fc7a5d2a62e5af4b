#include "engine_sync/host_lock.h"

#include <memory>
#include <optional>
#include <unordered_map>

#include "engine_sync/host_wait.h"

namespace engine_sync {

int HostLock::Enter() {
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    if (owner_ != me) {
        WaitFor(lock, changed_, std::nullopt, [this] { return depth_ == 0; });
        owner_ = me;
    }
    return ++depth_;
}

int HostLock::Leave() {
    std::unique_lock lock(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return -1;
    if (--depth_ > 0) return depth_;
    owner_ = std::thread::id{};
    lock.unlock();
    changed_.notify_one();
    return 0;
}

bool HostLock::HeldByCaller() {
    std::lock_guard lock(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

HostLock& LockOf(uint32_t section) {
    static std::mutex mutex;
    static std::unordered_map<uint32_t, std::unique_ptr<HostLock>> locks;
    std::lock_guard guard(mutex);
    auto& slot = locks[section];
    if (!slot) slot = std::make_unique<HostLock>();
    return *slot;
}

}  // namespace engine_sync
