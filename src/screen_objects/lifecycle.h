// The screen object's per-tick natives.
#pragma once

#include <cstdint>

namespace screen_objects {

// ScreenObject::SetSpeed (0x8212FCC8) of an idle object: the speed-updated
// mark, and the speed clamped to [ZERO, ONE], compared in double, a NaN
// stored as NaN. Declines (false, nothing written) while the object runs:
// the translated function then blends the effects back first.
bool SetSpeed(uint8_t* base, uint32_t object, double speed);

}  // namespace screen_objects
