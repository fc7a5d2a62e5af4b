// The solver nodes and their vector and quaternion operations in their
// translated form, word for word against a host model written from their
// description, on the plausible and the scrambled title words: tables of the
// operations' edges, look-at and two-bone nodes (reaching, at full reach,
// beyond, folded, with and without a pole), the look-at's statics and their
// exit registrations, node indices out of range on a canary image, node
// matrices across the top of the window, and the node walk reaching both.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "interpolation/draw_state.h"
#include "records/exit_list.h"
#include "skeleton_fixture.h"
#include "solver_model.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;
using solver_model::V4;
using test_support::GuestImage;
namespace calls = skeleton::solver_calls;

constexpr uint32_t kA = kScratch + 0x1C0000, kB = kA + 16, kC = kA + 32, kOut = kA + 64;
constexpr uint32_t kModelScratch = kScratch + 0x1D0000;
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const float kPi = std::bit_cast<float>(sk::kPiBits);
// The rotations' own multiply call sites.
constexpr uint32_t kRotateYTag = 0x820A69F0u, kRotateZTag = 0x820A2F28u;

const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

class SolverNodes : public SkeletonWorld {
protected:
    void UseSet(ConstantSet set) { test_support::physics::WriteTitleConstants(image_, set); }
    // The meaning checks' words: the cosines' lower clamp -1 and the law of
    // cosines' factor 2 (the plausible set holds the course's values there).
    void MeaningWords() {
        UseSet(ConstantSet::kPlausible);
        image_.Write<float>(sk::kCosineLow, -1.0f);
        image_.Write<float>(sk::kUpY, 2.0f);
    }
    void WriteV(uint32_t at, V4 v) {
        for (int k = 0; k < 4; ++k) image_.Write<float>(at + 4 * k, v[k]);
    }
    std::vector<uint32_t> Words(uint32_t at, uint32_t count) const {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < count; ++k) words.push_back(Word(at + 4 * k));
        return words;
    }
    static std::vector<uint32_t> Bits4(V4 v) { return {Bits(v.x), Bits(v.y), Bits(v.z), Bits(v.w)}; }
    static std::vector<uint32_t> Bits16(const solver_model::Model::Matrix& m) {
        std::vector<uint32_t> words;
        for (float f : m) words.push_back(Bits(f));
        return words;
    }
    solver_model::Model ModelOf(const GuestImage& image) const { return solver_model::Model(image, kModelScratch); }

    // A skeleton of n nodes, every node ordinary without parent, its matrix
    // a translation by (i + 1, 2 (i + 1), -(i + 1)) and its pose's translation
    // (i, 1, 0.5 i).
    void PlaceNodes(uint32_t n) {
        Place(Row(n));
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(Matrix(i) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            const float f = static_cast<float>(i + 1);
            WriteV(Matrix(i) + 48, {f, 2 * f, -f, 1.0f});
            WriteV(Pose(i), {static_cast<float>(i), 1.0f, 0.5f * static_cast<float>(i), 0.0f});
            for (uint32_t off : {sk::kNodePoleSource, sk::kNodeChainRoot, sk::kNodeChainMiddle, sk::kNodeTarget})
                image_.Write<int32_t>(Record(i) + off, -1);
            image_.Write<float>(Record(i) + sk::kNodeBoneLength, 1.0f);
        }
    }
    uint32_t Record(uint32_t i) const { return Word(kObject + sk::kNodes) + sk::kNodeSize * i; }
    void SetI(uint32_t node, uint32_t offset, int32_t value) { image_.Write<int32_t>(Record(node) + offset, value); }
    void SetF(uint32_t node, uint32_t offset, float value) { image_.Write<float>(Record(node) + offset, value); }

    // Node 1 (under node 0) a two-bone node with the chain 2, 3 reaching for
    // node 4, the bones l1 and l2 long; node 4's position and pole sources
    // are nodes 5 and 6, or none (-1).
    void PlaceChain(float l1, float l2, int32_t source, int32_t pole) {
        SetI(1, sk::kNodeParent, 0);
        SetI(1, sk::kNodeKind, sk::kKindTwoBone);
        SetI(1, sk::kNodeChainRoot, 2);
        SetI(1, sk::kNodeChainMiddle, 3);
        SetI(1, sk::kNodeTarget, 4);
        SetF(2, sk::kNodeBoneLength, l1);
        SetF(3, sk::kNodeBoneLength, l2);
        SetI(4, sk::kNodePositionSource, source);
        SetI(4, sk::kNodePoleSource, pole);
    }

    void Solve(PPCFunc* solver, uint32_t node) { Run(solver, {kObject, node}); }
    void ExpectArraysAsModel(const GuestImage& expected, uint32_t n) {
        for (uint32_t w = 0; w < n * 64; w += 4)
            EXPECT_EQ(Word(kMatrices + w), expected.Read<uint32_t>(kMatrices + w)) << "node " << w / 64 << " +" << w % 64;
        for (uint32_t w = 0; w < n * sk::kPoseSize; w += 4)
            EXPECT_EQ(Word(kPoses + w), expected.Read<uint32_t>(kPoses + w)) << "pose " << w / 144 << " +" << w % 144;
        for (uint32_t w = 0; w < 36; w += 4)
            EXPECT_EQ(Word(sk::kLookAtReference + w), expected.Read<uint32_t>(sk::kLookAtReference + w)) << "statics +" << w;
    }
    V4 MatrixRow(uint32_t matrix, uint32_t row) const {
        return {image_.Read<float>(matrix + 16 * row), image_.Read<float>(matrix + 16 * row + 4),
                image_.Read<float>(matrix + 16 * row + 8), image_.Read<float>(matrix + 16 * row + 12)};
    }
};

