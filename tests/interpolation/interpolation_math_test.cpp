// The decompositions, blends and rebuilt matrices of the interpolation: the
// cases where a matrix must not decompose, and sweeps over random rotations,
// positions, scales and cameras that rebuild and blend them.
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "interpolation/interpolation_math.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;

// Builds matrices from known rotations, positions, scales and cameras, decomposes or blends them
// and compares the result with what went in. Tables hold cases on either side of a limit, while
// the sweeps draw their inputs from generators with fixed seeds. Rotations are compared by
// AngleBetween, for which a quaternion and its negation are equal, as a decomposition may return
// either sign. Matrices are 16 floats in row order for row vectors: the translation is in elements
// 12 to 14, and elements 3, 7, 11 and 15 are the last column.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The axis may have any length but zero, since dividing by its length makes the vector part
// sin(angle / 2) long; a zero axis would give NaN. For {0, 0, 1} and a half turn the result is
// close to (0, 0, 1, 0).
Quaternion AxisAngle(Vec3 axis, float angle) {
    const float n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float s = std::sin(angle / 2) / n;
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
}

Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

float Norm(const Quaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

Matrix WorldOf(const Quaternion& q, Vec3 position, Vec3 scale = {1, 1, 1}) {
    return WorldMatrixFromScaledTransform({q, position, scale});
}

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
    Quaternion Rotation() {
        Quaternion q{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        const float n = Norm(q);
        return {q.x / n, q.y / n, q.z / n, q.w / n};
    }
    Vec3 Point(float range) { return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }

private:
    std::mt19937 engine_;
};

// --- Which matrices decompose -------------------------------------------

struct DecompositionCase {
    // Becomes the suffix of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    std::string name;
    Matrix m;
    bool transform;           // TransformFromWorldMatrix gives one
    std::optional<Vec3> scale;  // ScaledTransformFromWorldMatrix's scale, or none
};
void PrintTo(const DecompositionCase& c, std::ostream* os) { *os << c.name; }

Matrix With(Matrix m, int element, float value) {
    m[element] = value;
    return m;
}

// Must stay above the table that copies it: objects at namespace scope that need code to run are
// initialised in order of definition within a file.
const Matrix kTurned = WorldOf(AxisAngle({1, 2, 3}, 0.7f), {5, -6, 7});

// The two expectations differ because the two functions check different things. Rows of length 2
// are no unit rotation but a valid scaled one, while 0.001 in the last column is refused only by
// the scaled decomposition, which still takes 0.0009. The mirrored matrix has a determinant of -1,
// which no rotation with positive scales gives. The skewed rows (1, 0.02, 0) and (0, 1, 0) have a
// dot product of 0.02, so they are not at right angles.
const DecompositionCase kDecompositionCases[] = {
    {"AUnitRotationDecomposesBothWays", kTurned, true, Vec3{1, 1, 1}},
    {"AMirroredAxisDecomposesNeitherWay", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}, false, std::nullopt},
    {"RowsOfLengthTwoAreNoTransformButAScaleOfTwo",
     {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, false, Vec3{2, 2, 2}},
    {"UnequalScalesAreKeptPerRow", WorldOf(AxisAngle({0, 1, 0}, 2.5f), {0, 0, 0}, {3, 0.5f, 7}), false,
     Vec3{3, 0.5f, 7}},
    {"ARowShorterThanTheFloorGivesNoScaledTransform",
     {1, 0, 0, 0, 0, 5e-7f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false, std::nullopt},
    {"ANonZeroLastColumnGivesNoScaledTransform", With(kIdentity, 3, 0.001f), true, std::nullopt},
    {"ALastColumnJustInsideTheToleranceStillDecomposes", With(kIdentity, 11, 0.0009f), true, Vec3{1, 1, 1}},
    {"ALastElementOffOneGivesNoScaledTransform", With(kIdentity, 15, 1.001f), true, std::nullopt},
    {"RowsSkewedBeyondTheToleranceAreNoTransform", With(kIdentity, 1, 0.02f), false, std::nullopt},
    {"HalfTurnsAboutEachAxisDecompose", WorldOf(AxisAngle({0, 0, 1}, 3.14159265f), {1, 1, 1}), true,
     Vec3{1, 1, 1}},
};

class Decomposition : public testing::TestWithParam<DecompositionCase> {};

TEST_P(Decomposition, GivesOnlyWhatTheMatrixQualifiesFor) {
    const DecompositionCase& c = GetParam();
    EXPECT_EQ(TransformFromWorldMatrix(c.m).has_value(), c.transform);
    const std::optional<ScaledTransform> scaled = ScaledTransformFromWorldMatrix(c.m);
    // Ends the case on a mismatch, as the lines below dereference both optionals.
    ASSERT_EQ(scaled.has_value(), c.scale.has_value());
    if (!scaled) return;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(scaled->scale[i], (*c.scale)[i], 1e-5f * (*c.scale)[i]);
    EXPECT_EQ(scaled->position[0], c.m[12]);
    EXPECT_EQ(scaled->position[2], c.m[14]);
    // Rebuilt, the matrix is the one decomposed (with its last column exact).
    const Matrix rebuilt = WorldMatrixFromScaledTransform(*scaled);
    for (int k = 0; k < 16; ++k) {
        // Column 3 may differ within the decomposition's tolerance: the accepted 0.0009 in element
        // 11 comes back as 0, nine times the 1e-4 allowed here.
        if (k % 4 != 3) {
            EXPECT_NEAR(rebuilt[k], c.m[k], 1e-4f * (1 + std::fabs(c.m[k]))) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorldMatrices, Decomposition, testing::ValuesIn(kDecompositionCases),
                         [](const auto& info) { return info.param.name; });

// The slanted axes make two components equally large, such as x = y = 0.705 for {1, 1, 0}, so that
// picking the largest one is a tie.
TEST(RotationRoundTrip, EveryQuadrantOfTheQuaternionConversionGivesTheRotationBack) {
    // Half turns have a trace of -1 and take the three non-trace branches;
    // the random ones mostly the trace branch.
    std::vector<Quaternion> rotations = {AxisAngle({1, 0, 0}, 3.1f), AxisAngle({0, 1, 0}, 3.1f),
                                         AxisAngle({0, 0, 1}, 3.1f), AxisAngle({1, 1, 0}, 3.0f),
                                         AxisAngle({0, 1, 1}, 3.0f), AxisAngle({1, 0, 1}, 3.0f)};
    Random random(7);
    for (int i = 0; i < 2000; ++i) rotations.push_back(random.Rotation());
    for (const Quaternion& q : rotations) {
        const Vec3 position = random.Point(5000);
        const std::optional<Transform> t = TransformFromWorldMatrix(WorldOf(q, position));
        ASSERT_TRUE(t.has_value());
        // Small angles are coarse in float: a half-angle cosine one step (6e-8) below 1 already
        // stands for 7e-4 rad, and 2e-3 rad for about eight steps.
        EXPECT_LT(AngleBetween(t->rotation, q), 2e-3f);
        EXPECT_NEAR(Norm(t->rotation), 1.0f, 1e-5f);
        EXPECT_EQ(t->position, position);
    }
}

TEST(RotationRoundTrip, ScaledTransformsRebuildAndDecomposeToThemselves) {
    Random random(11);
    for (int i = 0; i < 2000; ++i) {
        const ScaledTransform s{random.Rotation(), random.Point(3000),
                                {random.Uniform(0.01f, 50), random.Uniform(0.01f, 50), random.Uniform(0.01f, 50)}};
        const std::optional<ScaledTransform> back = ScaledTransformFromWorldMatrix(WorldMatrixFromScaledTransform(s));
        ASSERT_TRUE(back.has_value());
        EXPECT_LT(AngleBetween(back->rotation, s.rotation), 2e-3f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(back->scale[k], s.scale[k], 1e-5f * s.scale[k]);
            EXPECT_EQ(back->position[k], s.position[k]);
        }
    }
}

TEST(RotationRoundTrip, ViewMatricesGiveTheCameraRotationAndEyeBack) {
    Random random(13);
    for (int i = 0; i < 2000; ++i) {
        const Transform camera{random.Rotation(), random.Point(2000)};
        const Matrix v = ViewMatrixFromTransform(camera);
        // A view moves the eye to the origin.
        const Vec3& e = camera.position;
        for (int j = 0; j < 3; ++j) {
            // The eye as the row vector (e, 1) times v. Terms in the thousands can cancel here, so
            // the sum is near zero but not exact.
            const float moved = e[0] * v[j] + e[1] * v[4 + j] + e[2] * v[8 + j] + v[12 + j];
            EXPECT_NEAR(moved, 0.0f, 2e-3f);
        }
        const std::optional<Transform> back = TransformFromViewMatrix(v);
        ASSERT_TRUE(back.has_value());
        EXPECT_LT(AngleBetween(back->rotation, camera.rotation), 2e-3f);
        // Unlike a world matrix, a view holds the eye only rotated and negated, so it has to be
        // computed back. The tolerance grows with the coordinate: 0.021 at 2000.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back->position[k], e[k], 1e-3f + 1e-5f * std::fabs(e[k]));
    }
}

// --- View-projections ----------------------------------------------------

PerspectiveCamera RandomCamera(Random& random, bool mirrored) {
    const float y = random.Uniform(0.5f, 3.0f);
    // |x| runs from 0.2 (0.5 / 2.5) to 6 (3 / 0.5), and a mirrored camera carries its flip as a
    // negative x.
    const float x = y / random.Uniform(0.5f, 2.5f) * (mirrored ? -1.0f : 1.0f);
    return {{random.Rotation(), random.Point(1000)}, x, y, 1.0f, random.Uniform(1.0f, 1.01f),
            random.Uniform(-2.0f, -0.05f)};
}

TEST(ViewProjection, SplittingARebuiltCameraGivesItBackMirroredOrNot) {
    Random random(17);
    for (int i = 0; i < 2000; ++i) {
        const PerspectiveCamera cam = RandomCamera(random, i % 2 == 1);
        const std::optional<PerspectiveCamera> back = SplitViewProjection(ViewProjectionFromCamera(cam));
        ASSERT_TRUE(back.has_value()) << i;
        // The flip must come back in the sign of x, as a quaternion cannot hold a mirror.
        EXPECT_EQ(back->x < 0, cam.x < 0);
        EXPECT_NEAR(back->x, cam.x, 1e-5f * std::fabs(cam.x));
        EXPECT_NEAR(back->y, cam.y, 1e-5f * cam.y);
        EXPECT_NEAR(back->w, cam.w, 1e-5f);
        EXPECT_NEAR(back->depthScale, cam.depthScale, 1e-5f);
        // The offset is stored in element 14, added to a depth translation that can exceed 1024,
        // where neighbouring floats are 1.2e-4 apart. It cannot come back as finely as x and y.
        EXPECT_NEAR(back->depthOffset, cam.depthOffset, 2e-3f);
        EXPECT_LT(AngleBetween(back->view.rotation, cam.view.rotation), 2e-3f);
        EXPECT_LT(Distance(back->view.position, cam.view.position), 0.05f);
    }
}

TEST(ViewProjection, AThirdColumnNotAlongTheFourthDoesNotSplit) {
    Random random(19);
    Matrix m = ViewProjectionFromCamera(RandomCamera(random, false));
    ASSERT_TRUE(SplitViewProjection(m).has_value());
    // In a perspective matrix the first three elements of columns 2 and 3 are multiples of one
    // view axis; adding to a single element of column 2 turns it away from that axis.
    m[2] += 0.05f;
    EXPECT_FALSE(SplitViewProjection(m).has_value());
}

TEST(ViewProjection, AMatrixWithoutDepthOrWithoutAFourthColumnDoesNotSplit) {
    EXPECT_FALSE(SplitViewProjection(kIdentity).has_value());  // column 3 is (0, 0, 0)
    Matrix flat{};
    flat[3] = 1, flat[7] = 0, flat[11] = 0;
    EXPECT_FALSE(SplitViewProjection(flat).has_value());  // no column 0
}

TEST(Multiply, SumsEachElementInDoubleAndRoundsOnce) {
    Matrix a = kIdentity, b = kIdentity;
    a[0] = 1.0f, a[1] = 1.0f;
    b[0] = 1.0f, b[4] = 0x1p-24f;  // 1 + 2^-24 is not a float, but 1 + 2^-24 + 2^-24 is
    a[2] = 1.0f, b[8] = 0x1p-24f;
    // Element 0 is 1 + 2^-24 + 2^-24. Each 2^-24 is half the step from 1 to the next float, and a
    // tie rounds to the even 1, so single precision would lose both.
    const Matrix p = Multiply(a, b);
    EXPECT_EQ(p[0], 1.0f + 0x1p-23f);  // a single-precision sum would stay at 1
    EXPECT_EQ(Multiply(kTurned, kIdentity), kTurned);
}

struct AffineCase {
    std::string name;
    Matrix m;
    bool affine;
};
void PrintTo(const AffineCase& c, std::ostream* os) { *os << c.name; }

// A limit of 1e-4 times the largest element fits these cases: the identity allows 1e-4 but not
// 2e-4, and an element of 1000 allows 0.1, so 0.09 passes.
const AffineCase kAffineCases[] = {
    {"TheIdentity", kIdentity, true},
    {"ASmallLastColumnOnAUnitMatrix", With(kIdentity, 7, 1e-4f), true},
    {"ALastColumnBeyondAUnitMatrixsTolerance", With(kIdentity, 7, 2e-4f), false},
    {"ALastColumnWithinALargeMatrixsTolerance", With(With(kIdentity, 0, 1000.0f), 3, 0.09f), true},
    {"ALastElementOffOne", With(kIdentity, 15, 1.002f), false},
};

class AffineLayout : public testing::TestWithParam<AffineCase> {};

TEST_P(AffineLayout, ScalesTheLastColumnsToleranceWithTheMatrix) {
    EXPECT_EQ(IsAffineRowLayout(GetParam().m), GetParam().affine);
}

INSTANTIATE_TEST_SUITE_P(Matrices, AffineLayout, testing::ValuesIn(kAffineCases),
                         [](const auto& info) { return info.param.name; });

// --- Blends --------------------------------------------------------------

TEST(Blend, EndsAreTheInputsAndTheRotationTurnsAtAnEvenRate) {
    Random random(23);
    for (int i = 0; i < 2000; ++i) {
        const ScaledTransform a{random.Rotation(), random.Point(100), {1, 2, 3}};
        const ScaledTransform b{random.Rotation(), random.Point(100), {2, 2, 1}};
        const float whole = AngleBetween(a.rotation, b.rotation);
        EXPECT_LT(AngleBetween(Blend(a, b, 0.0f).rotation, a.rotation), 2e-3f);
        EXPECT_LT(AngleBetween(Blend(a, b, 1.0f).rotation, b.rotation), 2e-3f);
        for (const float t : {0.25f, 0.5f, 0.8f}) {
            const ScaledTransform m = Blend(a, b, t);
            EXPECT_NEAR(Norm(m.rotation), 1.0f, 1e-5f);
            // An even rate needs a slerp. For a turn of 2 rad, a normalised linear blend at 0.25
            // would have turned 0.467 rad instead of 0.5, far outside the tolerance.
            EXPECT_NEAR(AngleBetween(a.rotation, m.rotation), t * whole, 2e-3f);
            EXPECT_NEAR(AngleBetween(m.rotation, b.rotation), (1 - t) * whole, 2e-3f);
            for (int k = 0; k < 3; ++k) {
                // Exact equality relies on Blend using this same form; (1 - t) x a + t x b can
                // round differently.
                EXPECT_EQ(m.position[k], a.position[k] + t * (b.position[k] - a.position[k]));
                EXPECT_EQ(m.scale[k], a.scale[k] + t * (b.scale[k] - a.scale[k]));
            }
        }
    }
}

// t = 1 gives b and t = 0 gives a bit for bit, where a + t x (b - a) and a
// normalised slerp round: tiny values and signed zeros are kept.
template <class T>
bool SameBits(const T& x, const T& y) {
    // With == the values 0.0 and -0.0 would be equal. The types must have no padding, whose bytes
    // memcmp would compare too.
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

TEST(Blend, TheEndsAreTheInputsBitForBit) {
    // Values for which the plain formula fails at the ends. At t = 1 the first position element
    // would be 0.2 + (1e-10 - 0.2) = 0, as 1e-10 is lost in the difference; at t = 0 the second
    // would be -0.0 + 0 x 0.2 = +0.0. The two quaternions have a negative dot product, so a blend
    // that flips a sign to take the short way must still return b unflipped.
    const ScaledTransform a{AxisAngle({1, -2, 0.5f}, 1.2f), {0.2f, -0.0f, 1e-10f}, {0.2f, 1.0f, 3.0f}};
    const ScaledTransform b{Negated(AxisAngle({0, 1, 0}, 0.3f)), {1e-10f, 0.2f, -0.0f}, {-0.0f, 1e-10f, 3.0f}};
    EXPECT_TRUE(SameBits(Blend(a, b, 1.0f), b));
    EXPECT_TRUE(SameBits(Blend(a, b, 0.0f), a));
    const Transform ta{a.rotation, a.position}, tb{b.rotation, b.position};
    EXPECT_TRUE(SameBits(Blend(ta, tb, 1.0f), tb));
    EXPECT_TRUE(SameBits(Blend(ta, tb, 0.0f), ta));
    Random random(31);
    PerspectiveCamera ca = RandomCamera(random, false), cb = RandomCamera(random, true);
    ca.depthOffset = 0.2f;
    cb.depthOffset = 1e-10f;
    EXPECT_TRUE(SameBits(Blend(ca, cb, 1.0f), cb));
    EXPECT_TRUE(SameBits(Blend(ca, cb, 0.0f), ca));
}

TEST(Blend, AQuaternionAndItsNegationBlendWithoutATurn) {
    const Quaternion q = AxisAngle({1, -2, 0.5f}, 1.2f);
    // Blended element by element, q and its negation would meet in a zero quaternion at 0.5, which
    // has no direction to normalise.
    const Transform a{q, {0, 0, 0}}, b{Negated(q), {2, 4, 6}};
    const Transform m = Blend(a, b, 0.5f);
    EXPECT_LT(AngleBetween(m.rotation, q), 1e-3f);
    EXPECT_EQ(m.position, (Vec3{1, 2, 3}));
    // The dot product of q with itself can round past 1, where an arccosine would be NaN; the
    // angle must still be exactly 0.
    EXPECT_EQ(AngleBetween(q, q), 0.0f);
    EXPECT_EQ(AngleBetween(q, Negated(q)), 0.0f);
}

TEST(Blend, NearlyEqualRotationsBlendLinearlyAndAreNormalised) {
    const Quaternion a = AxisAngle({0, 1, 0}, 0.50f), b = AxisAngle({0, 1, 0}, 0.55f);  // dot ~0.99969
    const Transform m = Blend(Transform{a, {}}, Transform{b, {}}, 0.3f);
    Quaternion lerp{0.7f * a.x + 0.3f * b.x, 0.7f * a.y + 0.3f * b.y, 0.7f * a.z + 0.3f * b.z,
                    0.7f * a.w + 0.3f * b.w};
    const float n = Norm(lerp);
    EXPECT_NEAR(m.rotation.y, lerp.y / n, 1e-6f);
    EXPECT_NEAR(m.rotation.w, lerp.w / n, 1e-6f);
    EXPECT_NEAR(Norm(m.rotation), 1.0f, 1e-6f);
}

TEST(Blend, CamerasBlendTheirProjectionTermsLinearly) {
    Random random(29);
    const PerspectiveCamera a = RandomCamera(random, false), b = RandomCamera(random, false);
    const PerspectiveCamera m = Blend(a, b, 0.25f);
    EXPECT_EQ(m.x, a.x + 0.25f * (b.x - a.x));
    EXPECT_EQ(m.y, a.y + 0.25f * (b.y - a.y));
    EXPECT_EQ(m.depthOffset, a.depthOffset + 0.25f * (b.depthOffset - a.depthOffset));
    EXPECT_EQ(m.view.position[1], a.view.position[1] + 0.25f * (b.view.position[1] - a.view.position[1]));
    EXPECT_NEAR(AngleBetween(a.view.rotation, m.view.rotation),
                0.25f * AngleBetween(a.view.rotation, b.view.rotation), 2e-3f);
}

TEST(Distance, IsTheEuclideanDistance) {
    EXPECT_EQ(Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_EQ(Distance({-1, -1, -1}, {-1, -1, 7}), 8.0f);
}

// --- Spinning parts ------------------------------------------------------

Quaternion Times(const Quaternion& p, const Quaternion& q) {  // rotation q, then p (as matrices R(p) R(q))
    // The order matters: the turn on the left acts about the fixed axes, not about the ones q has
    // already turned.
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

TEST(BlendSpinning, TakesTheSpinWholeAndBlendsTheRest) {
    const Quaternion base = AxisAngle({0.3f, 1, -0.2f}, 0.9f);
    const Quaternion spin = AxisAngle({1, 0, 0}, 2.4f);    // most of a wheel's turn in a tick
    const Quaternion steer = AxisAngle({0, 1, 0}, 0.2f);   // and a little steering
    const ScaledTransform a{base, {0, 0, 0}, {1, 1, 1}};
    const ScaledTransform b{Times(spin, Times(steer, base)), {4, 0, 8}, {1, 1, 3}};
    // The last argument limits the turn left over beside the spin: 0.2 rad of steering fits within
    // 0.5.
    const std::optional<ScaledTransform> end = BlendSpinning(a, b, 1.0f, 0.5f);
    ASSERT_TRUE(end.has_value());
    EXPECT_LT(AngleBetween(end->rotation, b.rotation), 2e-3f);
    // At the start the part is already turned by the whole spin about its axis.
    const Quaternion turn = Times(spin, steer);
    // Keeping x and w and rescaling them leaves the turn's part about the x axis. Here turn.x /
    // turn.w equals sin 1.2 / cos 1.2, so that part is the 2.4 rad spin.
    const float n = std::sqrt(turn.x * turn.x + turn.w * turn.w);
    const Quaternion spinOnly{turn.x / n, 0, 0, turn.w / n};
    const std::optional<ScaledTransform> start = BlendSpinning(a, b, 0.0f, 0.5f);
    ASSERT_TRUE(start.has_value());
    EXPECT_LT(AngleBetween(start->rotation, Times(spinOnly, base)), 2e-3f);
    const std::optional<ScaledTransform> mid = BlendSpinning(a, b, 0.5f, 0.5f);
    ASSERT_TRUE(mid.has_value());
    // Halfway only half the small remainder is left to turn, never half the spin.
    EXPECT_LT(AngleBetween(mid->rotation, b.rotation), 0.2f);
    // About 0.1 rad is left, half of the steering; the lower bound rules out a blend that has
    // already arrived.
    EXPECT_GT(AngleBetween(mid->rotation, b.rotation), 0.02f);
    EXPECT_EQ(mid->position, (Vec3{2, 0, 4}));
    EXPECT_EQ(mid->scale, (Vec3{1, 1, 2}));
}

struct SpinCase {
    std::string name;
    Quaternion turn;  // from a to b, applied after a
};
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

// Each turn is refused for its own reason. No turn has a zero vector part and so no axis. {1, 1,
// 0} lies equally between two axes, and {0.88, 0.475, 0}, a unit vector, has only 0.88 along x.
// The last is a 2 rad spin about z with 0.94 of its axis along z, but the 0.6 rad left over
// exceeds the limit of 0.5 that the test passes.
const SpinCase kNoSpinCases[] = {
    {"NoTurnAtAll", {0, 0, 0, 1}},
    {"ATurnAboutADiagonalAxis", AxisAngle({1, 1, 0}, 1.0f)},
    {"ATurnJustBeyondTheAxisLimit", AxisAngle({0.88f, 0.475f, 0}, 1.0f)},
    {"ASpinWithTooLargeARemainder", Times(AxisAngle({0, 0, 1}, 2.0f), AxisAngle({1, 0, 0}, 0.6f))},
};

class BlendSpinningRefuses : public testing::TestWithParam<SpinCase> {};

TEST_P(BlendSpinningRefuses, AndGivesNothing) {
    const Quaternion base = AxisAngle({0, 1, 0}, 0.4f);
    const ScaledTransform a{base, {0, 0, 0}, {1, 1, 1}};
    const ScaledTransform b{Times(GetParam().turn, base), {1, 1, 1}, {1, 1, 1}};
    EXPECT_FALSE(BlendSpinning(a, b, 0.5f, 0.5f).has_value());
}

INSTANTIATE_TEST_SUITE_P(Turns, BlendSpinningRefuses, testing::ValuesIn(kNoSpinCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
