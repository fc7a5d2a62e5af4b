// The chassis set-up from the car data, translated only: every word of the
// record against a host reference worked out field by field from the inputs
// (the callees' own natives stand in for the sine, the quaternion, the roll
// vector steps and the temporary body), on two cars with distinct data under
// plausible and scrambled title words; then the guards, the mirror, the
// load shares, a level camber, the drag area fallback and the droop clamp.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/contact_impulses.h"
#include "car_physics/rigid_body.h"
#include "matrix_math/quaternions.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;
namespace wg = car_physics::wheel_geometry;

constexpr uint32_t kRecord = kScratch + 0x1000;
constexpr uint32_t kMargin = 64;
constexpr uint32_t kRefBody = kScratch + 0x4000;
constexpr uint32_t kRefSlots = kScratch + 0x5000;   // reference vectors and outputs
constexpr uint32_t kRefStack = kScratch + 0x8000;   // reference natives' scratch
constexpr uint32_t kEntryR1 = kStackTop - 0x100;

constexpr uint32_t kFront = cd::kFrontAxle;
constexpr uint32_t kRear = cd::kRearAxle;
constexpr uint32_t Wheel(uint32_t w) { return cd::kWheels + wg::kSize * w; }

// The chassis set-up's own title words.
struct ChassisWords {
    float inertia_scale;  // 0x82001070
    float mirror;         // 0x82001BE0
    float half;           // 0x82001BE4
    float other_half;     // 0x82001BE8
    float force_scale;    // 0x820021E8
    float damping_scale;  // 0x820021F8
    float lever_guard;    // 0x8200222C
    float spring_scale;   // 0x82002960
    float load_scale;     // 0x82002964
    float quarter;        // 0x82002968
    float radius_default; // 0x8200296C
};
constexpr ChassisWords kPlausibleWords{1.0f / 12.0f, -1.0f, 0.5f, -0.5f, 0.75f, 4.0f,
                                       0.001f, 1000.0f, 9.81f, 0.25f, 0.3f};
constexpr ChassisWords kScrambledWords{0.0859375f, -1.03125f, 0.53125f, -0.46875f, 0.71875f, 3.875f,
                                       0.00146484375f, 1031.0f, 9.625f, 0.2421875f, 0.28125f};

void WriteChassisConstants(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    const ChassisWords& w = set == ConstantSet::kPlausible ? kPlausibleWords : kScrambledWords;
    WriteK(image, 0x82001070u, w.inertia_scale);
    WriteK(image, 0x82001BE0u, w.mirror);
    WriteK(image, 0x82001BE4u, w.half);
    WriteK(image, 0x82001BE8u, w.other_half);
    WriteK(image, 0x820021E8u, w.force_scale);
    WriteK(image, 0x820021F8u, w.damping_scale);
    WriteK(image, 0x8200222Cu, w.lever_guard);
    WriteK(image, 0x82002960u, w.spring_scale);
    WriteK(image, 0x82002964u, w.load_scale);
    WriteK(image, 0x82002968u, w.quarter);
    WriteK(image, 0x8200296Cu, w.radius_default);
    // What the temporary body's reset reads.
    WriteK(image, car_physics::rigid_body::kInitialSpeedLimit, 95.0f);
    WriteK(image, car_physics::rigid_body::kInitialGravityY, -9.75f);
    WriteK(image, car_physics::rigid_body::kInitialInertia, 1.5f);
    WriteVec4(image, car_physics::rigid_body::kInitialQuaternion, {0.0f, 0.0f, 0.0f, 1.0f});
}

// The inputs of one car; every other word of the record holds a pattern.
struct AxleInput {
    Vec4 wheel_center;
    float camber, radius, tire_width, wheel_mass, roll_center_height, droop_limit;
};
struct CarInput {
    const char* name;
    float body_mass;
    Vec4 com_offset, inertia_factors, dimensions;
    float brake_balance, front_brake_scale, rear_brake_scale, handbrake_scale;
    AxleInput front, rear;
    float front_spring, front_bump, front_rebound, front_anti_roll;
    float rear_spring, rear_bump, rear_rebound, rear_anti_roll;
    float front_drag_area, side_drag_area;
};

