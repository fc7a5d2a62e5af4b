// The tyre model: the Magic Formula curve, the grip and the tyre forces in
// both forms alike on copies of one image (frame words, r3, f1 and the flush
// bits included), and what each computes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/tires.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "step_pass_fixture.h"
#include "support/once_log_child.h"
#include "support/edge_values.h"
#include "support/physics_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace t = car_physics::tires;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The curve tests put their four-float curve block here. The car tests leave it alone and use the
// title's own curve addresses instead.
constexpr uint32_t kTire = kScratch + 0x200;

// ---------------------------------------------------------------------------
// The curve.

struct Curve {
    const char* name;
    // In the formula these are stiffness, shape, peak and curvature: d * sin(c * atan(bx - e * (bx
    // - atan(bx)))) with bx = b * x. WriteCurve stores them at the matching offsets, and the brace
    // initialisers below depend on this order.
    float b, c, d, e;
};

// GoogleTest finds this overload through the argument's namespace, so a failing case prints its
// name and not the raw bytes of the struct.
void PrintTo(const Curve& c, std::ostream* os) { *os << c.name; }

// Position matters: the first three entries are picked by index, both in the MagicFormula tests
// and as the car's curves, so new cases belong at the end. The rest push the arithmetic to its
// edges. With E = 1 the two bx terms cancel and atan(bx) remains, zero stiffness makes bx zero for
// finite arguments, and an infinite peak times a zero sine gives NaN. The names also become test
// names, so they must be unique and alphanumeric.
const Curve kCurves[] = {
    {"Longitudinal", 10.5f, 1.65f, 1.0f, 0.97f},
    {"Lateral", 8.25f, 1.3f, 1.1f, -1.5f},
    {"LoadSensitivity", 0.75f, 1.05f, 1.4f, 0.25f},
    {"CurvatureOne", 6.0f, 1.9f, 0.8f, 1.0f},
    {"ZeroStiffness", 0.0f, 1.5f, 1.0f, 0.5f},
    {"NegativeStiffness", -4.0f, 1.2f, -2.0f, 0.3f},
    {"NaNShape", 5.0f, kNaN, 1.0f, 0.5f},
    {"InfinitePeak", 5.0f, 1.5f, kInf, 0.5f},
};

void WriteCurve(const GuestImage& image, uint32_t address, const Curve& c) {
    image.Write<float>(address + t::kStiffness, c.b);
    image.Write<float>(address + t::kShape, c.c);
    image.Write<float>(address + t::kPeak, c.d);
    image.Write<float>(address + t::kCurvature, c.e);
}

// The arguments: the double edges and a sweep across the curve's peak and
// out to where atan saturates.
std::vector<double> CurveArguments() {
    std::vector<double> xs;
    for (const EdgeDouble& edge : kEdgeDoubles) xs.push_back(edge.value());
    // The sweep runs from -2.74 to 2.74 and passes through zero at k = 0. For the stiffest curve,
    // B = 10.5, that takes bx to about 28.8 on either side.
    for (int k = -200; k <= 200; ++k) xs.push_back(k * 0.0137);
    for (double big : {3.0e2, -7.5e4, 1.0e8, 3.0e8, 1.0e300}) xs.push_back(big);
    xs.push_back(0.1f);  // a float widened, beside the doubles that are not floats
    return xs;
}

// Adapts the native function, which takes a block address and a double, to the register form of
// the translated one: the address is the low word of r3, and f1 is both argument and result. The
// caller enters with the flush bits set and those bits are compared afterwards, so the flush mode
// is cleared here as well.
void RunCurveNatively(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = car_physics::TireMagicFormula(base, guest::Low(ctx.r3), ctx.f1);
}

class TireCurveForms : public testing::TestWithParam<Curve> {};

TEST_P(TireCurveForms, NativeGivesTheTranslatedDoubleForEveryArgument) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteTitleConstants(image, set);
        WriteCurve(image, kTire, GetParam());
        for (const double x : CurveArguments()) {
            SCOPED_TRACE(x);
            PPCContext ctx = MakeContext();
            step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
            ctx.r3 = kTire;
            ctx.f1 = x;
            // Both forms start with the flush bits set, so a form that failed to deal with the
            // mode it is entered in would show up in the comparison.
            ctx.fp_control |= guest::kFlushBits;
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            const auto outcome = RunTwoForms(
                image, ctx, [](PPCContext& c, uint8_t* base) { sub_820B09C8(c, base); }, &RunCurveNatively,
                FrameWords(r1, {{0, t::kCurveFrame, t::kCurveSavedBytes}}));
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
            // The results are compared as bits because double equality is wrong at both edges met
            // here: two equal NaNs would fail, as in the NaNShape case, and +0 against -0 would
            // pass.
            EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), std::bit_cast<uint64_t>(outcome.translated.f1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TireCurveForms, testing::ValuesIn(kCurves),
                         [](const testing::TestParamInfo<Curve>& info) { return info.param.name; });

class MagicFormula : public testing::Test {
protected:
    void SetUp() override { WriteTitleConstants(image, ConstantSet::kPlausible); }
    // Rewrites the four curve words on each call and nothing else, so another change to the image,
    // such as a new one word, stays in force for later calls in the same test.
    double At(const Curve& c, double x) {
        WriteCurve(image, kTire, c);
        return car_physics::TireMagicFormula(image.base(), kTire, x);
    }
    GuestImage image;
};

TEST_F(MagicFormula, FollowsTheMagicFormulaWorkedInDouble) {
    for (const Curve& c : {kCurves[0], kCurves[1], kCurves[2]}) {
        SCOPED_TRACE(c.name);
        for (double x = -1.5; x <= 1.5; x += 0.05) {
            const double bx = c.b * x;
            const double expected = c.d * std::sin(c.c * std::atan(bx - c.e * (bx - std::atan(bx))));
            // The result is rounded to single while the expectation is a double, so they cannot
            // match exactly. The bound has an absolute part for values near zero and a part that
            // grows with the result: at 1.1 it is 2e-6 x 2.1 = 4.2e-6.
            EXPECT_NEAR(At(c, x), expected, 2e-6 * (1.0 + std::fabs(expected))) << x;
        }
    }
}

