// The gearbox: the gearing set-up and the gearbox's step through its entry,
// both forms alike on copies of one image (the frames' conversion words and
// the torque lookup's stack words included), the transition table, the
// variable ratio's limits, the shift points and the gear count's bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/gearbox.h"
#include "car_physics/vehicle_record.h"
#include "gearbox_fixture.h"
#include "qel_pch.h"
#include "step_pass_fixture.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace g = car_physics::gearbox;
namespace gf = gearbox_fixture;
namespace v = car_physics::vehicle_record;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
// Serves both as a hostile input for the cases and states and, in GearboxState, as the mark for an
// expected value that isn't checked. NaN never equals itself, so the mark has to be found with
// std::isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// 21/64, which a float holds exactly. It differs from the front wheels' 0.3125, so a radius taken
// from the wrong axle shows up in the results.
constexpr float kRearRadius = 0.328125f;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A car of `gears` forward gears driven by `layout`, every vehicle word but
// the ones the gearbox reads zero.
void WriteGearboxCar(const GuestImage& image, ConstantSet set, uint32_t gears = 5, uint32_t layout = 1) {
    // Order matters from here down: the gearbox's constants go over the general ones, so where
    // both write the same word the gearbox's value stays.
    WriteTitleConstants(image, set);
    gf::WriteGearboxConstants(image, set);
    // The clearing has to come before the fields below, or it would wipe out the car data pointer,
    // the turbo factor and the layout.
    for (uint32_t k = 0; k < v::kPhysicsSize; k += 4) image.Write<uint32_t>(kVehicle + k, 0);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<float>(kVehicle + v::kTurboTorqueFactor, 1.25f);
    image.Write<uint32_t>(kVehicle + v::kDriveLayout, layout);
    gf::WriteGearTables(image, kCarData, gears);
    // Front and rear differ in both radius and inertia, which is what lets a result tell the axles
    // apart: 0.3125 and 1.25 in front, 0.328125 and 1.5 at the rear.
    image.Write<float>(kCarData + cd::kFrontAxle + ax::kWheelRadius, 0.3125f);
    image.Write<float>(kCarData + cd::kFrontAxle + ax::kWheelInertia, 1.25f);
    image.Write<float>(kCarData + cd::kRearAxle + ax::kWheelRadius, kRearRadius);
    image.Write<float>(kCarData + cd::kRearAxle + ax::kWheelInertia, 1.5f);
}

// Build a new context for each call. A call may change registers, and the stack below r1 is filled
// again so that frame words read back afterwards belong to the latest call.
PPCContext EntryContext(const GuestImage& image) {
    PPCContext ctx = MakeContext();
    step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
    ctx.r3 = kVehicle;
    ctx.f1 = 0.375;
    ctx.fp_control |= 0x8040u;  // entered from vector code: both forms clear the flush bits
    return ctx;
}

// ---------------------------------------------------------------------------
// The gearing set-up.

struct GearingCase {
    // Becomes the test's name suffix through the generator below, so it must be unique in the
    // table and made of letters, digits or underscores.
    const char* name;
    uint32_t gears = 5;
    uint32_t layout = 1;
    // Runs after the whole car has been written, so it can replace a single table entry. It is a
    // plain function pointer, so a lambda given here can't capture; null means the car is used as
    // it stands.
    void (*patch)(const GuestImage&) = nullptr;
};

// googletest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const GearingCase& c, std::ostream* os) { *os << c.name; }

// Falls in a straight line from 300 at point 0 to 44 at point 32. Point 32 is written too,
// replacing the 0 that WriteGearTables puts there.
void FallingCurve(const GuestImage& image) {
    for (uint32_t k = 0; k < 33; ++k) image.Write<float>(kCarData + cd::kTorqueCurve + 4 * k, 300.0f - 8.0f * k);
}

// Each row names just what differs from a five-gear, rear-drive car. The counts 0, 1, 8, 9 and
// 0xFFFFFFFF sit at and beyond both ends of the eight-gear tables, and layout 7 is a value other
// than 0, 1 and 2. The patches reach single table entries by byte offset: +12 in the ratios is
// gear 3, +40 in the curve is point 10.
const GearingCase kGearingCases[] = {
    {"FiveGearsRearDrive"},
    {.name = "FrontDrive", .layout = 0},
    {.name = "FourWheelDrive", .layout = 2},
    {.name = "LayoutSeven", .layout = 7},
    {.name = "OneGear", .gears = 1},
    {.name = "TwoGears", .gears = 2},
    {.name = "EightGears", .gears = 8},
    {.name = "NineGears", .gears = 9},
    {.name = "HugeGearCount", .gears = 0xFFFFFFFFu},
    {.name = "NoGears", .gears = 0},
    {.name = "FallingCurve", .patch = FallingCurve},
    {.name = "ZeroRadius",
     .patch = [](const GuestImage& image) { image.Write<float>(kCarData + cd::kRearAxle + ax::kWheelRadius, 0.0f); }},
    {.name = "NaNRatio",
     .patch = [](const GuestImage& image) { image.Write<float>(kCarData + cd::kGearRatios + 12, kNaN); }},
    {.name = "NaNCurvePoint",
     .patch = [](const GuestImage& image) { image.Write<float>(kCarData + cd::kTorqueCurve + 40, kNaN); }},
    {.name = "NegativeCurve",
     .patch =
         [](const GuestImage& image) {
             // Points 0 to 31 turn negative; point 32 is left as the car's tables have it.
             for (uint32_t k = 0; k < 32; ++k) image.Write<float>(kCarData + cd::kTorqueCurve + 4 * k, -1.0f);
         }},
};

class SetUpGearingForms : public testing::TestWithParam<GearingCase> {};

