// The torque split and the drivetrain: both forms alike on copies of one
// image (the drivetrain's frame words and the driven axle's words below it
// included) over hand-built states for each drive layout, with the brake
// hold and the differential lock; the split's decline leaving every word
// untouched; and the split, the lock, the hold and the engine speed by their
// meaning.
#include "car_physics/drivetrain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>

#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "step_pass_fixture.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace d = car_physics::drivetrain;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Title words, none of them a round value a copy in the code could match
// (the sub-step scale is two, so a locked axle's wheels meet exactly).
constexpr float kReverse = -1.0f, kHalf = 0.5f, kScale = 2.0f, kEngineScale = 0.03125f, kNoDrive = 1.0e-3f;
// The scale of 15 maps a fraction from 0 to 1 onto the 15 intervals between the curve's 16 points.
// kFraction and kRpmToAngular multiply to 1 up to rounding, so a speed converted to rpm and back
// returns almost unchanged.
constexpr float kDecay = 0.875f, kFraction = 9.549296f, kRpmToAngular = 0.10471976f, kCurveScale = 15.0f;
// Held as a double, unlike the constants above, and so written to the image as 64 bits.
constexpr double kSmoothing = 0.9696969696969697;

// The car: radius 0.32 m, engine inertias 0.15 + 0.05, speeds 7,500 rpm at
// most, idle 0.12, top 0.98.
constexpr float kRadius = 0.32f, kMaxRpm = 7500.0f, kIdle = 0.12f, kTop = 0.98f;

// Lays down a complete car that the cases then adjust. Calling it again on a used image also puts
// back the fields that ApplyDrive and ApplySplit do not touch, such as the lock flags and the
// torque shares.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    // Each word of the record gets its own small positive float, from 0.0078125 upwards, so a read
    // or a store at the wrong offset shows up as a different value. This has to come first,
    // because it would wipe the named fields written below.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    const std::pair<uint32_t, float> words[] = {
        {d::kReverseDirection, kReverse}, {d::kHalf, kHalf},
        {d::kSubstepScale, kScale},       {d::kEngineScale, kEngineScale},
        {d::kNoDrive, kNoDrive},          {d::kBrakeDecay, kDecay},
        {d::kSpeedFraction, kFraction},   {d::kRpmToAngular, kRpmToAngular},
        {d::kCurvePoints, kCurveScale},
    };
    // Written after the title constants, so the drivetrain's own constants keep these values even
    // when the rest of the set is scrambled.
    for (const auto& [address, value] : words) WriteK(image, address, value);
    image.Write<uint64_t>(d::kRpmSmoothing, std::bit_cast<uint64_t>(kSmoothing));

    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    // Wheels 0 and 1 belong to axle 0 and wheels 2 and 3 to axle 1, and the tyre parameters follow
    // the same split.
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(w / 2));
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w,
                              w < 2 ? step_pass_fixture::kFrontTire : step_pass_fixture::kRearTire);
    }
    for (const uint32_t params : {step_pass_fixture::kFrontTire, step_pass_fixture::kRearTire}) {
        image.Write<float>(params + ax::kWheelRadius, kRadius);
        image.Write<float>(params + ax::kLockRampOn, 0.25f);
        image.Write<float>(params + ax::kLockRampOff, 0.125f);
        image.Write<float>(params + ax::kLockPreload, 40.0f);
    }
    image.Write<float>(kCarData + cd::kFrontTorqueShare, 0.4f);
    image.Write<float>(kCarData + cd::kTransferSpeedScale, 600.0f);
    image.Write<float>(kCarData + cd::kTransferGain, 0.75f);
    // Sixteen points rising from 0.1 to 0.85 in steps of 0.05. The expected values in the transfer
    // test are computed from this same expression.
    for (uint32_t i = 0; i < 16; ++i) image.Write<float>(kCarData + cd::kTransferCurve + 4 * i, 0.05f * i + 0.1f);
    image.Write<float>(kCarData + cd::kMaxEngineSpeed, kMaxRpm);
    image.Write<float>(kCarData + cd::kTopEngineSpeed, kTop);
    image.Write<float>(kCarData + cd::kEngineInertia, 0.15f);
    image.Write<float>(kCarData + cd::kEngineInertia2, 0.05f);
    image.Write<float>(kCarData + cd::kIdleEngineSpeed, kIdle);
    image.Write<float>(kVehicle + v::kTotalMass, 1200.0f);
    image.Write<float>(kVehicle + v::kSideForceTerm, -3.5f);
    image.Write<float>(kVehicle + v::kSubstepTime, 1.0f / 600.0f);
    image.Write<float>(kVehicle + d::kFrontInertia, 2.5f);
    image.Write<float>(kVehicle + d::kRearInertia, 2.75f);
    // Shares that add up to one, for the drivetrain runs; the split tests overwrite them through
    // the function under test.
    image.Write<float>(kVehicle + d::kFrontShare, 0.4f);
    image.Write<float>(kVehicle + d::kRearShare, 0.6f);
    // The fill pattern is nonzero and would read as a locked axle, so both flags are cleared
    // explicitly.
    image.Write<uint32_t>(kVehicle + v::Axle(0) + d::kAxleLocked, 0);
    image.Write<uint32_t>(kVehicle + v::Axle(1) + d::kAxleLocked, 0);
}