TEST_F(MagicFormula, ASignedZeroComesBackWithItsSign) {
    // For these curves, with B, D and E positive, -0 survives: bx is -0, bx - atan(bx) is +0, E
    // times that is +0, and -0 minus +0 is -0. With the Lateral curve's E of -1.5 the product is
    // -0, and -0 minus -0 gives +0, so this expectation would not hold for it.
    for (const Curve& c : {kCurves[0], kCurves[2]}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(At(c, 0.0)), 0u) << c.name;
        // The comparison is on bits since 0.0 == -0.0 would let a lost sign through.
        EXPECT_EQ(std::bit_cast<uint64_t>(At(c, -0.0)), 0x8000000000000000ull) << c.name;
    }
}

TEST_F(MagicFormula, TheResultIsASingle) {
    for (const double x : {0.37, -0.0123, 1.75}) {
        const double y = At(kCurves[1], x);
        // A double that survives the trip through float unchanged holds a value that single
        // precision can represent, so this fails if the final rounding to single is left out.
        EXPECT_EQ(static_cast<double>(static_cast<float>(y)), y) << x;
    }
}

TEST_F(MagicFormula, TheOneWordIsReadFromTheImage) {
    // With E = 0.5 the curve depends on one - E: a one word of 2 changes it.
    const Curve c{"Half", 4.0f, 1.4f, 1.0f, 0.5f};
    // This has to be taken before the one word is changed, because At does not put that word back.
    const double with_one = At(c, 0.3);
    WriteK(image, kOneWord, 2.0f);
    const double bx = 4.0 * 0.3;
    // The curve's inner term bx - E * (bx - atan(bx)) equals (1 - E) * bx + E * atan(bx), and the
    // image's one word stands in for the 1. With bx = 1.2 a word of 1 gives 0.6 + 0.438 = 1.038
    // and a result near 0.903, while a word of 2 gives 1.8 + 0.438 = 2.238 and a result near
    // 0.999.
    const double expected = std::sin(1.4 * std::atan(bx * (2.0 - 0.5) + 0.5 * std::atan(bx)));
    EXPECT_NEAR(At(c, 0.3), expected, 2e-6);
    EXPECT_NE(At(c, 0.3), with_one);
}

// ---------------------------------------------------------------------------
// The car the grip and the forces run on: four wheels on two tyre blocks,
// the three curves and the tyre words of the title, a surface table with a
// record per axle, a moving body.

namespace v = car_physics::vehicle_record;
using step_pass_fixture::kCarData;
using step_pass_fixture::kFrontTire;
using step_pass_fixture::kRearTire;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;

constexpr uint32_t kBody = kScratch + 0x8000;
// WriteCar lays the records out from here, 216 bytes to an axle and 24 to a surface kind. Kind 2
// on axle 1 is therefore at kVehicle + 5716 + 216 + 48 = kVehicle + 5980.
constexpr uint32_t kSurfaceRecords = kVehicle + 5716;
constexpr uint32_t kLongitudinalAxis = 144, kLateralAxis = 128;  // wheel block
constexpr uint32_t kLateralForce = 304, kLongitudinalForce = 308;
// The wheel word in which the grip leaves the surface grip it multiplied by. It keeps its old
// value for a wheel in the air.
constexpr uint32_t kSurfaceGripCopy = 184;

// The title's three curves: the first three of the curve cases.
const Curve& kLongitudinalCurve = kCurves[0];
const Curve& kLateralCurve = kCurves[1];
const Curve& kLoadCurve = kCurves[2];

struct TyreWords {
    // The grip clamps load / reference * ratio_scale between ratio_floor and ratio_scale, so the
    // scale is also the upper bound. minimum_speed is divided by the sub-step time to give the
    // guard speed: 0.002 / 0.001 = 2. The two initialisers below follow this order.
    float ratio_floor, ratio_scale, camber_factor, engine_factor, slip_floor, minimum_speed;
};
const TyreWords kPlausibleWords{0.1f, 1.5f, 0.5f, 0.5f, -1.0f, 0.002f};
// Each word differs from its plausible counterpart, so a native form with a number built in where
// the image should be read would part from the translation under this set.
const TyreWords kScrambledWords{0.3125f, 1.25f, 0.75f, 0.375f, -0.875f, 0.0035f};

// Motion is given as momentum, not velocity. The figures used in these tests work out at 1250 per
// unit of speed: 18750 is 15 ahead and 7500 is 6 aside. The identity quaternion keeps the body's
// axes on the world's. The whole body is written each time, so a second call replaces the first
// motion.
void SetBodyMotion(const GuestImage& image, const Vec4& momentum, const Vec4& angular_momentum) {
    BodyValues body;
    body.quaternion = {0.0f, 0.0f, 0.0f, 1.0f};
    body.momentum = momentum;
    body.angular_momentum = angular_momentum;
    WriteBody(image, kBody, body);
}

