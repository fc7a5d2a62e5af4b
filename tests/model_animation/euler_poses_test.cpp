// The node poses from Euler angles in their translated forms, against a host
// model written from the posing's rules: the angle wrap in single precision,
// the identity turned about x, y and z through the rotation natives, times
// the base matrix through the product native, the translation put into row
// 3. Both constant sets; the edge cases as a table, a seeded sweep of the
// wrap, the kind-word gates of both passes, second-pass ranges out of the
// arrays on a canary image, and node matrices crossing the top of the window.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "skeleton_fixture.h"
#include "support/differential.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;
using test_support::GuestImage;
using test_support::physics::TitleK;

constexpr uint32_t kHostLocal = kScratch + 0x180000;    // the host model's matrix being built
constexpr uint32_t kHostScratch = kScratch + 0x181000;  // the rotation natives' scratch

bool OutsideStack(uint32_t a) {
    return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
}

// The wrap of one angle as the posing states it: h = pi (single) with a's
// sign; t = (a + h) * K1; k = t truncated to a saturating signed word (a NaN
// gives the lowest); a' = -(k * K2 - a), one fused step. A NaN angle comes
// back quieted with its sign (the fused step's NaN is its addend's).
// The host's arithmetic with denormals kept, whatever flush mode the last
// translated vector code left in the control register.
class HostRounding {
public:
    HostRounding() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~kFlushBits); }
    ~HostRounding() { _mm_setcsr(saved_); }
    HostRounding(const HostRounding&) = delete;
    HostRounding& operator=(const HostRounding&) = delete;

private:
    static constexpr uint32_t kFlushBits = 0x8040u;
    uint32_t saved_;
};

uint32_t HostWrap(uint32_t bits, ConstantSet set) {
    const HostRounding rounding;
    const float a = std::bit_cast<float>(bits);
    if (std::isnan(a)) return bits | 0x00400000u;
    const float h = std::bit_cast<float>(sk::kPiBits | (bits & 0x80000000u));
    const float t = (a + h) * TitleK(sk::kTurnsPerRadian, set);
    int32_t k;
    if (std::isnan(t) || t <= -2147483648.0f)
        k = INT32_MIN;
    else if (t >= 2147483648.0f)
        k = INT32_MAX;
    else
        k = static_cast<int32_t>(t);
    const float kf = static_cast<float>(k);
    return std::bit_cast<uint32_t>(-std::fmaf(kf, TitleK(sk::kFullTurn, set), -a));
}

class EulerPoses : public SkeletonWorld {
protected:
    void UseSet(ConstantSet set) {
        set_ = set;
        test_support::physics::WriteTitleConstants(image_, set);
    }
    // Pose record n: translation (n + 1.5, -2n, 0.25n), angles a, b, c.
    void WritePose(uint32_t record, uint32_t n, float a, float b, float c) {
        const float words[] = {n + 1.5f, -2.0f * n, 0.25f * n, 1.0f, a, b, c, 1.0f};
        for (uint32_t k = 0; k < 8; ++k) image_.Write<float>(record + 4 * k, words[k]);
    }
    uint32_t SecondPose(uint32_t j) const { return Word(kObject + sk::kSecondPoses) + sk::kPoseSize * j; }
    uint32_t BaseMatrix(uint32_t n) const { return Word(kObject + sk::kBaseMatrices) + sk::kMatrixSize * n; }