TEST_P(SetUpGearingForms, NativeWritesTheSameWordsAsTheTranslation) {
    const GearingCase& c = GetParam();
    // The scrambled set catches a constant built into one form. A form that used its own 0.5 for
    // kHalf would agree on the plausible set, but differ on the scrambled one, where the word
    // holds 0.53125.
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteGearboxCar(image, set, c.gears, c.layout);
        // Must follow WriteGearboxCar, which writes the same tables and would undo the patch.
        if (c.patch) c.patch(image);
        PPCContext ctx = EntryContext(image);
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        // The frame starts right at the entry r1 (depth 0), so its words can be named even though
        // the function has returned and its stack space is free again.
        EXPECT_SAME_FORMS(image, ctx, &sub_820B4AA8, FLAGS_native_car_physics_storage_(),
                          FrameWords(r1, {{0, g::kSetUpGearingFrame, 80}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetUpGearingForms, testing::ValuesIn(kGearingCases),
                         [](const testing::TestParamInfo<GearingCase>& info) { return info.param.name; });

// What the set-up gives, in each form.
class SetUpGearing : public step_pass_fixture::EachForm {
protected:
    // Each test starts from the same car, five gears with rear drive, and changes the image before
    // it calls Run.
    void SetUp() override {
        WriteGearboxCar(image, ConstantSet::kPlausible);
    }
    // Runs the set-up once and hands back f1, in which the set-up leaves the launch speed it also
    // stores in the vehicle. The entry r1 is kept, because the tests find the finished call's
    // frame words by their distance below it. r1 and r3 must come back unchanged.
    double Run() {
        PPCContext ctx = EntryContext(image);
        r1 = static_cast<uint32_t>(ctx.r1);
        sub_820B4AA8(ctx, image.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r3, kVehicle);
        return ctx.f1;
    }
    float F(uint32_t offset) const { return image.Read<float>(kVehicle + offset); }
    // The table is indexed by the gear itself: entry 0 is neutral's and stays 0, and the last used
    // entry is the top gear's. Values are wheel angular speeds, that is, road speed divided by the
    // driven wheel's radius.
    float Upshift(uint32_t gear) const { return F(v::kUpshiftSpeed + 4 * gear); }

    GuestImage image;
    uint32_t r1 = 0;
};

TEST_P(SetUpGearing, TheDrivenWheelsFollowTheLayout) {
    struct Row {
        uint32_t layout;
        float radius, inertia;
    };
    // Layout 0 takes the front axle and 1 the rear. Both 2 and 7 take the rear radius with the
    // mean of the two inertias, 0.5 x (1.5 + 1.25) = 1.375, so a layout value outside 0 to 2
    // behaves here as four-wheel drive.
    const Row rows[] = {{0, 0.3125f, 1.25f}, {1, kRearRadius, 1.5f}, {2, kRearRadius, 0.5f * (1.5f + 1.25f)},
                        {7, kRearRadius, 0.5f * (1.5f + 1.25f)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        image.Write<uint32_t>(kVehicle + v::kDriveLayout, row.layout);
        // One image serves all the rows, since each run reads the layout afresh and overwrites the
        // four results checked below.
        Run();
        EXPECT_EQ(F(g::kDrivenWheelRadius), row.radius);
        EXPECT_EQ(F(g::kDrivenAxleInertia), row.inertia);
        // The shaft turns faster than the wheels by the final drive, so its inertia counts with
        // that ratio squared: 0.015625 x 3.875 x 3.875 = 0.234619140625. With rear drive the
        // driveline total is then about 1.7346. These factors are exact in binary, which allows an
        // exact comparison.
        EXPECT_EQ(F(g::kShaftInertia), 0.015625f * 3.875f * 3.875f);
        EXPECT_EQ(F(g::kDrivelineInertia), row.inertia + 0.015625f * 3.875f * 3.875f);
    }
}

// With the next gear's pull scaled to nothing, only the shift revs decide:
// each shift point is the first scanned speed (steps of 0.5 up to 60) at
// which the engine in that gear passes 0.9 x 0.95 of its maximum.
TEST_P(SetUpGearing, WithoutTheNextGearsPullTheShiftRevsSetEachShiftPoint) {
    WriteK(image, g::kNextGearFactor, 0.0f);
    Run();
    // Turns a road speed into a wheel angular speed; one scan step of 0.5 is about 1.52 here.
    const double inv = 1.0 / kRearRadius;
    EXPECT_EQ(Upshift(0), 0.0f);
    // The top gear has no next gear to change to, so it gets the end of the scan, about 182.86.
    // The expectation multiplies by the float reciprocal instead of dividing, because the two can
    // differ in the last bit.
    EXPECT_EQ(Upshift(5), 60.0f * (1.0f / kRearRadius));
    for (uint32_t gear = 1; gear < 5; ++gear) {
        SCOPED_TRACE(gear);
        // For gear 1 this is 3.5 x 3.875 = 13.5625. The engine passes 0.855 of its 700 maximum at
        // a wheel speed of about 44.13, a road speed of 14.48, so the scan's next step, 14.5,
        // gives a shift point of about 44.19.
        const double rg = gf::kRatios[gear] * 3.875;
        const double at = Upshift(gear);
        EXPECT_GT(at / 700.0 * rg, 0.9 * 0.95);
        // One scan step earlier the limit had not been passed, which makes the point found the
        // first one and not merely a valid one.
        EXPECT_LE((at - 0.5 * inv) / 700.0 * rg, 0.9 * 0.95);
        EXPECT_GT(Upshift(gear), Upshift(gear - 1));
    }
}

// A torque curve that falls with the revs: the next gear pulls harder well
// before the shift revs, so the set-up shifts there.
TEST_P(SetUpGearing, AFallingCurveShiftsBeforeTheShiftRevs) {
    FallingCurve(image);
    Run();
    // The wheel speed at which gear 1 would reach the shift revs, about 44.1. Asking for less than
    // 0.9 of it (39.7) leaves a gap of 4.4, well over one scan step of 1.52, so rounding to the
    // scan's grid can't satisfy the check by itself.
    const double rev_limited = 0.9 * 0.95 * 700.0 / (gf::kRatios[1] * 3.875);
    EXPECT_LT(Upshift(1), rev_limited * 0.9);
    EXPECT_GT(Upshift(1), 0.0f);
}

TEST_P(SetUpGearing, TheTorquePeakTakesTheEarliestOfEqualPointsAndSetsTheLaunchWords) {
    // A flat 50 leaves the three points written below as the sole candidates. Byte offset 40 is
    // point 10, 80 is point 20 and 128 is point 32.
    for (uint32_t k = 0; k < 32; ++k) image.Write<float>(kCarData + cd::kTorqueCurve + 4 * k, 50.0f);
    image.Write<float>(kCarData + cd::kTorqueCurve + 40, 90.0f);  // 10
    image.Write<float>(kCarData + cd::kTorqueCurve + 80, 90.0f);  // 20, a tie
    image.Write<float>(kCarData + cd::kTorqueCurve + 128, 95.0f);  // 32: past the searched points
    const double f1 = Run();
    // The index of the peak is converted to a float through a 64-bit integer in the frame, and its
    // two halves are still there after the return. A search that let the later of two equal points
    // win would leave 20 in the low word, and one that ran on to the last point would leave 32.
    EXPECT_EQ(image.Read<uint32_t>(r1 - g::kSetUpGearingFrame + g::kConvertHigh), 0u);
    EXPECT_EQ(image.Read<uint32_t>(r1 - g::kSetUpGearingFrame + g::kConvertLow), 10u);
    const float peak = 0.03125f * 10.0f;
    EXPECT_EQ(F(g::kPeakTorqueSpeed), peak);
    // With the peak at 0.03125 x 10 = 0.3125, the launch speed is 0.2 x 0.5 + 0.5 x 0.3125 =
    // 0.25625. The fused multiply-add rounds once before the result is narrowed to float; a
    // separate multiplication and addition could differ in the last bit.
    const float launch = static_cast<float>(std::fma(static_cast<double>(0.2f), 0.5, static_cast<double>(0.5f * peak)));
    EXPECT_EQ(F(g::kLaunchSpeed2292), launch);
    EXPECT_EQ(f1, static_cast<double>(launch));
    EXPECT_EQ(F(g::kRotatingInertia), 0.0625f + (0.25f + 0.1875f));
}

// The eight-gear car's top shift point is written at +2664, over the surface
// tables' ready byte, as the title has it; a count above eight writes what
// eight writes and nothing past it.
TEST_P(SetUpGearing, AnEightGearCarsTopShiftPointLandsOnTheReadyByte) {
    image.Write<uint32_t>(kCarData + cd::kGearCount, 8);
    // Two marker words: the first must be replaced by the shift point, the second, directly after
    // the table's last entry, must survive.
    image.Write<uint32_t>(kVehicle + 2664, 0x01A5A5A5u);
    image.Write<uint32_t>(kVehicle + 2668, 0xC0FFEE00u);
    Run();
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + 2664), Bits(60.0f * (1.0f / kRearRadius)));
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + 2668), 0xC0FFEE00u);
    // The whole vehicle record is kept as bytes, so the second run is compared everywhere and not
    // just around the table.
    std::string eight;
    for (uint32_t k = 0; k < v::kPhysicsSize; ++k) eight.push_back(static_cast<char>(image.Read<uint8_t>(kVehicle + k)));

    // The largest positive signed 32-bit value, so the bound has to hold for a huge count as well
    // as for nine.
    image.Write<uint32_t>(kCarData + cd::kGearCount, 0x7FFFFFFFu);
    // Clears what the first run left; otherwise a second run that wrote no shift points would
    // still match. Entry 8 is the word at +2664, so the markers have to be put back after this
    // loop.
    for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(kVehicle + v::kUpshiftSpeed + 4 * k, 0);
    image.Write<uint32_t>(kVehicle + 2664, 0x01A5A5A5u);
    image.Write<uint32_t>(kVehicle + 2668, 0xC0FFEE00u);
    Run();
    std::string huge;
    for (uint32_t k = 0; k < v::kPhysicsSize; ++k) huge.push_back(static_cast<char>(image.Read<uint8_t>(kVehicle + k)));
    EXPECT_EQ(huge, eight);
}

