/*
 * Moves a position across one section boundary, backwards or forwards, by following the links of
 * the section it stands in. Each step looks up the current section, picks a link by its own rule
 * and hands the target to Enter, which does all the writing. A step that finds no link returns
 * false with the position untouched. One call crosses one boundary, so an offset still outside the
 * new section needs another call.
 */
#include "track_route/stepping.h"

#include "guest/byte_order.h"

#include "track_route/list_bound.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

constexpr uint32_t kKindBits = 15;  // the section kind in the kind byte
constexpr uint32_t kMainBack = 3;
constexpr uint32_t kMainAhead = 0;

// A link of the section record `from`: its s16 section, and whether that
// names a section of the route.
struct Link {
    int16_t section;
    bool present;
};
Link LinkOf(const uint8_t* base, uint32_t route, uint32_t from, uint32_t link) {
    const int16_t to = LinkSection(base, from, link);
    return {to, LinkInRoute(base, route, to)};
}

// Call this only for a link that is present; the section number is passed as its unsigned 16 bits.
uint32_t LinkedRecord(const uint8_t* base, uint32_t route, const Link& link) {
    return SectionRecord(base, route, static_cast<uint16_t>(link.section));
}

// Besides the kind and group tests, the section behind must itself have a present link among 3 to
// 5, so a side way that ends there is passed over.
bool BackLinkAcceptable(const uint8_t* base, uint32_t route, const Link& link) {
    if (!link.present) return false;
    const uint32_t behind = LinkedRecord(base, route, link);
    const uint32_t kind = KindOf(base, behind) & kKindBits;
    if (kind == 1 || kind == 3) return false;
    const uint8_t group = GroupOf(base, behind);
    if (group == 7 || group == 13 || group == 29) return false;
    for (uint32_t back = 3; back <= 5; ++back)
        if (LinkOf(base, route, behind, back).present) return true;
    return false;
}

bool AheadLinkOpen(const uint8_t* base, uint32_t route, const Link& link) {
    if (!link.present) return false;
    const uint32_t kind = KindOf(base, LinkedRecord(base, route, link)) & kKindBits;
    return kind != 2 && kind != 4;
}

// The position moved into section `to` with its offset plus `change`, in 16
// bits (wrapping). Each half is its own access at an address summed in 32
// bits, as the guest's, so a record at the top of guest memory wraps.
bool Enter(uint8_t* base, uint32_t position, int16_t to, int32_t change) {
    // The offset is read signed, since a step back starts from a negative one: offset -1 with
    // change 20 stores 19.
    const auto offset = static_cast<int16_t>(guest::load_be<uint16_t>(base, position + 2));
    const auto moved = static_cast<uint32_t>(int32_t{offset}) + static_cast<uint32_t>(change);
    guest::store_be<uint16_t>(base, position, static_cast<uint16_t>(to));
    guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(moved));
    return true;
}

}  // namespace

bool StepBack(uint8_t* base, uint32_t route, uint32_t position) {
    const uint32_t from = PositionSection(base, route, position);
    Link taken = LinkOf(base, route, from, 5);
    if (!BackLinkAcceptable(base, route, taken)) {
        taken = LinkOf(base, route, from, 4);
        if (!BackLinkAcceptable(base, route, taken)) {
            // The main way back is the last resort and need only be present; its kind, group and
            // own back links are not tested.
            taken = LinkOf(base, route, from, kMainBack);
            if (!taken.present) return false;
        }
    }
    // The count added is that of the section entered, not the one left: offset -1 into a section
    // of 20 slices lands on slice 19, its last.
    return Enter(base, position, taken.section, SliceCountOf(base, LinkedRecord(base, route, taken)));
}

bool StepForward(uint8_t* base, uint32_t route, uint32_t position, int32_t count) {
    const uint32_t from = PositionSection(base, route, position);
    // Negated as unsigned so that no count can overflow: 10 becomes 0xFFFFFFF6, which is -10, and
    // offset 12 moves to 2.
    const int32_t back_by = static_cast<int32_t>(0u - static_cast<uint32_t>(count));
    for (uint32_t link : {2u, 1u}) {
        const Link ahead = LinkOf(base, route, from, link);
        if (AheadLinkOpen(base, route, ahead)) return Enter(base, position, ahead.section, back_by);
    }
    const Link main = LinkOf(base, route, from, kMainAhead);
    if (!main.present) return false;
    return Enter(base, position, main.section, back_by);
}

bool StepAlongPath(uint8_t* base, uint32_t route, uint32_t position, int32_t count, uint32_t path) {
    const uint32_t allowed = ListEntriesAllowed(path, 2);
    const uint32_t from = PositionSection(base, route, position);
    // The path's order outranks the links' order: with path 7, 5 and links 0 to 5 and 1 to 7,
    // section 7 is entered. Unlike StepForward, no section kind is tested here.
    for (uint32_t k = 0; k < allowed; ++k) {
        const auto entry = static_cast<int16_t>(guest::load_be<uint16_t>(base, path + 2 * k));
        if (entry < 0) return false;
        for (uint32_t link = 0; link < 3; ++link) {
            const Link ahead = LinkOf(base, route, from, link);
            if (ahead.present && static_cast<uint16_t>(ahead.section) == static_cast<uint16_t>(entry))
                return Enter(base, position, entry, static_cast<int32_t>(0u - static_cast<uint32_t>(count)));
        }
    }
    // Reached only when the allowed entries run out with neither a match nor a negative end.
    ReportUnendedList("a route path", path, allowed);
    return false;
}

}  // namespace track_route
