// The wheels' ground contacts and the righting of an overturned car, on a
// programmable ground behind the collision world's callback: a plane, a
// slope, a hole and a wheel without a contact record; the drift term's two
// branches and its speed cap; the righting's two conditions, its pose, and
// the unbound vehicle record that puts the car at y = 0; and the query's
// answer when there is no world or no callback.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;

constexpr uint32_t kVehicle = kScratch + 0x10000;
constexpr uint32_t kBody = kScratch + 0x2000;
constexpr uint32_t kCarData = kScratch + 0x3000;
constexpr uint32_t kWorld = kScratch + 0x4000;
constexpr uint32_t kCallback = 0x82FF0200u;
constexpr uint32_t kSurfaceValue = 0x820B0508u;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;

constexpr uint32_t kHalfFactor = 0x82001BE4u;
constexpr uint32_t kSpeedSquaredCap = 0x82001FD8u;
constexpr uint32_t kSmallAngleRatio = 0x8200296Cu;
constexpr uint32_t kDriftScale = 0x820029F8u;
constexpr uint32_t kUprightSpeed = 0x820021E8u;  // also the quaternion matrix's two
constexpr uint32_t kUprightAgreement = 0x820029C8u;
constexpr uint32_t kNoGroundNormal = 0x82638280u;

constexpr float kCap = 400.0f;
constexpr float kRatio = 0.25f;
constexpr float kDrift = 0.75f;
constexpr Vec4 kHoleNormal = {0.125f, 0.5f, -0.25f, 3.0f};

uint32_t ContactRecord(uint32_t w) { return kVehicle + 5328 + 96 * w; }
uint32_t WheelBlock(uint32_t w) { return kVehicle + v::Wheel(w); }
float SurfaceValueOf(uint32_t w) { return 0.0625f * static_cast<float>(w + 1); }

// The ground: y = slope * x + height, with a hole where x lies above hole_x;
// answering as the track's callback does (clearance, normal with the
// caller's w, its copy, kind, the record's address; without a record the
// point's y as clearance and no ground).
struct Ground {
    float slope = 0.0f;
    float height = 0.25f;
    float hole_x = 1e30f;
    uint32_t kind = 7;
    std::vector<uint32_t> records;  // r5 of each call
    std::vector<Vec4> points;

    void Answer(PPCContext& ctx, uint8_t* base) {
        const uint32_t query = static_cast<uint32_t>(ctx.r3), point = static_cast<uint32_t>(ctx.r4);
        const uint32_t record = static_cast<uint32_t>(ctx.r5);
        const Vec4 p = {guest::load_be<float>(base, point), guest::load_be<float>(base, point + 4),
                        guest::load_be<float>(base, point + 8), guest::load_be<float>(base, point + 12)};
        records.push_back(record);
        points.push_back(p);
        auto set_normal = [&](float x, float y, float z) {
            guest::store_be<float>(base, query + 16, x);
            guest::store_be<float>(base, query + 20, y);
            guest::store_be<float>(base, query + 24, z);
            for (uint32_t k = 0; k < 16; k += 4)
                guest::store_be<uint32_t>(base, query + 32 + k, guest::load_be<uint32_t>(base, query + 16 + k));
        };
        guest::store_be<uint32_t>(base, query + 52, record);
        if (record == 0 || p[0] > hole_x) {
            set_normal(kHoleNormal[0], kHoleNormal[1], kHoleNormal[2]);
            guest::store_be<float>(base, query + 0, record == 0 ? p[1] : 0.0f);
            guest::store_be<uint32_t>(base, query + 48, 4);
        } else {
            const float length = std::sqrt(slope * slope + 1.0f);
            set_normal(-slope / length, 1.0f / length, 0.0f);
            guest::store_be<float>(base, query + 0, p[1] - (slope * p[0] + height));
            guest::store_be<uint32_t>(base, query + 48, kind);
        }
        ctx.r3 = 1;
    }
};

struct Scene {
    GuestImage image;
    FakeCallees fakes{image};
    Ground ground;

