/*
 * Reads time and sleeps through three atomic function pointers, which start at the real system
 * functions and which SetPacingClock swaps one by one.
 */
#include "frame_pacing/pacing_clock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace frame_pacing {
namespace {

int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NanoSleep(int64_t nanoseconds) {
    // 1,500,000,000 nanoseconds become 1 second and 500,000,000 nanoseconds; nanosleep rejects a
    // nanosecond part of a full second or more.
    timespec remaining{static_cast<time_t>(nanoseconds / 1'000'000'000),
                       static_cast<long>(nanoseconds % 1'000'000'000)};
    // An interrupted nanosleep writes the time left into remaining, so the retry sleeps only the
    // rest. Any other error ends the wait early.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

int64_t ThreadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::atomic<ClockFunction> clock_function{&SteadyNow};
std::atomic<SleepFunction> sleep_function{&NanoSleep};
std::atomic<ClockFunction> cpu_function{&ThreadCpu};

}  // namespace

int64_t PacingNow() { return clock_function.load(std::memory_order_relaxed)(); }

void SleepUntil(int64_t deadline) {
    const int64_t now = PacingNow();
    if (deadline > now) sleep_function.load(std::memory_order_relaxed)(deadline - now);
}

int64_t ThreadCpuNow() { return cpu_function.load(std::memory_order_relaxed)(); }

void SetPacingClock(ClockFunction now, SleepFunction sleep, ClockFunction thread_cpu) {
    clock_function.store(now ? now : &SteadyNow, std::memory_order_relaxed);
    sleep_function.store(sleep ? sleep : &NanoSleep, std::memory_order_relaxed);
    cpu_function.store(thread_cpu ? thread_cpu : &ThreadCpu, std::memory_order_relaxed);
}

}  // namespace frame_pacing
