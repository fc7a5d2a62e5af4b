// What the course scenery's natives share for reading the records: guest
// words, and the pool descriptors and objects as ObjectPools::Pool and
// ObjectPools::Object compute them (no range check, as the title's).
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "records/course_scenery.h"

namespace course_scenery::detail {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

inline uint32_t DescriptorOf(const uint8_t* base, uint32_t pools, uint32_t i) {
    return Word(base, pools + pools::kBlock) + descriptor::kSize * i;
}
inline uint32_t ObjectOf(const uint8_t* base, uint32_t pools, uint32_t i, uint32_t j) {
    const uint32_t d = DescriptorOf(base, pools, i);
    return Word(base, d + descriptor::kFirst) +
           j * (Word(base, d + descriptor::kHeaderSize) + Word(base, d + descriptor::kDataSize));
}

}  // namespace course_scenery::detail