    Scene() {
        WriteTitleConstants(image, ConstantSet::kPlausible);
        WriteK(image, kHalfFactor, 0.5f);
        WriteK(image, kSpeedSquaredCap, kCap);
        WriteK(image, kSmallAngleRatio, kRatio);
        WriteK(image, kDriftScale, kDrift);
        WriteK(image, kUprightSpeed, 2.0f);
        WriteK(image, kUprightAgreement, 0.5f);
        WriteVec4(image, kNoGroundNormal, kHoleNormal);
        image.Write<uint32_t>(car_physics::world::kWorldGlobal, kWorld);
        image.Write<uint32_t>(kWorld + car_physics::world::kCallback, kCallback);
        fakes.Bind(kCallback, [this](PPCContext& ctx, uint8_t* base) { ground.Answer(ctx, base); });
        fakes.BindBody(kSurfaceValue, [](PPCContext& ctx, uint8_t*) {
            ctx.f1 = static_cast<double>(SurfaceValueOf(static_cast<uint32_t>(ctx.r4)));
        });

        for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) image.Write<uint32_t>(kVehicle + o, 0xDB000000u | o);
        WriteBody(image, kBody, {});
        WriteVec4(image, kBody + body::kVelocity, {8.0f, 0.0f, 0.0f, 0.0f});
        WriteVec4(image, kBody + body::kAngularVelocity, {0.0f, 0.0f, 0.0f, 0.0f});
        image.Write<uint32_t>(kVehicle + v::kBody, kBody);
        image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
        // An upright car at rest on its axes; wheels at x = +-1.5, z = +-0.75.
        WriteVec4(image, kVehicle + v::kBodyAxisX, {1, 0, 0, 0});
        WriteVec4(image, kVehicle + v::kBodyAxisY, {0, 1, 0, 0});
        WriteVec4(image, kVehicle + v::kBodyAxisZ, {0, 0, 1, 0});
        WriteVec4(image, kVehicle + v::kAngularVelocity, {0.5f, 2.0f, -1.0f, 0.0f});
        image.Write<float>(kVehicle + v::kSpeed, 8.0f);
        for (uint32_t w = 0; w < 4; ++w) {
            const float x = w < 2 ? 1.5f : -1.5f, z = w % 2 == 0 ? 0.75f : -0.75f;
            WriteVec4(image, WheelBlock(w) + 64, {x, 1.0f, z, 1.0f});
            WriteVec4(image, WheelBlock(w) + 80, {x, 0.5f, z, 1.0f});
            image.Write<uint32_t>(WheelBlock(w) + 20, ContactRecord(w));
        }
        WriteVec4(image, kVehicle + v::Axle(0), {1.5f, 1.0f, 0.0f, 1.0f});
        WriteVec4(image, kVehicle + v::Axle(1), {-1.5f, 1.0f, 0.0f, 1.0f});
    }

    void Update() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kVehicle;
        sub_820B4420(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
    }
    Vec4 At(uint32_t address) const { return ReadVec4(image, address); }
    float F(uint32_t address) const { return image.Read<float>(address); }
};

