// A polygon's triangle normal: the cross product of two of its edges, each
// component one fused multiply-subtract of a rounded product, normalised in
// place by the vector unit.
#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "guest/once_log.h"
#include "track_collision/ground_height.h"
#include "track_collision/mesh_constants.h"
#include "track_collision/mesh_format.h"
#include "track_collision/normalize_vector.h"
#include "vector_library/float_rules.h"

namespace track_collision {
namespace {

namespace vl = vector_library;

constexpr uint32_t kOneWord = mesh_constants::kOne;

struct Vertex {
    float x, y, z;
};

// Corner `corner` of the polygon: its vertex number, then that vertex.
Vertex CornerVertex(const uint8_t* base, uint32_t section, uint32_t polygon, uint32_t corner) {
    const uint32_t vertices = section + guest::load_be<uint32_t>(base, section + mesh::kSectionVertices);
    const uint32_t number = guest::load_be<uint16_t>(base, polygon + mesh::kPolygonVertices + 2 * corner);
    const uint32_t at = vertices + number * mesh::kVertexSize;
    return {guest::load_be<float>(base, at), guest::load_be<float>(base, at + 4), guest::load_be<float>(base, at + 8)};
}

}  // namespace

void TrackMeshTriangleNormal(uint8_t* base, uint32_t out, uint32_t section, uint32_t polygon, uint32_t i, uint32_t j,
                             uint32_t k) {
    const Vertex vi = CornerVertex(base, section, polygon, i);
    const Vertex vj = CornerVertex(base, section, polygon, j);
    const Vertex vk = CornerVertex(base, section, polygon, k);
    const Vertex a{vl::SubF(vj.x, vi.x), vl::SubF(vj.y, vi.y), vl::SubF(vj.z, vi.z)};
    const Vertex b{vl::SubF(vk.x, vj.x), vl::SubF(vk.y, vj.y), vl::SubF(vk.z, vj.z)};
    guest::store_be<float>(base, out + 0, guest::Fmsubs(b.y, a.z, vl::MulF(a.y, b.z)));
    guest::store_be<float>(base, out + 4, guest::Fmsubs(b.z, a.x, vl::MulF(a.z, b.x)));
    guest::store_be<float>(base, out + 8, guest::Fmsubs(b.x, a.y, vl::MulF(a.x, b.y)));
    guest::store_be<uint32_t>(base, out + 12, guest::load_be<uint32_t>(base, kOneWord));
    NormalizeVector(base, out, out);
    QEL_LOG_ONCE("sub_820F7468 TrackMesh::TriangleNormal");
}

}  // namespace track_collision