// A car with cambered wheels, its own drag factors and droop limits above
// the zero word (front) and far below the bound (rear).
constexpr CarInput kSaloon{
    "Saloon", 1210.0f, {0.125f, 0.4375f, 0.015625f, 2.0f}, {0.875f, 1.125f, 0.8125f, 3.0f},
    {4.25f, 1.375f, 1.8125f, 5.0f}, 0.59375f, 3100.0f, 2050.0f, 1525.0f,
    {{1.3125f, 0.3125f, 0.78125f, 1.0f}, 0.0546875f, 0.3203125f, 0.2265625f, 19.5f, 0.09375f, 0.5f},
    {{-1.40625f, 0.328125f, 0.765625f, 1.0f}, -0.0390625f, 0.3359375f, 0.2421875f, 22.25f, 0.15625f, -100.0f},
    35.5f, 0.296875f, 0.5078125f, 12.25f, 30.75f, 0.28125f, 0.4453125f, 9.125f, 0.859375f, 1.09375f};
// A car whose wheel centres share x (its lever arms and wheelbase come out
// as the zero word under the plausible set), with level wheels, a rear
// radius left at the zero word, no frontal drag factor and droop limits
// inside their range.
constexpr CarInput kKart{
    "Kart", 160.0f, {0.0f, 0.1875f, -0.0078125f, 0.0f}, {0.5f, 0.625f, 0.75f, 0.0f},
    {1.75f, 0.625f, 1.25f, 0.0f}, 0.40625f, 900.0f, 1300.0f, 400.0f,
    {{0.5f, 0.125f, 0.5625f, 1.0f}, 0.0f, 0.140625f, 0.1875f, 3.5f, 0.03125f, -0.0009765625f},
    {{0.5f, 0.1328125f, 0.578125f, 1.0f}, 0.0f, 0.0f, 0.203125f, 4.25f, 0.046875f, -0.001953125f},
    60.0f, 0.25f, 0.375f, 5.0f, 48.0f, 0.21875f, 0.34375f, 4.0f, 0.0f, 0.6875f};

constexpr float kShiftDurations[9] = {0.25f, 0.3125f, 0.375f, 0.4375f, 0.5f, 0.5625f, 0.625f, 0.6875f, 0.75f};

uint32_t PatternWord(uint32_t offset) { return 0x3F000000u | (offset << 6); }  // 0.5 + offset-ish, distinct

// A host copy of the record's words, read and written as the guest's floats.
struct Record {
    std::vector<uint32_t> words = std::vector<uint32_t>(cd::kSize / 4);
    float F(uint32_t offset) const { return std::bit_cast<float>(words[offset / 4]); }
    void S(uint32_t offset, float value) { words[offset / 4] = std::bit_cast<uint32_t>(value); }
    void SetVec(uint32_t offset, const Vec4& v) {
        for (uint32_t k = 0; k < 4; ++k) S(offset + 4 * k, v[k]);
    }
    void Copy(uint32_t dst, uint32_t src, uint32_t count = 4) {
        for (uint32_t k = 0; k < count; ++k) words[dst / 4 + k] = words[src / 4 + k];
    }
};

