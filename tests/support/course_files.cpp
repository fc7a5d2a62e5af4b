/*
 * Builds course mesh files as big-endian bytes, generates flat strips of mesh to fill them, and
 * writes the table of courses into guest memory. A MeshBuilder gathers sections as plain structs,
 * and Build lays them out in one growing buffer, reserving each block before storing into it.
 * Offsets in the section table count from the start of the file, while a section's array offsets
 * count from that section's own record. FlatMeshChain returns a builder that a test can still
 * change before it calls Build.
 */
#include "support/course_files.h"

#include <algorithm>
#include <bit>

namespace test_support::course {
namespace {

// A growing big-endian file: values are stored at offsets already reserved.
class FileBytes {
public:
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    // Reserves `count` zero bytes at the next 4-byte boundary; answers their offset.
    uint32_t Reserve(size_t count) {
        // Rounds the size up to a multiple of 4 first: 5 becomes 8, and 8 stays 8. Reserve(0)
        // therefore does nothing but pad.
        bytes_.resize((bytes_.size() + 3) & ~size_t{3}, 0);
        const uint32_t at = size();
        bytes_.resize(bytes_.size() + count, 0);
        // Callers keep offsets rather than pointers, because a later Reserve may move the buffer.
        return at;
    }
    // The wider writers all end here, so a store outside the reserved bytes throws through at()
    // instead of corrupting memory.
    void U8(uint32_t at, uint8_t v) { bytes_.at(at) = v; }
    void U16(uint32_t at, uint16_t v) {
        U8(at, static_cast<uint8_t>(v >> 8));
        U8(at + 1, static_cast<uint8_t>(v));
    }
    void U32(uint32_t at, uint32_t v) {
        U16(at, static_cast<uint16_t>(v >> 16));
        U16(at + 2, static_cast<uint16_t>(v));
    }
    // Stores the float's bit pattern, not a converted integer: 1.0f becomes 3F 80 00 00.
    void F32(uint32_t at, float v) { U32(at, std::bit_cast<uint32_t>(v)); }
    // Moves the buffer out, so this is the last call on a file.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

MeshSection& MeshBuilder::Add() { return sections.emplace_back(); }

CourseFile MeshBuilder::Build(MeshLayout* layout) const {
    namespace m = mesh_file;
    FileBytes file;
    MeshLayout where;
    file.Reserve(m::kHeaderSize);
    // section_count can override the number in the header, to describe a file whose count is
    // wrong. The table and the sections still follow the real list.
    file.U32(m::kSectionCount, section_count.value_or(static_cast<uint32_t>(sections.size())));
    where.table = file.Reserve(4 * sections.size());
    file.U32(m::kSectionTable, where.table);

    for (size_t i = 0; i < sections.size(); ++i) {
        const MeshSection& section = sections[i];
        const uint32_t at = file.Reserve(m::kSectionSize);
        where.sections.push_back(at);
        file.U32(where.table + 4 * static_cast<uint32_t>(i), at);

        MeshLayout::Arrays arrays{};
        // The arrays follow their section's record in a fixed order. An empty one reserves
        // nothing, so its offset is the same as that of the next array, or the section's end for
        // the last.
        arrays.points = file.Reserve(m::kPointSize * section.points.size());
        for (size_t k = 0; k < section.points.size(); ++k) {
            const uint32_t p = arrays.points + m::kPointSize * static_cast<uint32_t>(k);
            file.F32(p, section.points[k].x);
            file.F32(p + 4, section.points[k].z);
        }
        arrays.vertices = file.Reserve(m::kVertexSize * section.vertices.size());
        for (size_t k = 0; k < section.vertices.size(); ++k) {
            const uint32_t v = arrays.vertices + m::kVertexSize * static_cast<uint32_t>(k);
            file.F32(v, section.vertices[k].x);
            file.F32(v + 4, section.vertices[k].y);
            file.F32(v + 8, section.vertices[k].z);
        }
        // Leaves room for at least one colour per vertex. With 4 vertices and 1 colour the array
        // has 4 entries, the last three zero; colours beyond the vertex count are kept.
        const size_t colour_count = std::max(section.vertices.size(), section.colours.size());
        arrays.colours = file.Reserve(m::kColourSize * colour_count);
        for (size_t k = 0; k < section.colours.size(); ++k)
            file.U16(arrays.colours + m::kColourSize * static_cast<uint32_t>(k), section.colours[k]);
        arrays.slices = file.Reserve(m::kSliceSize * section.slices.size());
        for (size_t k = 0; k < section.slices.size(); ++k) {
            const MeshSlice& slice = section.slices[k];
            const uint32_t s = arrays.slices + m::kSliceSize * static_cast<uint32_t>(k);
            // Counts and indices are written as given and not checked against the other arrays, so
            // a test can describe a slice that refers to polygons the section lacks.
            file.U16(s + m::kPolygonCount, slice.polygon_count);
            file.U16(s + m::kFirstPolygon, slice.first_polygon);
            file.U16(s + m::kWallTotal, slice.wall_total);
            file.U16(s + m::kWallFirst, slice.wall_first);
            for (uint32_t c = 0; c < 4; ++c) file.U16(s + m::kCorners + 2 * c, slice.corners[c]);
            file.F32(s + m::kHeight, slice.height);
            file.U16(s + m::kKind, slice.kind);
        }
        arrays.polygons = file.Reserve(m::kPolygonSize * section.polygons.size());
        for (size_t k = 0; k < section.polygons.size(); ++k) {
            const MeshPolygon& polygon = section.polygons[k];
            const uint32_t p = arrays.polygons + m::kPolygonSize * static_cast<uint32_t>(k);
            for (uint32_t c = 0; c < 4; ++c) file.U16(p + m::kPolygonVertex + 2 * c, polygon.vertex[c]);
            file.U8(p + m::kPolygonUnused, polygon.unused);
            file.U8(p + m::kPolygonKind, polygon.kind);
            file.U16(p + m::kPolygonFlags, polygon.flags);
        }
        arrays.walls = file.Reserve(m::kWallSize * section.walls.size());
        for (size_t k = 0; k < section.walls.size(); ++k) {
            const MeshWall& wall = section.walls[k];
            const uint32_t w = arrays.walls + m::kWallSize * static_cast<uint32_t>(k);
            file.U16(w, wall.vertex[0]);
            file.U16(w + 2, wall.vertex[1]);
            file.U16(w + m::kWallKind, wall.kind);
        }

        // The points come first after the header, so their offset (84) always fits its 16 bits.
        file.U16(at + m::kSliceCount,
                 static_cast<uint16_t>(section.slice_count.value_or(static_cast<int16_t>(section.slices.size()))));
        file.U16(at + m::kPoints, static_cast<uint16_t>(arrays.points - at));
        // The link fields are signed, and the cast keeps their bits: -1 is stored as FFFF.
        for (uint32_t l = 0; l < m::kLinkCount; ++l) {
            const SectionLink& link = section.links[l];
            const uint32_t k = at + m::kLinks + m::kLinkSize * l;
            file.U16(k, static_cast<uint16_t>(link.from_slice));
            file.U16(k + 2, static_cast<uint16_t>(link.section));
            file.U16(k + 4, static_cast<uint16_t>(link.slice));
        }
        file.F32(at + m::kHalfHeight, section.half_height);
        file.F32(at + m::kMidHeight, section.mid_height);
        file.F32(at + m::kMinX, section.min_x);
        file.F32(at + m::kMinZ, section.min_z);
        file.F32(at + m::kMaxX, section.max_x);
        file.F32(at + m::kMaxZ, section.max_z);
        // The arrays hold file offsets, so the section's own offset is subtracted: vertices at 400
        // in a section at 100 are stored as 300.
        file.U32(at + m::kVertices, arrays.vertices - at);
        file.U32(at + m::kColours, arrays.colours - at);
        file.U32(at + m::kSlices, arrays.slices - at);
        file.U32(at + m::kPolygons, arrays.polygons - at);
        file.U32(at + m::kWalls, arrays.walls - at);
        where.arrays.push_back(arrays);
    }
    // The file ends on a 4-byte boundary, as the last array does.
    file.Reserve(0);
    // The layout handed back keeps offsets from the start of the file, unlike the fields just
    // written, so a test can patch the bytes directly.
    if (layout) *layout = std::move(where);
    return CourseFile{file.Take()};
}

// Makes a level strip at height y, centred on x = 0 and running along +z. A width of 0 or less
// means the strip is as wide as a slice is long. With 3 slices of side 10, section 1 covers z from
// 30 to 60. At least one slice per section is needed, or the links would name slice -1.
MeshBuilder FlatMeshChain(int sections, int slices_per_section, float side, float y, SliceCover cover, float width) {
    MeshBuilder mesh;
    const int m = slices_per_section;
    const float half = (width > 0 ? width : side) / 2;
    for (int i = 0; i < sections; ++i) {
        MeshSection& section = mesh.Add();
        const float z0 = static_cast<float>(i * m) * side;
        // One row more than there are slices, since each slice lies between two rows. Row k puts
        // its -x vertex at index 2k and its +x vertex at 2k + 1. Neighbouring sections each hold
        // their own copy of the row where they meet.
        for (int k = 0; k <= m; ++k) {
            const float z = z0 + static_cast<float>(k) * side;
            section.points.push_back({-half, z});
            section.points.push_back({half, z});
            section.vertices.push_back({-half, y, z});
            section.vertices.push_back({half, y, z});
        }
        // Packs three 5-bit values that step by 1, 2 and 3 per vertex, so that a mixed-up vertex
        // or channel shows. Vertex 0 gives 1, 3, 5 (0x0465) and vertex 1 gives 2, 5, 8 (0x08A8);
        // the pattern repeats after 32 vertices.
        for (size_t v = 0; v < section.vertices.size(); ++v) {
            const auto n = static_cast<uint16_t>(v);
            section.colours.push_back(static_cast<uint16_t>(((n + 1) & 31) << 10 | ((2 * n + 3) & 31) << 5 |
                                                            ((3 * n + 5) & 31)));
        }
        for (int j = 0; j < m; ++j) {
            // The corners go round the slice instead of row by row, which would cross its sides.
            // Slice 0 has a, b, c, d = 0, 1, 3, 2.
            const auto a = static_cast<uint16_t>(2 * j), b = static_cast<uint16_t>(2 * j + 1);
            const auto c = static_cast<uint16_t>(2 * j + 3), d = static_cast<uint16_t>(2 * j + 2);
            MeshSlice slice;
            slice.corners = {a, b, c, d};
            slice.height = y;
            // The two triangles share the diagonal from a to c, and 0xFFFF fills the unused fourth
            // vertex. Slice j starts at polygon 2j here, and at polygon j when a single quad
            // covers it.
            if (cover == SliceCover::kTwoTriangles) {
                slice.polygon_count = 2;
                slice.first_polygon = static_cast<uint16_t>(section.polygons.size());
                section.polygons.push_back({.vertex = {a, b, c, 0xFFFF}});
                section.polygons.push_back({.vertex = {a, c, d, 0xFFFF}});
            } else {
                slice.polygon_count = 1;
                slice.first_polygon = static_cast<uint16_t>(section.polygons.size());
                section.polygons.push_back({.vertex = {a, b, c, d}});
            }
            section.slices.push_back(slice);
        }
        section.half_height = side;
        section.mid_height = y;
        section.min_x = -half;
        section.max_x = half;
        section.min_z = z0;
        section.max_z = z0 + static_cast<float>(m) * side;
        if (i + 1 < sections)
            section.links[0] = {static_cast<int16_t>(m - 1), static_cast<int16_t>(i + 1), 0};
        // Link 0 leads from the last slice to slice 0 of the next section, and link 1 from slice 0
        // back to the last slice of the previous one. With 3 slices, section 1 gets {2, 2, 0} if a
        // section follows, and {0, 0, 2}. The chain's two ends keep their default links.
        if (i > 0) section.links[1] = {0, static_cast<int16_t>(i - 1), static_cast<int16_t>(m - 1)};
    }
    return mesh;
}

void WriteCourseTable(const GuestImage& image, std::span<const CourseIds> courses) {
    // Each course takes 8 bytes in both places: its record holds the two ids, and its table entry
    // points to that record. Course 2 uses offset 16 in each. Entries beyond the given courses
    // keep what they held.
    for (uint32_t k = 0; k < courses.size(); ++k) {
        const uint32_t record = kCourseRecords + 8 * k;
        image.Write<uint32_t>(record, courses[k].mesh_id);
        image.Write<uint32_t>(record + 4, courses[k].route_id);
        image.Write<uint32_t>(kCourseTable + 8 * k, record);
        // The second word differs for each course, so an entry can be told apart by it.
        image.Write<uint32_t>(kCourseTable + 8 * k + 4, 0xC0DE0000u + k);
    }
}

}  // namespace test_support::course
