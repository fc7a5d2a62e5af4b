// Whole cars ticking: the title's vehicle step over both test cars with every
// sub-step reaching its own entry through the function table, so each one
// reads `native_car_physics` on every call. All-native, all-translated and a
// seeded switch drawn before every sub-step leave the same guest words over
// a scripted drive; a long drive on random controls stays finite; a NaN put
// into the body is reported once by the rigid body's check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/sub_step_fakes.h"
#include "support/text_count.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

// The translated bodies the steering's and the torque split's natives
// decline to (their stand-ins are the suite's, by its CMakeLists).
extern "C" void __real___imp__sub_820B2100(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_820B18B8(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_car;
using test_support::FakeCallees;
using test_support::GuestImage;
namespace rb = car_physics::rigid_body;

using CarCase = std::tuple<const test_cars::Car*, ConstantSet>;

std::string CaseName(const testing::TestParamInfo<CarCase>& info) {
    return std::string(std::get<0>(info.param)->name) +
           (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
}

class WholeCar : public testing::TestWithParam<CarCase>, KeepSwitch {
protected:
    WholeCar() { BuildWholeCar(image_, fakes_, *std::get<0>(GetParam()), std::get<1>(GetParam())); }

    // The scripted drive, from the image as it stands.
    static void Drive(uint8_t* base) {
        for (const Controls& controls : ScriptedDrive(300)) StepCar(base, controls);
    }

    GuestImage image_;
    FakeCallees fakes_{image_};
};

TEST_P(WholeCar, AllNativeAndAllTranslatedDrivesLeaveTheSameWords) {
    ExpectFormsAgree(image_, &Drive, Form::kNative, 0, "all native");
}

TEST_P(WholeCar, ASeededSwitchBeforeEverySubStepLeavesTheSameWords) {
    for (const uint32_t seed : {51u, 46u}) {
        SCOPED_TRACE(seed);
        ExpectFormsAgree(image_, &Drive, Form::kSeeded, seed, "seeded switch");
        // The schedule took both forms often.
        EXPECT_GT(NativeSubStepRuns(), SubStepRuns() / 3);
        EXPECT_LT(NativeSubStepRuns(), SubStepRuns() * 2 / 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCar,
                         testing::Combine(testing::Values(&test_cars::kSaloon, &test_cars::kKart),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         CaseName);

// One car on the plausible words.
class PlausibleCar : public testing::TestWithParam<const test_cars::Car*>, KeepSwitch {
protected:
    PlausibleCar() { BuildWholeCar(image_, fakes_, *GetParam(), ConstantSet::kPlausible); }

    GuestImage image_;
    FakeCallees fakes_{image_};
};

// On the plausible words the drive moves the car: agreement of two forms
// that did nothing would prove little.
class WholeCarDrive : public PlausibleCar {};

TEST_P(WholeCarDrive, PullsAwayAndEverySubStepRunsThroughItsEntry) {
    uint8_t* base = image_.base();
    const uint32_t body = BodyOf(base);
    const float x0 = guest::load_be<float>(base, body + rb::kPosition);
    const float z0 = guest::load_be<float>(base, body + rb::kPosition + 8);
    UseForm(Form::kNative);
    for (const Controls& controls : ScriptedDrive(120)) StepCar(base, controls);
    const float dx = guest::load_be<float>(base, body + rb::kPosition) - x0;
    const float dz = guest::load_be<float>(base, body + rb::kPosition + 8) - z0;
    EXPECT_GT(std::hypot(dx, dz), 0.5f);
    // Every sub-step call went through its placed entry: 14 before the
    // group, 6 in each of its 4 passes, 10 after it.
    EXPECT_EQ(SubStepRuns(), 120u * (14 + 6 * 4 + 10));
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarDrive, testing::Values(&test_cars::kSaloon, &test_cars::kKart), CarName);

// The step's call log with the built sub-steps: every sub-step entered in
// the step's order, the group as often as the count at +2368 says, in
// either form.
struct LogCase {
    uint32_t passes;
    Form form;
};

std::string LogCaseName(const testing::TestParamInfo<LogCase>& info) {
    static const char* const kForms[] = {"Translated", "Native", "Seeded"};
    return std::to_string(info.param.passes) + kForms[static_cast<int>(info.param.form)];
}

class WholeCarCallLog : public testing::TestWithParam<LogCase>, KeepSwitch {};

TEST_P(WholeCarCallLog, EntersTheSubStepsInTheStepsOrder) {
    GuestImage image;
    FakeCallees fakes(image);
    BuildWholeCar(image, fakes, test_cars::kKart, ConstantSet::kPlausible, GetParam().passes);
    UseForm(GetParam().form, 9);
    for (const Controls& controls : ScriptedDrive(3)) StepCar(image.base(), controls);
    std::vector<uint32_t> want;
    for (int step = 0; step < 3; ++step) {
        const std::vector<uint32_t> one = test_support::physics::StepSubStepOrder(GetParam().passes);
        want.insert(want.end(), one.begin(), one.end());
    }
    EXPECT_EQ(EnteredSubSteps(), want);
}

INSTANTIATE_TEST_SUITE_P(Passes, WholeCarCallLog,
                         testing::Values(LogCase{0, Form::kNative}, LogCase{1, Form::kTranslated},
                                         LogCase{4, Form::kSeeded}, LogCase{10, Form::kNative}),
                         LogCaseName);

// The decline fallbacks in the call log, with the switch on: the kart's
// speed-sensitive torque split (drive layout 2, in gear) and a steering
// input whose tangent the title's routine hands to its library run their
// translated bodies inside the sub-step's entry; the saloon's split and a
// plain steering input do not.
struct DeclineCase {
    const char* name;
    const test_cars::Car* car;
    float steering;
    bool split_declines, steering_declines;
};

class WholeCarDeclines : public testing::TestWithParam<DeclineCase>, KeepSwitch {};

constexpr uint32_t kBodyMark = 1;  // a translated body in the log: its address + 1

TEST_P(WholeCarDeclines, RunTheTranslatedBodyInsideTheEntry) {
    const DeclineCase& c = GetParam();
    GuestImage image;
    FakeCallees fakes(image);
    BuildWholeCar(image, fakes, *c.car, ConstantSet::kPlausible, 2);
    for (const uint32_t address : {0x820B2100u, 0x820B18B8u})
        fakes.BindBody(address, [address](PPCContext& ctx, uint8_t* base) {
            NoteEntered(address + kBodyMark);
            (address == 0x820B2100u ? __real___imp__sub_820B2100 : __real___imp__sub_820B18B8)(ctx, base);
        });
    image.Write<int32_t>(kVehicle + 2252, 1);  // first gear
    UseForm(Form::kNative);
    StepCar(image.base(), Controls{0.5f, 0.0f, 0.0f, c.steering, false, false});
    std::vector<uint32_t> want;
    for (const uint32_t address : test_support::physics::StepSubStepOrder(2)) {
        want.push_back(address);
        if ((address == 0x820B2100u && c.split_declines) || (address == 0x820B18B8u && c.steering_declines))
            want.push_back(address + kBodyMark);
    }
    EXPECT_EQ(EnteredSubSteps(), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeCarDeclines,
                         testing::Values(DeclineCase{"Saloon", &test_cars::kSaloon, 0.25f, false, false},
                                         DeclineCase{"KartInGear", &test_cars::kKart, 0.25f, true, false},
                                         DeclineCase{"HugeSteering", &test_cars::kSaloon, 1.0e12f, false, true}),
                         [](const testing::TestParamInfo<DeclineCase>& info) { return std::string(info.param.name); });

// The switch is read before each sub-step: flipped by the torque split's
// entry after it ran, the tyre grip and the torque split take the form the
// step began with and the engine torque right after them the other (each
// native names itself once in the log when it first runs).
void TorqueSplitThenFlip(PPCContext& ctx, uint8_t* base) {
    sub_820B2100(ctx, base);
    FLAGS_native_car_physics_storage_().set(!FLAGS_native_car_physics_storage_().get());
}

class WholeCarSwitch : public testing::TestWithParam<bool> {};

TEST_P(WholeCarSwitch, IsReadAgainBeforeTheNextSubStep) {
    const bool native_first = GetParam();
    const std::string text = test_support::LogOfAChild("QEL_WHOLE_CAR_SWITCH_LOG", "qel-whole-car-switch", [&] {
        GuestImage image;
        FakeCallees fakes(image);
        BuildWholeCar(image, fakes, test_cars::kSaloon, ConstantSet::kPlausible, 1);
        image.PlaceInLookupTable(0x820B2100u, &TorqueSplitThenFlip);
        UseForm(Form::kAsFound);
        FLAGS_native_car_physics_storage_().set(native_first);
        StepCar(image.base(), Controls{0.5f, 0.0f, 0.0f, 0.1f, false, false});
    });
    const size_t before = native_first ? 1 : 0, after = native_first ? 0 : 1;
    EXPECT_EQ(test_support::Occurrences(text, "sub_820B1FB8 Vehicle::UpdateTireGrip"), before) << text;
    EXPECT_EQ(test_support::Occurrences(text, "sub_820B2100 Vehicle::UpdateTorqueSplit"), before) << text;
    EXPECT_EQ(test_support::Occurrences(text, "sub_820B22D8 Vehicle::UpdateEngineTorque"), after) << text;
}

INSTANTIATE_TEST_SUITE_P(Forms, WholeCarSwitch, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NativeFirst" : "TranslatedFirst");
                         });

// ---------------------------------------------------------------- the soak

class WholeCarSoak : public PlausibleCar {};

TEST_P(WholeCarSoak, TenThousandStepsOnRandomControlsStayFinite) {
    uint8_t* base = image_.base();
    const uint32_t body = BodyOf(base);
    std::mt19937 controls(10000);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), signed_unit(-1.0f, 1.0f);
    UseForm(Form::kSeeded, 7);
    for (int step = 0; step < 10000; ++step) {
        Controls c{unit(controls), unit(controls) < 0.3f ? unit(controls) : 0.0f,
                   unit(controls) < 0.05f ? 1.0f : 0.0f, signed_unit(controls),
                   unit(controls) < 0.02f, unit(controls) < 0.02f};
        StepCar(base, c);
        if (!BodyIsFinite(base, body, 3)) {
            ADD_FAILURE() << "the body is not finite after step " << step;
            return;
        }
    }
    // What stays finite is the body's state, which the rigid body's check
    // watches. On these cars' data some words of the record do not: the
    // wheels' +212 and +220 and the drivetrain's +2208 to +2240.
    EXPECT_TRUE(BodyIsFinite(base, body, 3));
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarSoak, testing::Values(&test_cars::kSaloon, &test_cars::kKart), CarName);

TEST(WholeCarNaN, ANaNInTheBodyIsReportedOnceByTheBodyCheck) {
    const std::string text = test_support::LogOfAChild("QEL_WHOLE_CAR_NAN_LOG", "qel-whole-car-nan", [] {
        GuestImage image;
        FakeCallees fakes(image);
        BuildWholeCar(image, fakes, test_cars::kSaloon, ConstantSet::kPlausible);
        uint8_t* base = image.base();
        UseForm(Form::kSeeded, 3);
        const std::vector<Controls> drive = ScriptedDrive(40);
        for (int step = 0; step < 20; ++step) StepCar(base, drive[step]);
        guest::store_be<uint32_t>(base, BodyOf(base) + rb::kMomentum, 0x7FC00000u);
        for (int step = 20; step < 40; ++step) StepCar(base, drive[step]);
    });
    // Once, and for the step the NaN was put in before.
    EXPECT_EQ(test_support::Occurrences(text, "body state is not finite"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "car physics: vehicle 0 body state is not finite after step 21\n"), 1u)
        << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
