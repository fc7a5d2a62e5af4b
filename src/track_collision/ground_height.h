// The ground under a point natively: the polygon search from the point's
// cell, the height of the polygon's plane or of a bent quad's two triangles,
// the colour between its vertices and its unit normal. No adapters: the
// callers' switch decides.
//
// Precondition: the caller clears the flush bits of the context's
// floating-point image (guest::ClearFlushMode) before calling, as the
// translated entry does; an override that reaches these natives must do it.
#pragma once

#include <cstdint>

namespace track_collision {

// sub_820F7468 TrackMesh::TriangleNormal(r3 out, r4 section, r5 polygon, r6 i,
// r7 j, r8 k): the cross product of (Vk - Vj) and (Vj - Vi) of the polygon's
// vertices i, j, k with w = the one word, written at out and normalised there.
void TrackMeshTriangleNormal(uint8_t* base, uint32_t out, uint32_t section, uint32_t polygon, uint32_t i, uint32_t j,
                             uint32_t k);

// The frame the translated TrackMesh::GroundHeight opens (the caller's r1 -
// 240) and its words that both forms write; QuadHeight's frame lies below it.
inline constexpr uint32_t kGroundHeightFrame = 240;
inline constexpr uint32_t kGroundSection = 80;   // the section searched, then found
inline constexpr uint32_t kGroundPolygon = 84;   // the polygon found
inline constexpr uint32_t kGroundNormal = 96;    // the polygon's normal, 16 bytes
inline constexpr uint32_t kQuadHeightFrame = 208;
inline constexpr uint32_t kQuadFirstNormal = 80;
inline constexpr uint32_t kQuadSecondNormal = 96;
inline constexpr uint32_t kQuadCorners = 112;    // (V.x - p.x, V.z - p.z) of each corner, 16 bytes apart

// Result codes of the ground height besides the polygon's kind class.
inline constexpr int kNoGround = -1;
inline constexpr int kOutsideWindow = -2;

// sub_820F7AA0 TrackMesh::GroundHeight(r3 mesh record, r4 point, r5 cell, r6
// colour or 0, r7 normal or 0): -1 without a polygon under the point, -2 when
// the point lies outside the vertical window, else the polygon's kind class
// (its kind below 9, 4 for kind 20, 0 for others). Moves the point onto the
// surface. `frame` is the caller's r1 - 240, where the words at +80, +84 and
// +96..+111 are written as the translated form writes them.
int TrackMeshGroundHeight(uint8_t* base, uint32_t mesh, uint32_t point, uint32_t cell, uint32_t colour,
                          uint32_t normal, uint32_t frame);

}  // namespace track_collision