TEST_F(SolverNodes, LargestAxisGivesTiesToTheLaterAxis) {
    struct Case {
        V4 v;
        uint32_t axis;
    };
    const Case cases[] = {
        {{3, 2, 1}, 0},  {{-3, 2, 1}, 0}, {{1, -3, 2}, 1}, {{1, 2, -3}, 2}, {{1, 1, 0}, 1}, {{1, 0, 1}, 2},
        {{0, 1, 1}, 2},  {{1, 1, 1}, 2},  {{0, 0, 0}, 2},  {{-0.0f, 0, 0}, 2}, {{2, -2, 1}, 1},
        {{std::numeric_limits<float>::quiet_NaN(), 1, 0}, 1}, {{5, std::numeric_limits<float>::quiet_NaN(), 1}, 2},
    };
    for (const Case& c : cases) {
        WriteV(kA, c.v);
        EXPECT_EQ(R3(&__imp__sub_8259A010, {kA}), c.axis) << c.v.x << " " << c.v.y << " " << c.v.z;
    }
}

// The tolerance exactly at the gap holds; one unit in the last place below
// it fails, one above holds.
TEST_F(SolverNodes, AreParallelAtTheToleranceAndOneUlpEitherSide) {
    const V4 pairs[][2] = {
        {{1, 0, 0}, {0.99f, 0.14106736f, 0}}, {{1, 2, 3}, {-2.1f, -3.9f, -6.2f}}, {{0, 0, 5}, {0.001f, 0, 4}},
        {{3, 4, 0}, {4, -3, 0}},              {{1, 1, 1}, {1, 1, 1}},
    };
    for (ConstantSet set : kSets) {
        UseSet(set);
        const solver_model::Model model = ModelOf(image_);
        for (const auto& p : pairs) {
            WriteV(kA, p[0]);
            WriteV(kB, p[1]);
            const float gap = model.ParallelGap(p[0], p[1]);
            SCOPED_TRACE(std::string(SetName(set)) + " gap " + std::to_string(gap));
            EXPECT_EQ(R3(&__imp__sub_8259A058, {kA, kB}, gap), 1u);
            if (gap > 0.0f) {
                EXPECT_EQ(R3(&__imp__sub_8259A058, {kA, kB}, std::nextafter(gap, 0.0f)), 0u);
            }
            EXPECT_EQ(R3(&__imp__sub_8259A058, {kA, kB}, std::nextafter(gap, std::numeric_limits<float>::infinity())), 1u);
        }
    }
    // A zero vector stays zero: its dot is 0, the gap c1.
    UseSet(ConstantSet::kPlausible);
    WriteV(kA, {0, 0, 0});
    WriteV(kB, {1, 0, 0});
    EXPECT_EQ(R3(&__imp__sub_8259A058, {kA, kB}, 0.999f), 0u);
    EXPECT_EQ(R3(&__imp__sub_8259A058, {kA, kB}, 1.0f), 1u);
}

