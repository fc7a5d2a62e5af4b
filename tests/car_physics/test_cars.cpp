#include "test_cars.h"

#include <algorithm>
#include <bit>

#include "car_physics/aero.h"
#include "car_physics/at_rest.h"
#include "car_physics/body_lifetime.h"
#include "car_physics/car_data.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/drivetrain.h"
#include "car_physics/gearbox.h"
#include "car_physics/rigid_body.h"
#include "car_physics/suspension.h"
#include "car_physics/tires.h"
#include "car_physics/vehicle_record.h"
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
    float step_time, bump_stop_stiffness, standstill_speed;
};
// The word at 0x82001070 is also the gearbox's downshift fraction and the
// bump stop's scale; 0x82002964 gives each wheel half its axle's share of the
// weight (the two wheels of the axle carry it); 0x82002980 is the gravity of
// the suspension's weight term and of the body set-up's two weight values.
// The step time, over the sub-step count, gives the sub-step time the reset
// copies: two steps of 1/60 s make the title's 30 Hz tick. 0x82002568 is
// both the bump stop's stiffness over the spring's and the brakes' ambient
// temperature: ten, a bump stop ten times the spring and a cool day (at
// twenty the stop is too stiff for the sub-step, and a dropped kart
// bounced back higher than it fell). 0x82002A1C is the speed below which a
// car on its wheels with no throttle is held at rest: a quarter of a metre
// a second (left at zero, a parked car crept millimetres a minute).
// 0x8200222C, the lever arms' guard, the friction impulse's least sliding
// measure and the drivetrain's no-drive acceleration, is also the course's
// ground-hit depth base and the AI drivers' throttle cap per skill point: the
// shared set's 1/128, a cap of 0.7 for a skill of 90 (at 0.001 the drivers
// of the real cars were held to a tenth of the throttle).
constexpr Words kPlausible{-1.0f, 0.5f,  -0.5f,  2.0f,   4.0f,   0.5f,  0.75f, 0.0078125f,
                           1000.0f, 4.905f, 0.25f, 0.3f, 90.0f, 9.81f, 4.0f, -9.81f,
                           0.0174532924f, 2.5f, 0.5f, 0.75f, 1.25f, 0.01f,
                           95.0f, 1.0f,
                           1.0f / 60.0f, 10.0f, 0.25f};
// Near the plausible ones but never what a literal in the code would be.
constexpr Words kScrambled{-1.03125f, 0.53125f, -0.46875f, 1.96875f, 3.875f, 0.46875f, 0.71875f, 0.00146484375f,
                           1031.0f, 4.8125f, 0.2421875f, 0.28125f, 87.5f, 9.5625f, 3.9375f, -9.6875f,
                           0.017578125f, 2.4375f, 0.53125f, 0.71875f, 1.28125f, 0.0107421875f,
                           93.5f, 1.03125f,
                           0.01708984375f, 9.6875f, 0.2421875f};

void Set(const GuestImage& image, uint32_t record, uint32_t offset, float value) {
    image.Write<float>(record + offset, value);
}

}  // namespace

// The car's torque curve point k.
float TorquePoint(const Engine& engine, uint32_t k) {
    // The last point stands for the torque scale, which the car's build
    // copies from it: one, the curve is in newton metres. It lies past the
    // top speed, where the limiter holds the engine.
    if (k + 1 == cd::kTorqueCurveCount) return 1.0f;
    const float at = static_cast<float>(k + 1) / 34.0f;
    const float idle = engine.idle_rpm / engine.max_rpm, top = engine.top_rpm / engine.max_rpm;
    if (at <= engine.peak_at)
        return engine.curve_low + (engine.curve_peak - engine.curve_low) * (at - idle) / (engine.peak_at - idle);
    return engine.curve_peak + (engine.curve_high - engine.curve_peak) * (at - engine.peak_at) / (top - engine.peak_at);
}

