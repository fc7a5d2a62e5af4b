// The scene's geometry helpers in their translated form against the host
// model and against what they mean: the three-plane intersection's
// determinant test, the line's epsilon, the frustum of a perspective
// projection with its planes, sign masks and corners, the box's NaN and
// equal-value rules over a point list, and the planar shadow of point and
// directional lights.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scene_world.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace scene_camera_test;
namespace fr = scene_camera::frustum;

// The output slot lies 0x100 bytes below the inputs, and each input slot is 16 bytes, one V4. The
// larger inputs of the frustum and point-list tests go to pages of their own, at 0x40002000 and
// 0x40003000.
constexpr uint32_t kOut = 0x40001000u;
constexpr uint32_t kA = 0x40001100u, kB = 0x40001110u, kC = 0x40001120u, kD = 0x40001130u;
// An untouched word reads back as this pattern. Taken as a float it is a large finite number,
// neither NaN nor infinity, so ExpectModelFrustum can carry it in a V4 and still compare words.
constexpr uint32_t kCanary = 0x5A5A5A5Au;

// Results are compared with the model word for word under both sets. Checks of geometric meaning,
// such as a point lying on its planes, run under kPlausible, because they assume constants with
// their usual values.
const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

float Bits(uint32_t bits) { return std::bit_cast<float>(bits); }

// --- Plane::IntersectThree ------------------------------------------------------

struct DetCase {
    const char* name;
    uint32_t det;  // the first plane's a; with the other two planes y = -e2 and z = -e3 it is the determinant
    bool meets;
};
void PrintTo(const DetCase& c, std::ostream* os) { *os << c.name; }

// The values sit on both sides of the exponent field's limits. 0x807FFFFF is the denormal of
// largest magnitude, with field 0, and misses; 0x00800000 is the next magnitude up, with field 1,
// and meets. The sign plays no part: 1 and -1 both meet, and both zeros miss.
const DetCase kDets[] = {
    {"Zero", 0x00000000u, false},          {"NegativeZero", 0x80000000u, false},
    {"Denormal", 0x00000001u, false},      {"NegativeDenormal", 0x807FFFFFu, false},
    {"Infinity", 0x7F800000u, false},      {"NegativeInfinity", 0xFF800000u, false},
    {"NaN", 0x7FC00000u, false},           {"One", 0x3F800000u, true},
    {"MinusOne", 0xBF800000u, true},       {"SmallestNormal", 0x00800000u, true},
};

class IntersectThree : public testing::TestWithParam<std::tuple<DetCase, ConstantSet>> {};

TEST_P(IntersectThree, TheDeterminantsExponentFieldDecides) {
    const auto& [c, set] = GetParam();
    SceneWorld w(set);
    // With normals (a, 0, 0), (0, 1, 0) and (0, 0, 1) the determinant is a itself, so no rounding
    // blurs the case. The distances 3, -5 and 7 put the meeting point at (-3 / a, 5, -7).
    const V4 p1{Bits(c.det), 0, 0, 3}, p2{0, 1, 0, -5}, p3{0, 0, 1, 7};
    w.WriteV4(kA, p1);
    w.WriteV4(kB, p2);
    w.WriteV4(kC, p3);
    w.Fill(kOut, 16, kCanary);
    // The copy has to come after the inputs and the canary are written and before the run, so that
    // the differences are the routine's own writes.
    const test_support::GuestImage before = w.image().Clone();
    PPCContext ctx = w.RunOn(&sub_825976C8, kOut, kA, kB, kC);
    const auto model = scene_camera_test::IntersectThree(p1, p2, p3, w.words());
    EXPECT_EQ(model.has_value(), c.meets);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.meets ? 1u : 0u);
    if (!c.meets) {
        // The lambda is false inside the stack range, where a routine may save registers. Outside
        // it a miss must change nothing, neither the inputs nor the output slot.
        const auto changed = test_support::ChangedAddresses(before, w.image(), 64, [](uint32_t a) {
            return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
        });
        EXPECT_TRUE(changed.empty());
        return;
    }
    const V4 point = w.ReadV4(kOut);
    EXPECT_TRUE(SameWords(*model, point));
    if (set == ConstantSet::kPlausible) {  // on all three planes
        // For SmallestNormal a is 2^-126, so x is -3 x 2^126, about -2.6e38. That is still finite,
        // so the smallest accepted determinant can be checked like the others.
        EXPECT_FLOAT_EQ(point.x, -3.0f / Bits(c.det));
        EXPECT_FLOAT_EQ(point.y, 5.0f);
        EXPECT_FLOAT_EQ(point.z, -7.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Determinants, IntersectThree,
                         testing::Combine(testing::ValuesIn(kDets), testing::ValuesIn(kSets)), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "On" + SetName(std::get<1>(info.param));
                         });