// The Bool parameter picks the form, so each test of the class runs twice.
INSTANTIATE_TEST_SUITE_P(Forms, SetUpGearing, testing::Bool(), step_pass_fixture::FormName);

// ---------------------------------------------------------------------------
// The gearbox's step through ShiftGears: one table of states, run in both
// forms for the words and in each form for the transition it makes.

constexpr int32_t kUnchecked = std::numeric_limits<int32_t>::min();

// One row: the results expected first, then the state to start from. Designated initialisers must
// follow the order of declaration, and the first row of kStates fills the leading fields by
// position, so moving a field can break the table or change its meaning. The defaults describe a
// steady cruise in third with the clutch closed and no change in progress.
struct GearboxState {
    const char* name;
    // What the plausible set leads to (kUnchecked / NaN: not checked).
    int32_t want_gear = 3;
    // Expected value of the gear held before the last change; after a change it is the gear just
    // left.
    int32_t want_previous = 3;
    float want_clutch = kNaN;
    float want_timer = kNaN;
    // The state.
    int32_t gear = 3, previous = 3;
    float clutch = 1.0f, timer = 0.0f;
    float throttle = 0.5f, reverse = 0.0f, brake = 0.0f, handbrake = 0.0f;
    float engine_speed = 0.6f, engine_rpm = 400.0f, engine_angular = 400.0f;
    float spin = 45.0f, slip = 0.05f, ground = 10.0f, driven_wheel_speed = 40.0f;
    // Puts the first driven wheel's slip at the clamp value while the other wheels keep `slip`.
    bool clamp_first_slip = false;
    uint8_t automatic = 1, up = 0, down = 0, suppressed = 0, hold = 0;
    uint32_t layout = 1, gears = 5;
    float cvt = 2.0f;
};

void PrintTo(const GearboxState& s, std::ostream* os) { *os << s.name; }

// Needs WriteGearboxCar to have run on the image: it relies on the constants for the clamp value,
// and it overwrites that function's gear count and layout with the state's. A test with another
// count or layout must therefore give it in the state too, or it falls back to five gears and rear
// drive.
void WriteState(const GuestImage& image, const GearboxState& s) {
    auto f = [&](uint32_t offset, float value) { image.Write<float>(kVehicle + offset, value); };
    image.Write<uint32_t>(kCarData + cd::kGearCount, s.gears);
    image.Write<uint32_t>(kVehicle + v::kDriveLayout, s.layout);
    image.Write<int32_t>(kVehicle + g::kGear, s.gear);
    image.Write<int32_t>(kVehicle + g::kPreviousGear, s.previous);
    f(g::kClutch, s.clutch);
    f(g::kShiftTimer, s.timer);
    f(v::kThrottle, s.throttle);
    f(v::kReverseThrottle, s.reverse);
    f(v::kBrake, s.brake);
    f(v::kHandbrake, s.handbrake);
    f(g::kEngineSpeed, s.engine_speed);
    f(g::kEngineRpm, s.engine_rpm);
    f(g::kEngineAngularSpeed, s.engine_angular);
    f(v::kGroundVelocity, s.ground);
    f(v::kDrivenWheelSpeed, s.driven_wheel_speed);
    // The time step behind the expected timers: a change with 0.3 left has 0.3 - 0.1 left after
    // one step.
    f(v::kDt, 0.1f);
    f(g::kCvtRatio, s.cvt);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = kVehicle + v::Wheel(w);
        image.Write<float>(wheel + g::kWheelSpeed, s.spin);
        // Wheels 2 and 3 are the driven pair with rear drive, so the first is 2; for the other
        // layouts it is 0.
        const bool first_driven = w == (s.layout == 1 ? 2u : 0u);
        // The clamp value is read from the image because it depends on the constant set, -1 or
        // -0.96875. A fixed -1 would miss the clamp under the scrambled set.
        image.Write<float>(wheel + g::kLongitudinalSlip,
                           s.clamp_first_slip && first_driven ? image.Read<float>(g::kReverseFactor) : s.slip);
    }
    image.Write<uint8_t>(kVehicle + v::kAutomaticGearbox, s.automatic);
    image.Write<uint8_t>(kVehicle + v::kShiftUpRequest, s.up);
    image.Write<uint8_t>(kVehicle + v::kShiftDownRequest, s.down);
    image.Write<uint8_t>(kVehicle + v::kAutoShiftSuppressed, s.suppressed);
    image.Write<uint8_t>(kVehicle + g::kHoldAtRest, s.hold);
    // Neither 0 nor 1, so the step has to write both change bytes itself, also when no change
    // takes place.
    image.Write<uint8_t>(kVehicle + g::kGearChanged, 0x5A);
    image.Write<uint8_t>(kVehicle + g::kGearChangedTwin, 0x5A);
    // Round shift points in place of the set-up's, which isn't run here: gear 3 changes up above
    // 60, so a spin of 45 stays and 65 goes to fourth.
    for (uint32_t k = 0; k < 9; ++k) f(v::kUpshiftSpeed + 4 * k, 20.0f * static_cast<float>(k));
    // Marks the words a gear change fills in, so a sensible value found there afterwards must have
    // come from the step.
    for (uint32_t offset : {g::kTotalRatio, g::kGearEfficiency, g::kDrivelineInertia, v::kGearValue2320,
                            v::kGearValue2324, g::kChange2260, v::kGearbox2272, v::kDriveDirection})
        image.Write<uint32_t>(kVehicle + offset, 0xDEADBEEFu);
    // Inputs to the driveline inertia, which becomes 3.0 + 0.25 after a change.
    f(g::kShaftInertia, 0.25f);
    f(g::kDrivenAxleInertia, 3.0f);
}

