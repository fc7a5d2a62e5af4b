// The course mesh's and route's frees: each record's page allocations given
// back to the native allocation layer, behind native_collision_world and the
// native heap.
#pragma once

#include <cstdint>

namespace track_collision {

// sub_820F6940 TrackMesh::Free(mesh record). The scratch block's page (its
// word +4), the scratch block and the file are freed in that order, and the
// record's scratch and file words cleared; the state word is kept. True when
// it did the work, with the file's release result (0 when there was no file)
// in *result; false, having changed nothing, when a block it would free is no
// page allocation of the native layer.
bool TrackMeshFree(uint8_t* base, uint32_t mesh, uint32_t* result);

// sub_820F8618 TrackRoute::Free(route record). The state cleared, the file
// freed and its word cleared; the slice total is kept. True when it did the
// work, with the release result in *result; false, having changed nothing,
// when the file (0 included) is no page allocation of the native layer.
bool TrackRouteFree(uint8_t* base, uint32_t route, uint32_t* result);

// The checks of the two frees alone: true when TrackMeshFree and
// TrackRouteFree would do the work on these records.
bool MeshFreeable(const uint8_t* base, uint32_t mesh);
bool RouteFreeable(const uint8_t* base, uint32_t route);

}  // namespace track_collision
