#include "track_route/stepping.h"

#include "guest/byte_order.h"
#include "track_route/list_bound.h"
#include "track_route/route_links.h"
#include "track_route/section_fields.h"

namespace track_route {
namespace {

// A link of the section record `from`: its s16 section, and whether that
// names a section of the route.
struct Link {
    int16_t section;
    bool present;
};
Link LinkOf(const uint8_t* base, uint32_t route, uint32_t from, uint32_t link) {
    const int16_t to = section::Half(base, section::LinkAt(from, link));
    return {to, LinkInRoute(base, route, to)};
}

uint32_t KindOf(const uint8_t* base, uint32_t record) {
    return base[record + section::kKind] & section::kKindBits;
}

bool BackLinkAcceptable(const uint8_t* base, uint32_t route, const Link& link) {
    if (!link.present) return false;
    const uint32_t behind = section::Record(base, route, static_cast<uint16_t>(link.section));
    const uint32_t kind = KindOf(base, behind);
    if (kind == 1 || kind == 3) return false;
    const uint8_t group = base[behind + section::kGroup];
    if (group == 7 || group == 13 || group == 29) return false;
    for (uint32_t back = 3; back <= 5; ++back)
        if (LinkOf(base, route, behind, back).present) return true;
    return false;
}

bool AheadLinkOpen(const uint8_t* base, uint32_t route, const Link& link) {
    if (!link.present) return false;
    const uint32_t kind = KindOf(base, section::Record(base, route, static_cast<uint16_t>(link.section)));
    return kind != 2 && kind != 4;
}

uint32_t PositionSection(const uint8_t* base, uint32_t route, uint32_t position) {
    return section::Record(base, route, guest::load_be<uint16_t>(base, position));
}

void Enter(uint8_t* base, uint32_t position, int16_t to, uint32_t offset) {
    guest::store_be<uint16_t>(base, position, static_cast<uint16_t>(to));
    guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(offset));
}

uint32_t Offset(const uint8_t* base, uint32_t position) {
    return static_cast<uint32_t>(static_cast<int32_t>(section::Half(base, position + 2)));
}

// The step ahead into `to`: the offset less the left section's count.
bool EnterAhead(uint8_t* base, uint32_t position, int16_t to, int32_t count) {
    Enter(base, position, to, Offset(base, position) - static_cast<uint32_t>(count));
    return true;
}

}  // namespace

bool StepBack(uint8_t* base, uint32_t route, uint32_t position) {
    const uint32_t from = PositionSection(base, route, position);
    Link taken = LinkOf(base, route, from, 5);
    if (!BackLinkAcceptable(base, route, taken)) {
        taken = LinkOf(base, route, from, 4);
        if (!BackLinkAcceptable(base, route, taken)) {
            taken = LinkOf(base, route, from, section::kBack);
            if (!taken.present) return false;
        }
    }
    const uint32_t entered = section::Record(base, route, static_cast<uint16_t>(taken.section));
    const auto count = static_cast<uint32_t>(static_cast<int32_t>(section::Half(base, entered + section::kSliceCount)));
    Enter(base, position, taken.section, Offset(base, position) + count);
    return true;
}

bool StepForward(uint8_t* base, uint32_t route, uint32_t position, int32_t count) {
    const uint32_t from = PositionSection(base, route, position);
    for (uint32_t link : {2u, 1u}) {
        const Link ahead = LinkOf(base, route, from, link);
        if (AheadLinkOpen(base, route, ahead)) return EnterAhead(base, position, ahead.section, count);
    }
    const Link main = LinkOf(base, route, from, section::kAhead);
    if (!main.present) return false;
    return EnterAhead(base, position, main.section, count);
}

bool StepAlongPath(uint8_t* base, uint32_t route, uint32_t position, int32_t count, uint32_t path) {
    const uint32_t allowed = ListEntriesAllowed(path, 2);
    const uint32_t from = PositionSection(base, route, position);
    for (uint32_t k = 0; k < allowed; ++k) {
        const int16_t entry = section::Half(base, path + 2 * k);
        if (entry < 0) return false;
        for (uint32_t link = 0; link < 3; ++link) {
            const Link ahead = LinkOf(base, route, from, link);
            if (ahead.present && static_cast<uint16_t>(ahead.section) == static_cast<uint16_t>(entry))
                return EnterAhead(base, position, entry, count);
        }
    }
    ReportUnendedList("a route path", path, allowed);
    return false;
}

}  // namespace track_route
