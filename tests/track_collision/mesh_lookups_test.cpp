// The mesh lookups on the plausible title words, in both forms: a slice's
// height band, centroid limits and outline, the windows of the slice search,
// the nearest slice and its distance word, the section outcode and the slice
// kind of cells inside and outside the mesh's counts.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mesh_lookup_fixture.h"

namespace mesh_lookup_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- SliceContains ----

// Slice 0 a square from (0, 0) to (4, 4), slice 1 the triangle (0, 0),
// (4, 0), (4, 4) of the same points, slice 2 a square of side 200 and slice 3
// one of side 100, all at height 0.
course::MeshBuilder ContainsMesh() {
    course::MeshBuilder builder;
    course::MeshSection& section = builder.Add();
    AddSquarePoints(section, 0, 0, 4);
    AddSquarePoints(section, 0, 0, 200);
    AddSquarePoints(section, 0, 0, 100);
    section.slices.push_back({.corners = {0, 1, 2, 3}});
    section.slices.push_back({.corners = {0, 1, 2, 0xFFFF}});
    section.slices.push_back({.corners = {4, 5, 6, 7}});
    section.slices.push_back({.corners = {8, 9, 10, 11}});
    return builder;
}

struct ContainsCase {
    const char* name;
    int slice;
    float x, y, z;
    int32_t inside;
};

// Plausible words: height tolerance 2, edge tolerance 0.001, centroid limits
// 64 per axis and 4096 squared.
const ContainsCase kContainsCases[] = {
    {"InsideTheSquare", 0, 1, 0, 1, 1},
    {"AtTheTopOfTheBand", 0, 1, 2, 1, 1},
    {"AboveTheBand", 0, 1, 2.001f, 1, 0},
    {"AtTheFootOfTheBand", 0, 1, -2, 1, 1},
    {"BelowTheBand", 0, 1, -2.001f, 1, 0},
    {"PastAnEdge", 0, 4.5f, 0, 1, 0},
    {"PastAnEdgeWithinTheTolerance", 0, 4.0002f, 0, 1, 1},
    {"OnACorner", 0, 4, 0, 4, 1},
    {"InTheSquareOutsideTheTriangle", 1, 1, 0, 3, 0},
    {"InsideTheTriangle", 1, 3, 0, 1, 1},
    {"InsideButFarFromTheCentroidOnOneAxis", 2, 1, 0, 1, 0},
    {"InsideButFarFromTheCentroidSquared", 3, 1, 0, 1, 0},
    {"NearTheCentroidOfALargeSlice", 3, 40, 0, 40, 1},
    {"NaNHeightPassesTheBand", 0, 1, kNaN, 1, 1},
    {"NaNXPassesEveryTest", 0, kNaN, 0, 1, 1},
};

class SliceContainsCases : public MeshWorld, public testing::WithParamInterface<std::tuple<ContainsCase, Form>> {};

