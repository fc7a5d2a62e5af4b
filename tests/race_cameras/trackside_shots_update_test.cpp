// TracksideCamera::Update over a fixed-up zone file, a built route, a zone's
// route range and a car frame: shots with constants and curves, car weights,
// route weights, a NaN weight and both halves unplaced, at t inside and
// outside [0, 1]. The view's words are compared bit for bit with the host
// model on both sets, and only the view's eye, target, roll and zoom are
// written; the meaning of the swap, the flip and the route index is checked
// on true words; curves whose times would carry a search past their end key
// read nothing beyond the file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "race_cameras/trackside_shots_model.h"
#include "race_cameras/trackside_shots_world.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test::trackside;
namespace model = race_cameras_test::trackside_model;
namespace zf = test_support::zone_files;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t kPattern = 0xC3C3C3C3u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
zf::Param C(float v) { return zf::Param::Constant(v); }
std::array<zf::Param, 3> C3(float x, float y, float z) { return {C(x), C(y), C(z)}; }

struct NamedShot {
    const char* what;
    zf::Shot shot;
};

// Keys 0-2: a linear curve 0 -> 1 -> 3; keys 3-4: a cubic 2 -> 0.5; keys
// 5-7: a step curve 3e9, then -3e9.
const std::vector<zf::Key> kKeys = {{0, 0, 0, 0, 0, 1},        {0.5f, 1, 1, 0, 0, 1},    {1, 3, 3, 0, 0, 3},
                                    {0, 0, 2, 0, -1, 2},       {2, 0.5f, 0, 0.5f, 0, 3}, {0, 0, 3e9f, 0, 0, 0},
                                    {0.5f, 0, -3e9f, 0, 0, 0}, {1, 0, 0, 0, 0, 3}};

std::vector<NamedShot> Shots() {
    std::vector<NamedShot> shots;
    auto add = [&](const char* what) -> zf::Shot& {
        shots.push_back({what, {}});
        zf::Shot& s = shots.back().shot;
        s.roll = C(0.5f);
        s.zoom = C(2.0f);
        s.eye.base = C3(1, 2, 3);
        s.target.base = C3(4, 5, 6);
        return s;
    };
    add("placed nowhere");
    add("eye on the car").eye = {C3(1, 2, 3), C3(0.5f, 1, 2), C(1)};
    {
        zf::Shot& s = add("target half on the car, curve offset");
        s.target.car_weight = C(0.5f);
        s.target.car_offset = {zf::Param::Curve(0), C(-1), zf::Param::Curve(3)};
    }
    {
        zf::Shot& s = add("eye on the route at 2.75");
        s.eye.route_weight = C(1);
        s.eye.route_offset = C3(0.25f, 0.5f, -1);
        s.eye.route_index = C(2.75f);
    }
    {
        zf::Shot& s = add("target on the route, curve weight and index");
        s.target.route_weight = zf::Param::Curve(3);
        s.target.route_offset = C3(-2, 1, 0.5f);
        s.target.route_index = zf::Param::Curve(0);
    }
    add("a NaN car weight").eye.car_weight = C(kNaN);
    {
        zf::Shot& s = add("car then route, both halves");
        s.eye.car_weight = C(0.25f);
        s.eye.car_offset = C3(1, 0, -1);
        s.eye.route_weight = C(0.75f);
        s.eye.route_index = C(4.5f);
        s.target.route_weight = C(1);
        s.target.route_index = C(0.125f);
    }
    {
        zf::Shot& s = add("curve roll and zoom, an unknown kind");
        s.roll = zf::Param::Curve(3);
        s.zoom = zf::Param::Curve(0);
        s.eye.base[1] = zf::Param::Raw(5, Bits(9.0f));
    }
    {
        zf::Shot& s = add("route index past the range, weight a curve at zero");
        s.eye.route_weight = C(1);
        s.eye.route_index = C(9.25f);
        s.target.car_weight = zf::Param::Curve(0);  // 0 at t = 0: not placed then
    }
    {
        // The index's integer part: NaN gives 0x80000000, 2^31 and above
        // 0x7FFFFFFF, below -2^31 0x80000000.
        zf::Shot& s = add("route indices NaN, 3e9 and -3e9");
        s.eye.route_weight = C(1);
        s.eye.route_index = C(kNaN);
        s.target.route_weight = C(0.5f);
        s.target.route_index = zf::Param::Curve(5);
    }
    return shots;
}

class ShotUpdate : public ::testing::Test {
protected:
    explicit ShotUpdate(ConstantSet set = ConstantSet::kPlausible) : world_(set) {}

