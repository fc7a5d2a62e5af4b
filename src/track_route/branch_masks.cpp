// The branch masks for native callers: which ahead links of a section lead
// into sections that a mask selects.
#include "track_route/branch_mask.h"

#include "guest/once_log.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"

namespace track_route {

BranchMatch FirstBranchMatching(uint8_t* base, uint32_t route, uint32_t section_record, uint32_t mask) {
    BranchMatch match;
    for (uint32_t link = 0; link < 3; ++link) {
        const int16_t to = LinkSection(base, section_record, link);
        if (!LinkInRoute(base, route, to)) continue;
        const uint32_t ahead = SectionRecord(base, route, static_cast<uint16_t>(to));
        const uint32_t kind = KindOf(base, ahead) & 15u;
        if (kind == 2 || kind == 4) continue;
        if (!MaskSelectsGroup(GroupOf(base, ahead), mask)) continue;
        if (match.count == 0) {
            match.section = static_cast<uint16_t>(to);
            match.link = link;
        }
        ++match.count;
    }
    QEL_LOG_ONCE("sub_820F8BD0 TrackRoute::BranchesMatching");
    return match;
}

}  // namespace track_route
