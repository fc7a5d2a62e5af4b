// Not built yet: each entry ends the process naming itself.
#include <cstdio>
#include <cstdlib>

#include "track_collision/wall_query.h"

namespace track_collision {
namespace {
[[noreturn]] void Unbuilt(const char* name) {
    std::fprintf(stderr, "unbuilt native called: %s\n", name);
    std::abort();
}
}  // namespace

uint32_t WallQueryEdgesAcrossWall(uint8_t*, uint32_t, uint32_t) { Unbuilt("WallQueryEdgesAcrossWall"); }
uint32_t SegmentsIntersect2D(uint8_t*, uint32_t, uint32_t) { Unbuilt("SegmentsIntersect2D"); }
bool EndsInsideSides(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool*, bool*) { Unbuilt("EndsInsideSides"); }
}  // namespace track_collision
