#include "test_cars.h"

#include "car_physics/body_lifetime.h"
#include "car_physics/car_data.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/rigid_body.h"
#include "qel_pch.h"

namespace test_cars {
namespace {

namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;
namespace cdk = car_physics::car_data_constants;
namespace bl = car_physics::body_lifetime;
using test_support::physics::WriteK;
using test_support::physics::WriteVec4;

struct Words {
    float mirror, half, other_half, wheel_mass_scale, angular_limit, object_224, inertia_scale, lever_guard;
    float spring_scale, load_scale, size_y, radius_default, speed_limit, mass_scale, drag_load_scale, gravity_y;
    float angle_scale, steer_default, aero_scale, steer_b, steer_a, engine_inertia_scale;
    float body_speed_limit, body_inertia;
};
constexpr Words kPlausible{-1.0f, 0.5f,  -0.5f,  2.0f,   4.0f,   0.5f,  1.0f / 12.0f, 0.001f,
                           1000.0f, 9.81f, 0.25f, 0.3f, 90.0f, 0.001f, 4.0f, -9.8f,
                           0.0174532924f, 2.5f, 0.5f, 0.75f, 1.25f, 0.01f,
                           95.0f, 1.0f};
// Near the plausible ones but never what a literal in the code would be.
constexpr Words kScrambled{-1.03125f, 0.53125f, -0.46875f, 1.96875f, 3.875f, 0.46875f, 0.0859375f, 0.00146484375f,
                           1031.0f, 9.625f, 0.2421875f, 0.28125f, 87.5f, 0.00146484375f, 3.9375f, -9.6875f,
                           0.017578125f, 2.4375f, 0.53125f, 0.71875f, 1.28125f, 0.0107421875f,
                           93.5f, 1.03125f};

void Set(const GuestImage& image, uint32_t record, uint32_t offset, float value) {
    image.Write<float>(record + offset, value);
}

}  // namespace

const Car kSaloon{
    "Saloon", 1210.0f, {0.125f, 0.4375f, 0.015625f, 2.0f}, {0.875f, 1.125f, 0.8125f, 3.0f},
    {4.25f, 1.375f, 1.8125f, 5.0f}, 0.59375f, 3100.0f, 2050.0f, 1525.0f, 0.21875f, 0.34375f,
    /*drive_layout=*/1, 0.0f,
    {{1.3125f, 0.3125f, 0.78125f, 1.0f}, 0.0546875f, 0.3203125f, 0.2265625f, 19.5f, 0.09375f, 0.5f, 0.625f},
    {{-1.40625f, 0.328125f, 0.765625f, 1.0f}, -0.0390625f, 0.3359375f, 0.2421875f, 22.25f, 0.15625f, -100.0f, 0.6875f},
    35.5f, 0.296875f, 0.5078125f, 12.25f, 30.75f, 0.28125f, 0.4453125f, 9.125f, 0.859375f, 1.09375f,
    /*gear_count=*/5, 3.25f, 3.875f, 0.96875f, 0.9375f,
    {-2.125f, -0.25f, -0.9375f, 1.0f}, {2.375f, 1.1875f, 0.9375f, 1.0f},
    0.4375f, 0.5625f, 0.3125f, 2400.0f, -1900.0f};

const Car kKart{
    "Kart", 160.0f, {0.0f, 0.1875f, -0.0078125f, 0.0f}, {0.5f, 0.625f, 0.75f, 0.0f},
    {1.75f, 0.625f, 1.25f, 0.0f}, 0.40625f, 900.0f, 1300.0f, 400.0f, 0.09375f, 0.125f,
    /*drive_layout=*/2, 0.6875f,
    {{0.5f, 0.125f, 0.5625f, 1.0f}, 0.0f, 0.140625f, 0.1875f, 3.5f, 0.03125f, -0.0009765625f, 0.25f},
    {{-0.5f, 0.1328125f, 0.578125f, 1.0f}, 0.0f, 0.15625f, 0.203125f, 4.25f, 0.046875f, -0.001953125f, 0.3f},
    60.0f, 0.25f, 0.375f, 5.0f, 48.0f, 0.21875f, 0.34375f, 4.0f, 0.0f, 0.6875f,
    /*gear_count=*/1, 2.75f, 4.5f, 0.90625f, 0.84375f,
    {-0.875f, -0.0625f, -0.625f, 1.0f}, {0.875f, 0.5f, 0.625f, 1.0f},
    0.1875f, 0.21875f, 0.8125f, 500.0f, -45.0f};

void WriteCarConstants(const GuestImage& image, ConstantSet set) {
    test_support::physics::WriteTitleConstants(image, set);
    const Words& w = set == ConstantSet::kPlausible ? kPlausible : kScrambled;
    WriteK(image, cdk::kMirror, w.mirror);
    WriteK(image, bl::kHalf, w.half);
    WriteK(image, cdk::kVector1760Lane, w.other_half);
    WriteK(image, bl::kWheelMassScale, w.wheel_mass_scale);
    WriteK(image, bl::kAngularLimit, w.angular_limit);
    WriteK(image, bl::kObjectWord224, w.object_224);
    WriteK(image, 0x82001070u, w.inertia_scale);
    WriteK(image, 0x8200222Cu, w.lever_guard);
    WriteK(image, 0x82002960u, w.spring_scale);
    WriteK(image, 0x82002964u, w.load_scale);
    WriteK(image, bl::kSizeY, w.size_y);
    WriteK(image, 0x8200296Cu, w.radius_default);
    WriteK(image, bl::kSpeedLimit, w.speed_limit);
    WriteK(image, bl::kMassScale, w.mass_scale);
    WriteK(image, bl::kLoadScale, w.drag_load_scale);
    WriteK(image, bl::kGravityY, w.gravity_y);
    WriteK(image, cdk::kAngleScale, w.angle_scale);
    WriteK(image, cdk::kSteerSpeedDefault, w.steer_default);
    WriteK(image, cdk::kAeroScale, w.aero_scale);
    WriteK(image, cdk::kSteerSpeedScaleB, w.steer_b);
    WriteK(image, cdk::kSteerSpeedScaleA, w.steer_a);
    WriteK(image, cdk::kEngineInertiaScale, w.engine_inertia_scale);
    WriteK(image, car_physics::rigid_body::kInitialSpeedLimit, w.body_speed_limit);
    WriteK(image, car_physics::rigid_body::kInitialInertia, w.body_inertia);
    WriteVec4(image, car_physics::rigid_body::kInitialQuaternion, {0.0f, 0.0f, 0.0f, 1.0f});
}

void BuildCarData(const GuestImage& image, uint32_t record, const Car& car, uint32_t stack_r1) {
    car_physics::CarDataConstruct(image.base(), record, stack_r1 - car_physics::kCarDataConstructFrame);
    Set(image, record, cd::kBodyMass, car.body_mass);
    WriteVec4(image, record + cd::kComOffset, car.com_offset);
    WriteVec4(image, record + cd::kInertiaFactors, car.inertia_factors);
    WriteVec4(image, record + cd::kDimensions, car.dimensions);
    Set(image, record, cd::kBrakeBalance, car.brake_balance);
    Set(image, record, cd::kFrontBrakeScale, car.front_brake_scale);
    Set(image, record, cd::kRearBrakeScale, car.rear_brake_scale);
    Set(image, record, cd::kHandbrakeScale, car.handbrake_scale);
    Set(image, record, cd::kFrontAntilockAllowance, car.front_antilock_allowance);
    Set(image, record, cd::kRearAntilockAllowance, car.rear_antilock_allowance);
    image.Write<uint32_t>(record + cd::kDriveLayout, car.drive_layout);
    Set(image, record, cd::kFrontTorqueShare, car.front_torque_share);
    for (const auto& [axle, in] : {std::pair{cd::kFrontAxle, car.front}, std::pair{cd::kRearAxle, car.rear}}) {
        WriteVec4(image, record + axle + ax::kWheelCenter, in.wheel_center);
        Set(image, record, axle + ax::kCamber, in.camber);
        Set(image, record, axle + ax::kWheelRadius, in.radius);
        Set(image, record, axle + ax::kTireWidth, in.tire_width);
        Set(image, record, axle + ax::kWheelMass, in.wheel_mass);
        Set(image, record, axle + ax::kRollCenterHeight, in.roll_center_height);
        Set(image, record, axle + ax::kDroopLimit, in.droop_limit);
        Set(image, record, axle + ax::kTireLoadScale, in.tire_load_scale);
    }
    Set(image, record, cd::kFrontSpring, car.front_spring);
    Set(image, record, cd::kFrontBump, car.front_bump);
    Set(image, record, cd::kFrontRebound, car.front_rebound);
    Set(image, record, cd::kFrontAntiRoll, car.front_anti_roll);
    Set(image, record, cd::kRearSpring, car.rear_spring);
    Set(image, record, cd::kRearBump, car.rear_bump);
    Set(image, record, cd::kRearRebound, car.rear_rebound);
    Set(image, record, cd::kRearAntiRoll, car.rear_anti_roll);
    Set(image, record, cd::kFrontDragArea, car.front_drag_area);
    Set(image, record, cd::kSideDragArea, car.side_drag_area);
    image.Write<uint32_t>(record + cd::kGearCount, car.gear_count);
    Set(image, record, cd::kGearRatios + 4, car.gear_ratio_1);
    Set(image, record, cd::kFinalDrive, car.final_drive);
    Set(image, record, cd::kEfficiencyScale, car.efficiency_scale);
    Set(image, record, cd::kGearEfficiencies + 4, car.gear_efficiency_1);
    WriteVec4(image, record + cd::kVector1760, car.vector_1760);
    WriteVec4(image, record + cd::kVector1776, car.vector_1776);
    Set(image, record, cd::kValue1792, car.value_1792);
    Set(image, record, cd::kValue1796, car.value_1796);
    Set(image, record, cd::kValue1832, car.value_1832);
    Set(image, record, cd::kMassFactor1836, car.mass_factor_1836);
    Set(image, record, cd::kMassFactor1840, car.mass_factor_1840);

    PPCContext ctx = test_support::MakeContext(stack_r1);
    ctx.r3 = record;
    sub_820AF1C0(ctx, image.base());
}

}  // namespace test_cars
