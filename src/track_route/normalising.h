// Normalising a route position for native callers: an offset that ran off
// either end of its section carried along the links into the section behind
// or ahead until it lies inside a section again. Each answers 1 when the
// position is normal on return, else 0 (then clamped to the first or last
// slice of the section without a predecessor or successor, or reset to
// {0, 0} when its section lies outside the route). Every loop is bounded by
// track_route::LoopGuard (loop_guard.h): a ring of sections that never holds
// the offset ends as the route's end does, with one error line.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820F9320 TrackRoute::NormalizeBack: steps back while the offset is
// negative. No override: native callers only.
uint32_t NormalizeBack(uint8_t* base, uint32_t route, uint32_t position);

// sub_820F9EA8 TrackRoute::NormalizeForward: steps ahead while the offset is
// at or past its section's slice count, a fork decided by the mask list at
// `masks` (u32 masks ended by 0; 0 for none, then the default preference).
// It carries sub_820F93A0 TrackRoute::StepForwardMasked. No override.
uint32_t NormalizeForward(uint8_t* base, uint32_t route, uint32_t position, uint32_t masks);

// sub_820F9FE8 TrackRoute::Normalize: back, then ahead with `masks`.
uint32_t Normalize(uint8_t* base, uint32_t route, uint32_t position, uint32_t masks);

// sub_820FA0F8 TrackRoute::NormalizePath: Normalize going ahead along the
// path at `path` first (s16 sections ended by a negative one; 0 for none),
// which carries sub_820F9F58 TrackRoute::NormalizeForwardPath.
uint32_t NormalizePath(uint8_t* base, uint32_t route, uint32_t position, uint32_t path, uint32_t masks);

}  // namespace track_route
