// Whether the course's mesh and route files are both relocated, for the
// per-tick entry points that read them: a defence for a caller outside the
// race's order (a query after the course's unload, which leaves the route's
// state at 0 while the mesh's stays 2 with its file 0).
#pragma once

#include <cstdint>
#include <string_view>

#include "track_collision/once_a_second.h"

namespace track_collision {

// The state words of the mesh record (0x826C5B1C +8) and the route record
// (0x826C5B10 +8); 2 once the file is loaded and relocated.
inline constexpr uint32_t kMeshStateWord = 0x826C5B24u;
inline constexpr uint32_t kRouteStateWord = 0x826C5B18u;
inline constexpr uint32_t kFileReady = 2;

// A course file record's state word at `address`. The completions store it
// last, with release order, once the file is relocated; this load pairs with
// that store (acquire order), so a reader that sees 2 sees every relocated
// word. A word off a 4-byte boundary is no completion's and is read as it
// lies.
uint32_t FileState(const uint8_t* base, uint32_t address);

// Both states 2 (each read through FileState). Reads only the two state
// words.
bool CourseFilesReady(const uint8_t* base);

// The warning that `entry` ran with the files not both ready, logged at most
// once a second (the states read again for the line).
void WarnCourseFilesNotReady(const uint8_t* base, std::string_view entry);

// For tests: the next warning is logged whenever it comes, and the limiter
// reads the steady clock again.
void ResetCourseFilesWarningForTest();

// For tests: the limiter reads `clock` instead of the steady clock until the
// next ResetCourseFilesWarningForTest (an empty function is the steady clock),
// so that a count of warnings does not hang on how long the calls took. The
// clock is the one every once-a-second limiter reads (SetLimiterClockForTest).
using CourseFilesWarningClock = LimiterClock;
void SetCourseFilesWarningClockForTest(CourseFilesWarningClock clock);

}  // namespace track_collision
