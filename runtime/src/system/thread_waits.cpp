#include "kivo/system/thread_waits.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "kivo/system/xthread.h"

namespace kivo::system {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a blocked guest thread goes without looking for a stop request.
constexpr auto kSlice = std::chrono::milliseconds(50);

// A guest thread asked to stop ends here; any other thread returns.
void StopPoint() {
    XThread* thread = XThread::GetCurrentThread();
    if (thread && thread->terminate_requested()) XThread::Exit(0);
}

// 100 ns units, negative: relative, as XObject::Wait takes them.
int64_t RelativeTimeout(Clock::duration duration) {
    return -std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count() / 100);
}

}  // namespace

uint32_t WaitMilliseconds(XObject& object, uint32_t milliseconds) {
    const bool endless = milliseconds == kInfiniteMilliseconds;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(endless ? 0 : milliseconds);
    for (;;) {
        Clock::duration slice = kSlice;
        if (!endless) slice = std::clamp<Clock::duration>(until - Clock::now(), Clock::duration::zero(), kSlice);
        int64_t timeout = RelativeTimeout(slice);
        if (object.Wait(0, 0, 0, &timeout) == kStatusWaitObject0) return kStatusWaitObject0;
        if (!endless && Clock::now() >= until) return kStatusWaitTimeout;
        StopPoint();
    }
}

void SleepMilliseconds(uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    const bool endless = milliseconds == kInfiniteMilliseconds;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(endless ? 0 : milliseconds);
    for (Clock::time_point now = Clock::now(); endless || now < until; now = Clock::now()) {
        std::this_thread::sleep_for(endless ? kSlice : std::min<Clock::duration>(until - now, kSlice));
        StopPoint();
    }
}

}  // namespace kivo::system
