// The route's section tests natively: the slice test, the main road and a
// point's outcode against a section's box.
#pragma once

#include <cstdint>

namespace track_route {

// The title's margin CM that widens a section's box.
inline constexpr uint32_t kSectionMargin = 0x82002568u;

// sub_820F8DE8 TrackRoute::SliceTest: by the position's section kind K
// (kind & 15): K 1 or 2, 1 when the slice's mesh section is slice 0's; K 3,
// 1 unless the slice kind is 3; K 4, 1 when the slice kind is 4; else 0.
uint32_t SliceTest(uint8_t* base, uint32_t route, uint32_t position);

// sub_820F8E98 TrackRoute::IsMainRoad, for native callers: 0 for a section
// of kind 1 to 4 or of group 7, 8 or 29, else 1.
uint32_t IsMainRoad(uint8_t* base, uint32_t route, uint32_t position);

// sub_820F8EF0 TrackRoute::SectionOutcode, for native callers (who run with
// the flush bits clear): 1 / 2 for the point below / above section
// `section`'s box (the low 16 bits) in x, 4 / 8 in y, 16 / 32 in z, each
// bound widened by CM and rounded to single; a NaN sets no bit.
uint32_t SectionOutcode(uint8_t* base, uint32_t route, uint32_t point, uint32_t section);

}  // namespace track_route