Record InputRecord(const CarInput& car) {
    Record r;
    for (uint32_t offset = 0; offset < cd::kSize; offset += 4) r.words[offset / 4] = PatternWord(offset);
    r.S(cd::kBodyMass, car.body_mass);
    r.SetVec(cd::kComOffset, car.com_offset);
    r.SetVec(cd::kInertiaFactors, car.inertia_factors);
    r.SetVec(cd::kDimensions, car.dimensions);
    r.S(cd::kBrakeBalance, car.brake_balance);
    r.S(cd::kFrontBrakeScale, car.front_brake_scale);
    r.S(cd::kRearBrakeScale, car.rear_brake_scale);
    r.S(cd::kHandbrakeScale, car.handbrake_scale);
    for (const auto& [axle, in] : {std::pair{kFront, car.front}, std::pair{kRear, car.rear}}) {
        r.SetVec(axle + ax::kWheelCenter, in.wheel_center);
        r.S(axle + ax::kCamber, in.camber);
        r.S(axle + ax::kWheelRadius, in.radius);
        r.S(axle + ax::kTireWidth, in.tire_width);
        r.S(axle + ax::kWheelMass, in.wheel_mass);
        r.S(axle + ax::kRollCenterHeight, in.roll_center_height);
        r.S(axle + ax::kDroopLimit, in.droop_limit);
    }
    r.S(cd::kFrontSpring, car.front_spring);
    r.S(cd::kFrontBump, car.front_bump);
    r.S(cd::kFrontRebound, car.front_rebound);
    r.S(cd::kFrontAntiRoll, car.front_anti_roll);
    r.S(cd::kRearSpring, car.rear_spring);
    r.S(cd::kRearBump, car.rear_bump);
    r.S(cd::kRearRebound, car.rear_rebound);
    r.S(cd::kRearAntiRoll, car.rear_anti_roll);
    r.S(cd::kFrontDragArea, car.front_drag_area);
    r.S(cd::kSideDragArea, car.side_drag_area);
    for (uint32_t i = 0; i < 9; ++i) r.S(cd::kShiftDurations + 4 * i, kShiftDurations[i]);
    return r;
}

void WriteRecord(const GuestImage& image, uint32_t address, const Record& r) {
    for (uint32_t k = 0; k < r.words.size(); ++k) image.Write<uint32_t>(address + 4 * k, r.words[k]);
}
Record ReadRecord(const GuestImage& image, uint32_t address) {
    Record r;
    for (uint32_t k = 0; k < r.words.size(); ++k) r.words[k] = image.Read<uint32_t>(address + 4 * k);
    return r;
}

float K(const GuestImage& image, uint32_t address) { return image.Read<float>(address); }
float Fma(float a, float b, float c) {
    return static_cast<float>(std::fma(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)));
}
float Sin(float x) { return static_cast<float>(c_runtime::Sin(x)); }
float Cos(float x) { return static_cast<float>(c_runtime::Cos(x)); }

