// Normalising a route position that carries a lane, with the overrides of
// NormalizeLane and NormalizeLaneMasked (r3 zero-extended). Their single
// steps, StepForwardLane and StepForwardLaneMasked, run inside them and log
// their own labels the first time that part runs.
//
// Three faults of the title mended, alike in the translated forms:
//   - the forward loops end on a repeated state (position and lane: the next
//     step reads both) through track_route::LoopGuard and go on as where no
//     next section exists: NormalizeLane hands the position to Normalize and
//     NormalizeLaneMasked to NormalizeLane, whose own loops may still leave
//     the ring by their own choice of links, and whose guards write the one
//     error line of a loop that never ends;
//   - NormalizeLane resets a position whose section lies outside the route
//     and answers 0, as NormalizeLaneMasked does, where the title would index
//     the section table with it;
//   - a link whose section lies outside the route is no link: its lanes count
//     for nothing and it is never taken (track_route::LinkInRoute).
#include "track_route/lane_stepping.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_route/branch_mask.h"
#include "track_route/flags.h"
#include "track_route/links.h"
#include "track_route/list_bound.h"
#include "track_route/loop_guard.h"
#include "track_route/normalising.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

constexpr uint32_t kKindBits = 15;  // the section kind in the kind byte
constexpr uint32_t kLaneBits = 15;  // the lane count in a slice's lanes byte
constexpr uint32_t kAheadLinks = 3;

int16_t SectionAt(const uint8_t* base, uint32_t position) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, position));
}
int16_t OffsetAt(const uint8_t* base, uint32_t position) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, position + 2));
}
uint32_t WordAt(const uint8_t* base, uint32_t position) { return guest::load_be<uint32_t>(base, position); }
int16_t LaneOf(const uint8_t* base, uint32_t lane) { return static_cast<int16_t>(guest::load_be<uint16_t>(base, lane)); }

void Reset(uint8_t* base, uint32_t position) { guest::store_be<uint32_t>(base, position, 0); }

bool SectionInRoute(const uint8_t* base, uint32_t route, uint32_t position) {
    const int16_t section = SectionAt(base, position);
    return section >= 0 && section < SectionCountOf(base, route);
}

// The slice count of the position's section (its number as an unsigned
// 16-bit index, as the guest reads it).
int32_t CountAt(const uint8_t* base, uint32_t route, uint32_t position) {
    return SliceCountOf(base, PositionSection(base, route, position));
}

bool IsNormal(const uint8_t* base, uint32_t route, uint32_t position) {
    if (!SectionInRoute(base, route, position)) return false;
    const int16_t offset = OffsetAt(base, position);
    return offset >= 0 && offset < CountAt(base, route, position);
}

// A section's lane count: the low four bits of its slice 0's lanes byte.
int32_t LaneCountOf(const uint8_t* base, uint32_t record) {
    return base[SliceRecord(record, 0) + route_file::kLanes] & kLaneBits;
}

// The ahead links of the section record `from`, with the lane shares e0, e1,
// e2 their linked sections' lane counts sum to in link order.
struct AheadLinks {
    int16_t section[kAheadLinks];
    bool usable[kAheadLinks];  // linked, and into a section of kind other than 1, 3 and 4
    int32_t share[kAheadLinks];
};
AheadLinks AheadOf(const uint8_t* base, uint32_t route, uint32_t from) {
    AheadLinks ahead{};
    int32_t share = 0;
    for (uint32_t k = 0; k < kAheadLinks; ++k) {
        const int16_t to = LinkSection(base, from, k);
        ahead.section[k] = to;
        if (LinkInRoute(base, route, to)) {
            const uint32_t record = SectionRecord(base, route, static_cast<uint16_t>(to));
            const uint32_t kind = KindOf(base, record) & kKindBits;
            ahead.usable[k] = kind != 1 && kind != 3 && kind != 4;
            share += LaneCountOf(base, record);
        }
        ahead.share[k] = share;
    }
    return ahead;
}

// The position moved into section `to` with its offset less `count`, in 16
// bits (wrapping).
void Enter(uint8_t* base, uint32_t position, int16_t to, int32_t count) {
    const auto moved = static_cast<uint32_t>(int32_t{OffsetAt(base, position)}) - static_cast<uint32_t>(count);
    guest::store_be<uint16_t>(base, position, static_cast<uint16_t>(to));
    guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(moved));
}

// After entering through link `link` in the lane's direction: the lane the
// entered section's lane map `link` gives, or where it gives none (-1) its
// last lane across link 0 and lane 0 across links 1 and 2, and its last lane
// where the map gives one past the count. A section without lanes thus gets
// lane -1 (0xFFFF) where the rule says its last lane.
void CarryLane(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane, uint32_t link) {
    const int32_t mapped = LinkLaneWith(base, route, position, static_cast<int>(link), lane);
    const int32_t count = LaneCountOf(base, PositionSection(base, route, position));
    int32_t carried = mapped;
    if (mapped < 0) {
        carried = link == 0 ? count - 1 : 0;
    } else if (mapped >= count) {
        carried = count - 1;
    }
    guest::store_be<uint16_t>(base, lane, static_cast<uint16_t>(carried));
}

