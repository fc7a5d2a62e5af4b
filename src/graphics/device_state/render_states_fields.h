// The two writes every render-state setter is made of: a field of a render
// register (with the register's dirty bit) and an update flag of dirty word 0.
#pragma once

#include <cstdint>

#include "graphics/device_state/register_shadow.h"

namespace graphics::device_state {

// Bits `lsb` to `lsb + width - 1` of register `reg` take the value's low
// bits; the value's higher bits are dropped.
inline void SetRegisterBits(uint8_t* base, uint32_t device, uint32_t reg, uint32_t lsb, uint32_t width,
                            uint32_t value) {
    const uint32_t mask = static_cast<uint32_t>(((uint64_t{1} << width) - 1u) << lsb);
    StoreRegisterField(base, device, reg, mask, value << lsb);
}

// An update flag (a dirty bit of word 0 that names no register).
inline void MarkUpdate(uint8_t* base, uint32_t device, uint32_t bit) {
    MarkDirty(base, device, kRegistersDirty0, uint64_t{1} << bit);
}

}  // namespace graphics::device_state
