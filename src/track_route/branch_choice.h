// Which way a route position goes where plain normalising is not what the
// caller wants, natively: through the n-th admissible branch, to the nearest
// slice a world point lies on, or back onto the main road.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820FA4A8 TrackRoute::TakeBranch: 1 for a normal position; else the
// position leaves its section through the n-th admissible link (n the s32 at
// guest address `branch`) and the answer is Normalize's, or 0 without an
// n-th link (the position unchanged). Native callers only (Follow).
uint32_t TakeBranch(uint8_t* base, uint32_t route, uint32_t position, uint32_t branch);

// sub_820FB2B0 TrackRoute::FullSearch: the nearest slice the point at
// `point` lies on, searched from the sections `first` and `second` (each the
// low 16 bits as s16, -1 for none), then over the whole route; the result is
// written to the position word. `scratch` is its frame (Follow's frame -
// 192): candidate at +80, best at +84, OnSlice's distance at +88, OnSlice's
// frame at scratch - 128. Native callers only (Follow).
void FullSearch(uint8_t* base, uint32_t route, uint32_t position, uint32_t point, uint32_t first, uint32_t second,
                uint32_t scratch);

// sub_820FA728 TrackRoute::ToMainRoad: the position moved onto the main road
// (with `keep` non-zero, as far past the junction as it lay before it);
// Normalize's answer there, or 0 when no main-road section lies within ten
// sections either way. The working position is at scratch + 80 (the
// adapter's r1 - 144).
uint32_t ToMainRoad(uint8_t* base, uint32_t route, uint32_t position, uint32_t keep, uint32_t scratch);

}  // namespace track_route
