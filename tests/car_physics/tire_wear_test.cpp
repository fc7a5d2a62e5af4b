// The tyre wear and the surface wear factor it reads: both forms alike on
// copies of one image (the frame's four rates included), the wear modes, the
// clamp at one, the axles' grip from their first wheel's links, and the
// surface table's slots with kinds past its end.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "car_physics/flags.h"
#include "car_physics/tire_wear.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace tw = car_physics::tire_wear;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
using step_pass_fixture::kFrontTire;
using step_pass_fixture::kRearTire;
constexpr uint32_t kOtherTire = kScratch + 0x30000;      // wheel 3's own links, which the grip must not use
constexpr uint32_t kOtherAxle = kScratch + 0x30200;
constexpr uint32_t kSurfaces = kVehicle + 5716;          // 24-byte records, axle 0 then axle 1 at +216
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Nine kinds of 24 bytes fill the 216 bytes of one axle, so axle 1's records start right after
// axle 0's kind 8. A kind above 8 on axle 0 would land in axle 1's records, and on axle 1 past
// them both.
uint32_t SurfaceRecord(uint32_t axle, uint32_t kind) { return kSurfaces + 216 * axle + 24 * kind; }

// The wear's own words get the same values in both constant sets, so only the shared title words
// differ between them. The limit and the mode, share and axle factors are exact in binary, which
// lets the tests below compare clamped results for equality.
void WriteWearConstants(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    WriteK(image, tw::kRateScale, 0.001f);
    WriteK(image, tw::kRateFinalScale, 2.0f);
    WriteK(image, tw::kRateLimit, 0.25f);
    WriteK(image, tw::kModeTwoFactor, 0.5f);
    WriteK(image, tw::kModeOneFactor, 0.125f);
    WriteK(image, tw::kShareScale, 0.25f);
    WriteK(image, tw::kAxleWearScale, 0.5f);
    WriteK(image, tw::kBrakeGripFactor, 0.75f);
}

// A car on two surfaces: kinds 2 and 5 under the front wheels, 1 and 7 under
// the rear, each kind's wear factor its own; slip speeds and loads that keep
// the rates under the clamp.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteWearConstants(image, set);
    // Gives every word of the record a value tied to its offset, so stray reads and writes show.
    // It has to come first, since it covers all the fields set below.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    image.Write<uint32_t>(kVehicle + v::kWearMode, 3);
    image.Write<float>(kVehicle + v::kWearScale, 1.5f);
    image.Write<float>(kVehicle + v::kDt, 0.02f);
    image.Write<float>(kVehicle + v::kBrake, 0.5f);
    image.Write<uint8_t>(kVehicle + tw::kBrakeGripOption, 0);
    image.Write<uint8_t>(kVehicle + v::kWearKeepsGrip, 0);
    image.Write<float>(kVehicle + v::kTireBlend, 0.25f);
    image.Write<uint8_t>(kVehicle + v::kSurfacesReady, 1);
    for (uint32_t axle = 0; axle < 2; ++axle) {
        // Each axle's half of the table has 32 slots. All are cleared before nine are pointed at
        // records, which leaves slots 9 to 31 null instead of holding the fill pattern as an
        // address.
        for (uint32_t slot = 0; slot < 32; ++slot) image.Write<uint32_t>(kVehicle + v::kSurfaceTable + 128 * axle + 4 * slot, 0);
        for (uint32_t kind = 0; kind < 9; ++kind) {
            image.Write<uint32_t>(kVehicle + v::kSurfaceTable + 128 * axle + 4 * kind, SurfaceRecord(axle, kind));
            // Gives 1.25 for kind 3 on axle 0 and 3.5 for kind 8 on axle 1. The axle term keeps
            // the same kind apart on the two axles.
            image.Write<float>(SurfaceRecord(axle, kind) + tw::kSurfaceWearFactor, 0.5f + 0.25f * kind + axle);
        }
    }
    const uint32_t kinds[4] = {2, 5, 1, 7};
    const float slip[4] = {3.0f, 2.0f, 4.0f, 1.0f};
    const float load[4] = {4000.0f, 3800.0f, 3000.0f, 3200.0f};
    for (uint32_t w = 0; w < 4; ++w) {
        // Wheels 0 and 1 link to the front axle and tyre, 2 and 3 to the rear. The links are per
        // wheel, so a test can point one wheel elsewhere.
        image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(w / 2));
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, w < 2 ? kFrontTire : kRearTire);
        image.Write<uint32_t>(WheelAt(w) + tw::kSurfaceKind, kinds[w]);
        image.Write<float>(WheelAt(w) + tw::kSlipSpeed, slip[w]);
        image.Write<float>(WheelAt(w) + v::wheel::kLoad, load[w]);
        image.Write<float>(WheelAt(w) + v::wheel::kTireWear, 0.1f * static_cast<float>(w));
    }
    struct Tire {
        uint32_t at;
        float wear_rate, grip_loss, level0, level1;
    };
    // The third tyre has levels unlike the other two, so a grip taken from it by mistake can't
    // pass for the rear's.
    for (const Tire& t : {Tire{kFrontTire, 0.01f, 0.3f, 1.1f, 0.9f}, Tire{kRearTire, 0.015f, 0.4f, 1.15f, 0.85f},
                          Tire{kOtherTire, 0.02f, 0.5f, 1.2f, 0.8f}}) {
        image.Write<float>(t.at + tw::kWearRate, t.wear_rate);
        image.Write<float>(t.at + tw::kWornGripLoss, t.grip_loss);
        image.Write<float>(t.at + tw::kGripLevel0, t.level0);
        image.Write<float>(t.at + tw::kGripLevel1, t.level1);
    }
    // A marker in the spare axle's grip word, which a test later checks is still there.
    image.Write<uint32_t>(kOtherAxle + tw::kWearGrip, 0xC0FFEE00u);
}