// The host reference of the set-up. Only the callee routines run natively
// here, on slots of their own: the title's sine and cosine, the quaternion
// of an angle, the normalise, dot, scale and difference of the roll vectors,
// the square root and the temporary body's effective masses.
Record Reference(const GuestImage& image, Record r, std::vector<uint32_t>* roll_words = nullptr) {
    uint8_t* base = image.base();
    const float one = K(image, kOneWord), zero = K(image, kZeroWord);
    const float half = K(image, 0x82001BE4u), other_half = K(image, 0x82001BE8u);
    const float force = K(image, 0x820021E8u);

    for (uint32_t axle : {kFront, kRear})
        if (r.F(axle + ax::kWheelRadius) == zero) r.S(axle + ax::kWheelRadius, K(image, 0x8200296Cu));
    for (uint32_t axle : {kFront, kRear}) {
        r.Copy(axle + ax::kContactPoint, axle + ax::kWheelCenter);
        const float camber = r.F(axle + ax::kCamber);
        const float c = Cos(camber), s = Sin(camber);
        const float radius = r.F(axle + ax::kWheelRadius), width = r.F(axle + ax::kTireWidth);
        const float lift = std::fabs(half * (width * s));
        r.S(axle + ax::kContactPoint + 4, r.F(axle + ax::kContactPoint + 4) - Fma(c, radius, lift));
        r.S(axle + ax::kContactPoint + 8, -Fma(s, radius, -r.F(axle + ax::kContactPoint + 8)));
    }
    r.S(kFront + ax::kInverseWheelRadius, one / r.F(kFront + ax::kWheelRadius));
    r.S(kRear + ax::kInverseWheelRadius, one / r.F(kRear + ax::kWheelRadius));

    const uint32_t axis_slot = kRefSlots, quaternion_slot = kRefSlots + 16;
    WriteWords4(image, axis_slot, ReadWords4(image, kAxisVector));
    const struct {
        uint32_t axle, left, right;
    } axles[2] = {{kFront, Wheel(0), Wheel(1)}, {kRear, Wheel(2), Wheel(3)}};
    for (const auto& a : axles) {
        for (uint32_t w : {a.left, a.right}) {
            r.Copy(w + wg::kWheelPosition, a.axle + ax::kWheelCenter);
            r.Copy(w + wg::kWheelContact, a.axle + ax::kContactPoint);
        }
        for (uint32_t w : {a.left, a.right}) {
            const float angle = w == a.left ? r.F(a.axle + ax::kCamber) : -r.F(a.axle + ax::kCamber);
            r.S(w + wg::kSinCamber, Sin(angle));
            r.S(w + wg::kCosCamber, Cos(angle));
            matrix_math::QuaternionFromAxisAngle(base, quaternion_slot, axis_slot, angle, kRefStack);
            for (uint32_t k = 0; k < 4; ++k)
                r.words[(w + wg::kCamberRotation) / 4 + k] = image.Read<uint32_t>(quaternion_slot + 4 * k);
        }
        const float mirror = K(image, 0x82001BE0u);
        r.S(a.left + wg::kWheelPosition + 8, r.F(a.left + wg::kWheelPosition + 8) * mirror);
        r.S(a.left + wg::kWheelContact + 8, r.F(a.left + wg::kWheelContact + 8) * mirror);
    }

    // Centre of mass: the contact points summed (w ends as the one word),
    // scaled in all four lanes, the offset added.
    float com[4];
    for (uint32_t k = 0; k < 3; ++k) {
        float sum = r.F(Wheel(0) + wg::kWheelContact + 4 * k);
        for (uint32_t w = 1; w < 4; ++w) sum = sum + r.F(Wheel(w) + wg::kWheelContact + 4 * k);
        com[k] = sum;
    }
    com[3] = one;
    const float quarter = K(image, 0x82002968u);
    for (float& lane : com) lane = lane * quarter;
    for (uint32_t k = 0; k < 3; ++k) com[k] = com[k] + r.F(cd::kComOffset + 4 * k);
    com[3] = one;
    r.SetVec(cd::kCenterOfMass, {com[0], com[1], com[2], com[3]});

    const float mass = Fma(r.F(kFront + ax::kWheelMass) + r.F(kRear + ax::kWheelMass), force, r.F(cd::kBodyMass));
    const float front_x = r.F(kFront + ax::kWheelCenter), rear_x = r.F(kRear + ax::kWheelCenter);
    float a = front_x - com[0], b = rear_x - com[0], L = front_x - rear_x;
    const float track_front = std::fabs(r.F(Wheel(0) + 24) - r.F(Wheel(1) + 24));
    const float track_rear = std::fabs(r.F(Wheel(2) + 24) - r.F(Wheel(3) + 24));
    r.S(Wheel(0) + wg::kHalfTrack, track_front * half);
    r.S(Wheel(1) + wg::kHalfTrack, track_front * other_half);
    r.S(Wheel(3) + wg::kHalfTrack, track_rear * other_half);
    r.S(Wheel(2) + wg::kHalfTrack, track_rear * half);
    const float inertia_scale = K(image, 0x82001070u);
    r.S(cd::kBodyInertia + 0, (mass * r.F(cd::kInertiaFactors + 0)) * inertia_scale);
    r.S(cd::kBodyInertia + 4, inertia_scale * (r.F(cd::kInertiaFactors + 4) * mass));
    r.S(cd::kBodyInertia + 8, inertia_scale * (r.F(cd::kInertiaFactors + 8) * mass));
    const float guard = K(image, 0x8200222Cu);
    if (b == zero) b = guard;
    if (a == zero) a = guard;
    if (L == zero) L = guard;

    const float q = one / L;
    r.S(kRear + ax::kAxleOffset, b);
    r.S(kFront + ax::kAxleOffset, a);
    r.Copy(cd::kHandbrakeFactor, cd::kHandbrakeScale, 1);
    r.S(kFront + ax::kLoadFraction, b * q);
    r.S(kRear + ax::kLoadFraction, q * a);
    const float balance = r.F(cd::kBrakeBalance);
    r.S(cd::kFrontBrakeFactor, r.F(cd::kFrontBrakeScale) * (balance * force));
    r.S(cd::kRearBrakeFactor, r.F(cd::kRearBrakeScale) * ((one - balance) * force));
    const float share_front = std::fabs(b * q), share_rear = std::fabs(q * a);
    const float load_scale = K(image, 0x82002964u);
    r.S(kFront + ax::kStaticLoadBase, load_scale * (share_front * mass));
    r.S(kRear + ax::kStaticLoadBase, load_scale * (share_rear * mass));

    const float hf = r.F(kFront + ax::kRollCenterHeight), hr = r.F(kRear + ax::kRollCenterHeight);
    const float offset_y = r.F(cd::kComOffset + 4);
    const uint32_t va = kRefSlots + 32, vb = kRefSlots + 48, vp = kRefSlots + 64, vd = kRefSlots + 80;
    WriteVec4(image, va, {Fma(L, half, -r.F(cd::kComOffset)), offset_y - hf, zero, zero});
    WriteVec4(image, vb, {L, hr - hf, zero, zero});
    vector_library::Vec3NormalizeSelf(base, vb);
    const float d = vector_library::Vec3DotOf(base, va, vb);
    vector_library::Vec4ScaledFrom(base, vp, vb, d);
    vector_library::Vec3Difference(base, vd, vp, va);
    if (roll_words)
        for (uint32_t k = 0; k < 16; ++k) roll_words->push_back(image.Read<uint32_t>(va + 4 * k));
    r.S(cd::kRollArmX, image.Read<float>(vd));
    r.S(cd::kRollArmY, -image.Read<float>(vd + 4));
    r.Copy(cd::kBodyCenter, cd::kCenterOfMass);
    r.S(cd::kRollHeight, offset_y - Fma(share_rear, hr, hf * share_front));

    // The effective masses, on a body of the record's mass properties.
    WriteRecord(image, kRefSlots + 0x100, r);  // the body reads inertia and centre from a record copy
    const uint32_t copy = kRefSlots + 0x100;
    car_physics::RigidBodyConstruct(base, kRefBody, kRefStack - 96);
    car_physics::RigidBodyReset(base, kRefBody, kRefStack - 176);
    vehicle_accessors::RigidBodySetMass(base, kRefBody, r.F(cd::kBodyMass));
    car_physics::RigidBodySetInertia(base, kRefBody, copy + cd::kBodyInertia, kRefStack - 320);
    vehicle_accessors::RigidBodySetCenterOfMass(base, kRefBody, copy + cd::kBodyCenter);
    const uint32_t point = kRefSlots + 96, out = kRefSlots + 112;
    auto effective = [&](Vec4 p) {
        WriteVec4(image, point, p);
        car_physics::RigidBodyEffectiveMassAt(base, kRefBody, out, point, kRefStack - 272);
        return ReadWords4(image, out);
    };
    const Words4 front_masses = effective({front_x, zero, zero, zero});
    const Words4 rear_masses = effective({rear_x, zero, zero, zero});
    for (uint32_t k = 0; k < 3; ++k) {
        r.words[(kFront + ax::kEffectiveMasses) / 4 + k] = front_masses[k];
        r.words[(kRear + ax::kEffectiveMasses) / 4 + k] = rear_masses[k];
    }
    const float mf = std::bit_cast<float>(
        effective({front_x, r.F(kFront + 4), r.F(kFront + 8), zero})[1]);
    const float mr = std::bit_cast<float>(effective({rear_x, r.F(kFront + 4), r.F(kRear + 8), zero})[1]);

    const float spring = K(image, 0x82002960u), damping = K(image, 0x820021F8u);
    r.S(kFront + ax::kSuspensionMass, mf);
    r.S(kFront + ax::kInverseSuspensionMass, one / mf);
    r.S(kRear + ax::kSuspensionMass, mr);
    r.S(kRear + ax::kInverseSuspensionMass, one / mr);
    r.Copy(kFront + ax::kStaticLoad, kFront + ax::kStaticLoadBase, 1);
    r.Copy(kRear + ax::kStaticLoad, kRear + ax::kStaticLoadBase, 1);
    const float kf = r.F(cd::kFrontSpring) * spring, kr = r.F(cd::kRearSpring) * spring;
    const float gf = vector_library::Sqrtf((mf * kf) * damping);
    const float gr = vector_library::Sqrtf((kr * mr) * damping);
    r.S(kFront + ax::kSpringRateBase, kf);
    r.S(kFront + ax::kSpringRate, kf);
    r.S(kRear + ax::kSpringRateBase, kr);
    r.S(kRear + ax::kSpringRate, kr);
    r.S(kFront + ax::kBumpDamping, gf * r.F(cd::kFrontBump));
    r.S(kFront + ax::kReboundDamping, gf * r.F(cd::kFrontRebound));
    r.S(kFront + ax::kAntiRollStiffness, spring * r.F(cd::kFrontAntiRoll));
    r.S(kRear + ax::kBumpDamping, gr * r.F(cd::kRearBump));
    r.S(kRear + ax::kReboundDamping, gr * r.F(cd::kRearRebound));
    r.S(kRear + ax::kAntiRollStiffness, r.F(cd::kRearAntiRoll) * spring);
    for (uint32_t axle : {kFront, kRear}) {
        const float bound = -(r.F(axle + ax::kStaticLoad) / r.F(axle + ax::kSpringRateBase));
        const float droop = r.F(axle + ax::kDroopLimit);
        r.S(axle + ax::kDroopLimit, droop < bound ? bound : droop > zero ? zero : droop);
    }
    r.S(kFront + ax::kRollCenterDrop, hf - offset_y);
    r.S(kRear + ax::kRollCenterDrop, hr - offset_y);
    r.S(cd::kBrakeLoadRatio, (r.F(kFront + ax::kStaticLoad) * force) /
                                 (((r.F(cd::kFrontBrakeScale) + r.F(cd::kRearBrakeScale)) * r.F(cd::kBodyMass)) *
                                  quarter));

    const float dx = r.F(cd::kDimensions), dy = r.F(cd::kDimensions + 4), dz = r.F(cd::kDimensions + 8);
    const float front_drag = r.F(cd::kFrontDragArea), side_drag = r.F(cd::kSideDragArea);
    r.S(cd::kFrontDragArea, front_drag != zero ? (front_drag * dz) * dy : dz * dy);
    r.S(cd::kSideDragArea, side_drag != zero ? (dx * side_drag) * dy : dx * dy);
    for (uint32_t i = 0; i < 9; ++i)
        r.S(cd::kShiftDurationsInverse + 4 * i, one / r.F(cd::kShiftDurations + 4 * i));
    return r;
}