TEST(WheelContacts, FlatGroundGivesTheGroundFrameAndEachWheelsContact) {
    Scene scene;
    scene.Update();
    ASSERT_EQ(scene.ground.records.size(), 4u);
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(scene.ground.records[w], ContactRecord(w));
        EXPECT_EQ(scene.ground.points[w], scene.At(WheelBlock(w) + 80)) << "probed at the hub";
        // Clearance 0.25 under a normal y of 1, plus the surface value.
        const float distance = 0.25f + SurfaceValueOf(w);
        EXPECT_EQ(scene.F(WheelBlock(w) + 96), distance);
        EXPECT_EQ(scene.At(WheelBlock(w) + 112), (Vec4{0, 1, 0, 0}));
        EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(w) + 20), ContactRecord(w));
        EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(w) + 176), 7u);
        const Vec4 mount = scene.At(WheelBlock(w) + 64);
        EXPECT_EQ(scene.At(WheelBlock(w) + 160), (Vec4{mount[0], 1.0f - distance, mount[2], 1.0f}));
    }
    // The normalised vectors and the frame's rows take the one as w.
    EXPECT_EQ(scene.At(kVehicle + v::kGroundNormal), (Vec4{0, 1, 0, 1}));
    EXPECT_EQ(scene.At(kVehicle + v::kGroundForwardAxis), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(scene.At(kVehicle + v::kGroundSideAxis), (Vec4{0, 0, 1, 1}));
    EXPECT_EQ(scene.At(kVehicle + v::kGroundFrame + 0), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(scene.At(kVehicle + v::kGroundFrame + 16), (Vec4{0, 1, 0, 1}));
    EXPECT_EQ(scene.At(kVehicle + v::kGroundFrame + 32), (Vec4{0, 0, 1, 1}));
    EXPECT_EQ(scene.image.Read<uint32_t>(kVehicle + v::kGroundFrame + 48), 0xDB000000u | 192u) << "row 3 untouched";
    // Midpoints of the contact points (w: the one halved).
    const float front = 1.0f - (0.25f + SurfaceValueOf(0));
    EXPECT_EQ(scene.At(kVehicle + 1904)[0], 1.5f);
    EXPECT_EQ(scene.At(kVehicle + 1904)[2], 0.0f);
    EXPECT_EQ(scene.At(kVehicle + 1904)[1], 0.5f * (front + 1.0f - (0.25f + SurfaceValueOf(1))));
    EXPECT_EQ(scene.At(kVehicle + 2032)[0], -1.5f);
    // Straight ahead: no drift; yaw rate = angular velocity . normal; the
    // velocity in the ground frame; no roll on level ground.
    EXPECT_EQ(scene.F(kVehicle + v::kDriftTerm), 0.0f);
    EXPECT_EQ(scene.F(kVehicle + v::kGroundYawRate), 2.0f);
    EXPECT_EQ(scene.At(kVehicle + v::kGroundVelocity), (Vec4{8, 0, 0, 0}));
    EXPECT_EQ(scene.F(kVehicle + v::kGroundRoll), 0.0f);
    // The body does not spin: each axle's point velocity is the velocity.
    EXPECT_EQ(scene.At(kVehicle + 1968), (Vec4{8, 0, 0, 1}));
    EXPECT_EQ(scene.At(kVehicle + 2096), (Vec4{8, 0, 0, 1}));
}

TEST(WheelContacts, SlopeGivesAnOrthonormalFrameAroundItsNormal) {
    Scene scene;
    scene.ground.slope = 0.5f;
    scene.Update();
    const float length = std::sqrt(1.25f);
    const Vec4 n = {-0.5f / length, 1.0f / length, 0.0f, 0.0f};
    const Vec4 rows[3] = {scene.At(kVehicle + v::kGroundFrame), scene.At(kVehicle + v::kGroundFrame + 16),
                          scene.At(kVehicle + v::kGroundFrame + 32)};
    for (uint32_t k = 0; k < 3; ++k) EXPECT_NEAR(rows[1][k], n[k], 1e-6f) << k;
    auto dot = [](const Vec4& a, const Vec4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) EXPECT_NEAR(dot(rows[i], rows[j]), i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
    // Forward lies along the slope, up it in x.
    EXPECT_GT(rows[0][0], 0.0f);
    EXPECT_GT(rows[0][1], 0.0f);
    // Velocity (8, 0, 0) seen in the ground frame: along the normal -4/sqrt(1.25).
    EXPECT_NEAR(scene.At(kVehicle + v::kGroundVelocity)[1], -4.0f / length, 1e-5f);
    // Each wheel's distance: normal y times its clearance, plus its surface value.
    for (uint32_t w = 0; w < 4; ++w) {
        const Vec4 hub = scene.At(WheelBlock(w) + 80);
        const float clearance = hub[1] - (0.5f * hub[0] + 0.25f);
        EXPECT_NEAR(scene.F(WheelBlock(w) + 96), clearance / length + SurfaceValueOf(w), 1e-6f) << w;
    }
}

// A wheel over a hole takes the no-ground answer and keeps going with it; a
// wheel without a contact record is probed without one and keeps 0.
TEST(WheelContacts, HoleAndMissingRecordTakeTheNoGroundAnswer) {
    Scene scene;
    scene.ground.hole_x = 0.0f;  // the rear wheels are over ground, the front over the hole
    scene.image.Write<uint32_t>(WheelBlock(3) + 20, 0);
    scene.Update();
    for (uint32_t w : {0u, 1u}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(w) + 176), 4u);
        EXPECT_EQ(scene.At(WheelBlock(w) + 112), (Vec4{kHoleNormal[0], kHoleNormal[1], kHoleNormal[2], 0.0f}));
        EXPECT_EQ(scene.F(WheelBlock(w) + 96), 0.0f + SurfaceValueOf(w));
        EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(w) + 20), ContactRecord(w));
    }
    EXPECT_EQ(scene.ground.records[3], 0u);
    EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(3) + 20), 0u);
    EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(3) + 176), 4u);
    // No record: the clearance is the hub's own y (0.5).
    EXPECT_EQ(scene.F(WheelBlock(3) + 96), kHoleNormal[1] * 0.5f + SurfaceValueOf(3));
    EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(2) + 176), 7u);
    // The mean normal sums the answers: three hole normals and one (0, 1, 0).
    const Vec4 sum = {3 * kHoleNormal[0], 3 * kHoleNormal[1] + 1.0f, 3 * kHoleNormal[2], 0};
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    const Vec4 normal = scene.At(kVehicle + v::kGroundNormal);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_NEAR(normal[k], sum[k] / length, 1e-6f) << k;
}

