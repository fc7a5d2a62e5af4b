// A render-command list in guest memory for tests: a 56-byte record whose
// current buffer lies in scratch memory, filled with a pattern so that a test
// sees which bytes a recorder wrote.
#pragma once

#include <cstdint>

#include "command_list/list_record.h"
#include "support/guest_image.h"

namespace command_list_test {

inline constexpr uint32_t kListRecord = test_support::kScratch + 0x00100000u;
inline constexpr uint32_t kOtherListRecord = kListRecord + 0x100u;
inline constexpr uint32_t kBuffer = test_support::kScratch + 0x00200000u;
inline constexpr uint8_t kUnwritten = 0xCD;

struct ListState {
    uint32_t capacity, used, write_pointer;
};

// A list between chunks: write base = write pointer = chunk end.
inline void MakeList(const test_support::GuestImage& image, uint32_t list, uint32_t capacity, uint32_t used = 0,
                     uint32_t buffer = kBuffer) {
    namespace cl = command_list;
    const uint32_t write_pointer = buffer + used * cl::kSlotSize;
    image.Write<uint32_t>(list + cl::kCapacity, capacity);
    image.Write<uint32_t>(list + cl::kUsed, used);
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin}) {
        image.Write<uint32_t>(list + field, write_pointer);
    }
    image.Write<uint8_t>(list + cl::kOpenFlag, 0);
    const uint32_t filled = capacity < 64 ? 64 : capacity > 4096 ? 4096 : capacity;
    for (uint32_t i = 0; i < filled * cl::kSlotSize; ++i) image.Write<uint8_t>(buffer + i, kUnwritten);
}

// A list made by the constructor and CreateBuffers: its class table, buffer 0
// at kBuffer and buffer 1 right behind it, buffer `index` written with `used`
// slots taken from its base, between chunks; previous used holds `previous`.
inline void MakeBufferedList(const test_support::GuestImage& image, uint32_t list, uint32_t capacity,
                             uint32_t used, uint32_t index = 0, uint32_t previous = 0) {
    namespace cl = command_list;
    const uint32_t second = kBuffer + capacity * cl::kSlotSize;
    MakeList(image, list, capacity, used, index == 0 ? kBuffer : second);
    image.Write<uint32_t>(list + cl::kVtable, cl::kClassTable);
    image.Write<uint32_t>(list + cl::kBufferIndex, index);
    image.Write<uint32_t>(list + cl::kPreviousUsed, previous);
    image.Write<uint32_t>(list + cl::kStorage, kBuffer);
    image.Write<uint32_t>(list + cl::kBuffer0Base, kBuffer);
    image.Write<uint32_t>(list + cl::kBuffer1Base, second);
}

inline ListState ReadList(const test_support::GuestImage& image, uint32_t list) {
    namespace cl = command_list;
    return {image.Read<uint32_t>(list + cl::kCapacity), image.Read<uint32_t>(list + cl::kUsed),
            image.Read<uint32_t>(list + cl::kWritePointer)};
}

}  // namespace command_list_test
