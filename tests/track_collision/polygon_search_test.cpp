// The ground polygon search: a slice's polygon test in both forms (the skip
// flag, triangles and quads, edges and NaNs) and the translated search over a
// cell, its neighbours and its links, whose steps the native ground height
// carries inline.
#include <limits>
#include <string>

#include "mesh_lookup_fixture.h"

namespace mesh_lookup_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint16_t kNone = 0xFFFF;

// ---- TriangleInSlice ----

// Vertices: the square (0, 0) (4, 0) (4, 4) (0, 4). Polygons: 0 the triangle
// (0, 0) (4, 0) (4, 4) of kind 4, 1 the square of kind 20, 2 the triangle of
// kind 0, 3 the square of kind 0.
course::MeshBuilder PolygonMesh() {
    course::MeshBuilder builder;
    course::MeshSection& section = builder.Add();
    AddSquarePoints(section, 0, 0, 4);
    section.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    section.polygons = {
        {.vertex = {0, 1, 2, kNone}, .kind = 4},
        {.vertex = {0, 1, 2, 3}, .kind = 20},
        {.vertex = {0, 1, 2, kNone}, .kind = 0},
        {.vertex = {0, 1, 2, 3}, .kind = 0},
    };
    section.slices = {
        {.polygon_count = 1, .first_polygon = 0},  // 0: the kind-4 triangle
        {.polygon_count = 1, .first_polygon = 1},  // 1: the kind-20 square
        {.polygon_count = 3, .first_polygon = 1},  // 2: kind-20 square, triangle, square
        {.polygon_count = 0, .first_polygon = 0},  // 3: no polygons
        {.polygon_count = 2, .first_polygon = 2},  // 4: triangle then square
        {.polygon_count = 1, .first_polygon = 2},  // 5: the triangle alone
        {.polygon_count = 1, .first_polygon = 3},  // 6: the square alone
    };
    return builder;
}

struct PolygonCase {
    const char* name;
    int slice;
    float x, z;
    uint32_t skip;
    int32_t polygon;
};

const PolygonCase kPolygonCases[] = {
    {"SkipPassesOverKind4", 0, 3, 1, 1, -1},
    {"WithoutSkipKind4Counts", 0, 3, 1, 0, 0},
    {"SkipPassesOverKind20", 1, 1, 3, 1, -1},
    {"WithoutSkipKind20Counts", 1, 1, 3, 0, 1},
    {"SkipGoesOnToTheNextPolygon", 2, 3, 1, 1, 2},
    {"AnyNonZeroSkipSkips", 2, 3, 1, 0x100, 2},
    {"WithoutSkipTheFirstHolds", 2, 3, 1, 0, 1},
    {"NoPolygons", 3, 1, 1, 0, -1},
    {"TheFirstHoldingPolygon", 4, 3, 1, 0, 2},
    {"PastTheTriangleTheSquare", 4, 1, 3, 0, 3},
    {"ATriangleTestsThreeEdges", 5, 1, 3, 0, -1},
    {"ASquareTestsFourEdges", 6, 1, 3, 0, 3},
    {"OnAnEdge", 6, 2, 0, 0, 3},
    {"OnACorner", 6, 4, 4, 0, 3},
    {"JustPastAnEdgeWithinTheTolerance", 6, 4.0001f, 2, 0, 3},
    {"PastAnEdge", 6, 4.01f, 2, 0, -1},
    {"NaNPassesEveryEdge", 6, kNaN, 1, 0, 3},
    {"Outside", 6, 5, 5, 0, -1},
};

class TriangleInSliceCases : public MeshWorld, public testing::WithParamInterface<std::tuple<PolygonCase, Form>> {};

TEST_P(TriangleInSliceCases, Polygon) {
    const auto& [c, form] = GetParam();
    Load(PolygonMesh());
    PutPoint(c.x, 1000, c.z);  // the height plays no part
    EXPECT_EQ(TriangleInSlice(form, Section(0), c.slice, c.skip), c.polygon);
}

INSTANTIATE_TEST_SUITE_P(Table, TriangleInSliceCases,
                         testing::Combine(testing::ValuesIn(kPolygonCases),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + FormName(std::get<1>(info.param));
                         });

// ---- FindTriangle ----

