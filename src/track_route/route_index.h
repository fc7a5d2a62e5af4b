// The route index, one number for every slice of the route in section order,
// and the clamping of a position through it. A position travels packed in a
// 32-bit value with the section in the high half and the offset (as u16) in
// the low half. The three read the course's route record at 0x826C5B10.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820AB408 TrackRoute::ToIndex: the offset plus the slice counts of the
// sections below the position's; a section below 0 counts as section 0, one
// at or past the last as the section after the last.
int32_t ToIndex(uint8_t* base, uint32_t packed);

// sub_820AB498 TrackRoute::FromIndex: the packed position of a route index,
// passing over sections of 0 slices; an index below 0 gives (0, 0), one at
// or past the route's slice total the last slice of the last section.
uint32_t FromIndex(uint8_t* base, uint32_t index);

// sub_820F8420 TrackRoute::ClampPosition: FromIndex(ToIndex(packed)) written
// to the position at `out` (section, then offset). Writes nothing else.
void ClampPosition(uint8_t* base, uint32_t out, uint32_t packed);

}  // namespace track_route
