// A command list whose buffer holds a pattern, so that every word a
// recorder must not touch shows: the list record and the pattern in a guest
// image of its own.
#pragma once

#include <cstdint>

#include "command_list/list_record.h"
#include "support/guest_image.h"

namespace post_effects_recording {

inline constexpr uint32_t kList = 0x46000000u;
inline constexpr uint32_t kBuffer = 0x46100000u;

inline uint32_t Pattern(uint32_t address) { return 0xA5000000u ^ (address * 0x9E3779B1u >> 8); }

struct PatternList {
    uint32_t list;
    uint32_t buffer;
    uint32_t slots;  // the pattern's length in slots
};

// A list of `capacity` slots with `used` taken and its write pointer at
// `buffer` (the slot the next request gets), the words from there on
// holding the pattern: the free slots, at least 32 (a full list shows that
// nothing was written) and at most 64. Addresses wrap at 2^32.
inline PatternList WritePatternList(const test_support::GuestImage& image, uint32_t capacity, uint32_t used,
                                    uint32_t buffer = kBuffer, uint32_t list = kList) {
    namespace cl = command_list;
    const uint32_t free_slots = used < capacity ? capacity - used : 0;
    const PatternList l{list, buffer, free_slots < 32 ? 32 : (free_slots > 64 ? 64 : free_slots)};
    image.Write<uint32_t>(list + cl::kCapacity, capacity);
    image.Write<uint32_t>(list + cl::kUsed, used);
    image.Write<uint32_t>(list + cl::kWritePointer, buffer);
    for (uint32_t i = 0; i < 4 * l.slots; ++i) {
        const uint32_t at = buffer + 4 * i;
        image.Write<uint32_t>(at, Pattern(at));
    }
    return l;
}

}  // namespace post_effects_recording
