// The distance between two route positions in slice lengths, natively, with
// the override of Distance: f1 always, r3 (0 or 1, zero-extended) only when
// the positions lie on different sections. LinkDistance, the search through
// the links, runs only inside Distance; it logs its own line the first time.
//
// Each float is held as the guest's registers hold it (a double from the
// single's bits) and every step is the guest instruction's helper of
// generated/default: the integer sums converted by fcfid and frsp, the
// products fmuls, each hop one fused fmadds. A link whose section lies
// outside the route is no link.
#include "track_route/distances.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_route/flags.h"
#include "track_route/route_links.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

// The distance when no chain of links joins the two sections.
constexpr uint32_t kNoChainDistance = 0x82002814u;
// Distance's depth: chains of at most three links.
constexpr int kLinkDepth = 2;
constexpr int kLinkCount = 12;
constexpr int kNoLink = -1;

double Single(const uint8_t* base, uint32_t address) {
    return ppc_ops::SingleBitsToDouble(guest::load_be<uint32_t>(base, address));
}
double SpacingOf(const uint8_t* base, uint32_t route) {
    return Single(base, RouteFileOf(base, route) + route_file::kSliceLength);
}
// A 32-bit integer as a single: fcfid, then frsp.
double Converted(int32_t value) {
    return ppc_ops::Frsp(ppc_ops::Fcfid(std::bit_cast<double>(static_cast<int64_t>(value))));
}
float AsFloat(double single) { return std::bit_cast<float>(ppc_ops::DoubleToSingleBits(single)); }
double AsRegister(float value) { return ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(value)); }

// The first of links 0 to 11 of a section record whose section is `target`;
// a link outside the route matches nothing.
int FirstLinkTo(const uint8_t* base, uint32_t route, uint32_t section, int32_t target) {
    for (int k = 0; k < kLinkCount; ++k) {
        const int32_t linked = LinkSection(base, section, static_cast<uint32_t>(k));
        if (LinkInRoute(base, route, linked) && linked == target) return k;
    }
    return kNoLink;
}

int16_t LinkSliceOf(const uint8_t* base, uint32_t section, int link) {
    return static_cast<int16_t>(
        guest::load_be<uint16_t>(base, LinkRecord(section, static_cast<uint32_t>(link)) + route_file::kLinkSlice));
}

// +1 for the links ahead (0 to 2), -1 for the links back (3 to 5), 0 for
// the side links.
int32_t CrossingStep(int link) { return link < 3 ? 1 : link < 6 ? -1 : 0; }

}  // namespace

bool LinkDistance(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, float& accumulator, int depth) {
    QEL_LOG_ONCE("sub_820F8720 TrackRoute::LinkDistance");
    const RoutePosition at_a = ReadPosition(base, a);
    const RoutePosition at_b = ReadPosition(base, b);
    const uint32_t section_b = SectionRecord(base, route, static_cast<uint16_t>(at_b.section));
    const double spacing = SpacingOf(base, route);

    // B names A's section directly: a chain of one link, if A names B too.
    const int g = FirstLinkTo(base, route, section_b, at_a.section);
    if (g != kNoLink) {
        const uint32_t section_a = SectionRecord(base, route, static_cast<uint16_t>(at_a.section));
        const int f = FirstLinkTo(base, route, section_a, at_b.section);
        if (f == kNoLink) return false;
        const int32_t slices =
            CrossingStep(f) + LinkSliceOf(base, section_b, g) - LinkSliceOf(base, section_a, f) - at_a.offset;
        accumulator = AsFloat(ppc_ops::Fmadds(spacing, Converted(slices), AsRegister(accumulator)));
        return true;
    }
    if (depth < 1) return false;

    // One hop from B into section M through B's link i, depth first in link
    // order; the first chain found wins.
    for (int i = 0; i < kLinkCount; ++i) {
        const int32_t m = LinkSection(base, section_b, static_cast<uint32_t>(i));
        if (!LinkInRoute(base, route, m) || m == at_b.section) continue;
        const uint32_t section_m = SectionRecord(base, route, static_cast<uint16_t>(m));
        const int h = FirstLinkTo(base, route, section_m, at_b.section);
        if (h == kNoLink) continue;
        // The title takes B's own link h here, not M's.
        const int32_t slices = CrossingStep(h) + LinkSliceOf(base, section_b, i) - LinkSliceOf(base, section_b, h);
        float t = AsFloat(ppc_ops::Fmadds(spacing, Converted(slices), AsRegister(accumulator)));
        if (LinkDistance(base, route, a, LinkRecord(section_b, static_cast<uint32_t>(i)), t, depth - 1)) {
            accumulator = t;
            return true;
        }
    }
    return false;
}

namespace {

constinit guest::OnceLabel distance_once{{0}, "sub_820F9278 TrackRoute::Distance"};

// Within one section: the offsets' difference in slice lengths, inline in
// both the native and the adapter.
[[gnu::always_inline]] inline float WithinSection(double spacing, const RoutePosition& at_a, const RoutePosition& at_b) {
    return AsFloat(ppc_ops::Fmuls(spacing, Converted(int32_t{at_b.offset} - int32_t{at_a.offset})));
}

// Across sections: the search through B's links, out of line, so that the
// distance within one section needs no stack frame. Its line comes before
// LinkDistance's.
[[gnu::noinline]] float Across(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, int16_t offset_b, bool* linked) {
    guest::LogRunning(distance_once);
    float accumulator = AsFloat(ppc_ops::Fmuls(SpacingOf(base, route), Converted(offset_b)));
    const bool found = LinkDistance(base, route, a, b, accumulator, kLinkDepth);
    if (linked != nullptr) *linked = found;
    return found ? accumulator : std::bit_cast<float>(guest::load_be<uint32_t>(base, kNoChainDistance));
}

}  // namespace

float Distance(uint8_t* base, uint32_t route, uint32_t a, uint32_t b, bool* linked) {
    const RoutePosition at_a = ReadPosition(base, a);
    const RoutePosition at_b = ReadPosition(base, b);
    if (at_a.section != at_b.section) return Across(base, route, a, b, at_b.offset, linked);
    const float distance = WithinSection(SpacingOf(base, route), at_a, at_b);
    guest::LogRunning(distance_once);  // last: the first call's line costs later calls no frame
    return distance;
}

namespace {

// Across sections, f1 and r3 (whether a chain was found).
[[gnu::noinline]] void AcrossInto(PPCContext& ctx, uint8_t* base, uint32_t route, uint32_t a, uint32_t b,
                                  int16_t offset_b) {
    bool linked = false;
    ctx.f1 = AsRegister(Across(base, route, a, b, offset_b, &linked));
    ctx.r3 = linked ? 1 : 0;
}

// f1 the distance; r3 only across sections. Within one section the first
// call's line is the last step, a jump, and across them the search a jump
// too: the adapter needs no stack frame.
void AdaptDistance(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t route = guest::Low(ctx.r3), a = guest::Low(ctx.r4), b = guest::Low(ctx.r5);
    const RoutePosition at_a = ReadPosition(base, a);
    const RoutePosition at_b = ReadPosition(base, b);
    if (at_a.section != at_b.section) return AcrossInto(ctx, base, route, a, b, at_b.offset);
    ctx.f1 = AsRegister(WithinSection(SpacingOf(base, route), at_a, at_b));
    guest::LogRunning(distance_once);
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820F9278, native_track_route, (&track_route::AdaptDistance))
