// Guest physical memory as the renderer reaches it: the mapped physical
// window is 512 MiB, and the byte at physical address p is the byte the guest
// sees at 0xA0000000 + p (the first physical view; every physical view
// shares these bytes, and the guest window maps nothing past 4 GiB).
#pragma once

#include <cstdint>

namespace native {

inline constexpr uint32_t kPhysicalSize = 0x20000000u;
inline constexpr uint32_t kPhysicalMask = 0x1FFFFFFFu;
inline constexpr uint32_t kPhysicalViewBase = 0xA0000000u;

// The host byte of physical address p (p below kPhysicalSize).
inline uint8_t* PhysicalByte(uint8_t* base, uint32_t p) { return base + kPhysicalViewBase + p; }
inline const uint8_t* PhysicalByte(const uint8_t* base, uint32_t p) { return base + kPhysicalViewBase + p; }

}  // namespace native
