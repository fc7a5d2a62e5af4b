// Taking the n-th branch out of a section, and bringing a position back onto
// the main road, with the override of ToMainRoad (r3 zero-extended; its
// working position in the frame word at r1 - 144 + 80). TakeBranch has no
// override: native Follow is its only caller. The whole-route search is in
// full_search.cpp.
#include "track_route/branch_choice.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "track_route/flags.h"
#include "track_route/normalising.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"
#include "track_route/section_tests.h"

namespace track_route {
namespace {

constexpr uint32_t kKindBits = 15;  // the section kind in the kind byte
constexpr uint32_t kMainRoadMasks = 0x82008A00u;
constexpr int kWalkSteps = 10;
constexpr uint32_t kWorking = 80;  // ToMainRoad's working position in its frame
constexpr uint32_t kToMainRoadFrame = 144;

int16_t SectionAt(const uint8_t* base, uint32_t position) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, position));
}
int16_t OffsetAt(const uint8_t* base, uint32_t position) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, position + 2));
}
void StoreOffset(uint8_t* base, uint32_t position, int32_t offset) {
    guest::store_be<uint16_t>(base, position + 2, static_cast<uint16_t>(offset));
}

bool IsNormal(const uint8_t* base, uint32_t route, uint32_t position) {
    const int16_t section = SectionAt(base, position);
    if (section < 0 || section >= SectionCountOf(base, route)) return false;
    const int16_t offset = OffsetAt(base, position);
    return offset >= 0 && offset < SliceCountOf(base, PositionSection(base, route, position));
}

// Which kinds of linked section a candidate of TakeBranch admits.
enum class KindRule {
    kAny,
    kBackOpen,   // neither 1 nor 3, and the section has a back link of its own
    kBackSide,   // 1 or 3
    kAheadOpen,  // neither 2 nor 4
    kAheadSide,  // 2 or 4
};
struct Candidate {
    uint32_t link;
    KindRule rule;
};
// The candidates in the order they are counted: before the section's start
// the back links, past its end the ahead links.
constexpr Candidate kBackCandidates[] = {{5, KindRule::kBackOpen}, {4, KindRule::kBackOpen}, {3, KindRule::kAny},
                                         {5, KindRule::kBackSide}, {4, KindRule::kBackSide}};
constexpr Candidate kAheadCandidates[] = {{2, KindRule::kAheadOpen}, {1, KindRule::kAheadOpen}, {0, KindRule::kAny},
                                          {2, KindRule::kAheadSide}, {1, KindRule::kAheadSide}};

bool HasBackLink(const uint8_t* base, uint32_t route, uint32_t section) {
    for (uint32_t back = 3; back <= 5; ++back)
        if (LinkInRoute(base, route, LinkSection(base, section, back))) return true;
    return false;
}

bool Admits(const uint8_t* base, uint32_t route, uint32_t linked_record, KindRule rule) {
    const uint32_t kind = KindOf(base, linked_record) & kKindBits;
    switch (rule) {
        case KindRule::kAny:
            return true;
        case KindRule::kBackOpen:
            return kind != 1 && kind != 3 && HasBackLink(base, route, linked_record);
        case KindRule::kBackSide:
            return kind == 1 || kind == 3;
        case KindRule::kAheadOpen:
            return kind != 2 && kind != 4;
        case KindRule::kAheadSide:
            return kind == 2 || kind == 4;
    }
    return false;
}

}  // namespace

// sub_820FA4A8 TrackRoute::TakeBranch(r3 route, r4 position, r5 address of
// the s32 branch index): reads the position, its section's links in the
// candidates' order, then n.
uint32_t TakeBranch(uint8_t* base, uint32_t route, uint32_t position, uint32_t branch) {
    QEL_LOG_ONCE("sub_820FA4A8 TrackRoute::TakeBranch");
    if (IsNormal(base, route, position)) return 1;
    const uint32_t section = PositionSection(base, route, position);
    const bool back = OffsetAt(base, position) < 0;
    const auto n = static_cast<int32_t>(guest::load_be<uint32_t>(base, branch));
    int32_t passed = 0;
    for (const Candidate& candidate : back ? kBackCandidates : kAheadCandidates) {
        const int16_t linked = LinkSection(base, section, candidate.link);
        if (!LinkInRoute(base, route, linked)) continue;
        const uint32_t record = SectionRecord(base, route, static_cast<uint16_t>(linked));
        if (!Admits(base, route, record, candidate.rule)) continue;
        if (passed < n) {
            ++passed;
            continue;
        }
        // Back: the entered section's count added; ahead: the left one's taken off.
        const int32_t change = back ? SliceCountOf(base, record) : -int32_t{SliceCountOf(base, section)};
        const int32_t offset = OffsetAt(base, position);
        guest::store_be<uint16_t>(base, position, static_cast<uint16_t>(linked));
        StoreOffset(base, position, static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(change)));
        return Normalize(base, route, position, 0);
    }
    return 0;
}

// sub_820FA728 TrackRoute::ToMainRoad(r3 route, r4 position, r5 keep).
uint32_t ToMainRoad(uint8_t* base, uint32_t route, uint32_t position, uint32_t keep, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FA728 TrackRoute::ToMainRoad");
    const uint32_t working = scratch + kWorking;
    int32_t total = 0;
    auto take_copy = [&] {
        guest::store_be<uint32_t>(base, working, guest::load_be<uint32_t>(base, position));
        total = 0;
    };
    // Each walk tests the copy up to eleven times with ten steps between.
    auto walk = [&](auto step) {
        for (int k = 0;; ++k) {
            if (IsMainRoad(base, route, working) != 0) return true;
            if (k == kWalkSteps || !step()) return false;
        }
    };
    take_copy();
    bool found = walk([&] {
        const int32_t count = SliceCountOf(base, PositionSection(base, route, working));
        total += count - OffsetAt(base, working);
        StoreOffset(base, working, count);
        return Normalize(base, route, working, kMainRoadMasks) != 0;
    });
    if (!found) {
        take_copy();
        found = walk([&] {
            total += -1 - OffsetAt(base, working);
            StoreOffset(base, working, -1);
            return Normalize(base, route, working, kMainRoadMasks) != 0;
        });
        if (!found) return 0;
    }
    if (keep != 0) StoreOffset(base, working, OffsetAt(base, working) - total);
    const uint32_t result = Normalize(base, route, working, kMainRoadMasks);
    guest::store_be<uint32_t>(base, position, guest::load_be<uint32_t>(base, working));
    return result;
}

namespace {

void AdaptToMainRoad(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ToMainRoad(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5),
                        guest::Low(ctx.r1) - kToMainRoadFrame);
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820FA728, native_track_route, (&track_route::AdaptToMainRoad))
