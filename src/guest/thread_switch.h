// The per-thread native switch. Bit 0, keep-own-heap, sends the thread's heap,
// allocator, string and list calls to the translated functions. Nothing sets it
// yet, so it is clear on every thread; the overrides still test it.
#pragma once

#include <cstdint>

namespace guest {

inline constexpr uint8_t kKeepOwnHeap = 0x01;

inline thread_local uint8_t t_native_switch = 0;

inline bool KeepsOwnHeap() { return (t_native_switch & kKeepOwnHeap) != 0; }

}  // namespace guest