TEST_P(SliceContainsCases, Answer) {
    const auto& [c, form] = GetParam();
    Load(ContainsMesh());
    PutPoint(c.x, c.y, c.z);
    EXPECT_EQ(SliceContains(form, Slice(0, c.slice), Points(0)), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Table, SliceContainsCases,
                         testing::Combine(testing::ValuesIn(kContainsCases),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + FormName(std::get<1>(info.param));
                         });

// ---- FindSlice ----

// A section of `count` slices of one square outline; the slices in `holders`
// lie at height 0 and hold the point, the others at 100.
course::MeshBuilder WindowMesh(int count, const std::vector<int>& holders) {
    course::MeshBuilder builder;
    course::MeshSection& section = builder.Add();
    AddSquarePoints(section, 0, 0, 4);
    for (int i = 0; i < count; ++i) {
        bool holds = false;
        for (int h : holders) holds = holds || h == i;
        section.slices.push_back({.corners = {0, 1, 2, 3}, .height = holds ? 0.0f : 100.0f});
    }
    return builder;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

struct WindowCase {
    const char* name;
    int count;
    int32_t hint;
    std::vector<int> holders;
    int32_t found;
};

const WindowCase kWindowCases[] = {
    {"Hint10Of20StartsAt6", 20, 10, Range(0, 19), 6},
    {"Hint10Of20MissesSlice5", 20, 10, {5}, -1},
    {"Hint10Of20ReachesSlice13", 20, 10, {13}, 13},
    {"Hint10Of20MissesSlice14", 20, 10, {14}, -1},
    {"Hint2Of5StartsAt0", 5, 2, {0}, 0},
    {"Hint2Of5ReachesSlice4", 5, 2, {4}, 4},
    {"Hint8Of5SearchesOnlySlice4", 5, 8, Range(0, 3), -1},
    {"Hint8Of5FindsSlice4", 5, 8, {4}, 4},
    {"HintNPlus4IsAnEmptyWindow", 5, 9, Range(0, 4), -1},
    {"HintFarPastTheEndIsAnEmptyWindow", 5, 1000, Range(0, 4), -1},
    {"NoHintSearchesEverySlice", 20, -1, {17}, 17},
    {"NoHintTakesTheFirst", 20, -1, {3, 17}, 3},
    {"NoSliceHolds", 20, -1, {}, -1},
};

class FindSliceWindows : public MeshWorld, public testing::WithParamInterface<std::tuple<WindowCase, Form>> {};

TEST_P(FindSliceWindows, Answer) {
    const auto& [c, form] = GetParam();
    Load(WindowMesh(c.count, c.holders));
    PutPoint(1, 0, 1);
    EXPECT_EQ(FindSlice(form, Section(0), c.hint), c.found);
}

INSTANTIATE_TEST_SUITE_P(Table, FindSliceWindows,
                         testing::Combine(testing::ValuesIn(kWindowCases),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + FormName(std::get<1>(info.param));
                         });

// ---- NearestSlice ----

// The point is the origin. A square from (-1, -1) to (3, 3) holds it (its
// centroid 2 away, squared); a strip from x = -2 to 2, z = 0.5 to 0.6 does
// not, though its centroid lies nearer (0.55 away).
enum class Shape { kHoldingSquare, kNearStrip, kFarStrip, kHighStrip };

course::MeshBuilder NearestMesh(const std::vector<Shape>& shapes, std::optional<int16_t> count = std::nullopt) {
    course::MeshBuilder builder;
    course::MeshSection& section = builder.Add();
    section.slice_count = count;
    AddSquarePoints(section, -1, -1, 4);
    section.points.insert(section.points.end(), {{-2, 0.5f}, {2, 0.5f}, {2, 0.6f}, {-2, 0.6f}});
    section.points.insert(section.points.end(), {{-2, 2.5f}, {2, 2.5f}, {2, 2.6f}, {-2, 2.6f}});
    for (Shape shape : shapes) {
        switch (shape) {
            case Shape::kHoldingSquare: section.slices.push_back({.corners = {0, 1, 2, 3}}); break;
            case Shape::kNearStrip: section.slices.push_back({.corners = {4, 5, 6, 7}}); break;
            case Shape::kFarStrip: section.slices.push_back({.corners = {8, 9, 10, 11}}); break;
            case Shape::kHighStrip: section.slices.push_back({.corners = {4, 5, 6, 7}, .height = 100}); break;
        }
    }
    return builder;
}

// The strip's squared distance as the guest forms it: the corner sums from
// the title's zero, the centroid rounded, then the difference.
float NearStripDistance() {
    const float sum_z = ((0.0f + 0.5f) + 0.5f) + 0.6f + 0.6f;
    const float dz = 0.25f * sum_z - 0.0f;
    return dz * dz;
}

struct NearestCase {
    const char* name;
    std::vector<Shape> shapes;
    std::optional<int16_t> count;
    float best_in;
    int32_t found;
    std::function<float()> best_out;
};

const NearestCase kNearestCases[] = {
    {"AHoldingSliceEndsTheSearchBeforeANearerOne", {Shape::kHoldingSquare, Shape::kNearStrip}, {}, 10, 0,
     [] { return 0.0f; }},
    {"ANearerSliceLowersTheBest", {Shape::kNearStrip}, {}, 10, 0, NearStripDistance},
    {"TheNearestOfSeveral", {Shape::kFarStrip, Shape::kNearStrip}, {}, 10, 1, NearStripDistance},
    {"AHoldingSliceAfterANearerOne", {Shape::kNearStrip, Shape::kHoldingSquare}, {}, 10, 1, [] { return 0.0f; }},
    {"NoNearerSliceLeavesTheBest", {Shape::kNearStrip}, {}, 0.1f, -1, [] { return 0.1f; }},
    {"ASliceOutsideTheBandIsSkipped", {Shape::kHighStrip}, {}, 10, -1, [] { return 10.0f; }},
    {"NoSlices", {}, {}, 10, -1, [] { return 10.0f; }},
    {"ANegativeCount", {Shape::kHoldingSquare}, int16_t{-2}, 10, -1, [] { return 10.0f; }},
};

class NearestSliceCases : public MeshWorld, public testing::WithParamInterface<std::tuple<NearestCase, Form>> {};

TEST_P(NearestSliceCases, AnswerAndBest) {
    const auto& [c, form] = GetParam();
    Load(NearestMesh(c.shapes, c.count));
    PutPoint(0, 0, 0);
    image_.Write<float>(kBest, c.best_in);
    EXPECT_EQ(NearestSlice(form, Section(0)), c.found);
    EXPECT_EQ(image_.Read<float>(kBest), c.best_out());
}

INSTANTIATE_TEST_SUITE_P(Table, NearestSliceCases,
                         testing::Combine(testing::ValuesIn(kNearestCases),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + FormName(std::get<1>(info.param));
                         });

// A holding slice writes the title's zero word, whatever it holds.
TEST_F(MeshWorld, AHoldingSliceWritesTheTitlesZeroWord) {
    Load(NearestMesh({Shape::kHoldingSquare}));
    ph::WriteK(image_, ph::kZeroWord, -0.0f);
    PutPoint(0, 0, 0);
    for (Form form : {Form::kTranslated, Form::kNative}) {
        image_.Write<float>(kBest, 10);
        EXPECT_EQ(NearestSlice(form, Section(0)), 0) << FormName(form);
        EXPECT_EQ(image_.Read<uint32_t>(kBest), 0x80000000u) << FormName(form);
    }
}

// ---- SectionOutcode ----

// One section's box: x and z from 0 to 10, y from 3 to 7 (middle 5, half
// height 2); the plausible margin 0.5.
course::MeshBuilder BoxMesh() {
    course::MeshBuilder builder;
    builder.Add();  // section 0: a box elsewhere
    course::MeshSection& section = builder.Add();
    section.min_x = 0;
    section.min_z = 0;
    section.max_x = 10;
    section.max_z = 10;
    section.mid_height = 5;
    section.half_height = 2;
    return builder;
}

struct OutcodeCase {
    const char* name;
    float x, y, z;
    int32_t bits;
};

const OutcodeCase kOutcodeCases[] = {
    {"Inside", 5, 5, 5, 0},
    {"AtTheWidenedBounds", -0.5f, 2.5f, 10.5f, 0},
    {"BelowX", -0.75f, 5, 5, 0x01},
    {"AboveX", 10.75f, 5, 5, 0x02},
    {"BelowY", 5, 2.25f, 5, 0x04},
    {"AboveY", 5, 7.75f, 5, 0x08},
    {"BelowZ", 5, 5, -0.75f, 0x10},
    {"AboveZ", 5, 5, 10.75f, 0x20},
    {"BelowXAndY", -1, 0, 5, 0x05},
    {"OnEveryAxis", 11, 8, -1, 0x1A},
    {"NaNSetsNoBit", kNaN, kNaN, kNaN, 0},
};

class SectionOutcodeCases : public MeshWorld, public testing::WithParamInterface<std::tuple<OutcodeCase, Form>> {};

TEST_P(SectionOutcodeCases, Bits) {
    const auto& [c, form] = GetParam();
    Load(BoxMesh());
    PutPoint(c.x, c.y, c.z);
    EXPECT_EQ(SectionOutcode(form, 1), c.bits);
}

INSTANTIATE_TEST_SUITE_P(Table, SectionOutcodeCases,
                         testing::Combine(testing::ValuesIn(kOutcodeCases),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + FormName(std::get<1>(info.param));
                         });

// The translated form takes the section number from r5's low 16 bits.
TEST_F(MeshWorld, TheOutcodesSectionIsR5sLowHalfWord) {
    Load(BoxMesh());
    PutPoint(-1, 5, 5);
    PPCContext ctx = Entry();
    ctx.r3 = mesh::kRecord;
    ctx.r4 = kPoint;
    ctx.r5 = 0xDEADBEEF00010001ull;
    __imp__sub_820F7D70(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0x01u);
}

// ---- SliceKind ----

// Section 0 counts two slices (kinds 7 and 9) and holds a third past its
// count (kind 11); section 1 has one slice of kind 13.
course::MeshBuilder KindMesh() {
    course::MeshBuilder builder;
    course::MeshSection& first = builder.Add();
    first.slice_count = 2;
    AddSquarePoints(first, 0, 0, 4);
    first.slices = {{.kind = 7}, {.kind = 9}, {.kind = 11}};
    course::MeshSection& second = builder.Add();
    AddSquarePoints(second, 0, 0, 4);
    second.slices = {{.kind = 13}};
    return builder;
}

struct KindCase {
    const char* name;
    int16_t section, slice;
    int32_t kind;
};

const KindCase kKindCases[] = {
    {"FirstSlice", 0, 0, 7},
    {"SecondSlice", 0, 1, 9},
    {"AnotherSection", 1, 0, 13},
    {"SlicePastTheSectionsCount", 0, 2, 0},
    {"SliceMinusOne", 0, -1, 0},
    {"SectionMinusOne", -1, 0, 0},
    {"NoCell", -1, -1, 0},
    {"SectionPastTheMeshsCount", 2, 0, 0},
    {"SlicePastAnotherSectionsCount", 1, 1, 0},
};

class SliceKindCases : public MeshWorld, public testing::WithParamInterface<std::tuple<KindCase, Form>> {};

TEST_P(SliceKindCases, Kind) {
    const auto& [c, form] = GetParam();
    Load(KindMesh());
    PutCell(c.section, c.slice);
    EXPECT_EQ(SliceKind(form, kCell), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Table, SliceKindCases,
                         testing::Combine(testing::ValuesIn(kKindCases),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + FormName(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace mesh_lookup_test