// The settings ApplyCase writes over the car. The defaults repeat what WriteCar sets, so a case
// names only what it changes.
struct WearCase {
    const char* name;
    uint32_t mode = 3;
    std::array<float, 4> wear = {0.0f, 0.1f, 0.2f, 0.3f};
    std::array<uint32_t, 4> kinds = {2, 5, 1, 7};
    float slip_scale = 1.0f;
    uint8_t keeps_grip = 0;
    uint8_t brake_option = 0;
    float brake = 0.5f;
    uint8_t surfaces_ready = 1;
};

void PrintTo(const WearCase& c, std::ostream* os) { *os << c.name; }

// Writes every setting, including those the case leaves at their defaults, so nothing carries over
// from an earlier case except the slip speeds.
void ApplyCase(const GuestImage& image, const WearCase& c) {
    image.Write<uint32_t>(kVehicle + v::kWearMode, c.mode);
    image.Write<uint8_t>(kVehicle + v::kWearKeepsGrip, c.keeps_grip);
    image.Write<uint8_t>(kVehicle + tw::kBrakeGripOption, c.brake_option);
    image.Write<float>(kVehicle + v::kBrake, c.brake);
    image.Write<uint8_t>(kVehicle + v::kSurfacesReady, c.surfaces_ready);
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<float>(WheelAt(w) + v::wheel::kTireWear, c.wear[w]);
        image.Write<uint32_t>(WheelAt(w) + tw::kSurfaceKind, c.kinds[w]);
        // Scales the slip already in the image, so applying a case twice without a fresh WriteCar
        // compounds the factor.
        image.Write<float>(WheelAt(w) + tw::kSlipSpeed, image.Read<float>(WheelAt(w) + tw::kSlipSpeed) * c.slip_scale);
    }
}

