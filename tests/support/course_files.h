// The course's two files as tests build them: bytes in their on-disk form
// (offsets from the file's start, big-endian), so that every test loads them
// through the completion in the form under test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/guest_image.h"

namespace test_support::course {

// Which form of a function a test runs.
enum class Form { kTranslated, kNative };

struct CourseFile {
    std::vector<uint8_t> bytes;
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
};

// ---- the mesh file ----
// Header {u32 section count, u32 offset of the section table}, the table
// (one u32 file offset per section), then each section: an 84-byte header
// and its arrays. Offsets inside a section are from the section's start.
namespace mesh_file {
inline constexpr uint32_t kSectionCount = 0;  // u32
inline constexpr uint32_t kSectionTable = 4;  // u32
inline constexpr uint32_t kHeaderSize = 8;

// MeshSection, 84 bytes.
inline constexpr uint32_t kSliceCount = 0;   // s16
inline constexpr uint32_t kPoints = 2;       // u16
inline constexpr uint32_t kLinks = 4;        // 6 x SectionLink
inline constexpr uint32_t kHalfHeight = 40;  // f32
inline constexpr uint32_t kMidHeight = 44;
inline constexpr uint32_t kMinX = 48;
inline constexpr uint32_t kMinZ = 52;
inline constexpr uint32_t kMaxX = 56;
inline constexpr uint32_t kMaxZ = 60;
inline constexpr uint32_t kVertices = 64;  // u32 offsets from here on
inline constexpr uint32_t kColours = 68;
inline constexpr uint32_t kSlices = 72;
inline constexpr uint32_t kPolygons = 76;
inline constexpr uint32_t kWalls = 80;
inline constexpr uint32_t kSectionSize = 84;

// SectionLink, 6 bytes: s16 from_slice, s16 section, s16 slice.
inline constexpr uint32_t kLinkSize = 6;
inline constexpr uint32_t kLinkCount = 6;

// MeshSlice, 28 bytes.
inline constexpr uint32_t kPolygonCount = 0;  // u16
inline constexpr uint32_t kFirstPolygon = 2;
inline constexpr uint32_t kWallTotal = 4;
inline constexpr uint32_t kWallFirst = 6;
inline constexpr uint32_t kCorners = 12;  // 4 x u16
inline constexpr uint32_t kHeight = 20;   // f32
inline constexpr uint32_t kKind = 24;     // u16
inline constexpr uint32_t kSliceSize = 28;

// MeshPolygon, 12 bytes: 4 x u16 vertex, u8 unused, u8 kind, u16 flags.
inline constexpr uint32_t kPolygonVertex = 0;
inline constexpr uint32_t kPolygonUnused = 8;
inline constexpr uint32_t kPolygonKind = 9;
inline constexpr uint32_t kPolygonFlags = 10;
inline constexpr uint32_t kPolygonSize = 12;

// MeshWall, 8 bytes: 2 x u16 vertex, u16 kind, 2 bytes not read.
inline constexpr uint32_t kWallKind = 4;
inline constexpr uint32_t kWallSize = 8;

inline constexpr uint32_t kVertexSize = 12;  // f32 x, y, z
inline constexpr uint32_t kPointSize = 8;    // f32 x, z
inline constexpr uint32_t kColourSize = 2;   // u16: 5 bits each of red, green, blue
}  // namespace mesh_file

struct MeshPoint { float x = 0, z = 0; };
struct MeshVertex { float x = 0, y = 0, z = 0; };
struct MeshPolygon {
    std::array<uint16_t, 4> vertex{0, 1, 2, 0xFFFF};  // [3] = 0xFFFF: a triangle
    uint8_t unused = 0;
    uint8_t kind = 0;
    uint16_t flags = 0;  // bit 0: a bent quad
};
struct MeshWall { std::array<uint16_t, 2> vertex{0, 1}; uint16_t kind = 0; };
struct MeshSlice {
    uint16_t polygon_count = 0, first_polygon = 0, wall_total = 0, wall_first = 0;
    std::array<uint16_t, 4> corners{0, 1, 2, 3};  // [3] = 0xFFFF: three corners
    float height = 0;
    uint16_t kind = 0;
};
struct SectionLink { int16_t from_slice = -1, section = 0, slice = 0; };
struct MeshSection {
    std::optional<int16_t> slice_count;  // unset: slices.size()
    std::array<SectionLink, 6> links{};
    float half_height = 0, mid_height = 0, min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    std::vector<MeshPoint> points;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> colours;  // one per vertex; missing entries written as 0
    std::vector<MeshSlice> slices;
    std::vector<MeshPolygon> polygons;
    std::vector<MeshWall> walls;
};
// Where each record landed in the built file, for hostile-file tests. Every
// value is an offset from the file's start; a section's header holds its
// arrays' offsets less the section's own.
struct MeshLayout {
    uint32_t table = 0;              // the section table's offset
    std::vector<uint32_t> sections;  // each section header's offset
    // per section: offsets of its points, vertices, colours, slices, polygons and walls arrays
    struct Arrays { uint32_t points, vertices, colours, slices, polygons, walls; };
    std::vector<Arrays> arrays;
};
// Lays the file out as: header, table, then each section's header followed
// by its points, vertices, colours (one per vertex, or more when given),
// slices, polygons and walls, each array starting on a 4-byte boundary.
struct MeshBuilder {
    std::vector<MeshSection> sections;
    std::optional<uint32_t> section_count;  // unset: sections.size(); the table has sections.size() entries
    MeshSection& Add();
    CourseFile Build(MeshLayout* layout = nullptr) const;
};

// How FlatMeshChain covers each slice.
enum class SliceCover { kTwoTriangles, kOneQuad };

// Ready shapes: n sections in a row along +z, each of m square slices of side
// `side` at height `y`, each slice covered by two triangles (or one quad),
// links chaining section i to i+1 and back.
//
// Section i, slice j spans x in [-side/2, side/2] and z in [(i*m + j)*side,
// (i*m + j + 1)*side]. Each section has 2(m+1) points and as many vertices:
// entry 2k at (-side/2, z_k), 2k+1 at (side/2, z_k), with z_k the section's
// k-th row; slice j's corners are {2j, 2j+1, 2j+3, 2j+2}, counter-clockwise
// seen from above (x right, z up), so the polygons' normals point up (+y).
// Its triangles are {2j, 2j+1, 2j+3} and {2j, 2j+3, 2j+2} (polygons 2j and
// 2j+1); its quad is {2j, 2j+1, 2j+3, 2j+2} (polygon j). Vertex v's colour has
// red v+1, green 2v+3, blue 3v+5 (each mod 32). No walls. The band:
// mid_height y, half_height side; slice heights y.
// Link 0 leaves the last slice for the next section's slice 0; link 1 leaves
// slice 0 for the previous section's last slice; the others are unset.
// A `width` above 0 makes the slices that wide across x (x in [-width/2,
// width/2]) and `side` long along z.
MeshBuilder FlatMeshChain(int sections, int slices_per_section, float side = 4.0f, float y = 0.0f,
                          SliceCover cover = SliceCover::kTwoTriangles, float width = 0.0f);

// ---- the course table ----
inline constexpr uint32_t kCourseTable = 0x82602EA4u;    // 8-byte entries: word 0 the resource record
// Where WriteCourseTable puts the resource records: inside the title's image,
// as the course load requires.
inline constexpr uint32_t kCourseRecords = 0x829A0000u;

struct CourseIds { uint32_t mesh_id, route_id; };
// Writes entry k at kCourseTable + 8k, its word 0 pointing at the record
// {mesh id, route id} at kCourseRecords + 8k, and its word 4 (not read by the
// course load) a mark that names the entry, 0xC0DE0000 + k.
void WriteCourseTable(const GuestImage& image, std::span<const CourseIds> courses);

}  // namespace test_support::course
