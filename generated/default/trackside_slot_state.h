// A trackside zone file slot's state word as the slots publish it: the
// archive's completion (on the streaming thread) fixes the file up and fills
// the slot's set words, and only then stores state 3 with release order;
// every reader loads the word with acquire order, so a reader that sees a
// loaded slot sees its sets fixed up. The word stays the title's big-endian
// word at slot +24.
//
// The zones whose load failed are reported once each: a slot whose buffer
// could not be had goes back to empty and is given the zone again on later
// ticks, and a refused file may be loaded into several slots at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

#include "records/trackside_cameras.h"

namespace trackside_slot_state {

inline std::atomic_ref<uint32_t> StateWord(uint8_t* base, uint32_t slot) {
    return std::atomic_ref<uint32_t>(
        *reinterpret_cast<uint32_t*>(base + static_cast<uint32_t>(slot + trackside_cameras::slot::kState)));
}

// lwz rN,24(slot): with acquire order.
inline uint32_t Load(uint8_t* base, uint32_t slot) {
    return __builtin_bswap32(StateWord(base, slot).load(std::memory_order_acquire));
}

// stw rN,24(slot): with release order.
inline void Store(uint8_t* base, uint32_t slot, uint32_t state) {
    StateWord(base, slot).store(__builtin_bswap32(state), std::memory_order_release);
}

// State 1 -> 2 once the request is queued, unless the completion has already
// marked the slot loaded (or emptied it): true when the word was 1.
inline bool MarkRequested(uint8_t* base, uint32_t slot) {
    uint32_t expected = __builtin_bswap32(trackside_cameras::slot::state::kAllocating);
    return StateWord(base, slot)
        .compare_exchange_strong(expected, __builtin_bswap32(trackside_cameras::slot::state::kRequested),
                                 std::memory_order_acq_rel, std::memory_order_acquire);
}

struct Reports {
    std::mutex mutex;
    std::set<int32_t> zones;
};
inline Reports& TheReports() {
    static Reports reports;
    return reports;
}

// True the first time a zone's failure is reported since the last Forget.
inline bool FirstReport(int32_t zone) {
    Reports& reports = TheReports();
    std::lock_guard lock(reports.mutex);
    return reports.zones.insert(zone).second;
}
// Every zone may be reported again (a new trackside object).
inline void ForgetReports() {
    Reports& reports = TheReports();
    std::lock_guard lock(reports.mutex);
    reports.zones.clear();
}

}  // namespace trackside_slot_state
