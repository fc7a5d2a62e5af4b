// The course's unload: the collision world, the course mesh and route, and
// the course's collision object, freed when a race ends.
#pragma once

#include <cstdint>

namespace track_collision {

// Guest records the unload frees.
inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
inline constexpr uint32_t kMeshRecord = 0x826C5B1Cu;
inline constexpr uint32_t kCourseCollisionGlobal = 0x826C5B28u;

// sub_820FEFB0 TrackCollision::Unload(). True when it did the work; false,
// having changed nothing, when the translated function must run instead.
// The course mesh's and route's frees have no native form yet, so the
// course's own blocks cannot be freed here: once the world has passed its
// teardown's check, the unload is still left to the translated function.
bool TrackCollisionUnload(uint8_t* base);

}  // namespace track_collision