// The kinds probe the table's edges. A front kind of 40 reaches slot 40, axle 1's kind 8, while a
// rear kind of 32 means slot 64, the first past the end; kinds 9 to 31 meet null slots. The brake
// pair sits on either side of the threshold: 1.5 is above one, 1.0 exactly on it. WornOut has wear
// at, just under and above one.
const WearCase kWearCases[] = {
    {.name = "PlainRate"},
    {.name = "ModeOne", .mode = 1},
    {.name = "ModeTwo", .mode = 2},
    {.name = "Off", .mode = 0},
    {.name = "Clamped", .slip_scale = 1000.0f},
    {.name = "NegativeSlip", .slip_scale = -1.0f},
    {.name = "WornOut", .wear = {1.0f, 1.0f, 0.99f, 1.5f}},
    {.name = "NaNWear", .wear = {kNaN, 0.5f, kNaN, 0.5f}},
    {.name = "KeepsGrip", .wear = {1.0f, 1.0f, 1.0f, 1.0f}, .keeps_grip = 1},
    {.name = "BrakeGrip", .brake_option = 1, .brake = 1.5f},
    {.name = "BrakeOptionLightBrake", .brake_option = 1, .brake = 1.0f},
    {.name = "KindsPastTheTable", .kinds = {70, 0xFFFFFFFFu, 32, 40}},
    {.name = "FrontKindOnTheRearHalf", .kinds = {40, 63, 31, 0}},
    {.name = "UnfilledKinds", .kinds = {9, 20, 31, 12}},
    {.name = "SurfacesNotReady", .kinds = {70, 5, 1, 7}, .surfaces_ready = 0},
};

class TireWearForms : public testing::TestWithParam<WearCase> {};

