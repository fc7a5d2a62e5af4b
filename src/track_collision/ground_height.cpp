// The ground height natively, with the polygon search, the bent quad's height
// and the colour inline (each logging its own first-call line). Every step is
// single precision in the translated form's operand order; the only guest
// stack words written are those the translated forms keep in their frames.
#include "track_collision/ground_height.h"

#include <cmath>
#include <cstdlib>

#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "guest/once_log.h"
#include "track_collision/guest_words.h"
#include "track_collision/mesh_constants.h"
#include "track_collision/mesh_format.h"
#include "track_collision/normalize_vector.h"
#include "track_collision/polygon_search.h"
#include "vector_library/float_rules.h"

namespace track_collision {
namespace {

namespace vl = vector_library;

// Title constants, read on every use.
constexpr uint32_t kOneWord = mesh_constants::kOne;
constexpr uint32_t kZeroWord = mesh_constants::kZero;
constexpr uint32_t kColourWeightWord = 0x82001BE0u;  // numerator of the colour weights' scale
constexpr uint32_t kAverageWord = 0x82001BE4u;       // averages a bent quad's two triangles
constexpr uint32_t kLiftWord = 0x82002A08u;          // added to every height
constexpr uint32_t kWindowWord = 0x82002A0Cu;        // the vertical window
constexpr uint32_t kLoweringWord = 0x82002FB0u;      // a lone kind-4 polygon's lowering
constexpr uint32_t kColourScaleWord = 0x82006820u;
constexpr uint32_t kSliceOffsets = mesh_constants::kSliceOffsets;
constexpr uint32_t kSliceOffsetCount = mesh_constants::kSliceOffsetCount;

constexpr uint8_t kKindReplaced = 4;   // kinds 4 and 20 look for another polygon under the point
constexpr uint8_t kKindReplacedToo = 20;
constexpr uint8_t kFirstPlainKind = 9;
constexpr uint16_t kBentQuad = 1;       // a polygon's flags: its height from two triangles
constexpr uint32_t kColourSize = 2;     // one u16 per vertex

int32_t Short(const uint8_t* base, uint32_t a) { return static_cast<int16_t>(guest::load_be<uint16_t>(base, a)); }
uint32_t Half(const uint8_t* base, uint32_t a) { return guest::load_be<uint16_t>(base, a); }
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }

int32_t SliceCount(const uint8_t* base, uint32_t section) { return Short(base, section + mesh::kSectionSliceCount); }
uint32_t Vertex(const uint8_t* base, uint32_t section, uint32_t polygon, uint32_t corner) {
    const uint32_t vertices = section + Word(base, section + mesh::kSectionVertices);
    return vertices + Half(base, polygon + mesh::kPolygonVertices + 2 * corner) * mesh::kVertexSize;
}
bool IsTriangle(const uint8_t* base, uint32_t polygon) {
    return Half(base, polygon + mesh::kPolygonVertices + 6) == mesh::kNoCorner;
}
uint32_t PolygonAt(const uint8_t* base, uint32_t section, int32_t index) {
    return section + Word(base, section + mesh::kSectionPolygons) + static_cast<uint32_t>(index) * mesh::kPolygonSize;
}

// sub_820F7818 TrackMesh::FindTriangle(r3 mesh, r4 section out, r5 polygon
// out, r6 point, r7 cell): the slice where a polygon was found, or -1.
int FindTriangle(uint8_t* base, uint32_t mesh_record, uint32_t section_out, uint32_t polygon_out, uint32_t point,
                 uint32_t cell) {
    QEL_LOG_ONCE("sub_820F7818 TrackMesh::FindTriangle");
    const int32_t section = Short(base, cell);
    const int32_t slice = Short(base, cell + 2);
    if (section == -1 || slice == -1) return -1;
    // qel-fix: a cell counts only when it lies inside the mesh (mesh::CellInMesh),
    // the cell given and a link's alike.
    const uint32_t file = Word(base, mesh_record + mesh::kRecordFile);
    if (!mesh::CellInMesh(base, file, section, slice)) return -1;
    const uint32_t home = mesh::Section(base, file, section);
    SetWord(base, section_out, home);

    auto test = [&](uint32_t in, int32_t at) {
        const int found = TrackMeshTriangleInSlice(base, in, at, point, 0);
        if (found == -1) return false;
        SetWord(base, section_out, in);
        SetWord(base, polygon_out, PolygonAt(base, in, found));
        return true;
    };
    // The slice and its neighbours at the title's offsets, inside the section.
    auto neighbours = [&](uint32_t in, int32_t around) {
        for (uint32_t k = 0; k < kSliceOffsetCount; ++k) {
            // The title's offset word is added in 32 bits (wrapping), then
            // taken as a signed 16-bit slice.
            const int32_t at = static_cast<int16_t>(static_cast<uint32_t>(around) + Word(base, kSliceOffsets + 4 * k));
            if (at >= 0 && at < SliceCount(base, in) && test(in, at)) return at;
        }
        return -1;
    };
    const uint32_t links = home + mesh::kSectionLinks;
    auto link = [&](uint32_t k, int32_t& from, int32_t& to_section, int32_t& to_slice) {
        const uint32_t at = links + k * mesh::kLinkSize;
        from = Short(base, at + mesh::kLinkFromSlice);
        to_section = Short(base, at + mesh::kLinkSection);
        to_slice = Short(base, at + mesh::kLinkSlice);
    };

    if (test(home, slice)) return slice;
    if (const int at = neighbours(home, slice); at != -1) return at;
    for (uint32_t k = 0; k < mesh::kLinkCount; ++k) {
        int32_t from, to_section, to_slice;
        link(k, from, to_section, to_slice);
        if (from == -1 || from != slice || !mesh::CellInMesh(base, file, to_section, to_slice)) continue;
        if (test(mesh::Section(base, file, to_section), to_slice)) return to_slice;
    }
    for (uint32_t k = 0; k < mesh::kLinkCount; ++k) {
        int32_t from, to_section, to_slice;
        link(k, from, to_section, to_slice);
        if (from == -1 || std::abs(from - slice) > 2 || to_section < 0) continue;
        // qel-fix: a link whose cell lies outside the mesh (a section past the
        // file's count, or a slice outside its section) is no link, as the
        // load reported it: neither its entry slice nor that slice's
        // neighbours are searched.
        if (!mesh::CellInMesh(base, file, to_section, to_slice)) continue;
        const uint32_t there = mesh::Section(base, file, to_section);
        if (from != slice && test(there, to_slice)) return to_slice;
        if (const int at = neighbours(there, to_slice); at != -1) return at;
    }
    return -1;
}

// d = the vertex's coordinate less the point's.
struct Offset {
    float x, z;
};
Offset CornerOffset(const uint8_t* base, uint32_t vertex, float px, float pz) {
    return {vl::SubF(Float(base, vertex), px), vl::SubF(Float(base, vertex + 8), pz)};
}

// (n.z * dz + n.x * dx) / n.y + V.y, the plane's height over the point.
float PlaneHeight(const uint8_t* base, uint32_t normal, Offset d, uint32_t vertex) {
    const float along = guest::Fmadds(Float(base, normal + 8), d.z, vl::MulF(Float(base, normal), d.x));
    return vl::AddF(vl::DivF(along, Float(base, normal + 4)), Float(base, vertex + 4));
}

// sub_820F7590 TrackMesh::QuadHeight(r3 normal, r4 section, r5 polygon, r6
// point): f1 the mean of the heights of the two triangles under the point,
// one for each diagonal; the normal their mean, normalised. Its frame lies
// below the ground height's.
float QuadHeight(uint8_t* base, uint32_t normal, uint32_t section, uint32_t polygon, uint32_t point, uint32_t q) {
    QEL_LOG_ONCE("sub_820F7590 TrackMesh::QuadHeight");
    CopyWord(base, q + kQuadFirstNormal + 12, kOneWord);
    CopyWord(base, q + kQuadSecondNormal + 12, kOneWord);
    const float px = Float(base, point), pz = Float(base, point + 8);
    Offset d[4];
    for (uint32_t c = 0; c < 4; ++c) {
        d[c] = CornerOffset(base, Vertex(base, section, polygon, c), px, pz);
        SetFloat(base, q + kQuadCorners + 16 * c, d[c].x);
        SetFloat(base, q + kQuadCorners + 16 * c + 4, d[c].z);
    }
    const float zero = Float(base, kZeroWord);
    const uint32_t first = q + kQuadFirstNormal, second = q + kQuadSecondNormal;

    const float c1 = guest::Fmsubs(d[2].x, d[0].z, vl::MulF(d[0].x, d[2].z));
    if (c1 > zero)
        TrackMeshTriangleNormal(base, first, section, polygon, 0, 1, 2);
    else
        TrackMeshTriangleNormal(base, first, section, polygon, 0, 2, 3);
    const float y1 = PlaneHeight(base, first, d[0], Vertex(base, section, polygon, 0));

    const float c2 = guest::Fmsubs(d[3].x, d[1].z, vl::MulF(d[3].z, d[1].x));
    const uint32_t b = c2 > zero ? 1 : 0;
    if (c2 > zero)
        TrackMeshTriangleNormal(base, second, section, polygon, 1, 2, 3);
    else
        TrackMeshTriangleNormal(base, second, section, polygon, 0, 1, 3);
    const float y2 = PlaneHeight(base, second, d[b], Vertex(base, section, polygon, b));

    const float c = Float(base, kAverageWord);
    for (uint32_t lane = 0; lane < 12; lane += 4)
        SetFloat(base, normal + lane, vl::MulF(vl::AddF(Float(base, first + lane), Float(base, second + lane)), c));
    NormalizeVector(base, normal, normal);
    return vl::MulF(vl::AddF(y2, y1), c);
}

// One colour's channels, 5 bits each, as the values 0, 8, ... 248.
struct Channels {
    float red, green, blue;
};
Channels ColourOf(const uint8_t* base, uint32_t colours, uint32_t vertex_number) {
    const uint32_t c = Half(base, colours + vertex_number * kColourSize);
    return {static_cast<float>((c >> 7) & 0xF8u), static_cast<float>((c >> 2) & 0xF8u),
            static_cast<float>((c << 3) & 0xF8u)};
}

// sub_820F6E18 TrackMesh::ColorAt(r3 colour, r4 point, r5 polygon, r6
// vertices, r7 colours): the vertex colours interpolated at the point over
// the triangle (of a quad, the half the point lies in); w is not written.
void ColorAt(uint8_t* base, uint32_t colour, uint32_t point, uint32_t polygon, uint32_t vertices, uint32_t colours) {
    QEL_LOG_ONCE("sub_820F6E18 TrackMesh::ColorAt");
    auto number = [&](uint32_t corner) { return Half(base, polygon + mesh::kPolygonVertices + 2 * corner); };
    auto vertex = [&](uint32_t n) { return vertices + n * mesh::kVertexSize; };
    const float px = Float(base, point), pz = Float(base, point + 8);
    uint32_t corner[3] = {0, 1, 2};
    if (!IsTriangle(base, polygon)) {
        const uint32_t v0 = vertex(number(0)), v2 = vertex(number(2));
        const float cq = guest::Fmsubs(vl::SubF(Float(base, v0), Float(base, v2)), vl::SubF(pz, Float(base, v2 + 8)),
                                       vl::MulF(vl::SubF(Float(base, v0 + 8), Float(base, v2 + 8)),
                                                vl::SubF(px, Float(base, v2))));
        if (Float(base, kZeroWord) > cq) corner[1] = 3;
    }
    const uint32_t t0 = vertex(number(corner[0])), t1 = vertex(number(corner[1])), t2 = vertex(number(corner[2]));
    const Channels q0 = ColourOf(base, colours, number(corner[0]));
    const Channels q1 = ColourOf(base, colours, number(corner[1]));
    const Channels q2 = ColourOf(base, colours, number(corner[2]));
    const float e1 = vl::SubF(Float(base, t0 + 8), Float(base, t1 + 8));
    const float e2 = vl::SubF(Float(base, t0), Float(base, t2));
    const float e3 = vl::SubF(Float(base, t0 + 8), Float(base, t2 + 8));
    const float e4 = vl::SubF(Float(base, t0), Float(base, t1));
    const float u = vl::SubF(px, Float(base, t2));
    const float v = vl::SubF(pz, Float(base, t2 + 8));
    const float det = guest::Fmsubs(e1, e2, vl::MulF(e3, e4));
    const float inv = vl::DivF(Float(base, kColourWeightWord), det);
    const float s = vl::MulF(guest::Fmsubs(e3, u, vl::MulF(e2, v)), inv);
    const float t = vl::MulF(guest::Fmsubs(e1, u, vl::MulF(e4, v)), inv);
    // The weighted differences less the third vertex's channel: the negative
    // of the colour at the point, as the title computes it; the sign of the
    // colour scale (title data) decides the sign of what is stored.
    auto channel = [&](float a0, float a1, float a2) {
        return vl::SubF(vl::SubF(vl::MulF(vl::SubF(a0, a1), s), vl::MulF(vl::SubF(a0, a2), t)), a2);
    };
    const float scale = Float(base, kColourScaleWord);
    SetFloat(base, colour + 0, vl::MulF(channel(q0.red, q1.red, q2.red), scale));
    SetFloat(base, colour + 4, vl::MulF(channel(q0.green, q1.green, q2.green), scale));
    SetFloat(base, colour + 8, vl::MulF(channel(q0.blue, q1.blue, q2.blue), scale));
}

int KindClass(uint8_t kind) {
    if (kind < kFirstPlainKind) return kind;
    return kind == kKindReplacedToo ? kKindReplaced : 0;
}

}  // namespace