void WriteCar(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    const TyreWords& k = set == ConstantSet::kPlausible ? kPlausibleWords : kScrambledWords;
    WriteK(image, t::kLoadRatioFloor, k.ratio_floor);
    WriteK(image, t::kLoadRatioScale, k.ratio_scale);
    WriteK(image, t::kCamberFactor, k.camber_factor);
    WriteK(image, t::kEngineInertiaFactor, k.engine_factor);
    WriteK(image, t::kSlipFloor, k.slip_floor);
    WriteK(image, t::kMinimumSpeedFactor, k.minimum_speed);
    WriteCurve(image, t::kLongitudinalCurve, kLongitudinalCurve);
    WriteCurve(image, t::kLateralCurve, kLateralCurve);
    WriteCurve(image, t::kLoadCurve, kLoadCurve);

    // Every word of the vehicle first something the functions must not
    // depend on, then the fields they read.
    for (uint32_t a = 0; a < v::kRecordSize; a += 4) image.Write<uint32_t>(kVehicle + a, 0x3C100000u + a);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    // The grip adds this roll to each wheel's camber angle before it takes the camber loss. That
    // is where the 0.015 in the grip tests comes from.
    image.Write<float>(kVehicle + v::kGroundRoll, 0.015f);
    image.Write<float>(kVehicle + v::kGripScale, 1.2f);
    image.Write<float>(kVehicle + t::kClutch, 0.25f);
    image.Write<float>(kVehicle + v::kGearValue2320, 3.5f);
    // Layout 1 drives the rear axle, 0 drives the front, and the other values tested drive both.
    image.Write<uint32_t>(kVehicle + v::kDriveLayout, 1);
    image.Write<float>(kVehicle + v::kSubstepTime, 0.001f);
    for (uint32_t a = 0; a < 2; ++a) {
        const uint32_t axle = kVehicle + v::Axle(a);
        // The per-axle values differ between front and rear here and below, so a wheel that picked
        // up the other axle's data would give a different result.
        image.Write<float>(axle + t::kWearGrip, a == 0 ? 0.97f : 0.93f);
        image.Write<float>(axle + t::kTorqueShare, a == 0 ? 0.35f : 0.65f);
        const uint32_t tire = a == 0 ? kFrontTire : kRearTire;
        image.Write<float>(tire + t::kWheelRadius, a == 0 ? 0.31f : 0.33f);
        // The reference load of a tyre is this factor times the scale on the next line: 3200 x 1.1
        // = 3520 in front and 3600 x 0.95 = 3420 at the rear.
        image.Write<float>(tire + t::kTireLoadFactor, a == 0 ? 3200.0f : 3600.0f);
        image.Write<float>(tire + t::kTireLoadScale, a == 0 ? 1.1f : 0.95f);
        image.Write<float>(tire + t::kPeakFriction, a == 0 ? 1.15f : 1.05f);
    }
    image.Write<float>(kCarData + t::kFrontWheelInertia, 1.4f);
    image.Write<float>(kCarData + t::kRearWheelInertia, 1.6f);

    // Surface kind 2 under every wheel: a record per axle, so that wheels 1
    // and 2 read different words.
    image.Write<uint8_t>(kVehicle + v::kSurfacesReady, 1);
    // The slots cover two axles of 32 kinds, 128 bytes to an axle. They are cleared so that a kind
    // without a record finds a zero entry, where the filler words above would otherwise pass for
    // record addresses.
    for (uint32_t slot = 0; slot < 64; ++slot) image.Write<uint32_t>(kVehicle + v::kSurfaceTable + 4 * slot, 0);
    for (uint32_t a = 0; a < 2; ++a) {
        const uint32_t record = kSurfaceRecords + 216 * a + 24 * 2;
        image.Write<float>(record + 12, a == 0 ? 0.9f : 0.8f);   // grip
        image.Write<float>(record + 20, a == 0 ? 0.05f : 0.07f); // drag
        // The slot is 128 bytes per axle plus 4 bytes per kind, so kind 2 is at offset 8 on the
        // front axle and 136 on the rear.
        image.Write<uint32_t>(kVehicle + v::kSurfaceTable + 128 * a + 8, record);
    }

    SetBodyMotion(image, {18750.0f, -125.0f, 1500.0f, 0.0f}, {10.0f, 240.0f, -20.0f, 0.0f});  // 15 m/s ahead, drifting
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        // Wheels 0 and 1 are the front axle, 2 and 3 the rear. Even wheels lie at positive z and
        // odd ones at negative z, and w / 2 below gives the axle index.
        const float x = w < 2 ? 1.3f : -1.2f, z = (w & 1) ? -0.75f : 0.75f;
        image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(w / 2));
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, w < 2 ? kFrontTire : kRearTire);
        image.Write<uint8_t>(wheel + t::kOnGround, 1);
        image.Write<float>(wheel + t::kCamberAngle, (w & 1) ? -0.02f : 0.03f);
        image.Write<float>(wheel + v::wheel::kLoad, 2900.0f + 150.0f * w);
        image.Write<uint32_t>(wheel + 176, 2);  // surface kind
        WriteVec4(image, wheel + t::kHubPosition, {12.0f + x, 0.2f, -30.0f + z, 1.0f});
        // The front wheels are steered by about eight degrees, since 0.14 / 0.99 is the tangent of
        // 8.05. Their lateral axis is the same vector turned a right angle, so the dot product is
        // -0.1386 + 0.1386 = 0.
        WriteVec4(image, wheel + kLongitudinalAxis, {0.99f, 0.0f, (w < 2 ? 0.14f : 0.0f), 0.0f});
        WriteVec4(image, wheel + kLateralAxis, {(w < 2 ? -0.14f : 0.0f), 0.0f, 0.99f, 0.0f});
        image.Write<float>(wheel + t::kWheelSpeed, 48.0f + 2.0f * w);  // a little wheel spin
        // The force tests run without a grip pass before them, so the grip force they take as
        // input is seeded here. Wheel 2 gets 3900 - 200 = 3700, the figure the drag test uses.
        image.Write<float>(wheel + t::kGripForce, 3900.0f - 100.0f * w);
        // A marker value: the force tests look for 0.125 to tell whether the slip angle was kept
        // or written anew.
        image.Write<float>(wheel + t::kSlipAngle, 0.125f);
    }
}

void SetAllWheels(const GuestImage& image, uint32_t field, float value) {
    for (uint32_t w = 0; w < 4; ++w) image.Write<float>(WheelAt(w) + field, value);
}

using Edit = void (*)(const GuestImage&);

// A null edit leaves the car as WriteCar made it. Edit is a plain function pointer, so the lambdas
// in the case tables cannot capture anything.
struct StateCase {
    const char* name;
    Edit edit;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// Runs the function in both forms from the car as edited, over both
// constant sets, and reports every word, r3, f1 and flush bit that differs.
void ExpectSameForms(PPCFunc* function, const StateCase& c, ScratchMask (*mask)(uint32_t)) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        if (c.edit != nullptr) c.edit(image);
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        // The upper half of r3 is filled with ones. The functions have to take the vehicle's
        // address from the low word alone, while the check below compares all 64 bits of what they
        // leave behind.
        ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;
        // An arbitrary value that stays visible when the function does not touch f1, as happens
        // when the grip finds no wheel on the ground.
        ctx.f1 = -77.0;
        ctx.fp_control |= guest::kFlushBits;
        const auto outcome =
            RunBothForms(image, ctx, function, FLAGS_native_car_physics_storage_(), mask(static_cast<uint32_t>(ctx.r1)));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.r3, outcome.translated.r3);
        EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), std::bit_cast<uint64_t>(outcome.translated.f1));
    }
}

