// The address halves the race data's translated functions carry: a 32-bit
// offset split as addis rD,rA,Ha(x) followed by addi rD,rD,Lo(x) (or a load
// or store at Lo(x)), and the race data's pointer word as lis r11,-32148
// with its low half.
#pragma once

#include <cstdint>

#include "records/race_data.h"

namespace race_data_halves {

// The high half, adjusted for the sign of the low half, and the low half
// as the signed 16-bit field it is.
constexpr int64_t Ha(uint32_t offset) { return static_cast<int64_t>((offset + 0x8000u) >> 16) << 16; }
constexpr int32_t Lo(uint32_t offset) { return static_cast<int32_t>(static_cast<int16_t>(offset & 0xFFFFu)); }

// lis r11,-32148: the page of the race data's pointer word; the word is at
// its Lo (23340).
inline constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
inline constexpr int32_t kPointer = Lo(::race_data::kPointer);
static_assert(static_cast<uint32_t>(kGlobalsHigh + kPointer) == ::race_data::kPointer);

}  // namespace race_data_halves
