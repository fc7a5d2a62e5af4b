// The course's route as the route ranges read it: its record, the lists'
// capacity, the side links the ranges take across, and the one way every
// range operation (native and translated) reads a section's record, its slice
// count and its links.
//
// qel-fix: the route's load counts and logs links whose section lies outside
// sections 0..N-1 and leaves them in place, and a range's ends or a tested
// position may name such a section too; the title would index the section
// table with it and read past the file. Here a section number outside the
// route names no record (kNoRecord): it has no slices and no links. A link
// whose section lies outside the route is no link (-1), as every other route
// operation takes it (track_route::LinkInRoute).
#pragma once

#include <cstdint>

#include "track_route/route_links.h"
#include "track_route/route_position.h"

namespace track_zones {

// The course's route record (its file's section table).
inline constexpr uint32_t kCourseRoute = 0x826C5B10u;
// A range's branch and excluded lists hold 64 section numbers each.
inline constexpr uint32_t kRangeListCapacity = 64;
// The side links the ranges take across: 6 to 9.
inline constexpr uint32_t kFirstSideLink = 6, kLastSideLink = 9;
// What RouteSection answers for a number outside the route.
inline constexpr uint32_t kNoRecord = 0;

// Section `number` (the low 16 bits, signed) of the course's route: its
// record's address, or kNoRecord when the number lies outside 0..N-1.
inline uint32_t RouteSection(const uint8_t* base, int32_t number) {
    const auto section = static_cast<int16_t>(number);
    if (!track_route::LinkInRoute(base, kCourseRoute, section)) return kNoRecord;
    return track_route::SectionRecord(base, kCourseRoute, static_cast<uint16_t>(section));
}

// A section record's slice count; 0 for kNoRecord.
inline int16_t SectionSlices(const uint8_t* base, uint32_t record) {
    return record == kNoRecord ? int16_t{0} : track_route::SliceCountOf(base, record);
}

// Link `link`'s section of a section record; -1 for kNoRecord and for a link
// whose section lies outside the route.
inline int16_t SectionLink(const uint8_t* base, uint32_t record, uint32_t link) {
    if (record == kNoRecord) return -1;
    const int16_t linked = track_route::LinkSection(base, record, link);
    return track_route::LinkInRoute(base, kCourseRoute, linked) ? linked : int16_t{-1};
}

}  // namespace track_zones
