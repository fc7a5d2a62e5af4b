// The route's slice points natively: the centre and cross-section ends of a
// slice and the scaled centre (types 0 to 4); the points placed along a
// direction (types 5 to 16) are declined and left to the translated function.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820F9768 TrackRoute::SlicePoint(r3 out, r4 type, r5 section, r6 slice).
// Writes the point's x, y, z at out for types 0 to 4 and nothing for types
// 17 and above, and returns true; returns false for types 5 to 16 before
// anything is read or written.
bool SlicePoint(uint8_t* base, uint32_t out, uint32_t type, uint32_t section, uint32_t slice);

}  // namespace track_route
