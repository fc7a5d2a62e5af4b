#include "memory/heap_lock.h"

#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace memory::detail {
namespace {

// Pauses between two tries: doubled after each failed try up to the most,
// then tries at the most until kTriesBeforeYielding; from there on each wait
// also yields the core. Eight tries spin for some 500 pauses (about 13 us
// where a pause takes 26 ns) before the first yield: with eight threads on
// seven busy cores the holder is often not running, and yielding that soon
// made the long mixed load some 8% faster than spinning 64 tries (some 56,000
// pauses). Shorter waits between tries (a most of 4 to 256 pauses), no
// spinning at all, and sleeping on a futex once the spinning ran out (which
// also makes leaving an exchange instead of a store) were all slower.
constexpr uint32_t kFirstPauses = 1;
constexpr uint32_t kMostPauses = 1024;
constexpr uint32_t kTriesBeforeYielding = 8;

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
