// The shots' curves and parameters: CameraCurve::Evaluate over step, linear
// and cubic segments (the cubic through the built 2-D cubic interpolation),
// the end key and the segment search with their edges, curves whose times
// would carry the search past the end key, a segment starting at a key of
// interpolation 3 or more; EvaluateScaled for each kind and EvaluateVec3.
// Results are compared bit for bit with the host model on both constant
// sets, and a few with their meaning on true words.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_shots_model.h"
#include "race_cameras/trackside_shots_world.h"
#include "support/physics_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test::trackside;
namespace model = race_cameras_test::trackside_model;
namespace zf = test_support::zone_files;

constexpr uint32_t kKeys = 0x46000000u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void WriteKeys(const ShotsWorld& world, uint32_t at, const std::vector<zf::Key>& keys) {
    for (const zf::Key& key : keys) {
        world.WriteFloat(at + 0, key.time);
        world.WriteFloat(at + 4, key.arriving);
        world.WriteFloat(at + 8, key.leaving);
        world.WriteFloat(at + 12, key.tangent_in);
        world.WriteFloat(at + 16, key.tangent_out);
        world.image.Write<uint32_t>(at + 20, key.interpolation);
        at += 24;
    }
}

float Evaluate(const ShotsWorld& world, uint32_t first, float t) {
    return static_cast<float>(world
                                  .Run(&__imp__sub_820AC060,
                                       [&](PPCContext& c) {
                                           c.r4 = first;
                                           c.f1 = t;
                                       })
                                  .f1);
}

struct CurveCase {
    const char* what;
    std::vector<zf::Key> keys;
    float t;
};

// Keys after a curve's end key that would change the result if a search ran
// on: times far below any v, so a search going on would keep going, and a
// step value no curve holds.
constexpr float kBeyond = 999.0f;
const std::vector<zf::Key> kRunaway = {
    {-1e30f, 0, kBeyond, 0, 0, 0}, {-1e30f, 0, kBeyond, 0, 0, 0}, {-1e30f, 0, kBeyond, 0, 0, 3}};

std::vector<CurveCase> Cases() {
    return {
        {"step", {{0, 0, 7, 0, 0, 0}, {1, 8, 9, 0, 0, 0}, {2, 10, 11, 0, 0, 3}}, 0.25f},
        {"linear", {{0, 0, 2, 0, 0, 1}, {4, 6, 5, 0, 0, 3}}, 0.3f},
        {"linear, second segment", {{0, 0, 2, 0, 0, 1}, {1, 3, 4, 0, 0, 1}, {4, 6, 5, 0, 0, 3}}, 0.6f},
        {"cubic", {{0, 0, 1, 0.5f, -2, 2}, {3, 5, 4, 1.5f, 0, 3}}, 0.4f},
        {"cubic, second segment", {{0, 0, 1, 0, 0, 1}, {1, 2, 3, 0.25f, 0.75f, 2}, {2, 4, 5, -1, 0, 3}}, 0.8f},
        {"key 1 is the end: one segment", {{0, 0, 1, 0, 0, 1}, {10, 3, 0, 0, 0, 3}}, 0.7f},
        {"key 0 is never the end", {{0, 0, 1, 0, 0, 3}, {1, 2, 3, 0, 0, 1}, {2, 4, 5, 0, 0, 3}}, 0.75f},
        {"v on a key's time stays in the segment before it",
         {{0, 0, 7, 0, 0, 0}, {1, 8, 9, 0, 0, 0}, {2, 10, 11, 0, 0, 3}},
         0.5f},
        {"t = 0", {{0, 0, 2, 0, 0, 1}, {4, 6, 5, 0, 0, 3}}, 0.0f},
        {"t = 1", {{0, 0, 2, 0, 0, 1}, {1, 3, 4, 0, 0, 1}, {4, 6, 5, 0, 0, 3}}, 1.0f},
        {"t past 1 extrapolates the last segment", {{0, 0, 2, 0, 0, 1}, {1, 3, 4, 0, 0, 1}, {4, 6, 5, 0, 0, 3}}, 2.5f},
        {"a start key of interpolation 3", {{0, 0, 6, 0, 0, 3}, {1, 2, 3, 0, 0, 1}, {2, 4, 5, 0, 0, 3}}, 0.25f},
        {"a start key of interpolation 7", {{0, 0, 6, 0, 0, 1}, {1, 2, 3, 0, 0, 7}, {2, 4, 5, 0, 0, 3}}, 0.75f},
        // Times the search would follow past the end key.
        {"negative end time", {{-10, 0, 1, 0, 0, 1}, {-8, 2, 3, 0, 0, 1}, {-5, 4, 5, 0, 0, 3}}, 0.5f},
        {"times out of order", {{0, 0, 1, 0, 0, 1}, {-3, 2, 3, 0, 0, 1}, {-1, 4, 5, 0, 0, 3}}, 0.5f},
        {"NaN end time", {{0, 0, 1, 0, 0, 1}, {1, 2, 3, 0, 0, 1}, {kNaN, 4, 5, 0, 0, 3}}, 0.5f},
        {"NaN inner time", {{0, 0, 1, 0, 0, 1}, {kNaN, 2, 3, 0, 0, 1}, {2, 4, 5, 0, 0, 3}}, 0.5f},
        {"NaN t", {{0, 0, 1, 0, 0, 1}, {1, 2, 3, 0, 0, 1}, {2, 4, 5, 0, 0, 3}}, kNaN},
    };
}

