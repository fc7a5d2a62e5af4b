#include "memory/heap_lock.h"

#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace memory::detail {
namespace {

// Pauses between two tries: doubled after each failed try up to the most,
// then tries at the most until kTriesBeforeYielding; from there on each wait
// also yields the core.
constexpr uint32_t kFirstPauses = 1;
constexpr uint32_t kMostPauses = 1024;
constexpr uint32_t kTriesBeforeYielding = 64;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

}  // namespace

void HeapLock::TakeWaiting() {
    uint32_t pauses = kFirstPauses;
    for (uint32_t tries = 0;; ++tries) {
        for (uint32_t i = 0; i < pauses; ++i) Pause();
        if (tries >= kTriesBeforeYielding) sched_yield();
        if (TryTake()) return;
        if (pauses < kMostPauses) pauses *= 2;
    }
}

}  // namespace memory::detail