TEST(IntersectThreeMeaning, ParallelPlanesDoNotMeetAndTheTiltedOnesMeetOnAllThree) {
    SceneWorld w(ConstantSet::kPlausible);
    // The lambda refills the output slot on each call, so a word left by an earlier call cannot
    // pass for a result.
    auto run = [&](const V4& p1, const V4& p2, const V4& p3) {
        w.WriteV4(kA, p1);
        w.WriteV4(kB, p2);
        w.WriteV4(kC, p3);
        w.Fill(kOut, 16, kCanary);
        PPCContext ctx = w.RunOn(&sub_825976C8, kOut, kA, kB, kC);
        return static_cast<uint32_t>(ctx.r3);
    };
    // (2, 4, 0) is twice (1, 2, 0), so the first two planes are parallel. The second normal
    // crossed with the third is (4, -2, 0), and 1 x 4 + 2 x -2 makes the determinant exactly 0.
    EXPECT_EQ(run({1, 2, 0, 1}, {2, 4, 0, -3}, {0, 0, 1, 2}), 0u);
    EXPECT_EQ(w.image().Read<uint32_t>(kOut), kCanary);
    // Here the second normal crossed with the third is (-4, -6.5, -1.5), and the determinant is -4
    // - 13 + 1.5 = -15.5, far from the limits of the exponent test.
    const V4 p1{1, 2, -1, 4}, p2{0.5f, -1, 3, -2}, p3{-2, 1, 1, 0.25f};
    // The assertion ends the test on a miss, before the model's optional is dereferenced below.
    ASSERT_EQ(run(p1, p2, p3), 1u);
    const V4 x = w.ReadV4(kOut);
    EXPECT_TRUE(SameWords(*scene_camera_test::IntersectThree(p1, p2, p3, w.words()), x));
    for (const V4& p : {p1, p2, p3}) EXPECT_NEAR(p.x * x.x + p.y * x.y + p.z * x.z + p.w, 0.0f, 1e-5f);
    EXPECT_EQ(x.w, 1.0f);
}

// --- Plane::IntersectLine -----------------------------------------------------

// The line along +x (P - Q = (1, 0, 0), a unit vector the normaliser keeps
// exact), so den is the plane's a: at the epsilon, a unit in the last place
// either side, their negatives and NaN.
struct DenCase {
    const char* name;
    int ulps;        // a = epsilon moved by this many units in the last place
    bool negative;
    // When set, a NaN replaces the plane's a after ulps and negative have been applied.
    bool nan;
    bool meets;
};
void PrintTo(const DenCase& c, std::ostream* os) { *os << c.name; }

// A miss needs |den| < epsilon, a strict test. Equality is not below, so epsilon and its negative
// both meet. A comparison with NaN is false, so a NaN denominator is not turned away either, and
// the output must then match the model's words.
const DenCase kDens[] = {
    {"AtTheEpsilon", 0, false, false, true},          {"AnUlpBelow", -1, false, false, false},
    {"AnUlpAbove", 1, false, false, true},            {"MinusTheEpsilon", 0, true, false, true},
    {"AnUlpBelowInMagnitude", -1, true, false, false}, {"NaN", 0, false, true, true},
};

class IntersectLine : public testing::TestWithParam<std::tuple<DenCase, ConstantSet>> {};