// Fields not named keep the cruising defaults. A change's timer is the duration of the gear being
// left: up from third gives kDurations[3] = 0.3125, a manual change down from second 0.375, and
// neutral 0.5, except that pulling away at low revs takes the launch duration of 0.6. In
// PullingAwayTheClutchFollowsTheTimer the timer falls from 0.3 to 0.2, and 1 - 2 x 0.2 gives a
// clutch of 0.6, where 2 is the reciprocal of neutral's 0.5.
const GearboxState kStates[] = {
    {"Cruising", 3, 3, 1.0f},
    {.name = "AutomaticUpshift", .want_gear = 4, .want_clutch = 0.0f, .want_timer = 0.3125f, .spin = 65.0f},
    {.name = "UpshiftHeldBySlip", .want_clutch = 1.0f, .spin = 65.0f, .slip = 0.5f},
    {.name = "UpshiftHeldByTheClutch", .want_clutch = 0.75f, .clutch = 0.5f, .spin = 65.0f},
    {.name = "AutomaticDownshift", .want_gear = 2, .want_clutch = 0.0f, .want_timer = 0.3125f,
     .spin = 25.0f},
    {.name = "ManualHoldsWithoutARequest", .want_clutch = 1.0f, .spin = 65.0f, .automatic = 0},
    {.name = "ManualUpRequest", .want_gear = 4, .want_clutch = 0.0f, .automatic = 0, .up = 1},
    {.name = "ManualDownRequest", .want_gear = 1, .want_previous = 2, .want_clutch = 0.0f, .want_timer = 0.375f,
     .gear = 2, .previous = 2, .spin = 35.0f, .automatic = 0, .down = 1},
    {.name = "DownRequestInFirstIsIgnored", .want_gear = 1, .want_previous = 1, .want_clutch = 1.0f, .gear = 1,
     .previous = 1, .spin = 10.0f, .automatic = 0, .down = 1},
    {.name = "UpRequestAtTheTopGearKeepsTheFinalClutch", .want_gear = 5, .want_previous = 5, .want_clutch = 0.75f,
     .gear = 5, .previous = 5, .clutch = 0.5f, .spin = 90.0f, .automatic = 0, .up = 1},
    {.name = "UpRequestInNeutralIsIgnored", .want_gear = 0, .want_previous = 0, .want_clutch = 1.0f, .gear = 0,
     .previous = 0, .throttle = 0.0f, .up = 1},
    {.name = "PullAwayAtLowRevs", .want_gear = 1, .want_previous = 0, .want_clutch = 1.0f, .want_timer = 0.6f,
     .gear = 0, .previous = 0, .engine_speed = 0.3f},
    {.name = "PullAwayAtHighRevs", .want_gear = 1, .want_previous = 0, .want_clutch = 1.0f, .want_timer = 0.5f,
     .gear = 0, .previous = 0},
    {.name = "BothPedalsInNeutral", .want_gear = 0, .want_previous = 0, .want_clutch = 0.0f, .gear = 0, .previous = 0,
     .brake = 0.5f},
    {.name = "HeldAtRest", .want_gear = 0, .want_clutch = 0.0f, .hold = 1},
    {.name = "ReverseFromNeutral", .want_gear = -1, .want_previous = 0, .want_clutch = 0.0f, .want_timer = 0.5f,
     .gear = 0, .previous = 0, .throttle = 0.0f, .reverse = 0.5f, .ground = 0.0f},
    {.name = "ReverseWhileRollingSlowly", .want_gear = -1, .want_previous = 2, .want_clutch = 0.0f,
     .want_timer = 0.375f, .gear = 2, .previous = 2, .throttle = 0.0f, .reverse = 0.5f, .spin = 35.0f,
     .ground = 0.5f},
    {.name = "NoReverseAtSpeed", .want_gear = 2, .want_previous = 2, .want_clutch = 1.0f, .gear = 2, .previous = 2,
     .throttle = 0.0f, .reverse = 0.5f, .spin = 35.0f},
    {.name = "ReverseWithTheClutchClosedEndsAtOnce", .want_gear = -1, .want_previous = 0, .want_clutch = 1.0f,
     .want_timer = 0.3f, .gear = -1, .previous = 0, .timer = 0.3f, .reverse = 0.5f},
    {.name = "StallProtection", .want_gear = 0, .want_clutch = 0.0f, .want_timer = 0.0f, .throttle = 0.0f,
     .engine_speed = 0.1f},
    {.name = "StallInReverseWithoutReverseThrottle", .want_gear = 0, .want_previous = -1, .want_clutch = 0.0f,
     .gear = -1, .previous = 0, .engine_speed = 0.1f, .ground = 0.0f},
    {.name = "StallInReverseWithReverseThrottleHolds", .want_gear = -1, .want_previous = 0, .want_clutch = 1.0f,
     .gear = -1, .previous = 0, .clutch = 0.875f, .reverse = 0.5f, .engine_speed = 0.1f, .ground = 2.0f},
    {.name = "StallWithThrottleInFirstRollingBack", .want_gear = 0, .want_previous = 1, .want_clutch = 0.0f,
     .gear = 1, .previous = 1, .engine_speed = 0.1f, .spin = 10.0f, .ground = -2.0f},
    {.name = "RollingBackInFirst", .want_gear = 0, .want_previous = 1, .want_clutch = 0.0f, .gear = 1, .previous = 1,
     .spin = 10.0f, .ground = -2.0f},
    {.name = "UpshiftInProgress", .want_gear = 4, .want_clutch = 0.0f, .want_timer = 0.3f - 0.1f, .gear = 4,
     .clutch = 0.0f, .timer = 0.3f, .engine_angular = 300.0f, .driven_wheel_speed = 10.0f},
    {.name = "UpshiftEngagesWhenTheEngineMatches", .want_gear = 4, .want_clutch = 1.0f, .want_timer = 0.0f,
     .gear = 4, .clutch = 0.0f, .timer = 0.3f, .engine_angular = 300.0f, .driven_wheel_speed = 100.0f},
    {.name = "DownshiftInProgress", .want_gear = 2, .want_clutch = 0.0f, .want_timer = 0.3f - 0.1f, .gear = 2,
     .clutch = 0.0f, .timer = 0.3f},
    {.name = "DownshiftEngagesAtHighRevs", .want_gear = 2, .want_clutch = 1.0f, .want_timer = 0.0f, .gear = 2,
     .clutch = 0.0f, .timer = 0.3f, .engine_angular = 560.0f},
    {.name = "ChangeRunsOut", .want_gear = 4, .want_clutch = 1.0f, .want_timer = 0.0f, .gear = 4, .clutch = 0.0f,
     .timer = 0.05f, .spin = 65.0f},
    {.name = "PullingAwayTheClutchFollowsTheTimer", .want_gear = 1, .want_previous = 0,
     .want_clutch = 1.0f - 2.0f * (0.3f - 0.1f), .want_timer = 0.3f - 0.1f, .gear = 1, .previous = 0,
     .clutch = 0.2f, .timer = 0.3f},
    {.name = "StallingStart", .want_gear = 0, .want_previous = 0, .want_clutch = 1.0f, .want_timer = 0.0f, .gear = 1,
     .previous = 0, .clutch = 0.2f, .timer = 0.3f, .throttle = 0.0f, .engine_rpm = 50.0f},
    {.name = "ReleasedBrakingAtLowRevs", .want_clutch = 0.125f, .throttle = 0.0f, .brake = 0.5f, .engine_speed = 0.2f,
     .automatic = 0},
    {.name = "HandbrakeOpensARearDriveClutch", .want_clutch = 0.0f, .throttle = 0.0f, .handbrake = 1.0f},
    {.name = "HandbrakeKeepsAFrontDriveClutch", .want_clutch = 1.0f, .throttle = 0.0f, .handbrake = 1.0f,
     .layout = 0},
    {.name = "FourWheelDriveUpshift", .want_gear = 4, .want_clutch = 0.0f, .spin = 65.0f, .layout = 2},
    {.name = "AllSlipsAtTheirClampBlockTheUpshift", .want_clutch = 1.0f, .spin = 65.0f, .slip = -1.0f},
    // 0.25 alone is above the slip limit; counted, the clamp's -1 would pull
    // the average below it.
    {.name = "ASlipAtItsClampIsLeftOutOfTheAverage", .want_clutch = 1.0f, .spin = 65.0f, .slip = 0.25f,
     .clamp_first_slip = true},
    {.name = "SuppressedAutomatic", .want_clutch = 1.0f, .spin = 65.0f, .suppressed = 1},
    {.name = "NineGearCountStopsAtEight", .want_gear = 8, .want_previous = 8, .want_clutch = 1.0f, .gear = 8,
     .previous = 8, .spin = 155.0f, .automatic = 0, .up = 1, .gears = 9},
    {.name = "SingleGearNeverShiftsUp", .want_gear = 1, .want_previous = 1, .want_clutch = 1.0f, .gear = 1,
     .previous = 1, .spin = 1000.0f, .up = 1, .gears = 1},
    {.name = "SingleGearInNeutralPullsAway", .want_gear = 1, .want_previous = 0, .gear = 0, .previous = 0,
     .gears = 1},
    {.name = "NaNClutch", .want_gear = kUnchecked, .clutch = kNaN, .spin = 65.0f},
    {.name = "NaNTimer", .want_gear = kUnchecked, .timer = kNaN},
    {.name = "NaNThrottle", .want_gear = kUnchecked, .gear = 0, .previous = 0, .throttle = kNaN},
    {.name = "NaNSpin", .want_gear = kUnchecked, .spin = kNaN, .layout = 2},
    {.name = "NaNSingleGear", .want_gear = kUnchecked, .gear = 1, .previous = 1, .driven_wheel_speed = kNaN,
     .gears = 1},
};

