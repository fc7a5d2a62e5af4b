// The ground height native against translated on the scrambled constants:
// every word written, r3 and the flush bits (entered set), the callee frames
// below r1 masked but for the words both forms keep; points over triangles,
// flat and bent quads, kind-4 polygons, between sections and off the mesh,
// with signed zeros, denormals and NaNs in the point and the vertices. And
// the triangle normal alone over the shared edge values.
#include <ostream>
#include <string>
#include <vector>

#include "ground_fixture.h"
#include "support/course_placement.h"
#include "support/edge_values.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set, exceptions masked

// Two sections of three slices each, quads: polygon j of each section's
// slice j, some bent, some of kind 4 or 20, one with a NaN vertex height and
// one with a denormal one.
tc::MeshBuilder Course() {
    tc::MeshBuilder mesh = tc::FlatMeshChain(2, 3, 4.0f, 1.0f, tc::SliceCover::kOneQuad);
    for (size_t s = 0; s < mesh.sections.size(); ++s) {
        tc::MeshSection& section = mesh.sections[s];
        for (size_t v = 0; v < section.vertices.size(); ++v)
            section.vertices[v].y = 1.0f + 0.375f * static_cast<float>((v * 7 + s * 3) % 5);
        section.polygons[0].flags = 1;
        section.polygons[1].kind = s == 0 ? 4 : 20;
        section.polygons[2].flags = 1;
        section.polygons[2].kind = 12;
    }
    mesh.sections[1].vertices[3].y = std::bit_cast<float>(0x7FC0ABCDu);
    mesh.sections[1].vertices[5].y = std::bit_cast<float>(0x00000003u);
    // Kind-4 polygons with another polygon under them: a triangle of kind 1
    // covering section 0's slice 1.
    tc::MeshSection& first = mesh.sections[0];
    first.polygons.push_back({.vertex = {2, 3, 5, 0xFFFF}, .kind = 1});
    first.polygons.push_back({.vertex = {2, 5, 4, 0xFFFF}, .kind = 1});
    first.slices[1].polygon_count = 3;  // its quad, slice 2's quad (elsewhere) and the first triangle
    return mesh;
}

struct Probe {
    std::string name;
    uint32_t x, y, z;
    int16_t section, slice;
    Reaches reaches;
};

void PrintTo(const Probe& probe, std::ostream* os) { *os << probe.name; }

std::vector<Probe> Probes() {
    auto b = [](float f) { return std::bit_cast<uint32_t>(f); };
    std::vector<Probe> probes = {
        {"BentQuad", b(1.0f), b(2.0f), b(1.5f), 0, 0, Reaches::kBentQuad},
        {"BentQuadOtherHalves", b(-1.5f), b(2.0f), b(3.0f), 0, 0, Reaches::kBentQuad},
        {"KindFourOverTriangle", b(0.5f), b(2.0f), b(5.0f), 0, 1, Reaches::kGroundOnly},
        {"KindTwentyAlone", b(0.5f), b(2.0f), b(17.0f), 1, 1, Reaches::kGroundOnly},
        {"BentQuadOfKindTwelve", b(1.25f), b(1.5f), b(10.5f), 0, 2, Reaches::kBentQuad},
        {"FoundThroughTheLink", b(0.5f), b(2.0f), b(13.0f), 0, 2, Reaches::kBentQuad},
        {"NaNVertexHeight", b(1.5f), b(2.0f), b(14.0f), 1, 0, Reaches::kBentQuad},
        {"DenormalVertexHeight", b(-1.0f), b(2.0f), b(18.5f), 1, 1, Reaches::kGroundOnly},
        {"OffTheMesh", b(9.0f), b(2.0f), b(1.0f), 0, 0, Reaches::kGroundOnly},
        {"CellOfNoSection", b(1.0f), b(2.0f), b(1.0f), -1, 0, Reaches::kGroundOnly},
        {"CellPastTheSections", b(1.0f), b(2.0f), b(1.0f), 2, 0, Reaches::kGroundOnly},
        {"AboveTheWindow", b(1.0f), b(200.0f), b(1.0f), 0, 0, Reaches::kBentQuad},
        {"MinusZeroX", 0x80000000u, b(2.0f), b(6.0f), 0, 1, Reaches::kGroundOnly},
        {"DenormalX", 0x00000001u, b(2.0f), b(1.0f), 0, 0, Reaches::kBentQuad},
        {"MinusDenormalZ", b(1.0f), b(2.0f), 0x807FFFFFu, 0, 0, Reaches::kBentQuad},
        {"NaNHeight", b(1.0f), 0x7FC12345u, b(1.0f), 0, 0, Reaches::kBentQuad},
        {"NaNX", 0xFFC00001u, b(2.0f), b(1.0f), 0, 0, Reaches::kBentQuad},
        {"SignallingNaNZ", b(1.0f), b(2.0f), 0x7F800001u, 0, 0, Reaches::kBentQuad},
    };
    return probes;
}

