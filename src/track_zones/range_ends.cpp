// A route range's set-up (Init, AddBranch) and its ends (ToNeighbor,
// WithinEnds) natively.
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_route/route_position.h"
#include "track_zones/flags.h"
#include "track_zones/guest_words.h"
#include "track_zones/range_route.h"
#include "track_zones/route_ranges.h"

namespace track_zones {
namespace {

namespace rr = route_range;
namespace ll = link_list;
using track_route::RoutePosition;

// ToNeighbor's work on records already read.
uint32_t ToNeighbor(const uint8_t* base, Position* result, uint16_t target, RoutePosition position) {
    const uint32_t a = RouteSection(base, position.section);
    const uint32_t b = RouteSection(base, static_cast<int16_t>(target));
    bool linked = false;
    for (uint32_t i = 0; i < 2; ++i) {
        const int16_t ahead = SectionLink(base, a, i);
        if (ahead == -1) continue;
        for (uint32_t j = 0; j < 2; ++j) linked = linked || ahead == SectionLink(base, b, j);
    }
    const int16_t count_a = SectionSlices(base, a);
    const int16_t count_b = SectionSlices(base, b);
    if (count_a == count_b || !linked) {
        *result = track_route::ZoneWord({static_cast<int16_t>(target), position.offset});
        return 1;
    }
    // The shared end lies the same distance on: the offset shifts by the
    // difference of the two lengths.
    const int32_t shifted = int32_t{position.offset} - count_a + count_b;
    *result = track_route::ZoneWord({static_cast<int16_t>(target), static_cast<int16_t>(shifted)});
    return shifted >= 0 ? 1 : 0;
}

}  // namespace

// sub_820FE058 RouteRange::Init(r3 range, r4 start and end records): no
// result, r3 unchanged.
void RangeInit(uint8_t* base, uint32_t range, Position start, Position end) {
    track_route::WritePosition(base, range + rr::kStart, track_route::FromZoneWord(start));
    track_route::WritePosition(base, range + rr::kEnd, track_route::FromZoneWord(end));
    ResetList(base, range + rr::kBranches, kRangeListCapacity);
    ResetList(base, range + rr::kExcluded, kRangeListCapacity);
    SetWord(base, range + rr::kState, rr::kStateOutside);
    SetWord(base, range + rr::kNeighbours, 1);
    QEL_LOG_ONCE("sub_820FE058 RouteRange::Init");
}

// sub_820FE8C8 RouteRange::AddBranch(r3 range, r4 section): r3 = range + 12.
// The section is appended to `branches` through List64::Insert.
void RangeAddBranch(uint8_t* base, uint32_t range, uint32_t section) {
    QEL_LOG_ONCE("sub_820FE8C8 RouteRange::AddBranch");
    const uint32_t branches = range + rr::kBranches;
    List64Insert(base, branches, section, guest::load_be<uint16_t>(base, branches + ll::Count(kRangeListCapacity)));
}

// sub_820FDF98 RouteRange::ToNeighbor(r3 result, r4 target section, r5
// position): 1, or 0 when the shifted offset is negative (written all the
// same).
uint32_t RangeToNeighbor(uint8_t* base, Position* result, uint16_t section, Position position) {
    QEL_LOG_ONCE("sub_820FDF98 RouteRange::ToNeighbor");
    return ToNeighbor(base, result, section, track_route::FromZoneWord(position));
}

// sub_820FE120 RouteRange::WithinEnds(r3 range, r4 position): 1 when the
// position lies after the start and before the end, ends included, also as
// the ends are taken across the side links.
uint32_t RangeWithinEnds(uint8_t* base, uint32_t range, Position position) {
    QEL_LOG_ONCE("sub_820FE120 RouteRange::WithinEnds");
    const RoutePosition p = track_route::FromZoneWord(position);
    const RoutePosition start = track_route::ReadPosition(base, range + rr::kStart);
    const RoutePosition end = track_route::ReadPosition(base, range + rr::kEnd);
    bool after = !(p.section == start.section && p.offset < start.offset);
    bool before = !(p.section == end.section && p.offset > end.offset);
    if (Word(base, range + rr::kNeighbours) != 0) {
        const uint32_t s = RouteSection(base, start.section);
        const uint32_t e = RouteSection(base, end.section);
        for (uint32_t k = kFirstSideLink; k <= kLastSideLink; ++k) {
            // Both working positions start with offset -1, and each check
            // looks at both as they stand: during the start's check the
            // end's still holds -1, and during the end's the start's holds
            // what its conversion wrote, also when that answered 0.
            RoutePosition ns{SectionLink(base, s, k), -1};
            RoutePosition ne{SectionLink(base, e, k), -1};
            auto check = [&] {
                if (p.section == ns.section && p.offset < ns.offset) after = false;
                if (p.section == ne.section && p.offset > ne.offset) before = false;
            };
            Position carried = 0;
            if (ns.section != -1) {
                const uint32_t ok =
                    RangeToNeighbor(base, &carried, static_cast<uint16_t>(ns.section), track_route::ZoneWord(start));
                ns = track_route::FromZoneWord(carried);
                if (ok == 1) check();
            }
            if (ne.section != -1) {
                const uint32_t ok =
                    RangeToNeighbor(base, &carried, static_cast<uint16_t>(ne.section), track_route::ZoneWord(end));
                ne = track_route::FromZoneWord(carried);
                if (ok == 1) check();
            }
        }
    }
    return after && before ? 1 : 0;
}

namespace {

// The position record at a guest address as a Position.
Position PositionAt(const uint8_t* base, uint32_t address) {
    return track_route::ZoneWord(track_route::ReadPosition(base, address));
}

// r4 names the start record, the end record follows it; r3 stays the range.
void AdaptRangeInit(PPCContext& ctx, uint8_t* base) {
    const uint32_t records = Low(ctx.r4);
    RangeInit(base, Low(ctx.r3), PositionAt(base, records), PositionAt(base, records + 4));
}

// The guest function leaves the branch list's address in r3: its addi of 12
// to the range register, upper half and all.
void AdaptRangeAddBranch(PPCContext& ctx, uint8_t* base) {
    RangeAddBranch(base, Low(ctx.r3), Low(ctx.r4));
    ctx.r3 = ctx.r3 + rr::kBranches;
}

}  // namespace
}  // namespace track_zones

QEL_OVERRIDE(sub_820FE058, native_track_zones, (&track_zones::AdaptRangeInit))
QEL_OVERRIDE(sub_820FE8C8, native_track_zones, (&track_zones::AdaptRangeAddBranch))