class GearboxStepForms : public testing::TestWithParam<GearboxState> {};

TEST_P(GearboxStepForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteGearboxCar(image, set);
        WriteState(image, GetParam());
        PPCContext ctx = EntryContext(image);
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        // The step works in two nested frames. The second entry begins kShiftGearsFrame below the
        // entry r1, where the first frame ends, so a change in the size of the outer frame moves
        // the inner one as well.
        EXPECT_SAME_FORMS(
            image, ctx, &sub_820B6430, FLAGS_native_car_physics_storage_(),
            FrameWords(r1, {{0, g::kShiftGearsFrame, 8}, {g::kShiftGearsFrame, g::kUpdateGearboxFrame, 16}}));
    }
}

INSTANTIATE_TEST_SUITE_P(States, GearboxStepForms, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<GearboxState>& info) { return info.param.name; });

// The transition each state makes, in each form.
using TransitionCase = std::tuple<GearboxState, bool>;

class GearboxTransitions : public testing::TestWithParam<TransitionCase> {};

TEST_P(GearboxTransitions, EachStateMakesItsTransition) {
    const auto& [s, native] = GetParam();
    // Chooses the form for the call below, so it has to stay in scope until the step has run.
    ScopedSwitch native_switch{FLAGS_native_car_physics_storage_(), native};
    GuestImage image;
    // The expected values in kStates are worked out from the plausible constants, so the scrambled
    // set can't be used here.
    WriteGearboxCar(image, ConstantSet::kPlausible);
    WriteState(image, s);
    PPCContext ctx = EntryContext(image);
    sub_820B6430(ctx, image.base());
    EXPECT_EQ(image.Read<int32_t>(kVehicle + g::kGear), s.want_gear);
    EXPECT_EQ(image.Read<int32_t>(kVehicle + g::kPreviousGear), s.want_previous);
    // Exact equality is intended: the table writes its expectations as the same float arithmetic,
    // such as 0.3f - 0.1f, so both sides round alike.
    if (!std::isnan(s.want_clutch)) { EXPECT_EQ(image.Read<float>(kVehicle + g::kClutch), s.want_clutch); }
    if (!std::isnan(s.want_timer)) { EXPECT_EQ(image.Read<float>(kVehicle + g::kShiftTimer), s.want_timer); }
    // A change sets both change bytes; the requests are cleared on every path.
    const bool changed = s.want_gear != s.gear;
    // A new gear alone doesn't raise the change bytes. StallingStart drops from first to neutral
    // with 0.3 still on its timer, and HeldAtRest goes to neutral through the hold byte; both are
    // expected to leave 0. StallProtection makes the same kind of move with no timer running and
    // leaves 1.
    const bool timed_change = changed && !(s.timer > 0.0f) && s.hold == 0;
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + g::kGearChanged), timed_change ? 1 : 0);
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + g::kGearChangedTwin), timed_change ? 1 : 0);
    // This holds for requests that were refused as well, such as the one in
    // UpRequestInNeutralIsIgnored, so a refused request doesn't wait for a later step.
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kShiftUpRequest), 0);
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kShiftDownRequest), 0);
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kAutoShiftSuppressed), 0);
    // Neutral counts as forward: the direction is -1 in reverse gear alone.
    EXPECT_EQ(image.Read<float>(kVehicle + v::kDriveDirection), s.want_gear == -1 ? -1.0f : 1.0f);
}

