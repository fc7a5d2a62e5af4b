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
#include "track_route/branch_choice.h"
#include "track_route/locating.h"
#include "track_route/normalising.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

using namespace ppc_ops;

// The title's words: Point's w, Follow's first best squared distance and
// the bound on a full-search result's squared height gap.
constexpr uint32_t kOneWord = 0x82000A30u;
constexpr uint32_t kFarDistance = 0x82002814u;
constexpr uint32_t kHeightBound = 0x82002A0Cu;

// Point's copy of the position, in its frame.
constexpr uint32_t kPointCopy = 80;

// Follow's working words in its frame, and where its guest callees' frames
// lie below it: NoteShoulder's (whose LocateShoulder opens its own 112 bytes
// further down) and FullSearch's.
constexpr uint32_t kCurrent = 80;
constexpr uint32_t kBest = 84;
constexpr uint32_t kBestDistance = 88;
constexpr uint32_t kBranchCounter = 92;
constexpr uint32_t kNoteShoulderBelow = 128;
constexpr uint32_t kLocateShoulderBelow = 112;
constexpr uint32_t kFullSearchBelow = 192;

constexpr int kPasses = 6;

// LocateShoulder's outcodes.
enum Outcode : uint32_t {
    kOnSlice = 0,
    kAhead = 1,
    kBehind = 2,
    kShoulderNegative = 3,
    kShoulderPositive = 4,
    kBeyondNegative = 5,
    kBeyondPositive = 6,
};

constexpr uint32_t kLinkNegativeSide = 6;
constexpr uint32_t kLinkPositiveSide = 8;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
double Single(const uint8_t* base, uint32_t address) { return SingleBitsToDouble(Word(base, address)); }

// sub_820FB100 TrackRoute::NoteShoulder, for a NoteShoulder frame at
// `frame`: the outcode of the position's slice (not normalised); beside the
// road band within the shoulder, the slice replaces the best one when the
// best squared distance is strictly greater than this one's.
uint32_t NoteShoulder(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t best,
                      uint32_t best_distance, uint32_t frame) {
    QEL_LOG_ONCE("sub_820FB100 TrackRoute::NoteShoulder");
    const uint32_t slice = PositionSlice(base, route, position);
    const uint32_t outcode = LocateShoulder(base, route, point, position, slice, frame - kLocateShoulderBelow);
    if (outcode != kShoulderNegative && outcode != kShoulderPositive) return outcode;
    const double dx = Fsubs(Single(base, point + 0), Single(base, slice + route_file::kCentreX));
    const double dy = Fsubs(Single(base, point + 4), Single(base, slice + route_file::kCentreY));
    const double dz = Fsubs(Single(base, point + 8), Single(base, slice + route_file::kCentreZ));
    const double d2 = Fmadds(dz, dz, Fmadds(dx, dx, Fmuls(dy, dy)));
    if (Single(base, best_distance) > d2) {  // a tie or a NaN keeps the earlier
        SetWord(base, best, Word(base, position));
        Stfs(base, best_distance, d2);
    }
    return outcode;
}

}  // namespace

void Follow(uint8_t* base, uint32_t route, uint32_t position, uint32_t point, uint32_t previous, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FB680 TrackRoute::Follow");
    const uint32_t current = scratch + kCurrent;
    const uint32_t best = scratch + kBest;
    const uint32_t best_distance = scratch + kBestDistance;
    const uint32_t counter = scratch + kBranchCounter;
    SetWord(base, current, Word(base, position));
    WritePosition(base, best, {-1, -1});
    Stfs(base, best_distance, Single(base, kFarDistance));
    const RoutePosition start = ReadPosition(base, current);

    if (start.section >= 0 && start.offset >= 0) {
        int32_t net = 0;       // slices stepped ahead less those stepped back
        int32_t branches = 0;  // branch choices asked for
        for (int pass = 0; pass < kPasses; ++pass) {
            const RoutePosition at = ReadPosition(base, current);
            const uint32_t outcode =
                NoteShoulder(base, route, point, current, best, best_distance, scratch - kNoteShoulderBelow);
            if (outcode == kOnSlice) {
                SetWord(base, position, Word(base, current));
                return;
            }
            if (outcode == kAhead || outcode == kBehind) {
                const int32_t step = outcode == kAhead ? 1 : -1;
                WritePosition(base, current, {at.section, static_cast<int16_t>(at.offset + step)});
                net += step;
                Normalize(base, route, current, 0);
                continue;
            }
            if (outcode < kShoulderNegative || outcode > kBeyondPositive) break;
            if (at.section == start.section) {
                const uint32_t side =
                    outcode == kShoulderNegative || outcode == kBeyondNegative ? kLinkNegativeSide : kLinkPositiveSide;
                const int16_t beside =
                    LinkSection(base, SectionRecord(base, route, static_cast<uint16_t>(at.section)), side);
                // A link outside the route is no link, as -1 is.
                if (!LinkInRoute(base, route, beside)) break;
                WritePosition(base, current, {beside, at.offset});
                Normalize(base, route, current, 0);
                continue;
            }
            // Off the starting section and still beside the road: from the
            // starting section again, out through the next branch.
            ++branches;
            WritePosition(base, current, {start.section, static_cast<int16_t>(start.offset + net)});
            SetWord(base, counter, static_cast<uint32_t>(branches));
            if (TakeBranch(base, route, current, counter) == 0) break;
        }
    }

    const RoutePosition nearest = ReadPosition(base, best);
    if (nearest.section >= 0 && nearest.offset >= 0) {
        WritePosition(base, position, nearest);
        return;
    }
    SetWord(base, current, Word(base, position));
    FullSearch(base, route, current, point, static_cast<uint16_t>(start.section),
               guest::load_be<uint16_t>(base, previous), scratch - kFullSearchBelow);
    const RoutePosition found = ReadPosition(base, current);
    if (found.section < 0 || found.offset < 0) return;
    const uint32_t slice = PositionSlice(base, route, current);
    const double gap = Fsubs(Single(base, slice + route_file::kCentreY), Single(base, point + 4));
    if (Fmuls(gap, gap) < Single(base, kHeightBound)) WritePosition(base, position, found);  // at the bound rejected
}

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
