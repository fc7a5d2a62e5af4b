// The polygon test of the ground polygon search natively.
#include "track_collision/polygon_search.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "track_collision/mesh_constants.h"
#include "track_collision/mesh_format.h"
#include "track_collision/outline_test.h"

namespace track_collision {
namespace {

using ppc_ops::Lfs;

// The surface kinds the skip flag passes over.
constexpr uint8_t kSkippedKindA = 4;
constexpr uint8_t kSkippedKindB = 20;

}  // namespace

int32_t TrackMeshTriangleInSlice(uint8_t* base, uint32_t section, int32_t slice, uint32_t point, uint32_t skip) {
    const uint32_t record = mesh::Slice(base, section, slice);
    const uint32_t count = guest::load_be<uint16_t>(base, record + mesh::kSlicePolygonCount);
    const uint32_t first = guest::load_be<uint16_t>(base, record + mesh::kSliceFirstPolygon);
    int32_t found = -1;
    for (uint32_t i = first; i < first + count; ++i) {
        const uint32_t polygon = mesh::Polygon(base, section, i);
        if (skip != 0) {
            const uint8_t kind = guest::load_be<uint8_t>(base, polygon + mesh::kPolygonKind);
            if (kind == kSkippedKindA || kind == kSkippedKindB) continue;
        }
        const bool quad = guest::load_be<uint16_t>(base, polygon + mesh::kPolygonVertices + 6) != mesh::kNoCorner;
        auto corner = [&](unsigned k) {
            const uint32_t vertex =
                mesh::Vertex(base, section, guest::load_be<uint16_t>(base, polygon + mesh::kPolygonVertices + 2 * k));
            return OutlineCorner{Lfs(base, vertex + mesh::kVertexX), Lfs(base, vertex + mesh::kVertexZ)};
        };
        const OutlineCorner p{Lfs(base, point + 0), Lfs(base, point + 8)};
        if (!OutsideOutline(quad ? 4 : 3, corner, p, Lfs(base, mesh_constants::kEdgeTolerance))) {
            found = static_cast<int32_t>(i);
            break;
        }
    }
    QEL_LOG_ONCE("sub_820F72F8 TrackMesh::TriangleInSlice");
    return found;
}

}  // namespace track_collision
