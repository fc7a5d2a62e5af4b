// The mesh builder: a built file read back word by word against the mesh
// file's layout (header, section table, each section's 84-byte header and its
// arrays, offsets inside a section from the section's start), and the ready
// chain's links and covering polygons.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "guest/byte_order.h"
#include "support/course_files.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tc = test_support::course;

class FileWords {
public:
    explicit FileWords(const tc::CourseFile& file) : file_(file) {}
    uint32_t U32(uint32_t at) const { return Check(at, 4) ? guest::load_be<uint32_t>(Data(), at) : 0xDEADu; }
    uint16_t U16(uint32_t at) const { return Check(at, 2) ? guest::load_be<uint16_t>(Data(), at) : 0xDEADu; }
    int16_t S16(uint32_t at) const { return static_cast<int16_t>(U16(at)); }
    uint8_t U8(uint32_t at) const { return Check(at, 1) ? file_.bytes[at] : 0xDEu; }
    float F32(uint32_t at) const { return std::bit_cast<float>(U32(at)); }

private:
    uint8_t* Data() const { return const_cast<uint8_t*>(file_.bytes.data()); }
    bool Check(uint32_t at, uint32_t width) const {
        if (at + width <= file_.size()) return true;
        ADD_FAILURE() << "read of " << width << " bytes at " << at << " past the file's " << file_.size();
        return false;
    }
    const tc::CourseFile& file_;
};

// Section 0: 2 points, 3 vertices with 2 colours given, one slice, polygon
// and wall. Section 1: a slice count of -3 over 2 slices, one point, nothing
// else. Laid out by hand:
//   0 header, 8 table (2 words), 16 section 0: 100 points, 116 vertices,
//   152 colours (6 bytes), 160 slices, 188 polygons, 200 walls;
//   208 section 1: 292 points, 300 vertices = colours = slices, 356 polygons = walls = end.
tc::MeshBuilder TwoSections() {
    tc::MeshBuilder mesh;
    tc::MeshSection& a = mesh.Add();
    a.links[0] = {0, 1, 0};
    a.links[5] = {-1, 7, 8};
    a.half_height = 1.5f, a.mid_height = -2.25f, a.min_x = -3.0f, a.min_z = 10.0f, a.max_x = 3.5f, a.max_z = 14.0f;
    a.points = {{-3.0f, 10.0f}, {3.5f, 14.0f}};
    a.vertices = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {-7.0f, -8.0f, -9.0f}};
    a.colours = {0x7C1F, 0x03E0};
    a.slices = {{.polygon_count = 1, .first_polygon = 0, .wall_total = 1, .wall_first = 0,
                 .corners = {0, 1, 1, 0xFFFF}, .height = -2.0f, .kind = 0x1234}};
    a.polygons = {{.vertex = {0, 1, 2, 0xFFFF}, .unused = 0x5A, .kind = 20, .flags = 1}};
    a.walls = {{.vertex = {2, 1}, .kind = 9}};
    tc::MeshSection& b = mesh.Add();
    b.slice_count = -3;
    b.points = {{0.5f, -0.5f}};
    b.slices.resize(2);
    b.slices[1].kind = 0xBEEF;
    return mesh;
}

