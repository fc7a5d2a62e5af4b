// The constructor that sets the w of each row of a 4x4 matrix element to 1.
#pragma once

#include <cstdint>

namespace matrix_math {

// The title's constant 1.0 (a big-endian float word).
inline constexpr uint32_t kOneConstant = 0x82000A30;

// sub_8209B038 (an element constructor, r3 = the element): copies the word
// of 1.0 into +0xC, +0x1C, +0x2C and +0x3C; nothing else changes.
void SetWsToOne(uint8_t* base, uint32_t element);

}  // namespace matrix_math
