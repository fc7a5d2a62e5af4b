// Pairing a tick's products with the previous tick's, their object ids, and
// the plan of each pair (object and camera checks) and of each product.
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpolation/flags.h"
#include "pairing_fixture.h"
#include "support/scoped_switch.h"

namespace pairing_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

// ---- Pairing ----

struct Placed {
    // Part 0 stands for no part: such products pair by equal key alone, however far apart they
    // are. With a part, the place decides first and the occurrence only breaks ties.
    uint64_t part;
    int32_t occurrence;
    Vec3 position;
};

struct PairingCase {
    std::string name;
    std::vector<Placed> previous, current;
    std::vector<int> expected;  // for each current product, the index of its previous one, or -1
};
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }

constexpr uint64_t kWheel = 0x8259543800000031ull;  // the recorder's caller and r31
constexpr uint64_t kBody = 0x8259543800000032ull;

std::vector<Placed> Row(uint64_t part, int count, Vec3 at, int firstOccurrence = 0) {
    std::vector<Placed> row;
    for (int k = 0; k < count; ++k) row.push_back({part, firstOccurrence + k, at});
    return row;
}
std::vector<int> Diagonal(int count) {
    std::vector<int> d;
    for (int k = 0; k < count; ++k) d.push_back(k);
    return d;
}

// In the first case key (0, 1) pairs across 50 m because it has no part. Without a neighbour, the
// wheel now at 3 is 1.5 m from the previous one at 1.5 and takes it as the cheapest pair; the
// wheel at 4.5 is left with the one at 0, 4.5 m away and still within 8 m, hence {1, 0}.
const PairingCase kPairingCases[] = {
    {"KeysWithoutAPartPairOnlyWithTheSameKey",
     {{0, 0, {0, 0, 0}}, {0, 1, {50, 0, 0}}},
     {{0, 1, {0, 0, 0}}, {0, 2, {0, 0, 0}}, {0, 0, {50, 0, 0}}},
     {1, -1, 0}},
    {"LoneProductsPairByPlaceNotByOccurrence",
     {{kWheel, 0, {0, 0, 0}}, {kWheel, 1, {20, 0, 0}}, {kWheel, 2, {40, 0, 0}}},
     {{kWheel, 0, {41, 0, 0}}, {kWheel, 1, {1, 0, 0}}, {kWheel, 2, {21, 0, 0}}},
     {2, 0, 1}},
    // Two wheels 1.5 m apart moved 3 m with the car body: by raw distance the
    // front wheel would take the rear wheel's place; moved back by the body's
    // displacement each finds its own.
    {"CloseProductsArePairedWhereTheirNeighbourSaysTheyWere",
     {{kWheel, 0, {0, 0, 0}}, {kWheel, 1, {1.5f, 0, 0}}, {kBody, 0, {0, 5, 0}}},
     {{kWheel, 0, {3, 0, 0}}, {kWheel, 1, {4.5f, 0, 0}}, {kBody, 0, {3, 5, 0}}},
     {0, 1, 2}},
    {"WithoutANeighbourCloseProductsGoToTheNearest",
     {{kWheel, 0, {0, 0, 0}}, {kWheel, 1, {1.5f, 0, 0}}},
     {{kWheel, 0, {3, 0, 0}}, {kWheel, 1, {4.5f, 0, 0}}},
     {1, 0}},
    {"EqualDistancesGoToTheSameOccurrence",
     {{kWheel, 0, {1, 0, 0}}, {kWheel, 1, {1, 0, 0}}},
     {{kWheel, 1, {0, 0, 0}}, {kWheel, 0, {0, 0, 0}}},
     {1, 0}},
    // Two products 10 m apart with one previous product between them: the
    // first claims it, the second is left unpaired.
    {"AClaimedPreviousProductIsNotGivenToASecondOne",
     {{kWheel, 0, {5, 0, 0}}},
     {{kWheel, 0, {0, 0, 0}}, {kWheel, 1, {10, 0, 0}}},
     {0, -1}},
    {"AMoveOfExactlyEightMetresPairs", {{kWheel, 0, {0, 0, 0}}}, {{kWheel, 0, {8, 0, 0}}}, {0}},
    {"AMoveOfMoreThanEightMetresDoesNotPair", {{kWheel, 0, {0, 0, 0}}}, {{kWheel, 0, {8.001f, 0, 0}}}, {-1}},
    {"ProductsOfAnotherPartNeverPair", {{kBody, 0, {0, 0, 0}}}, {{kWheel, 0, {0, 0, 0}}}, {-1}},
    // Twenty products on one spot, twenty of the previous tick on another a
    // metre away, all of other occurrences: every candidate costs the same,
    // and the ties go in the order they were found.
    {"EqualCostsGoInTheOrderFound", Row(kWheel, 20, {1, 0, 0}, 100), Row(kWheel, 20, {0, 0, 0}), Diagonal(20)},
};