    // The host model of one node's pose on `expected`: optionally the wrap
    // stored back, then the identity turned about x, y, z, times the base
    // matrix, row 3's x, y and z from the translation.
    void HostPose(const GuestImage& expected, uint32_t node, uint32_t pose, bool wrap) const {
        if (wrap)
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t at = pose + sk::kPoseAngles + 4 * k;
                expected.Write<uint32_t>(at, HostWrap(expected.Read<uint32_t>(at), set_));
            }
        for (uint32_t k = 0; k < 16; ++k) expected.Write<float>(kHostLocal + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        uint8_t* b = expected.base();
        matrix_math::RotateX(b, kHostLocal, kHostLocal, pose + sk::kPoseAngles + 0, kHostScratch);
        matrix_math::RotateY(b, kHostLocal, kHostLocal, pose + sk::kPoseAngles + 4, kHostScratch);
        matrix_math::RotateZ(b, kHostLocal, kHostLocal, pose + sk::kPoseAngles + 8, kHostScratch);
        const uint32_t out = expected.Read<uint32_t>(kObject + sk::kMatrices) + sk::kMatrixSize * node;
        matrix_math::Multiply(b, out, kHostLocal, expected.Read<uint32_t>(kObject + sk::kBaseMatrices) + 64 * node);
        for (uint32_t k = 0; k < 12; k += 4)
            expected.Write<uint32_t>(out + sk::kRow3 + k, expected.Read<uint32_t>(pose + sk::kPoseTranslation + k));
    }
    // Every word but the stack's and the host model's scratch the same.
    void ExpectImage(const GuestImage& expected) const {
        const auto changed = test_support::ChangedAddresses(expected, image_, 8, [](uint32_t a) {
            return OutsideStack(a) && (a < kHostLocal || a >= kHostScratch + 0x1000);
        });
        EXPECT_TRUE(changed.empty()) << std::hex << "first differing word 0x" << (changed.empty() ? 0u : changed[0]);
    }
    ConstantSet set_ = ConstantSet::kScrambled;
};

// Six nodes: 0 ordinary, 1 kind -3 (ordinary), 2 kind 8, 3 kind 4, then the
// second pass from 4: 4 with 0x80, 5 with 0x100 only.
sb::SkeletonPlan SixNodes() {
    sb::SkeletonPlan plan;
    plan.nodes = {{.kind = 0}, {.parent = 0, .kind = -3}, {.kind = 8}, {.kind = 4}, {.kind = 0x80}, {.kind = 0x100}};
    plan.second_first = 4;
    plan.second_count = 2;
    return plan;
}

TEST_F(EulerPoses, BothPassesMatchTheHostModelOnBothSetsWithEveryProductNoted) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        Place(SixNodes());
        UseSet(set);
        const float angles[6][3] = {{0.3f, -1.2f, 2.9f}, {7.0f, -9.5f, 0.001f}, {1, 2, 3},
                                    {-3.5f, 4.75f, 12.5f}, {4.0f, -5.0f, 9.0f}, {6, 6, 6}};
        for (uint32_t n = 0; n < 6; ++n) WritePose(Pose(n), n, angles[n][0], angles[n][1], angles[n][2]);

        GuestImage expected = image_.Clone();
        for (uint32_t n : {0u, 1u, 3u}) HostPose(expected, n, Pose(n), true);
        {
            test_support::MatrixHookCalls hooks;
            Run(&__imp__sub_8259ACE0, {kObject});
            const auto calls = hooks.Multiplies();
            std::vector<uint32_t> products;  // the product notes of the pass's own call site
            for (const auto& c : calls)
                if (c.caller == sk::kEulerTransformSites.multiply) {
                    products.push_back(c.out);
                    EXPECT_EQ(c.b, BaseMatrix((c.out - kMatrices) / 64));
                }
            EXPECT_EQ(products, (std::vector<uint32_t>{Matrix(0), Matrix(1), Matrix(3)}));
        }
        ExpectImage(expected);

        // The Euler pass: node 4 only, its angles unwrapped (4 and 9 would wrap).
        HostPose(expected, 4, SecondPose(0), false);
        Run(&__imp__sub_8259AF20, {kObject});
        ExpectImage(expected);
        EXPECT_EQ(image_.Read<float>(Pose(4) + sk::kPoseAngles + 8), 9.0f);
    }
}

