// Measuring along the route, natively: slices between two positions across
// the sections' links, and the length of a walk along a list of sections.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820F9278 TrackRoute::Distance: from the position at `a` to the one at
// `b`, in slice lengths. Across sections `linked` (when not null) is set to
// whether a chain of at most three links joins them; on one section it is
// not written.
float Distance(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, bool* linked);

// sub_820F8720 TrackRoute::LinkDistance: the depth-first search through the
// links that Distance runs; the accumulator gains the chain's length when
// one is found. Native callers only (Distance).
bool LinkDistance(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, float& accumulator, int depth);

// sub_820FA9D0 TrackRoute::PathDistance: the length of the walk from `a` to
// `b` (route position words: section high) along the `count` s16 sections
// at `path`. `scratch` is its frame (the adapter's r1 - 288), words +80 to
// +188.
float PathDistance(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, uint32_t path, int count, uint32_t scratch);

}  // namespace track_route