// Pairing is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base.
class TickPairing : public Pairing, public testing::WithParamInterface<PairingCase> {};

TEST_P(TickPairing, PairsTheGoldenProducts) {
    const PairingCase& c = GetParam();
    Products previous, current;
    for (const Placed& p : c.previous) previous.push_back({KeyOf(p.part, p.occurrence), At(p.position)});
    for (const Placed& p : c.current) current.push_back({KeyOf(p.part, p.occurrence), At(p.position)});
    // The first draw only supplies the previous tick. The second one pairs its products with it,
    // and s.pairing then maps each paired current key to its previous key; a product without a
    // partner has no entry.
    LogicDraw(previous);
    LogicDraw(current);
    for (std::size_t i = 0; i < c.current.size(); ++i) {
        const auto found = s.pairing.find(current[i].first);
        if (c.expected[i] < 0) {
            EXPECT_EQ(found, s.pairing.end()) << "current product " << i;
        } else {
            ASSERT_NE(found, s.pairing.end()) << "current product " << i;
            EXPECT_EQ(found->second, previous[c.expected[i]].first) << "current product " << i;
        }
    }
    EXPECT_EQ(s.plans->pairs.size(), s.pairing.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, TickPairing, testing::ValuesIn(kPairingCases),
                         [](const testing::TestParamInfo<PairingCase>& info) { return info.param.name; });

TEST_F(Pairing, ObjectIdsLiveAsLongAsTheirPairing) {
    const Key kept = KeyOf(kWheel, 0), gone = KeyOf(kWheel, 1), fresh = KeyOf(kBody, 0);
    LogicDraw({{kept, At({0, 0, 0})}, {gone, At({30, 0, 0})}});
    const uint64_t keptId = s.objectIds.at(kept), goneId = s.objectIds.at(gone);
    EXPECT_NE(keptId, goneId);
    // The second tick: the first product moved a metre, the second jumped
    // far away (a new object as far as pairing goes), a third appeared.
    LogicDraw({{kept, At({1, 0, 0})}, {gone, At({60, 0, 0})}, {fresh, At({0, 9, 0})}});
    // The id follows the pairing and not the key: gone keeps its key but moved 30 m, more than the
    // 8 m a pair may span, so it gets a new id like the product that has just appeared. New ids
    // are greater than those given out before.
    EXPECT_EQ(s.objectIds.at(kept), keptId);
    EXPECT_GT(s.objectIds.at(gone), std::max(keptId, goneId));
    EXPECT_GT(s.objectIds.at(fresh), std::max(keptId, goneId));
    EXPECT_NE(s.objectIds.at(fresh), s.objectIds.at(gone));
    const TickProduct& planned = s.plans->products[s.PlanIndexOf(kept)];
    EXPECT_EQ(planned.objectId, keptId);
    EXPECT_TRUE(planned.hasPrevious);
    // Element 12 of a matrix is its x translation, so previous still holds the first tick's 0
    // while inputs holds the second tick's 1.
    EXPECT_EQ(planned.previous.A[12], 0.0f);
    EXPECT_EQ(planned.inputs.A[12], 1.0f);
    ASSERT_GE(planned.pairIndex, 0);
    EXPECT_EQ(s.plans->pairs[planned.pairIndex].to.position[0], 1.0f);
    const TickProduct& unpaired = s.plans->products[s.PlanIndexOf(gone)];
    EXPECT_FALSE(unpaired.hasPrevious);
    EXPECT_EQ(unpaired.pairIndex, -1);
}

// ---- Pair plans: the object between the two left matrices ----

Matrix Turned(float angle, Vec3 axis, Vec3 at, float scale = 1.0f) {
    // Dividing by the length lets callers pass an axis such as {1, 1, 1} that is not of unit
    // length; a zero axis would divide by zero. A turn of 0.4 about z gives the quaternion (0, 0,
    // 0.199, 0.980).
    const float n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float s = std::sin(angle / 2) / n;
    ScaledTransform t{{axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)}, at, {scale, scale, scale}};
    return WorldMatrixFromScaledTransform(t);
}