// The states with a transition to check (the NaN states are compared across
// the forms only).
std::vector<GearboxState> CheckedStates() {
    // Filters on want_gear, so a NaN state must carry kUnchecked there; without it the row would
    // be held to the default third gear.
    std::vector<GearboxState> checked;
    for (const GearboxState& s : kStates)
        if (s.want_gear != kUnchecked) checked.push_back(s);
    return checked;
}

INSTANTIATE_TEST_SUITE_P(Table, GearboxTransitions,
                         testing::Combine(testing::ValuesIn(CheckedStates()), testing::Bool()),
                         [](const testing::TestParamInfo<TransitionCase>& info) {
                             // Combine yields each state twice, so the form is added to keep the
                             // test names unique.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Native" : "Translated");
                         });

// What a change does beside the gear, in each form.
class GearChange : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteGearboxCar(image, ConstantSet::kPlausible);
    }
    // Rewrites the complete state before stepping, which discards whatever an earlier step left.
    // Use StepAgain to carry a change on from where it stands.
    void Step(const GearboxState& s) {
        WriteState(image, s);
        StepAgain();
    }
    void StepAgain() {
        PPCContext ctx = EntryContext(image);
        sub_820B6430(ctx, image.base());
    }
    float F(uint32_t offset) const { return image.Read<float>(kVehicle + offset); }
    float CD(uint32_t offset) const { return image.Read<float>(kCarData + offset); }

    GuestImage image;
};

// A change out of gear g takes shift_durations[g] and rewrites its
// reciprocal in the car data; the shift word and the new gear's values
// come with it.
TEST_P(GearChange, AnUpshiftTimesItselfByTheGearLeftAndSetsTheNewGearsValues) {
    // Offset 12 is gear 3's entry. The fixture has already stored the right reciprocal there, so
    // without this wrong value the check below would pass even if the change never wrote it.
    image.Write<float>(kCarData + cd::kShiftDurationsInverse + 12, 99.0f);
    Step({.name = "", .spin = 65.0f});
    EXPECT_EQ(F(g::kShiftTimer), gf::kDurations[3]);
    EXPECT_EQ(CD(cd::kShiftDurationsInverse + 12), 1.0f / gf::kDurations[3]);
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kGearbox2272), gf::kShiftWord);
    EXPECT_EQ(F(g::kChange2260), 0.0f);
    // Fourth gear: 1.125 x 3.875 = 4.359375.
    EXPECT_EQ(F(g::kTotalRatio), std::fabs(gf::kRatios[4] * 3.875f));
    EXPECT_EQ(F(g::kGearEfficiency), 0.96875f * gf::kEfficiencies[4]);
    EXPECT_EQ(F(g::kDrivelineInertia), 3.0f + 0.25f);
    EXPECT_EQ(F(v::kGearValue2320), 0.0f);
    EXPECT_EQ(F(v::kGearValue2324), 0.25f);
}

// The gear tables hold reverse in row 0, so neutral, though it is gear 0, has no row of its own
// and takes first gear's. The stored ratio is a magnitude: reverse's -3.25 x 3.875 becomes
// 12.59375, and neutral has 13.5625.
TEST_P(GearChange, ReverseAndNeutralTakeTheirTablesRows) {
    Step({.name = "", .gear = 0, .previous = 0, .throttle = 0.0f, .reverse = 0.5f, .ground = 0.0f});
    EXPECT_EQ(F(g::kTotalRatio), std::fabs(gf::kRatios[0] * 3.875f));
    EXPECT_EQ(F(g::kGearEfficiency), 0.96875f * gf::kEfficiencies[0]);
    Step({.name = "", .throttle = 0.0f, .engine_speed = 0.1f});  // stalls into neutral
    EXPECT_EQ(image.Read<int32_t>(kVehicle + g::kGear), 0);
    EXPECT_EQ(F(g::kTotalRatio), std::fabs(gf::kRatios[1] * 3.875f));
}

