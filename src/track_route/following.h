// Following a point along the route and the point of a route position,
// natively. Neither has an override: the native track position calls them
// directly, whatever the route's switch says.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820FB680 TrackRoute::Follow: moves the route position at `position` to
// one whose slice holds the point at `point`, from where it was; `previous`
// is the position record whose section the full search starts from.
// `scratch` is its frame (the caller's r1 - 176): the working words at +80 to
// +95. It carries sub_820FB100 TrackRoute::NoteShoulder.
//
// Precondition: the caller has cleared the flush bits (guest::ClearFlushMode
// on its context) before the call, as the translated entry does on entering
// scalar code. Follow takes no context and computes in the host's current
// mode, so with the flush bits set a denormal difference or squared distance
// would flush to zero and the result would differ from the translated one; the
// native track position must clear them before it calls Follow.
void Follow(uint8_t* base, uint32_t route, uint32_t position, uint32_t point, uint32_t previous, uint32_t scratch);

// sub_820FA860 TrackRoute::Point: the slice point of the normalised position
// (x, y, z and the title's w) at `out`, unless it cannot be normalised; the
// position word itself is not changed. The copy is normalised at scratch +
// 80 (the caller's r1 - 112). It copies words and computes no float, so it
// needs no flush mode of its own.
void Point(uint8_t* base, uint32_t route, uint32_t out, uint32_t position, uint32_t scratch);

}  // namespace track_route
