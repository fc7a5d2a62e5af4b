// The once-a-second limiters, their one clock and the list a test resets.
#include "track_collision/once_a_second.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace track_collision {
namespace {

// Function-local, so that a limiter defined at namespace scope in another
// file finds them built whatever the order of static construction.
std::mutex& ClockMutex() {
    static std::mutex mutex;
    return mutex;
}
LimiterClock& Clock() {
    static LimiterClock clock;  // empty: the steady clock
    return clock;
}
std::mutex& ListMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<OnceASecond*>& List() {
    static std::vector<OnceASecond*> list;
    return list;
}

std::chrono::steady_clock::time_point Now() {
    std::lock_guard lock{ClockMutex()};
    return Clock() ? Clock()() : std::chrono::steady_clock::now();
}

}  // namespace

OnceASecond::OnceASecond() {
    std::lock_guard lock{ListMutex()};
    List().push_back(this);
}

OnceASecond::~OnceASecond() {
    std::lock_guard lock{ListMutex()};
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool OnceASecond::Allow() {
    const auto now = Now();
    std::lock_guard lock{mutex_};
    if (fired_ && now - last_ < std::chrono::seconds(1)) return false;
    fired_ = true;
    last_ = now;
    return true;
}

void OnceASecond::Reset() {
    std::lock_guard lock{mutex_};
    fired_ = false;
}

void SetLimiterClockForTest(LimiterClock clock) {
    std::lock_guard lock{ClockMutex()};
    Clock() = std::move(clock);
}

void ResetLimitersForTest() {
    {
        std::lock_guard lock{ListMutex()};
        for (OnceASecond* limiter : List()) limiter->Reset();
    }
    SetLimiterClockForTest(nullptr);
}

}  // namespace track_collision