TEST(MeshBuilder, TwoSectionsLandWhereTheFormatPutsThem) {
    tc::MeshLayout layout;
    const tc::CourseFile file = TwoSections().Build(&layout);
    const FileWords w(file);
    ASSERT_EQ(file.size(), 356u);

    EXPECT_EQ(w.U32(0), 2u);  // section count
    EXPECT_EQ(w.U32(4), 8u);  // table offset
    EXPECT_EQ(w.U32(8), 16u);
    EXPECT_EQ(w.U32(12), 208u);

    // Section 0's header.
    EXPECT_EQ(w.S16(16 + 0), 1);
    EXPECT_EQ(w.U16(16 + 2), 84u);
    const int16_t links[6][3] = {{0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 7, 8}};
    for (uint32_t l = 0; l < 6; ++l)
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(w.S16(16 + 4 + 6 * l + 2 * k), links[l][k]) << l << " " << k;
    const float box[6] = {1.5f, -2.25f, -3.0f, 10.0f, 3.5f, 14.0f};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(w.F32(16 + 40 + 4 * k), box[k]) << k;
    EXPECT_EQ(w.U32(16 + 64), 100u);  // vertices
    EXPECT_EQ(w.U32(16 + 68), 136u);  // colours
    EXPECT_EQ(w.U32(16 + 72), 144u);  // slices
    EXPECT_EQ(w.U32(16 + 76), 172u);  // polygons
    EXPECT_EQ(w.U32(16 + 80), 184u);  // walls

    // Its arrays.
    const float points[4] = {-3.0f, 10.0f, 3.5f, 14.0f};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(w.F32(100 + 4 * k), points[k]) << k;
    const float vertices[9] = {1, 2, 3, 4, 5, 6, -7, -8, -9};
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(w.F32(116 + 4 * k), vertices[k]) << k;
    EXPECT_EQ(w.U16(152), 0x7C1Fu);
    EXPECT_EQ(w.U16(154), 0x03E0u);
    EXPECT_EQ(w.U16(156), 0u);  // the third vertex's colour, not given
    EXPECT_EQ(w.U16(158), 0u);  // padding
    const uint16_t slice_halves[4] = {1, 0, 1, 0};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(w.U16(160 + 2 * k), slice_halves[k]) << k;
    EXPECT_EQ(w.U32(160 + 8), 0u);
    const uint16_t corners[4] = {0, 1, 1, 0xFFFF};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(w.U16(160 + 12 + 2 * k), corners[k]) << k;
    EXPECT_EQ(w.F32(160 + 20), -2.0f);
    EXPECT_EQ(w.U16(160 + 24), 0x1234u);
    EXPECT_EQ(w.U16(160 + 26), 0u);
    const uint16_t polygon[4] = {0, 1, 2, 0xFFFF};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(w.U16(188 + 2 * k), polygon[k]) << k;
    EXPECT_EQ(w.U8(188 + 8), 0x5Au);
    EXPECT_EQ(w.U8(188 + 9), 20u);
    EXPECT_EQ(w.U16(188 + 10), 1u);
    EXPECT_EQ(w.U16(200), 2u);
    EXPECT_EQ(w.U16(202), 1u);
    EXPECT_EQ(w.U16(204), 9u);
    EXPECT_EQ(w.U16(206), 0u);

    // Section 1: its own count, offsets from its own start.
    EXPECT_EQ(w.S16(208 + 0), -3);
    EXPECT_EQ(w.U16(208 + 2), 84u);
    EXPECT_EQ(w.S16(208 + 4), -1);
    const uint32_t offsets[5] = {92, 92, 92, 148, 148};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(w.U32(208 + 64 + 4 * k), offsets[k]) << k;
    EXPECT_EQ(w.F32(292), 0.5f);
    EXPECT_EQ(w.F32(296), -0.5f);
    EXPECT_EQ(w.U16(300 + 28 + 24), 0xBEEFu);  // slice 1's kind
    EXPECT_EQ(w.U16(300 + 12 + 6), 3u);        // slice 0's default corners {0, 1, 2, 3}

    EXPECT_EQ(layout.table, 8u);
    EXPECT_EQ(layout.sections, (std::vector<uint32_t>{16, 208}));
    ASSERT_EQ(layout.arrays.size(), 2u);
    const auto& a0 = layout.arrays[0];
    EXPECT_EQ((std::array{a0.points, a0.vertices, a0.colours, a0.slices, a0.polygons, a0.walls}),
              (std::array<uint32_t, 6>{100, 116, 152, 160, 188, 200}));
    const auto& a1 = layout.arrays[1];
    EXPECT_EQ((std::array{a1.points, a1.vertices, a1.colours, a1.slices, a1.polygons, a1.walls}),
              (std::array<uint32_t, 6>{292, 300, 300, 300, 356, 356}));
}

TEST(MeshBuilder, AGivenSectionCountGoesInTheHeaderOnly) {
    tc::MeshBuilder mesh = TwoSections();
    mesh.section_count = 0xFFFFFFFFu;
    const tc::CourseFile file = mesh.Build();
    const FileWords w(file);
    EXPECT_EQ(file.size(), 356u);
    EXPECT_EQ(w.U32(0), 0xFFFFFFFFu);
    EXPECT_EQ(w.U32(12), 208u);
}

TEST(MeshBuilder, NoSectionsIsAHeaderAndAnEmptyTable) {
    const tc::CourseFile file = tc::MeshBuilder{}.Build();
    const FileWords w(file);
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(w.U32(0), 0u);
    EXPECT_EQ(w.U32(4), 8u);
}

