// A free of a course record whose file the archive may still be reading
// into: a record in state 1 (prepared and asked for) whose file word is a
// read still outstanding. Both forms of the mesh's and the route's frees ask
// here before they release the file.
#pragma once

#include <cstdint>
#include <string_view>

namespace track_collision {

// True when the buffer is left to its read's completion, which releases it:
// the caller clears the file word without releasing it (its result is 0).
// Writes one error line naming the function and the buffer. False for any
// other state or a file of 0, with no line. The record's state word (at
// `state`) is read under the loads' table lock, so that a completion running
// on the streaming thread has either stored it or not begun.
bool LeaveReleaseToCompletion(std::string_view function, std::string_view kind, const uint8_t* base, uint32_t record,
                              uint32_t state, uint32_t file);

}  // namespace track_collision
