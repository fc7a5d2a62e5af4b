// The car overlays' two particle steps, natively: the same guest words as
// the translated CarOverlays::UpdateParticlesB and UpdateParticlesC, on
// those functions' own frames, with the lists' natives called directly.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_821252D0 CarOverlays::UpdateParticlesB(this) on the translated step's
// frame `frame` (the caller's r1 - 256). False, with nothing written, when
// one of the four lists (+360 to +372) has a count of 0 or 0xFFFFFFFF.
// Otherwise ONE at +92; unless DebugSwitchOff answers non-zero, for the
// model points 4 to 7 that the model has: the body's matrix at +112, the
// point at +96, copied to +80 with its x less the float at 0x82001FBC and
// transformed by the matrix inside the draw-step aid, then list j's
// emission there with the vehicle's float +6256 as the rate, and its
// position. A list word of 0 is left out with its line, as the translated
// step does. Called in the scalar mode.
bool UpdateParticlesB(uint8_t* base, uint32_t car_overlays, uint32_t frame);
// sub_82125798 CarOverlays::UpdateParticlesC(this) on the frame at the
// caller's r1 - 240: ONE at +92; for the model points 14 to 17 the model
// has, the point in world space at +80 as above (no offset), list j's
// emission there unless it is behind the camera, then its position and the
// view's speed in km/h.
void UpdateParticlesC(uint8_t* base, uint32_t car_overlays, uint32_t frame);

}  // namespace race_overlays
