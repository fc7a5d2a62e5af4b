// The ground under a point, in both forms, for what it means: the results -1
// and -2 with the outputs at their starting values, the kind classes, a kind-4
// polygon over a kind-1 polygon and alone, zero and vertical normals, the
// normal's w, and on the plausible constants the heights of a flat triangle,
// a tilted plane and a bent quad, and the colour between vertex colours.
#include <cmath>
#include <string>

#include "ground_fixture.h"
#include "support/once_log_child.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

// A flat square at height y of two triangles {0, 1, 2} and {0, 2, 3}, the
// first of kind `kind`.
tc::MeshBuilder FlatSquare(float y, uint8_t kind = 0, std::vector<uint16_t> colours = {}) {
    return OneSlice({{0, y, 0}, {4, y, 0}, {4, y, 4}, {0, y, 4}},
                    {{.vertex = {0, 1, 2, 0xFFFF}, .kind = kind}, {.vertex = {0, 2, 3, 0xFFFF}, .kind = kind}},
                    std::move(colours));
}

class GroundHeight : public GroundWorld, public ::testing::WithParamInterface<tc::Form> {
protected:
    tc::Form form() const { return GetParam(); }
};

TEST_P(GroundHeight, AFlatTriangleAtThreeLiftsThePointToThreePlusTheLift) {
    Constants(phys::ConstantSet::kPlausible);
    Load(FlatSquare(3.0f, 2));
    Place(3.0f, 4.5f, 1.0f);
    EXPECT_EQ(Run(form()), 2);
    EXPECT_EQ(F(kPoint + 4), 3.0f + F(kLiftWord));
    EXPECT_EQ(Vec(kNormal), (phys::Vec4{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(F(kPoint + 0), 3.0f);
    EXPECT_EQ(F(kPoint + 8), 1.0f);
    EXPECT_EQ(W(kPoint + 12), 0x3F000000u);
}

TEST_P(GroundHeight, ATiltedPlaneGivesItsHeightUnderThePointAndItsUnitNormal) {
    Constants(phys::ConstantSet::kPlausible);
    // y = 1 + x/2 + z/4 through the four corners.
    auto y = [](float x, float z) { return 1.0f + 0.5f * x + 0.25f * z; };
    Load(OneSlice({{0, y(0, 0), 0}, {4, y(4, 0), 4 - 4}, {4, y(4, 4), 4}, {0, y(0, 4), 4}},
                  {{.vertex = {0, 1, 2, 0xFFFF}}, {.vertex = {0, 2, 3, 0xFFFF}}}));
    Place(3.0f, 2.0f, 1.0f);
    EXPECT_EQ(Run(form()), 0);
    EXPECT_NEAR(F(kPoint + 4), y(3, 1) + F(kLiftWord), 1e-6);
    const float length = std::sqrt(0.25f + 1.0f + 0.0625f);
    const phys::Vec4 n = Vec(kNormal);
    EXPECT_NEAR(n[0], -0.5f / length, 1e-6);
    EXPECT_NEAR(n[1], 1.0f / length, 1e-6);
    EXPECT_NEAR(n[2], -0.25f / length, 1e-6);
}

// A quad with one corner raised: V2 = (4, 4, 4), the others at y = 0. The
// point (3, z = 0.5) lies on V1's side of the diagonal V0-V2 (triangle
// V0 V1 V2, the plane y = z, height 0.5) and on V0's side of V1-V3
// (triangle V0 V1 V3, the plane y = 0): the mean of 0.5 and 0.
TEST_P(GroundHeight, ABentQuadAveragesTheHeightsAndNormalsOfItsTwoTriangles) {
    Constants(phys::ConstantSet::kPlausible);
    Load(OneSlice({{0, 0, 0}, {4, 0, 0}, {4, 4, 4}, {0, 0, 4}}, {{.vertex = {0, 1, 2, 3}, .flags = 1}}));
    Place(3.0f, 1.0f, 0.5f);
    EXPECT_EQ(Run(form()), 0);
    EXPECT_EQ(F(kPoint + 4), (0.5f + 0.0f) * F(kAverageWord) + F(kLiftWord));
    // The normals' mean: (0, 1, -1)/sqrt 2 and (0, 1, 0), normalised.
    const float h = 1.0f / std::sqrt(2.0f);
    const float y = (h + 1.0f) / 2, z = -h / 2, length = std::sqrt(y * y + z * z);
    const phys::Vec4 n = Vec(kNormal);
    EXPECT_NEAR(n[0], 0.0f, 1e-6);
    EXPECT_NEAR(n[1], y / length, 1e-6);
    EXPECT_NEAR(n[2], z / length, 1e-6);
    // The same quad without the flag is one plane, through V0, V1 and V2.
    Load(OneSlice({{0, 0, 0}, {4, 0, 0}, {4, 4, 4}, {0, 0, 4}}, {{.vertex = {0, 1, 2, 3}}}));
    Place(3.0f, 1.0f, 0.5f);
    EXPECT_EQ(Run(form()), 0);
    EXPECT_EQ(F(kPoint + 4), 0.5f + F(kLiftWord));
}

// The interpolation ends with the third vertex's channel subtracted from the
// weighted differences, so a colour comes out as minus its channels times the
// colour scale: the scale's sign, title data, decides what is stored.
TEST_P(GroundHeight, OneVertexColourGivesMinusItsChannelsTimesTheColourScale) {
    Constants(phys::ConstantSet::kPlausible);
    const uint16_t c = Colour(10, 20, 30);
    Load(FlatSquare(0.0f, 0, {c, c, c, c}));
    Place(3.0f, 0.0f, 1.0f);
    ASSERT_EQ(Run(form()), 0);
    const float scale = F(kColourScaleWord);
    EXPECT_EQ(Vec(kColour), (phys::Vec4{-80.0f * scale, -160.0f * scale, -240.0f * scale, 1.0f}));
}

// What holds whatever the weights' numerator K(0x82001BE0), title data,
// is: at the triangle's third vertex both weights are 0, so the colour there
// is minus that vertex's colour; and the weights are linear in the point, so
// the colour is affine in it: at the midpoint of two points it is the mean
// of their colours. The triangle {0, 1, 2} of the square, (0, 0), (4, 0) and
// (4, 4), has the determinant -16, so every weight below is exact for the
// numerators tried (the set's, and two others written over it).
TEST_P(GroundHeight, TheColourIsMinusTheThirdVertexsThereAndAffineInThePoint) {
    Constants(phys::ConstantSet::kPlausible);
    Load(FlatSquare(0.0f, 0, {Colour(1, 2, 3), Colour(4, 5, 6), Colour(7, 8, 9), Colour(10, 11, 12)}));
    const float scale = F(kColourScaleWord);
    auto colour_at = [&](float x, float z) {
        Place(x, 0.0f, z);
        EXPECT_EQ(Run(form()), 0) << "at " << x << ", " << z;
        return Vec(kColour);
    };
    for (const float numerator : {F(phys::course_words::kColourWeight), 1.0f, 0.75f}) {
        SCOPED_TRACE(numerator);
        phys::WriteK(image_, phys::course_words::kColourWeight, numerator);
        EXPECT_EQ(colour_at(4, 4), (phys::Vec4{-56 * scale, -64 * scale, -72 * scale, 1.0f}));
        const struct { float ax, az, bx, bz; } pairs[] = {{3, 1, 4, 2}, {2, 1, 4, 4}, {0, 0, 4, 0}, {1, 0.5f, 3.5f, 3}};
        for (const auto& p : pairs) {
            const phys::Vec4 a = colour_at(p.ax, p.az), b = colour_at(p.bx, p.bz);
            const phys::Vec4 mid = colour_at((p.ax + p.bx) / 2, (p.az + p.bz) / 2);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(mid[c], (a[c] + b[c]) / 2) << "channel " << c << " between " << p.ax << ", " << p.az
                                                     << " and " << p.bx << ", " << p.bz;
        }
    }
}

TEST_P(GroundHeight, NoPolygonUnderThePointLeavesTheOutputsAtTheirStartingWords) {
    Constants(phys::ConstantSet::kScrambled);
    Load(FlatSquare(3.0f));
    MarkOutputs();
    Place(9.0f, 3.0f, 1.0f);
    EXPECT_EQ(Run(form()), -1);
    const uint32_t one = W(phys::kOneWord), zero = W(phys::kZeroWord);
    EXPECT_EQ(Words(kColour), (phys::Words4{zero, zero, zero, one}));
    EXPECT_EQ(Words(kNormal), (phys::Words4{zero, one, zero, one}));
    EXPECT_EQ(F(kPoint + 4), 3.0f);
    // The search keeps the cell's section in its section word; no polygon.
    EXPECT_EQ(W(kFrame + track_collision::kGroundSection), W(W(W(kMeshRecord + 4) + 4)));
    EXPECT_EQ(W(kFrame + track_collision::kGroundPolygon), 0u);
    EXPECT_EQ(W(kFrame + track_collision::kGroundNormal + 12), one);
}

TEST_P(GroundHeight, CellsOutsideTheMeshFindNothing) {
    Constants(phys::ConstantSet::kPlausible);
    Load(FlatSquare(3.0f));
    const int16_t cells[][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-2, 0}, {0, 0x7FFF}};
    for (const auto& cell : cells) {
        Place(1.0f, 3.0f, 1.0f, cell[0], cell[1]);
        EXPECT_EQ(Run(form()), -1) << "cell " << cell[0] << ", " << cell[1];
        EXPECT_EQ(W(kFrame + track_collision::kGroundSection), 0u);
    }
}

// A link that leaves section 0's only slice for section 1, whose three slices
// hold a flat square at y = 3 in slice 2 alone. A link to slice 1 finds the
// square at the offset +1; a link to slice 3 (the section's count) is no link,
// although its neighbour at the offset -1 holds the square.
TEST_P(GroundHeight, ALinkPastItsSectionsSlicesIsNotFollowedToItsNeighbours) {
    Constants(phys::ConstantSet::kPlausible);
    struct LinkCase {
        int16_t to_slice;
        int result;
    };
    for (const LinkCase c : {LinkCase{1, 0}, LinkCase{3, -1}}) {
        tc::MeshBuilder mesh = OneSlice({}, {});
        mesh.sections[0].links[0] = {.from_slice = 0, .section = 1, .slice = c.to_slice};
        tc::MeshSection& linked = mesh.Add();
        linked.points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        linked.vertices = {{0, 3, 0}, {4, 3, 0}, {4, 3, 4}, {0, 3, 4}};
        linked.polygons = {{.vertex = {0, 1, 2, 3}}};
        linked.slices = {{}, {}, {.polygon_count = 1, .first_polygon = 0}};
        Load(mesh);
        Place(1.0f, 3.0f, 1.0f);
        EXPECT_EQ(Run(form()), c.result) << "link to slice " << c.to_slice;
    }
}

// The title's first slice offset set to 0x7FFFFFFF: added to slice 1 it wraps
// (in 32 bits, with no overflow in the host's arithmetic) to 0x80000000. The
// polygon search takes the sum as a 16-bit slice, 0, and finds the square
// there; the kind-4 replacement takes it as a plain integer, negative, and
// tries no slice, so a lone kind-4 square is lowered.
TEST_P(GroundHeight, ASliceOffsetOfTheLargestWordWrapsWithoutOverflow) {
    Constants(phys::ConstantSet::kPlausible);
    phys::WriteKWord(image_, phys::course_words::kSliceOffsets, 0x7FFFFFFFu);
    struct OffsetCase {
        const char* name;
        int holding;  // the slice that holds the square
        uint8_t kind;
        int result;
        float lowering;  // how many lowerings below 3 + the lift
    };
    const OffsetCase cases[] = {
        {"the search wraps to slice 0", 0, 0, 0, 0.0f},
        {"the kind-4 replacement skips the wrapped slice", 1, 4, 4, 1.0f},
    };
    for (const OffsetCase& c : cases) {
        tc::MeshBuilder mesh = OneSlice({{0, 3, 0}, {4, 3, 0}, {4, 3, 4}, {0, 3, 4}},
                                        {{.vertex = {0, 1, 2, 3}, .kind = c.kind}});
        auto& slices = mesh.sections[0].slices;
        slices.push_back(slices[0]);
        slices[1 - c.holding].polygon_count = 0;
        Load(mesh);
        Place(1.0f, 3.0f, 1.0f, 0, 1);
        EXPECT_EQ(Run(form()), c.result) << c.name;
        EXPECT_EQ(F(kPoint + 4), 3.0f + F(kLiftWord) - c.lowering * F(kLoweringWord)) << c.name;
    }
}

TEST_P(GroundHeight, APointOutsideTheWindowKeepsItsHeightAndTheStartingOutputs) {
    Constants(phys::ConstantSet::kPlausible);
    Load(FlatSquare(3.0f));
    const float surface = 3.0f + F(kLiftWord), window = F(kWindowWord);
    for (const float y : {surface + window, surface - window, surface + 2 * window}) {
        MarkOutputs();
        Place(3.0f, y, 1.0f);
        EXPECT_EQ(Run(form()), -2) << "y " << y;
        EXPECT_EQ(F(kPoint + 4), y);
        EXPECT_EQ(Vec(kColour), (phys::Vec4{0, 0, 0, 1}));
        EXPECT_EQ(Vec(kNormal), (phys::Vec4{0, 1, 0, 1}));
    }
    Place(3.0f, surface + window * 0.99f, 1.0f);  // strictly inside
    EXPECT_EQ(Run(form()), 0);
}

TEST_P(GroundHeight, TheResultIsTheFirstPolygonsKindClass) {
    Constants(phys::ConstantSet::kPlausible);
    struct Case { uint8_t kind; int result; };
    const Case cases[] = {{0, 0}, {3, 3}, {8, 8}, {9, 0}, {12, 0}, {20, 4}, {21, 0}, {255, 0}};
    for (const Case& k : cases) {
        Load(FlatSquare(3.0f, k.kind));
        Place(3.0f, 3.0f, 1.0f);
        EXPECT_EQ(Run(form()), k.result) << "kind " << int(k.kind);
    }
}

// Polygon 0 of kind 4 (or 20) at y = 5, polygon 1 of kind 1 at y = 2 under
// the same outline, with other colours.
tc::MeshBuilder KindFourOverKindOne(uint8_t top_kind) {
    const uint16_t top = Colour(31, 0, 0), under = Colour(0, 31, 0);
    return OneSlice({{0, 5, 0}, {4, 5, 0}, {0, 5, 4}, {0, 2, 0}, {4, 2, 0}, {0, 2, 4}},
                    {{.vertex = {0, 1, 2, 0xFFFF}, .kind = top_kind}, {.vertex = {3, 4, 5, 0xFFFF}, .kind = 1}},
                    {top, top, top, under, under, under});
}

TEST_P(GroundHeight, AKindFourPolygonTakesTheGroundOfTheKindOnePolygonUnderItButKeepsItsResult) {
    Constants(phys::ConstantSet::kPlausible);
    for (const uint8_t kind : {uint8_t{4}, uint8_t{20}}) {
        Load(KindFourOverKindOne(kind));
        Place(1.0f, 2.5f, 1.0f);
        EXPECT_EQ(Run(form()), 4) << "kind " << int(kind);
        EXPECT_EQ(F(kPoint + 4), 2.0f + F(kLiftWord));
        EXPECT_EQ(Vec(kColour)[1], -248.0f * F(kColourScaleWord));
        EXPECT_EQ(Vec(kColour)[0], 0.0f);
        // The polygon word keeps the first polygon found.
        const uint32_t section = W(kFrame + track_collision::kGroundSection);
        EXPECT_EQ(W(kFrame + track_collision::kGroundPolygon), section + W(section + 76));
    }
}

TEST_P(GroundHeight, ALoneKindFourPolygonIsLoweredByTheLowering) {
    Constants(phys::ConstantSet::kPlausible);
    Load(FlatSquare(3.0f, 4));
    Place(1.0f, 3.0f, 2.5f);
    EXPECT_EQ(Run(form()), 4);
    EXPECT_EQ(F(kPoint + 4), 3.0f + F(kLiftWord) - F(kLoweringWord));
}

TEST_P(GroundHeight, ATriangleWithoutAreaNormalisesToZerosAndFailsTheWindow) {
    Constants(phys::ConstantSet::kPlausible);
    // Three vertices over one place in x-z: a zero cross product.
    Load(OneSlice({{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}, {{.vertex = {0, 1, 2, 0xFFFF}}}));
    Place(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Run(form()), -2);
    EXPECT_EQ(Words(kFrame + track_collision::kGroundNormal), (phys::Words4{0, 0, 0, 0}));
    EXPECT_EQ(F(kPoint + 4), 0.0f);
}

TEST_P(GroundHeight, AVerticalPlaneHasNoHeightAndFailsTheWindow) {
    Constants(phys::ConstantSet::kPlausible);
    // The plane z = 1: n.y = 0, so the height is no number.
    Load(OneSlice({{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}, {{.vertex = {0, 1, 2, 0xFFFF}}}));
    Place(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Run(form()), -2);
    EXPECT_EQ(F(kFrame + track_collision::kGroundNormal + 4), 0.0f);
    EXPECT_EQ(std::fabs(F(kFrame + track_collision::kGroundNormal + 8)), 1.0f);
    EXPECT_EQ(F(kPoint + 4), 1.0f);
}

TEST_P(GroundHeight, TheNormalsWIsTheOneTimesTheNormalisationFactor) {
    Constants(phys::ConstantSet::kScrambled);
    // The frame's w is set to the one word (1.0625 here) and scaled with x, y
    // and z when the frame's normal is normalised into the output. The
    // frame's normal is of unit length only to rounding, so over some tilts
    // the factor is not 1 and the w is not the one word.
    phys::WriteK(image_, kWindowWord, 100.0f);
    int scaled = 0;
    for (int tilt = 1; tilt <= 12; ++tilt) {
        const float a = 0.1f * static_cast<float>(tilt), b = 0.07f * static_cast<float>(tilt);
        auto y = [&](float x, float z) { return a * x + b * z; };
        Load(OneSlice({{0, y(0, 0), 0}, {4, y(4, 0), 0}, {4, y(4, 4), 4}}, {{.vertex = {0, 1, 2, 0xFFFF}}}));
        Place(3.0f, 1.0f, 1.0f);
        ASSERT_GE(Run(form()), 0);
        const phys::Vec4 frame = Vec(kFrame + track_collision::kGroundNormal);
        const phys::Vec4 n = Vec(kNormal);
        const float factor = n[1] / frame[1];
        EXPECT_FLOAT_EQ(n[3], F(phys::kOneWord) * factor) << "tilt " << tilt;
        EXPECT_FLOAT_EQ(n[0], frame[0] * factor) << "tilt " << tilt;
        if (n[3] != F(phys::kOneWord)) ++scaled;
    }
    EXPECT_GT(scaled, 0);
}

TEST_P(GroundHeight, WithoutOutputsOnlyThePointMoves) {
    Constants(phys::ConstantSet::kPlausible);
    Load(FlatSquare(3.0f));
    MarkOutputs();
    Place(3.0f, 3.5f, 1.0f);
    EXPECT_EQ(Run(form(), false, false), 0);
    EXPECT_EQ(F(kPoint + 4), 3.0f + F(kLiftWord));
    EXPECT_EQ(W(kColour), 0xC0C0C000u);
    EXPECT_EQ(W(kNormal), 0xA0A0A000u);
}

// Each native logs its label once, the search, the bent quad's height and
// the colour too though they stand inside the ground height; the
// normalisation has no line of its own.
TEST_F(GroundWorld, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_GROUND_HEIGHT_ONCE_LOG", "ground-height-once", [this] {
        Constants(phys::ConstantSet::kPlausible);
        Load(OneSlice({{0, 0, 0}, {4, 0, 0}, {4, 4, 4}, {0, 0, 4}}, {{.vertex = {0, 1, 2, 3}, .flags = 1}}));
        for (int twice = 0; twice < 2; ++twice) {
            Place(3.0f, 1.0f, 0.5f);
            Run(tc::Form::kNative);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820F7AA0 TrackMesh::GroundHeight", "sub_820F7818 TrackMesh::FindTriangle",
                              "sub_820F7590 TrackMesh::QuadHeight", "sub_820F6E18 TrackMesh::ColorAt",
                              "sub_820F7468 TrackMesh::TriangleNormal", "sub_820F72F8 TrackMesh::TriangleInSlice"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
    for (const auto& [label, count] : labels) EXPECT_EQ(label.find("Normalize"), std::string::npos) << label;
}

INSTANTIATE_TEST_SUITE_P(Forms, GroundHeight, ::testing::Values(tc::Form::kTranslated, tc::Form::kNative),
                         [](const ::testing::TestParamInfo<tc::Form>& info) {
                             return std::string(info.param == tc::Form::kNative ? "Native" : "Translated");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