    // The file of these shots (one set of all), the route, the range
    // (0, 0) .. (2, 0) and the car frame: turned about y, row 3 zero.
    void Build(ShotsWorld& world, const std::vector<NamedShot>& shots) {
        file_ = {};
        file_.sets = {{0, 10, static_cast<uint32_t>(shots.size()), 0, 0}};
        for (const NamedShot& s : shots) file_.shots.push_back(s.shot);
        file_.keys = kKeys;
        world.LoadRoute(BentRoute());
        world.InitRange(Position(0, 0), Position(2, 0));
        world.LoadFile(file_);
        world.WriteCarFrame({10, 0.5f, 20, 1}, {0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 0, 0, 0, 1});
    }

    void Update(ShotsWorld& world, uint32_t k, float t) {
        for (uint32_t w = 0; w < 20; ++w) world.image.Write<uint32_t>(kView + 4 * w, kPattern);
        world.Run(&__imp__sub_820AC248, [&](PPCContext& c) {
            c.r3 = kFile + zf::ShotAt(file_, k);
            c.r4 = kView;
            c.r5 = kRange;
            c.r6 = kFrame;
            c.f1 = t;
        });
    }

    void ExpectModel(ShotsWorld& world, uint32_t k, float t, const std::string& what) {
        const model::View want = model::Shot(world.image, kFile + zf::ShotAt(file_, k), kRange, kFrame, t);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(world.image.Read<uint32_t>(kView + 16 + 4 * i), Bits(want.eye[i])) << what << " eye " << i;
            EXPECT_EQ(world.image.Read<uint32_t>(kView + 32 + 4 * i), Bits(want.target[i])) << what << " target " << i;
        }
        EXPECT_EQ(world.image.Read<uint32_t>(kView + 64), Bits(want.roll)) << what << " roll";
        EXPECT_EQ(world.image.Read<uint32_t>(kView + 68), Bits(want.zoom)) << what << " zoom";
        for (uint32_t at : {0u, 4u, 8u, 12u, 48u, 52u, 56u, 60u, 72u, 76u})
            EXPECT_EQ(world.image.Read<uint32_t>(kView + at), kPattern) << what << " view +" << at;
    }

    ShotsWorld world_;
    zf::ZoneFile file_;
};

TEST_F(ShotUpdate, EveryShotMatchesTheModelOnBothSets) {
    const std::vector<NamedShot> shots = Shots();
    for (const ConstantSet set : kSets) {
        ShotsWorld world(set);
        Build(world, shots);
        for (uint32_t k = 0; k < shots.size(); ++k) {
            for (const float t : {0.0f, 0.4f, 1.0f}) {
                Update(world, k, t);
                ExpectModel(world, k, t, std::string(shots[k].what) + " t " + std::to_string(t));
            }
        }
    }
}

// t is clamped before any parameter is read: below the zero word it reads
// as the zero word, above the one word as the one word.
TEST_F(ShotUpdate, TOutsideTheBoundsIsClamped) {
    const std::vector<NamedShot> shots = Shots();
    ShotsWorld world(ConstantSet::kScrambled);
    Build(world, shots);
    const float zero = world.ReadFloat(0x82000A30u + 4), one = world.ReadFloat(0x82000A30u);
    auto words = [&] {
        std::vector<uint32_t> w;
        for (uint32_t at = 0; at < 80; at += 4) w.push_back(world.image.Read<uint32_t>(kView + at));
        return w;
    };
    for (uint32_t k = 0; k < shots.size(); ++k) {
        Update(world, k, zero);
        const auto low = words();
        Update(world, k, zero - 3.0f);
        EXPECT_EQ(words(), low) << shots[k].what;
        Update(world, k, one);
        const auto high = words();
        Update(world, k, one + 7.0f);
        EXPECT_EQ(words(), high) << shots[k].what;
    }
}