TEST_F(EulerPoses, PoseBonesDoesBothPassesOnlyForAnAnimatedSkeleton) {
    Place(SixNodes(), 0, false);
    for (uint32_t n = 0; n < 6; ++n) WritePose(Pose(n), n, 4.0f + n, -4.0f, 10.0f);
    const GuestImage before = image_.Clone();
    Run(&__imp__sub_82599C58, {kObject});
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, OutsideStack).empty())
        << "not animated: not even the second-pass Euler node is posed";

    image_.Write<uint32_t>(kObject + sk::kNodeTimes, kNodeTimes);
    GuestImage expected = image_.Clone();
    for (uint32_t n : {0u, 1u, 3u}) HostPose(expected, n, Pose(n), true);
    HostPose(expected, 4, SecondPose(0), false);
    test_support::MatrixHookCalls hooks;
    Run(&__imp__sub_82599C58, {kObject});
    ExpectImage(expected);
    std::vector<uint32_t> callers;
    for (const auto& c : hooks.Multiplies())
        if (c.caller == sk::kPoseBonesSites.multiply || c.caller == sk::kRotateEulerSites.multiply)
            callers.push_back(c.caller);
    EXPECT_EQ(callers, (std::vector<uint32_t>{sk::kPoseBonesSites.multiply, sk::kPoseBonesSites.multiply,
                                              sk::kPoseBonesSites.multiply, sk::kRotateEulerSites.multiply}));
}

