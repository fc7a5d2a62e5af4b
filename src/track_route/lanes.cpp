// The route's lanes with their overrides. Each float is held as the guest's
// registers hold it (a double from the single's bits), each step is the
// guest instruction's helper, and the integer conversions are the guest's
// (fcfid, then frsp for a lane count; fctiwz for the lane). The translated
// forms pass their conversions through the two doublewords below r1; these
// keep them in host locals.
#include "track_route/lanes.h"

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
#include "track_route/route_position.h"
#include "track_route/slice_guard.h"

namespace track_route {
namespace {

using namespace ppc_ops;

double Single(const uint8_t* base, uint32_t address) {
    return SingleBitsToDouble(guest::load_be<uint32_t>(base, address));
}
// fcfid of a 32-bit integer sign-extended: exact.
double Convert(int32_t value) { return Fcfid(std::bit_cast<double>(static_cast<int64_t>(value))); }
int32_t LaneCount(const uint8_t* base, uint32_t slice) { return base[slice + route_file::kLanes] & 0xF; }

}  // namespace

void LanePoint(uint8_t* base, uint32_t route, uint32_t out, uint32_t position, int lane) {
    QEL_LOG_ONCE("sub_820F8668 TrackRoute::LanePoint");
    // qel-fix: a section without slices has no slice to place the lane on.
    const uint32_t section = PositionSection(base, route, position);
    if (!HasSlices(base, section)) {
        ReportNoSlices(SliceReader::kLanePoint, guest::load_be<int16_t>(base, position), SliceCountOf(base, section));
        return;
    }
    const uint32_t slice = PositionSlice(base, route, position);
    const int32_t n = LaneCount(base, slice);
    const int32_t l = lane < n ? lane : n - 1;
    const double lanes = Frsp(Convert(n));
    const double one = Single(base, kLaneOne);
    const double half = Single(base, kLaneHalf);
    const double a = Fsubs(lanes, one);
    const double b = Fnmsubs(a, half, Convert(l));  // l - a CH, rounded once
    const double u = Fmuls(Fdivs(b, lanes), Single(base, slice + route_file::kWidth));
    const double x = Fmadds(Single(base, slice + route_file::kSideX), u, Single(base, slice + route_file::kCentreX));
    const double y = Single(base, slice + route_file::kCentreY);
    const double z = Fmadds(Single(base, slice + route_file::kSideZ), u, Single(base, slice + route_file::kCentreZ));
    Stfs(base, out + 0, x);
    Stfs(base, out + 4, y);
    Stfs(base, out + 12, one);
    Stfs(base, out + 8, z);
}

uint32_t LaneAt(uint8_t* base, uint32_t route, uint32_t point, uint32_t position) {
    QEL_LOG_ONCE("sub_820F8920 TrackRoute::LaneAt");
    // qel-fix: a section without slices has no lanes to answer from.
    const uint32_t section = PositionSection(base, route, position);
    if (!HasSlices(base, section)) {
        ReportNoSlices(SliceReader::kLaneAt, guest::load_be<int16_t>(base, position), SliceCountOf(base, section));
        return 0;
    }
    const uint32_t slice = PositionSlice(base, route, position);
    const int32_t n = LaneCount(base, slice);
    if (n < 2) return 0;
    const double dx = Fsubs(Single(base, point + 0), Single(base, slice + route_file::kCentreX));
    const double dz = Fsubs(Single(base, point + 8), Single(base, slice + route_file::kCentreZ));
    double s = Fmuls(Single(base, slice + route_file::kSideX), dx);
    s = Fmadds(dz, Single(base, slice + route_file::kSideZ), s);
    s = Fdivs(s, Single(base, slice + route_file::kWidth));
    const double u = Fadds(Single(base, kLaneHalf), s);
    if (!(u > Single(base, kLaneZero))) return 0;
    if (!(Single(base, kLaneOne) > u)) return static_cast<uint32_t>(n - 1);
    const double v = Fmuls(Frsp(Convert(n)), u);
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(Fctiwz(v)));
}

namespace {

// Both compute in floats from addresses, so each clears the flush bits
// itself (the shared adapter does that only for float signatures).
void AdaptLanePoint(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    LanePoint(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5),
              static_cast<int32_t>(guest::Low(ctx.r6)));
}

void AdaptLaneAt(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = LaneAt(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5));
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820F8668, native_track_route, (&track_route::AdaptLanePoint))
QEL_OVERRIDE(sub_820F8920, native_track_route, (&track_route::AdaptLaneAt))
