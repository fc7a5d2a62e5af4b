// The translated push-outs of two spheres and of one hull's corners out of
// another: what the contact holds after each (the push, its length, the
// point), what leaves the contact alone, and the corner repeat's end on a
// pass without progress or at its pass limit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hull_push_fixture.h"
#include "support/once_log_child.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820BF690)

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

class SphereHullPushOuts : public HullPushWorld {};

// --- two spheres ---

struct SpherePair {
    const char* name;
    Vec4 a;
    float ra;
    float rb;
};

class SphereSpherePushOut : public SphereHullPushOuts, public testing::WithParamInterface<SpherePair> {};

TEST_P(SphereSpherePushOut, PushesAlongTheLineOfCentresByTheOverlap) {
    const SpherePair& p = GetParam();
    const Vec4 b = {0.25f, -0.5f, 0.125f, 1.0f};
    Sphere(kShapeA, {b[0] + p.a[0], b[1] + p.a[1], b[2] + p.a[2], 1.0f}, p.ra);
    Sphere(kShapeB, b, p.rb);
    Run(&sub_820BD8F8);

    float v[3], dd = 0.0f;
    for (int k = 0; k < 3; ++k) v[k] = F(kShapeA + 48 + 4 * k) - F(kShapeB + 48 + 4 * k);
    dd = Sum(Sum(0.0f, Product(v[2], v[2])), Sum(Product(v[1], v[1]), Product(v[0], v[0])));
    const float r = Sum(p.rb, p.ra);
    const float dist = std::sqrt(dd);
    ASSERT_LE(dd, Product(r, r)) << "the case must overlap";
    EXPECT_EQ(F(kContact + 48), Sum(r, -dist));
    EXPECT_EQ(W(kContact + 52), Bits(kZero));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(F(kContact + 0 + 4 * k), Product(Sum(F(kShapeA + 48 + 4 * k), F(kShapeB + 48 + 4 * k)), kHalf)) << k;
    }
    if (dist < kTiny) {
        // The fixed axis, all four words.
        EXPECT_EQ(Words(kContact + 16), (std::array<uint32_t, 4>{Bits(kZero), Bits(kZero), Bits(kOne), Bits(kZero)}));
    } else {
        const float scale = Quotient(kOne, dist);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(F(kContact + 16 + 4 * k), Product(v[k], scale)) << k;
        EXPECT_GT(F(kContact + 16) * p.a[0] + F(kContact + 20) * p.a[1] + F(kContact + 24) * p.a[2], 0.0f)
            << "the normal points from B to A";
    }
    EXPECT_EQ(Words(kContact + 32), Words(kContact + 16));  // the direction is the normal
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereSpherePushOut,
    testing::Values(SpherePair{"AlongX", {0.5f, 0, 0, 0}, 0.75f, 0.5f},
                    SpherePair{"Oblique", {0.375f, -0.25f, 0.5f, 0}, 0.5f, 0.625f},
                    // 0.75 = 0.25 + 0.5 exactly: touching counts as overlap, depth zero.
                    SpherePair{"TouchingCountsAsOverlap", {0, 0.75f, 0, 0}, 0.25f, 0.5f},
                    SpherePair{"CentresCloserThanTinyTakeTheFixedAxis", {0.03125f, 0, 0.03125f, 0}, 0.5f, 0.5f},
                    SpherePair{"SameCentre", {0, 0, 0, 0}, 0.5f, 0.25f}),
    [](const testing::TestParamInfo<SpherePair>& info) { return std::string(info.param.name); });

TEST_F(SphereHullPushOuts, SpheresApartLeaveTheContactAlone) {
    Sphere(kShapeA, {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
    Sphere(kShapeB, {0.0f, 0.0f, 0.0f, 1.0f}, 0.4375f);
    const auto before = ContactWords();
    Run(&sub_820BD8F8);
    EXPECT_EQ(ContactWords(), before);
}

// --- a sphere and a box: both orders reach the one push-out with the
// sphere's role in r4 ---

TEST_F(SphereHullPushOuts, SphereBoxAndBoxSphereTailCallThePushOutWithTheSpheresRole) {
    constexpr uint32_t kPushOut = 0x820BF690u;
    fakes_.BindBody(kPushOut);
    const std::pair<PPCFunc*, uint64_t> entries[] = {{&sub_820BFBA8, 0}, {&sub_820BFBB0, 1}};
    for (const auto& [entry, role] : entries) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        ctx.r4 = 0xFFFFFFFF00000077ull;
        ctx.lr = 0x82ABCDEFull;
        entry(ctx, image_.base());
        const auto calls = fakes_.CallsTo(kPushOut);
        ASSERT_EQ(calls.size(), role + 1);
        EXPECT_EQ(calls.back().at_entry.r3, kQuery);
        EXPECT_EQ(calls.back().at_entry.r4, role);
        // A tail call: the caller's return address and stack pointer.
        EXPECT_EQ(calls.back().at_entry.lr, 0x82ABCDEFull);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r1), kEntryR1);
    }
}

// --- one hull's corners out of another ---

