// The car overlays' smoke step, natively: the same guest words as the
// translated CarOverlays::UpdateSmoke, on that function's own frame, with
// the smoke's setters and race_overlays::EmitSmoke called directly.
#pragma once

#include <cstdint>

namespace race_overlays {

// What the translated step leaves in the registers it does not keep: r3 (the
// last wheel's smoke, as its SetVelocity leaves it) and f1 (the last value
// a callee returned in it).
struct SmokeStepEnd {
    uint32_t r3;
    double f1;
};

// sub_82125B60 CarOverlays::UpdateSmoke(r3 this) on the translated
// function's frame `frame` (the caller's r1 - 400): the region ends at +80
// and +96, the SmokeFrame at +112, the wheel position at +208, then for each
// wheel the frame, the region, the ground and dust emissions and the last
// position. False, with nothing written, when for any of the four smokes (in
// wheel order) its word is 0, its N is 0, 0xFFFFFFFF or above 65,536, the
// wheel's accumulator overlaps its N word, or a puff's matrix lies above
// 0x9FFFFFFF or may share memory with the frame's. Called in the scalar mode.
bool UpdateSmoke(uint8_t* base, uint32_t car_overlays, uint32_t frame, SmokeStepEnd* end);

}  // namespace race_overlays