// Runs the set-up on the record at kRecord, the bytes around it patterned.
Record RunSetUp(const GuestImage& image, const Record& input) {
    for (uint32_t offset = 0; offset < cd::kSize + 2 * kMargin; offset += 4)
        image.Write<uint32_t>(kRecord - kMargin + offset, 0xDEAD0000u | offset);
    WriteRecord(image, kRecord, input);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    sub_820AF1C0(ctx, image.base());
    EXPECT_EQ(ctx.r1, kEntryR1);
    for (uint32_t offset = 0; offset < kMargin; offset += 4) {
        EXPECT_EQ(image.Read<uint32_t>(kRecord - kMargin + offset), 0xDEAD0000u | offset);
        const uint32_t after = cd::kSize + kMargin + offset;
        EXPECT_EQ(image.Read<uint32_t>(kRecord - kMargin + after), 0xDEAD0000u | after);
    }
    return ReadRecord(image, kRecord);
}

void ExpectSameRecord(const Record& expected, const Record& actual) {
    for (uint32_t k = 0; k < expected.words.size(); ++k)
        EXPECT_EQ(expected.words[k], actual.words[k])
            << "car data +" << 4 * k << ": expected " << std::bit_cast<float>(expected.words[k]) << ", got "
            << std::bit_cast<float>(actual.words[k]);
}

