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

bool TrackCollisionWallHits(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t*) { Unbuilt("TrackCollisionWallHits"); }
bool WallQueryGatherCells(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t*) { Unbuilt("WallQueryGatherCells"); }
uint32_t WallQueryAddCell(uint8_t*, uint32_t, uint32_t, uint32_t) { Unbuilt("WallQueryAddCell"); }
void WallQueryAddHit(uint8_t*, uint32_t, uint32_t) { Unbuilt("WallQueryAddHit"); }
uint32_t WallQueryModeSkips(uint8_t*, uint32_t) { Unbuilt("WallQueryModeSkips"); }
uint32_t WallQueryIgnoresWall(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) { Unbuilt("WallQueryIgnoresWall"); }
}  // namespace track_collision