// The chain's geometry as the lookups read it: each slice's outline and its
// polygons turn counter-clockwise seen from above (every corner test's cross
// product <= 0 for the slice's centre), the polygons cover the slice, and the
// links lead from the last slice on and from the first slice back.
TEST(FlatMeshChain, LinksChainTheSectionsAndPolygonsCoverEachSlice) {
    for (const tc::SliceCover cover : {tc::SliceCover::kTwoTriangles, tc::SliceCover::kOneQuad}) {
        SCOPED_TRACE(cover == tc::SliceCover::kOneQuad ? "quads" : "triangles");
        const tc::MeshBuilder mesh = tc::FlatMeshChain(3, 4, 2.0f, 1.5f, cover);
        ASSERT_EQ(mesh.sections.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const tc::MeshSection& s = mesh.sections[i];
            SCOPED_TRACE(i);
            ASSERT_EQ(s.slices.size(), 4u);
            EXPECT_EQ(s.vertices.size(), 10u);
            EXPECT_EQ(s.colours.size(), 10u);
            EXPECT_EQ(s.min_z, 8.0f * i);
            EXPECT_EQ(s.max_z, 8.0f * i + 8.0f);
            EXPECT_EQ(s.min_x, -1.0f);
            EXPECT_EQ(s.max_x, 1.0f);
            EXPECT_EQ(s.mid_height, 1.5f);

            const tc::SectionLink on = s.links[0], back = s.links[1];
            if (i < 2) {
                EXPECT_EQ(on.from_slice, 3);
                EXPECT_EQ(on.section, i + 1);
                EXPECT_EQ(on.slice, 0);
            } else {
                EXPECT_EQ(on.from_slice, -1);
            }
            if (i > 0) {
                EXPECT_EQ(back.from_slice, 0);
                EXPECT_EQ(back.section, i - 1);
                EXPECT_EQ(back.slice, 3);
            } else {
                EXPECT_EQ(back.from_slice, -1);
            }
            for (size_t l = 2; l < 6; ++l) EXPECT_EQ(s.links[l].from_slice, -1);

            for (int j = 0; j < 4; ++j) {
                const tc::MeshSlice& slice = s.slices[j];
                const float cz = 8.0f * i + 2.0f * j + 1.0f;  // the slice's centre, x = 0
                EXPECT_EQ(slice.height, 1.5f);
                // The outline: corners at the slice's four edges, turning counter-clockwise.
                const auto& p = s.points;
                EXPECT_EQ(p[slice.corners[0]].z, cz - 1.0f);
                EXPECT_EQ(p[slice.corners[2]].z, cz + 1.0f);
                auto counter_clockwise = [&](auto corner, size_t n, float px, float pz) {
                    for (size_t k = 0; k < n; ++k) {
                        const auto a = corner(k), b = corner((k + 1) % n);
                        const float cross = (b.x - px) * (a.z - pz) - (a.x - px) * (b.z - pz);
                        if (cross > 0) return false;
                    }
                    return true;
                };
                EXPECT_TRUE(counter_clockwise([&](size_t k) { return p[slice.corners[k]]; }, 4, 0.0f, cz));
                // The polygons: exactly one of them holds each probe.
                // Off the quad's diagonal from (-1, z0) to (1, z1), two on either side of it.
                const float probes[4][2] = {{0.8f, cz - 0.8f}, {-0.8f, cz - 0.9f}, {-0.8f, cz + 0.8f}, {0.8f, cz + 0.9f}};
                for (const auto& probe : probes) {
                    int holders = 0;
                    for (uint16_t q = 0; q < slice.polygon_count; ++q) {
                        const tc::MeshPolygon& polygon = s.polygons[slice.first_polygon + q];
                        const size_t n = polygon.vertex[3] == 0xFFFF ? 3 : 4;
                        EXPECT_EQ(s.vertices[polygon.vertex[0]].y, 1.5f);
                        holders += counter_clockwise([&](size_t k) { return s.vertices[polygon.vertex[k]]; }, n,
                                                     probe[0], probe[1]);
                    }
                    EXPECT_EQ(holders, 1) << probe[0] << ", " << probe[1];
                }
            }
        }
    }
}

TEST(CourseTable, EntriesPointAtTheirResourceRecords) {
    test_support::GuestImage image;
    const tc::CourseIds courses[] = {{101, 202}, {303, 404}};
    tc::WriteCourseTable(image, courses);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t record = image.Read<uint32_t>(tc::kCourseTable + 8 * k);
        EXPECT_EQ(image.Read<uint32_t>(record), courses[k].mesh_id);
        EXPECT_EQ(image.Read<uint32_t>(record + 4), courses[k].route_id);
        EXPECT_GE(record, tc::kCourseRecords);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