// The edge cases, on the plausible set where their meaning shows.
TEST_F(EulerPoses, EdgeCases) {
    enum class Stored { kAsGiven, kWrapped, kMinusQuarter };
    struct Case {
        const char* name;
        int32_t kind;   // node 1's kind
        bool second;    // node 1 in the second pass (S = 1, M = 1)
        float angle;    // its three angles
        bool posed;     // by the pass that owns it
        Stored stored;  // its angles afterwards
    };
    const float three_halves = static_cast<float>(3 * M_PI / 2);
    const Case cases[] = {
        // 0 wraps to -0 (-(0 * K2 - 0)); the rotations by -0 leave the base.
        {"ZeroAnglesGiveTheBaseWithTheTranslation", 0, false, 0.0f, true, Stored::kWrapped},
        {"ThreeHalfTurnsStoredAsMinusAQuarter", 0, false, three_halves, true, Stored::kMinusQuarter},
        {"ThreeHalfTurnsUnchangedOnASecondPassEulerNode", 0x80, true, three_halves, true, Stored::kAsGiven},
        {"KindEightKeepsItsMatrix", 8, false, 1.0f, false, Stored::kAsGiven},
        {"KindSixteenKeepsItsMatrix", 16, false, 1.0f, false, Stored::kAsGiven},
        {"SoftNodeWithoutEightyIsNotPosed", 0x100, true, 1.0f, false, Stored::kAsGiven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sb::SkeletonPlan plan;
        plan.nodes = {{.kind = 0}, {.kind = c.kind}};
        plan.second_first = c.second ? 1 : 0;
        plan.second_count = c.second ? 1 : 0;
        Place(plan);
        UseSet(ConstantSet::kPlausible);
        WritePose(Pose(1), 1, c.angle, c.angle, c.angle);
        const GuestImage before = image_.Clone();
        Run(&__imp__sub_8259ACE0, {kObject});
        Run(&__imp__sub_8259AF20, {kObject});
        for (uint32_t k = 0; k < 3; ++k) {
            const float stored = image_.Read<float>(Pose(1) + sk::kPoseAngles + 4 * k);
            if (c.stored == Stored::kMinusQuarter) { EXPECT_NEAR(stored, -M_PI / 2, 1e-6); }
            if (c.stored == Stored::kWrapped) { EXPECT_EQ(Bits(stored), HostWrap(Bits(c.angle), set_)); }
            if (c.stored == Stored::kAsGiven) { EXPECT_EQ(Bits(stored), Bits(c.angle)); }
        }
        for (uint32_t k = 0; k < 16; ++k) {
            const uint32_t word = Word(Matrix(1) + 4 * k);
            if (!c.posed) {
                EXPECT_EQ(word, before.Read<uint32_t>(Matrix(1) + 4 * k)) << k;
            } else if (c.angle == 0.0f) {
                EXPECT_EQ(word, k >= 12 && k < 15 ? before.Read<uint32_t>(Pose(1) + 4 * (k - 12))
                                                  : before.Read<uint32_t>(BaseMatrix(1) + 4 * k))
                    << k;
            }
        }
        if (c.posed) {
            GuestImage expected = before.Clone();
            HostPose(expected, 1, c.second ? SecondPose(0) : Pose(1), c.stored != Stored::kAsGiven);
            for (uint32_t k = 0; k < 64; k += 4)
                EXPECT_EQ(Word(Matrix(1) + k), expected.Read<uint32_t>(Matrix(1) + k)) << k;
        }
    }
}

// The wrap over a seeded sweep on 85 nodes' angles, both sets: every stored
// word as the host model gives it.
TEST_F(EulerPoses, AngleWrapSweepStoresTheHostModelsWords) {
    const float pi = static_cast<float>(M_PI);
    std::vector<uint32_t> angles = {Bits(0.0f), Bits(-0.0f), 0x7FC00000u, 0xFFC00001u, 0x7F800001u, 0xFF812345u,
                                    Bits(INFINITY), Bits(-INFINITY), Bits(3 * pi / 2), Bits(-3 * pi / 2),
                                    Bits(static_cast<float>(2147483648.0 * 2 * M_PI)),
                                    Bits(static_cast<float>(-2147483648.0 * 2 * M_PI)), Bits(3.0e38f), 1u,
                                    0x80000001u, Bits(pi), Bits(-pi), Bits(std::nextafter(pi, 4.0f))};
    for (int m = -9; m <= 9; ++m) angles.push_back(Bits(static_cast<float>(m * M_PI)));
    std::mt19937 random(102);
    std::uniform_real_distribution<float> wide(-200.0f, 200.0f);
    while (angles.size() % 3 != 0 || angles.size() < 255) angles.push_back(Bits(wide(random)));
    const uint32_t nodes = static_cast<uint32_t>(angles.size() / 3);
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        Place(Row(nodes));
        UseSet(set);
        for (uint32_t i = 0; i < angles.size(); ++i) image_.Write<uint32_t>(Pose(i / 3) + sk::kPoseAngles + 4 * (i % 3), angles[i]);
        Run(&__imp__sub_8259ACE0, {kObject});
        for (uint32_t i = 0; i < angles.size(); ++i)
            EXPECT_EQ(Word(Pose(i / 3) + sk::kPoseAngles + 4 * (i % 3)), HostWrap(angles[i], set))
                << std::hex << "angle 0x" << angles[i];
    }
    // Meaning on the plausible set: finite angles land within half a turn
    // (the k of 2^31 turns saturates and leaves a large remainder).
    Place(Row(1));
    UseSet(ConstantSet::kPlausible);
    for (float a : {5.0f, -5.0f, 100.0f, 3 * pi, -3 * pi, 4 * pi}) {
        image_.Write<float>(Pose(0) + sk::kPoseAngles, a);
        Run(&__imp__sub_8259ACE0, {kObject});
        const float wrapped = image_.Read<float>(Pose(0) + sk::kPoseAngles);
        EXPECT_LE(std::fabs(wrapped), pi + 1e-5f) << a;
        EXPECT_NEAR(std::remainder(wrapped - a, 2 * M_PI), 0.0, 1e-4) << a;
    }
}