// Two matrices, from a turn about an axis by base to one by base + a, whose
// turn the plan measures as exactly limit (the measured angle takes only
// some float values, so several bases are tried); and a pair just beyond.
struct TurnAtLimit {
    Matrix from, to, beyond;
};
// For each base, tries consecutive floats around the limit and keeps the latest matrix measured as
// exactly the limit. It returns at the first one beyond, provided an exact one was found for the
// same base, so from, to and beyond belong together. A base that never measures the limit exactly
// gives way to the next. The result is empty if none does, which the callers assert against before
// using it.
template <class MakeAt, class RotationOf>
std::optional<TurnAtLimit> FindTurn(float limit, MakeAt makeAt, RotationOf rotationOf) {
    for (float base = 0.05f; base < 1.5f; base += 0.05f) {
        const Matrix from = makeAt(base);
        const std::optional<Quaternion> q0 = rotationOf(from);
        if (!q0) continue;
        std::optional<Matrix> at;
        // nextafter moves by the smallest step a float can take, so no angle in the range is
        // skipped; about a thousand are tried per base.
        for (float a = limit - 2e-5f; a < limit + 2e-5f; a = std::nextafter(a, 10.0f)) {
            const Matrix to = makeAt(base + a);
            const std::optional<Quaternion> q1 = rotationOf(to);
            if (!q1) continue;
            const float turned = AngleBetween(*q0, *q1);
            if (turned == limit) at = to;
            if (turned > limit && at) return TurnAtLimit{from, *at, to};
        }
    }
    return std::nullopt;
}

struct ObjectCase {
    std::string name;
    Matrix from, to;
    uint8_t objectBlend;
    bool worldChanged;
};
void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }

// Negating the x axis makes the determinant negative, which no rotation with positive scales can
// produce.
Matrix Mirrored() {
    Matrix m = Translation({1, 2, 3});
    m[0] = -1;
    return m;
}

// The two large turns differ in their axis: 1.7 radians about x blends as spinning, while 1 radian
// about {1, 1, 1} is a cut although it is smaller. The turn of 0.4 stays below the half radian up
// to which an object blends plainly.
const ObjectCase kObjectCases[] = {
    {"AnUnmovedObjectBlends", Translation({1, 2, 3}), Translation({1, 2, 3}), kBlendObject, false},
    {"AMoveOfEightMetresBlends", Translation({0, 0, 0}), Translation({0, 8, 0}), kBlendObject, true},
    {"AMoveOfMoreThanEightMetresIsACut", Translation({0, 0, 0}), Translation({0, 8.001f, 0}), kLeaveObject, true},
    {"ASmallTurnBlends", Translation({0, 0, 0}), Turned(0.4f, {0, 0, 1}, {0, 0, 0}), kBlendObject, true},
    {"AWheelSpinningAboutItsAxleBlendsAsSpinning", Turned(0.3f, {1, 0, 0}, {0, 0, 0}, 0.5f),
     Turned(2.0f, {1, 0, 0}, {0, 0, 1}, 0.5f), kBlendSpinning, true},
    {"ALargeTurnAboutNoAxisIsACut", Translation({0, 0, 0}), Turned(1.0f, {1, 1, 1}, {0, 0, 0}), kLeaveObject, true},
    {"AMirroredMatrixIsLeftAsRecorded", Mirrored(), Translation({1, 2, 3}), kLeaveObject, true},
};

