// A small mesh file laid out by hand, with the place of every header word,
// count, offset and index in it, for the tests that spoil one field at a
// time: two sections of one four-cornered slice each, covered by a triangle
// and a quad, with one wall, linked to each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guest/byte_order.h"
#include "support/course_files.h"

namespace track_collision_test {

// One spoilable spot in the built file. The offset counts from the start of the file, not of its
// section, so a test can overwrite width bytes there directly; the values are stored big-endian.
struct MeshField {
    std::string name;
    uint32_t offset;
    uint32_t width;  // 2 or 4 bytes
};

struct SmallMesh {
    test_support::course::CourseFile file;
    std::vector<MeshField> fields;
    std::vector<uint32_t> sections;  // each section header's offset
};

// Zero-fills the whole file, then writes the file header, the section table and both sections,
// recording a MeshField beside the words it lays down. Both sections have the same layout,
// differing only in their z range and in the section they link to.
inline SmallMesh BuildSmallMesh() {
    constexpr uint32_t kTable = 8, kFirstSection = 16, kSectionBytes = 232;
    // Offsets from a section's start, packed without gaps: four 8-byte points from 84 end at 116,
    // four 12-byte vertices at 164, four 2-byte colours at 172, one 28-byte slice at 200, two
    // 12-byte polygons at 224, and 8 bytes of wall at 232, which is kSectionBytes. Growing any
    // array means moving all those after it.
    constexpr uint32_t kPoints = 84, kVertices = 116, kColours = 164, kSlices = 172, kPolygons = 200, kWalls = 224;
    SmallMesh mesh;
    std::vector<uint8_t>& b = mesh.file.bytes;
    // Sized before any store, since the writers below do not grow the buffer: 16 + 2 * 232 = 480
    // bytes. Bytes not written later stay zero.
    b.assign(kFirstSection + 2 * kSectionBytes, 0);
    auto u32 = [&](uint32_t at, uint32_t v) { guest::store_be<uint32_t>(b.data(), at, v); };
    auto u16 = [&](uint32_t at, uint16_t v) { guest::store_be<uint16_t>(b.data(), at, v); };
    auto f32 = [&](uint32_t at, float v) { guest::store_be<float>(b.data(), at, v); };
    auto field = [&](std::string name, uint32_t at, uint32_t width) { mesh.fields.push_back({std::move(name), at, width}); };
    u32(0, 2);
    u32(4, kTable);
    field("section_count", 0, 4);
    field("table", 4, 4);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t s = kFirstSection + kSectionBytes * i;
        const std::string at = "section " + std::to_string(i) + " ";
        mesh.sections.push_back(s);
        // Table entries count from the file's start (16 and 248), unlike the offsets inside a
        // section.
        u32(kTable + 4 * i, s);
        field(at + "entry", kTable + 4 * i, 4);
        u16(s + 0, 1);
        u16(s + 2, kPoints);
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t link = s + 4 + 6 * k;
            // Only link 0 leaves from slice 0; the other five carry 0xFFFF there, though their
            // section word still names the other section.
            u16(link + 0, k == 0 ? 0 : 0xFFFF);
            u16(link + 2, static_cast<uint16_t>(1 - i));
            u16(link + 4, 0);
        }
        f32(s + 40, 2.0f);
        f32(s + 44, 1.0f);
        // These four floats match the corners below: least x and z, then greatest x and z. Section
        // 1 gets 0, 4, 4, 8.
        f32(s + 48, 0.0f);
        f32(s + 52, 4.0f * i);
        f32(s + 56, 4.0f);
        f32(s + 60, 4.0f * i + 4.0f);
        u32(s + 64, kVertices);
        u32(s + 68, kColours);
        u32(s + 72, kSlices);
        u32(s + 76, kPolygons);
        u32(s + 80, kWalls);
        for (const auto& [name, offset, width] :
             {MeshField{"slice_count", 0, 2}, {"points", 2, 2}, {"link from_slice", 4, 2}, {"link section", 6, 2},
              {"link slice", 8, 2}, {"vertices", 64, 4}, {"colours", 68, 4}, {"slices", 72, 4},
              {"polygons", 76, 4}, {"walls", 80, 4}})
            field(at + name, s + offset, width);
        // Section 0 ends at z = 4, where section 1 begins, so the two share an edge.
        const float z0 = 4.0f * i, z1 = z0 + 4.0f;
        const float corners[4][2] = {{0, z0}, {4, z0}, {4, z1}, {0, z1}};
        for (uint32_t k = 0; k < 4; ++k) {
            f32(s + kPoints + 8 * k, corners[k][0]);
            f32(s + kPoints + 8 * k + 4, corners[k][1]);
            f32(s + kVertices + 12 * k, corners[k][0]);
            f32(s + kVertices + 12 * k + 4, 1.0f);
            f32(s + kVertices + 12 * k + 8, corners[k][1]);
            u16(s + kColours + 2 * k, static_cast<uint16_t>(0x1234 + k));
        }
        const uint32_t slice = s + kSlices;
        u16(slice + 0, 2);   // two polygons
        u16(slice + 2, 0);   // from polygon 0
        u16(slice + 4, 1);   // one wall
        u16(slice + 6, 0);   // from wall 0
        for (uint32_t k = 0; k < 4; ++k) u16(slice + 12 + 2 * k, static_cast<uint16_t>(k));
        f32(slice + 20, 1.0f);
        u16(slice + 24, 3);
        for (const auto& [name, offset, width] :
             {MeshField{"polygon_count", 0, 2}, {"first_polygon", 2, 2}, {"wall_total", 4, 2}, {"wall_first", 6, 2},
              {"corner 0", 12, 2}, {"corner 3", 18, 2}})
            field(at + "slice " + name, slice + offset, width);
        // The 0xFFFF in fourth place makes the first polygon a triangle.
        const uint16_t polygons[2][4] = {{0, 1, 2, 0xFFFF}, {0, 2, 3, 1}};
        for (uint32_t p = 0; p < 2; ++p) {
            for (uint32_t k = 0; k < 4; ++k) u16(s + kPolygons + 12 * p + 2 * k, polygons[p][k]);
            field(at + "polygon " + std::to_string(p) + " vertex 1", s + kPolygons + 12 * p + 2, 2);
            field(at + "polygon " + std::to_string(p) + " vertex 3", s + kPolygons + 12 * p + 6, 2);
        }
        // The wall runs from corner 0 to corner 3, along x = 0.
        u16(s + kWalls + 0, 0);
        u16(s + kWalls + 2, 3);
        field(at + "wall vertex 1", s + kWalls + 2, 2);
    }
    return mesh;
}

}  // namespace track_collision_test
