// The course's unload: the collision world, the course mesh and route, and
// the course's collision object, freed when a race ends.
#pragma once

#include <cstdint>

namespace track_collision {

// Guest records the unload frees.
inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
inline constexpr uint32_t kMeshRecord = 0x826C5B1Cu;
inline constexpr uint32_t kCourseCollisionGlobal = 0x826C5B28u;

// sub_820FEFB0 TrackCollision::Unload(). When the collision world can be
// torn down natively, the mesh's and the route's blocks are page allocations
// of the native layer (a route without a file fails) and the course object is
// 0 or a heap block of the layer: the world torn down, the mesh and the route
// freed, the course object deleted (its global keeps the freed address), and
// true. Otherwise false, having changed nothing: the translated function must
// run instead.
bool TrackCollisionUnload(uint8_t* base);

}  // namespace track_collision