// sub_820F9448 TrackRoute::StepForwardLane(r3 route, r4 position, r5 lane,
// r6 address of the step amount): the first usable ahead link whose share
// holds the lane; else the first usable of links 2, 1, 0 with the lane set to
// the entered section's last lane (0 without lanes). False, the position
// unchanged, without a usable link.
bool StepForwardLane(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane, int32_t count) {
    QEL_LOG_ONCE("sub_820F9448 TrackRoute::StepForwardLane");
    const AheadLinks ahead = AheadOf(base, route, PositionSection(base, route, position));
    const int16_t held = LaneOf(base, lane);
    for (uint32_t k = 0; k < kAheadLinks; ++k) {
        if (!ahead.usable[k] || !(held < ahead.share[k])) continue;
        Enter(base, position, ahead.section[k], count);
        CarryLane(base, route, position, lane, k);
        return true;
    }
    for (uint32_t k = kAheadLinks; k-- > 0;) {
        if (!ahead.usable[k]) continue;
        Enter(base, position, ahead.section[k], count);
        const int32_t lanes = LaneCountOf(base, PositionSection(base, route, position));
        guest::store_be<uint16_t>(base, lane, static_cast<uint16_t>(lanes == 0 ? 0 : lanes - 1));
        return true;
    }
    return false;
}

// sub_820F9600 TrackRoute::StepForwardLaneMasked(r3 route, r4 position, r5
// lane, r6 address of the step amount, r7 mask list): the first mask whose
// first matching link k is the only match or has the lane within share k
// decides; false when none does. The list is scanned within the list bound.
bool StepForwardLaneMasked(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane, int32_t count,
                           uint32_t masks) {
    QEL_LOG_ONCE("sub_820F9600 TrackRoute::StepForwardLaneMasked");
    const uint32_t allowed = ListEntriesAllowed(masks, 4);
    for (uint32_t k = 0; k < allowed; ++k) {
        const uint32_t mask = guest::load_be<uint32_t>(base, masks + 4 * k);
        if (mask == 0) return false;
        const uint32_t from = PositionSection(base, route, position);
        const BranchMatch match = FirstBranchMatching(base, route, from, mask);
        if (match.count == 0) continue;
        const AheadLinks ahead = AheadOf(base, route, from);
        if (!(LaneOf(base, lane) < ahead.share[match.link]) && match.count != 1) continue;
        Enter(base, position, static_cast<int16_t>(match.section), count);
        CarryLane(base, route, position, lane, match.link);
        return true;
    }
    ReportUnendedList("a branch mask list", masks, allowed);
    return false;
}

// The loops' state: the lane above the position word.
uint64_t LaneState(const uint8_t* base, uint32_t position, uint32_t lane) {
    return (uint64_t{guest::load_be<uint16_t>(base, lane)} << 32) | WordAt(base, position);
}

// A negative offset: back, and the position reset unless that left it
// normal. The lane is not changed.
uint32_t NormalizeLaneBack(uint8_t* base, uint32_t route, uint32_t position) {
    if (NormalizeBack(base, route, position) != 0) return 1;
    if (!IsNormal(base, route, position)) Reset(base, position);
    return 0;
}

// The two lane normalisers' shared walk: a normal position answers 1; a
// section outside the route is reset and answers 0 (qel-fix: the title's
// NormalizeLane would index the section table with it, as NormalizeLaneMasked
// does not); a negative offset goes back; otherwise `step` carries the
// position ahead until its offset lies in its section, and where it finds no
// section `finish` answers.
template <class Step, class Finish>
uint32_t NormalizeLaneWith(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane, Step step,
                           Finish finish) {
    if (IsNormal(base, route, position)) return 1;
    if (!SectionInRoute(base, route, position)) {
        Reset(base, position);
        return 0;
    }
    if (OffsetAt(base, position) < 0) return NormalizeLaneBack(base, route, position);
    LoopGuard guard;
    for (;;) {
        const int32_t count = CountAt(base, route, position);
        if (OffsetAt(base, position) < count) return 1;
        // qel-fix: the title's loop goes round a ring of sections that never
        // holds the offset for ever; a repeated state is taken as no next
        // section, and `finish` (which logs if it too never ends) answers.
        if (guard.Repeats(LaneState(base, position, lane))) break;
        if (!step(count)) break;
    }
    return finish();
}

}  // namespace

uint32_t NormalizeLane(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane) {
    QEL_LOG_ONCE("sub_820FA210 TrackRoute::NormalizeLane");
    return NormalizeLaneWith(
        base, route, position, lane,
        [&](int32_t count) { return StepForwardLane(base, route, position, lane, count); },
        [&] { return Normalize(base, route, position, 0); });
}

uint32_t NormalizeLaneMasked(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane, uint32_t masks) {
    QEL_LOG_ONCE("sub_820FA350 TrackRoute::NormalizeLaneMasked");
    return NormalizeLaneWith(
        base, route, position, lane,
        [&](int32_t count) { return StepForwardLaneMasked(base, route, position, lane, count, masks); },
        [&] { return NormalizeLane(base, route, position, lane); });
}

}  // namespace track_route

QEL_OVERRIDE(sub_820FA210, native_track_route, (guest::Adapt<&track_route::NormalizeLane>))
QEL_OVERRIDE(sub_820FA350, native_track_route, (guest::Adapt<&track_route::NormalizeLaneMasked>))
