// What the resets' natives share: the title's constants they copy and the
// guest word accessors, by width.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace ai_drivers::reset_words {

// The K words the resets store. They are only copied, so they move as
// 32-bit words and a signalling NaN survives.
inline constexpr uint32_t kZero = 0x82000A34u;           // the zero
inline constexpr uint32_t kOne = 0x82000A30u;            // the one
inline constexpr uint32_t kFarSpeed = 0x82001FC0u;       // the free target speed, the speed caps
inline constexpr uint32_t kFarGap = 0x820027A4u;         // a cleared AiOther's gap
inline constexpr uint32_t kNoContact = 0x82001BE0u;      // a cleared AiOther's contact time
inline constexpr uint32_t kHandedOverSpeed = 0x82008948u;// the fixed target speed once handed over

inline uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
inline uint16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
inline void SetHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }
inline void SetByte(uint8_t* base, uint32_t address, uint8_t value) { guest::store_be<uint8_t>(base, address, value); }
inline void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }

}  // namespace ai_drivers::reset_words
