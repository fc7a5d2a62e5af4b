// The title's narrow string object in guest memory: 28 bytes, big-endian.
//
//   +0   leading word, never read or written here
//   +4   16 bytes: the characters and their terminator in place while the
//        capacity is 15; from capacity 16 on, the first word holds the
//        guest address of the heap buffer (capacity + 1 bytes)
//   +20  size: characters in use, the terminator not counted
//   +24  capacity: characters that fit without the terminator
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace std_string {

inline constexpr uint32_t kBufferOffset = 4;
inline constexpr uint32_t kBufferBytes = 16;
inline constexpr uint32_t kSizeOffset = 20;
inline constexpr uint32_t kCapacityOffset = 24;
inline constexpr uint32_t kObjectSize = 28;
static_assert(kBufferOffset + kBufferBytes == kSizeOffset && kCapacityOffset + 4 == kObjectSize);

// The capacity of the inline buffer; anything above it lives on the heap.
inline constexpr uint32_t kInlineCapacity = 15;
// A requested size of this is too long (the title's length error).
inline constexpr uint32_t kTooLong = 0xFFFFFFFF;
// No string data is written natively at or above the physical views.
inline constexpr uint32_t kPhysicalViews = 0xA0000000;

inline uint32_t SizeOf(const uint8_t* base, uint32_t str) {
    return guest::load_be<uint32_t>(base, str + kSizeOffset);
}
inline uint32_t CapacityOf(const uint8_t* base, uint32_t str) {
    return guest::load_be<uint32_t>(base, str + kCapacityOffset);
}
inline bool OnHeap(uint32_t capacity) { return capacity > kInlineCapacity; }
// The heap buffer's address word (meaningful only while OnHeap).
inline uint32_t HeapBufferOf(const uint8_t* base, uint32_t str) {
    return guest::load_be<uint32_t>(base, str + kBufferOffset);
}
// Where the characters are: the heap buffer, or the inline buffer.
inline uint32_t DataOf(const uint8_t* base, uint32_t str) {
    return OnHeap(CapacityOf(base, str)) ? HeapBufferOf(base, str) : str + kBufferOffset;
}

inline void SetSize(uint8_t* base, uint32_t str, uint32_t size) {
    guest::store_be<uint32_t>(base, str + kSizeOffset, size);
}
inline void SetCapacity(uint8_t* base, uint32_t str, uint32_t capacity) {
    guest::store_be<uint32_t>(base, str + kCapacityOffset, capacity);
}

}  // namespace std_string
