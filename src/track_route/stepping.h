// The route's single steps for native callers (the native normalising loops
// carry them; the steps have no override of their own): a position whose
// offset ran off its section carried into the section behind or ahead. Each
// makes the tests of its translated form in the same order, writes the
// position only when it steps, and answers whether it stepped. A link whose
// section lies outside the route is no link.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820F8A58 TrackRoute::StepBack: links 5, then 4, when the section
// behind is neither of kind 1 or 3 nor of group 7, 13 or 29 and has a link
// back of its own; else link 3. The offset gains the entered section's slice
// count (16 bits, wrapping).
bool StepBack(uint8_t* base, uint32_t route, uint32_t position);

// sub_820F8B48 TrackRoute::StepForward: links 2, then 1, into a section of
// kind other than 2 or 4; else link 0. The offset loses `count`, the left
// section's slice count (16 bits, wrapping).
bool StepForward(uint8_t* base, uint32_t route, uint32_t position, int32_t count);

// sub_820F8C58 TrackRoute::StepAlongPath: the first entry of the path (s16
// sections at `path`, ended by a negative one) that one of links 0, 1, 2
// leads to, those links tried in order for each entry. The offset loses
// `count`. A path without its end within the scan bound is taken as ended
// there, with one error line.
bool StepAlongPath(uint8_t* base, uint32_t route, uint32_t position, int32_t count, uint32_t path);

}  // namespace track_route
