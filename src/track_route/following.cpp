// Following a point along the route and the point of a route position,
// natively. Neither has an override: the native track position calls them
// with the frame address its guest caller would give them, and they write
// the same frame words as the translated functions. Each float is held as
// the guest's registers hold it (a double from the single's bits) and each
// step is the guest instruction's helper; the callers run with the flush
// bits clear.
#include "track_route/following.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_route/normalising.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

// The title's one word: Point's w.
constexpr uint32_t kOneWord = 0x82000A30u;
// Point's copy of the position, in its frame.
constexpr uint32_t kPointCopy = 80;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

}  // namespace

void Point(uint8_t* base, uint32_t route, uint32_t out, uint32_t position, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FA860 TrackRoute::Point");
    const uint32_t copy = scratch + kPointCopy;
    SetWord(base, copy, Word(base, position));
    if (Normalize(base, route, copy, 0) == 0) return;
    // Word for word, read before the first store: an output laid over the
    // slice gives the translated words too.
    const uint32_t slice = PositionSlice(base, route, copy);
    const uint32_t x = Word(base, slice + route_file::kCentreX);
    const uint32_t y = Word(base, slice + route_file::kCentreY);
    const uint32_t z = Word(base, slice + route_file::kCentreZ);
    const uint32_t w = Word(base, kOneWord);
    SetWord(base, out + 0, x);
    SetWord(base, out + 4, y);
    SetWord(base, out + 8, z);
    SetWord(base, out + 12, w);
}

}  // namespace track_route