// ---- the drivetrain ----

struct DriveCase {
    // The defaults are a rear-driven car in third gear with the clutch closed, full throttle and
    // no brakes, so each row names just what it changes. Designated initialisers must follow the
    // declaration order, which fixes the order of the members in the rows.
    const char* name;
    uint32_t layout = 1;
    int32_t gear = 3;
    float clutch = 1.0f;
    float ratio = 12.0f;
    float throttle = 1.0f;
    float engine_torque = 180.0f;
    float engine_speed = 420.0f;  // angular
    float mean_speed = 60.0f;
    // Wheel order in these arrays is front left, front right, rear left, rear right.
    std::array<float, 4> spin = {60.0f, 61.0f, 62.0f, 60.5f};
    std::array<float, 4> brake = {0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> force = {900.0f, 950.0f, 1400.0f, 1300.0f};
    std::array<float, 4> weight = {800.0f, 850.0f, 1200.0f, 1250.0f};
    // This decides how strongly an axle locks: 1.0e6 forces the two wheels together, while zero
    // together with a zero ramp leaves an open differential.
    float preload = 40.0f;
    // The threshold below which the drive torque counts as absent. Rows that set it to 1.0e30 push
    // any ordinary torque under it and so select the no-drive path.
    float no_drive = kNoDrive;
    float ramp_on = 0.25f;
    float ramp_off = 0.125f;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

// Must run after WriteCar, since it replaces the preload, the lock ramps and the no-drive
// threshold written there. The wheel loop sets the inputs alone; wheel momentum and lock flags
// keep whatever an earlier run left.
void ApplyDrive(const GuestImage& image, const DriveCase& c) {
    auto f = [&](uint32_t offset, float value) { image.Write<float>(kVehicle + offset, value); };
    image.Write<uint32_t>(kVehicle + v::kDriveLayout, c.layout);
    image.Write<int32_t>(kVehicle + d::kGear, c.gear);
    f(d::kClutch, c.clutch);
    f(d::kTotalRatio, c.ratio);
    f(v::kThrottle, c.throttle);
    f(d::kEngineTorque, c.engine_torque);
    f(d::kEngineAngularSpeed, c.engine_speed);
    f(v::kDrivenWheelSpeed, c.mean_speed);
    f(v::kSmoothedEngineRpm, 4100.0f);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        image.Write<float>(wheel + d::kWheelSpeed, c.spin[w]);
        image.Write<float>(wheel + d::kBrakeRequest, c.brake[w]);
        image.Write<float>(wheel + d::kLongitudinalForce, c.force[w]);
        image.Write<float>(wheel + d::kOpenWeight, c.weight[w]);
        image.Write<float>(wheel + d::kBrakeShare, 0.7f);
    }
    for (const uint32_t params : {step_pass_fixture::kFrontTire, step_pass_fixture::kRearTire}) {
        image.Write<float>(params + ax::kLockPreload, c.preload);
        image.Write<float>(params + ax::kLockRampOn, c.ramp_on);
        image.Write<float>(params + ax::kLockRampOff, c.ramp_off);
    }
    WriteK(image, d::kNoDrive, c.no_drive);
}

// Both functions called through this helper directly take the vehicle in r3. The values in r4 and
// f1 are leftovers, which the axle comparisons replace with the axle and the acceleration.
PPCContext Call() {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.r4 = 0x1234;
    ctx.f1 = 0.75;
    // Enters with the flush-to-zero and denormals-are-zero bits set, so a form that relies on its
    // caller to have cleared them starts in the wrong floating-point mode.
    ctx.fp_control |= 0x8040u;
    return ctx;
}

// A braked front-left wheel turning slowly forward against a strong reverse
// demand; a braked rear-left wheel at rest.
constexpr std::array<float, 4> kSlowSpins = {0.05f, 30.0f, 0.0f, 25.0f};
constexpr std::array<float, 4> kBrakes = {4000.0f, 0.0f, 6000.0f, 0.0f};

// The layouts come first, then gears and clutch, locking, throttle and weights, brake holds, the
// no-drive path, and engine limits and non-finite inputs. Layout 0x80000000 is negative when read
// as signed and huge when unsigned, which exposes a comparison of the wrong signedness. The
// brake-hold rows mostly drop the preload so that no locking torque hides what the hold does to
// the opposite wheel.
const DriveCase kDriveCases[] = {
    {.name = "FrontDrive", .layout = 0},
    {.name = "RearDrive", .layout = 1},
    {.name = "SpeedTransfer", .layout = 2},
    {.name = "LoadSensitive", .layout = 3},
    {.name = "LoadProportional4", .layout = 4},
    {.name = "LoadProportional5", .layout = 5},
    {.name = "FixedFourWheel7", .layout = 7},
    {.name = "LayoutAboveTheSignedRange", .layout = 0x80000000u},
    {.name = "Neutral", .layout = 1, .gear = 0},
    {.name = "NeutralFourWheel", .layout = 3, .gear = 0},
    {.name = "ClutchOpen", .layout = 0, .clutch = 0.0f},
    {.name = "ClutchSlipping", .layout = 2, .clutch = 0.5f},
    {.name = "Reverse", .layout = 1, .gear = -1, .clutch = 0.8f, .spin = {-5.0f, -5.5f, -6.0f, -5.0f}},
    {.name = "ReverseFourWheel", .layout = 4, .gear = -1, .clutch = 0.8f},
    {.name = "OtherNegativeGear", .layout = 1, .gear = -2, .clutch = 0.8f},
    {.name = "LockedFront", .layout = 0, .preload = 1.0e6f},
    {.name = "LockedFourWheel", .layout = 5, .preload = 1.0e6f},
    {.name = "SlippingNoPreload",
     .layout = 1,
     .force = {900.0f, 950.0f, 3000.0f, 200.0f},
     .preload = 0.0f,
     .ramp_on = 0.0f},
    {.name = "SlippingLeftFaster",
     .layout = 0,
     .spin = {70.0f, 50.0f, 62.0f, 60.5f},
     .preload = 0.0f,
     .ramp_on = 1.0e-4f},
    {.name = "SlippingFourWheel",
     .layout = 3,
     .force = {100.0f, 2000.0f, 3000.0f, 200.0f},
     .preload = 0.0f,
     .ramp_on = 1.0e-4f},
    {.name = "OffThrottleRamp", .layout = 1, .throttle = 0.0f},
    {.name = "NaNThrottle", .layout = 2, .throttle = kNaN},
    {.name = "OpenWeightsZero", .layout = 1, .weight = {0.0f, 0.0f, 0.0f, 0.0f}},
    {.name = "OpenWeightsZeroFourWheel", .layout = 7, .weight = {0.0f, -0.0f, 0.0f, 0.0f}},
    {.name = "BrakeHoldFront", .layout = 0, .spin = kSlowSpins, .brake = kBrakes, .preload = 0.0f, .ramp_on = 0.0f},
    {.name = "BrakeHoldRear", .layout = 1, .spin = kSlowSpins, .brake = kBrakes, .preload = 0.0f, .ramp_on = 0.0f},
    {.name = "BrakeHoldFourWheel", .layout = 2, .spin = kSlowSpins, .brake = kBrakes, .preload = 0.0f, .ramp_on = 0.0f},
    {.name = "BrakeHoldLocked", .layout = 3, .spin = kSlowSpins, .brake = kBrakes, .preload = 1.0e6f},
    {.name = "BrakeHoldAtRest",
     .layout = 4,
     .engine_speed = 0.0f,
     .mean_speed = 0.0f,
     .spin = {0, 0, 0, 0},
     .brake = {9000.0f, 0.0f, 9000.0f, 0.0f},
     .preload = 0.0f},
    {.name = "BrakeHoldBothWheels",
     .layout = 4,
     .spin = {0.0f, 0.0f, 0.0f, 0.0f},
     .brake = {9000.0f, 9000.0f, 9000.0f, 9000.0f},
     .preload = 0.0f},
    {.name = "FreeAxleBraked", .layout = 0, .spin = {40.0f, 40.0f, 0.3f, -0.2f}, .brake = {0, 0, 8000.0f, 8000.0f}},
    {.name = "NoDriveBraked", .layout = 1, .brake = {0.0f, 0.0f, 500.0f, 0.0f}, .no_drive = 1.0e30f},
    {.name = "NoDriveBothBraked", .layout = 3, .brake = {500.0f, 500.0f, 500.0f, 500.0f}, .no_drive = 1.0e30f},
    {.name = "NoDriveMeanAtZero", .layout = 0, .mean_speed = 0.0f, .brake = {500.0f, 0, 0, 0}, .no_drive = 1.0e30f},
    {.name = "NoDriveUnbraked", .layout = 5, .no_drive = 1.0e30f},
    {.name = "MeanSpeedZero", .layout = 2, .mean_speed = 0.0f},
    {.name = "EngineBelowIdle", .layout = 1, .engine_torque = -2000.0f, .engine_speed = 10.0f, .spin = {0, 0, 0, 0}},
    {.name = "EngineAboveTop", .layout = 1, .engine_speed = 9000.0f, .mean_speed = 900.0f},
    {.name = "NaNWheelSpeed", .layout = 3, .spin = {kNaN, 60.0f, 62.0f, kNaN}},
    {.name = "NaNClutch", .layout = 1, .clutch = kNaN},
    {.name = "InfiniteTorque", .layout = 4, .engine_torque = kInf},
    {.name = "NaNEngineSpeed", .layout = 0, .engine_speed = kNaN},
};

class DrivetrainForms : public testing::TestWithParam<DriveCase> {};

TEST_P(DrivetrainForms, NativeWritesTheSameWordsAsTheTranslation) {
    // Both constant sets are tried, since a constant written into the native by value could agree
    // with the plausible words and would differ on the scrambled ones.
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        ApplyDrive(image, GetParam());
        const PPCContext ctx = Call();
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        // Puts known contents below the entry r1 before either form runs, so the stack words
        // compared later do not depend on a fresh, zeroed stack.
        step_pass_fixture::FillStack(image, r1);
        EXPECT_SAME_FORMS(image, ctx, &sub_820B4778, FLAGS_native_car_physics_storage_(),
                          FrameWords(r1, {{0, d::kFrame, 80}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrivetrainForms, testing::ValuesIn(kDriveCases),
                         [](const testing::TestParamInfo<DriveCase>& info) { return info.param.name; });

// The three axle functions on their own, native against translated, for
// the axles the drivetrain passes, the odd one between them and the two
// indices above 0xFFFFFFFD that end at once.
struct AxleCall {
    // The axle is given by the index of its first wheel, hence 0 and 2; index 1 pairs a front
    // wheel with a rear one. Adding the pair's two to 0xFFFFFFFD gives 0xFFFFFFFF, still above the
    // start, while 0xFFFFFFFE + 2 wraps to 0 and 0xFFFFFFFF + 2 to 1, so the end lies below the
    // start.
    const char* name;
    uint32_t axle;
};

void PrintTo(const AxleCall& c, std::ostream* os) { *os << c.name; }

const AxleCall kAxleCalls[] = {
    {"Front", 0},          {"Rear", 2},           {"Between", 1}, {"AtTheLimit", 0xFFFFFFFDu},
    {"Past", 0xFFFFFFFEu}, {"Last", 0xFFFFFFFFu},
};

class AxleForms : public testing::TestWithParam<AxleCall> {
protected:
    // These natives take plain arguments instead of a context, so the caller passes two adapters
    // and no flag chooses between the forms. Each constant set gets a new image.
    void Compare(const std::function<void(PPCContext&, uint8_t*)>& translated,
                 const std::function<void(PPCContext&, uint8_t*)>& native, float acceleration) {
        for (const ConstantSet set : step_pass_fixture::kConstantSets) {
            SCOPED_TRACE(step_pass_fixture::SetName(set));
            GuestImage image;
            WriteCar(image, set);
            // One state covers several situations at once: a slow wheel under a strong brake, a
            // fast free one, one turning backwards under a light brake, and one at rest. Zero
            // preload and ramp keep the differential open.
            ApplyDrive(image, {.name = "",
                               .spin = {0.05f, 30.0f, -0.2f, 0.0f},
                               .brake = {4000.0f, 0.0f, 200.0f, 0.0f},
                               .preload = 0.0f,
                               .ramp_on = 0.0f});
            PPCContext ctx = Call();
            ctx.r4 = GetParam().axle;
            // Widening the float to the double register is exact, so both forms receive the same
            // acceleration. The two functions that do not take one are passed zero.
            ctx.f1 = acceleration;
            step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
            EXPECT_SAME_PHYSICS_FORMS(image, ctx, translated, native);
        }
    }
};

TEST_P(AxleForms, ReactionTorque) {
    Compare([](PPCContext& x, uint8_t* base) { sub_820B3130(x, base); },
            [](PPCContext& x, uint8_t* base) {
                // Has to precede the native's arithmetic: Call enters with the flush bits set, and
                // leaving them on would turn denormal operands and results into zero.
                guest::ClearFlushMode(x);
                x.f1 = car_physics::VehicleAxleReactionTorque(base, static_cast<uint32_t>(x.r3),
                                                              static_cast<uint32_t>(x.r4));
            },
            0.0f);
}

// Unlike the reaction torque, this function hands nothing back in f1; what it does shows in the
// words it stores.
TEST_P(AxleForms, FreeAxle) {
    Compare([](PPCContext& x, uint8_t* base) { sub_820B3010(x, base); },
            [](PPCContext& x, uint8_t* base) {
                guest::ClearFlushMode(x);
                car_physics::VehicleUpdateFreeAxle(base, static_cast<uint32_t>(x.r3), static_cast<uint32_t>(x.r4));
            },
            0.0f);
}

TEST_P(AxleForms, DrivenAxle) {
    // A strong backward demand, a mild forward one, none at all, and a NaN, which fails the
    // ordered comparisons choosing between the braking and driving branches.
    for (const float acceleration : {-900.0f, 35.0f, 0.0f, kNaN}) {
        SCOPED_TRACE(acceleration);
        Compare([](PPCContext& x, uint8_t* base) { sub_820B31D0(x, base); },
                [](PPCContext& x, uint8_t* base) {
                    guest::ClearFlushMode(x);
                    // The entry r1 is passed along because the driven axle also writes words into
                    // guest stack memory below it, and those are part of the comparison.
                    car_physics::VehicleUpdateDrivenAxle(base, static_cast<uint32_t>(x.r3), static_cast<uint32_t>(x.r4),
                                                         x.f1, static_cast<uint32_t>(x.r1));
                },
                acceleration);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AxleForms, testing::ValuesIn(kAxleCalls),
                         [](const testing::TestParamInfo<AxleCall>& info) { return info.param.name; });

// ---- the torque split ----

struct SplitCase {
    // The default loads are 6100 on the front and 5700 on the rear, a rear fraction of 5700 /
    // 11800, about 0.483. That lies between the setting of 0.4 and the cap of 0.5, so the plain
    // load-sensitive row hits neither limit.
    const char* name;
    uint32_t layout = 3;
    int32_t gear = 2;
    float share = 0.4f;
    std::array<float, 4> load = {3000.0f, 3100.0f, 2900.0f, 2800.0f};
    std::array<float, 4> spin = {60.0f, 61.0f, 66.0f, 65.0f};
    // Negative on purpose: the transfer works with the magnitude, so 3.5 is what enters the curve
    // position.
    float side_force = -3.5f;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Writes inputs alone. The share stored here is the setting in the car data; the resulting front
// and rear shares live in the vehicle record and keep their last values until the function stores
// new ones.
void ApplySplit(const GuestImage& image, const SplitCase& c) {
    image.Write<uint32_t>(kVehicle + v::kDriveLayout, c.layout);
    image.Write<int32_t>(kVehicle + d::kGear, c.gear);
    image.Write<float>(kCarData + cd::kFrontTorqueShare, c.share);
    image.Write<float>(kVehicle + v::kSideForceTerm, c.side_force);
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<float>(WheelAt(w) + v::wheel::kLoad, c.load[w]);
        image.Write<float>(WheelAt(w) + d::kWheelSpeed, c.spin[w]);
    }
}

const SplitCase kSplitCases[] = {
    {.name = "Front", .layout = 0},
    {.name = "Rear", .layout = 1},
    {.name = "TransferForward", .layout = 2},
    {.name = "TransferFrontFaster", .layout = 2, .spin = {90.0f, 91.0f, 60.0f, 60.0f}},
    {.name = "TransferCappedAtHalf", .layout = 2, .share = 0.45f, .spin = {10.0f, 10.0f, 200.0f, 200.0f}},
    {.name = "TransferLastCurvePoint", .layout = 2, .side_force = 1.0e6f},
    {.name = "TransferNaNSideForce", .layout = 2, .side_force = kNaN},
    {.name = "TransferReverse", .layout = 2, .gear = -1},
    {.name = "TransferNeutral", .layout = 2, .gear = 0},
    {.name = "LoadSensitive", .layout = 3},
    {.name = "LoadSensitiveBelowTheSetting", .layout = 3, .load = {5000.0f, 5000.0f, 100.0f, 100.0f}},
    {.name = "LoadSensitiveCapped", .layout = 3, .share = 0.1f, .load = {100.0f, 100.0f, 5000.0f, 5000.0f}},
    {.name = "LoadSensitiveNoLoad", .layout = 3, .load = {0.0f, 0.0f, 0.0f, 0.0f}},
    {.name = "LoadSensitiveOpposedLoads", .layout = 3, .load = {100.0f, 100.0f, -100.0f, -100.0f}},
    {.name = "LoadSensitiveNaNLoad", .layout = 3, .load = {kNaN, 100.0f, 100.0f, 100.0f}},
    {.name = "Proportional", .layout = 4},
    {.name = "ProportionalCapped", .layout = 5, .load = {3000.0f, 3000.0f, 6000.0f, 6000.0f}},
    {.name = "ProportionalNoLoad", .layout = 4, .load = {0.0f, 0.0f, 0.0f, 0.0f}},
    {.name = "ProportionalOpposedLoads", .layout = 5, .load = {100.0f, 100.0f, -100.0f, -100.0f}},
    {.name = "ProportionalNaNLoad", .layout = 4, .load = {kNaN, 100.0f, 100.0f, 100.0f}},
    {.name = "ProportionalReverse", .layout = 5, .gear = -1},
    {.name = "FixedLayout6", .layout = 6},
    {.name = "FixedLayout7", .layout = 7},
    {.name = "ShareZero", .layout = 2, .share = 0.0f},
    {.name = "ShareOne", .layout = 4, .share = 1.0f},
    {.name = "ShareNaN", .layout = 3, .share = kNaN},
};

class TorqueSplitForms : public testing::TestWithParam<SplitCase> {};

TEST_P(TorqueSplitForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        ApplySplit(image, GetParam());
        const PPCContext ctx = Call();
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        step_pass_fixture::FillStack(image, r1);
        // The split has a smaller frame of its own than the drivetrain, with 16 bytes of saved
        // registers.
        EXPECT_SAME_FORMS(image, ctx, &sub_820B2100, FLAGS_native_car_physics_storage_(),
                          FrameWords(r1, {{0, d::kSplitFrame, 16}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TorqueSplitForms, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// The native leaves the speed-sensitive transfer to the translated form and
// has written nothing when it says so; every other case it serves itself.
TEST(TorqueSplit, TheNativeDeclinesTheTransferBeforeAnyStore) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        GuestImage image;
        WriteCar(image);
        ApplySplit(image, c);
        // Taken after the inputs are in place, so that any difference found later is a store by
        // the native.
        const GuestImage before = image.Clone();
        // A setting of exactly zero or one is settled before the layout matters. The ShareZero row
        // therefore runs natively even though it asks for the transfer in a forward gear.
        const bool fixed = c.share == 0.0f || c.share == 1.0f;
        const bool declines = c.layout == 2 && c.gear > 0 && !fixed;
        // The native is called directly here, without the flag and the fallback, and returns true
        // when it has served the call. False obliges the caller to run the translated form on the
        // same memory, which is sound because nothing has been changed yet.
        EXPECT_EQ(car_physics::VehicleUpdateTorqueSplit(image.base(), kVehicle), !declines);
        if (!declines) continue;
        for (const auto& [begin, end] : WrittenRanges(before, image))
            for (uint64_t k = begin; k < end; ++k)
                ASSERT_EQ(image.base()[k], before.base()[k]) << "host offset 0x" << std::hex << k;
    }
}

// Each split by its meaning, in each form.
class TorqueSplit : public step_pass_fixture::EachForm {
protected:
    // The car is laid once per test. Repeated Run calls then share the image, which works because
    // each call rewrites all the inputs listed in SplitCase.
    void SetUp() override {
        WriteCar(image);
    }
    void Run(const SplitCase& c) {
        ApplySplit(image, c);
        PPCContext ctx = Call();
        sub_820B2100(ctx, image.base());
    }
    float Front() const { return image.Read<float>(kVehicle + d::kFrontShare); }
    float Rear() const { return image.Read<float>(kVehicle + d::kRearShare); }

    GuestImage image;
};

TEST_P(TorqueSplit, ASettingOfZeroOrOneIsFixedInEveryLayout) {
    // The default forward gear stays in place, so the load rules and the transfer would all be
    // active if the setting did not override them.
    for (uint32_t layout = 0; layout < 8; ++layout) {
        SCOPED_TRACE(layout);
        // NaN loads and spins would show in any share computed from them.
        Run({.layout = layout, .share = 1.0f, .load = {kNaN, kNaN, kNaN, kNaN}, .spin = {kNaN, kNaN, kNaN, kNaN}});
        EXPECT_EQ(Front(), 1.0f);
        EXPECT_EQ(Rear(), 0.0f);
        Run({.layout = layout, .share = 0.0f, .load = {kNaN, kNaN, kNaN, kNaN}, .spin = {kNaN, kNaN, kNaN, kNaN}});
        EXPECT_EQ(Front(), 0.0f);
        EXPECT_EQ(Rear(), 1.0f);
    }
}

TEST_P(TorqueSplit, TheTransferGrowsTheFrontWithTheSpinDifferenceUpToHalf) {
    // Δ = 10, x = min(600 / 1200 x 3.5, 1) = 1: the last curve point 0.85 x
    // the gain 0.75; j = 10 x 0.5 x 0.6375 = 3.1875, far past the cap.
    Run({.layout = 2, .share = 0.3f, .spin = {60.0f, 60.0f, 65.0f, 65.0f}});
    EXPECT_EQ(Front(), kHalf);
    EXPECT_EQ(Rear(), kHalf);
    // A small difference: x = 0.5 x 0.5 = 0.25, t = 3.75 between points 3
    // and 4 (0.25 and 0.3).
    Run({.layout = 2, .share = 0.3f, .spin = {60.0f, 60.0f, 60.05f, 60.05f}, .side_force = 0.5f});
    // Summed per axle and then subtracted in float, in the same order as the function, so the
    // rounding of 60.05 enters the expected value in the same way.
    const float delta = (60.05f + 60.05f) - (60.0f + 60.0f);
    const float p3 = 0.05f * 3u + 0.1f, p4 = 0.05f * 4u + 0.1f;  // as WriteCar lays the curve
    // The position 3.75 weights point 3 by 0.25 and point 4 by 0.75, giving about 0.2875. The
    // fused step keeps the first product unrounded before the addition; a separate float multiply
    // and add could differ in the last bit.
    const float point = static_cast<float>(std::fma(double(p3), double(1.0f - 0.75f), double(p4 * 0.75f)));
    const float j = (delta * kHalf) * (point * 0.75f);
    EXPECT_EQ(Front(), 0.3f + j);
    // With j near 0.0108 the front becomes about 0.311. The rear is formed from its own base share
    // minus j, not as one minus the new front, because the two can round differently.
    EXPECT_EQ(Rear(), (1.0f - 0.3f) - j);
    // In reverse and neutral the split is fixed.
    for (const int32_t gear : {-1, 0}) {
        // The same spins drove the front to the cap of 0.5 in second gear, so finding 0.3 here
        // shows that the transfer was skipped.
        Run({.layout = 2, .gear = gear, .share = 0.3f, .spin = {60.0f, 60.0f, 65.0f, 65.0f}});
        EXPECT_EQ(Front(), 0.3f);
        EXPECT_EQ(Rear(), 1.0f - 0.3f);
    }
}

TEST_P(TorqueSplit, TheLoadRulesFollowTheAxleLoads) {
    // Layout 3: the rear's load fraction, never below the setting, at most half.
    Run({.layout = 3, .share = 0.2f, .load = {1000.0f, 1000.0f, 3000.0f, 3000.0f}});
    EXPECT_EQ(Front(), kHalf);  // 1 - 2000/8000 = 0.75, capped
    // The rear carries 2000 of 8000, and 0.25 lies above the setting of 0.2, so the load fraction
    // is used as it is.
    Run({.layout = 3, .share = 0.2f, .load = {3000.0f, 3000.0f, 1000.0f, 1000.0f}});
    EXPECT_EQ(Front(), 0.25f);
    // The same loads with a setting of 0.4: now 0.25 is too low and the setting replaces it.
    Run({.layout = 3, .share = 0.4f, .load = {3000.0f, 3000.0f, 1000.0f, 1000.0f}});
    EXPECT_EQ(Front(), 0.4f);
    // Layouts 4 and 5: the rear load's share, at most half; none: half.
    Run({.layout = 4, .load = {3000.0f, 3000.0f, 1000.0f, 1000.0f}});
    // Also 0.25, although the default setting is 0.4. Unlike layout 3, this rule does not hold the
    // front at the setting as a minimum.
    EXPECT_EQ(Front(), 0.25f);
    EXPECT_EQ(Rear(), 0.75f);
    Run({.layout = 5, .load = {1000.0f, 1000.0f, 3000.0f, 3000.0f}});
    EXPECT_EQ(Front(), kHalf);
    Run({.layout = 4, .load = {0.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_EQ(Front(), kHalf);
    // Out of gear the loads are ignored and the setting applies unchanged, even under a
    // load-proportional layout.
    Run({.layout = 4, .gear = 0, .share = 0.35f});
    EXPECT_EQ(Front(), 0.35f);
}

INSTANTIATE_TEST_SUITE_P(Forms, TorqueSplit, testing::Bool(), step_pass_fixture::FormName);

// ---- the drivetrain by its meaning ----

class Drivetrain : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image);
    }
    // Results carry over between runs: wheel momentum and lock flags are not reset by ApplyDrive.
    // Tests that run twice call WriteCar in between for that reason.
    void Run(const DriveCase& c) {
        ApplyDrive(image, c);
        PPCContext ctx = Call();
        sub_820B4778(ctx, image.base());
    }
    float Spin(uint32_t w) const { return image.Read<float>(WheelAt(w) + d::kWheelSpeed); }
    float F(uint32_t offset) const { return image.Read<float>(kVehicle + offset); }
    uint32_t Locked(uint32_t axle) const { return image.Read<uint32_t>(kVehicle + v::Axle(axle) + d::kAxleLocked); }

    GuestImage image;
};

TEST_P(Drivetrain, ALockedDifferentialEndsTheSubStepWithBothWheelsAlike) {
    Run({.name = "", .layout = 0, .spin = {60.0f, 64.0f, 62.0f, 60.5f}, .preload = 1.0e6f});
    // Layout 0 drives the front, so the lock may engage on axle 0, while the free rear axle must
    // keep its flag clear under the same preload.
    EXPECT_EQ(Locked(0), 1u);
    EXPECT_EQ(Locked(1), 0u);
    EXPECT_NEAR(Spin(0), Spin(1), 1e-3f);
    // The wheels have to meet at a new speed; matching the left wheel's old 60 would mean that it
    // had not been stepped.
    EXPECT_NE(Spin(0), 60.0f);
    // Without preload the wheels slip apart and the axle stays unlocked.
    WriteCar(image);
    Run({.name = "", .layout = 0, .spin = {60.0f, 64.0f, 62.0f, 60.5f}, .preload = 0.0f, .ramp_on = 0.0f});
    EXPECT_EQ(Locked(0), 0u);
    EXPECT_GT(std::fabs(Spin(0) - Spin(1)), 1.0f);
}

TEST_P(Drivetrain, ABrakedWheelIsHeldAtZeroAndItsSurplusNeverReversesTheOther) {
    // The engine turning slower than the wheels: a strong backward demand,
    // and an open differential (no locking torque).
    Run({.name = "", .layout = 0, .spin = kSlowSpins, .brake = kBrakes, .preload = 0.0f, .ramp_on = 0.0f});
    EXPECT_EQ(Spin(0), 0.0f);
    // The momentum must be cleared along with the speed, otherwise the two records of the wheel's
    // motion would disagree about a wheel that is standing still.
    EXPECT_EQ(image.Read<float>(WheelAt(0) + d::kWheelMomentum), 0.0f);
    // The unbraked wheel may lose speed to the backward demand, but it must end between rest and
    // its starting 30.
    EXPECT_GE(Spin(1), 0.0f);
    EXPECT_LE(Spin(1), 30.0f);
    // A braked wheel at rest that a mild forward demand cannot turn stays
    // at rest, and the other is not turned backwards.
    WriteCar(image);
    Run({.name = "",
         .layout = 0,
         .engine_speed = 0.0f,
         .mean_speed = 0.0f,
         .spin = {0, 0, 0, 0},
         .brake = {9000.0f, 0, 0, 0},
         .preload = 0.0f});
    EXPECT_EQ(Spin(0), 0.0f);
    EXPECT_GE(Spin(1), 0.0f);
    // The free rear axle: a braked wheel at rest stays there, the braked
    // slow one stops without turning backwards.
    WriteCar(image);
    Run({.name = "", .layout = 0, .spin = {40.0f, 40.0f, 0.3f, -0.2f}, .brake = {0, 0, 8000.0f, 8000.0f}});
    // One wheel begins at 0.3 forwards and the other at 0.2 backwards. Both must end at exactly
    // zero, which shows that the brake works against either direction and does not carry a wheel
    // through zero.
    EXPECT_EQ(Spin(2), 0.0f);
    EXPECT_EQ(Spin(3), 0.0f);
    EXPECT_GT(image.Read<float>(WheelAt(2) + d::kBrakeForceUsed), 0.0f);
}

TEST_P(Drivetrain, WithoutDriveABrakedWheelIsHeldAndAnUnbrakedOneKeepsItsSpin) {
    // The raised threshold turns the default engine torque into no drive at all, on both axles
    // because layout 3 drives all four wheels. The brake alone then decides, wheel by wheel.
    Run({.name = "",
         .layout = 3,
         .mean_speed = 60.0f,
         .spin = {5.0f, 6.0f, 7.0f, 8.0f},
         .brake = {500.0f, 0.0f, 500.0f, 500.0f},
         .no_drive = 1.0e30f});
    EXPECT_EQ(Spin(0), 0.0f);
    EXPECT_EQ(Spin(1), 6.0f);
    EXPECT_EQ(Spin(2), 0.0f);
    EXPECT_EQ(Spin(3), 0.0f);
    // The drivetrain clears the mean first, so a held wheel finds it zero
    // and leaves it zero; the unbraked wheels never rebuild it.
    EXPECT_EQ(F(v::kDrivenWheelSpeed), 0.0f);
}

TEST_P(Drivetrain, InNeutralTheEngineSeesOnlyItsOwnTorque) {
    Run({.name = "", .layout = 1, .gear = 0, .engine_torque = 40.0f, .engine_speed = 300.0f});
    const float ie = 0.15f + 0.05f;
    const float dt = 1.0f / 600.0f;
    // The inertias add to 0.2, so 40 gives an acceleration of 200, and over 1/600 s the speed
    // rises from 300 to about 300.33. Neither the clutch nor the wheels may enter. The product
    // with the time step is fused into the sum, as exact equality requires.
    const float we = static_cast<float>(std::fma(double(40.0f / ie), double(dt), 300.0));
    EXPECT_EQ(F(v::kEngineMomentum), ie * we);
    // About 9.549296 x 300.33 / 7500 = 0.382 of the maximum speed. Rpm and angular speed are then
    // derived from this fraction, not from the speed above, so the order of the multiplications
    // has to stay as written.
    const float n = kFraction * (we / kMaxRpm);
    EXPECT_EQ(F(d::kEngineSpeed), n);
    EXPECT_EQ(F(d::kEngineRpm), kMaxRpm * n);
    EXPECT_EQ(F(d::kEngineAngularSpeed), kRpmToAngular * (kMaxRpm * n));
    // WriteCar fills these two words with different patterns, so their equality has to come from
    // the drivetrain's own stores.
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kDrivetrain2200), image.Read<uint32_t>(kVehicle + v::kDrivetrain2196));
}

TEST_P(Drivetrain, TheEngineSpeedStaysBetweenIdleAndTop) {
    // A torque of -1.0e4 over an inertia of 0.2 for 1/600 s takes about 83 off the speed, which
    // would turn the engine backwards without the lower limit.
    Run({.name = "", .layout = 1, .gear = 0, .engine_torque = -1.0e4f, .engine_speed = 1.0f});
    // Held at the idle's angular speed: the idle fraction, give or take the
    // conversion's rounding.
    EXPECT_NEAR(F(d::kEngineSpeed), kIdle, 1e-6f);
    WriteCar(image);
    Run({.name = "", .layout = 1, .gear = 0, .engine_torque = 1.0e4f, .engine_speed = 5000.0f});
    // Unlimited, a speed near 5083 would be about 6.5 times the maximum. The top applies to the
    // fraction itself, so the match is exact, with no conversion in between as at idle.
    EXPECT_EQ(F(d::kEngineSpeed), kTop);
}

TEST_P(Drivetrain, WithBothAxlesDrivenTheRearAveragesIntoTheFrontsMeanSpeed) {
    Run({.name = "", .layout = 7});
    const float front = (Spin(0) + Spin(1)) * kHalf;
    // Means of 61 in front and 65 at the rear give (65 + 61) x 0.5 = 63. The rear's halving is
    // fused with adding the front mean, and the final halving is separate. The speeds are read
    // after the run, because the mean is built from the updated wheels.
    const float both = static_cast<float>(std::fma(double(Spin(2) + Spin(3)), double(kHalf), double(front))) * kHalf;
    EXPECT_EQ(F(v::kDrivenWheelSpeed), both);
    // Two-wheel drive: the driven pair's mean alone.
    WriteCar(image);
    Run({.name = "", .layout = 1});
    EXPECT_EQ(F(v::kDrivenWheelSpeed), (Spin(2) + Spin(3)) * kHalf);
}

INSTANTIATE_TEST_SUITE_P(Forms, Drivetrain, testing::Bool(), step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace
