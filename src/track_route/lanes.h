// The route's lanes natively: where a lane of a slice lies, and which lane
// of a slice a point is on.
#pragma once

#include <cstdint>

namespace track_route {

// The title words the lanes read on every call: C1, C0 and CH.
inline constexpr uint32_t kLaneOne = 0x82000A30u;   // C1
inline constexpr uint32_t kLaneZero = 0x82000A34u;  // C0
inline constexpr uint32_t kLaneHalf = 0x82001BE4u;  // CH

// sub_820F8668 TrackRoute::LanePoint: out = {side_x u + x, y, side_z u + z,
// C1} of the slice the position record at `position` names, with u = width
// (l - (n - C1) CH) / n for n the slice's lane count and l the lane clamped
// from above to n - 1 (a negative lane is kept). A slice without lanes
// divides by zero and writes the non-finite point that gives.
void LanePoint(uint8_t* base, uint32_t route, uint32_t out, uint32_t position, int lane);

// sub_820F8920 TrackRoute::LaneAt: the lane, 0 to n - 1, of the point's
// place across the slice the position names (0 for fewer than two lanes,
// the point not read; 0 for a place that is NaN).
uint32_t LaneAt(uint8_t* base, uint32_t route, uint32_t point, uint32_t position);

}  // namespace track_route