TEST_P(TireWearForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        ApplyCase(image, GetParam());
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = kVehicle;
        // A value the function would not produce by chance, so a form that changes f1 differently
        // from the other is noticed.
        ctx.f1 = -9.0;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        EXPECT_SAME_FORMS(image, ctx, &sub_820B39C8, FLAGS_native_car_physics_storage_(),
                          FrameWords(r1, {{0, tw::kFrame, 8}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TireWearForms, testing::ValuesIn(kWearCases),
                         [](const testing::TestParamInfo<WearCase>& info) { return info.param.name; });

// Tests the results themselves, once for each value of the bool parameter. Each test gets a new
// fixture, and so a new image and car.
class TireWear : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image);
        r1 = static_cast<uint32_t>(MakeContext().r1);
    }
    void Run(const WearCase& c) {
        ApplyCase(image, c);
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        sub_820B39C8(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
    }
    float Wear(uint32_t w) const { return image.Read<float>(WheelAt(w) + v::wheel::kTireWear); }
    // Reads a rate from the function's frame, left in memory below the stack pointer after the
    // return. It is valid only until the next run overwrites the frame.
    float Rate(uint32_t w) const { return image.Read<float>(r1 - tw::kFrame + tw::kRates + 4 * w); }
    float WearGrip(uint32_t axle) const { return image.Read<float>(kVehicle + v::Axle(axle) + tw::kWearGrip); }
    // The grip level of a tyre blended at 0.25, before its wear.
    // (one fused step in double, rounded once to single).
    static float Level(float level0, float level1) {
        // Levels 1.1 and 0.9 give 0.75 x 1.1 + 0.25 x 0.9 = 1.05, and the rear's 1.15 and 0.85
        // give 1.075. The tests compare the grip for exact equality, so a plain single-precision
        // sum here could miss by the last bit.
        return static_cast<float>(std::fma(static_cast<double>(1.0f - 0.25f), static_cast<double>(level0),
                                           static_cast<double>(level1 * 0.25f)));
    }

    GuestImage image;
    // The guest stack pointer at the call, from which the frame's address is worked out.
    uint32_t r1 = 0;
};

TEST_P(TireWear, EveryModeButOffSharesTheClampedRateTimesItsFactor) {
    // Slip so large that every rate clamps at 0.25: the share is
    // 0.25 x (4 x 0.25 x factor), added to each wheel.
    struct Mode {
        uint32_t mode;
        float factor;
    };
    // Mode 7 expects the same factor of one as mode 3, so a mode number above the named ones still
    // wears the tyres.
    for (const Mode m : {Mode{3, 1.0f}, Mode{2, 0.5f}, Mode{1, 0.125f}, Mode{7, 1.0f}}) {
        SCOPED_TRACE(m.mode);
        // Restores the slip speeds, which the previous pass multiplied by 1000.
        WriteCar(image);
        Run({.name = "", .mode = m.mode, .wear = {0.0f, 0.0f, 0.0f, 0.0f}, .slip_scale = 1000.0f});
        // The clamp comes before the mode's factor, so the modes still differ at the limit: the
        // shares are 0.25 for modes 3 and 7, 0.125 for mode 2 and 0.03125 for mode 1. Clamping
        // after the factor would give all of them 0.25.
        const float share = 0.25f * (4.0f * (0.25f * m.factor));
        for (uint32_t w = 0; w < 4; ++w) {
            EXPECT_EQ(Rate(w), 0.25f * m.factor) << w;
            EXPECT_EQ(Wear(w), share) << w;
        }
    }
}

TEST_P(TireWear, TheRateIsSlipTimesLoadTimesTheSurfacesAndTyresFactors) {
    Run({.name = "", .wear = {0.0f, 0.0f, 0.0f, 0.0f}});
    // Wheel 2: slip 4, load 3000, kind 1 on axle 1 (wear factor 1.75), rear
    // tyre rate 0.015.
    float rate = 4.0f * 3000.0f;
    // The product is about 0.0189, well under the 0.25 limit. Every step rounds to single
    // precision, so the order of the factors is part of the expected value; changing it may break
    // the exact comparison.
    for (const float f : {0.001f, 1.5f, 0.02f, 0.015f, 1.75f, 2.0f}) rate *= f;
    EXPECT_EQ(Rate(2), rate);
    // The surface factor used is also stored in the wheel.
    EXPECT_EQ(image.Read<float>(WheelAt(2) + tw::kSurfaceWear), 1.75f);
}

TEST_P(TireWear, WearNeverPassesOneAndAWornTyreAddsNoRate) {
    Run({.name = "", .wear = {1.0f, 0.95f, 0.5f, 0.0f}, .slip_scale = 1000.0f});
    EXPECT_EQ(Rate(0), 0.0f);  // worn out: its slot stays zero
    // Only three wheels have a rate, yet the share goes to all four: 0.25 x 0.75 = 0.1875. Wheel 1
    // would reach 1.1375 and is held at one, while the unworn wheel 3 ends at the share alone.
    const float share = 0.25f * (3.0f * 0.25f);
    EXPECT_EQ(Wear(0), 1.0f);
    EXPECT_EQ(Wear(1), 1.0f);
    EXPECT_EQ(Wear(2), 0.5f + share);
    EXPECT_EQ(Wear(3), share);
}

TEST_P(TireWear, OffSetsEveryWearToZeroAndStillWritesTheGrip) {
    // The wear is expected to be exactly zero, so the title's zero word is set here and not left
    // to the constant set.
    WriteK(image, kZeroWord, 0.0f);
    Run({.name = "", .mode = 0, .wear = {0.5f, 0.6f, 0.7f, 0.8f}});
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(Wear(w), 0.0f) << w;
    // The grip follows from the cleared wear, so the starting 0.5 and 0.6 take nothing off: the
    // front has its full 1.05 and the rear 1.075.
    EXPECT_EQ(WearGrip(0), Level(1.1f, 0.9f));
    EXPECT_EQ(WearGrip(1), Level(1.15f, 0.85f));
}

TEST_P(TireWear, TheRearGripUsesWheelTwosLinksNotWheelThrees) {
    // Offset 12 is wheel 3's entry in each link array. Only that wheel is redirected, so reading
    // its tyre would change the grip and following its axle would overwrite the marker.
    image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 12, kOtherTire);
    image.Write<uint32_t>(kVehicle + v::kWheelAxle + 12, kOtherAxle);
    Run({.name = "", .mode = 0});
    EXPECT_EQ(WearGrip(1), Level(1.15f, 0.85f));
    EXPECT_EQ(image.Read<uint32_t>(kOtherAxle + tw::kWearGrip), 0xC0FFEE00u);
}

