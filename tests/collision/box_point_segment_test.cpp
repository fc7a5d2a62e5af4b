// The box's own point and segment tests on an axis-aligned box whose six
// faces are written into the record (x in [0, 2], y in [1.5, 2.5], z in
// [-5, -1]), with the vector routines native and translated.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "shape_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kRecord = kScratch + 0x3000u;
constexpr uint32_t kP0 = kScratch + 0x3100u;
constexpr uint32_t kP1 = kScratch + 0x3110u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class BoxPointSegment : public ShapeWorld {
protected:
    BoxPointSegment() {
        // The segment test's bounds with their meaning, so that parameters can be checked.
        ph::WriteK(image_, cl::kOneConstant, 1.0f);
        ph::WriteK(image_, cl::kZeroConstant, 0.0f);
        const Vec4 normals[6] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
        const float offsets[6] = {2.0f, 2.5f, -1.0f, 0.0f, -1.5f, 5.0f};
        image_.Write<uint32_t>(kBox, cl::kBoxVtable);
        for (uint32_t f = 0; f < 6; ++f) {
            image_.Write<float>(cl::Face(kBox, f), offsets[f]);
            ph::WriteVec4(image_, cl::FaceNormal(kBox, f), normals[f]);
        }
        for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(kRecord + k, 0xEEEE0000u + k);
    }

    uint32_t Contains(const Vec4& point) {
        ph::WriteVec4(image_, kPoint, point);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox, ctx.r4 = kPoint;
        sub_820BA1D0(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
        return static_cast<uint32_t>(ctx.r3);
    }
    uint32_t Segment(const Vec4& p0, const Vec4& p1) {
        ph::WriteVec4(image_, kP0, p0);
        ph::WriteVec4(image_, kP1, p1);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox, ctx.r4 = kRecord, ctx.r5 = kP0, ctx.r6 = kP1;
        sub_820B9FF8(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
        return static_cast<uint32_t>(ctx.r3);
    }
    void ExpectRecordUntouched() const {
        for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(W(kRecord + k), 0xEEEE0000u + k) << "+" << k;
    }
};

struct PointCase {
    const char* name;
    Vec4 point;
    uint32_t inside;
};

class BoxContains : public BoxPointSegment, public testing::WithParamInterface<std::tuple<PointCase, bool>> {};

// Inside or on a face plane is inside; past any one face is outside; a NaN
// coordinate never rejects.
TEST_P(BoxContains, APointIsInsideUnlessItIsPastAFace) {
    const auto& [c, native_vectors] = GetParam();
    ScopedSwitch form{FLAGS_native_vector_library_storage_(), native_vectors};
    EXPECT_EQ(Contains(c.point), c.inside);
}

const PointCase kPointCases[] = {
    {"Centre", {1.0f, 2.0f, -3.0f, 7.0f}, 1},
    {"OnAFacePlane", {2.0f, 2.0f, -3.0f, 0.0f}, 1},
    {"OnTheLowestCorner", {0.0f, 1.5f, -5.0f, 0.0f}, 1},
    {"PastFace0", {2.0625f, 2.0f, -3.0f, 0.0f}, 0},
    {"PastFace1", {1.0f, 2.5625f, -3.0f, 0.0f}, 0},
    {"PastFace2", {1.0f, 2.0f, -0.9375f, 0.0f}, 0},
    {"PastFace3", {-0.0625f, 2.0f, -3.0f, 0.0f}, 0},
    {"PastFace4", {1.0f, 1.4375f, -3.0f, 0.0f}, 0},
    {"PastFace5", {1.0f, 2.0f, -5.0625f, 0.0f}, 0},
    {"NaNCoordinate", {kNaN, 2.0f, -3.0f, 0.0f}, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, BoxContains, testing::Combine(testing::ValuesIn(kPointCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_NativeVectors" : "_TranslatedVectors");
                         });

struct SegmentCase {
    const char* name;
    Vec4 p0, p1;
    uint32_t hit;
    uint32_t entry, exit;
    float t_in, t_out;
};

class BoxSegments : public BoxPointSegment, public testing::WithParamInterface<std::tuple<SegmentCase, bool>> {};

TEST_P(BoxSegments, TheRecordHoldsTheTwoFaceHitsInOrder) {
    const auto& [c, native_vectors] = GetParam();
    ScopedSwitch form{FLAGS_native_vector_library_storage_(), native_vectors};
    EXPECT_EQ(Segment(c.p0, c.p1), c.hit);
    if (c.hit == 0) {
        ExpectRecordUntouched();
        return;
    }
    EXPECT_EQ(W(kRecord + 0), c.entry);
    EXPECT_EQ(W(kRecord + 4), c.exit);
    EXPECT_EQ(W(kRecord + 8), Bits(c.t_in));
    EXPECT_EQ(W(kRecord + 12), Bits(c.t_out));
}

const SegmentCase kSegmentCases[] = {
    // Along x, parallel to the y and z face pairs (those are skipped): in at
    // face 3, out at face 0; the first hit found is face 0's, so the record
    // swaps them into order.
    {"ThroughAlongX", {-1.0f, 2.0f, -3.0f, 0.0f}, {3.0f, 2.0f, -3.0f, 0.0f}, 1, 3, 0, 0.25f, 0.75f},
    // From inside: the hit behind the start is t_in.
    {"StartingInside", {1.0f, 2.0f, -3.0f, 0.0f}, {3.0f, 2.0f, -3.0f, 0.0f}, 1, 3, 0, -0.5f, 0.5f},
    {"InsideThroughout", {0.5f, 2.0f, -3.0f, 0.0f}, {1.5f, 2.0f, -3.0f, 0.0f}, 1, 3, 0, -0.5f, 1.5f},
    // Both end points past face 0; the start on face 3's plane and the end
    // past it: both rejected before any hit.
    {"BothPastOneFace", {3.0f, 2.0f, -3.0f, 0.0f}, {4.0f, 2.0f, -1.0f, 0.0f}, 0, 0, 0, 0.0f, 0.0f},
    {"FromAFacePlaneOutwards", {0.0f, 2.0f, -3.0f, 0.0f}, {-1.0f, 2.0f, -3.0f, 0.0f}, 0, 0, 0, 0.0f, 0.0f},
    // Across an edge of the box (x = 0, z = -1) and on: three hits, no record.
    {"ThroughAnEdge", {-1.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, -2.0f, 0.0f}, 0, 0, 0, 0.0f, 0.0f},
    // Touching that edge only: two hits at one parameter, the second first.
    {"TouchingAnEdge", {-1.0f, 2.0f, -2.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}, 1, 3, 2, 0.5f, 0.5f},
};
INSTANTIATE_TEST_SUITE_P(Cases, BoxSegments, testing::Combine(testing::ValuesIn(kSegmentCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_NativeVectors" : "_TranslatedVectors");
                         });

// The accepted range's top is the title's U: two hits both past it give no
// record, read from the image (a copied 1 would accept this segment).
TEST_F(BoxPointSegment, TwoHitsBothPastTheTitlesUpperBoundGiveNoRecord) {
    ph::WriteK(image_, cl::kOneConstant, 0.125f);
    EXPECT_EQ(Segment({-1.0f, 2.0f, -3.0f, 0.0f}, {3.0f, 2.0f, -3.0f, 0.0f}), 0u);
    ExpectRecordUntouched();
    ph::WriteK(image_, cl::kOneConstant, 0.5f);
    EXPECT_EQ(Segment({-1.0f, 2.0f, -3.0f, 0.0f}, {3.0f, 2.0f, -3.0f, 0.0f}), 1u);
}

// A face is skipped when dot(D, n_f) equals the title's Z, not zero: with Z
// at -0.5 a segment with D.x = 0.5 skips face 3 (n = -x) and keeps one hit.
TEST_F(BoxPointSegment, AFaceIsSkippedWhenItsDotEqualsTheTitlesZ) {
    ph::WriteK(image_, cl::kZeroConstant, -0.5f);
    EXPECT_EQ(Segment({1.0f, 2.0f, -3.0f, 0.0f}, {1.5f, 2.0f, -3.0f, 0.0f}), 0u);
    ExpectRecordUntouched();
}

// Half extents and centre: the corners and face offsets rebuilt from the
// centre, the face normals 0 to 2 and the half extents.
class BoxRebuild : public BoxPointSegment {
protected:
    BoxRebuild() {
        ph::WriteK(image_, cl::kOneConstant, kOne);
        ph::WriteK(image_, cl::kZeroConstant, kZero);
        ph::WriteVec4(image_, kBox + cl::kShapeCenter, {1.0f, 2.0f, -3.0f, 0.375f});
        for (uint32_t i = 0; i < 8; ++i) image_.Write<uint32_t>(cl::Corner(kBox, i) + 12, 0xC0C00000u + i);
        image_.Write<uint32_t>(kBox + cl::kBoxInverseHalfExtents + 12, 0x5A5A5A5Au);
    }
    void SetHalfExtents(uint32_t box, const Vec4& v) {
        ph::WriteVec4(image_, kVectorA, v);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = box, ctx.r4 = kVectorA;
        sub_820BA688(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
    }
    // Corner i from cmin where bit k of i is set, else from cmax; w kept.
    void ExpectCorners(const Vec4& cmin, const Vec4& cmax) const {
        for (uint32_t i = 0; i < 8; ++i) {
            for (uint32_t k = 0; k < 3; ++k)
                EXPECT_EQ(F(cl::Corner(kBox, i) + 4 * k), ((i >> k) & 1u) ? cmin[k] : cmax[k]) << i << "." << k;
            EXPECT_EQ(W(cl::Corner(kBox, i) + 12), 0xC0C00000u + i) << i;
        }
    }
    void ExpectOffsets(const std::array<float, 6>& d) const {
        for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(F(cl::Face(kBox, f)), d[f]) << f;
    }
};

TEST_F(BoxRebuild, HalfExtentsSetTheRadiusTheReciprocalsAndTheCorners) {
    for (const bool native_vectors : {false, true}) {
        SCOPED_TRACE(native_vectors ? "native vectors" : "translated vectors");
        ScopedSwitch form{FLAGS_native_vector_library_storage_(), native_vectors};
        SetHalfExtents(kBox, {1.0f, 0.5f, 2.0f, 7.0f});
        EXPECT_EQ(F(kBox + cl::kShapeRadius), std::sqrt(5.25f));
        EXPECT_EQ(Words(kBox + cl::kBoxHalfExtents), Words(kVectorA));
        EXPECT_EQ(F(kBox + cl::kBoxInverseHalfExtents + 0), kOne / 1.0f);
        EXPECT_EQ(F(kBox + cl::kBoxInverseHalfExtents + 4), kOne / 0.5f);
        EXPECT_EQ(F(kBox + cl::kBoxInverseHalfExtents + 8), kOne / 2.0f);
        EXPECT_EQ(W(kBox + cl::kBoxInverseHalfExtents + 12), 0x5A5A5A5Au);
        ExpectCorners({0.0f, 1.5f, -5.0f, 0.0f}, {2.0f, 2.5f, -1.0f, 0.0f});
        ExpectOffsets({2.0f, 2.5f, -1.0f, 0.0f, -1.5f, 5.0f});
        EXPECT_EQ(Contains({0.0f, 2.5f, -1.0f, 0.0f}), 1u);
        EXPECT_EQ(Contains({2.0f, 2.5f, -0.9375f, 0.0f}), 0u);
    }
}

// Normals turned a quarter about z: the corners still take their components
// from cmin and cmax, and the offsets come from the same two points; the half
// extents, radius and reciprocals are kept.
TEST_F(BoxRebuild, ACentreOnTurnedNormalsKeepsTheExtents) {
    const Vec4 normals[6] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}};
    for (uint32_t f = 0; f < 6; ++f) ph::WriteVec4(image_, cl::FaceNormal(kBox, f), normals[f]);
    ph::WriteVec4(image_, kBox + cl::kBoxHalfExtents, {1.0f, 0.5f, 2.0f, 0.0f});
    image_.Write<uint32_t>(kBox + cl::kShapeRadius, 0x3A3A3A3Au);
    for (uint32_t k = 0; k < 12; k += 4) image_.Write<uint32_t>(kBox + cl::kBoxInverseHalfExtents + k, 0x3B3B0000u + k);
    ph::WriteVec4(image_, kVectorB, {4.0f, -2.0f, 1.0f, 9.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox, ctx.r4 = kVectorB;
    sub_820BA888(ctx, image_.base());
    EXPECT_EQ(ctx.r1, kEntryR1);
    EXPECT_EQ(Words(kBox + cl::kShapeCenter), Words(kVectorB));
    EXPECT_EQ(W(kBox + cl::kShapeRadius), 0x3A3A3A3Au);
    for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(W(kBox + cl::kBoxInverseHalfExtents + k), 0x3B3B0000u + k);
    ExpectCorners({4.5f, -3.0f, -1.0f, 0.0f}, {3.5f, -1.0f, 3.0f, 0.0f});
    ExpectOffsets({-1.0f, -3.5f, 3.0f, 3.0f, 4.5f, 1.0f});
}

// One half extent for all three, rounded to single, with the title's Z as w:
// the same record as SetHalfExtents of that vector.
TEST_F(BoxRebuild, AUniformHalfExtentIsTheRoundedValueThreeTimes) {
    for (uint32_t k = 0; k < 496; k += 4) image_.Write<uint32_t>(kOther + k, W(kBox + k));
    SetHalfExtents(kOther, {0.1f, 0.1f, 0.1f, kZero});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.f1 = 0.1;  // a double that single precision does not hold
    sub_820BB410(ctx, image_.base());
    EXPECT_EQ(ctx.r1, kEntryR1);
    EXPECT_EQ(W(kBox + cl::kBoxHalfExtents + 0), Bits(0.1f));
    EXPECT_EQ(W(kBox + cl::kBoxHalfExtents + 12), Bits(kZero));
    for (uint32_t k = 0; k < 496; k += 4) EXPECT_EQ(W(kBox + k), W(kOther + k)) << "+" << k;
}

// The corners where faces 0 to 2 and faces 3 to 5 meet, from the planes.
TEST_F(BoxPointSegment, OppositeCornersComeFromTheFacePlanes) {
    for (const bool native_vectors : {false, true}) {
        SCOPED_TRACE(native_vectors ? "native vectors" : "translated vectors");
        ScopedSwitch form{FLAGS_native_vector_library_storage_(), native_vectors};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox, ctx.r4 = kVectorA, ctx.r5 = kVectorB;
        sub_820BA228(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
        const Vec4 a = ph::ReadVec4(image_, kVectorA), b = ph::ReadVec4(image_, kVectorB);
        EXPECT_EQ(a[0], 0.0f);
        EXPECT_EQ(a[1], 1.5f);
        EXPECT_EQ(a[2], -5.0f);
        EXPECT_EQ(b[0], 2.0f);
        EXPECT_EQ(b[1], 2.5f);
        EXPECT_EQ(b[2], -1.0f);
        EXPECT_EQ(W(kVectorA + 12), Bits(1.0f));
        EXPECT_EQ(W(kVectorB + 12), Bits(1.0f));
    }
}

// A scaled copy is the box that SetCorners builds from the source's opposite
// corners scaled.
TEST_F(BoxPointSegment, AScaledCopyIsSetFromTheScaledOppositeCorners) {
    constexpr uint32_t expected = kScratch + 0x4000u;
    for (uint32_t k = 0; k < 496; k += 4) {
        image_.Write<uint32_t>(kOther + k, 0x77000000u + k);
        image_.Write<uint32_t>(expected + k, 0x77000000u + k);
    }
    image_.Write<uint32_t>(kOther, cl::kBoxVtable);
    image_.Write<uint32_t>(expected, cl::kBoxVtable);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kOther, ctx.r4 = kBox, ctx.f1 = 2.0;
    sub_820BB270(ctx, image_.base());
    EXPECT_EQ(ctx.r1, kEntryR1);
    ph::WriteVec4(image_, kVectorA, {0.0f, 3.0f, -10.0f, 2.0f});
    ph::WriteVec4(image_, kVectorB, {4.0f, 5.0f, -2.0f, 2.0f});
    ctx = MakeContext(kEntryR1);
    ctx.r3 = expected, ctx.r4 = kVectorA, ctx.r5 = kVectorB;
    sub_820B99D0(ctx, image_.base());  // BoxShape::SetCorners
    for (uint32_t k = 0; k < 496; k += 4) EXPECT_EQ(W(kOther + k), W(expected + k)) << "+" << k;
    EXPECT_EQ(F(cl::Corner(kOther, 0) + 4), 5.0f);
}

// A half turn about z, a scale of 2 and a move: the centre goes through the
// whole transform, the half extents through the scale and the turn only and
// lose their signs, and the corners are rebuilt around the new centre.
TEST_F(BoxPointSegment, ATransformMovesTheCentreAndScalesTheHalfExtents) {
    constexpr uint32_t transform = kScratch + 0x4000u;
    ph::WriteK(image_, cl::kSpanConstant, 2.0f);  // the rotation's factor 2
    ph::WriteVec4(image_, transform + 0, {0.0f, 0.0f, 1.0f, 0.0f});
    ph::WriteVec4(image_, transform + 16, {1.0f, 2.0f, 3.0f, 0.0f});
    image_.Write<float>(transform + 32, 2.0f);
    ph::WriteVec4(image_, kBox + cl::kShapeCenter, {1.0f, 2.0f, -3.0f, 0.0f});
    ph::WriteVec4(image_, kBox + cl::kBoxHalfExtents, {1.0f, 0.5f, 2.0f, 0.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox, ctx.r4 = transform;
    sub_820BB450(ctx, image_.base());
    EXPECT_EQ(ctx.r1, kEntryR1);
    const Vec4 centre = ph::ReadVec4(image_, kBox + cl::kShapeCenter);
    EXPECT_FLOAT_EQ(centre[0], -1.0f);
    EXPECT_FLOAT_EQ(centre[1], -2.0f);
    EXPECT_FLOAT_EQ(centre[2], -3.0f);
    EXPECT_EQ(F(kBox + cl::kBoxHalfExtents + 0), 2.0f);
    EXPECT_EQ(F(kBox + cl::kBoxHalfExtents + 4), 1.0f);
    EXPECT_EQ(F(kBox + cl::kBoxHalfExtents + 8), 4.0f);
    EXPECT_EQ(W(kBox + cl::kBoxHalfExtents + 12), Bits(0.0f));
    EXPECT_FLOAT_EQ(F(cl::Corner(kBox, 0) + 0), 1.0f);
    EXPECT_FLOAT_EQ(F(cl::Corner(kBox, 7) + 8), -7.0f);
    EXPECT_FLOAT_EQ(F(cl::Face(kBox, 1)), -1.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