// Pulling away at low revs: the launch duration, then the clutch closes as
// one less t / T, until the timer runs out.
TEST_P(GearChange, PullingAwayClosesTheClutchOverTheLaunchDuration) {
    Step({.name = "", .gear = 0, .previous = 0, .engine_speed = 0.3f, .spin = 10.0f});
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + g::kLaunchLowRevs), 1);
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + g::kLaunchHighRevs), 0);
    // The launch duration, not neutral's 0.5. Its reciprocal goes to entry 0 of the car data, the
    // entry of the gear left, and the clutch is worked out from it in the steps that follow.
    EXPECT_EQ(F(g::kShiftTimer), 0.6f);
    EXPECT_EQ(CD(cd::kShiftDurationsInverse), 1.0f / 0.6f);
    // The expected timer is counted down in float alongside the real one, so both gather the same
    // rounding. The clutch starts at -1, below what a step can give here, so the first rise check
    // holds.
    float timer = 0.6f, previous_clutch = -1.0f;
    bool ended = false;
    // Six steps of 0.1 use up 0.6 on paper, but the float remainder need not be exactly 0, so
    // there is room for another step or two.
    for (int tick = 0; tick < 8 && !ended; ++tick) {
        StepAgain();
        SCOPED_TRACE(tick);
        const float t = timer - 0.1f;
        if (t <= 0.0f) {  // the change ends, the launch bytes clear
            EXPECT_EQ(F(g::kShiftTimer), 0.0f);
            EXPECT_EQ(F(g::kClutch), 1.0f);
            EXPECT_EQ(image.Read<uint8_t>(kVehicle + g::kLaunchLowRevs), 0);
            ended = true;
            break;
        }
        timer = t;
        EXPECT_EQ(F(g::kShiftTimer), timer);
        const double inverse = 1.0f / 0.6f;
        // This is 1 - t / T written as -(t x 1/T - 1) with a single rounding. After the first step
        // t is 0.5, so the clutch stands at about 0.167.
        EXPECT_EQ(F(g::kClutch), -static_cast<float>(std::fma(inverse, static_cast<double>(timer), -1.0)));
        EXPECT_GT(F(g::kClutch), previous_clutch);
        previous_clutch = F(g::kClutch);
    }
    // Without this, a change that never finished would leave the loop after eight steps and pass.
    EXPECT_TRUE(ended);
    EXPECT_EQ(image.Read<int32_t>(kVehicle + g::kGear), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, GearChange, testing::Bool(), step_pass_fixture::FormName);

// A scripted drive, one form on each of two images, compared after every
// tick: pulling away, the automatic up through the gears, braking down,
// stopping, reversing; the engine follows the gear the gearbox chose.
TEST(GearboxDrive, BothFormsAgreeTickByTickOverAScriptedDrive) {
    for (const uint32_t layout : {0u, 1u, 2u}) {
        SCOPED_TRACE(layout);
        // Each form goes on from the state it produced itself, so a small difference in one tick
        // is carried into the later ones.
        GuestImage native, translated;
        for (const GuestImage* image : {&native, &translated}) {
            // The layout is given here and again in the state, because WriteState writes it a
            // second time.
            WriteGearboxCar(*image, ConstantSet::kPlausible, 5, layout);
            WriteState(*image, {.name = "", .gear = 0, .previous = 0, .throttle = 0.0f, .spin = 0.0f,
                                .ground = 0.0f, .layout = layout});
        }
        int32_t highest = 0;
        for (int tick = 0; tick < 400; ++tick) {
            const float t = static_cast<float>(tick);
            const bool braking = tick >= 200 && tick < 300;
            const bool reversing = tick >= 330;
            // Spin rises by 0.5 a tick and reaches 95 at tick 190, past fourth gear's shift point
            // of 80. Braking takes it from 90 at tick 200 to 0.9 at tick 299. Ticks 300 to 329 are
            // under throttle at 95 again, and from 330 the car creeps at 0.5 with the reverse
            // throttle on.
            const float spin = reversing ? 0.5f : braking ? std::max(0.0f, 90.0f - 0.9f * (t - 200.0f))
                                                          : std::min(0.5f * t, 95.0f);
            for (const GuestImage* image : {&native, &translated}) {
                auto f = [&](uint32_t offset, float value) { image->Write<float>(kVehicle + offset, value); };
                f(v::kThrottle, braking || reversing ? 0.0f : 0.75f);
                f(v::kBrake, braking ? 0.5f : 0.0f);
                f(v::kReverseThrottle, reversing ? 0.5f : 0.0f);
                f(v::kGroundVelocity, spin * kRearRadius);
                f(v::kDrivenWheelSpeed, spin);
                for (uint32_t w = 0; w < 4; ++w) f(v::Wheel(w) + g::kWheelSpeed, spin);
                const float ratio = image->Read<float>(kVehicle + g::kTotalRatio);
                // The engine follows the ratio this image's own form chose in the tick before. In
                // third at spin 45, 45 x 5.8125 / 700 is about 0.374 of maximum. On the first tick
                // the ratio is still WriteState's marker, but the spin is 0, so the speed is just
                // raised to the floor of 0.2.
                const float speed = std::clamp(spin * (std::isnan(ratio) ? 0.0f : ratio) / 700.0f, 0.2f, 1.0f);
                f(g::kEngineSpeed, speed);
                f(g::kEngineRpm, 600.0f * speed);
                f(g::kEngineAngularSpeed, 700.0f * speed);
            }
            for (const bool form : {true, false}) {
                ScopedSwitch native_switch{FLAGS_native_car_physics_storage_(), form};
                const GuestImage& image = form ? native : translated;
                PPCContext ctx = EntryContext(image);
                sub_820B6430(ctx, image.base());
            }
            for (uint32_t k = 0; k < v::kPhysicsSize + cd::kSize; k += 4)
                ASSERT_EQ(native.Read<uint32_t>(kVehicle + k), translated.Read<uint32_t>(kVehicle + k))
                    << "tick " << tick << " +" << k;
            highest = std::max(highest, native.Read<int32_t>(kVehicle + g::kGear));
        }
        // Guards the comparison itself: two forms that both stayed in a low gear would agree on
        // every word.
        EXPECT_EQ(highest, 5);  // the drive went through every gear
        EXPECT_EQ(native.Read<int32_t>(kVehicle + g::kGear), -1);
    }
}

// ---------------------------------------------------------------------------
// The variable ratio of a single-gear car: between gear_ratios[1] (3.5) and
// [8] (0.625), never changing by more than the factors 0.96875 and 1.03125
// in one step.

class VariableRatio : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteGearboxCar(image, ConstantSet::kPlausible, 1);
        // The gear count of 1 must be repeated here, or WriteState would set it back to five and
        // the car would no longer have a variable ratio.
        WriteState(image, {.name = "", .gear = 1, .previous = 1, .gears = 1});
    }
    // Keeps the state between calls, so the ratio moves on from the last step's value. Inputs are
    // changed through Set beforehand.
    float Step() {
        PPCContext ctx = EntryContext(image);
        r1 = static_cast<uint32_t>(ctx.r1);
        sub_820B6430(ctx, image.base());
        return Ratio();
    }
    float Ratio() const { return image.Read<float>(kVehicle + g::kCvtRatio); }
    void Set(uint32_t offset, float value) { image.Write<float>(kVehicle + offset, value); }
    // Reads the low conversion word from the inner of the step's two frames, hence both frame
    // sizes are taken off. It is meaningful only after a Step, which sets r1, and before the next
    // call reuses the stack.
    uint32_t ConversionWord() const {
        return image.Read<uint32_t>(r1 - g::kShiftGearsFrame - g::kUpdateGearboxFrame + g::kConvertLow);
    }

    GuestImage image;
    uint32_t r1 = 0;
};