// ---------------------------------------------------------------------------
// The grip.

// The grip's frame and the curve's below it.
ScratchMask GripFrames(uint32_t r1) {
    // In each triple the first number is how far below the entry r1 the frame starts, followed by
    // the frame's size and its saved bytes. The curve is called from inside the grip, so its frame
    // starts kGripFrame lower. The forces' mask further down is built the same way.
    return FrameWords(r1, {{0, t::kGripFrame, t::kGripSavedBytes}, {t::kGripFrame, t::kCurveFrame, t::kCurveSavedBytes}});
}

const StateCase kGripCases[] = {
    {"AllGrounded", nullptr},
    {"AllInTheAir", [](const GuestImage& image) {
         for (uint32_t w = 0; w < 4; ++w) image.Write<uint8_t>(WheelAt(w) + t::kOnGround, 0);
     }},
    {"LastWheelInTheAir", [](const GuestImage& image) { image.Write<uint8_t>(WheelAt(3) + t::kOnGround, 0); }},
    {"LoadAtTheReference", [](const GuestImage& image) {
         // Load over reference is one here, so the ratio should land on the scale, which is also
         // the upper bound.
         image.Write<float>(WheelAt(0) + v::wheel::kLoad, 3200.0f * 1.1f);
         image.Write<float>(WheelAt(2) + v::wheel::kLoad, 3600.0f * 0.95f);
     }},
    {"LoadsPastBothBounds", [](const GuestImage& image) {
         // With the plausible words, 90000 / 3520 x 1.5 is about 38 and is cut to 1.5, while a
         // load of 1 gives about 0.0004 and is raised to 0.1. The negative load ends at the floor
         // and the infinite one at the scale.
         image.Write<float>(WheelAt(0) + v::wheel::kLoad, 90000.0f);
         image.Write<float>(WheelAt(1) + v::wheel::kLoad, 1.0f);
         image.Write<float>(WheelAt(2) + v::wheel::kLoad, -500.0f);
         image.Write<float>(WheelAt(3) + v::wheel::kLoad, kInf);
     }},
    {"NaNLoadAndCamber", [](const GuestImage& image) {
         image.Write<float>(WheelAt(0) + v::wheel::kLoad, kNaN);
         // A NaN written as a raw word, with its sign and a payload set, so the comparison also
         // covers which NaN bits come through the arithmetic.
         image.Write<uint32_t>(WheelAt(2) + t::kCamberAngle, 0xFFC01234u);
     }},
    {"ZeroReferenceLoad", [](const GuestImage& image) { image.Write<float>(kRearTire + t::kTireLoadScale, 0.0f); }},
    {"CamberPastOneAndNegativePeak", [](const GuestImage& image) {
         // The loss is (3.0 + 0.015) x 0.5 = 1.5075 with the plausible words, so one minus the
         // loss is negative and the friction has to be cut to zero. The negative peak reaches the
         // same cut by another route.
         image.Write<float>(WheelAt(1) + t::kCamberAngle, 3.0f);
         image.Write<float>(kRearTire + t::kPeakFriction, -1.05f);
     }},
    {"NoSurfaceTable", [](const GuestImage& image) { image.Write<uint8_t>(kVehicle + v::kSurfacesReady, 0); }},
    {"KindPastTheTable", [](const GuestImage& image) { image.Write<uint32_t>(WheelAt(2) + 176, 40); }},
};

class GripForms : public testing::TestWithParam<StateCase> {};

TEST_P(GripForms, NativeWritesTheSameWordsAsTheTranslation) { ExpectSameForms(&sub_820B1FB8, GetParam(), &GripFrames); }

INSTANTIATE_TEST_SUITE_P(Cases, GripForms, testing::ValuesIn(kGripCases),
                         [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// What the grip computes, worked on the host from the formula.
class TireGrip : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image, ConstantSet::kPlausible);
    }
    // Runs the grip once on the fixture's image and returns the registers. It also checks that the
    // stack pointer comes back as it went in. The value in f1 is a marker for the test in which no
    // wheel calls the curve.
    PPCContext Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.f1 = -77.0;
        sub_820B1FB8(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    float F(uint32_t address) const { return image.Read<float>(address); }
    // Uses a literal one where the guest code reads the one word, so it matches only while the
    // image holds the plausible constants.
    static double CurveInDouble(const Curve& c, double x) {
        const double bx = c.b * x;
        return c.d * std::sin(c.c * std::atan(bx - c.e * (bx - std::atan(bx))));
    }
    GuestImage image;
};

TEST_P(TireGrip, AGroundedWheelGetsPeakFrictionTimesItsLoadCurveCamberSurfaceAndWear) {
    const PPCContext ctx = Run();
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const uint32_t wheel = WheelAt(w);
        const uint32_t tire = w < 2 ? kFrontTire : kRearTire;
        const double reference = F(tire + t::kTireLoadFactor) * F(tire + t::kTireLoadScale);
        // Wheel 0 carries 2900 against a reference of 3520, which gives 2900 / 3520 x 1.5 = 1.236.
        // All four loads here fall between the bounds, and the clamp itself is exercised in a
        // later test.
        const double ratio = std::clamp(F(wheel + v::wheel::kLoad) / reference * 1.5, 0.1, 1.5);
        // For wheel 0 this is (0.03 + 0.015) x 0.5 = 0.0225 and for wheel 1 it is (-0.02 + 0.015)
        // x 0.5 = -0.0025. The negative one is why the loss below takes the absolute value.
        const double camber = (F(wheel + t::kCamberAngle) + 0.015) * 0.5;
        const double surface = w < 2 ? 0.9 : 0.8, wear = w < 2 ? 0.97 : 0.93;
        const double mu = F(tire + t::kPeakFriction) * CurveInDouble(kLoadCurve, ratio) * (1.0 - std::fabs(camber)) * surface * wear;
        EXPECT_NEAR(F(wheel + t::kTireGrip), mu, 1e-5);
        // The force scales with the tyre's reference load, not with the wheel's actual load, which
        // enters through the load curve inside mu. The 1.2 is the vehicle's grip scale.
        EXPECT_NEAR(F(wheel + t::kGripForce), 1.2 * reference * mu, 1e-5 * reference);
        EXPECT_EQ(F(wheel + kSurfaceGripCopy), static_cast<float>(surface));
    }
    // The load curve's address and its last value stay in r3 and f1.
    EXPECT_EQ(ctx.r3, 0xFFFFFFFF82600D20ull);
    EXPECT_NEAR(ctx.f1, CurveInDouble(kLoadCurve, std::clamp(F(WheelAt(3) + v::wheel::kLoad) / (3600.0 * 0.95) * 1.5, 0.1, 1.5)),
                1e-6);
}

