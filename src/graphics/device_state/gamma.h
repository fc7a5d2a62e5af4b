// The display gamma ramp of the device: 3 x 256 big-endian u16 entries (red,
// green, blue) at kGammaRamp, stored through the host display's gamma curve.
#pragma once

#include <cstdint>

namespace graphics::device_state {

inline constexpr uint32_t kGammaRampEntries = 768;
inline constexpr uint32_t kGammaRampBytes = 2 * kGammaRampEntries;

// Device::SetGammaRamp (0x822A3A20) for a ramp of 768 big-endian u16 at
// `ramp`: false, with nothing written, when the device's ramp is not a plain
// guest range; true otherwise.
bool SetGammaRamp(uint8_t* base, uint32_t device, uint32_t ramp);

}  // namespace graphics::device_state
