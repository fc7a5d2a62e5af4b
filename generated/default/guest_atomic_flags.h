// A guest flag word that two host threads update: the main thread's
// read-modify-writes and the archive streaming thread's load completions.
// Every update is one compare-and-exchange on the host word, which holds the
// big-endian guest word, so the masks are applied byte-swapped and no
// update of one thread can undo a bit the other set in between. The
// translated functions and the native layer both go through these.
//
// A guest word always lies at a multiple of four in the pools; a word that
// does not (only a hostile address) is updated without the exchange.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace guest_atomic_flags {

namespace detail {
inline uint32_t* Host(uint8_t* base, uint32_t address) { return reinterpret_cast<uint32_t*>(base + address); }
inline bool Aligned(uint32_t address) { return (address & 3u) == 0; }
inline uint32_t Swap(uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap32(value);
    } else {
        return value;
    }
}
}  // namespace detail

// The word at `address` read once (guest order).
inline uint32_t Load(uint8_t* base, uint32_t address) {
    uint32_t* host = detail::Host(base, address);
    if (!detail::Aligned(address)) {
        uint32_t raw;
        __builtin_memcpy(&raw, host, 4);
        return detail::Swap(raw);
    }
    return detail::Swap(std::atomic_ref<uint32_t>(*host).load(std::memory_order_acquire));
}

// The word at `address` set to `value` (guest order).
inline void Store(uint8_t* base, uint32_t address, uint32_t value) {
    uint32_t* host = detail::Host(base, address);
    if (!detail::Aligned(address)) {
        const uint32_t raw = detail::Swap(value);
        __builtin_memcpy(host, &raw, 4);
        return;
    }
    std::atomic_ref<uint32_t>(*host).store(detail::Swap(value), std::memory_order_release);
}

// The word at `address` replaced by (word & ~clear) | set, as one update;
// with `require` non-zero only when word & require = require. Answers the
// word as it was before the update (guest order); `applied` tells whether
// the condition held.
struct Outcome {
    uint32_t before;
    uint32_t after;
    bool applied;
};
inline Outcome Update(uint8_t* base, uint32_t address, uint32_t clear, uint32_t set, uint32_t require = 0) {
    uint32_t* host = detail::Host(base, address);
    const uint32_t clear_raw = detail::Swap(clear), set_raw = detail::Swap(set), require_raw = detail::Swap(require);
    if (!detail::Aligned(address)) {
        uint32_t raw;
        __builtin_memcpy(&raw, host, 4);
        if ((raw & require_raw) != require_raw) return {detail::Swap(raw), detail::Swap(raw), false};
        const uint32_t next = (raw & ~clear_raw) | set_raw;
        __builtin_memcpy(host, &next, 4);
        return {detail::Swap(raw), detail::Swap(next), true};
    }
    std::atomic_ref<uint32_t> word(*host);
    uint32_t raw = word.load(std::memory_order_acquire);
    for (;;) {
        if ((raw & require_raw) != require_raw) return {detail::Swap(raw), detail::Swap(raw), false};
        const uint32_t next = (raw & ~clear_raw) | set_raw;
        if (word.compare_exchange_weak(raw, next, std::memory_order_acq_rel, std::memory_order_acquire))
            return {detail::Swap(raw), detail::Swap(next), true};
    }
}

}  // namespace guest_atomic_flags