const Car kSaloon{
    "Saloon", 1210.0f, {0.125f, 0.4375f, 0.015625f, 2.0f}, {0.875f, 1.125f, 0.8125f, 3.0f},
    {4.25f, 1.375f, 1.8125f, 5.0f}, 0.59375f, 3100.0f, 2050.0f, 1525.0f, 0.21875f, 0.34375f,
    /*drive_layout=*/1, 0.0f,
    {{1.3125f, 0.3125f, 0.78125f, 1.0f}, 0.0546875f, 0.3203125f, 0.2265625f, 19.5f, 0.09375f, -0.08f, 3200.0f, 0.625f, 0.1f, {0.5f, 0.25f, 1.0f, 0.96875f}},
    {{-1.40625f, 0.328125f, 0.765625f, 1.0f}, -0.0390625f, 0.3359375f, 0.2421875f, 22.25f, 0.15625f, -100.0f, 3600.0f, 0.6875f, 0.125f, {0.5625f, 0.3125f, 1.0f, 0.953125f}},
    35.5f, 0.296875f, 0.5078125f, 12.25f, 30.75f, 0.28125f, 0.4453125f, 9.125f, 0.859375f, 1.09375f,
    /*gear_count=*/5,
    {{-3.375f, 3.25f, 2.0625f, 1.4375f, 1.09375f, 0.75f, 0.6875f, 0.625f, 0.5625f},
     {0.875f, 0.9375f, 0.9375f, 0.9453125f, 0.953125f, 0.9609375f, 0.9609375f, 0.9609375f, 0.9609375f},
     {0.5f, 0.4375f, 0.375f, 0.3125f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
     3.875f, 0.96875f, 0.015625f},
    {-2.125f, -0.25f, -0.9375f, 1.0f}, {2.375f, 1.1875f, 0.9375f, 1.0f},
    0.4375f, 0.5625f, 0.3125f, 2400.0f, -1900.0f,
    // 7,200 rpm at most, the limiter at 6,800, idling at 900; 240 N m at
    // 4,300 rpm.
    {7200.0f, 6800.0f, 900.0f, 150.0f, 240.0f, 195.0f, 0.6f, 1.0f, 0.25f, 0.15f, 0.0625f, 0.03125f},
    /*drag_factor=*/0.38f};

const Car kKart{
    "Kart", 160.0f, {0.0f, 0.1875f, -0.0078125f, 0.0f}, {0.5f, 0.625f, 0.75f, 0.0f},
    {1.75f, 0.625f, 1.25f, 0.0f}, 0.40625f, 900.0f, 1300.0f, 400.0f, 0.09375f, 0.125f,
    /*drive_layout=*/2, 0.6875f,
    // Each tyre's reference load about a wheel's share of the kart's
    // weight, 392 N (at 100 and 150 N its tyres gripped with a third of
    // the saloon's share of the load, and at full lock the kart turned no
    // tighter than about 155 m at 7 m/s).
    {{0.5f, 0.125f, 0.5625f, 1.0f}, 0.0f, 0.140625f, 0.1875f, 3.5f, 0.03125f, -0.015625f, 400.0f, 0.984375f, 0.04f, {0.75f, 0.375f, 0.9375f, 1.0f}},
    {{-0.5f, 0.1328125f, 0.578125f, 1.0f}, 0.0f, 0.15625f, 0.203125f, 4.25f, 0.046875f, -0.01953125f, 500.0f, 0.78125f, 0.05f, {0.8125f, 0.4375f, 0.9375f, 0.984375f}},
    60.0f, 0.25f, 0.375f, 5.0f, 48.0f, 0.21875f, 0.34375f, 4.0f, 0.0f, 0.6875f,
    /*gear_count=*/1,
    {{-2.5f, 2.75f, 2.375f, 2.0f, 1.625f, 1.375f, 1.125f, 0.875f, 0.75f},
     {0.8125f, 0.84375f, 0.84375f, 0.84375f, 0.84375f, 0.84375f, 0.84375f, 0.84375f, 0.84375f},
     {0.375f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
     4.5f, 0.90625f, 0.0078125f},
    {-0.875f, -0.0625f, -0.625f, 1.0f}, {0.875f, 0.5f, 0.625f, 1.0f},
    // Mass factors that keep the first drag term past the one word and the
    // second near its old share with the tyres' reference loads above.
    0.1875f, 0.21875f, 0.8125f, 1600.0f, -145.0f,
    // A small single-cylinder engine: 10,000 rpm at most, the limiter at
    // 9,375, idling at 2,000; 16 N m at 7,000 rpm. Its engine side holds
    // some 0.0015 kg m^2, a small two-stroke's crank: with 0.023 (a
    // saloon's flywheel for a tenth of its torque) the kart sped up with
    // the throttle released, from 10.6 to 13.3 m/s, as its variable ratio
    // went to its top and the engine's spin went into the wheels. The
    // limiter lies below the curve's last point (32/34 of the maximum),
    // the torque scale the car's build keeps there, so the engine never
    // reads it as a torque.
    {10000.0f, 9375.0f, 2000.0f, 10.0f, 16.0f, 13.0f, 0.7f, 0.875f, 0.125f, 0.0009765625f, 0.00048828125f, 0.00390625f},
    /*drag_factor=*/0.8f};

void WriteCarConstants(const GuestImage& image, ConstantSet set, uint32_t substep_count) {
    test_support::physics::WriteTitleConstants(image, set);
    WriteExactWords(image, set);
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
    WriteK(image, car_physics::vehicle_constants::kSubstepStart, w.step_time / static_cast<float>(substep_count));
    WriteK(image, car_physics::suspension::kBumpStopStiffness, w.bump_stop_stiffness);
    WriteK(image, car_physics::at_rest::kStandstillSpeed, w.standstill_speed);
    // The test cars drive without the aero's pulses: the pulses take the
    // torque curve without its scale, and the test cars' curve is in newton
    // metres (scale 1), so the shared sets' strength (64, the course's
    // centroid limit too) would kick them with some 10 kN.
    WriteK(image, car_physics::aero::kPulseStrength, 0.0f);
}

void WriteExactWords(const GuestImage& image, ConstantSet set) {
    if (set == ConstantSet::kPlausible) return;  // the shared set's 1, 0, zero vector and 2
    namespace ph = test_support::physics;
    // The body's damping scales its momenta by K30 - rate * dt every
    // integration: a one above 1 (the shared set's 1.0625) gains 6 % a
    // sub-step and the cars flew off within a second, so the car set's one
    // lies just below 1.
    WriteK(image, ph::kOneWord, 1.0f - 1.0f / 16384.0f);
    // The tyres' friction is the grip force times K30 - load * K34, and the
    // gearbox, the engine and the at-rest check hold a pedal released while
    // it equals K34 after the traction control has scaled it by K30. A zero
    // other than a zero gives every tyre 1 + load / 32 times its grip (the
    // shared set's -0.03125: some 95 times at a saloon's wheel load, the
    // cars thrown off at 60 m/s on their first step), and no released pedal
    // is ever released. Minus zero is the one zero whose word differs from
    // the plausible set's.
    WriteK(image, ph::kZeroWord, -0.0f);
    // The zero vector is what the body's force and torque start every
    // integration from and the spin a car at rest or done tumbling is given:
    // the shared set's (0.125, -0.0625, 0.015625) kept every parked car
    // turning at 0.14 rad/s. Its w stays the shared set's signalling NaN.
    for (uint32_t lane = 0; lane < 3; ++lane) WriteK(image, ph::kZeroVector + 4 * lane, -0.0f);
    // The quaternions' 2 (also the spring and damper terms' scale, the two
    // wheels of an axle and the gearbox's release factor): a rotation matrix
    // built with another factor is no rotation, and the cars' boxes and
    // wheels sheared with their heading (the gearbox's own set has 1.25).
    // Two and its float neighbour above.
    WriteK(image, car_physics::gearbox::kReleaseIdle, 2.0f + 1.0f / 2097152.0f);
}

void WriteSpeedLimit(const GuestImage& image, ConstantSet set) {
    WriteK(image, bl::kSpeedLimit, (set == ConstantSet::kPlausible ? kPlausible : kScrambled).speed_limit);
}

void WriteEngineConstants(const GuestImage& image, ConstantSet set) {
    namespace d = car_physics::drivetrain;
    const bool plausible = set == ConstantSet::kPlausible;
    // Radians a second to rpm and back: each the other's reciprocal in
    // both sets. The drivetrain takes the engine's speed through both every
    // sub-step, so a pair whose product is not one loses (or gains) that
    // share of the engine's speed each time: at 0.977 the engines of the
    // scrambled set never rose above idle.
    WriteK(image, d::kSpeedFraction, plausible ? 9.549296f : 9.5625f);
    WriteK(image, d::kRpmToAngular, plausible ? 0.10471976f : 1.0f / 9.5625f);
    // The variable ratio's idle floor and top rule take rpm over a wheel
    // speed in radians a second: their factors carry the conversion (the
    // floor keeps the engine at 1.1 times idle, the top rule at 0.85 times
    // the top rpm).
    WriteK(image, car_physics::gearbox::kCvtIdleFloor, plausible ? 0.11519173f : 0.109375f);
    WriteK(image, car_physics::gearbox::kCvtTopRpm, plausible ? 0.08901179f : 0.0859375f);
    // The smoothed rpm: r(D * fma(rpm, K(0x820021F8), old)); with that word
    // at 4 (the body's angular limit), a D of 1/5 keeps a steady rpm.
    image.Write<uint64_t>(d::kRpmSmoothing, std::bit_cast<uint64_t>(plausible ? 0.2 : 0.1875));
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
        Set(image, record, axle + ax::kTireLoadFactor, in.tire_load_factor);
        Set(image, record, axle + ax::kTireLoadScale, in.tire_load_scale);
        Set(image, record, axle + ax::kBumpStopStart, in.bump_stop_start);
        for (uint32_t k = 0; k < 4; ++k) Set(image, record, axle + ax::kTireValues + 4 * k, in.tire_values[k]);
        // What the axle fill derives from the wheel's mass and radius: the
        // wheel's spin inertia, which the drivetrain divides by.
        Set(image, record, axle + ax::kWheelInertia, (in.wheel_mass * in.radius) * in.radius);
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
    const Gearing& gearing = car.gearing;
    for (uint32_t k = 0; k < 9; ++k) {
        Set(image, record, cd::kGearRatios + 4 * k, gearing.ratios[k]);
        Set(image, record, cd::kGearEfficiencies + 4 * k, gearing.efficiencies[k]);
        // The chassis set-up takes their reciprocals.
        Set(image, record, cd::kShiftDurations + 4 * k, gearing.shift_durations[k]);
    }
    // The final drive as the car's build copies it from its source word.
    Set(image, record, cd::kFinalDriveSource, gearing.final_drive);
    Set(image, record, cd::kFinalDrive, gearing.final_drive);
    Set(image, record, cd::kEfficiencyScale, gearing.efficiency_scale);
    Set(image, record, cd::kShaftInertiaFactor, gearing.shaft_inertia_factor);
    // The engine, its speeds as the unit conversion leaves them: fractions of
    // the maximum, the top one within [0, 1].
    const Engine& engine = car.engine;
    Set(image, record, cd::kMaxEngineSpeed, engine.max_rpm);
    Set(image, record, cd::kTopEngineRpm, engine.top_rpm);
    Set(image, record, cd::kTopEngineSpeed, std::min(1.0f, engine.top_rpm / engine.max_rpm));
    Set(image, record, cd::kIdleEngineSpeed, engine.idle_rpm / engine.max_rpm);
    for (uint32_t k = 0; k < cd::kTorqueCurveCount; ++k) Set(image, record, cd::kTorqueCurve + 4 * k, TorquePoint(engine, k));
    Set(image, record, cd::kTorqueScale, TorquePoint(engine, cd::kTorqueCurveCount - 1));
    Set(image, record, cd::kTorqueFactor, engine.torque_factor);
    Set(image, record, cd::kEngineBraking, engine.engine_braking);
    Set(image, record, cd::kEngineInertia, engine.engine_inertia);
    Set(image, record, cd::kEngineInertia2, engine.engine_inertia_2);
    Set(image, record, cd::kExtraRotatingInertia, engine.extra_rotating_inertia);
    WriteVec4(image, record + cd::kVector1760, car.vector_1760);
    WriteVec4(image, record + cd::kVector1776, car.vector_1776);
    Set(image, record, cd::kValue1792, car.value_1792);
    Set(image, record, cd::kValue1796, car.value_1796);
    Set(image, record, cd::kValue1832, car.value_1832);
    Set(image, record, cd::kMassFactor1836, car.mass_factor_1836);
    Set(image, record, cd::kMassFactor1840, car.mass_factor_1840);
    Set(image, record, cd::kAero1704, car.drag_factor);
    Set(image, record, cd::kAero1808, car.drag_factor);

    PPCContext ctx = test_support::MakeContext(stack_r1);
    ctx.r3 = record;
    sub_820AF1C0(ctx, image.base());
}

// The tyres' title words and curves and the tyre blocks' load scale and
// friction words.
void WriteTyres(const GuestImage& image, ConstantSet set, uint32_t car_data) {
    namespace t = car_physics::tires;
    using test_support::physics::WriteK;
    const bool plausible = set == ConstantSet::kPlausible;
    WriteK(image, t::kLoadRatioFloor, plausible ? 0.1f : 0.3125f);
    WriteK(image, t::kLoadRatioScale, plausible ? 1.5f : 1.25f);
    WriteK(image, t::kCamberFactor, plausible ? 0.5f : 0.75f);
    WriteK(image, t::kEngineInertiaFactor, plausible ? 0.5f : 0.375f);
    WriteK(image, t::kSlipFloor, plausible ? -1.0f : -0.875f);
    WriteK(image, t::kMinimumSpeedFactor, plausible ? 0.002f : 0.0035f);
    const float curves[3][4] = {{10.5f, 1.65f, 1.0f, 0.97f}, {8.25f, 1.3f, 1.1f, -1.5f}, {0.75f, 1.05f, 1.4f, 0.25f}};
    const uint32_t at[3] = {t::kLongitudinalCurve, t::kLateralCurve, t::kLoadCurve};
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < 4; ++k) image.Write<float>(at[c] + 4 * k, curves[c][k]);
    // The load factor is the test car's own (a kart's wheel carries an
    // eighth of a saloon's load); the scale, which the steering also
    // divides by, is this fixture's.
    for (const uint32_t tire : {car_data + 336, car_data + 608}) {
        image.Write<float>(tire + t::kTireLoadScale, tire == car_data + 336 ? 1.1f : 0.95f);
        image.Write<float>(tire + t::kPeakFriction, tire == car_data + 336 ? 1.15f : 1.05f);
    }
}

// The brakes' hottest temperature and the temperature the fade starts
// from, which the test cars leave at 0: the brake heat divides by the
// hottest less the ambient temperature (the title word 0x82002568), so a 0
// against an ambient of 0 turns the brakes' temperatures NaN.
void WriteBrakeHeat(const GuestImage& image, ConstantSet set, uint32_t car_data) {
    const bool plausible = set == ConstantSet::kPlausible;
    image.Write<float>(car_data + car_physics::car_data::kBrakeHeat164, plausible ? 650.0f : 587.5f);
    image.Write<float>(car_data + car_physics::car_data::kBrakeHeat168, plausible ? 400.0f : 362.5f);
}

}  // namespace test_cars