class ObjectPlan : public Pairing, public testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectPlan, DecidesHowTheObjectBlends) {
    const ObjectCase& c = GetParam();
    // A key without a part pairs whatever the distance. That is what lets the move of 8.001 m
    // reach the object check as a pair; with a part it would not be paired at all.
    const Key key = KeyOf(0, 0);
    LogicDraw({{key, Inputs(c.from)}});
    LogicDraw({{key, Inputs(c.to)}});
    ASSERT_EQ(s.plans->pairs.size(), 1u);
    const PairPlan& plan = s.plans->pairs[0];
    EXPECT_EQ(plan.objectBlend, c.objectBlend);
    EXPECT_EQ(plan.worldChanged, c.worldChanged);
    const std::optional<ScaledTransform> from = ScaledTransformFromWorldMatrix(c.from);
    const std::optional<ScaledTransform> to = ScaledTransformFromWorldMatrix(c.to);
    // If either matrix cannot be split, both ends of the plan are left at identity, including the
    // end whose own matrix does split, as with the mirrored case.
    if (from && to) {
        EXPECT_EQ(plan.from.position, from->position);
        EXPECT_EQ(plan.to.position, to->position);
        EXPECT_EQ(plan.to.scale, to->scale);
    } else {
        for (const ScaledTransform* t : {&plan.from, &plan.to}) {
            EXPECT_EQ(t->rotation.w, 1.0f);
            EXPECT_EQ(t->position, (Vec3{0, 0, 0}));
            EXPECT_EQ(t->scale, (Vec3{1, 1, 1}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectPlan, testing::ValuesIn(kObjectCases),
                         [](const testing::TestParamInfo<ObjectCase>& info) { return info.param.name; });

TEST_F(Pairing, ATurnOfExactlyHalfARadianBlendsAndJustMoreDoesNot) {
    const std::optional<TurnAtLimit> turn = FindTurn(
        0.5f, [](float angle) { return Turned(angle, {0, 0, 1}, {0, 0, 0}); },
        [](const Matrix& m) -> std::optional<Quaternion> {
            const std::optional<ScaledTransform> t = ScaledTransformFromWorldMatrix(m);
            return t ? std::optional(t->rotation) : std::nullopt;
        });
    ASSERT_TRUE(turn);
    const Key key = KeyOf(0, 0);
    // Beyond the limit a turn about z blends as spinning, no longer plainly.
    for (const auto& [to, expected] : {std::pair{turn->to, kBlendObject}, std::pair{turn->beyond, kBlendSpinning}}) {
        // The first draw of the second round pairs with the last matrix of the first round. That
        // pair is of no interest: the plans checked are those of the draw that follows.
        LogicDraw({{key, Inputs(turn->from)}});
        LogicDraw({{key, Inputs(to)}});
        ASSERT_EQ(s.plans->pairs.size(), 1u);
        EXPECT_EQ(s.plans->pairs[0].objectBlend, expected);
    }
}

// ---- Pair plans: the camera between the two right matrices ----

struct CameraCase {
    std::string name;
    Matrix from, to;
    bool ignoreDepthOffset;
    // The index into the plan's cameras, or -1 if there is no camera pair. Since -1 covers equal,
    // unreadable and cut cameras alike, cut is needed to tell the last from the others.
    int32_t cameraIndex;
    bool cut;
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

Matrix WithNaN(Matrix m) {
    m[5] = NAN;
    return m;
}

// Defined before the table because the cases copy it, and objects of one file are initialised in
// the order they are written.
const Matrix kLens = CameraAt({0, 0, 0});
// A zoom scales x and y together and is allowed 3 but not 6 percent. Changing x alone alters the
// aspect, where 2 percent is already a cut, as it is for w and the depth scale. The depth offset
// goes from -0.5 to -0.52 and is the one value whose check depends on the flag.
const CameraCase kCameraCases[] = {
    {"EqualCamerasAreNeitherPairedNorCut", kLens, kLens, true, -1, false},
    {"AMovedCameraIsPaired", kLens, CameraAt({3, 0, 0}), true, 0, false},
    {"ACameraMovedMoreThanEightMetresIsCut", kLens, CameraAt({0, 8.01f, 0}), true, -1, true},
    {"AZoomByThreePercentIsPaired", kLens, CameraAt({0, 0, 0}, 1.8f * 1.03f, 1.5f * 1.03f), true, 0, false},
    {"AZoomBySixPercentIsCut", kLens, CameraAt({0, 0, 0}, 1.8f * 1.06f, 1.5f * 1.06f), true, -1, true},
    {"AnAspectChangeOfTwoPercentIsCut", kLens, CameraAt({0, 0, 0}, 1.8f * 1.02f), true, -1, true},
    {"AWChangeOfTwoPercentIsCut", kLens, CameraAt({0, 0, 0}, 1.8f, 1.5f, 1.02f), true, -1, true},
    {"ADepthScaleChangeOfTwoPercentIsCut", kLens, CameraAt({0, 0, 0}, 1.8f, 1.5f, 1.0f, 1.02f), true, -1, true},
    {"ADepthOffsetDriftIsNotACutWhenIgnored", kLens, CameraAt({0, 0, 0}, 1.8f, 1.5f, 1.0f, 1.0f, -0.52f), true, 0,
     false},
    {"ADepthOffsetDriftIsACutOtherwise", kLens, CameraAt({0, 0, 0}, 1.8f, 1.5f, 1.0f, 1.0f, -0.52f), false, -1,
     true},
    {"AMatrixThatDoesNotSplitIsNeitherPairedNorCut", kLens, Translation({1, 2, 3}), true, -1, false},
    {"ANaNCameraIsNeitherPairedNorCut", WithNaN(kLens), WithNaN(kLens), true, -1, false},
};

class CameraPlan : public Pairing, public testing::WithParamInterface<CameraCase> {};

TEST_P(CameraPlan, ChecksTheCameraPair) {
    const CameraCase& c = GetParam();
    ScopedSwitch ignore(FLAGS_camera_ids_ignore_depth_offset_storage_(), c.ignoreDepthOffset);
    const Key key = KeyOf(0, 0);
    LogicDraw({{key, Inputs(Translation({0, 0, 0}), c.from)}});
    LogicDraw({{key, Inputs(Translation({0, 0, 0}), c.to)}});
    ASSERT_EQ(s.plans->pairs.size(), 1u);
    EXPECT_EQ(s.plans->pairs[0].cameraIndex, c.cameraIndex);
    EXPECT_EQ(s.plans->pairs[0].cameraCut, c.cut);
    ASSERT_EQ(s.plans->cameras.size(), c.cameraIndex >= 0 ? 1u : 0u);
    if (c.cameraIndex >= 0) {
        EXPECT_EQ(s.plans->cameras[0].from.view.position, SplitViewProjection(c.from)->view.position);
        EXPECT_EQ(s.plans->cameras[0].to.view.position, SplitViewProjection(c.to)->view.position);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPlan, testing::ValuesIn(kCameraCases),
                         [](const testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// The eye offset along x that the camera check measures as exactly limit.
std::optional<float> EyeMoveMeasuredAs(float limit) {
    // Taken from the split matrix and not assumed to be zero, because the camera check compares
    // positions that have been through the same split and its rounding.
    const Vec3 origin = SplitViewProjection(kLens)->view.position;
    for (float d = limit - 1e-4f; d < limit + 1e-4f; d = std::nextafter(d, 100.0f)) {
        const std::optional<PerspectiveCamera> moved = SplitViewProjection(CameraAt({d, 0, 0}));
        if (moved && Distance(moved->view.position, origin) == limit) return d;
    }
    return std::nullopt;
}

TEST_F(Pairing, ACameraMovedExactlyEightMetresIsNotCut) {
    const std::optional<float> eight = EyeMoveMeasuredAs(8.0f);
    ASSERT_TRUE(eight);
    const Key key = KeyOf(0, 0);
    LogicDraw({{key, Inputs(Translation({0, 0, 0}), kLens)}});
    LogicDraw({{key, Inputs(Translation({0, 0, 0}), CameraAt({*eight, 0, 0}))}});
    // The limit itself still pairs, so the comparison has to be a strict "more than 8 m".
    EXPECT_FALSE(s.plans->pairs[0].cameraCut);
    EXPECT_EQ(s.plans->pairs[0].cameraIndex, 0);
}

TEST_F(Pairing, ACameraTurnedExactlyHalfARadianIsNotCut) {
    const std::optional<TurnAtLimit> turn = FindTurn(
        0.5f,
        [](float a) {
            // A turn about y by a, with the lens values of kLens, so the angle is all that differs
            // between the two cameras and the cut can have no other cause.
            return ViewProjectionFromCamera(
                {{{0, std::sin(a / 2), 0, std::cos(a / 2)}, {0, 0, 0}}, 1.8f, 1.5f, 1.0f, 1.0f, -0.5f});
        },
        [](const Matrix& m) -> std::optional<Quaternion> {
            const std::optional<PerspectiveCamera> c = SplitViewProjection(m);
            return c ? std::optional(c->view.rotation) : std::nullopt;
        });
    ASSERT_TRUE(turn);
    const Key key = KeyOf(0, 0);
    for (const auto& [camera, cut] : {std::pair{turn->to, false}, std::pair{turn->beyond, true}}) {
        LogicDraw({{key, Inputs(Translation({0, 0, 0}), turn->from)}});
        LogicDraw({{key, Inputs(Translation({0, 0, 0}), camera)}});
        EXPECT_EQ(s.plans->pairs[0].cameraCut, cut);
        EXPECT_EQ(s.plans->pairs[0].cameraIndex, cut ? -1 : 0);
    }
}

TEST_F(Pairing, PairsWithTheSameTwoCamerasShareOneCameraPair) {
    const Matrix moved = CameraAt({2, 0, 0});
    Products before, after;
    for (int k = 0; k < 3; ++k) {
        before.push_back({KeyOf(0, k), Inputs(Translation({10.0f * k, 0, 0}), kLens)});
        after.push_back({KeyOf(0, k), Inputs(Translation({10.0f * k, 0, 0}), moved)});
    }
    // The fourth product has kLens as its current camera and another one as its previous, so it
    // cannot share the pair of the first three. Four pairs then need two camera pairs: kLens to
    // moved, and {0, 1, 0} to kLens.
    after.push_back({KeyOf(0, 3), Inputs(Translation({0, 0, 0}), kLens)});
    before.push_back({KeyOf(0, 3), Inputs(Translation({0, 0, 0}), CameraAt({0, 1, 0}))});
    LogicDraw(before);
    LogicDraw(after);
    ASSERT_EQ(s.plans->pairs.size(), 4u);
    EXPECT_EQ(s.plans->cameras.size(), 2u);
    for (int k = 0; k < 3; ++k) {
        const PairPlan& plan = s.plans->pairs[s.pairIndex.at(KeyOf(0, k))];
        EXPECT_EQ(s.plans->cameras[plan.cameraIndex].to.view.position, SplitViewProjection(moved)->view.position);
    }
    EXPECT_NE(s.plans->pairs[s.pairIndex.at(KeyOf(0, 3))].cameraIndex,
              s.plans->pairs[s.pairIndex.at(KeyOf(0, 0))].cameraIndex);
}

TEST_F(Pairing, ACameraCutIsDescribedUnderLogBlendStateUntilTheTextIsFull) {
    const Key key = KeyOf(0, 0);
    {
        ScopedSwitch off(FLAGS_log_blend_state_storage_(), false);
        LogicDraw({{key, Inputs(Translation({0, 0, 0}), kLens, 0x82111110u)}});
        LogicDraw({{key, Inputs(Translation({0, 0, 0}), CameraAt({0, 9, 0}), 0x82222220u)}});
        EXPECT_TRUE(s.plans->pairs[0].cameraCut);
        // The cut itself is found with the flag off; only its description is held back.
        EXPECT_EQ(TheCameraCutText().text, "");
    }
    ScopedSwitch on(FLAGS_log_blend_state_storage_(), true);
    LogicDraw({{key, Inputs(Translation({0, 0, 0}), kLens, 0x82111110u)}});
    // The last draw above left the camera at y 9, so this tick moves it back 9 m and is a cut. The
    // third argument of Inputs shows up as the address on either side of the arrow, the previous
    // tick's first.
    EXPECT_EQ(TheCameraCutText().text,
              "\n  camera 40001000, world 40002000, handler 82233500, from 82222220->82111110: moved 9.00 m, turned "
              "0.000 rad, x 1.8->1.8, y 1.5->1.5, w 1->1, depth 1->1 -0.5->-0.5");
    // The text grows while it is at most 1,499 characters long.
    std::size_t lengths = 0;
    for (int tick = 0; tick < 40; ++tick) {
        const std::size_t before = TheCameraCutText().text.size();
        // The previous tick left kLens in place, so alternating from {0, 9, 0} makes each of the
        // 40 ticks a cut of 9 m with something to describe.
        LogicDraw({{key, Inputs(Translation({0, 0, 0}), tick % 2 ? kLens : CameraAt({0, 9, 0}))}});
        const std::size_t after = TheCameraCutText().text.size();
        // The length is tested before a description is added and not after, so the last one may
        // run past 1,499 characters; it is shorter than 200, which bounds the final length.
        if (before > 1499) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_GT(after, before);
        }
        lengths = after;
    }
    EXPECT_GT(lengths, 1499u);
    EXPECT_LT(lengths, 1499u + 200u);
}

// ---- Plans of the tick's products ----

TEST_F(Pairing, PlansFollowTheNotedOrderAndFindEveryKey) {
    Products products;
    // The occurrences run backwards from 19, so plans sorted by key would come out in a different
    // order from the noted one.
    for (int k = 0; k < 20; ++k) products.push_back({KeyOf(0, 19 - k), At({3.0f * k, 0, 0})});
    LogicDraw(products);
    ASSERT_EQ(s.plans->products.size(), 20u);
    ASSERT_EQ(s.planKeys.size(), 20u);
    EXPECT_EQ(s.planIndexTable.size(), 64u);  // the smallest power of two of at least 40 slots
    // 64 slots take six bits to number, and 64 - 6 = 58 is the shift that leaves the top six of a
    // 64-bit value. The table size and the shift have to change together, or lookups would leave
    // the table or miss part of it.
    EXPECT_EQ(s.planShift, 58);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(s.planKeys[k], products[k].first);
        EXPECT_EQ(s.PlanIndexOf(products[k].first), k);
        EXPECT_EQ(s.plans->products[k].inputs.A[12], 3.0f * k);
        EXPECT_EQ(s.plans->products[k].handler, kHandler);
    }
    EXPECT_EQ(s.PlanIndexOf(KeyOf(0, 20)), -1);
    EXPECT_EQ(s.PlanIndexOf(KeyOf(1, 0)), -1);
}

TEST_F(Pairing, ATickWithNoProductsHasEmptyPlans) {
    LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}});
    LogicDraw({});
    ASSERT_TRUE(s.plans);
    EXPECT_TRUE(s.plans->pairs.empty());
    EXPECT_TRUE(s.plans->cameras.empty());
    EXPECT_TRUE(s.plans->products.empty());
    // The table keeps 16 slots even without products, so a lookup has an empty slot to end on and
    // gives -1.
    EXPECT_EQ(s.planIndexTable.size(), 16u);
    EXPECT_EQ(s.PlanIndexOf(KeyOf(0, 0)), -1);
}

TEST_F(Pairing, WithoutPublishingByTickNoProductIsPlanned) {
    ScopedSwitch off(FLAGS_publish_by_tick_storage_(), false);
    LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}});
    LogicDraw({{KeyOf(0, 0), At({1, 0, 0})}});
    EXPECT_FALSE(s.publishByTick);
    EXPECT_TRUE(s.plans->products.empty());
    EXPECT_TRUE(s.planKeys.empty());
    // The pair is still planned; the flag takes away the plans by product and their keys.
    EXPECT_EQ(s.plans->pairs.size(), 1u);
}

TEST_F(Pairing, TheTickCountResetsTheOverlayBudgetEveryNinetyTicks) {
    for (uint64_t tick = 1; tick <= 181; ++tick) {
        // Refilled before each tick so that a reset in that very tick can be seen. It happens at
        // ticks 1, 90, 91, 180 and 181, those whose remainder by 90 is 0 or 1; in between the 5 is
        // left as it is.
        s.overlayLogBudget = 5;
        LogicDraw({});
        EXPECT_EQ(s.tickCounter, tick);
        EXPECT_EQ(s.overlayLogBudget, tick % 90 <= 1 ? 0 : 5) << tick;
    }
    s.overlayLogBudget = 5;
    // A draw without a logic pass does not advance the tick count, so it cannot reset the budget
    // either, although 181 is a tick at which a logic draw did.
    RenderOnlyDraw();
    EXPECT_EQ(s.tickCounter, 181u);
    EXPECT_EQ(s.overlayLogBudget, 5);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pairing_test