// The drift term: q = min(|L|^2, cap); r = side / |forward| while the ratio
// of the forward speed exceeds the side speed, else atan2(side, |forward|).
struct DriftCase {
    const char* name;
    Vec4 velocity;
    float expected;
};

void PrintTo(const DriftCase& c, std::ostream* os) { *os << c.name; }

class WheelContactsDrift : public testing::TestWithParam<DriftCase> {};

TEST_P(WheelContactsDrift, FollowsTheAngleBranchesAndTheCap) {
    Scene scene;
    WriteVec4(scene.image, kBody + body::kVelocity, GetParam().velocity);
    scene.Update();
    EXPECT_FLOAT_EQ(scene.F(kVehicle + v::kDriftTerm), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelContactsDrift,
    testing::Values(DriftCase{"AtRest", {0, 0, 0, 0}, 0.0f},
                    DriftCase{"StraightBack", {-6, 0, 0, 0}, 0.0f},
                    DriftCase{"SmallAngle", {10, 0, 1, 0}, kDrift * (0.1f * 101.0f)},
                    DriftCase{"SmallAngleMirrored", {-10, 0, -1, 0}, kDrift * (-0.1f * 101.0f)},
                    DriftCase{"WideAngle", {1, 0, 10, 0}, kDrift * (static_cast<float>(std::atan2(10.0, 1.0)) * 101.0f)},
                    DriftCase{"CappedSpeed", {100, 0, 1, 0}, kDrift * (0.01f * kCap)}),
    [](const testing::TestParamInfo<DriftCase>& info) { return info.param.name; });

// The righting: a slow car whose y axis is turned from the ground normal.
struct UprightScene : Scene {
    UprightScene() {
        // Upside down, the ground normal of the last contacts up.
        WriteVec4(image, kVehicle + v::kBodyAxisY, {0, -1, 0, 0});
        WriteVec4(image, kVehicle + v::kGroundNormal, {0, 1, 0, 0});
        WriteVec4(image, kVehicle + v::kVector2528, {1, 0, 0, 0});
        image.Write<float>(kVehicle + v::kSpeed, 1.0f);
        image.Write<uint32_t>(kVehicle + v::kIdentityRecord, kVehicle + 5232);
        image.Write<uint8_t>(kVehicle + v::kAirborneCentreOfMass, 1);
        WriteVec4(image, kCarData + 96, {0.25f, -0.125f, 0.0f, 0.0f});
    }
    void Upright() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kVehicle;
        sub_820AFE90(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
    }
};

TEST(UprightIfOverturned, SetsTheCarUprightOnTheGroundBelowItsCentreOfMass) {
    UprightScene scene;
    const Vec4 com = scene.At(kBody + body::kCenterOfMassPosition);
    scene.Upright();
    ASSERT_EQ(scene.ground.records.size(), 1u);
    EXPECT_EQ(scene.ground.records[0], kVehicle + 5232);
    EXPECT_EQ(scene.ground.points[0], com);
    // The centre of mass on the ground point below (y = 0.25 there).
    const Vec4 placed = scene.At(kBody + body::kCenterOfMassPosition);
    EXPECT_EQ(placed[0], com[0]);
    EXPECT_FLOAT_EQ(placed[1], 0.25f);
    EXPECT_EQ(placed[2], com[2]);
    // The body's y axis is the ground normal; its offset the car data's.
    const Vec4 y_axis = scene.At(kBody + body::kMatrix + 16);
    EXPECT_NEAR(y_axis[0], 0.0f, 1e-6f);
    EXPECT_NEAR(y_axis[1], 1.0f, 1e-6f);
    EXPECT_NEAR(y_axis[2], 0.0f, 1e-6f);
    const Vec4 offset = scene.At(kBody + body::kCenterOfMassOffset);
    EXPECT_EQ(offset[0], 0.25f);
    EXPECT_EQ(offset[1], -0.125f);
    EXPECT_EQ(scene.image.Read<uint8_t>(kVehicle + v::kAirborneCentreOfMass), 0u);
}

struct StayCase {
    const char* name;
    float speed;
    Vec4 body_y;
};

void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }

class UprightIfOverturnedStays : public testing::TestWithParam<StayCase> {};

