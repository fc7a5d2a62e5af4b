// The title's constant words, copied raw wherever a routine stores a constant
// lane and read from guest memory wherever one is an operand.
#pragma once

#include <cstdint>

namespace vector_library {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // the float 1.0 of the title's image
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // the float 0.0 of the title's image

}  // namespace vector_library
