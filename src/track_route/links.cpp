// The route's links and special sections, with the overrides of Link and
// SpecialSection, which sign-extend their result into r3. LinkLane is
// reached only from native callers and has no override.
#include "track_route/links.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "track_route/flags.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

constexpr uint32_t kMainAhead = 0;
constexpr uint32_t kMainBack = 3;
constexpr uint32_t kFirstBack = 3;
constexpr int16_t kNoLink = -1;

// The special sections in the order of their answers 0 to 5.
constexpr uint16_t kSpecialSections[] = {293, 230, 156, 20, 39, 77};
constexpr uint8_t kSpecialKind = 4;

// Link `index` of a section record, -1 for none. A link to a section
// outside 0 to section_count - 1 (the load counted and logged it) is taken
// as no link, so no caller follows it into a section table entry that does
// not exist.
int16_t LinkOf(const uint8_t* base, uint32_t route, uint32_t section, uint32_t index) {
    const int16_t linked = LinkSection(base, section, index);
    if (linked < 0 || linked >= SectionCountOf(base, route)) return kNoLink;
    return linked;
}

}  // namespace

int32_t Link(uint8_t* base, uint32_t route, uint32_t section, uint32_t link) {
    QEL_LOG_ONCE("sub_820F89F0 TrackRoute::Link");
    const uint32_t record = SectionRecord(base, route, section);
    const uint32_t index = link & 0xFFFFu;
    const int16_t linked = LinkOf(base, route, record, index);
    if (linked != kNoLink) return linked;
    const int16_t main = LinkOf(base, route, record, index < kFirstBack ? kMainAhead : kMainBack);
    if (main != kNoLink) return main;
    return static_cast<int16_t>(section);
}

int32_t LinkLaneWith(uint8_t* base, uint32_t route, uint32_t position, int link, uint32_t lane) {
    QEL_LOG_ONCE("sub_820F8CE8 TrackRoute::LinkLane");
    const uint32_t record = PositionSection(base, route, position);
    const auto index = static_cast<uint32_t>(link);
    if (LinkOf(base, route, record, index) == kNoLink) return -1;
    const auto l = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(guest::load_be<uint16_t>(base, lane))));
    return static_cast<int8_t>(base[static_cast<uint32_t>(record + route_file::kLaneMaps + route_file::kLaneMapSize * index + l)]);
}

int32_t SpecialSection(uint8_t* base, uint32_t route, uint32_t position) {
    QEL_LOG_ONCE("sub_820F8D38 TrackRoute::SpecialSection");
    const uint16_t number = guest::load_be<uint16_t>(base, position);
    for (int32_t answer = 0; answer < static_cast<int32_t>(std::size(kSpecialSections)); ++answer) {
        if (kSpecialSections[answer] != number) continue;
        const uint32_t record = SectionRecord(base, route, number);
        if ((KindOf(base, record) & 0xF) != kSpecialKind) return -1;
        if (base[PositionSlice(base, route, position) + route_file::kSliceKind] != kSpecialKind) return -1;
        return answer;
    }
    return -1;
}

namespace {

uint64_t SignExtended(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

void AdaptLink(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = SignExtended(Link(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5)));
}

void AdaptSpecialSection(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = SignExtended(SpecialSection(base, guest::Low(ctx.r3), guest::Low(ctx.r4)));
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820F89F0, native_track_route, (&track_route::AdaptLink))
QEL_OVERRIDE(sub_820F8D38, native_track_route, (&track_route::AdaptSpecialSection))