class ChassisSetUp : public testing::TestWithParam<std::tuple<ConstantSet, const CarInput*>> {};

TEST_P(ChassisSetUp, WritesEveryWordAsTheReference) {
    const auto [set, car] = GetParam();
    GuestImage image;
    WriteChassisConstants(image, set);
    const Record input = InputRecord(*car);
    std::vector<uint32_t> roll_words;
    const Record expected = Reference(image, input, &roll_words);
    ExpectSameRecord(expected, RunSetUp(image, input));
    // The frame keeps the roll vectors A, B (normalised), P and D at r1 + 80.
    const uint32_t frame = kEntryR1 - 1008;
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(image.Read<uint32_t>(frame + 80 + 4 * k), roll_words[k]) << "frame +" << 80 + 4 * k;
}

INSTANTIATE_TEST_SUITE_P(Cars, ChassisSetUp,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Values(&kSaloon, &kKart)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible"
                                                                                                   : "Scrambled") +
                                    std::get<1>(info.param)->name;
                         });

// Plain checks of meaning under the plausible set (K30 = 1, K34 = 0).
class ChassisMeaning : public testing::Test {
protected:
    void SetUp() override { WriteChassisConstants(image_, ConstantSet::kPlausible); }
    Record Run(const CarInput& car) { return RunSetUp(image_, InputRecord(car)); }
    GuestImage image_;
};

