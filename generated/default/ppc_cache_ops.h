// The cache instructions that write memory, as the guest's data cache does
// them: dcbz128 zeroes the 128-byte line that holds its address.
#pragma once

#include <cstdint>
#include <cstring>

namespace ppc_ops {

inline constexpr uint32_t kCacheLine = 128;

// dcbz128 rA,rB: the 128 bytes of the line holding ea set to zero. An aligned
// line never straddles the top of the window.
inline void Dcbz128(uint8_t* base, uint32_t ea) { std::memset(base + (ea & ~(kCacheLine - 1)), 0, kCacheLine); }

}  // namespace ppc_ops
