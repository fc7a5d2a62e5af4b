// A guest thread's hardware-thread binding and base priority.
#include "kivo/system/thread_waits.h"
#include "kivo/system/xthread.h"

namespace kivo::system {

uint32_t XThread::SetAffinityToHardwareThread(uint32_t number) {
    if (number >= kHardwareThreads) return kStatusInvalidParameter;
    affinity_.store(1u << number, std::memory_order_relaxed);
    return 0;  // success
}

int32_t XThread::SetBasePriority(int32_t priority) {
    return base_priority_.exchange(priority, std::memory_order_relaxed);
}

}  // namespace kivo::system