TEST(TracksideCurve, MatchesTheModelAndNoSearchRunsPastTheEndKey) {
    for (const ConstantSet set : kSets) {
        for (const CurveCase& c : Cases()) {
            ShotsWorld world(set);
            std::vector<zf::Key> keys = c.keys;
            keys.insert(keys.end(), kRunaway.begin(), kRunaway.end());
            WriteKeys(world, kKeys, keys);
            const float got = Evaluate(world, kKeys, c.t);
            const float want = model::Curve(world.image, kKeys, c.t);
            EXPECT_EQ(Bits(got), Bits(want)) << c.what << ": " << got << " vs " << want;
            EXPECT_NE(got, kBeyond) << c.what;
        }
    }
}

// The meaning of each segment kind on the true words.
TEST(TracksideCurve, SegmentsMeanWhatTheyAre) {
    ShotsWorld world(ConstantSet::kPlausible);
    world.WriteTrueSplineWords();  // also the cubic's 2 and 3
    struct Meaning {
        const char* what;
        std::vector<zf::Key> keys;
        float t, value;
    } const meanings[] = {
        {"step: the start key's leaving value",
         {{0, 0, 7, 0, 0, 0}, {1, 8, 9, 0, 0, 0}, {2, 10, 11, 0, 0, 3}},
         0.25f,
         7},
        {"v on key 1's time: still segment 0", {{0, 0, 7, 0, 0, 0}, {1, 8, 9, 0, 0, 0}, {2, 10, 11, 0, 0, 3}}, 0.5f, 7},
        {"just past it: segment 1", {{0, 0, 7, 0, 0, 0}, {1, 8, 9, 0, 0, 0}, {2, 10, 11, 0, 0, 3}}, 0.5625f, 9},
        {"linear from leaving to arriving", {{0, 0, 2, 0, 0, 1}, {4, 6, 5, 0, 0, 3}}, 0.25f, 3},
        {"cubic with flat tangents: the mid-point", {{0, 0, 2, 0, 0, 2}, {4, 6, 5, 0, 0, 3}}, 0.5f, 4},
        {"cubic at its start", {{0, 0, 2, 1, 3, 2}, {4, 6, 5, -1, 0, 3}}, 0.0f, 2},
        {"interpolation 3 at the start key: its leaving value",
         {{0, 0, 6, 0, 0, 3}, {1, 2, 3, 0, 0, 1}, {2, 4, 5, 0, 0, 3}},
         0.25f,
         6},
        {"negative end time: the last segment, extrapolated",
         {{-10, 0, 1, 0, 0, 1}, {-8, 2, 3, 0, 0, 1}, {-5, 4, 6, 0, 0, 3}},
         0.5f,
         3 + (5.5f / 3.0f) * 1.0f},
    };
    for (const Meaning& m : meanings) {
        WriteKeys(world, kKeys, m.keys);
        EXPECT_FLOAT_EQ(Evaluate(world, kKeys, m.t), m.value) << m.what;
    }
}

// EvaluateScaled: a constant, a curve (a fixed-up pointer), the file form
// left unfixed and any other kind; EvaluateVec3 writes x, y, z and K30.
TEST(TracksideParams, EachKindScaledAsTheModelHasIt) {
    constexpr uint32_t kParams = 0x46100000u;
    struct Kind {
        const char* what;
        uint32_t kind, value;
    } const kinds[] = {
        {"constant", 0, Bits(-2.75f)},
        {"curve", 1, kKeys},
        {"key index, not fixed up", 2, 1},
        {"kind 3", 3, Bits(5.0f)},
        {"kind 0xFFFFFFFF", 0xFFFFFFFFu, Bits(5.0f)},
    };
    for (const ConstantSet set : kSets) {
        ShotsWorld world(set);
        WriteKeys(world, kKeys, {{0, 0, 2, 0, 0, 1}, {4, 6, 5, 0, 0, 3}});
        for (const Kind& k : kinds) {
            world.image.Write<uint32_t>(kParams, k.kind);
            world.image.Write<uint32_t>(kParams + 4, k.value);
            const float got = static_cast<float>(world
                                                     .Run(&__imp__sub_820AC178,
                                                          [&](PPCContext& c) {
                                                              c.r3 = kParams;
                                                              c.f1 = 0.375f;
                                                          })
                                                     .f1);
            EXPECT_EQ(Bits(got), Bits(model::Scaled(world.image, kParams, 0.375f))) << k.what;
        }
        // Three at once, into a vector whose words are all overwritten.
        for (uint32_t i = 0; i < 3; ++i) {
            world.image.Write<uint32_t>(kParams + 8 * i, kinds[i].kind);
            world.image.Write<uint32_t>(kParams + 8 * i + 4, kinds[i].value);
        }
        for (uint32_t w = 0; w < 5; ++w) world.image.Write<uint32_t>(kOut + 4 * w, 0xA5A5A5A5u);
        world.Run(&__imp__sub_820AC1D0, [](PPCContext& c) {
            c.r3 = kParams;
            c.r4 = kOut;
            c.f1 = 0.625f;
        });
        const auto want = model::Vec3(world.image, kParams, 0.625f);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(world.image.Read<uint32_t>(kOut + 4 * i), Bits(want[i])) << "lane " << i;
        EXPECT_EQ(world.image.Read<uint32_t>(kOut + 16), 0xA5A5A5A5u);
    }
}

// On the plausible set the unit is the course's 8: a constant of 0.5 gives 4.
TEST(TracksideParams, TheScaleIsTheUnitWord) {
    ShotsWorld world(ConstantSet::kPlausible);
    test_support::physics::WriteK(world.image, 0x82002834u, 8.0f);
    world.image.Write<uint32_t>(kOut, 0);
    world.WriteFloat(kOut + 4, 0.5f);
    EXPECT_EQ(world.Run(&__imp__sub_820AC178, [](PPCContext& c) { c.r3 = kOut; }).f1, 4.0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