// Which kinds each pass poses: the ordinary pass a signed kind below 5, the
// Euler pass a second-pass kind with 0x80.
TEST_F(EulerPoses, KindWordGates) {
    struct Gate {
        int32_t kind;
        bool ordinary, euler;
    };
    const Gate gates[] = {{4, true, false},       {5, false, false},     {8, false, false},
                          {16, false, false},     {0x80, false, true},   {0x100, false, false},
                          {0x180, false, true},   {-1, true, true},      {INT32_MIN, true, false}};
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.kind);
        for (bool second : {false, true}) {
            sb::SkeletonPlan plan;
            plan.nodes = {{.kind = 0}, {.kind = g.kind}};
            plan.second_first = 1;
            plan.second_count = second ? 1 : 0;
            Place(plan);
            WritePose(Pose(1), 1, 5.0f, -5.0f, 7.0f);
            const uint32_t before = Word(Matrix(1) + sk::kRow3);
            Run(&__imp__sub_8259ACE0, {kObject});
            EXPECT_EQ(Word(Matrix(1) + sk::kRow3) != before, g.ordinary);
            EXPECT_EQ(image_.Read<float>(Pose(1) + sk::kPoseAngles) != 5.0f, g.ordinary) << "wrapped";
            image_.Write<uint32_t>(Matrix(1) + sk::kRow3, before);
            Run(&__imp__sub_8259AF20, {kObject});
            EXPECT_EQ(Word(Matrix(1) + sk::kRow3) != before, second && g.euler) << "second pass " << second;
        }
    }
}

// Second-pass ranges beyond the node records and a negative N: nothing
// outside the arrays is written, the nodes in range are posed.
TEST_F(EulerPoses, SecondPassRangesOutsideTheArraysWriteNothingOutside) {
    struct Hostile {
        const char* name;
        int32_t first, count, node_count;
        std::vector<uint32_t> posed;  // second-pass nodes posed
    };
    const Hostile cases[] = {
        {"PastN", 2, 6, 4, {2, 3}},
        {"FromBelowZero", -2, 4, 4, {0, 1}},
        {"BeyondN", 5, 2, 4, {}},
        {"NegativeN", 0, 2, -5, {}},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        sb::SkeletonPlan plan;
        plan.nodes.assign(8, {.kind = 0x80});
        plan.node_count = c.node_count;
        plan.second_first = c.first;
        plan.second_count = c.count;
        Place(plan);
        // Node matrices and pose records beyond N hold canaries the title's
        // unchecked pass would overwrite.
        sb::WriteMatrices(image_, kMatrices, 8, 5);
        // Pose records wherever +140 reaches, angles 0.5.
        for (uint32_t k = 0; k < 12; ++k) WritePose(kPoses + sk::kPoseSize * k - 2 * sk::kPoseSize, k, 0.5f, 0.5f, 0.5f);
        image_.Write<uint32_t>(kObject + sk::kSecondPoses, kPoses + sk::kPoseSize * static_cast<uint32_t>(c.first));
        GuestImage expected = image_.Clone();
        for (uint32_t n : c.posed) HostPose(expected, n, kPoses + sk::kPoseSize * n, false);
        Run(&__imp__sub_8259AF20, {kObject});
        ExpectImage(expected);
        Run(&__imp__sub_8259ACE0, {kObject});  // every node has kind 0x80: nothing
        ExpectImage(expected);
    }
}

// Node matrices from 0xFFFFFFC0: node 0 below the top, node 1 at the bottom
// of the window; the same words as the same skeleton in the middle.
TEST_F(EulerPoses, MatricesCrossingTheTopOfTheWindowArePosedThroughTheWrap) {
    Place(Row(2));
    WritePose(Pose(0), 0, 1.0f, 2.0f, 3.0f);
    WritePose(Pose(1), 1, -1.0f, 8.0f, 0.5f);
    const GuestImage reference = image_.Clone();
    {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        __imp__sub_8259ACE0(ctx, reference.base());
    }
    constexpr uint32_t kTop = 0xFFFFFFC0u;
    image_.Write<uint32_t>(kObject + sk::kMatrices, kTop);
    Run(&__imp__sub_8259ACE0, {kObject});
    for (uint32_t w = 0; w < 128; w += 4) EXPECT_EQ(Word(kTop + w), reference.Read<uint32_t>(kMatrices + w)) << w;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
