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

void WallQueryTestCell(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) { Unbuilt("WallQueryTestCell"); }
uint32_t WallQueryCornersThroughWall(uint8_t*, uint32_t, uint32_t) { Unbuilt("WallQueryCornersThroughWall"); }
float DotTo(uint8_t*, uint32_t, uint32_t, uint32_t) { Unbuilt("DotTo"); }
}  // namespace track_collision
