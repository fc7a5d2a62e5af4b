// The ground polygon search's polygon test natively: the first polygon of a
// mesh slice under a point. It has no override; the ground height's callers'
// switch decides. The search over a cell's neighbours and links (the title's
// TrackMesh::FindTriangle) has no native of its own: the native ground height
// runs its steps inline over this test and mesh::CellInMesh.
//
// Precondition: the caller clears the flush bits of the context's
// floating-point image (guest::ClearFlushMode) before calling, as the
// translated entry does; an override that reaches these natives must do it.
#pragma once

#include <cstdint>

namespace track_collision {

// sub_820F72F8 TrackMesh::TriangleInSlice(r3 section, r4 slice, r5 point, r6
// skip) -> the index in the section's polygon array of the slice's first
// polygon whose outline holds the point in the x-z plane, -1 when none does;
// with `skip` not 0, polygons of kind 4 and 20 are passed over.
int32_t TrackMeshTriangleInSlice(uint8_t* base, uint32_t section, int32_t slice, uint32_t point, uint32_t skip);

}  // namespace track_collision