TEST_P(IntersectLine, ADenominatorBelowTheEpsilonInMagnitudeMissesAndNaNGoesOn) {
    const auto& [c, set] = GetParam();
    SceneWorld w(set);
    float a = w.words().epsilon;
    // nextafter moves one float at a time, toward 1 to grow and toward 0 to shrink, which suits an
    // epsilon between the two. The sign is applied after the move, so AnUlpBelowInMagnitude ends
    // as the negative of epsilon less one unit.
    for (int k = 0; k < std::abs(c.ulps); ++k) a = std::nextafter(a, c.ulps > 0 ? 1.0f : 0.0f);
    if (c.negative) a = -a;
    if (c.nan) a = Bits(0x7FC00000u);
    // The w words 9 and -9 must stay out of the direction. If their difference of 18 counted, the
    // length would be sqrt(325), about 18, den would shrink to a / 18, and AtTheEpsilon would
    // miss.
    const V4 plane{a, 0.25f, 0.5f, -2}, p{4, 1, 3, 9}, q{3, 1, 3, -9};
    w.WriteV4(kA, plane);
    w.WriteV4(kB, p);
    w.WriteV4(kC, q);
    w.Fill(kOut, 16, kCanary);
    PPCContext ctx = w.RunOn(&sub_82597E58, kOut, kA, kB, kC);
    const auto model = scene_camera_test::IntersectLine(plane, p, q, w.words());
    EXPECT_EQ(model.has_value(), c.meets);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.meets ? 1u : 0u);
    // On a miss all four canary words must survive, so the caller keeps whatever point it had.
    if (c.meets)
        EXPECT_TRUE(SameWords(*model, w.ReadV4(kOut)));
    else
        for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(w.image().Read<uint32_t>(kOut + k), kCanary);
}

INSTANTIATE_TEST_SUITE_P(Denominators, IntersectLine,
                         testing::Combine(testing::ValuesIn(kDens), testing::ValuesIn(kSets)), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "On" + SetName(std::get<1>(info.param));
                         });

