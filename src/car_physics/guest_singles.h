// Guest words as the natives that keep the guest's floating-point register
// values read and write them: big-endian words and bytes, a single loaded
// into a double as lfs forms it and stored back as stfs does, and a single
// read and written as a float for the natives that compute in floats.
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
// A word copied from one address to another.
inline void MoveWord(uint8_t* base, uint32_t to, uint32_t from) { PutWord(base, to, Word(base, from)); }
// A single kept as a float: its bits read and written as they stand, so a
// signalling NaN stays one (no conversion to double on the way).
inline float Float(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void PutFloat(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

}  // namespace car_physics::guest_singles
