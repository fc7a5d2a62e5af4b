// The translated edge push-out of one hull out of another: the push along
// the crossing edges' normal by their separation, added to the push carried
// in, the contact at the point of B's edge between where it enters and
// leaves A; what leaves the contact alone; and the repeat's end on a pass
// without progress or at its pass limit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "hull_push_fixture.h"
#include "support/once_log_child.h"
#include "support/text_count.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// The least separation, a double just above a float, so that a separation
// equal to that float is below it only when compared in double precision.
constexpr float kLeastAsFloat = 17.0f / 2048.0f;
const double kLeast = static_cast<double>(kLeastAsFloat) + std::ldexp(1.0, -40);

// Parameters of the segment tests' crossings: B's edge enters A at 0.125 and
// leaves it at 0.625.
constexpr float kEntry = 0.125f;
constexpr float kExit = 0.625f;

class HullEdgePushOuts : public HullPushWorld {
protected:
    HullEdgePushOuts() {
        image_.Write<uint64_t>(kEdgeLeastWord, std::bit_cast<uint64_t>(kLeast));
        BindHullSlots();
        SegmentTest([this](uint32_t, uint32_t, uint32_t, float& entry, float& exit) {
            ++segment_tests_;
            entry = kEntry;
            exit = kExit;
            return true;
        });
    }
    // A: one edge along x at height za, its corners numbered 2 (start) and
    // 1 (end) behind an unused corner 0.
    void EdgeA(float za) {
        Hull(kShapeA, {{9, 9, 9, 1}, {1, 0, za, 1}, {-1, 0, za, 1}}, {}, {{2, 1, {7, 7, 7, 0}}});
    }
    // B: edges along y at the given heights and x positions; edge e runs
    // from corner 2e + 1 to corner 2e. Its face direction's z is `dir_z`.
    void EdgesB(const std::vector<std::pair<float, float>>& x_and_z, float dir_z) {
        std::vector<Vec4> corners;
        std::vector<HullEdge> edges;
        for (uint32_t e = 0; e < x_and_z.size(); ++e) {
            const auto [x, z] = x_and_z[e];
            corners.push_back({x, 1, z, 1});
            corners.push_back({x, -1, z, 1});
            edges.push_back({2 * e + 1, 2 * e, {0, 0, dir_z, 0}});
        }
        Hull(kShapeB, corners, {}, edges);
    }

    uint32_t segment_tests_ = 0;
};

struct EdgeCase {
    const char* name;
    float za;
    float zb;
    float dir_z;      // z of B's face direction for the edge
    float push_z;     // z of the query's push direction (y is 0.6)
    bool flipped;     // the normal turned by FLIP
};

class EdgePushOut : public HullEdgePushOuts, public testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgePushOut, PushesAlongTheEdgesNormalByTheirSeparation) {
    const EdgeCase& p = GetParam();
    EdgeA(p.za);
    EdgesB({{0.25f, p.zb}}, p.dir_z);
    // The push carried in: 0.125 along z.
    CarryIn({0, 0, 1, 0}, 0.125f, {0, 0.6f, p.push_z, 0});
    Run(&sub_820BDA48);
    ASSERT_FALSE(ran_away_);