TEST_F(SolverNodes, QuaternionFromAxisAngleAsTheModelNearZeroQuarterAndHalfTurns) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float angles[] = {0.0f, -0.0f, 1e-7f, -1e-7f, kPi / 2, -kPi / 2, std::nextafter(kPi / 2, 2.0f), kPi, -kPi,
                            std::nextafter(kPi, 4.0f), std::nextafter(-kPi, -4.0f), 1.5f * kPi, 2 * kPi, 3 * kPi,
                            -5 * kPi, 1e30f, -1e30f, nan, inf, -inf};
    const V4 axes[] = {{0, 0, 1}, {1, 2, 3}, {-0.5f, 0, 0.25f}, {0, 0, 0}, {1e-4f, 0, 0}, {0, 3e-3f, 0}};
    for (ConstantSet set : kSets) {
        UseSet(set);
        const solver_model::Model model = ModelOf(image_);
        for (const V4& axis : axes)
            for (float angle : angles) {
                WriteV(kA, axis);
                Run(&__imp__sub_8259A5D8, {kOut, kA}, angle);
                EXPECT_EQ(Words(kOut, 4), Bits4(model.AxisAngle(axis, angle)))
                    << SetName(set) << " axis " << axis.x << "," << axis.y << "," << axis.z << " angle " << angle;
            }
    }
    // Meaning: a quarter turn about z is (0, 0, sin pi/4, cos pi/4).
    UseSet(ConstantSet::kPlausible);
    WriteV(kA, {0, 0, 2});
    Run(&__imp__sub_8259A5D8, {kOut, kA}, kPi / 2);
    EXPECT_NEAR(image_.Read<float>(kOut + 8), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(image_.Read<float>(kOut + 12), std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(image_.Read<float>(kOut + 0), 0.0f);
}

TEST_F(SolverNodes, QuaternionBetweenOppositeZeroAndGeneralVectors) {
    struct Case {
        const char* name;
        V4 a, b;
    };
    const Case cases[] = {
        {"General", {1, 2, 3}, {-1, 0.5f, 2}},
        {"Same", {0, 2, 0}, {0, 5, 0}},
        {"OppositeX", {2, 0.5f, 0}, {-2, -0.5f, 0}},
        {"OppositeY", {0, -3, 1}, {0, 3, -1}},
        {"OppositeZ", {0.25f, 0, 4}, {-0.25f, 0, -4}},
        {"OppositeTie", {1, 1, 0}, {-1, -1, 0}},
        {"ZeroFrom", {0, 0, 0}, {1, 0, 0}},
        {"ZeroTo", {1, 2, 3}, {0, 0, 0}},
        {"Tiny", {1e-4f, 0, 0}, {0, 1e-3f, 0}},
        {"Perpendicular", {1, 0, 0}, {0, 0, 1}},
    };
    for (ConstantSet set : kSets) {
        UseSet(set);
        const solver_model::Model model = ModelOf(image_);
        for (const Case& c : cases) {
            WriteV(kA, c.a);
            WriteV(kB, c.b);
            Run(&__imp__sub_8259A7F8, {kOut, kA, kB});
            EXPECT_EQ(Words(kOut, 4), Bits4(model.Between(c.a, c.b))) << SetName(set) << " " << c.name;
        }
    }
    // Meaning: opposite x vectors turn half a turn about y (LargestAxis 0
    // picks (-a.y, a.x, 0)); a zero vector gives the identity.
    MeaningWords();
    WriteV(kA, {1, 0, 0});
    WriteV(kB, {-1, 0, 0});
    Run(&__imp__sub_8259A7F8, {kOut, kA, kB});
    EXPECT_NEAR(image_.Read<float>(kOut + 4), 1.0f, 1e-6f);
    EXPECT_NEAR(image_.Read<float>(kOut + 12), 0.0f, 1e-6f);
    WriteV(kA, {0, 0, 0});
    Run(&__imp__sub_8259A7F8, {kOut, kA, kB});
    EXPECT_EQ(Words(kOut, 4), (std::vector<uint32_t>{0, 0, 0, Bits(1.0f)}));
}

TEST_F(SolverNodes, TwistAboutAxisEdges) {
    struct Case {
        const char* name;
        V4 a, b, e;
        float angle;
    };
    const Case cases[] = {
        {"General", {1, 0, 0}, {0, 0, 1}, {0, 1, 0.5f}, 0.0f},
        {"GeneralWithExtraAngle", {1, 2, 0}, {0, 1, 1}, {-1, 0, 3}, 0.75f},
        {"ReferenceAlongAxis", {0, 0, 2}, {0, 0, 1}, {1, 0, 0}, 0.0f},
        {"GoalAlongAxis", {1, 0, 0}, {0, 0, 1}, {0, 0, -3}, 0.0f},
        {"ReferenceOppositeGoal", {1, 0, 0}, {0, 0, 1}, {-2, 0, 0.5f}, 0.0f},
        {"ZeroAxis", {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0.5f},
    };
    for (ConstantSet set : kSets) {
        UseSet(set);
        const solver_model::Model model = ModelOf(image_);
        for (const Case& c : cases) {
            WriteV(kA, c.a);
            WriteV(kB, c.b);
            WriteV(kC, c.e);
            Run(&__imp__sub_8259B288, {kOut, kA, kB, kC}, c.angle);
            EXPECT_EQ(Words(kOut, 16), Bits16(model.Twist(c.a, c.b, c.e, c.angle))) << SetName(set) << " " << c.name;
        }
    }
    // Meaning: a reference along the axis takes the half turn about it; a
    // goal along the axis leaves the identity (no extra angle).
    MeaningWords();
    WriteV(kA, {0, 0, 2});
    WriteV(kB, {0, 0, 1});
    WriteV(kC, {1, 0, 0});
    Run(&__imp__sub_8259B288, {kOut, kA, kB, kC}, 0.0f);
    EXPECT_NEAR(image_.Read<float>(kOut + 0), -1.0f, 1e-6f);
    EXPECT_NEAR(image_.Read<float>(kOut + 20), -1.0f, 1e-6f);
    EXPECT_NEAR(image_.Read<float>(kOut + 40), 1.0f, 1e-6f);
    WriteV(kA, {1, 0, 0});
    WriteV(kC, {0, 0, -3});
    Run(&__imp__sub_8259B288, {kOut, kA, kB, kC}, 0.0f);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(image_.Read<float>(kOut + 4 * k), k % 5 == 0 ? 1.0f : 0.0f) << k;
}

// The two aims: AimNodeX's x axis and AimNode's z axis along d.
TEST_F(SolverNodes, TheAimsPointTheirAxisAlongTheDirection) {
    const V4 directions[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -2}, {3, -4, 12},
                             {-0.5f, 2, -1}, {0, 0, 0}, {1e-30f, -1e-30f, 0}};
    for (ConstantSet set : kSets) {
        UseSet(set);
        for (const V4& d : directions) {
            SCOPED_TRACE(std::string(SetName(set)) + " " + std::to_string(d.x) + "," + std::to_string(d.y) + "," +
                         std::to_string(d.z));
            WriteV(kA, d);
            const GuestImage expected = image_.Clone();
            ModelOf(expected).AimX(kOut, d);
            ModelOf(expected).AimZ(kOut + 64, d);
            Run(&__imp__sub_8259B088, {kObject, kOut, kA});
            Run(&__imp__sub_8259B188, {kObject, kOut + 64, kA});
            for (uint32_t w = 0; w < 128; w += 4) EXPECT_EQ(Word(kOut + w), expected.Read<uint32_t>(kOut + w)) << w;
        }
    }
    UseSet(ConstantSet::kPlausible);
    WriteV(kA, {3, -4, 12});
    Run(&__imp__sub_8259B088, {kObject, kOut, kA});
    Run(&__imp__sub_8259B188, {kObject, kOut + 64, kA});
    const V4 x = MatrixRow(kOut, 0), z = MatrixRow(kOut + 64, 2);
    for (int k = 0; k < 3; ++k) {
        const float unit = V4{3, -4, 12}[k] / 13;
        EXPECT_NEAR(x[k], unit, 1e-6f) << k;
        EXPECT_NEAR(z[k], unit, 1e-6f) << k;
    }
    EXPECT_EQ(Words(kOut + 48, 4), (std::vector<uint32_t>{0, 0, 0, Bits(1.0f)}));
}

// Node 0 the parent; node 2 the look-at node under it, targeting node 3.
struct LookAtCase {
    const char* name;
    V4 target;          // node 3's world position
    int32_t parent = 0;
};

TEST_F(SolverNodes, LookAtNodesAsTheModel) {
    // Node 0 sits at (1, 2, -1) unrotated; node 2's pose offset is (2, 1, 1):
    // its frame's origin is (3, 3, 0).
    const LookAtCase cases[] = {
        {"AlongTheFramesX", {7, 3, 0}},
        {"AlongTheUpVector", {3, 8, 0}},
        {"General", {-1, 5, 4}},
        {"NoParent", {0, 0, 9}, -1},
        {"OnTheNode", {3, 3, 0}},
    };
    for (ConstantSet set : kSets) {
        for (const LookAtCase& c : cases) {
            SCOPED_TRACE(std::string(SetName(set)) + " " + c.name);
            image_.Write<uint32_t>(sk::kLookAtStatics, 0);
            UseSet(set);
            PlaceNodes(4);
            SetI(2, sk::kNodeParent, c.parent);
            SetI(2, sk::kNodeKind, sk::kKindLookAt);
            SetI(2, sk::kNodeTarget, 3);
            WriteV(Pose(2), {2, 1, 1, 0});
            WriteV(Matrix(3) + 48, c.target);
            image_.Write<float>(Matrix(3) + 60, 1.0f);
            const GuestImage expected = image_.Clone();
            ModelOf(expected).LookAt(kObject, 2);
            Solve(&__imp__sub_8259B748, 2);
            ExpectArraysAsModel(expected, 4);
        }
    }
}

TEST_F(SolverNodes, ALookAtNodeAimsItsXAxisAtTheTargetAndLeansItsYAxisUp) {
    MeaningWords();
    PlaceNodes(4);
    SetI(2, sk::kNodeParent, 0);
    SetI(2, sk::kNodeKind, sk::kKindLookAt);
    SetI(2, sk::kNodeTarget, 3);
    WriteV(Pose(2), {2, 1, 1, 0});
    WriteV(Matrix(3) + 48, {-1, 5, 4, 1});  // (-4, 2, 4) from the frame's origin (3, 3, 0)
    Solve(&__imp__sub_8259B748, 2);
    const V4 x = MatrixRow(Matrix(2), 0), y = MatrixRow(Matrix(2), 1), at = MatrixRow(Matrix(2), 3);
    EXPECT_NEAR(x.x, -4.0f / 6, 1e-5f);
    EXPECT_NEAR(x.y, 2.0f / 6, 1e-5f);
    EXPECT_NEAR(x.z, 4.0f / 6, 1e-5f);
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.y, 3.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
    // y is perpendicular to x, in the plane of x and up, on up's side.
    EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0.0f, 1e-5f);
    const V4 up{0, 1, 0};
    const float along = x.y;  // x . up
    const float len = std::sqrt(1 - along * along);
    EXPECT_NEAR(y.x, (up.x - along * x.x) / len, 1e-5f);
    EXPECT_NEAR(y.y, (up.y - along * x.y) / len, 1e-5f);
    EXPECT_NEAR(y.z, (up.z - along * x.z) / len, 1e-5f);
}