// Section 0 counts 10 slices without polygons but for slice 2 (a square
// from (100, 100) to (104, 104)); past its count it holds an eleventh slice
// with a square under the origin. Section 1 has 10 slices, of which only
// slice 5 has a polygon: a square under the origin.
course::MeshBuilder LinkMesh(const course::SectionLink& link) {
    course::MeshBuilder builder;
    course::MeshSection& first = builder.Add();
    first.slice_count = 10;
    AddSquarePoints(first, 0, 0, 4);
    first.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2},
                      {100, 0, 100}, {104, 0, 100}, {104, 0, 104}, {100, 0, 104}};
    first.polygons = {{.vertex = {4, 5, 6, 7}}, {.vertex = {0, 1, 2, 3}}};
    first.slices.resize(11);
    first.slices[2] = {.polygon_count = 1, .first_polygon = 0};
    first.slices[10] = {.polygon_count = 1, .first_polygon = 1};
    first.links[0] = link;
    course::MeshSection& second = builder.Add();
    AddSquarePoints(second, 0, 0, 4);
    second.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    second.polygons = {{.kind = 9}, {.vertex = {0, 1, 2, 3}}};
    second.slices.resize(10);
    second.slices[5] = {.polygon_count = 1, .first_polygon = 1};
    return builder;
}

struct SearchCase {
    const char* name;
    course::SectionLink link;
    int16_t cell_section, cell_slice;
    float x, z;
    int32_t slice;
    int found_section;  // -1: the section word keeps its canary, -2: no polygon (the cell's section kept)
    uint32_t polygon;   // in the found section's array
};

constexpr course::SectionLink kNoLink{};

const SearchCase kSearchCases[] = {
    {"TheCellsOwnSlice", kNoLink, 0, 2, 101, 101, 2, 0, 0},
    {"ANeighbourOfTheCell", kNoLink, 0, 4, 101, 101, 2, 0, 0},
    {"ALinkAtTheCellsSliceAtItsEntry", {4, 1, 5}, 0, 4, 0, 0, 5, 1, 1},
    {"ALinkTwoSlicesAwayAtAnOffset", {6, 1, 4}, 0, 4, 0, 0, 5, 1, 1},
    {"ALinkTwoSlicesBelowAtAnOffset", {2, 1, 3}, 0, 4, 0, 0, 5, 1, 1},
    {"ALinkAtTheCellsSliceThenAnOffset", {4, 1, 7}, 0, 4, 0, 0, 5, 1, 1},
    {"ALinkThreeSlicesAwayIsNotFollowed", {7, 1, 5}, 0, 4, 0, 0, -1, -2, 0},
    {"ALinkToANegativeSectionIsNotFollowed", {6, -1, 5}, 0, 4, 0, 0, -1, -2, 0},
    {"ALinkPastTheSlicesCountIsNoCell", {4, 0, 10}, 0, 4, 0, 0, -1, -2, 0},
    {"ALinkPastTheMeshsCountIsNoCell", {4, 2, 0}, 0, 4, 0, 0, -1, -2, 0},
    {"ASideLinkPastTheMeshsCountIsNoSection", {5, 2, 0}, 0, 4, 0, 0, -1, -2, 0},
    {"NoPolygonAnywhere", {4, 1, 5}, 0, 4, 50, 50, -1, -2, 0},
    {"ACellWithSliceMinusOneReadsNoSection", {4, 1, 5}, 0, -1, 0, 0, -1, -1, 0},
    {"ACellWithSectionMinusOne", {4, 1, 5}, -1, 4, 0, 0, -1, -1, 0},
    {"ACellPastTheSlicesCountWritesNothing", kNoLink, 0, 10, 0, 0, -1, -1, 0},
    {"ACellPastTheMeshsCountWritesNothing", kNoLink, 2, 0, 0, 0, -1, -1, 0},
};

class FindTriangleCases : public MeshWorld, public testing::WithParamInterface<SearchCase> {};

TEST_P(FindTriangleCases, SliceAndWords) {
    const SearchCase& c = GetParam();
    Load(LinkMesh(c.link));
    PutPoint(c.x, 0, c.z);
    PutCell(c.cell_section, c.cell_slice);
    EXPECT_EQ(FindTriangle(), c.slice);
    if (c.found_section == -1) {
        EXPECT_EQ(image_.Read<uint32_t>(kSectionWord), kCanary);
    } else if (c.found_section == -2) {
        EXPECT_EQ(image_.Read<uint32_t>(kSectionWord), Section(c.cell_section));
    } else {
        EXPECT_EQ(image_.Read<uint32_t>(kSectionWord), Section(c.found_section));
    }
    if (c.found_section < 0) {
        EXPECT_EQ(image_.Read<uint32_t>(kPolygonWord), kCanary);
    } else {
        EXPECT_EQ(image_.Read<uint32_t>(kPolygonWord), Polygon(c.found_section, c.polygon));
    }
    // The cell itself is never changed.
    EXPECT_EQ(image_.Read<int16_t>(kCell + 0), c.cell_section);
    EXPECT_EQ(image_.Read<int16_t>(kCell + 2), c.cell_slice);
}

INSTANTIATE_TEST_SUITE_P(Table, FindTriangleCases, testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace mesh_lookup_test
