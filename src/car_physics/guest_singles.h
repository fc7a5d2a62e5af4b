// Guest words as the natives that keep the guest's floating-point register
// values read and write them: big-endian words and bytes, a single loaded
// into a double as lfs forms it and stored back as stfs does, a single read
// and written as a float for the natives that compute in floats, and a
// signed word converted through its 64-bit image as the title converts it.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "ppc_float_ops.h"

namespace car_physics::guest_singles {

inline uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline uint8_t Byte(uint8_t* base, uint32_t address) { return guest::load_be<uint8_t>(base, address); }
inline double Single(uint8_t* base, uint32_t address) { return ppc_ops::SingleBitsToDouble(Word(base, address)); }
inline void PutSingle(uint8_t* base, uint32_t address, double value) { ppc_ops::Stfs(base, address, value); }
inline void PutWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
inline void PutByte(uint8_t* base, uint32_t address, uint8_t value) { guest::store_be<uint8_t>(base, address, value); }
// A word copied from one address to another, and the four words of a vector.
inline void MoveWord(uint8_t* base, uint32_t to, uint32_t from) { PutWord(base, to, Word(base, from)); }
inline void MoveVector(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 16; k += 4) MoveWord(base, to + k, from + k);
}
// A signed word as the title converts it: its 64-bit image (sign word, then
// the word) stored at `at`, loaded back and converted, rounded to single.
inline double ConvertSigned(uint8_t* base, uint32_t at, uint32_t word) {
    const int32_t n = static_cast<int32_t>(word);
    PutWord(base, at, n < 0 ? 0xFFFFFFFFu : 0u);
    PutWord(base, at + 4, word);
    return ppc_ops::Frsp(static_cast<double>(n));
}
// A single kept as a float: its bits read and written as they stand, so a
// signalling NaN stays one (no conversion to double on the way).
inline float Float(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void PutFloat(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

}  // namespace car_physics::guest_singles