// On the true words: an unplaced point's z flipped, a placed one not; the
// car offset's x and z exchanged; a NaN weight applied; the route index
// 2.75 the point 2 after the zone's start at fraction 0.75.
TEST_F(ShotUpdate, SwapFlipNaNAndRouteIndexMeanWhatTheySay) {
    const std::vector<NamedShot> shots = Shots();
    world_.WriteTrueSplineWords();
    test_support::physics::WriteK(world_.image, 0x82002834u, 1.0f);  // the unit
    Build(world_, shots);
    Update(world_, 0, 0.5f);
    EXPECT_EQ(world_.ReadFloat(kView + 16 + 8), -3.0f);
    EXPECT_EQ(world_.ReadFloat(kView + 32 + 8), -6.0f);
    Update(world_, 1, 0.5f);  // offset (0.5, 1, 2) -> (2, 1, 0.5), turned, added to (10, 0.5, 20)
    EXPECT_FLOAT_EQ(world_.ReadFloat(kView + 16 + 0), 10 + 2 * 0.8f + 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(world_.ReadFloat(kView + 16 + 4), 0.5f + 1);
    EXPECT_FLOAT_EQ(world_.ReadFloat(kView + 16 + 8), 20 + 2 * -0.6f + 0.5f * 0.8f);
    EXPECT_EQ(world_.ReadFloat(kView + 32 + 8), -6.0f) << "the target is not placed";
    Update(world_, 5, 0.5f);
    EXPECT_TRUE(std::isnan(world_.ReadFloat(kView + 16 + 0)));
    EXPECT_TRUE(std::isnan(world_.ReadFloat(kView + 16 + 8)));
    Update(world_, 3, 0.5f);
    const model::Placed placed = model::Place(world_.image, Position(0, 2), 0.75f);
    const std::array<float, 3> offset = {-1, 0.5f, 0.25f};  // x and z exchanged
    for (uint32_t i = 0; i < 3; ++i) {
        float q = 0;
        for (uint32_t r = 0; r < 3; ++r) q += offset[r] * placed.rows[r][i];
        EXPECT_NEAR(world_.ReadFloat(kView + 16 + 4 * i), placed.point[i] + q, 1e-5f) << i;
    }
}

// With the transform hidden by the debugging aids the car offset is not
// turned: the eye is the car's position plus the offset with x and z
// exchanged.
TEST_F(ShotUpdate, AHiddenTransformLeavesTheOffsetUnturned) {
    debug::ResetDrawStepsForTesting();
    world_.WriteTrueSplineWords();
    test_support::physics::WriteK(world_.image, 0x82002834u, 1.0f);
    Build(world_, Shots());
    {
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
        Update(world_, 1, 0.5f);
    }
    debug::ResetDrawStepsForTesting();
    EXPECT_EQ(world_.ReadFloat(kView + 16 + 0), 12.0f);
    EXPECT_EQ(world_.ReadFloat(kView + 16 + 4), 1.5f);
    EXPECT_EQ(world_.ReadFloat(kView + 16 + 8), 20.5f);
}

// Hostile curves in a file: times out of order, a negative end time, NaN
// times. The keys past the file's end (outside its buffer) would change the
// roll if a search ran on into them; the roll is the model's, which stops at
// the end key.
TEST_F(ShotUpdate, HostileCurvesReadNothingPastTheirEndKey) {
    struct Hostile {
        const char* what;
        std::vector<zf::Key> keys;
    } const hostile[] = {
        {"out of order", {{0, 0, 1, 0, 0, 1}, {-3, 2, 3, 0, 0, 1}, {-1, 4, 5, 0, 0, 3}}},
        {"negative end time", {{-10, 0, 1, 0, 0, 1}, {-8, 2, 3, 0, 0, 1}, {-5, 4, 5, 0, 0, 3}}},
        {"NaN end time", {{0, 0, 1, 0, 0, 1}, {1, 2, 3, 0, 0, 2}, {kNaN, 4, 5, 0, 0, 3}}},
        {"NaN times", {{kNaN, 0, 1, 0, 0, 1}, {kNaN, 2, 3, 0, 0, 1}, {kNaN, 4, 5, 0, 0, 3}}},
        {"end at the table's last key, v past it", {{-4, 0, 1, 0, 0, 1}, {-6, 2, 3, 0, 0, 1}, {-2, 4, 5, 0, 0, 3}}},
    };
    for (const ConstantSet set : kSets) {
        for (const Hostile& h : hostile) {
            ShotsWorld world(set);
            NamedShot shot{"hostile", {}};
            shot.shot.roll = zf::Param::Curve(0);
            file_ = {};
            file_.sets = {{0, 10, 1, 0, 0}};
            file_.shots = {shot.shot};
            file_.keys = h.keys;
            world.LoadRoute(BentRoute());
            world.InitRange(Position(0, 0), Position(2, 0));
            world.LoadFile(file_);
            world.WriteCarFrame({0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
            const uint32_t end = kFile + static_cast<uint32_t>(zf::Build(file_).size());
            for (uint32_t k = 0; k < 4; ++k) {  // beyond the file: keys a runaway search would take
                world.WriteFloat(end + 24 * k + 0, -1e30f);
                world.WriteFloat(end + 24 * k + 8, 999.0f);
                world.image.Write<uint32_t>(end + 24 * k + 20, k == 3 ? 3u : 0u);
            }
            for (const float t : {0.25f, 0.5f, 1.0f}) {
                Update(world, 0, t);
                ExpectModel(world, 0, t, std::string(h.what) + " t " + std::to_string(t));
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