struct LineCase {
    const char* name;
    V4 plane, p, q;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The first line crosses y = 2 halfway between its points, at (2, 2, -1). The second runs from Q
// away from P to reach y = -5 at (-2, -5, 1), which shows that a line is met and not a segment.
// Equal points give a zero direction, so den is 0 as for a parallel line. The tilted plane is met
// at (15.5, -3.625, -13.5), again outside the segment.
const LineCase kLines[] = {
    {"ThroughTheFloorBetweenThePoints", {0, 1, 0, -2}, {3, 10, -4, 1}, {1, -6, 2, 1}},
    {"BeyondTheSegmentFromQ", {0, 1, 0, 5}, {2, 3, 1, 1}, {1, 1, 1, 1}},
    {"ParallelToThePlane", {0, 1, 0, -2}, {3, 1, -4, 1}, {1, 1, 2, 1}},
    {"PEqualToQ", {0, 1, 0, -2}, {3, 1, -4, 1}, {3, 1, -4, 1}},
    {"ATiltedPlane", {0.6f, 0.0f, 0.8f, 1.5f}, {-7, 2, 9, 0}, {5, -1, -3, 0}},
};

class Lines : public testing::TestWithParam<std::tuple<LineCase, ConstantSet>> {};

// The table holds no expected outcome: the model decides between hit and miss. The assertion on r3
// has to agree with it before the model's optional is dereferenced.
TEST_P(Lines, TheLineMeetsThePlaneWhereTheModelSays) {
    const auto& [c, set] = GetParam();
    SceneWorld w(set);
    w.WriteV4(kA, c.plane);
    w.WriteV4(kB, c.p);
    w.WriteV4(kC, c.q);
    w.Fill(kOut, 16, kCanary);
    PPCContext ctx = w.RunOn(&sub_82597E58, kOut, kA, kB, kC);
    const auto model = scene_camera_test::IntersectLine(c.plane, c.p, c.q, w.words());
    ASSERT_EQ(static_cast<uint32_t>(ctx.r3), model ? 1u : 0u);
    if (!model) {
        EXPECT_EQ(w.image().Read<uint32_t>(kOut), kCanary);
        return;
    }
    const V4 x = w.ReadV4(kOut);
    EXPECT_TRUE(SameWords(*model, x));
    if (set == ConstantSet::kPlausible) {
        EXPECT_NEAR(c.plane.x * x.x + c.plane.y * x.y + c.plane.z * x.z + c.plane.w, 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, Lines, testing::Combine(testing::ValuesIn(kLines), testing::ValuesIn(kSets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "On" + SetName(std::get<1>(info.param));
                         });

TEST(LinesMeaning, ParallelAndCoincidentPointsMiss) {
    SceneWorld w(ConstantSet::kPlausible);
    // The rows are picked by index, so reordering kLines changes what is claimed here. This test
    // fixes the outcomes that the parameterised one leaves to the model.
    EXPECT_FALSE(scene_camera_test::IntersectLine(kLines[2].plane, kLines[2].p, kLines[2].q, w.words()));
    EXPECT_FALSE(scene_camera_test::IntersectLine(kLines[3].plane, kLines[3].p, kLines[3].q, w.words()));
    EXPECT_TRUE(scene_camera_test::IntersectLine(kLines[1].plane, kLines[1].p, kLines[1].q, w.words()));
}

// --- Frustum::FromMatrix ----------------------------------------------------------

struct FrustumRun {
    // A corner in the model is optional, and an empty one stands for three planes that do not
    // meet.
    Frustum model;
    std::array<V4, 6> planes;
    std::array<uint32_t, 6> masks;
    std::array<V4, 8> corners;
};

// Runs the routine and the model on the same matrix and gathers both results, leaving their
// comparison to the caller. The whole record is filled with the canary first, so that slots the
// routine leaves alone can be recognised afterwards.
FrustumRun RunFrustum(SceneWorld& w, const M4& m) {
    constexpr uint32_t kMatrix = 0x40002000u;
    w.WriteM4(kMatrix, m);
    w.Fill(kOut, fr::kSize, kCanary);
    PPCContext ctx = w.Context();
    ctx.r3 = kOut;
    ctx.r4 = kMatrix;
    w.Run(&sub_82597878, ctx);
    FrustumRun run{FromMatrix(m, w.words()), {}, {}, {}};
    for (uint32_t p = 0; p < 6; ++p) {
        run.planes[p] = w.ReadV4(kOut + fr::PlaneAt(p));
        run.masks[p] = w.image().Read<uint32_t>(kOut + fr::MaskAt(p));
    }
    for (uint32_t i = 0; i < 8; ++i) run.corners[i] = w.ReadV4(kOut + fr::CornerAt(i));
    // The two words from kUnwritten must keep the canary, so a change that clears or copies the
    // record as a whole fails here.
    EXPECT_EQ(w.image().Read<uint32_t>(kOut + fr::kUnwritten), kCanary);
    EXPECT_EQ(w.image().Read<uint32_t>(kOut + fr::kUnwritten + 4), kCanary);
    return run;
}

void ExpectModelFrustum(const FrustumRun& run, const Words& k) {
    for (uint32_t p = 0; p < 6; ++p) {
        EXPECT_TRUE(SameWords(run.model.planes[p], run.planes[p])) << "plane " << p;
        EXPECT_EQ(run.model.masks[p], run.masks[p]) << "plane " << p;
    }
    for (uint32_t i = 0; i < 8; ++i) {
        // When the planes do not meet, the slot keeps its x, y and z but its w is still written.
        // The expected corner therefore mixes three canary words with One() from the constant set.
        const V4 expected = run.model.corners[i].value_or(V4{Bits(kCanary), Bits(kCanary), Bits(kCanary), k.One()});
        EXPECT_TRUE(SameWords(expected, run.corners[i])) << "corner " << i;
    }
}

class FrustumOfPerspective : public testing::TestWithParam<ConstantSet> {};

TEST_P(FrustumOfPerspective, PlanesMasksAndCornersAreTheModels) {
    SceneWorld w(GetParam());
    const M4 projection = Perspective(1.1f, 1.5f, 2.0f, 120.0f, w.words());
    ExpectModelFrustum(RunFrustum(w, projection), w.words());
}

INSTANTIATE_TEST_SUITE_P(Sets, FrustumOfPerspective, testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(SetName(info.param)); });

TEST(FrustumMeaning, APerspectiveGivesInwardPlanesAndP5AtNearFarOverTwoFarLessNear) {
    SceneWorld w(ConstantSet::kPlausible);
    const float near = 2.0f, far = 120.0f, fov = 1.1f, aspect = 1.5f;
    const FrustumRun run = RunFrustum(w, Perspective(fov, aspect, near, far, w.words()));
    // Unit normals; the masks of (-xs, 0, 1), (xs, 0, 1), (0, -ys, 1), (0, ys, 1), (0, 0, 1 - m22), (0, 0, 1 + m22).
    for (const V4& p : run.planes) EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-6f);
    // Bits 0, 1 and 2 stand for a negative a, b and c. Before scaling, P4's c is 1 - 120 / 118,
    // about -0.017, which gives 4. The odd planes have no negative component and give 0.
    EXPECT_EQ(run.masks, (std::array<uint32_t, 6>{1, 0, 2, 0, 4, 0}));
    // P5 is z = near far / (2 far - near), not the near plane.
    const float depth = near * far / (2 * far - near);
    // P5 is column 3 plus column 2. With m22 = 120 / 118 and m32 = -240 / 118 it vanishes where
    // 238 z = 240, at a depth of about 1.0084, while near is 2.
    EXPECT_NEAR(run.planes[5].z * depth + run.planes[5].w, 0.0f, 1e-5f);
    EXPECT_NEAR(-run.planes[4].w / run.planes[4].z, far, far * 1e-5f);
    // Every corner lies on its three planes, at the depth of its P4 or P5.
    for (uint32_t i = 0; i < 8; ++i) {
        const V4& x = run.corners[i];
        EXPECT_EQ(x.w, 1.0f);
        // Bit 0 of the index picks the depth plane, bit 1 the vertical one and bit 2 the side.
        // Corner 5, binary 101, is the far, top, right one.
        for (uint32_t p : {fr::CornerDepthPlane(i), fr::CornerVerticalPlane(i), fr::CornerSidePlane(i)}) {
            const V4& q = run.planes[p];
            EXPECT_NEAR(q.x * x.x + q.y * x.y + q.z * x.z + q.w, 0.0f, 1e-3f) << "corner " << i << " plane " << p;
        }
        EXPECT_NEAR(x.z, (i & 1) ? far : depth, ((i & 1) ? far : depth) * 1e-5f) << i;
        EXPECT_EQ(x.y > 0, (i & 2) == 0) << i;  // bit 1 clear: the top plane
        EXPECT_EQ(x.x > 0, (i & 4) != 0) << i;  // bit 2 set: the right plane
    }
}

// A matrix whose columns 3 and 1 are equal makes P2 = (0, 0, 0, 0): NaN after
// the division, its mask 0, and the corners that use it (bit 1 clear: 0, 1,
// 4, 5) keep their slots' x, y, z. P0's a is -0 (-0 - +0), its b negative
// and its c positive: the mask has bit 1 only.
class FrustumDegenerate : public testing::TestWithParam<ConstantSet> {};

TEST_P(FrustumDegenerate, AZeroNormalLeavesItsCornersAndMinusZeroAndNaNMaskNothing) {
    SceneWorld w(GetParam());
    // The minus zero is needed in both columns 1 and 3. P0 is column 3 less column 0, so its a is
    // -0 - +0 = -0, its b is 1 - 3 = -2 and its c is 2 - 0.3 = 1.7. With +0 in column 3, a would
    // be +0 and the sign case would be lost.
    const float z = -0.0f;
    const M4 m = {0, z, 0.2f, z,           //
                  3.0f, 1.0f, 0.1f, 1.0f,  //
                  0.3f, 2.0f, 0.9f, 2.0f,  //
                  0.1f, -1.0f, 0.4f, -1.0f};
    const FrustumRun run = RunFrustum(w, m);
    ExpectModelFrustum(run, w.words());
    if (GetParam() != ConstantSet::kPlausible) return;
    // A zero length has an infinite reciprocal, and 0 times infinity is NaN in all four lanes.
    // Comparisons with NaN are false, so the mask gets no bit.
    for (float lane : {run.planes[2].x, run.planes[2].y, run.planes[2].z, run.planes[2].w}) EXPECT_TRUE(std::isnan(lane));
    EXPECT_EQ(run.masks[2], 0u);
    // Scaling by a positive reciprocal keeps the sign of -0, yet -0 < 0 is false and bit 0 stays
    // clear. A mask taken from the sign bits would fail here.
    EXPECT_EQ(std::bit_cast<uint32_t>(run.planes[0].x), 0x80000000u);
    EXPECT_EQ(run.masks[0], fr::kMaskB);
    // The NaN plane makes the determinant NaN. Its exponent field is all ones, so the intersection
    // misses for these four corners.
    for (uint32_t i : {0u, 1u, 4u, 5u}) {
        EXPECT_EQ(w.image().Read<uint32_t>(kOut + fr::CornerAt(i)), kCanary) << i;
        EXPECT_EQ(run.corners[i].w, 1.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, FrustumDegenerate, testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(SetName(info.param)); });

// --- Bounds ---------------------------------------------------------------------

struct GrowCase {
    const char* name;
    uint32_t min, max, p;        // one axis's words
    uint32_t new_min, new_max;
};
void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t kOne = 0x3F800000u, kTwo = 0x40000000u, kThree = 0x40400000u, kHalf = 0x3F000000u;
// The NaN carries the payload 0x123, which shows whether the point's own word is stored or some
// other NaN.
constexpr uint32_t kNaN = 0x7FC00123u, kZeroBits = 0u, kMinusZero = 0x80000000u;

// The old min stays when min < p, and the old max stays when p < max; otherwise the point's word
// is taken. Equal values and a NaN on either side therefore hand over the point. With min +0 and p
// -0 the two compare equal, and min becomes 0x80000000.
const GrowCase kGrows[] = {
    {"Inside", kOne, kThree, kTwo, kOne, kThree},
    {"BelowTheMin", kOne, kThree, kHalf, kHalf, kThree},
    {"AboveTheMax", kOne, kTwo, kThree, kOne, kThree},
    {"ANaNPointReplacesBoth", kOne, kThree, kNaN, kNaN, kNaN},
    {"ANaNMinTakesThePoint", kNaN, kThree, kTwo, kTwo, kThree},
    {"ANaNMaxTakesThePoint", kOne, kNaN, kTwo, kOne, kTwo},
    {"AnEqualValueIsThePoints", kZeroBits, kMinusZero, kMinusZero, kMinusZero, kMinusZero},
    {"AnEqualValueIsThePointsTheOtherWay", kMinusZero, kZeroBits, kZeroBits, kZeroBits, kZeroBits},
};

class Grow : public testing::TestWithParam<GrowCase> {};

TEST_P(Grow, EachAxisFollowsTheComparisons) {
    const GrowCase& c = GetParam();
    for (uint32_t axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        SceneWorld w(ConstantSet::kScrambled);
        // The other axes hold a box that contains the point's 1.
        for (uint32_t k = 0; k < 4; ++k) {
            w.image().Write<uint32_t>(kOut + 4 * k, k == axis ? c.min : 0xBF800000u);
            w.image().Write<uint32_t>(kOut + 16 + 4 * k, k == axis ? c.max : kTwo);
            w.image().Write<uint32_t>(kA + 4 * k, k == axis ? c.p : kOne);
        }
        // The loop above has filled the fourth lanes too, and the canaries replace those words.
        // The point's fourth word is 1, so growing four lanes instead of three would show.
        w.image().Write<uint32_t>(kOut + 12, kCanary);
        w.image().Write<uint32_t>(kOut + 28, kCanary);
        PPCContext ctx = w.Context();
        ctx.r3 = kOut;
        ctx.r4 = kA;
        w.Run(&sub_82597150, ctx);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(w.image().Read<uint32_t>(kOut + 4 * k), k == axis ? c.new_min : k == 3 ? kCanary : 0xBF800000u);
            EXPECT_EQ(w.image().Read<uint32_t>(kOut + 16 + 4 * k), k == axis ? c.new_max : k == 3 ? kCanary : kTwo);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Values, Grow, testing::ValuesIn(kGrows), [](const auto& info) {
    return std::string(info.param.name);
});

// Bounds::OfPoints over a point list: the starting words, then every point
// grown in order; an empty list (first 0, or first equal to last) keeps the
// starting words. Both w words are the one word.
TEST(OfPoints, TheBoxStartsFromTheTitlesWordsAndGrowsByEveryPointInOrder) {
    namespace pl = scene_camera::point_list;
    constexpr uint32_t kList = 0x40003000u, kPoints = 0x40003100u;
    // The points' w of 9 must not reach the box, whose w comes from the constant set. The NaN
    // stands third so that finite values come both before and after it.
    const std::vector<V4> points = {{1, -2, 3, 9}, {-4, 5, 0.5f, 9}, {Bits(kNaN), 0, 7, 9}, {2, 2, -6, 9}};
    for (ConstantSet set : kSets) {
        for (uint32_t count : {0u, 1u, 4u}) {
            for (bool null_first : {false, true}) {
                // An empty list has two forms: first is 0, or first equals last at a real address.
                // The null form cannot hold points, so it is skipped for counts 1 and 4.
                if (null_first && count != 0) continue;
                SCOPED_TRACE(std::string(SetName(set)) + " " + std::to_string(count) + (null_first ? " null" : ""));
                SceneWorld w(set);
                // All four points are stored whatever the count. For counts 0 and 1 real points
                // then lie beyond last, and a walk that went too far would change the box.
                for (uint32_t i = 0; i < points.size(); ++i) w.WriteV4(kPoints + 16 * i, points[i]);
                w.image().Write<uint32_t>(kList + pl::kAllocator, kCanary);
                w.image().Write<uint32_t>(kList + pl::kFirst, null_first ? 0u : kPoints);
                w.image().Write<uint32_t>(kList + pl::kLast, null_first ? 0u : kPoints + 16 * count);
                // The end word lies eight points past first while at most four are in use, so last
                // and end differ and the walk has to stop at last.
                w.image().Write<uint32_t>(kList + pl::kEnd, null_first ? 0u : kPoints + 16 * 8);
                w.Fill(kOut, 32, kCanary);
                PPCContext ctx = w.Context();
                ctx.r3 = kOut;
                ctx.r4 = kList;
                w.Run(&sub_82597210, ctx);
                const Words& k = w.words();
                Box model{{Bits(k.box_min_start), Bits(k.box_min_start), Bits(k.box_min_start), k.One()},
                          {Bits(k.box_max_start), Bits(k.box_max_start), Bits(k.box_max_start), k.One()}};
                for (uint32_t i = 0; i < count; ++i) scene_camera_test::Grow(model, points[i]);
                EXPECT_TRUE(SameWords(model.min, w.ReadV4(kOut)));
                EXPECT_TRUE(SameWords(model.max, w.ReadV4(kOut + 16)));
                // In x the NaN also wipes out the -4 found before it, so the expected min is 2 and
                // the box does not hold the second point. No NaN occurs in y and z, which come out
                // as -2 to 5 and -6 to 7.
                if (set == ConstantSet::kPlausible && count == 4) {
                    EXPECT_TRUE(SameWords(V4{2, -2, -6, 1}, w.ReadV4(kOut)));  // x: the NaN took min, then 2 took the NaN
                    EXPECT_TRUE(SameWords(V4{2, 5, 7, 1}, w.ReadV4(kOut + 16)));
                }
            }
        }
    }
}

// --- Matrix::PlanarShadow ----------------------------------------------------------

struct ShadowCase {
    const char* name;
    // The light's w selects its kind: with 1 its x, y, z are a position, with 0 a direction. The
    // plane is given by a point on it and a normal, whose w plays no part in the checks.
    V4 light, point, normal;
};
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

// The normals need not have unit length: (0, 4, 0) has to act as (0, 1, 0), and the wall's (1,
// 0.5, -2) has length sqrt(5.25), about 2.29.
const ShadowCase kShadows[] = {
    {"APointLight", {3, 20, -2, 1}, {0, 1.5f, 0, 1}, {0, 4, 0, 0}},
    {"ADirectionalLight", {0.3f, 0.9f, -0.2f, 0}, {1, 1.5f, 2, 1}, {0, 1, 0, 7}},
    {"ATiltedWallAndAPointLight", {-6, 8, 5, 1}, {2, 0, 1, 1}, {1, 0.5f, -2, 0}},
    {"AZeroNormal", {3, 20, -2, 1}, {4, 1.5f, 9, 1}, {0, 0, 0, 5}},
};

class PlanarShadow : public testing::TestWithParam<std::tuple<ShadowCase, ConstantSet>> {};

TEST_P(PlanarShadow, TheMatrixIsTheModelsAndProjectsOntoThePlaneAwayFromTheLight) {
    const auto& [c, set] = GetParam();
    SceneWorld w(set);
    w.WriteV4(kA, c.light);
    w.WriteV4(kB, c.point);
    w.WriteV4(kC, c.normal);
    w.Fill(kOut, 64, kCanary);
    w.RunOn(&sub_82597FE0, kOut, kA, kB, kC);
    const M4 m = w.ReadM4(kOut);
    EXPECT_TRUE(SameWords(scene_camera_test::PlanarShadow(c.light, c.point, c.normal, w.words()), m));
    if (set != ConstantSet::kPlausible) return;
    const V4 normal = c.normal;
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // A zero normal defines no plane, and the checks below would divide by 0, so a matrix of zeros
    // is expected instead. EXPECT_EQ takes -0 as equal to 0.
    if (length == 0) {
        for (float e : m) EXPECT_EQ(e, 0.0f);
        return;
    }
    const V4 n{normal.x / length, normal.y / length, normal.z / length, 0};
    // The plane is n . x + plane_d = 0 through c.point. For APointLight n is (0, 1, 0) and plane_d
    // is -1.5.
    const float plane_d = -(n.x * c.point.x + n.y * c.point.y + n.z * c.point.z);
    for (const V4& p : {V4{1, 6, 2, 1}, V4{-3, 4, 0.5f, 1}}) {
        float q[4];
        // The point is a row vector, and dividing by q[3] gives its shadow. For APointLight and p
        // = (1, 6, 2), the ray from (3, 20, -2) reaches y = 1.5 after 18.5 / 14 = 1.321 times p -
        // L, at about (0.357, 1.5, 3.286).
        for (int j = 0; j < 4; ++j) q[j] = p.x * m[j] + p.y * m[4 + j] + p.z * m[8 + j] + p.w * m[12 + j];
        const V4 s{q[0] / q[3], q[1] / q[3], q[2] / q[3], 1};
        EXPECT_NEAR(n.x * s.x + n.y * s.y + n.z * s.z + plane_d, 0.0f, 1e-3f);
        // On the line from the light through p (towards L for w = 0).
        const V4 along = c.light.w == 0 ? c.light : V4{p.x - c.light.x, p.y - c.light.y, p.z - c.light.z, 0};
        const V4 moved{s.x - p.x, s.y - p.y, s.z - p.z, 0};
        // Parallel vectors have a zero cross product whichever way they point, so the shadow may
        // lie on either side of p. Its squared length is tested, so 1e-3 allows a length of about
        // 0.03.
        const float cx = along.y * moved.z - along.z * moved.y, cy = along.z * moved.x - along.x * moved.z,
                    cz = along.x * moved.y - along.y * moved.x;
        EXPECT_NEAR(cx * cx + cy * cy + cz * cz, 0.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Lights, PlanarShadow, testing::Combine(testing::ValuesIn(kShadows), testing::ValuesIn(kSets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "On" + SetName(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