TEST_F(SolverNodes, TheLookAtStaticsAreSetOnceWithTwoExitRegistrationsOnTheFirstCall) {
    PlaceNodes(4);
    SetI(2, sk::kNodeKind, sk::kKindLookAt);
    SetI(2, sk::kNodeTarget, 3);
    exit_list::ResetForTesting();
    Solve(&__imp__sub_8259B748, 2);
    EXPECT_EQ(exit_list::Registered(), (std::vector<uint32_t>{sk::kLookAtUpExit, sk::kLookAtReferenceExit}));
    EXPECT_EQ(Word(sk::kLookAtStatics), 3u);
    EXPECT_EQ(Words(sk::kLookAtUp, 4), (std::vector<uint32_t>{F34Bits(), Bits(F21E8()), F34Bits(), F30Bits()}));
    EXPECT_EQ(Words(sk::kLookAtReference, 4), (std::vector<uint32_t>{F30Bits(), F30Bits(), F34Bits(), F30Bits()}));
    // Later calls keep the vectors as they stand and register nothing.
    image_.Write<uint32_t>(sk::kLookAtUp + 4, Bits(5.0f));
    Solve(&__imp__sub_8259B748, 2);
    Solve(&__imp__sub_8259B748, 2);
    EXPECT_EQ(exit_list::Registered().size(), 2u);
    EXPECT_EQ(Word(sk::kLookAtUp + 4), Bits(5.0f));
    // With only U set, V is set and registered alone.
    image_.Write<uint32_t>(sk::kLookAtStatics, sk::kLookAtUpSet);
    Solve(&__imp__sub_8259B748, 2);
    EXPECT_EQ(exit_list::Registered(),
              (std::vector<uint32_t>{sk::kLookAtUpExit, sk::kLookAtReferenceExit, sk::kLookAtReferenceExit}));
    exit_list::ResetForTesting();
}

