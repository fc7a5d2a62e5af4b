// A link's section taken as a link at all: the route file's load counts and
// logs links whose section lies outside sections 0..N-1 (besides -1, no
// link) and leaves them in place, so every use takes such a link as none,
// where the title would index the section table with it. Both forms of the
// stepping and the branch masks test their links here.
#pragma once

#include <cstdint>

#include "track_route/route_position.h"

namespace track_route {

// True when `linked` (a link's s16 section) names a section of the route at
// `route`: 0 <= linked < section_count.
inline bool LinkInRoute(const uint8_t* base, uint32_t route, int32_t linked) {
    return linked >= 0 && linked < SectionCountOf(base, route);
}

}  // namespace track_route