class GroundHeightForms : public GroundWorld, public ::testing::WithParamInterface<Probe> {};

TEST_P(GroundHeightForms, NativeMatchesTranslated) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        const Probe& probe = GetParam();
        Constants(phys::ConstantSet::kScrambled);
        Load(Course());
        for (const bool outputs : {true, false}) {
            MarkOutputs();
            Place(0, 0, 0, probe.section, probe.slice);
            PlaceBits(probe.x, probe.y, probe.z);
            PPCContext ctx = Call(outputs, outputs);
            ctx.fp_control = kFlushOnEntry;
            ctx.r4 |= 0xABCD000000000000ull;  // the address registers' upper halves are not read
            ctx.r6 |= outputs ? 0x1234000000000000ull : 0;
            ExpectSameForms(ctx, probe.reaches);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, GroundHeightForms, ::testing::ValuesIn(Probes()),
                         [](const ::testing::TestParamInfo<Probe>& info) { return info.param.name; });

// The triangle normal alone: one section whose vertex 1 takes every edge
// value in each coordinate in turn.
class TriangleNormalForms : public GroundWorld {
protected:
    void TranslatedAndNative(uint32_t out) {
        const uint32_t section = W(W(W(kMeshRecord + 4) + 4));
        const uint32_t polygon = section + W(section + 76);
        PPCContext ctx = test_support::MakeContext(kGroundEntryR1);
        ctx.fp_control = kFlushOnEntry;
        ctx.r3 = out, ctx.r4 = section, ctx.r5 = polygon, ctx.r6 = 0, ctx.r7 = 1, ctx.r8 = 2;
        const auto outcome = test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820F7468(c, base); },
            [](PPCContext& c, uint8_t* base) {
                guest::ClearFlushMode(c);
                track_collision::TrackMeshTriangleNormal(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                                         static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6),
                                                         static_cast<uint32_t>(c.r7), static_cast<uint32_t>(c.r8));
            });
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
};

TEST_F(TriangleNormalForms, EveryEdgeValueInEveryCoordinate) {
    Constants(phys::ConstantSet::kScrambled);
    for (int axis = 0; axis < 3; ++axis) {
        for (const auto& edge : test_support::kEdgeFloats) {
            tc::MeshVertex moved{4.0f, 0.5f, 0.25f};
            float* coordinate = axis == 0 ? &moved.x : axis == 1 ? &moved.y : &moved.z;
            *coordinate = edge.value();
            Load(OneSlice({{0.0f, 1e-39f, 0.0f}, moved, {0.0f, -0.0f, 4.0f}}, {{.vertex = {0, 1, 2, 0xFFFF}}}));
            SCOPED_TRACE(std::string(edge.name) + " in axis " + std::to_string(axis));
            TranslatedAndNative(test_support::kScratch + 0x2000u);
            TranslatedAndNative(test_support::kScratch + 0x2008u);  // taken down to 16 for the normalisation
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