TEST_P(TireGrip, AWheelInTheAirHasNoGripAndTheRegistersStayWithoutAGroundedWheel) {
    for (uint32_t w = 0; w < 4; ++w) image.Write<uint8_t>(WheelAt(w) + t::kOnGround, 0);
    const uint32_t copy_before = image.Read<uint32_t>(WheelAt(1) + kSurfaceGripCopy);
    const PPCContext ctx = Run();
    for (uint32_t w = 0; w < 4; ++w) {
        // Read as words so that a negative zero would fail.
        EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + t::kTireGrip), 0u) << w;
        EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + t::kGripForce), 0u) << w;
    }
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(1) + kSurfaceGripCopy), copy_before);  // no surface asked
    // No wheel is grounded, so the load curve is not evaluated, and r3 and f1 keep their entry
    // values.
    EXPECT_EQ(ctx.r3, kVehicle);
    EXPECT_EQ(ctx.f1, -77.0);
}

TEST_P(TireGrip, ALoadAtTheReferenceReadsTheCurveAtTheScaleAndTheBoundsHold) {
    // At the reference load the ratio is the scale itself; far above it
    // the scale too, far below it the floor, a NaN load stays NaN.
    const float reference = static_cast<float>(3200.0f * 1.1f);
    const float loads[4] = {reference, 1.0e6f, 1.0f, kNaN};
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<float>(WheelAt(w) + v::wheel::kLoad, loads[w]);
        // All four wheels share the front tyre and axle 0, so they have the same reference load,
        // peak friction 1.15 and wear 0.97, and only the load tells their results apart.
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, kFrontTire);
        image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(0));
        image.Write<float>(WheelAt(w) + t::kCamberAngle, -0.015f);  // no camber loss
        image.Write<uint32_t>(WheelAt(w) + 176, 7);                 // no record: surface grip one
    }
    Run();
    const double at_scale = CurveInDouble(kLoadCurve, 1.5), at_floor = CurveInDouble(kLoadCurve, 0.1);
    EXPECT_NEAR(F(WheelAt(0) + t::kTireGrip), 1.15 * at_scale * 0.97, 1e-5);
    EXPECT_NEAR(F(WheelAt(1) + t::kTireGrip), 1.15 * at_scale * 0.97, 1e-5);
    EXPECT_NEAR(F(WheelAt(2) + t::kTireGrip), 1.15 * at_floor * 0.97, 1e-5);
    EXPECT_TRUE(std::isnan(F(WheelAt(3) + t::kTireGrip)));
    // With no record for the kind, the value copied to the wheel has the same bits as the image's
    // one word.
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(2) + kSurfaceGripCopy), image.Read<uint32_t>(kOneWord));
}

TEST_P(TireGrip, ANegativeFrictionIsCutToZeroBeforeTheWear) {
    image.Write<float>(WheelAt(1) + t::kCamberAngle, 3.0f);  // camber loss past one
    // The loss comes to (3.0 + 0.015) x 0.5 = 1.5075, so wheel 1 has a negative friction before
    // the cut. The zero words expected below are positive zeros, which a negative product would
    // not give.
    image.Write<float>(kRearTire + t::kPeakFriction, -1.05f);
    Run();
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(1) + t::kTireGrip), 0u);
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(1) + t::kGripForce), 0u);
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(2) + t::kTireGrip), 0u);
    EXPECT_GT(F(WheelAt(0) + t::kTireGrip), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Forms, TireGrip, testing::Bool(), step_pass_fixture::FormName);

// ---------------------------------------------------------------------------
// The forces.

// The forces' frame with its vectors, and the curve's below it.
ScratchMask ForcesFrames(uint32_t r1) {
    return FrameWords(r1,
                      {{0, t::kForcesFrame, t::kForcesSavedBytes}, {t::kForcesFrame, t::kCurveFrame, t::kCurveSavedBytes}});
}

