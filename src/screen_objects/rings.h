// The screen object's rings natively: the 20 rings of 36 spokes that the
// set-up builds, each point filed under its quantised position in the UV map.
#pragma once

#include <cstdint>
#include <optional>

namespace screen_objects {

// The registers the guest functions leave that a caller may see.
struct RingResult {
    uint32_t r3 = 0;
    double f1 = 0;
};

// ScreenObject::AddRingPoint (0x82132778) with its temporaries where the
// guest function keeps them below `frame` (its entry r1): the entry (f64 qy,
// f32 u, f32 v) at frame - 176, the temporary column at - 144, the pair (qx,
// column) at - 128 and its copy at - 96. nullopt, nothing changed, without
// the process heap, with a full map, or with a full column for qx. On
// success, the r3 and f1 the guest function leaves (its last calls').
std::optional<RingResult> AddRingPoint(uint8_t* base, uint32_t object, float x, float y, float u, float v,
                                     uint32_t frame);

// ScreenObject::BuildRings (0x821329B8) from its entry r1: the 1,440 ring
// vertices appended and filed. nullopt, nothing written, without the process
// heap, when the UV map is not empty or when the vertices would not fit
// after the count. On success, the r3 and f1 the guest function leaves.
std::optional<RingResult> BuildRings(uint8_t* base, uint32_t object, uint32_t r1);

}  // namespace screen_objects