TEST_F(SphereHullPushOuts, ACornerInsideIsPushedOutAlongTheChosenFaceAndTheCarriedPushGrows) {
    BindHullSlots();
    UnitCubeB();
    // A's corner 0 lies outside B; corner 1, moved by the carried push
    // (0.125 along +x), lies 0.125 inside B's +x face.
    Hull(kShapeA, {{3.0f, 3.0f, 3.0f, 1.0f}, {0.75f, 0.25f, -0.5f, 1.0f}}, {});
    CarryIn({1, 0, 0, 0}, 0.125f, {0.8f, 0.6f, 0, 0});
    Run(&sub_820BDE40);
    EXPECT_FALSE(ran_away_);
    // The +y face's depth is 0.75 at cosine 0.6 (travel 1.25); the +x
    // face's 0.125 at 0.8 (travel 0.15625) wins. The push is along +x by 0.125 +
    // slop, added to the carried 0.125.
    const float length = Sum(0.125f, Sum(0.125f, kSlop));
    EXPECT_EQ(F(kContact + 48), length);
    EXPECT_EQ(F(kContact + 16), Product(length, Quotient(kOne, length)));
    EXPECT_EQ(F(kContact + 20), 0.0f);
    EXPECT_EQ(W(kContact + 52), Bits(kZero));
    // The point is B's corner with the index of the A corner that chose a face.
    EXPECT_EQ(Words(kContact + 0), Words(CornerAt(kShapeB, 1)));
}

TEST_F(SphereHullPushOuts, EachInsideCornerAddsItsPushAndTheLastChoosesThePoint) {
    BindHullSlots();
    UnitCubeB();
    // Corner 0 is pushed out through +x by 0.5 + slop; corner 1, moved by
    // that push, still lies inside and is pushed by its own depth + slop.
    // The next pass finds neither inside.
    Hull(kShapeA, {{0.5f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}, {});
    CarryIn({1, 0, 0, 0}, 0.0f, {1, 0, 0, 0});
    Run(&sub_820BDE40);
    EXPECT_FALSE(ran_away_);
    const float first = Sum(0.5f, kSlop);
    const float second = Sum(Sum(1.0f, -first), kSlop);
    EXPECT_EQ(F(kContact + 48), Sum(first, second));
    EXPECT_EQ(Words(kContact + 0), Words(CornerAt(kShapeB, 1)));
    EXPECT_EQ(point_tests_, 4u);  // two corners, two passes
}

TEST_F(SphereHullPushOuts, NoCornerInsideLeavesTheContactAloneEvenWithAPushCarriedIn) {
    BindHullSlots();
    UnitCubeB();
    Hull(kShapeA, {{0.5f, 0.0f, 0.0f, 1.0f}}, {});
    // The carried push already moves the corner clear of B.
    CarryIn({0, 1, 0, 0}, 2.0f, {1, 0, 0, 0});
    const auto before = ContactWords();
    Run(&sub_820BDE40);
    EXPECT_EQ(ContactWords(), before);
}

TEST_F(SphereHullPushOuts, AHullWithoutCornersLeavesTheContactAlone) {
    BindHullSlots();
    UnitCubeB();
    Hull(kShapeA, {}, {});
    CarryIn({1, 0, 0, 0}, 0.5f, {1, 0, 0, 0});
    const auto before = ContactWords();
    Run(&sub_820BDE40);
    EXPECT_EQ(ContactWords(), before);
    EXPECT_EQ(point_tests_, 0u);
}

// A pass that finds a corner inside but moves nothing ends the repeat: a
// hull whose only face looks away from the push direction, and a NaN
// corner, which no face's travel beats. The title repeats these forever.
struct Stuck {
    const char* name;
    Vec4 corner;
    float face_normal_x;
};
class CornerRepeatWithoutProgress : public SphereHullPushOuts, public testing::WithParamInterface<Stuck> {};

TEST_P(CornerRepeatWithoutProgress, EndsWithNoContactAndOneErrorLine) {
    const Stuck& p = GetParam();
    const std::string text = test_support::LogOfAChild("QEL_HULLPUSH_LOG", "hullpush", [&] {
        BindHullSlots();
        Hull(kShapeB, {{0, 0, 0, 1}}, {{1.0f, {p.face_normal_x, 0, 0, 0}}});
        Hull(kShapeA, {p.corner}, {});
        CarryIn({1, 0, 0, 0}, 0.0f, {1, 0, 0, 0});
        const auto before = ContactWords();
        Run(&sub_820BDE40);
        Run(&sub_820BDE40);
        if (ran_away_ || ContactWords() != before) std::exit(3);
    });
    size_t lines = 0;
    for (size_t at = text.find("the corner repeat ended"); at != std::string::npos;
         at = text.find("the corner repeat ended", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
    EXPECT_NE(text.find("a pass left the push unchanged"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, CornerRepeatWithoutProgress,
                         testing::Values(Stuck{"NoFaceFacesThePush", {0.5f, 0, 0, 1}, -1.0f},
                                         Stuck{"NaNCorner",
                                               {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1},
                                               1.0f}),
                         [](const testing::TestParamInfo<Stuck>& info) { return std::string(info.param.name); });

TEST_F(SphereHullPushOuts, ARepeatThatKeepsMovingEndsAtThePassLimit) {
    const std::string text = test_support::LogOfAChild("QEL_HULLPUSH_LOG", "hullpush", [&] {
        BindHullSlots();
        UnitCubeB();
        Hull(kShapeA, {{0.5f, 0, 0, 1}}, {});
        CarryIn({1, 0, 0, 0}, 0.0f, {1, 0, 0, 0});
        // A B that grows along +x with every point test, so that every pass
        // finds the corner inside and pushes it further.
        const GuestImage* image = &image_;
        PointTest([image](uint32_t hull, uint32_t) {
            image->Write<float>(FaceAt(hull, 0), image->Read<float>(FaceAt(hull, 0)) + 1.0f);
            return true;
        });
        Run(&sub_820BDE40);
        if (ran_away_) std::exit(3);
        if (point_tests_ != 256) std::exit(4);
        if (!(F(kContact + 48) > 256.0f)) std::exit(5);
    });
    EXPECT_NE(text.find("the corner repeat ended after 256 passes (pass limit reached)"), std::string::npos)
        << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
