// The pause-movie log's snapshots: while paused, the bytes of a movie record
// and of the guest objects reachable from it through up to three pointers,
// taken before and after each update, and the words that differ written as
// "change" lines ("in update", or "between" for what changed them since the
// previous update's end); words that change all the time are listed once a
// second as busy and then kept quiet. Main guest thread only.
#pragma once

#include <cstdint>

#include "debug/pause_movie_state.h"

namespace debug::pause_movie {

// At the start of a movie update (r4 its second argument): notes the pause,
// rediscovers the movie's objects once a second, writes the busy words once
// a second, takes the before snapshot and writes what changed since the
// previous update's end.
void SnapshotBefore(uint8_t* base, uint32_t movie, uint32_t r4, const Pass& pass);
// At the end of that update: when its start was paused, takes the after
// snapshot and writes what the update changed.
void SnapshotAfter(uint8_t* base, uint32_t movie, const Pass& pass);

// Forgets every movie's objects, snapshots and statistics (tests).
void ResetSnapshots();

}  // namespace debug::pause_movie