// Node 0 the chain's parent, node 1 the two-bone node with the chain a = 2,
// b = 3, c = 4; node 5 the target source, node 6 the pole source.
struct ChainCase {
    const char* name;
    float l1, l2;
    V4 target;  // node 5's world position
    bool pole = true;
    bool source = true;
};

TEST_F(SolverNodes, TwoBoneNodesAsTheModel) {
    // The chain's frame: node 0 at (1, 2, -1), a's pose offset (2, 1, 1):
    // the root joint at (3, 3, 0).
    const ChainCase cases[] = {
        {"Reaching", 2, 1.5f, {5, 4, 1}},
        {"AtFullReach", 2, 1, {6, 3, 0}},
        {"Beyond", 2, 1, {9, 7, 2}},
        {"CloserThanTheDifference", 3, 1, {3.5f, 3.5f, 0}},
        {"WithoutAPole", 2, 1.5f, {5, 4, 1}, false},
        {"WithoutATargetSource", 2, 1.5f, {5, 4, 1}, true, false},
    };
    for (ConstantSet set : kSets) {
        for (const ChainCase& c : cases) {
            SCOPED_TRACE(std::string(SetName(set)) + " " + c.name);
            UseSet(set);
            PlaceNodes(7);
            PlaceChain(c.l1, c.l2, c.source ? 5 : -1, c.pole ? 6 : -1);
            WriteV(Pose(2), {2, 1, 1, 0});
            WriteV(Pose(4), {4, 2, 1, 0});
            WriteV(Pose(4) + sk::kPosePole, {3, 1, 7, 1});  // kept without a pole source
            WriteV(Matrix(5) + 48, {c.target.x, c.target.y, c.target.z, 1});
            WriteV(Matrix(6) + 48, {4, 9, 0, 1});
            const GuestImage expected = image_.Clone();
            ModelOf(expected).TwoBone(kObject, 1);
            Solve(&__imp__sub_8259BE40, 1);
            ExpectArraysAsModel(expected, 7);
            if (!c.pole) {
                EXPECT_EQ(Words(Pose(4) + 48, 4), Bits4({3, 1, 7, 1}));
            }
        }
    }
}

