// The field-by-field copies of a vehicle's wheel block and axle block, with
// which the racer snapshots save and restore a vehicle. Words and bytes are
// moved raw; each vector is moved as a 16-byte unit at its address taken down
// to the 16-byte boundary, as the title's vector loads and stores take it.
#pragma once

#include <cstdint>

namespace car_physics {

// Wheel::Copy (0x820B0A50): the 360-byte wheel block; +18, +19, +40 to +47
// and +100 to +111 of the destination keep their values.
void WheelCopy(uint8_t* base, uint32_t destination, uint32_t source);
// WheelRecord2::Copy (0x820B0CC0): the six vectors at +0 to +80 and the
// words +96 to +116; +120 to +127 of the destination keep their values.
void WheelRecord2Copy(uint8_t* base, uint32_t destination, uint32_t source);

}  // namespace car_physics