TEST_F(ChassisMeaning, MirrorsTheLeftWheelsAndSplitsTheLoadByTheLeverArms) {
    const Record r = Run(kSaloon);
    for (const auto& [left, right] : {std::pair{0u, 1u}, std::pair{2u, 3u}}) {
        EXPECT_EQ(r.F(Wheel(left) + 8), -r.F(Wheel(right) + 8));
        EXPECT_EQ(r.F(Wheel(left) + 24), -r.F(Wheel(right) + 24));
        EXPECT_EQ(r.F(Wheel(left) + 0), r.F(Wheel(right) + 0));
        EXPECT_EQ(r.F(Wheel(left) + wg::kSinCamber), -r.F(Wheel(right) + wg::kSinCamber));
        EXPECT_EQ(r.F(Wheel(left) + wg::kCosCamber), r.F(Wheel(right) + wg::kCosCamber));
    }
    // Front and rear load fractions: the opposite lever arm over the wheelbase.
    const float a = r.F(kFront + ax::kAxleOffset), b = r.F(kRear + ax::kAxleOffset);
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(b, 0.0f);
    EXPECT_NEAR(r.F(kFront + ax::kLoadFraction), b / (a - b), 1e-6f);
    EXPECT_NEAR(r.F(kRear + ax::kLoadFraction), a / (a - b), 1e-6f);
    EXPECT_NEAR(std::fabs(r.F(kFront + ax::kLoadFraction)) + r.F(kRear + ax::kLoadFraction), 1.0f, 1e-6f);
    // The front droop limit above zero comes down to it, the rear one far
    // below the bound goes up to it.
    EXPECT_EQ(r.words[(kFront + ax::kDroopLimit) / 4], 0u);
    EXPECT_EQ(r.F(kRear + ax::kDroopLimit),
              -(r.F(kRear + ax::kStaticLoad) / r.F(kRear + ax::kSpringRateBase)));
    EXPECT_FLOAT_EQ(r.F(cd::kFrontDragArea), 0.859375f * 1.8125f * 1.375f);
}