TEST_F(SolverNodes, AChainBendsToReachItsTargetAndStaysStraightOutOfReach) {
    struct Case {
        const char* name;
        float l1, l2;
        V4 target;  // from the root joint at node 0's (1, 2, -1)
        bool reaches;
    };
    const Case cases[] = {
        {"Reaching", 2, 1.5f, {2, 1, 1}, true},
        {"AtFullReach", 2, 1, {3, 0, 0}, false},
        {"Beyond", 2, 1, {6, 4, 2}, false},
        {"Folded", 3, 1, {0.5f, 0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeaningWords();
        PlaceNodes(7);
        PlaceChain(c.l1, c.l2, 5, 6);
        // The root joint's own offset stays 0: the chain takes it both in the
        // root's matrix and in its frame W, so that a root with an offset
        // lies away from its frame's origin.
        WriteV(Pose(2), {0, 0, 0, 0});
        const V4 target{1 + c.target.x, 2 + c.target.y, -1 + c.target.z, 1};
        WriteV(Matrix(5) + 48, target);
        WriteV(Matrix(6) + 48, {1, 9, -1, 1});
        Solve(&__imp__sub_8259BE40, 1);
        const V4 root = MatrixRow(Matrix(2), 3), joint = MatrixRow(Matrix(3), 3), end = MatrixRow(Matrix(4), 3);
        EXPECT_NEAR(root.x, 1, 1e-5f);
        EXPECT_NEAR(root.y, 2, 1e-5f);
        EXPECT_NEAR(root.z, -1, 1e-5f);
        EXPECT_EQ(Words(Matrix(4) + 48, 3), Words(Matrix(5) + 48, 3));  // the end node at the target
        // The middle joint is L1 from the root.
        auto distance = [](V4 p, V4 q) {
            return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
        };
        EXPECT_NEAR(distance(root, joint), c.l1, 1e-4f);
        // The lower bone's end: L2 along the middle joint's x axis.
        const V4 x = MatrixRow(Matrix(3), 0);
        const V4 tip{joint.x + c.l2 * x.x, joint.y + c.l2 * x.y, joint.z + c.l2 * x.z};
        const float reach = distance(root, target);
        if (c.reaches) {
            EXPECT_NEAR(distance(tip, end), 0.0f, 1e-4f);
        } else if (reach >= c.l1 + c.l2) {
            // Straight: the joint on the aim line.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(joint[k] - root[k], c.l1 * (target[k] - root[k]) / reach, 1e-4f) << k;
        } else {
            // Folded back fully: the tip as far from the root as L1 - L2.
            EXPECT_NEAR(distance(root, tip), c.l1 - c.l2, 1e-4f);
        }
    }
}

struct HostileSolver {
    const char* name;
    int32_t target = 3;  // the look-at's target
    int32_t a = 2, b = 3, c = 4;
};

// Out-of-range solver indices on a canary image: nothing is written outside
// the stack, and each call says so in one error line naming the node.
TEST_F(SolverNodes, OutOfRangeSolverIndicesLeaveTheNodeAndSayItOnce) {
    const HostileSolver cases[] = {
        {.name = "TargetMinusOne", .target = -1},
        {.name = "TargetAtN", .target = 7},
        {.name = "TargetHuge", .target = 0x04000000},
        {.name = "TargetLowest", .target = INT32_MIN},
        {.name = "RootAtN", .a = 7},
        {.name = "RootMinusOne", .a = -1},
        {.name = "MiddleWrapping", .b = 0x04000000},
        {.name = "MiddleMinusTwo", .b = -2},
        {.name = "EndAtN", .c = 7},
        {.name = "EndHuge", .c = 0x7FFFFFFF},
    };
    for (const HostileSolver& h : cases) {
        SCOPED_TRACE(h.name);
        for (uint32_t a = kMatrices; a < kMatrices + 0x1000; a += 4) image_.Write<uint32_t>(a, 0x7FA5A5A5u);
        PlaceNodes(7);
        SetI(5, sk::kNodeKind, sk::kKindLookAt);
        SetI(5, sk::kNodeTarget, h.target);
        SetI(1, sk::kNodeKind, sk::kKindTwoBone);
        SetI(1, sk::kNodeChainRoot, h.a);
        SetI(1, sk::kNodeChainMiddle, h.b);
        SetI(1, sk::kNodeTarget, h.c);
        const bool look_at_bad = h.target < 0 || h.target >= 7;
        const uint32_t node = look_at_bad ? 5 : 1;
        const GuestImage before = image_.Clone();
        test_support::LogFileCapture log;
        Solve(look_at_bad ? &__imp__sub_8259B748 : &__imp__sub_8259BE40, node);
        const auto changed = test_support::ChangedAddresses(before, image_, 8, [](uint32_t a) {
            return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
        });
        EXPECT_TRUE(changed.empty()) << std::hex << (changed.empty() ? 0u : changed[0]);
        const std::string text = log.Text();
        const std::string line = look_at_bad ? "SkeletonBase::SolveLookAtNode: node 5 targets node "
                                             : "SkeletonBase::SolveTwoBoneNode: node 1 has the chain ";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    }
}

// The same look-at and chain with the node matrices from 0xFFFFFF80, so that
// nodes 2 to 6 lie at the bottom of the window: the same words as in the
// middle of memory.
TEST_F(SolverNodes, SolversAcrossTheTopOfTheWindowAsInTheMiddle) {
    PlaceNodes(7);
    PlaceChain(2, 1.5f, 5, 6);
    SetI(6, sk::kNodeParent, 1);
    SetI(6, sk::kNodeKind, sk::kKindLookAt);
    SetI(6, sk::kNodeTarget, 0);
    WriteV(Matrix(5) + 48, {5, 4, 1, 1});
    const GuestImage middle = image_.Clone();
    {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = 1;
        __imp__sub_8259BE40(ctx, middle.base());
        ctx.r3 = kObject;
        ctx.r4 = 6;
        __imp__sub_8259B748(ctx, middle.base());
    }
    constexpr uint32_t kTop = 0xFFFFFF80u;
    for (uint32_t w = 0; w < 7 * 64; w += 4) image_.Write<uint32_t>(kTop + w, Word(kMatrices + w));
    image_.Write<uint32_t>(kObject + sk::kMatrices, kTop);
    Solve(&__imp__sub_8259BE40, 1);
    Solve(&__imp__sub_8259B748, 6);
    for (uint32_t w = 0; w < 7 * 64; w += 4)
        EXPECT_EQ(Word(kTop + w), middle.Read<uint32_t>(kMatrices + w)) << "node " << w / 64 << " +" << w % 64;
    for (uint32_t w = 0; w < 7 * sk::kPoseSize; w += 4) EXPECT_EQ(Word(kPoses + w), middle.Read<uint32_t>(kPoses + w));
}

// The walk hands node 3 to the look-at solver and node 5 to the two-bone
// solver after composing the nodes before them: the model's composition and
// solves, and the draw state told of every multiply with its call site.
TEST_F(SolverNodes, TheNodeWalkReachesBothSolvers) {
    PlaceNodes(9);
    SetI(1, sk::kNodeParent, 0);
    SetI(2, sk::kNodeParent, 1);
    SetI(3, sk::kNodeParent, 1);
    SetI(3, sk::kNodeKind, sk::kKindLookAt);
    SetI(3, sk::kNodeTarget, 2);
    SetI(5, sk::kNodeParent, 3);
    SetI(5, sk::kNodeKind, sk::kKindTwoBone);
    SetI(5, sk::kNodeChainRoot, 6);
    SetI(5, sk::kNodeChainMiddle, 7);
    SetI(5, sk::kNodeTarget, 8);
    SetI(6, sk::kNodeKind, 9);  // the chain's joints are left to the solver
    SetI(7, sk::kNodeKind, 9);
    SetI(8, sk::kNodeKind, 9);
    SetF(6, sk::kNodeBoneLength, 3);
    SetF(7, sk::kNodeBoneLength, 2.5f);
    SetI(8, sk::kNodePositionSource, 4);
    SetI(8, sk::kNodePoleSource, 0);
    const GuestImage expected = image_.Clone();
    const solver_model::Model model = ModelOf(expected);
    auto m = [&](uint32_t i) { return Matrix(i); };
    matrix_math::Multiply(expected.base(), m(0), m(0), kObject + sk::kBaseMatrix);
    matrix_math::Multiply(expected.base(), m(1), m(1), m(0));
    matrix_math::Multiply(expected.base(), m(2), m(2), m(1));
    model.LookAt(kObject, 3);
    model.TwoBone(kObject, 5);
    test_support::MatrixHookCalls hooks;
    Run(&__imp__sub_8259C3A8, {kObject});
    ExpectArraysAsModel(expected, 9);
    std::vector<uint32_t> callers;
    for (const auto& c : hooks.Multiplies()) callers.push_back(c.caller);
    EXPECT_EQ(callers, (std::vector<uint32_t>{sk::kRootMultiplyReturn, sk::kFirstPassMultiplyReturn,
                                              sk::kFirstPassMultiplyReturn, calls::kLookAtParent,
                                              kRotateYTag, kRotateZTag, calls::kLookAtTwistProduct,
                                              calls::kLookAtFrameProduct, calls::kChainParent, calls::kChainTarget,
                                              kRotateYTag, kRotateZTag, calls::kChainAim, calls::kChainTwistProduct,
                                              calls::kChainFrameProduct, calls::kChainMiddleProduct}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
