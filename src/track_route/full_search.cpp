// The route position of a world point that following has lost: the slices of
// the sections round two given sections, then of every section the
// whole-route stage takes, each tested with OnSlice, the nearest one the
// point lies on kept. No override: native Follow is its only caller, and
// runs it with the flush bits clear.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_route/branch_choice.h"
#include "track_route/locating.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"
#include "track_route/section_tests.h"

namespace track_route {
namespace {

// The title's first best distance and the local stages' limit.
constexpr uint32_t kFirstBest = 0x82006824u;
constexpr uint32_t kLocalLimit = 0x8200681Cu;
// The whole-route stage searches only sections whose kind byte, read whole,
// is this or more.
constexpr uint8_t kSearchedKinds = 48;
constexpr uint32_t kLinkCount = 12;

// FullSearch's frame words, and OnSlice's frame below it.
constexpr uint32_t kCandidate = 80;
constexpr uint32_t kBest = 84;
constexpr uint32_t kDistance = 88;
constexpr uint32_t kOnSliceFrame = 128;

constexpr RoutePosition kNoBest{-1, 0};

double Single(const uint8_t* base, uint32_t address) {
    return ppc_ops::SingleBitsToDouble(guest::load_be<uint32_t>(base, address));
}

class Search {
public:
    Search(uint8_t* base, uint32_t route, uint32_t point, uint32_t scratch)
        : base_(base), route_(route), point_(point), scratch_(scratch), best_(Single(base, kFirstBest)) {
        WritePosition(base_, scratch_ + kBest, kNoBest);
    }

    // Section `number`: when its box holds the point, each slice on which
    // the point lies nearer than the best so far becomes the best. True
    // when the box held the point.
    bool Section(int16_t number) {
        if (SectionOutcode(base_, route_, point_, static_cast<uint16_t>(number)) != 0) return false;
        const int32_t count = SliceCountOf(base_, SectionRecord(base_, route_, static_cast<uint16_t>(number)));
        for (int32_t j = 0; j < count; ++j) {
            const RoutePosition candidate{number, static_cast<int16_t>(j)};
            WritePosition(base_, scratch_ + kCandidate, candidate);
            if (OnSlice(base_, route_, point_, scratch_ + kCandidate, scratch_ + kDistance,
                        scratch_ - kOnSliceFrame) != 1)
                continue;
            const double distance = Single(base_, scratch_ + kDistance);
            if (!(distance < best_)) continue;
            best_ = distance;
            WritePosition(base_, scratch_ + kBest, candidate);
        }
        return true;
    }

    // Links 0 to 11 of the section record `from`, each linked section
    // searched; with `advance` a section whose box held the point becomes
    // the one whose later links are read. A link outside the route is none.
    void WalkLinks(uint32_t from, bool advance) {
        for (uint32_t link = 0; link < kLinkCount; ++link) {
            const int16_t linked = LinkSection(base_, from, link);
            if (!LinkInRoute(base_, route_, linked)) continue;
            if (Section(linked) && advance) from = SectionRecord(base_, route_, static_cast<uint16_t>(linked));
        }
    }

    // The local stages end with a best that lies below the limit.
    bool NearEnough() const { return Single(base_, kLocalLimit) > best_ && Best().section != -1; }

    RoutePosition Best() const { return ReadPosition(base_, scratch_ + kBest); }

private:
    uint8_t* base_;
    uint32_t route_, point_, scratch_;
    double best_;
};

}  // namespace

// sub_820FB2B0 TrackRoute::FullSearch(r3 route, r4 position, r5 point, r6
// first section, r7 second section).
void FullSearch(uint8_t* base, uint32_t route, uint32_t position, uint32_t point, uint32_t first, uint32_t second,
                uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FB2B0 TrackRoute::FullSearch");
    const auto s1 = static_cast<int16_t>(first);
    const auto s2 = static_cast<int16_t>(second);
    Search search(base, route, point, scratch);
    bool done = false;
    if (s1 != -1) {
        search.WalkLinks(SectionRecord(base, route, static_cast<uint16_t>(s1)), false);
        done = search.NearEnough();
    }
    if (!done && s2 != -1 && s2 != s1) {
        search.Section(s2);
        search.WalkLinks(SectionRecord(base, route, static_cast<uint16_t>(s2)), true);
        done = search.NearEnough();
    }
    if (!done) {
        // Bounded by the file's section count; no link is followed here.
        const int32_t count = SectionCountOf(base, route);
        for (int32_t c = 0; c < count; ++c) {
            if (KindOf(base, SectionRecord(base, route, static_cast<uint32_t>(c))) < kSearchedKinds) continue;
            search.Section(static_cast<int16_t>(c));
        }
    }
    RoutePosition result = search.Best();
    if (result.section == -1) {
        const RoutePosition incoming = ReadPosition(base, position);
        if (incoming.section != -1 && incoming.offset != -1) {
            result = incoming;
        } else if (s2 != -1 && incoming.offset != -1) {
            result = {s2, incoming.offset};
        } else {
            result = {0, 0};
        }
    }
    WritePosition(base, position, result);
}

}  // namespace track_route
