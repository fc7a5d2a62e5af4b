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
#include "track_route/section_fields.h"

namespace track_route {
namespace {

constexpr uint32_t kRoute = track_collision::kRouteRecord;

int32_t SliceCount(const uint8_t* base, int32_t number) {
    return section::Half(base, section::Record(base, kRoute, static_cast<uint32_t>(number)) + section::kSliceCount);
}

int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

int32_t ToIndex(uint8_t* base, uint32_t packed) {
    const int32_t sections = section::Count(base, kRoute);
    const int32_t number = static_cast<int16_t>(packed >> 16);
    int32_t index = static_cast<int16_t>(packed & 0xFFFFu);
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
    const int32_t sections = section::Count(base, kRoute);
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
    return (static_cast<uint32_t>(i) << 16) | (static_cast<uint32_t>(offset) & 0xFFFFu);
}

void ClampPosition(uint8_t* base, uint32_t out, uint32_t packed) {
    QEL_LOG_ONCE("sub_820F8420 TrackRoute::ClampPosition");
    const uint32_t clamped = FromIndex(base, static_cast<uint32_t>(ToIndex(base, packed)));
    guest::store_be<uint16_t>(base, out, static_cast<uint16_t>(clamped >> 16));
    guest::store_be<uint16_t>(base, out + 2, static_cast<uint16_t>(clamped));
}

}  // namespace track_route

// r3 the output, r4 the packed position; no register written, so r3 stays
// the output's address as the translated form leaves it.
QEL_OVERRIDE(sub_820F8420, native_track_route, (guest::Adapt<&track_route::ClampPosition>))
