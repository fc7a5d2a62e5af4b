// The route range's walk and tests natively: OnPath follows the range from
// its start section along the ahead links (at a fork into the first
// following section listed in the branches) and answers whether a position
// lies on that path between the ends, leaving in RangeDistance how far the
// walk got; Test adds the excluded sections and the side links; Update keeps
// Test's answer as the range's state. The branch and excluded lists are
// walked from their used head for every entry, as the title walks them.
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_route/route_position.h"
#include "track_zones/flags.h"
#include "track_zones/guest_words.h"
#include "track_zones/range_walk_guard.h"
#include "track_zones/range_route.h"
#include "track_zones/route_ranges.h"

namespace track_zones {
namespace {

namespace ll = link_list;
namespace rr = route_range;
using track_route::RoutePosition;

constexpr uint32_t kAheadLinks = 3;

// Whether `value` is one of the `count` items of the List64 at `list`, each
// entry found again from the used head.
bool ListHolds(const uint8_t* base, uint32_t list, uint32_t value) {
    const uint16_t count = guest::load_be<uint16_t>(base, list + ll::Count(kRangeListCapacity));
    for (uint32_t entry = 0; entry < count; ++entry) {
        const int16_t item = ListEntryItem(base, list, kRangeListCapacity, entry);
        if (Word(base, list + ll::Items(kRangeListCapacity) + 4u * static_cast<uint32_t>(int32_t{item})) == value)
            return true;
    }
    return false;
}

// A section number as a list holds it: sign-extended to 32 bits.
constexpr uint32_t AsItem(int16_t section) { return static_cast<uint32_t>(int32_t{section}); }

uint32_t Inside(uint8_t* base, uint32_t range, Position position) {
    return RangeWithinEnds(base, range, position) != 0 ? 2 : 1;
}

}  // namespace

// sub_820FE398 RouteRange::OnPath(r3 range, r4 address of the position):
// 0 when the range is off, 2 when the position lies on its path between its
// ends, else 1. RangeDistance: the position's offset plus the slice counts of
// the sections walked.
uint32_t RangeOnPath(uint8_t* base, uint32_t range, Position position) {
    QEL_LOG_ONCE("sub_820FE398 RouteRange::OnPath");
    if (Word(base, range + rr::kState) == 0) return 0;
    const RoutePosition p = track_route::FromZoneWord(position);
    SetWord(base, kRangeDistanceWord, static_cast<uint32_t>(int32_t{p.offset}));
    const int16_t start = Half(base, range + rr::kStart);
    const int16_t end = Half(base, range + rr::kEnd);
    if (p.section == start) return Inside(base, range, position);
    if (end == start) return 1;

    // qel-fix: the title walks until it meets the end section or a section
    // with no way on, so a walk round a ring that misses the end section
    // never returns. The next section depends on the current one alone: a
    // walk that ends visits each section once at most, and after as many
    // steps as the route has sections this one stops with 1 and an error
    // line, at most one a second (a bad route is walked on every tick).
    const uint32_t bound = OnPathStepBound(base);
    int16_t current = start;
    for (uint32_t steps = 0;;) {
        const uint32_t record = RouteSection(base, current);
        const uint32_t answer = p.section == current ? Inside(base, range, position) : 1;
        SetWord(
            base, kRangeDistanceWord,
            Word(base, kRangeDistanceWord) + static_cast<uint32_t>(int32_t{SectionSlices(base, record)}));

        // The position on a section straight ahead is answered here; the
        // walk then goes on only from the links in use before that one.
        uint32_t in_use = 0;
        bool ahead = false;
        for (uint32_t link = 0; link < kAheadLinks; ++link) {
            const int16_t linked = SectionLink(base, record, link);
            if (linked == p.section) {
                ahead = true;
                break;
            }
            if (linked != -1) ++in_use;
        }
        if (answer == 2) return 2;
        if (ahead && RangeWithinEnds(base, range, position) != 0) return 2;

        int16_t next = -1;
        if (in_use == 0) return 1;
        if (in_use == 1) {
            for (uint32_t link = 0; link < kAheadLinks && next == -1; ++link)
                next = SectionLink(base, record, link);
        } else {
            bool found = false;
            for (uint32_t link = 0; link < kAheadLinks; ++link) {
                const int16_t linked = SectionLink(base, record, link);
                if (ListHolds(base, range + rr::kBranches, AsItem(linked))) {
                    next = linked;
                    found = true;
                    break;
                }
                if (link < 2 && linked == current) return 1;
            }
            if (!found) return 1;
        }
        if (next == current) return 1;
        current = next;
        if (current == end) return 1;
        if (++steps >= bound) {
            ReportOnPathBound(range, start, end, steps);
            return 1;
        }
    }
}

// sub_820FE6F8 RouteRange::Test(r3 range, r4 address of the position): 0 when
// the range is off; 1 on an excluded section; else OnPath's answer, or 2 when
// the position carried to a section beside its own lies on the path.
uint32_t RangeTest(uint8_t* base, uint32_t range, Position position) {
    QEL_LOG_ONCE("sub_820FE6F8 RouteRange::Test");
    if (Word(base, range + rr::kState) == 0) return 0;
    const RoutePosition p = track_route::FromZoneWord(position);
    if (ListHolds(base, range + rr::kExcluded, AsItem(p.section))) return 1;
    const uint32_t answer = RangeOnPath(base, range, position);
    if (answer == 2 || Word(base, range + rr::kNeighbours) == 0) return answer;
    const uint32_t record = RouteSection(base, p.section);
    for (uint32_t link = kFirstSideLink; link <= kLastSideLink; ++link) {
        const int16_t beside = SectionLink(base, record, link);
        if (beside == -1) continue;
        Position carried = 0;
        if (RangeToNeighbor(base, &carried, static_cast<uint16_t>(beside), position) != 1) continue;
        if (RangeOnPath(base, range, carried) == 2) return 2;
    }
    return answer;
}

// sub_820FE878 RouteRange::Update(r3 range, r4 address of the position): the
// state := Test for a position whose section is not negative; 1 when the
// state is 2.
uint32_t RangeUpdate(uint8_t* base, uint32_t range, Position position) {
    QEL_LOG_ONCE("sub_820FE878 RouteRange::Update");
    if (track_route::FromZoneWord(position).section >= 0)
        SetWord(base, range + rr::kState, RangeTest(base, range, position));
    return Word(base, range + rr::kState) == rr::kStateInside ? 1 : 0;
}

namespace {

// The position record at r4, taken by value.
Position PositionAt(const uint8_t* base, uint64_t reg) {
    return track_route::ZoneWord(track_route::ReadPosition(base, Low(reg)));
}

void AdaptTest(PPCContext& ctx, uint8_t* base) { ctx.r3 = RangeTest(base, Low(ctx.r3), PositionAt(base, ctx.r4)); }
void AdaptUpdate(PPCContext& ctx, uint8_t* base) { ctx.r3 = RangeUpdate(base, Low(ctx.r3), PositionAt(base, ctx.r4)); }

}  // namespace
}  // namespace track_zones

QEL_OVERRIDE(sub_820FE6F8, native_track_zones, (&track_zones::AdaptTest))
QEL_OVERRIDE(sub_820FE878, native_track_zones, (&track_zones::AdaptUpdate))
