// The track mesh lookups natively. Values are held as the guest's
// floating-point registers hold them and every step is one guest
// instruction's rounding (the shared helpers of ppc_float_ops.h).
#include "track_collision/mesh_lookups.h"

#include <algorithm>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "track_collision/mesh_constants.h"
#include "track_collision/mesh_format.h"
#include "track_collision/outline_test.h"

namespace track_collision {
namespace {

namespace k = mesh_constants;
using ppc_ops::Fabs;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
using ppc_ops::Lfs;

// The height band: false when the point lies above height + tolerance or
// below height - tolerance (a NaN passes).
bool WithinHeight(uint8_t* base, uint32_t slice, double y) {
    const double height = Lfs(base, slice + mesh::kSliceHeight);
    const double tolerance = Lfs(base, k::kHeightTolerance);
    if (y > Fadds(height, tolerance)) return false;
    return !(Fsubs(height, tolerance) > y);
}

// A slice's corners: how many, their sums from the title's zero, and the
// weight 1/n of their centroid.
struct CornerSums {
    unsigned count;
    double x, z, weight;
};

CornerSums SumCorners(uint8_t* base, uint32_t slice, uint32_t points) {
    const bool three = guest::load_be<uint16_t>(base, slice + mesh::kSliceCorners + 6) == mesh::kNoCorner;
    CornerSums sums{three ? 3u : 4u, Lfs(base, k::kZero), Lfs(base, k::kZero), 0.0};
    for (unsigned c = 0; c < sums.count; ++c) {
        const uint32_t at = points + mesh::kPointSize * guest::load_be<uint16_t>(base, slice + mesh::kSliceCorners + 2 * c);
        sums.x = Fadds(sums.x, Lfs(base, at + mesh::kPointX));
        sums.z = Fadds(sums.z, Lfs(base, at + mesh::kPointZ));
    }
    sums.weight = Fdivs(Lfs(base, k::kOne), static_cast<double>(sums.count));
    return sums;
}

int32_t SliceContains(uint8_t* base, uint32_t slice, uint32_t points, uint32_t point) {
    const double px = Lfs(base, point + 0), py = Lfs(base, point + 4), pz = Lfs(base, point + 8);
    if (!WithinHeight(base, slice, py)) return 0;
    const CornerSums sums = SumCorners(base, slice, points);
    // The offset from the centroid, each product fused with its subtraction.
    const double dx = Fmsubs(sums.weight, sums.x, px);
    const double dz = Fmsubs(sums.weight, sums.z, pz);
    const double axis_limit = Lfs(base, k::kCentroidAxisLimit);
    if (Fabs(dx) > axis_limit) return 0;
    if (Fabs(dz) > axis_limit) return 0;
    if (Fmadds(dz, dz, Fmuls(dx, dx)) > Lfs(base, k::kCentroidLimit)) return 0;
    auto corner = [&](unsigned c) {
        const uint32_t at = points + mesh::kPointSize * guest::load_be<uint16_t>(base, slice + mesh::kSliceCorners + 2 * c);
        return OutlineCorner{Lfs(base, at + mesh::kPointX), Lfs(base, at + mesh::kPointZ)};
    };
    return OutsideOutline(sums.count, corner, {px, pz}, Lfs(base, k::kEdgeTolerance)) ? 0 : 1;
}

}  // namespace

int32_t TrackMeshSliceContains(uint8_t* base, uint32_t slice, uint32_t points, uint32_t point) {
    const int32_t inside = SliceContains(base, slice, points, point);
    QEL_LOG_ONCE("sub_820F6A38 TrackMesh::SliceContains");
    return inside;
}

int32_t TrackMeshFindSlice(uint8_t* base, uint32_t section, int32_t hint, uint32_t point) {
    QEL_LOG_ONCE("sub_820F6BE8 TrackMesh::FindSlice");
    const int64_t count = mesh::SliceCount(base, section);
    int64_t first = 0, end = count;
    if (hint != -1) {  // four slices below the hint and three above it, in 64 bits as the guest's registers
        first = std::max<int64_t>(int64_t{hint} - 4, 0);
        end = std::min<int64_t>(int64_t{hint} + 4, count);
    }
    const uint32_t points = mesh::Points(base, section);
    for (int64_t i = first; i < end; ++i)
        if (TrackMeshSliceContains(base, mesh::Slice(base, section, static_cast<int32_t>(i)), points, point) != 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TrackMeshNearestSlice(uint8_t* base, uint32_t section, uint32_t point, uint32_t best_word) {
    QEL_LOG_ONCE("sub_820F6C88 TrackMesh::NearestSlice");
    int32_t nearest = -1;
    double best = Lfs(base, best_word);
    if (mesh::SliceCount(base, section) <= 0) return -1;
    const uint32_t points = mesh::Points(base, section);
    for (int32_t i = 0; i < mesh::SliceCount(base, section); ++i) {
        const uint32_t slice = mesh::Slice(base, section, i);
        const double px = Lfs(base, point + 0), py = Lfs(base, point + 4), pz = Lfs(base, point + 8);
        if (!WithinHeight(base, slice, py)) continue;
        const CornerSums sums = SumCorners(base, slice, points);
        // Here the centroid is rounded before the subtraction.
        const double dx = Fsubs(Fmuls(sums.weight, sums.x), px);
        const double dz = Fsubs(Fmuls(sums.weight, sums.z), pz);
        const double d2 = Fmadds(dz, dz, Fmuls(dx, dx));
        if (d2 > Lfs(base, k::kCentroidLimit)) continue;
        if (best > d2) {
            ppc_ops::Stfs(base, best_word, d2);
            best = d2;
            nearest = i;
        }
        if (TrackMeshSliceContains(base, slice, points, point) == 1) {
            ppc_ops::Stfs(base, best_word, Lfs(base, k::kZero));
            return i;
        }
    }
    return nearest;
}

int32_t TrackMeshSectionOutcode(uint8_t* base, uint32_t point, int32_t index, uint32_t /*ignored*/) {
    const uint32_t file = guest::load_be<uint32_t>(base, mesh::kRecord + mesh::kRecordFile);
    const uint32_t section = mesh::Section(base, file, index);
    const double margin = Lfs(base, k::kOutcodeMargin);
    const double px = Lfs(base, point + 0), py = Lfs(base, point + 4), pz = Lfs(base, point + 8);
    auto field = [&](uint32_t offset) { return Lfs(base, section + offset); };
    int32_t bits = 0;
    if (Fsubs(field(mesh::kSectionMinX), margin) > px)
        bits |= 0x01;
    else if (px > Fadds(field(mesh::kSectionMaxX), margin))
        bits |= 0x02;
    const double half = field(mesh::kSectionHalfHeight), mid = field(mesh::kSectionMidHeight);
    if (Fsubs(Fsubs(mid, half), margin) > py)
        bits |= 0x04;
    else if (py > Fadds(Fadds(half, mid), margin))
        bits |= 0x08;
    if (Fsubs(field(mesh::kSectionMinZ), margin) > pz)
        bits |= 0x10;
    else if (pz > Fadds(field(mesh::kSectionMaxZ), margin))
        bits |= 0x20;
    QEL_LOG_ONCE("sub_820F7D70 TrackMesh::SectionOutcode");
    return bits;
}

int32_t TrackMeshSliceKind(uint8_t* base, uint32_t mesh_record, uint32_t cell) {
    const uint32_t file = guest::load_be<uint32_t>(base, mesh_record + mesh::kRecordFile);
    const int32_t section = guest::load_be<int16_t>(base, cell + mesh::kCellSection);
    const int32_t slice = guest::load_be<int16_t>(base, cell + mesh::kCellSlice);
    int32_t kind = 0;
    // qel-fix: a cell outside the mesh's counts (-1 included) has no slice to
    // read; the title indexes the tables with it.
    if (mesh::CellInMesh(base, file, section, slice))
        kind = guest::load_be<uint16_t>(base, mesh::Slice(base, mesh::Section(base, file, section), slice) + mesh::kSliceKind);
    QEL_LOG_ONCE("sub_820F6A08 TrackMesh::SliceKind");
    return kind;
}

}  // namespace track_collision