    const float n_z = p.flipped ? Product(kOne, kMinusOne) : kOne;
    const float sep = Product(Sum(p.zb, -Sum(p.za, 0.125f)), n_z);
    ASSERT_GE(sep, kLeastAsFloat) << "the case must be a candidate";
    const float push_z = Sum(0.125f, Product(n_z, sep));
    const float length = std::sqrt(Product(push_z, push_z));
    const float scale = Quotient(kOne, length);
    EXPECT_EQ(F(kContact + 48), length);
    EXPECT_EQ(W(kContact + 52), Bits(kZero));
    // The normal: the push scaled to U / its length, w the one word scaled.
    EXPECT_EQ(Words(kContact + 16),
              (std::array<uint32_t, 4>{Bits(Product(0.0f, scale)), Bits(Product(0.0f, scale)),
                                       Bits(Product(push_z, scale)), Bits(Product(kOne, scale))}));
    EXPECT_EQ(Words(kContact + 32), Words(kContact + 16));
    // The point of B's edge (from (0.25, -1) to (0.25, 1)) at the mean of
    // the parameters where it enters and leaves A.
    const float t = Product(Sum(kExit, kEntry), kHalf);
    EXPECT_EQ(Words(kContact + 0),
              (std::array<uint32_t, 4>{Bits(0.25f), Bits(Sum(-1.0f, -Product(-2.0f, t))), Bits(p.zb), Bits(kOne)}));
    // Two passes: one that pushes, one that finds the edges no longer apart.
    EXPECT_EQ(segment_tests_, 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgePushOut,
    testing::Values(EdgeCase{"BAboveA", 0.5f, 0.875f, -1.0f, 0.8f, false},
                    // The face direction agrees with the normal, which is turned by FLIP.
                    EdgeCase{"BBelowAWithTheNormalTurned", 0.5f, 0.125f, 1.0f, -0.8f, true}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(HullEdgePushOuts, PassesAddUpAndTheLastChosenPointIsTheContacts) {
    // B's edge 0 lies 0.25 beyond A's moved edge, edge 1 0.75: the first
    // pass takes edge 0 (the shorter travel), the second edge 1, which the
    // first push has not cleared.
    EdgeA(0.5f);
    EdgesB({{0.25f, 0.875f}, {-0.375f, 1.375f}}, -1.0f);
    CarryIn({0, 0, 1, 0}, 0.125f, {0, 0.6f, 0.8f, 0});
    Run(&sub_820BDA48);
    ASSERT_FALSE(ran_away_);
    float push_z = 0.125f;
    for (float zb : {0.875f, 1.375f}) push_z = Sum(push_z, Product(kOne, Product(Sum(zb, -Sum(0.5f, push_z)), kOne)));
    EXPECT_EQ(F(kContact + 48), std::sqrt(Product(push_z, push_z)));
    EXPECT_EQ(F(kContact + 0), -0.375f);
    EXPECT_EQ(F(kContact + 8), 1.375f);
    EXPECT_EQ(segment_tests_, 3u * 3u);  // three passes, A's edge and B's two
}

// Cases that leave the contact as it was.
enum class Untouched {
    kSeparationAtTheLeastInFloat,
    kPushDirectionAway,
    kBMissesAsEdge,
    kAMissesBsEdge,
    kNoEdgesInA,
    kNaNCornerInA,
    kNaNCornerInB,
};
struct UntouchedCase {
    const char* name;
    Untouched what;
};
class EdgePushOutLeavesTheContact : public HullEdgePushOuts, public testing::WithParamInterface<UntouchedCase> {};

TEST_P(EdgePushOutLeavesTheContact, AndEnds) {
    const Untouched what = GetParam().what;
    EdgeA(0.5f);
    // B 0.25 beyond A's moved edge, unless the case moves it.
    EdgesB({{0.25f, 0.875f}}, -1.0f);
    Vec4 push = {0, 0.6f, 0.8f, 0};
    switch (what) {
        case Untouched::kSeparationAtTheLeastInFloat:
            // (z_b - z_a) times U is the least separation's float, below the
            // double that the title holds.
            EdgesB({{0.25f, 0.625f + 1.0f / 128.0f}}, -1.0f);
            ASSERT_EQ(Product(Sum(0.625f + 1.0f / 128.0f, -0.625f), kOne), kLeastAsFloat);
            break;
        case Untouched::kPushDirectionAway: push = {0, 0.6f, -0.8f, 0}; break;
        case Untouched::kBMissesAsEdge:
        case Untouched::kAMissesBsEdge: {
            const uint32_t misses = what == Untouched::kBMissesAsEdge ? kShapeB : kShapeA;
            SegmentTest([this, misses](uint32_t hull, uint32_t, uint32_t, float& entry, float& exit) {
                ++segment_tests_;
                entry = kEntry;
                exit = kExit;
                return hull != misses;
            });
            break;
        }
        case Untouched::kNoEdgesInA: Hull(kShapeA, {{1, 0, 0.5f, 1}, {-1, 0, 0.5f, 1}}, {}); break;
        case Untouched::kNaNCornerInA:
            ph::WriteVec4(image_, CornerAt(kShapeA, 2), {std::numeric_limits<float>::quiet_NaN(), 0, 0.5f, 1});
            break;
        case Untouched::kNaNCornerInB:
            ph::WriteVec4(image_, CornerAt(kShapeB, 0), {0.25f, 1, std::numeric_limits<float>::quiet_NaN(), 1});
            break;
    }
    CarryIn({0, 0, 1, 0}, 0.125f, push);
    const auto before = ContactWords();
    Run(&sub_820BDA48);
    EXPECT_FALSE(ran_away_);
    EXPECT_EQ(ContactWords(), before);
    if (what == Untouched::kNoEdgesInA) {
        EXPECT_EQ(segment_tests_, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgePushOutLeavesTheContact,
    testing::Values(UntouchedCase{"SeparationAtTheLeastInFloat", Untouched::kSeparationAtTheLeastInFloat},
                    UntouchedCase{"PushDirectionAway", Untouched::kPushDirectionAway},
                    UntouchedCase{"BMissesAsEdge", Untouched::kBMissesAsEdge},
                    UntouchedCase{"AMissesBsEdge", Untouched::kAMissesBsEdge},
                    UntouchedCase{"NoEdgesInA", Untouched::kNoEdgesInA},
                    UntouchedCase{"NaNCornerInA", Untouched::kNaNCornerInA},
                    UntouchedCase{"NaNCornerInB", Untouched::kNaNCornerInB}),
    [](const testing::TestParamInfo<UntouchedCase>& info) { return std::string(info.param.name); });

TEST_F(HullEdgePushOuts, APassThatLeavesThePushUnchangedEndsTheRepeatWithOneErrorLine) {
    const std::string text = test_support::LogOfAChild("QEL_HULLEDGE_LOG", "hulledge", [&] {
        // A least separation below zero (and above Z) makes touching edges a
        // candidate whose push is zero: the title repeats that pass forever.
        image_.Write<uint64_t>(kEdgeLeastWord, std::bit_cast<uint64_t>(-0.0078125));
        EdgeA(0.5f);
        EdgesB({{0.25f, 0.625f}}, -1.0f);
        for (int run = 0; run < 2; ++run) {
            CarryIn({0, 0, 1, 0}, 0.125f, {0, 0.6f, 0.8f, 0});
            Run(&sub_820BDA48);
        }
        if (ran_away_) std::exit(3);
        // Two passes each: the first sets the push's w to the one word, the
        // second leaves it as it was; the push is the one carried in, its
        // length the depth.
        if (segment_tests_ != 2 * 2 * 2) std::exit(4);
        if (F(kContact + 48) != std::sqrt(Product(0.125f, 0.125f))) std::exit(5);
    });
    EXPECT_EQ(test_support::Occurrences(text, "the edge repeat ended"), 1u) << text;
    EXPECT_NE(text.find("HullHull::PushOutEdges: the edge repeat ended after 2 passes (a pass left the push unchanged)"),
              std::string::npos)
        << text;
}

TEST_F(HullEdgePushOuts, ARepeatThatKeepsMovingEndsAtThePassLimit) {
    const std::string text = test_support::LogOfAChild("QEL_HULLEDGE_LOG", "hulledge", [&] {
        EdgeA(0.5f);
        EdgesB({{0.25f, 0.875f}}, -1.0f);
        CarryIn({0, 0, 1, 0}, 0.125f, {0, 0.6f, 0.8f, 0});
        // A B whose edge rises by 2 with every test of it against A, so
        // that every pass finds it beyond A's moved edge again.
        const GuestImage* image = &image_;
        SegmentTest([this, image](uint32_t hull, uint32_t, uint32_t, float& entry, float& exit) {
            ++segment_tests_;
            if (hull == kShapeA) {
                for (uint32_t i = 0; i < 2; ++i)
                    image->Write<float>(CornerAt(kShapeB, i) + 8, image->Read<float>(CornerAt(kShapeB, i) + 8) + 2.0f);
            }
            entry = kEntry;
            exit = kExit;
            return true;
        });
        Run(&sub_820BDA48);
        if (ran_away_) std::exit(3);
        if (segment_tests_ != 2 * 256) std::exit(4);
        if (!(F(kContact + 48) > 256.0f)) std::exit(5);
    });
    EXPECT_EQ(test_support::Occurrences(text, "the edge repeat ended"), 1u) << text;
    EXPECT_NE(text.find("the edge repeat ended after 256 passes (pass limit reached)"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
