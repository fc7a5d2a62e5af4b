// The course's route as the route ranges read it: its record, the lists'
// capacity and the side links the ranges take across.
#pragma once

#include <cstdint>

#include "track_route/route_position.h"

namespace track_zones {

// The course's route record (its file's section table).
inline constexpr uint32_t kCourseRoute = 0x826C5B10u;
// A range's branch and excluded lists hold 64 section numbers each.
inline constexpr uint32_t kRangeListCapacity = 64;
// The side links the ranges take across: 6 to 9.
inline constexpr uint32_t kFirstSideLink = 6, kLastSideLink = 9;

// Section `number` of the course's route: its record's address.
inline uint32_t RouteSection(const uint8_t* base, int16_t number) {
    return track_route::SectionRecord(base, kCourseRoute, static_cast<uint16_t>(number));
}

}  // namespace track_zones
