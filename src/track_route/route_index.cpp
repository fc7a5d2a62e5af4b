// The route index and the clamping of a position, with the clamping's
// override (the only one of the three: the index functions serve native
// callers). Every sum wraps in 32 bits and every comparison is signed, as the
// translated forms' are.
#include "track_route/route_index.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/unload.h"
#include "track_route/flags.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

constexpr uint32_t kRoute = track_collision::kRouteRecord;

// Section `number`'s slice count, the table indexed by the whole count (the
// walks run up to section_count, which is not bounded to 16 bits).
int32_t SliceCount(const uint8_t* base, int32_t number) {
    const uint32_t table = guest::load_be<uint32_t>(base, RouteFileOf(base, kRoute) + route_file::kSections);
    return SliceCountOf(base, guest::load_be<uint32_t>(base, table + 4u * static_cast<uint32_t>(number)));
}

int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

int32_t ToIndex(uint8_t* base, uint32_t packed) {
    const int32_t sections = SectionCountOf(base, kRoute);
    const RoutePosition position = FromRouteWord(packed);
    const int32_t number = position.section;
    int32_t index = position.offset;
    int32_t below = number;
    if (number < 0) {
        below = 0;
    } else if (number >= sections) {
        below = sections - 1;
        index = Add(index, SliceCount(base, below));
    }
    for (int32_t i = 0; i < below; ++i) index = Add(index, SliceCount(base, i));
    QEL_LOG_ONCE("sub_820AB408 TrackRoute::ToIndex");
    return index;
}

uint32_t FromIndex(uint8_t* base, uint32_t index) {
    const int32_t sections = SectionCountOf(base, kRoute);
    auto v = static_cast<int32_t>(index);
    int32_t i = 0;
    while (i < sections && v >= SliceCount(base, i)) {
        v = Sub(v, SliceCount(base, i));
        ++i;
    }
    if (i >= sections) {
        i = sections - 1;
        v = Add(v, SliceCount(base, i));
    }
    const int32_t last = SliceCount(base, i) - 1;
    const int32_t offset = v < 0 ? 0 : (v < last ? v : last);
    QEL_LOG_ONCE("sub_820AB498 TrackRoute::FromIndex");
    return RouteWord({static_cast<int16_t>(i), static_cast<int16_t>(offset)});
}

void ClampPosition(uint8_t* base, uint32_t out, uint32_t packed) {
    QEL_LOG_ONCE("sub_820F8420 TrackRoute::ClampPosition");
    // The two halves apart, as the guest stores them: an output at the top of
    // guest memory wraps instead of leaving it.
    const RoutePosition clamped = FromRouteWord(FromIndex(base, static_cast<uint32_t>(ToIndex(base, packed))));
    guest::store_be<uint16_t>(base, out, static_cast<uint16_t>(clamped.section));
    guest::store_be<uint16_t>(base, out + 2, static_cast<uint16_t>(clamped.offset));
}

}  // namespace track_route

// r3 the output, r4 the packed position; no register written, so r3 stays
// the output's address as the translated form leaves it.
QEL_OVERRIDE(sub_820F8420, native_track_route, (guest::Adapt<&track_route::ClampPosition>))
