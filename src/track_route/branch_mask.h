// Branch masks: a section matches a u32 mask when 1 shifted left by (its
// group mod 64) in 32 bits shares a bit with the mask. The shift is the
// guest's slw, which gives 0 for counts of 32 to 63, so groups whose value
// mod 64 is 32 or more never match; a host shift by 32 or more is never made.
// Both forms of TrackRoute::BranchesMatching decide here.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"

namespace track_route {

inline bool MaskSelectsGroup(uint32_t group, uint32_t mask) {
    const uint32_t bit = static_cast<uint32_t>(ppc_ops::Slw(1, ppc_ops::Rlwinm(group, 0, 26, 31)));
    return (bit & mask) != 0;
}

// What track_route::FirstBranchMatching finds among a section's ahead links.
struct BranchMatch {
    uint32_t count = 0;    // matching links, 0 to 3
    uint16_t section = 0;  // the first matching link's section (0 with none)
    uint32_t link = 0;     // its link index, 0 to 2 (0 with none)
};

// sub_820F8BD0 TrackRoute::BranchesMatching for native callers: the same tests
// in the same order over the ahead links of the section record at
// `section_record` against the mask word `mask` (by value); writes nothing.
BranchMatch FirstBranchMatching(uint8_t* base, uint32_t route, uint32_t section_record, uint32_t mask);

}  // namespace track_route
