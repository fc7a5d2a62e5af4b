// The wall query's check of the collision world's hit buffer before a hit
// record is written, shared by the native and the translated AddHit.
#pragma once

#include <cstdint>

namespace track_collision {

// qel-fix: the title's AddHit writes record capacity - 1 whatever the
// capacity, so a buffer of 0 or fewer records takes a hit before its start.
// True when the buffer has at least one record; otherwise an error line (at
// most once a second, track_collision/once_a_second.h) and no hit is written
// or counted.
bool WallHitBufferHasRoom(int32_t capacity);

}  // namespace track_collision
