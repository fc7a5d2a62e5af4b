// The title's words that the mesh lookups and the ground polygon search read
// from the guest image on every use.
#pragma once

#include <cstdint>

namespace track_collision::mesh_constants {

inline constexpr uint32_t kOne = 0x82000A30u;              // numerator of a centroid's weight 1/n
inline constexpr uint32_t kZero = 0x82000A34u;             // start of the corner sums; a containing slice's distance
inline constexpr uint32_t kHeightTolerance = 0x82001BDCu;  // how far from a slice's height a point may lie
inline constexpr uint32_t kOutcodeMargin = 0x82001FD8u;    // widening of a section's box
inline constexpr uint32_t kEdgeTolerance = 0x820029D8u;    // how far outside an edge a point may lie
inline constexpr uint32_t kCentroidAxisLimit = 0x82002A28u;  // per axis, from a slice's centroid
inline constexpr uint32_t kCentroidLimit = 0x8200681Cu;      // squared, from a slice's centroid
// The neighbour search's four slice offsets, signed words tried in order.
inline constexpr uint32_t kSliceOffsets = 0x8200680Cu;
inline constexpr uint32_t kSliceOffsetCount = 4;

}  // namespace track_collision::mesh_constants