TEST_P(TireWear, AWornAxleLosesGripUnlessWearKeepsIt) {
    // Both front wheels worn out: a = 2 x 0.5 = 1, grip x (1 - 0.3).
    Run({.name = "", .mode = 0});  // wear 0 first: the grip level alone
    image.Write<uint32_t>(kVehicle + v::kWearMode, 3);
    Run({.name = "", .wear = {1.0f, 1.0f, 0.0f, 0.0f}});
    // The front wheels were already at one, so the clamp keeps them there whatever share the rear
    // adds. The grip is 1.05 x 0.7, about 0.735.
    EXPECT_EQ(WearGrip(0), Level(1.1f, 0.9f) * (1.0f - 0.3f));
    // Kept, and with the brake option while braking harder than one.
    Run({.name = "", .wear = {1.0f, 1.0f, 0.0f, 0.0f}, .keeps_grip = 1, .brake_option = 1, .brake = 1.5f});
    // With the wear loss switched off only the brake factor remains: 1.05 x 0.75, about 0.7875.
    // Had the loss applied as well, the result would be near 0.55.
    EXPECT_EQ(WearGrip(0), Level(1.1f, 0.9f) * 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Forms, TireWear, testing::Bool(),
                         step_pass_fixture::FormName);

// The surface wear factor, translated against its native (which has no
// override: the native wear calls it).
struct SurfaceCase {
    // Names the wheel whose kind is replaced and the factor expected from both forms.
    const char* name;
    uint32_t wheel;
    uint32_t kind;
    float expected;  // with the plausible one word as the default
};

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

// A slot is 32 x axle + kind, with 64 slots in all. Kind 36 under a front wheel is therefore valid
// and gives 0.5 + 0.25 x 4 + 1 = 2.5, while kind 32 under a rear wheel is slot 64 and takes the
// default. A null slot inside the table takes the default as well.
const SurfaceCase kSurfaceCases[] = {
    {"FrontKind", 1, 3, 1.25f},
    {"RearKind", 3, 8, 3.5f},
    {"FrontKindReachingTheRearHalf", 0, 36, 2.5f},  // slot 36: axle 1's kind 4, inside the table
    {"UnfilledSlot", 2, 20, 1.0f},
    {"FrontPastTheTable", 0, 64, 1.0f},
    {"RearPastTheTable", 2, 32, 1.0f},
    {"HugeKind", 3, 0xFFFFFFE0u, 1.0f},  // 32 + kind wraps to slot 0 in 32 bits: still past the table
};

class SurfaceValues : public testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfaceValues, BothFormsReadTheSlotOrTheDefault) {
    const SurfaceCase& c = GetParam();
    GuestImage image;
    WriteCar(image);
    image.Write<uint32_t>(WheelAt(c.wheel) + tw::kSurfaceKind, c.kind);
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.r4 = c.wheel;
    const auto outcome = RunTwoForms(
        image, ctx, [](PPCContext& x, uint8_t* base) { sub_820B0610(x, base); },
        [](PPCContext& x, uint8_t* base) {
            // The native form returns its value, so it is put into f1, where the translated form
            // leaves its own, and the two outcomes can be compared.
            x.f1 = car_physics::VehicleSurfaceValue16(base, static_cast<uint32_t>(x.r3), static_cast<uint32_t>(x.r4));
        });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.f1, static_cast<double>(c.expected));
    EXPECT_EQ(outcome.translated.f1, static_cast<double>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceValues, testing::ValuesIn(kSurfaceCases),
                         [](const testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

TEST(SurfaceValueGuard, AKindPastTheTableIsNamedInARateLimitedWarning) {
    const std::string text = LogOfAChild("QEL_SURFACE_GUARD_LOG", "surface-guard", [] {
        GuestImage image;
        WriteCar(image);
        // Twenty calls with kinds 100 to 119, all far past the table, each on a fresh context. The
        // count of warnings must therefore be kept between calls.
        for (uint32_t call = 0; call < 20; ++call) {
            image.Write<uint32_t>(WheelAt(2) + tw::kSurfaceKind, 100 + call);
            PPCContext ctx = MakeContext();
            ctx.r3 = kVehicle;
            ctx.r4 = 2;
            sub_820B0610(ctx, image.base());
        }
    });
    EXPECT_NE(text.find("surface kind 100 under wheel 2 is past the surface table"), std::string::npos) << text;
    // Kinds 100 to 107 are the eight warnings allowed. Kind 108 must not be named, and a closing
    // line says that further ones are not logged.
    EXPECT_NE(text.find("surface kind 107 under wheel 2"), std::string::npos);
    EXPECT_EQ(text.find("surface kind 108 under wheel 2"), std::string::npos);
    EXPECT_NE(text.find("further surface kinds past the surface table are not logged"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