TEST_P(VariableRatio, TheRatioFollowsTheThrottleWithinItsLimitsAndItsRate) {
    const float throttles[] = {1.0f, 1.0f, 0.0f, 0.25f, 0.75f, 1.0f, 0.0f, 0.5f};
    Set(g::kEngineRpm, 400.0f);
    for (int round = 0; round < 6; ++round) {
        for (float throttle : throttles) {
            Set(v::kThrottle, throttle);
            Set(v::kDrivenWheelSpeed, 20.0f + 10.0f * static_cast<float>(round));
            // Has to be read before the step overwrites it. From 2.0, for example, one step may
            // lead anywhere from 1.9375 to 2.0625.
            const float before = Ratio();
            const float after = Step();
            SCOPED_TRACE(testing::Message() << "round " << round << " throttle " << throttle);
            EXPECT_GE(after, 0.96875f * before);
            EXPECT_LE(after, 1.03125f * before);
            // The limits widen to include the earlier value: a ratio that began outside 0.625 to
            // 3.5 could need several steps to get back, as the rate limit applies at the same
            // time.
            EXPECT_LE(after, std::max(before, 3.5f));
            EXPECT_GE(after, std::min(before, 0.625f));
            EXPECT_EQ(image.Read<int32_t>(kVehicle + g::kGear), 1);
            EXPECT_EQ(image.Read<float>(kVehicle + g::kTotalRatio), std::fabs(3.875f * after));
        }
    }
}

TEST_P(VariableRatio, FullThrottleClimbsToTheFirstRatioAndStaysThere) {
    Set(v::kThrottle, 1.0f);
    Set(v::kDrivenWheelSpeed, 20.0f);
    // The ratio starts at WriteState's 2.0 and can grow by 1.03125 a step, so 3.5 takes at least
    // 19 steps; 60 leave it plenty of time to settle.
    for (int tick = 0; tick < 60; ++tick) Step();
    EXPECT_EQ(Ratio(), 3.5f);
    Step();
    EXPECT_EQ(Ratio(), 3.5f);
}

// With the wheels nearly still the idle floor lies above any ratio: the
// target is exactly 1.0 (not the floor), reached at the fall rate.
TEST_P(VariableRatio, AnIdleFloorAboveTheRatioMakesTheTargetOne) {
    // Every slip at its clamp: no slip count is converted after the idle
    // comparison, so the frame's pair keeps the comparison's 0 or 1.
    for (uint32_t w = 0; w < 4; ++w)
        image.Write<float>(kVehicle + v::Wheel(w) + g::kLongitudinalSlip, -1.0f);
    Set(v::kThrottle, 0.5f);
    Set(v::kDrivenWheelSpeed, 0.5f);
    Set(g::kCvtRatio, 1.0f);
    EXPECT_EQ(Step(), 1.0f);
    EXPECT_EQ(ConversionWord(), 1u);
    // Started above and then below the target of 1.0, the ratio goes towards it by one limited
    // step: 2.0 to 1.9375, and 0.5 to 0.515625.
    Set(g::kCvtRatio, 2.0f);
    EXPECT_EQ(Step(), 2.0f * 0.96875f);
    Set(g::kCvtRatio, 0.5f);
    EXPECT_EQ(Step(), 0.5f * 1.03125f);
    // Rolling: the floor is far below and the comparison's word is 0.
    Set(v::kDrivenWheelSpeed, 40.0f);
    Step();
    EXPECT_EQ(ConversionWord(), 0u);
}

TEST_P(VariableRatio, InNeutralTheRatioIsTheFirstGears) {
    image.Write<int32_t>(kVehicle + g::kGear, 0);
    // With throttle the car would pull away into first instead of staying in neutral.
    Set(v::kThrottle, 0.0f);
    Set(g::kCvtRatio, 1.25f);
    // Neutral sets the ratio outright. The rate limit would have allowed no more than 1.25 x
    // 1.03125, about 1.289, in this step.
    EXPECT_EQ(Step(), 3.5f);
    EXPECT_EQ(image.Read<float>(kVehicle + g::kGearEfficiency), gf::kEfficiencies[1] * 0.96875f);
}

INSTANTIATE_TEST_SUITE_P(Forms, VariableRatio, testing::Bool(), step_pass_fixture::FormName);

// ---------------------------------------------------------------------------
// A gear count above the tables' eight: one error line for the process,
// whichever form and however often.

TEST(GearCount, AboveEightIsLoggedOnceByEitherForm) {
    // The line is logged once per process, so it is counted in a child: other tests here also use
    // counts above eight and could have used up this process's one line.
    const std::string log = LogOfAChild("QEL_GEARBOX_LOG", "gearbox-count", [] {
        GuestImage image;
        WriteGearboxCar(image, ConstantSet::kPlausible, 12);
        // Alternating the forms, with the set-up and the step in each round, gives eight calls
        // that must share one line between them.
        for (const bool native : {false, true, false, true}) {
            ScopedSwitch native_switch{FLAGS_native_car_physics_storage_(), native};
            PPCContext ctx = EntryContext(image);
            sub_820B4AA8(ctx, image.base());
            ctx = EntryContext(image);
            sub_820B6430(ctx, image.base());
        }
    });
    size_t lines = 0;
    // Searching on from one character past each match counts every occurrence; the check for 1
    // fails on a missing line as well as on a repeated one.
    for (size_t at = log.find("gear count 12 is above 8"); at != std::string::npos;
         at = log.find("gear count 12 is above 8", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

TEST(GearCount, UpToEightIsNotLogged) {
    const std::string log = LogOfAChild("QEL_GEARBOX_LOG", "gearbox-count", [] {
        GuestImage image;
        // Eight is the highest count the tables hold, so this is the last value that must stay
        // silent.
        WriteGearboxCar(image, ConstantSet::kPlausible, 8);
        PPCContext ctx = EntryContext(image);
        sub_820B4AA8(ctx, image.base());
        ctx = EntryContext(image);
        sub_820B6430(ctx, image.base());
    });
    // Searches for the shorter text, so a line about a gear count is caught whatever number it
    // gives.
    EXPECT_EQ(log.find("gear count"), std::string::npos) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
