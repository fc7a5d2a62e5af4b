// Locating a point against one slice of the route, with the overrides of
// LocateAt and OnSlice (r3 zero-extended). AlongSlice and LocateShoulder are
// reached only from native callers; Locate runs inside OnSlice and logs its
// own label the first time that part runs. Each float is held as the
// guest's registers hold it (a double from the single's bits) and each step
// is the guest instruction's helper, so the fused steps are rounded once.
#include "track_route/locating.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_route/flags.h"
#include "track_route/normalising.h"
#include "track_route/route_position.h"
#include "track_route/section_tests.h"

namespace track_route {
namespace {

using namespace ppc_ops;

// The title's words: C0, AlongSlice's split between ahead and behind and
// OnSlice's height term near the slice's height; CH, the road band factor;
// the height floor below which a squared height gap counts as C0; the term
// added for section kinds 1 to 4.
constexpr uint32_t kSplit = 0x82000A34u;
constexpr uint32_t kBandFactor = 0x82001BE4u;
constexpr uint32_t kHeightFloor = 0x82006844u;
constexpr uint32_t kKindTerm = 0x82001FD8u;

// The frames: AlongSlice's neighbouring position at +80 (section) and +82
// (offset) of its 128 bytes; Locate's and LocateShoulder's 112 bytes;
// OnSlice's 128.
constexpr uint32_t kAlongFrame = 128;
constexpr uint32_t kLocateFrame = 112;
constexpr uint32_t kOnSliceFrame = 128;
constexpr uint32_t kNeighbour = 80;

// Outcodes.
constexpr uint32_t kOnSlice = 0;
constexpr uint32_t kAhead = 1;
constexpr uint32_t kBehind = 2;
constexpr uint32_t kBandNegative = 3;
constexpr uint32_t kBandPositive = 4;
constexpr uint32_t kBeyondNegative = 5;
constexpr uint32_t kBeyondPositive = 6;

// Section kinds 1 to 4 take the kind term.
constexpr uint32_t kFirstSideKind = 1;
constexpr uint32_t kLastSideKind = 4;

double Single(const uint8_t* base, uint32_t address) {
    return SingleBitsToDouble(guest::load_be<uint32_t>(base, address));
}

// The point's place against the slice: along = fma(dz, ahead_z, dx ahead_x),
// across = fma(dz, side_z, dx side_x).
double Along(const uint8_t* base, uint32_t point, uint32_t slice) {
    const double dx = Fsubs(Single(base, point + 0), Single(base, slice + route_file::kCentreX));
    const double dz = Fsubs(Single(base, point + 8), Single(base, slice + route_file::kCentreZ));
    return Fmadds(dz, Single(base, slice + route_file::kAheadZ), Fmuls(dx, Single(base, slice + route_file::kAheadX)));
}
double Across(const uint8_t* base, uint32_t point, uint32_t slice) {
    const double dx = Fsubs(Single(base, point + 0), Single(base, slice + route_file::kCentreX));
    const double dz = Fsubs(Single(base, point + 8), Single(base, slice + route_file::kCentreZ));
    return Fmadds(dz, Single(base, slice + route_file::kSideZ), Fmuls(dx, Single(base, slice + route_file::kSideX)));
}

// Locate's across tests once AlongSlice has answered 0: 5 beyond the
// negative shoulder, 6 beyond the positive one, else 0; with K (width x CH)
// and across for LocateShoulder's band tests.
struct ShoulderOutcome {
    uint32_t outcode;
    double band_half;  // K
    double across;
};
ShoulderOutcome ShoulderTests(const uint8_t* base, uint32_t point, uint32_t slice) {
    const double k = Fmuls(Single(base, slice + route_file::kWidth), Single(base, kBandFactor));
    const double across = Across(base, point, slice);
    if (Fsubs(Fneg(Single(base, slice + route_file::kShoulderNeg)), k) > across) return {kBeyondNegative, k, across};
    if (Fadds(Single(base, slice + route_file::kShoulderPos), k) < across) return {kBeyondPositive, k, across};
    return {kOnSlice, k, across};
}

// sub_820FAF88 TrackRoute::Locate(r3 route, r4 point, r5 position, r6 slice),
// inside OnSlice: AlongSlice's 1 or 2, else 5, 6 or 0. `scratch` is its frame.
uint32_t Locate(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t slice, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FAF88 TrackRoute::Locate");
    const uint32_t along = AlongSlice(base, route, point, position, slice, scratch - kAlongFrame);
    if (along != kOnSlice) return along;
    return ShoulderTests(base, point, slice).outcode;
}

}  // namespace

uint32_t AlongSlice(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t slice,
                    uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FAE78 TrackRoute::AlongSlice");
    const double along = Along(base, point, slice);
    const double length = Single(base, RouteFileOf(base, route) + route_file::kSliceLength);
    // Within +-slice_length, or NaN (every comparison fails): on the slice.
    if (!(along < Fneg(length)) && !(along > length)) return kOnSlice;
    const uint32_t neighbour = scratch + kNeighbour;
    guest::store_be<uint16_t>(base, neighbour, guest::load_be<uint16_t>(base, position));
    guest::store_be<uint16_t>(base, neighbour + 2, static_cast<uint16_t>(guest::load_be<uint16_t>(base, position + 2) + 1));
    if (along < Single(base, kSplit)) return kBehind;
    Normalize(base, route, neighbour, 0);  // whatever it answers
    return kAhead;
}

uint32_t LocateShoulder(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t slice,
                        uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FB030 TrackRoute::LocateShoulder");
    const uint32_t along = AlongSlice(base, route, point, position, slice, scratch - kAlongFrame);
    if (along != kOnSlice) return along;
    const ShoulderOutcome shoulder = ShoulderTests(base, point, slice);
    if (shoulder.outcode != kOnSlice) return shoulder.outcode;
    const double band = Fadds(shoulder.band_half, Single(base, kBandFactor));  // D
    if (Fneg(band) > shoulder.across) return kBandNegative;
    if (band < shoulder.across) return kBandPositive;
    return kOnSlice;
}

uint32_t LocateAt(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FB888 TrackRoute::LocateAt");
    return LocateShoulder(base, route, point, position, PositionSlice(base, route, position), scratch);
}

uint32_t OnSlice(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t score,
                 uint32_t scratch) {
    QEL_LOG_ONCE("sub_820FB1B8 TrackRoute::OnSlice");
    if (SectionOutcode(base, route, point, guest::load_be<uint16_t>(base, position)) != 0) return 0;
    const uint32_t slice = PositionSlice(base, route, position);
    if (Locate(base, route, point, position, slice, scratch - kLocateFrame) != kOnSlice) return 0;
    if (score == 0) return 1;
    // The height term: (Q.y - y)^2, C0 below the floor, plus the kind term
    // for section kinds 1 to 4.
    const double dy = Fsubs(Single(base, point + 4), Single(base, slice + route_file::kCentreY));
    double height = Fmuls(dy, dy);
    if (Single(base, kHeightFloor) > height) height = Single(base, kSplit);
    const uint32_t kind = KindOf(base, PositionSection(base, route, position)) & 0xFu;
    if (kind >= kFirstSideKind && kind <= kLastSideKind) height = Fadds(height, Single(base, kKindTerm));
    // The plane term fma(dx, dx, dz dz).
    const double dx = Fsubs(Single(base, point + 0), Single(base, slice + route_file::kCentreX));
    const double dz = Fsubs(Single(base, point + 8), Single(base, slice + route_file::kCentreZ));
    const double plane = Fmadds(dx, dx, Fmuls(dz, dz));
    Stfs(base, score, Fadds(plane, height));
    return 1;
}

namespace {

// Both take addresses but compute in floats, so each clears the flush bits
// itself (the shared adapter does that only for float signatures); the
// frame each hands down is the one its guest function opens below r1.
void AdaptLocateAt(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = LocateAt(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5), guest::Low(ctx.r1) - kLocateFrame);
}

void AdaptOnSlice(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = OnSlice(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5), guest::Low(ctx.r6),
                     guest::Low(ctx.r1) - kOnSliceFrame);
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820FB888, native_track_route, (&track_route::AdaptLocateAt))
QEL_OVERRIDE(sub_820FB1B8, native_track_route, (&track_route::AdaptOnSlice))
