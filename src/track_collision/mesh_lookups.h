// The track mesh lookups natively: whether a slice holds a point, the slice
// of a section that holds it (near a hint or anywhere), the nearest slice,
// where a point lies against a section's box, and a slice's kind. None has an
// override: only native callers reach them, and their callers' switch
// decides. Each reads the mesh and the title's words and writes nothing but
// NearestSlice's distance word.
//
// Precondition: the caller clears the flush bits of the context's
// floating-point image (guest::ClearFlushMode) before calling, as the
// translated entry does; an override that reaches these natives must do it.
#pragma once

#include <cstdint>

namespace track_collision {

// sub_820F6A38 TrackMesh::SliceContains(r3 slice, r4 the section's points,
// r5 point) -> 1 when the point lies within the slice's height band, near
// its centroid and inside its outline; 0 otherwise.
int32_t TrackMeshSliceContains(uint8_t* base, uint32_t slice, uint32_t points, uint32_t point);

// sub_820F6BE8 TrackMesh::FindSlice(r3 section, r4 hint or -1, r5 point) ->
// the first slice from hint - 4 to hint + 3 (all slices for -1), clipped to
// the section, that holds the point; -1 when none does.
int32_t TrackMeshFindSlice(uint8_t* base, uint32_t section, int32_t hint, uint32_t point);

// sub_820F6C88 TrackMesh::NearestSlice(r3 section, r4 point, r5 best) -> the
// slice nearest the point among those nearer than the f32 at `best`, which
// it lowers; a slice that holds the point ends the search with the title's
// zero in `best`. -1 when no slice was nearer. The native track position
// search calls it inline.
int32_t TrackMeshNearestSlice(uint8_t* base, uint32_t section, uint32_t point, uint32_t best);

// sub_820F7D70 TrackMesh::SectionOutcode(r3 mesh record, r4 point, r5
// section) -> bits 0x01/0x02 below/above the box's x range, 0x04/0x08 its y
// band, 0x10/0x20 its z range, each widened by the title's margin. Reads the
// course's mesh record (the only one); the fourth parameter is not read.
int32_t TrackMeshSectionOutcode(uint8_t* base, uint32_t point, int32_t section, uint32_t ignored);

// sub_820F6A08 TrackMesh::SliceKind(r3 mesh record, r4 cell) -> the kind of
// the cell's slice; 0 for a cell outside the mesh's counts.
int32_t TrackMeshSliceKind(uint8_t* base, uint32_t mesh, uint32_t cell);

}  // namespace track_collision
