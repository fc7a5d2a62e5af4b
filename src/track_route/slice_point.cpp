// The route's slice points, types 0 to 4, with their override. Each float is
// held as the guest's registers hold it (a double from the single's bits)
// and every operation is rounded to single, as the translated code's fadds
// and fmuls are; the three points are read before the output is written, so
// an output over one of them gives the translated words too.
#include "track_route/slice_point.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_collision/route_file.h"
#include "track_collision/unload.h"
#include "track_route/flags.h"
#include "track_route/slice_guard.h"

namespace track_route {
namespace {

namespace route_file = track_collision::route_file;
namespace route_record = track_collision::route_record;
using ppc_ops::Fadds;
using ppc_ops::Fmuls;

// The title's averaging factor K4 (the scaled centre is (P + P) K4).
constexpr uint32_t kAveragingFactor = 0x82001BE4u;

// Within a section of n slices (n sign-extended, every sum wrapping at 2^32
// as the guest's): slice j's centre, then its edge_a and edge_b points after
// the n slices and the n edge_a points.
constexpr uint32_t kEdgePoint = 12;  // f32 x, y, z
constexpr uint32_t SliceCentre(uint32_t section, uint32_t j) {
    return section + route_file::kSectionHeader + route_file::kSliceSize * j;
}
constexpr uint32_t EdgeA(uint32_t section, uint32_t n, uint32_t j) {
    return section + route_file::kSectionHeader + route_file::kSliceSize * n + kEdgePoint * j;
}
constexpr uint32_t EdgeB(uint32_t section, uint32_t n, uint32_t j) {
    return section + route_file::kSectionHeader + (route_file::kSliceSize + kEdgePoint) * n + kEdgePoint * j;
}

enum SliceType : uint32_t {
    kCentreCopy = 0,  // P0, stored by the title's separate case
    kEdgeA = 1,       // P1
    kEdgeB = 2,       // P2
    kCentre = 3,      // P0
    kScaledCentre = 4,
    kFirstDirection = 5,  // 5 to 16: along a direction, translated
    kLastDirection = 16,
};

struct Point {
    double x, y, z;
};

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
double Single(const uint8_t* base, uint32_t address) { return ppc_ops::SingleBitsToDouble(Word(base, address)); }
Point ReadPoint(const uint8_t* base, uint32_t address) {
    return {Single(base, address + 0), Single(base, address + 4), Single(base, address + 8)};
}
void WritePoint(uint8_t* base, uint32_t address, const Point& p) {
    ppc_ops::Stfs(base, address + 0, p.x);
    ppc_ops::Stfs(base, address + 4, p.y);
    ppc_ops::Stfs(base, address + 8, p.z);
}

}  // namespace

bool SlicePoint(uint8_t* base, uint32_t out, uint32_t type, uint32_t section, uint32_t slice) {
    QEL_LOG_ONCE("sub_820F9768 TrackRoute::SlicePoint");
    if (type > kLastDirection) return true;  // writes nothing
    if (type >= kFirstDirection) return false;
    const uint32_t file = Word(base, track_collision::kRouteRecord + route_record::kFile);
    const uint32_t table = Word(base, file + route_file::kSections);
    const uint32_t at = Word(base, table + 4 * (section & 0xFFFFu));
    const auto n = static_cast<uint32_t>(
        static_cast<int32_t>(static_cast<int16_t>(guest::load_be<uint16_t>(base, at + route_file::kSliceCount))));
    // qel-fix: a section without slices has no centre or edge points to read
    // (for a negative count they would lie before it).
    if (!HasSlices(base, at)) {
        ReportNoSlices(SliceReader::kSlicePoint, static_cast<int16_t>(section), static_cast<int32_t>(n));
        return true;
    }
    const Point p0 = ReadPoint(base, SliceCentre(at, slice));
    const Point p1 = ReadPoint(base, EdgeA(at, n, slice));
    const Point p2 = ReadPoint(base, EdgeB(at, n, slice));
    switch (type) {
        case kEdgeA:
            WritePoint(base, out, p1);
            break;
        case kEdgeB:
            WritePoint(base, out, p2);
            break;
        case kScaledCentre: {
            const double k4 = Single(base, kAveragingFactor);
            WritePoint(base, out,
                       {Fmuls(Fadds(p0.x, p0.x), k4), Fmuls(Fadds(p0.y, p0.y), k4), Fmuls(Fadds(p0.z, p0.z), k4)});
            break;
        }
        default:  // kCentreCopy, kCentre
            WritePoint(base, out, p0);
            break;
    }
    return true;
}

namespace {

// The flush bits are cleared whenever they are set, whatever the type: the
// translated function enters scalar code likewise, so both forms leave the
// same mode. A declined type runs the translated function on the same context.
void AdaptSlicePoint(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    if (!SlicePoint(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5), guest::Low(ctx.r6)))
        __imp__sub_820F9768(ctx, base);
}

}  // namespace
}  // namespace track_route

QEL_OVERRIDE(sub_820F9768, native_track_route, (&track_route::AdaptSlicePoint))