int TrackMeshGroundHeight(uint8_t* base, uint32_t mesh_record, uint32_t point, uint32_t cell, uint32_t colour,
                          uint32_t normal, uint32_t frame) {
    QEL_LOG_ONCE("sub_820F7AA0 TrackMesh::GroundHeight");
    const uint32_t section_word = frame + kGroundSection, polygon_word = frame + kGroundPolygon;
    const uint32_t frame_normal = frame + kGroundNormal;
    CopyWord(base, frame_normal + 12, kOneWord);
    SetWord(base, section_word, 0);
    SetWord(base, polygon_word, 0);
    if (colour != 0) {
        for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, colour + lane, kZeroWord);
        CopyWord(base, colour + 12, kOneWord);
    }
    if (normal != 0) {
        CopyWord(base, normal + 0, kZeroWord);
        CopyWord(base, normal + 4, kOneWord);
        CopyWord(base, normal + 8, kZeroWord);
        CopyWord(base, normal + 12, kOneWord);
    }
    const int slice = FindTriangle(base, mesh_record, section_word, polygon_word, point, cell);
    if (slice == -1) return kNoGround;
    uint32_t polygon = Word(base, polygon_word);
    const uint32_t section = Word(base, section_word);
    const int result = KindClass(guest::load_be<uint8_t>(base, polygon + mesh::kPolygonKind));

    bool replaced = false;
    if (result == kKindReplaced) {
        int found = TrackMeshTriangleInSlice(base, section, slice, point, 1);
        int at = slice;
        for (uint32_t k = 0; found == -1 && k < kSliceOffsetCount; ++k) {
            // Added in 32 bits (wrapping), then taken as a signed slice.
            at = static_cast<int32_t>(static_cast<uint32_t>(slice) + Word(base, kSliceOffsets + 4 * k));
            if (at >= 0 && at < SliceCount(base, section)) found = TrackMeshTriangleInSlice(base, section, at, point, 1);
        }
        if (found != -1) {
            polygon = PolygonAt(base, section, found);
            replaced = true;
        }
    }

    float h;
    if (IsTriangle(base, polygon) || (Half(base, polygon + mesh::kPolygonFlags) & kBentQuad) == 0) {
        TrackMeshTriangleNormal(base, frame_normal, section, polygon, 0, 1, 2);
        const uint32_t v0 = Vertex(base, section, polygon, 0);
        const float inv = vl::DivF(Float(base, kOneWord), Float(base, frame_normal + 4));
        const float dz = vl::SubF(Float(base, v0 + 8), Float(base, point + 8));
        const float dx = vl::SubF(Float(base, v0), Float(base, point));
        const float nz = vl::MulF(Float(base, frame_normal + 8), inv);
        const float nx = vl::MulF(Float(base, frame_normal), inv);
        h = vl::AddF(guest::Fmadds(dz, nz, vl::MulF(nx, dx)), Float(base, v0 + 4));
    } else {
        h = QuadHeight(base, frame_normal, section, polygon, point, frame - kQuadHeightFrame);
    }
    h = vl::AddF(Float(base, kLiftWord), h);
    if (result == kKindReplaced && !replaced) h = vl::SubF(h, Float(base, kLoweringWord));
    const float distance = std::fabs(vl::SubF(Float(base, point + 4), h));
    if (!(Float(base, kWindowWord) > distance)) return kOutsideWindow;
    SetFloat(base, point + 4, h);
    if (colour != 0)
        ColorAt(base, colour, point, polygon, section + Word(base, section + mesh::kSectionVertices),
                section + Word(base, section + mesh::kSectionColours));
    if (normal != 0) {
        CopyWord(base, frame_normal + 12, kOneWord);
        NormalizeVector(base, frame_normal, normal);
    }
    return result;
}

}  // namespace track_collision
