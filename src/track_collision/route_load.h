// The course route's preparation and completion natively, behind
// native_collision_world (they allocate nothing).
#pragma once

#include <cstdint>

namespace track_collision {

// sub_820F8600 TrackRoute::Prepare(route record): the file word cleared and
// the state set to 1; the slice total is kept.
void TrackRoutePrepare(uint8_t* base, uint32_t route);

// sub_820F9050 TrackRoute::OnLoaded(route record), on the thread that
// completes the read. The read the load noted is taken back first: a
// completion no load asked for changes nothing (one error line); one whose
// buffer a free gave up releases that buffer and leaves the record alone.
// Otherwise the file passes its checks (a refusal ends the title), is
// relocated, adjusted by the race's route options (each entry's slice
// checked as it is applied) and its slice counts summed, and the state set to
// 2 with release order. False, having changed nothing, only for a stale
// buffer that is no page allocation of the native layer: the translated
// completion must release it.
bool TrackRouteOnLoaded(uint8_t* base, uint32_t route);

}  // namespace track_collision