TEST_F(ChassisMeaning, GuardsTheWheelbaseAndTheZeroRadius) {
    const Record r = Run(kKart);
    // Shared wheel x: both lever arms and the wheelbase take the guard word.
    EXPECT_EQ(r.F(kFront + ax::kAxleOffset), kPlausibleWords.lever_guard);
    EXPECT_EQ(r.F(kRear + ax::kAxleOffset), kPlausibleWords.lever_guard);
    EXPECT_EQ(r.F(kFront + ax::kLoadFraction), kPlausibleWords.lever_guard * (1.0f / kPlausibleWords.lever_guard));
    EXPECT_TRUE(std::isfinite(r.F(cd::kRollHeight)));
    // The rear radius left at zero takes the default before its reciprocal.
    EXPECT_EQ(r.F(kRear + ax::kWheelRadius), kPlausibleWords.radius_default);
    EXPECT_EQ(r.F(kRear + ax::kInverseWheelRadius), 1.0f / kPlausibleWords.radius_default);
    EXPECT_EQ(r.F(kFront + ax::kInverseWheelRadius), 1.0f / kKart.front.radius);
}

TEST_F(ChassisMeaning, LevelWheelsSitOneRadiusBelowTheirCentre) {
    const Record r = Run(kKart);
    for (uint32_t axle : {kFront, kRear}) {
        EXPECT_EQ(r.F(axle + ax::kContactPoint + 4), r.F(axle + 4) - r.F(axle + ax::kWheelRadius));
        EXPECT_EQ(r.F(axle + ax::kContactPoint + 8), r.F(axle + 8));
    }
    for (uint32_t w = 0; w < 4; ++w) {
        EXPECT_EQ(r.F(Wheel(w) + wg::kSinCamber), 0.0f);
        EXPECT_EQ(r.F(Wheel(w) + wg::kCosCamber), 1.0f);
    }
    // No frontal drag factor: the frontal area alone; the droop limits
    // inside their range stay.
    EXPECT_EQ(r.F(cd::kFrontDragArea), kKart.dimensions[2] * kKart.dimensions[1]);
    EXPECT_EQ(r.F(kFront + ax::kDroopLimit), kKart.front.droop_limit);
    EXPECT_EQ(r.F(kRear + ax::kDroopLimit), kKart.rear.droop_limit);
}

// The contact z is z - s * r in one fused step: with each wheel centre's z
// at the single nearest s * r, the fused step leaves the product's rounding
// error, where a rounded product and a subtraction would leave 0.
TEST_F(ChassisMeaning, TheContactZIsOneFusedStepFromTheCentre) {
    CarInput car = kSaloon;
    for (AxleInput* axle : {&car.front, &car.rear}) axle->wheel_center[2] = Sin(axle->camber) * axle->radius;
    const Record r = Run(car);
    for (const auto& [axle, in] : {std::pair{kFront, car.front}, std::pair{kRear, car.rear}}) {
        const float s = Sin(in.camber), z = in.wheel_center[2];
        const float fused = -Fma(s, in.radius, -z);
        ASSERT_NE(fused, z - s * in.radius);
        EXPECT_EQ(r.F(axle + ax::kContactPoint + 8), fused) << axle;
    }
}

// The temporary body lives in the set-up's own frame: nothing of it lands
// outside the guest stack below the caller's r1.
TEST_F(ChassisMeaning, KeepsTheTemporaryBodyInItsFrame) {
    for (uint32_t offset = 0; offset < 1008; offset += 4) image_.Write<uint32_t>(kEntryR1 - 1008 + offset, 0);
    Run(kSaloon);
    const uint32_t body = kEntryR1 - 1008 + 352;
    EXPECT_EQ(image_.Read<float>(body + car_physics::rigid_body::kMass), kSaloon.body_mass);
    EXPECT_EQ(image_.Read<uint32_t>(kEntryR1 - 1008), kEntryR1);  // the back chain
}

}  // namespace QEL_TEST_UNIT
}  // namespace