const StateCase kForceCases[] = {
    {"DrivingRearDriven", nullptr},
    {"FrontDriven", [](const GuestImage& image) { image.Write<uint32_t>(kVehicle + v::kDriveLayout, 0); }},
    {"AllWheelDriven", [](const GuestImage& image) { image.Write<uint32_t>(kVehicle + v::kDriveLayout, 7); }},
    {"UndrivenInertiaWordsMovedUnchanged", [](const GuestImage& image) {
         // Under the default layout 1 the front axle is undriven, so its inertia is passed on as
         // it stands. Arithmetic would turn this signalling NaN into a quiet one and change its
         // bits. The rear word is a term in the driven axle's sum.
         image.Write<uint32_t>(kCarData + t::kFrontWheelInertia, 0x7F800001u);  // a signalling NaN
         image.Write<uint32_t>(kCarData + t::kRearWheelInertia, 0x00000003u);   // a denormal
     }},
    {"Reverse", [](const GuestImage& image) {
         // The body goes backwards at 11250 / 1250 = 9 while the front wheels roll at 0.31 x 30 =
         // 9.3, so the wheels turn slightly faster than the car moves.
         SetBodyMotion(image, {-11250.0f, 0.0f, 900.0f, 0.0f}, {0.0f, -120.0f, 0.0f, 0.0f});
         SetAllWheels(image, t::kWheelSpeed, -30.0f);
     }},
    {"SpinAtRest", [](const GuestImage& image) {
         SetBodyMotion(image, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
         const float speeds[4] = {40.0f, 0.004f, -3.0f, 0.0015f};  // two spin slower than the guard speed
         for (uint32_t w = 0; w < 4; ++w) image.Write<float>(WheelAt(w) + t::kWheelSpeed, speeds[w]);
     }},
    {"ZeroSlipEverywhere", [](const GuestImage& image) {
         SetBodyMotion(image, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
         SetAllWheels(image, t::kWheelSpeed, 0.0f);
     }},
    {"ZeroSlipOnTheLastWheelOnly", [](const GuestImage& image) {
         SetBodyMotion(image, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
         // The first three wheels keep their speeds from WriteCar, so the frame already holds
         // their vectors when the last wheel meets zero slip. The negative zero also tests the
         // sign handling of that path.
         image.Write<float>(WheelAt(3) + t::kWheelSpeed, -0.0f);
     }},
    {"WheelInTheAirAndLockedWheel", [](const GuestImage& image) {
         // A wheel in the air is represented by a zero grip force, which is what the grip writes
         // for it.
         image.Write<float>(WheelAt(1) + t::kGripForce, 0.0f);
         image.Write<float>(WheelAt(2) + t::kWheelSpeed, 0.0f);
     }},
    {"SlipPastTheClamps", [](const GuestImage& image) {
         SetAllWheels(image, t::kWheelSpeed, 400.0f);
         image.Write<float>(WheelAt(3) + t::kWheelSpeed, -400.0f);
     }},
    {"NaNAndInfiniteWheelSpeeds", [](const GuestImage& image) {
         image.Write<float>(WheelAt(0) + t::kWheelSpeed, kNaN);
         image.Write<float>(WheelAt(1) + t::kWheelSpeed, kInf);
         image.Write<uint32_t>(WheelAt(2) + v::wheel::kLoad, 0xFFC00007u);
     }},
    {"ZeroSubstepTime", [](const GuestImage& image) { image.Write<float>(kVehicle + v::kSubstepTime, 0.0f); }},
    {"NoSurfaceTable", [](const GuestImage& image) { image.Write<uint8_t>(kVehicle + v::kSurfacesReady, 0); }},
};

class TireForceForms : public testing::TestWithParam<StateCase> {};

TEST_P(TireForceForms, NativeWritesTheSameWordsAsTheTranslation) {
    ExpectSameForms(&sub_820B3F80, GetParam(), &ForcesFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, TireForceForms, testing::ValuesIn(kForceCases),
                         [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// What the forces compute, on a car with level axes and no drag unless a
// test gives it some.
class TireForces : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image, ConstantSet::kPlausible);
        for (uint32_t w = 0; w < 4; ++w) {
            // With level unit axes the longitudinal direction is world x and the lateral one world
            // z, so body velocities can be compared with slips and forces without any projection.
            WriteVec4(image, WheelAt(w) + kLongitudinalAxis, {1.0f, 0.0f, 0.0f, 0.0f});
            WriteVec4(image, WheelAt(w) + kLateralAxis, {0.0f, 0.0f, 1.0f, 0.0f});
        }
        image.Write<uint8_t>(kVehicle + v::kSurfacesReady, 0);  // drag factor zero
    }
    PPCContext Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        sub_820B3F80(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    float F(uint32_t address) const { return image.Read<float>(address); }
    float Wheel(uint32_t w, uint32_t field) const { return F(WheelAt(w) + field); }
    // The bottom of the frame the forces use, worked out from the entry r1. The words stay in the
    // image after the return, so tests can read the vectors of the last wheel from there.
    static uint32_t Scratch() { return static_cast<uint32_t>(MakeContext().r1) - t::kForcesFrame; }
    GuestImage image;
};

TEST_P(TireForces, NoSlipVelocityZeroesTheForcesAndKeepsTheSlipAngle) {
    SetBodyMotion(image, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    SetAllWheels(image, t::kWheelSpeed, 0.0f);
    const PPCContext ctx = Run();
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        for (const uint32_t field : {kLateralForce, kLongitudinalForce, t::kLongitudinalForceCopy, t::kLongitudinalSlip,
                                     t::kLateralSlip, t::kSlipSpeed})
            EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + field), 0u) << field;
        // The 0.125 set by WriteCar is still there: the path without slip zeroes the other outputs
        // but does not write the angle.
        EXPECT_EQ(Wheel(w, t::kSlipAngle), 0.125f);
    }
    // r3 is left pointing at the slip velocity slot inside the frame.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), Scratch() + t::kSlipVelocity);
}

TEST_P(TireForces, ReverseReportsTheSlipFlippedWhileTheForceFollowsTheMotion) {
    // The same slip forwards and backwards: the reported slip is the same,
    // the force opposite.
    SetBodyMotion(image, {12500.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    SetAllWheels(image, t::kWheelSpeed, 36.0f);
    Run();
    const float slip_ahead = Wheel(2, t::kLongitudinalSlip), force_ahead = Wheel(2, kLongitudinalForce);
    SetBodyMotion(image, {-12500.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    SetAllWheels(image, t::kWheelSpeed, -36.0f);
    Run();
    EXPECT_GT(force_ahead, 0.0f);  // the wheel spins faster than the car: it drives
    // Exact equality is intended. The second run has every speed negated, so the magnitudes go
    // through the same roundings and only signs can differ.
    EXPECT_EQ(Wheel(2, t::kLongitudinalSlip), slip_ahead);
    EXPECT_EQ(Wheel(2, kLongitudinalForce), -force_ahead);
    EXPECT_EQ(image.Read<uint32_t>(WheelAt(2) + t::kLongitudinalForceCopy),
              image.Read<uint32_t>(WheelAt(2) + kLongitudinalForce));
}

TEST_P(TireForces, TheSurfaceDragSubtractsTheSquaredGroundSpeedEitherWay) {
    // Drag on, both ways: the two forces differ from plus and minus the
    // drag-free force by grip_force x drag x d1^2.
    float without[2], with[2];
    for (int drag = 0; drag < 2; ++drag) {
        // The loop variable doubles as the flag: 0 hides the surface table and gives a zero drag
        // factor, 1 exposes the records written by WriteCar.
        image.Write<uint8_t>(kVehicle + v::kSurfacesReady, drag);
        for (int way = 0; way < 2; ++way) {
            const float sign = way == 0 ? 1.0f : -1.0f;
            SetBodyMotion(image, {sign * 12500.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
            SetAllWheels(image, t::kWheelSpeed, sign * 36.0f);
            Run();
            (drag ? with : without)[way] = Wheel(2, kLongitudinalForce);
        }
    }
    // The ground speed is 12500 / 1250 = 10, so the term is 3700 x 0.07 x 100 = 25900. It is
    // subtracted with the same sign in both directions and does not turn with the motion.
    const double d1 = 10.0, term = (3900.0 - 200.0) * 0.07 * d1 * d1;  // rear record's drag 0.07
    EXPECT_NEAR(with[0], without[0] - term, 0.05);
    EXPECT_NEAR(with[1], without[1] - term, 0.05);
}

TEST_P(TireForces, AWheelSpinningAtRestMeetsTheGuardSpeed) {
    SetBodyMotion(image, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    // Guard speed 0.002 / 0.001 = 2: wheel 0 rolls at 0.31 x 2 = 0.62,
    // below it; wheel 2 at 0.33 x 30 = 9.9, above it.
    image.Write<float>(WheelAt(0) + t::kWheelSpeed, 2.0f);
    image.Write<float>(WheelAt(2) + t::kWheelSpeed, 30.0f);
    Run();
    EXPECT_NEAR(Wheel(0, t::kSlipSpeed), 0.62f, 1e-6f);
    EXPECT_NEAR(Wheel(0, t::kLongitudinalSlip), 0.62f / 2.0f, 1e-6f);
    EXPECT_NEAR(Wheel(2, t::kSlipSpeed), 9.9f, 1e-5f);
    EXPECT_NEAR(Wheel(2, t::kLongitudinalSlip), 1.0f, 1e-6f);  // W - G over |W|: one
    // The marker 0.125 has been replaced by zero, so the wheel took the path with slip even though
    // it rolls below the guard speed.
    EXPECT_EQ(Wheel(0, t::kSlipAngle), 0.0f);
}

TEST_P(TireForces, TheCombinedForceStaysInsideTheFrictionCircle) {
    SetBodyMotion(image, {12500.0f, 0.0f, 7500.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});  // 10 ahead, 6 aside
    SetAllWheels(image, t::kWheelSpeed, 80.0f);
    Run();
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const double fx = Wheel(w, kLongitudinalForce), fz = Wheel(w, kLateralForce);
        const double limit = Wheel(w, t::kGripForce);
        // The bound depends on the fixture having the drag off, since a drag term such as the
        // 25900 worked out above would far exceed a grip force of 3700. The small factor leaves
        // room for single rounding, and the lower bound that follows keeps a zero force from
        // passing.
        EXPECT_LE(std::hypot(fx, fz), limit * 1.0001);
        EXPECT_GT(std::hypot(fx, fz), limit * 0.5);
        EXPECT_LT(fz, 0.0f);  // the side force opposes the sideways slide
        EXPECT_NE(Wheel(w, t::kSlipAngle), 0.125f);
    }
}

TEST_P(TireForces, EachAxlesInertiaCarriesTheEngineSideWhenDriven) {
    // Engine side: 0.5 x 3.5 x (1 - 0.25) = 1.3125.
    struct Row {
        uint32_t layout;
        bool front_driven, rear_driven;
    };
    for (const Row row : {Row{0, true, false}, Row{1, false, true}, Row{2, true, true}, Row{0xFFFFFFFFu, true, true}}) {
        SCOPED_TRACE(row.layout);
        image.Write<uint32_t>(kVehicle + v::kDriveLayout, row.layout);
        Run();
        // Driven, the front axle has 1.4 + 0.35 x 1.3125 = 1.859 and the rear 1.6 + 0.65 x 1.3125
        // = 2.453. Undriven, each has just its wheel inertia.
        EXPECT_NEAR(F(kVehicle + v::Axle(0) + t::kEffectiveInertia), 1.4 + (row.front_driven ? 0.35 * 1.3125 : 0.0), 1e-6);
        EXPECT_NEAR(F(kVehicle + v::Axle(1) + t::kEffectiveInertia), 1.6 + (row.rear_driven ? 0.65 * 1.3125 : 0.0), 1e-6);
    }
}

TEST_P(TireForces, TheFrameHoldsTheLastWheelsVelocities) {
    Run();
    const uint32_t s = Scratch();
    const Vec4 ground = ReadVec4(image, s + t::kGroundVelocity), rolling = ReadVec4(image, s + t::kRollingVelocity);
    const Vec4 slip = ReadVec4(image, s + t::kSlipVelocity);
    // The last wheel is number 3, on the rear tyre: radius 0.33 times its speed of 48 + 2 x 3 =
    // 54.
    EXPECT_EQ(rolling[0], 0.33f * 54.0f);
    EXPECT_EQ(image.Read<uint32_t>(s + t::kRollingVelocity + 8), 0u);
    EXPECT_EQ(image.Read<uint32_t>(s + t::kGroundVelocity + 4), 0u);
    EXPECT_NEAR(ground[0], 15.0f, 0.5f);  // the body's 15 ahead, turned a little by its yaw
    EXPECT_EQ(slip[0], rolling[0] - ground[0]);
    EXPECT_EQ(ReadWords4(image, s + t::kHubVelocityCopy), ReadWords4(image, s + t::kHubVelocity));
}

INSTANTIATE_TEST_SUITE_P(Forms, TireForces, testing::Bool(), step_pass_fixture::FormName);

// ---------------------------------------------------------------------------
// A scripted run: the car drives, brakes to a standstill with its wheels
// locked, spins its wheels at rest, stands still, then backs away, with
// wheel 1 off the ground for a while. Each tick the grip and then ten
// sub-steps of the forces and their accumulation run in both forms from
// the state the run reached, which then goes on natively.

// Both forms from the image's state, compared; false after a difference.
bool SameFromState(const GuestImage& image, PPCFunc* function, const ScratchMask& mask) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    const auto outcome = RunBothForms(image, ctx, function, FLAGS_native_car_physics_storage_(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    return outcome.differences.empty();
}

// Applies the function to the image in place. The helper does not set the native flag; the
// once-log test sets it before calling.
void RunNatively(const GuestImage& image, PPCFunc* function) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    function(ctx, image.base());
}

TEST(TyreTrajectory, BothFormsAgreeFromEveryRecordedState) {
    GuestImage image;
    WriteCar(image, ConstantSet::kPlausible);
    image.Write<float>(kVehicle + v::kDt, 0.01f);
    const uint32_t r1 = static_cast<uint32_t>(MakeContext().r1);
    const ScratchMask accumulate_frame = FrameWords(r1, {{0, 192, 32}});
    uint32_t reversing = 0, spinning_at_rest = 0, without_slip = 0, airborne = 0;
    for (uint32_t tick = 0; tick < 160; ++tick) {
        SCOPED_TRACE(tick);
        // This local shares its name with the namespace alias t. Names such as t::kWheelSpeed
        // below still resolve, because lookup in front of :: ignores variables.
        const float t = static_cast<float>(tick);
        // Speed ahead: 15 falling to 0 by tick 60, held at 0 to tick 100,
        // then backwards to -4.
        const float speed = tick < 60 ? 15.0f * (1.0f - t / 60.0f) : tick < 100 ? 0.0f : -0.1f * (t - 100.0f);
        const bool at_rest = tick >= 60 && tick < 100;
        // The velocities are written directly, not derived from momentum, because the script
        // dictates the motion on each tick. The sideways and yaw parts are dropped at rest so that
        // a wheel that is not turning has exactly zero slip.
        WriteVec4(image, kBody + car_physics::rigid_body::kVelocity, {speed, 0.0f, at_rest ? 0.0f : 0.3f * std::sin(0.1f * t), 0.0f});
        WriteVec4(image, kBody + car_physics::rigid_body::kAngularVelocity,
                  {0.0f, at_rest ? 0.0f : 0.05f * std::cos(0.07f * t), 0.0f, 0.0f});
        for (uint32_t w = 0; w < 4; ++w) {
            const float radius = w < 2 ? 0.31f : 0.33f;
            float spin = speed / radius * 1.05f;  // a little wheel spin
            // These two lines override the rolling speed computed above. From tick 70 to 84 the
            // rear wheels roll at 0.33 x 25 = 8.25 under a standing car while the front ones stay
            // still.
            if (tick >= 40 && tick < 60) spin = 0.0f;           // locked under braking
            if (tick >= 70 && tick < 85) spin = w < 2 ? 0.0f : 25.0f;  // rear wheels spin at rest
            image.Write<float>(WheelAt(w) + t::kWheelSpeed, spin);
            image.Write<float>(WheelAt(w) + v::wheel::kLoad, 3000.0f + 400.0f * std::sin(0.2f * t + static_cast<float>(w)));
            image.Write<uint8_t>(WheelAt(w) + t::kOnGround, (w == 1 && tick >= 20 && tick < 30) ? 0 : 1);
            // The sums are cleared on each tick, so the ten accumulations that follow add up the
            // forces of one tick.
            image.Write<float>(WheelAt(w) + v::wheel::kLongitudinalForceSum, 0.0f);
            image.Write<float>(WheelAt(w) + v::wheel::kLateralForceSum, 0.0f);
        }
        // The run stops at the first difference, since the later states would come from a point on
        // which the forms already disagree.
        if (!SameFromState(image, &sub_820B1FB8, GripFrames(r1))) break;
        RunNatively(image, &sub_820B1FB8);
        bool differed = false;
        for (int sub = 0; sub < 10 && !differed; ++sub) {
            differed = !SameFromState(image, &sub_820B3F80, ForcesFrames(r1));
            RunNatively(image, &sub_820B3F80);
            // The accumulation reads the forces just written, so it has to follow them in each
            // sub-step. After a difference in the forces the short circuit skips this comparison.
            differed = differed || !SameFromState(image, &sub_820B0908, accumulate_frame);
            RunNatively(image, &sub_820B0908);
        }
        if (differed) break;
        for (uint32_t w = 0; w < 4; ++w) {
            ASSERT_TRUE(std::isfinite(image.Read<float>(WheelAt(w) + kLongitudinalForce))) << w;
            // These counters look at the state after the last sub-step of a tick. They prove that
            // the script reached each special path, since agreement on paths that were never
            // entered would mean nothing.
            if (image.Read<uint32_t>(WheelAt(w) + t::kSlipSpeed) == 0) ++without_slip;
        }
        if (speed < 0.0f && image.Read<float>(WheelAt(0) + kLongitudinalForce) < 0.0f) ++reversing;
        if (tick >= 70 && tick < 85 && image.Read<float>(WheelAt(2) + kLongitudinalForce) > 0.0f) ++spinning_at_rest;
        if (image.Read<uint32_t>(WheelAt(1) + t::kGripForce) == 0) ++airborne;
    }
    // The script takes every path: reverse, spin at rest, zero slip, a
    // wheel in the air.
    EXPECT_GT(reversing, 0u);
    EXPECT_GT(spinning_at_rest, 0u);
    EXPECT_GT(without_slip, 0u);
    EXPECT_GT(airborne, 0u);
}

TEST(TyreOnceLog, EachNativeLogsItsLabelOnce) {
    // Once-only logging lasts for the life of a process, so an earlier test could already have
    // used up a label. A child process starts with none logged.
    const std::string text = LogOfAChild("QEL_TYRE_ONCE_LOG", "tyre-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        GuestImage image;
        WriteCar(image, ConstantSet::kPlausible);
        // Two calls, so that a label logged on every call would be counted twice.
        for (int call = 0; call < 2; ++call) {
            RunNatively(image, &sub_820B1FB8);
            RunNatively(image, &sub_820B3F80);
        }
    });
    const auto counts = NativeLabelCounts(text);
    // The last two labels belong to functions reached from inside the grip and the forces. The car
    // from WriteCar has its wheels grounded and its surface table ready, so each of the five is
    // reached.
    for (const char* label : {"sub_820B09C8 Tire::MagicFormula", "sub_820B1FB8 Vehicle::UpdateTireGrip",
                              "sub_820B3F80 Vehicle::UpdateTireForces", "sub_820B05B8 Vehicle::SurfaceValue12",
                              "sub_820B0560 Vehicle::SurfaceValue20"}) {
        const auto it = counts.find(label);
        // An assertion rather than an expectation, because the next line dereferences the
        // iterator.
        ASSERT_NE(it, counts.end()) << label;
        EXPECT_EQ(it->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
