// The route's links natively: the section a link leads to, the lane a lane
// becomes across a link, and the six special sections.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820F89F0 TrackRoute::Link: the section that link `link` (the low 16
// bits) of section `section` (the low 16 bits) leads to; without that link,
// the main link of the same direction (link 0 for indices 0 to 2, else link
// 3); without that either, the section itself as s16. A link whose section
// lies outside the route counts as no link.
int32_t Link(uint8_t* base, uint32_t route, uint32_t section, uint32_t link);

// sub_820F8CE8 TrackRoute::LinkLane, for native callers: -1 when the
// position's section has no link `link`, else lane map `link`'s s8 for the
// s16 lane at guest address `lane`. A link whose section lies outside the
// route counts as no link.
int32_t LinkLaneWith(uint8_t* base, uint32_t route, uint32_t position, int link, uint32_t lane);

// sub_820F8D38 TrackRoute::SpecialSection: 0 to 5 for sections 293, 230,
// 156, 20, 39 and 77 when the section's kind is 4 and the position's slice
// has slice kind 4; -1 otherwise.
int32_t SpecialSection(uint8_t* base, uint32_t route, uint32_t position);

}  // namespace track_route
