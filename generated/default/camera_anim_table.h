// The camera animation table's entry count as the loads publish it: the
// archive's streaming thread appends entries while the title's main thread
// finds and samples them. An append copies the new entry into its slot and
// only then stores the raised count with release order; readers load the
// count with acquire order, so a reader that sees a count sees every byte of
// the entries below it. One host mutex serialises the append with
// CameraAnims::ReleaseAll and CameraAnims::Clear. The count stays the
// title's big-endian word at 0x826D81B8.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

#include "records/camera_animations.h"

namespace camera_anim_table {

inline std::atomic_ref<uint32_t> CountWord(uint8_t* base) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + camera_anims::kCount));
}

// lwz rN,count: with acquire order.
inline uint32_t LoadCount(uint8_t* base) {
    return __builtin_bswap32(CountWord(base).load(std::memory_order_acquire));
}

// stw rN,count: with release order.
inline void StoreCount(uint8_t* base, uint32_t count) {
    CountWord(base).store(__builtin_bswap32(count), std::memory_order_release);
}

// The mutex of the append, ReleaseAll and Clear.
inline std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace camera_anim_table