TEST_P(UprightIfOverturnedStays, LeavesTheBodyAlone) {
    UprightScene scene;
    scene.image.Write<float>(kVehicle + v::kSpeed, GetParam().speed);
    WriteVec4(scene.image, kVehicle + v::kBodyAxisY, GetParam().body_y);
    const GuestImage before = scene.image.Clone();
    scene.Upright();
    EXPECT_TRUE(scene.ground.records.empty());
    EXPECT_EQ(std::memcmp(scene.image.base() + kBody, before.base() + kBody, body::kSize), 0);
    EXPECT_EQ(scene.image.Read<uint8_t>(kVehicle + v::kAirborneCentreOfMass), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, UprightIfOverturnedStays,
                         testing::Values(StayCase{"AtTheSpeedThreshold", 2.0f, {0, -1, 0, 0}},
                                         StayCase{"SpeedNaN", std::nanf(""), {0, -1, 0, 0}},
                                         StayCase{"AgreesAtTheThreshold", 1.0f, {0, 0.5f, 0.8660254f, 0}},
                                         StayCase{"Upright", 1.0f, {0, 1, 0, 0}}),
                         [](const testing::TestParamInfo<StayCase>& info) { return info.param.name; });

// Without the vehicle's own contact record bound (+2984 = 0) the probe goes
// without a record and the track answers with the point's own y: the car is
// put down at y = 0, whatever the ground. The builds bind the record before
// any step; this pins what an unbound record does.
TEST(UprightIfOverturned, AnUnboundRecordPutsTheCarAtHeightZero) {
    UprightScene scene;
    scene.image.Write<uint32_t>(kVehicle + v::kIdentityRecord, 0);
    scene.Upright();
    ASSERT_EQ(scene.ground.records.size(), 1u);
    EXPECT_EQ(scene.ground.records[0], 0u);
    EXPECT_EQ(scene.F(kBody + body::kCenterOfMassPosition + 4), 0.0f);
}

// No world, or a world without a callback: every wheel takes the no-ground
// answer for its record, one line each, nothing written below 0x1000.
struct MissingCase {
    const char* name;
    bool world;
    const char* line;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class WheelContactsWithoutGround : public testing::TestWithParam<MissingCase> {};

void RemoveGround(Scene& scene, bool world) {
    if (world)
        scene.image.Write<uint32_t>(kWorld + car_physics::world::kCallback, 0);
    else
        scene.image.Write<uint32_t>(car_physics::world::kWorldGlobal, 0);
    for (uint32_t k = 0; k < 0x1000; k += 4) scene.image.Write<uint32_t>(k, 0xC0DE0000u + k);
}

TEST_P(WheelContactsWithoutGround, EveryWheelTakesTheNoGroundAnswer) {
    Scene scene;
    RemoveGround(scene, GetParam().world);
    scene.image.Write<uint32_t>(WheelBlock(2) + 20, 0);
    const GuestImage before = scene.image.Clone();
    scene.Update();
    EXPECT_TRUE(scene.ground.records.empty());
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const uint32_t record = w == 2 ? 0 : ContactRecord(w);
        EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(w) + 20), record);
        EXPECT_EQ(scene.image.Read<uint32_t>(WheelBlock(w) + 176), 4u);
        EXPECT_EQ(scene.At(WheelBlock(w) + 112), kHoleNormal) << "the title's no-ground vector, w included";
        // With a record the clearance is the zero; without, the hub's y.
        EXPECT_EQ(scene.F(WheelBlock(w) + 96), (record != 0 ? 0.0f : kHoleNormal[1] * 0.5f) + SurfaceValueOf(w));
    }
    EXPECT_EQ(std::memcmp(scene.image.base(), before.base(), 0x1000), 0);
}

// The righting without ground keeps the car's height: with its record bound
// the answer's clearance is the zero word.
TEST_P(WheelContactsWithoutGround, TheRightingKeepsTheCarsHeight) {
    UprightScene scene;
    RemoveGround(scene, GetParam().world);
    const Vec4 com = scene.At(kBody + body::kCenterOfMassPosition);
    const GuestImage before = scene.image.Clone();
    scene.Upright();
    EXPECT_TRUE(scene.ground.records.empty());
    EXPECT_EQ(scene.At(kBody + body::kCenterOfMassPosition), com);
    EXPECT_EQ(std::memcmp(scene.image.base(), before.base(), 0x1000), 0);
}

TEST_P(WheelContactsWithoutGround, LogsOneLine) {
    const MissingCase c = GetParam();
    const std::string text = LogOfAChild("QEL_NO_GROUND_LOG", "no-ground", [c] {
        Scene scene;
        RemoveGround(scene, c.world);
        for (int i = 0; i < 3; ++i) scene.Update();
    });
    EXPECT_EQ(Occurrences(text, c.line), 1u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelContactsWithoutGround,
    testing::Values(MissingCase{"NoWorld", false,
                                "CollisionWorld::CallCallback: there is no collision world; answering no ground"},
                    MissingCase{"NoCallback", true,
                                "CollisionWorld::CallCallback: the collision world has no ground callback; "
                                "answering no ground"}),
    [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
