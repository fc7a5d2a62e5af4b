#include <vector>

#include "kivo/system/kernel_state.h"

namespace kivo::system {

uint64_t AchievementManager::RegisterNotificationCallback(Callback callback) {
    std::lock_guard lock(mutex_);
    const uint64_t id = next_id_++;
    callbacks_.emplace(id, std::move(callback));
    return id;
}

void AchievementManager::UnregisterCallback(uint64_t id) {
    std::lock_guard lock(mutex_);
    callbacks_.erase(id);
}

void AchievementManager::Notify(const AchievementEvent& event) {
    // Called without the lock held, so that a callback may register or
    // unregister callbacks (its own among them) without a deadlock.
    std::vector<Callback> to_call;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, callback] : callbacks_) {
            if (callback) to_call.push_back(callback);
        }
    }
    for (const auto& callback : to_call) callback(event);
}

size_t AchievementManager::callback_count() const {
    std::lock_guard lock(mutex_);
    return callbacks_.size();
}

}  // namespace kivo::system
