// The route's section tests, with the override of SliceTest. IsMainRoad and
// SectionOutcode are reached only from native callers and have none.
#include "track_route/section_tests.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_route/flags.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

// Section kinds (kind & 15) and slice kinds the tests name.
constexpr uint32_t kOrdinary = 0;
constexpr uint32_t kFirstSideKind = 1;  // kinds 1 to 4 are off the main road
constexpr uint32_t kLastSideKind = 4;
constexpr uint8_t kSliceKindThree = 3;
constexpr uint8_t kSliceKindFour = 4;
// The road groups 0 to 6 are main road, 7 and 8 are not, 9 on are but 29.
constexpr uint8_t kFirstSideGroup = 7;
constexpr uint8_t kFirstMainGroupAfter = 9;
constexpr uint8_t kSideGroup = 29;

// Only the low four bits take part, so a kind byte of 0x12 counts as kind 2 whatever its high bits
// hold.
uint32_t SectionKind(const uint8_t* base, uint32_t section) { return KindOf(base, section) & 0xFu; }

double Single(const uint8_t* base, uint32_t address) {
    return ppc_ops::SingleBitsToDouble(guest::load_be<uint32_t>(base, address));
}

}  // namespace

// Finds the section first and asks for the slice only when the section's kind needs it. Kinds 0
// and 5 to 15 answer 0 without any slice being looked up, which also leaves kind 4 as the sole
// value that reaches the switch's default.
uint32_t SliceTest(uint8_t* base, uint32_t route, uint32_t position) {
    QEL_LOG_ONCE("sub_820F8DE8 TrackRoute::SliceTest");
    const uint32_t section = PositionSection(base, route, position);
    const uint32_t kind = SectionKind(base, section);
    if (kind == kOrdinary || kind > kLastSideKind) return 0;
    const uint32_t slice = PositionSlice(base, route, position);
    switch (kind) {
        case 1:
        case 2:
            // Slice 0 of the same section is the reference, so a position on slice 0 compares
            // equal with itself and answers 1.
            return guest::load_be<uint16_t>(base, slice + route_file::kMeshSection) ==
                           guest::load_be<uint16_t>(base, SliceRecord(section, 0) + route_file::kMeshSection)
                       ? 1
                       : 0;
        case 3:
            return base[slice + route_file::kSliceKind] != kSliceKindThree ? 1 : 0;
        default:  // 4
            return base[slice + route_file::kSliceKind] == kSliceKindFour ? 1 : 0;
    }
}

// The kind is tested before the group: a section of kind 1 to 4 answers 0 even when its group is a
// main one. For the other kinds group 6 gives 1, group 8 gives 0, group 12 gives 1 and group 29
// gives 0.
uint32_t IsMainRoad(uint8_t* base, uint32_t route, uint32_t position) {
    QEL_LOG_ONCE("sub_820F8E98 TrackRoute::IsMainRoad");
    const uint32_t section = PositionSection(base, route, position);
    const uint32_t kind = SectionKind(base, section);
    if (kind >= kFirstSideKind && kind <= kLastSideKind) return 0;
    const uint8_t group = GroupOf(base, section);
    if (group < kFirstSideGroup) return 1;
    return group >= kFirstMainGroupAfter && group != kSideGroup ? 1 : 0;
}

uint32_t SectionOutcode(uint8_t* base, uint32_t route, uint32_t point, uint32_t section) {
    QEL_LOG_ONCE("sub_820F8EF0 TrackRoute::SectionOutcode");
    const uint32_t record = SectionRecord(base, route, section);
    const double margin = Single(base, kSectionMargin);
    uint32_t outcode = 0;
    uint32_t below = 1;  // then 2 above; 4 and 8 in y; 16 and 32 in z
    // The lane is a byte offset used alike on the point and on both box corners, so it must
    // advance together with the bit pair: at lane 4 `below` is 4, and a point above the box in y
    // sets 4 << 1 = 8.
    for (uint32_t lane = 0; lane < 12; lane += 4, below <<= 2) {
        const double p = Single(base, point + lane);
        // The widened bound is rounded to single before the comparison, which is strict, so a
        // point exactly on it counts as inside. The second bound is tried only when the first test
        // fails, so each axis sets at most one bit.
        if (ppc_ops::Fsubs(Single(base, record + route_file::kBoxMin + lane), margin) > p) {
            outcode |= below;
        } else if (p > ppc_ops::Fadds(Single(base, record + route_file::kBoxMax + lane), margin)) {
            outcode |= below << 1;
        }
    }
    return outcode;
}

namespace {

void AdaptSliceTest(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = SliceTest(base, guest::Low(ctx.r3), guest::Low(ctx.r4));
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820F8DE8, native_track_route, (&track_route::AdaptSliceTest))
