// The course files' states under which the per-tick entry points must do
// nothing: a course whose files are still being read, one with only the
// mesh or only the route relocated, and one after the unload (the route's
// state 0, the mesh's still 2 with its file word cleared).
#pragma once

#include <cstdint>
#include <ostream>

namespace track_collision_test {

struct NotReady {
    const char* name;
    uint32_t mesh_state, route_state;
    bool mesh_file;  // the mesh record still names its file
};

inline void PrintTo(const NotReady& c, std::ostream* os) { *os << c.name; }

inline constexpr NotReady kNotReady[] = {
    {"PreparedCourse", 1, 1, true},
    {"MeshOnly", 2, 1, true},
    {"RouteOnly", 1, 2, true},
    {"AfterUnload", 2, 0, false},
};

}  // namespace track_collision_test
