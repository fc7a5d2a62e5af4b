// The driver's controls and the steering: both forms word for word on one
// image (the vehicle, the steering record, the frame's y-axis slot, r3, f1,
// flush bits) over hand-built states with plausible and scrambled title
// words; the declines for tangents the title's routine hands to its library
// (nothing written by the native, the translation computing the call); the
// clamps, ramps, locks and wheel sides; the input within its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/trig_functions.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/steering.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "step_pass_fixture.h"
#include "steering_fixture.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace st = car_physics::steering;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;
using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;

// The body lies in scratch memory apart from the vehicle; WriteState writes it here and stores
// this address in the vehicle's body word.
constexpr uint32_t kBody = kScratch + 0x1000;
constexpr uint32_t kFrontAxle = kCarData + cd::kFrontAxle;
// The r1 at entry for each call made through EntryContext. FramesOf and the direct UpdateSteering
// calls count their frames down from it, so all of them must use this same value.
constexpr uint32_t kEntryR1 = kStackTop - 0x100;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Above the tangent's argument limit 298156826.86: the title's routine hands
// it to its library.
constexpr float kHuge = 4.0e8f;

// The guest address of wheel w's block inside the vehicle. The tests here use wheels 0 and 1, the
// pair whose loads the steering averages.
uint32_t W(uint32_t w) { return kVehicle + v::Wheel(w); }
float F(const GuestImage& image, uint32_t address) { return image.Read<float>(address); }
uint32_t U(const GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }
// Comparing bit patterns tells +0 from -0 and catches a difference in the last place, which a
// floating-point comparison with a tolerance would let through.
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
// Multiplying by an odd number and then xoring is one-to-one on 32 bits, so no two offsets under
// one salt give the same word. The salts 41 and 43 differ by 2 while offsets step by 4, so the
// vehicle's pattern and the car data's share no word either.
uint32_t Mix(uint32_t k, uint32_t salt) { return 0x9E3779B1u * (k + salt) ^ 0x5BD1E995u; }

using steering_fixture::kScrambledWords;
using steering_fixture::TitleWords;
using steering_fixture::WordsOf;

// A car turning gently at speed: every other word of the vehicle and the car
// data a seeded pattern.
void WriteState(const GuestImage& image, ConstantSet set) {
    // The general constants go in first and the steering's own title words after them, so the
    // steering's values stand wherever both write the same word.
    WriteTitleConstants(image, set);
    steering_fixture::WriteTitleWords(image, set);
    // The pattern covers the whole range, pointers included, so it must come before the named
    // fields below. A read at a wrong offset then picks up a patterned word instead of a harmless
    // zero.
    for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) image.Write<uint32_t>(kVehicle + o, Mix(o, 41));
    for (uint32_t o = 0; o < 1856; o += 4) image.Write<uint32_t>(kCarData + o, Mix(o, 43));
    WriteBody(image, kBody);
    // These two addresses replace patterned words; without them the steering would follow a
    // pattern as if it were a pointer.
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    steering_fixture::WriteCarDataWords(image, kCarData);
    image.Write<float>(kFrontAxle + ax::kTireLoadScale, 3000.0f);
    // The steering record test expects this 0.05 back as the record's arm, moment over peak.
    image.Write<float>(kFrontAxle + st::kMomentArm, 0.05f);
    // The counter-steer test's speed lock is worked out from this 20: the lock speed of 5 leaves
    // 15, and 20 / (15 + 20) x 0.6 is about 0.343.
    image.Write<float>(kVehicle + v::kSpeed, 20.0f);
    image.Write<float>(kVehicle + v::kDriftTerm, 0.05f);
    // The value 1 is what lets the lock shrink with speed. With 0, 2 or 255 UpdateSteering keeps
    // the full lock.
    image.Write<uint8_t>(kVehicle + v::kSteeringSet, 1);
    // Several tests lean on this start: the lock test asks whether the input moved above 0.3, and
    // a target of 0.3 counts as already reached.
    image.Write<float>(kVehicle + v::kSteering, 0.3f);
    // This 0.25 and the handbrake's 0.5 are the starting values the ramp test adds its rises to;
    // change them together with its `start`.
    image.Write<float>(kVehicle + v::kReverseThrottle, 0.25f);
    image.Write<float>(kVehicle + v::kHandbrake, 0.5f);
    // UpdateSteering moves the old angle into the previous-angle field, where the Ackermann test
    // looks for exactly this 0.1.
    image.Write<float>(kVehicle + v::kSteerAngle, 0.1f);
    image.Write<float>(kVehicle + v::kSteerAngleSmoothed, 0.05f);
    image.Write<float>(kVehicle + v::kGroundVelocity, 19.5f);
    // The loads average 3550, below the knee of 4000 in the car data, so the base state takes the
    // friction's straight part.
    const float speed[2] = {30.0f, 31.0f}, slip[2] = {0.05f, 0.06f}, load[2] = {3500.0f, 3600.0f},
                force[2] = {1500.0f, 1400.0f};
    for (uint32_t w = 0; w < 2; ++w) {
        image.Write<float>(W(w) + st::kWheelSpeed, speed[w]);
        image.Write<float>(W(w) + st::kLateralSlip, slip[w]);
        image.Write<float>(W(w) + v::wheel::kLoad, load[w]);
        image.Write<float>(W(w) + st::kLateralForce, force[w]);
    }
    step_pass_fixture::FillStack(image, kEntryR1);
}

// The arguments of one call: r4, r5 and f1 to f3.
struct Call {
    // What the registers mean depends on the entry. The setters take their value in f1; the ramps
    // take a pressed flag in r4 and a time in f1; SteerTowards takes its target in f1 and the low
    // and high lock flags in r4 and r5. Registers left out of an initialiser are zero.
    uint32_t r4 = 0, r5 = 0;
    double f1 = 0.0, f2 = 0.0, f3 = 0.0;
};

PPCContext EntryContext(const Call& call) {
    PPCContext ctx = MakeContext(kEntryR1);
    // The flush bits are set on entry on purpose: the forms test then checks that the native has
    // cleared them by the time it returns.
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    // The upper halves of r3, r4 and r5 hold junk because the arguments are 32-bit words. A form
    // that used the full 64-bit register would go to a wrong address or see a flag that is not
    // set.
    ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;
    ctx.r4 = 0xABCD000000000000ull | call.r4;
    ctx.r5 = 0x1234000000000000ull | call.r5;
    ctx.f1 = call.f1;
    ctx.f2 = call.f2;
    ctx.f3 = call.f3;
    return ctx;
}

// One entry under test. The tests tell entries apart by the address of these objects, not by name
// or function pointer, so pass them by reference or pointer and never as a copy.
struct Function {
    const char* name;
    PPCFunc* function;
    // The frames the translated form opens below the entry r1: its own
    // (size, saved register bytes) and, below it, the callees' words the
    // natives do not keep.
    uint32_t frame = 0, saved = 0;
    // How far below the entry r1 the callees' untracked words begin, which is the sum of the
    // tracked frames above them. For SteerTowards that is its own 128 bytes plus the curve
    // record's 112, so 240.
    uint32_t untracked_depth = 0;
};

const Function kSetThrottle{"SetThrottle", &sub_820B3E68};
const Function kSetBrake{"SetBrake", &sub_820B3E08};
const Function kSetHandbrake{"SetHandbrake", &sub_820B3E38};
const Function kRampReverse{"RampReverseThrottle", &sub_820B0478};
const Function kRampHandbrake{"RampHandbrake", &sub_820B04C0};
const Function kSetSteering{"SetSteering", &sub_820B3D10, 144, 48, 144};
const Function kSteerTowards{"SteerTowards", &sub_820B5FD8, 128, 40, 240};
const Function kUpdateSteering{"UpdateSteering", &sub_820B18B8, 160, 56, 160};

// Builds the set of stack words on which the two forms may differ. Words outside it are still
// compared, so a frame size that is too large would hide real differences and one that is too
// small would report false ones.
ScratchMask FramesOf(const Function& f) {
    // The setters and ramps are listed without a frame, so nothing on the stack is excused for
    // them.
    if (f.frame == 0) return {};
    ScratchMask mask = FrameWords(kEntryR1, {{0, f.frame, f.saved}});
    // SteerTowards' curve record frame below its own, then the tangent's
    // and the other math routines' words.
    if (f.function == &sub_820B5FD8) AddFrameWords(mask, kEntryR1, {128, 112, 16});
    // The 512 bytes below the tracked frames cover the math routines' own use of the stack; for
    // UpdateSteering they start 160 bytes below the entry r1.
    AddFrameWords(mask, kEntryR1, {f.untracked_depth, 512, 0, GuestFrame::Kind::kUntracked});
    return mask;
}

using Tweak = std::function<void(const GuestImage&)>;

// One call with the state it runs on. The function is held by pointer to one of the constants
// above, and the tweak is applied after the base state has been written.
struct Case {
    std::string name;
    const Function* function;
    Call call;
    ConstantSet set = ConstantSet::kPlausible;
    Tweak tweak = {};
    // TheNativeWritesNoVehicleWordBeforeDeclining picks its cases by this flag. The forms tests do
    // not look at it, because both forms must agree whether or not the native declines.
    bool declines = false;  // the native leaves the call to the translation
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The tweak must come last: WriteState rewrites the vehicle and the car data from start to end and
// would undo it.
void Prepare(const GuestImage& image, const Case& c) {
    WriteState(image, c.set);
    if (c.tweak) c.tweak(image);
}

// The address and value are captured by copy, since the tweak runs long after this function has
// returned.
Tweak SetFloat(uint32_t address, float value) {
    return [=](const GuestImage& image) { image.Write<float>(address, value); };
}
// Applies a and then b, so b wins where both write the same address.
Tweak Both(Tweak a, Tweak b) {
    return [=](const GuestImage& image) {
        a(image);
        b(image);
    };
}
Tweak FrontSlips(float s0, float s1) { return Both(SetFloat(W(0) + st::kLateralSlip, s0), SetFloat(W(1) + st::kLateralSlip, s1)); }
Tweak FrontLoads(float l0, float l1) {
    return Both(SetFloat(W(0) + v::wheel::kLoad, l0), SetFloat(W(1) + v::wheel::kLoad, l1));
}

std::vector<Case> Cases() {
    std::vector<Case> list;
    // Adds the same call once for each constant set and puts the set's name at the end, which
    // keeps the test names distinct. The case stores the address of f, so f must be one of the
    // namespace-level constants and not a temporary.
    auto add = [&](const Function& f, const std::string& name, Call call, Tweak tweak = {}, bool declines = false) {
        for (ConstantSet set : step_pass_fixture::kConstantSets)
            list.push_back(Case{std::string(f.name) + name + "_" + step_pass_fixture::SetName(set), &f, call, set,
                                tweak, declines});
    };
    for (const Function* f : {&kSetThrottle, &kSetBrake, &kSetHandbrake}) {
        add(*f, "Inside", {.f1 = 0.1});  // an unrounded double: stored rounded, returned as it came
        add(*f, "Above", {.f1 = 1.5});
        add(*f, "Below", {.f1 = -0.25});
        add(*f, "NaN", {.f1 = std::numeric_limits<double>::quiet_NaN()});
        add(*f, "Infinite", {.f1 = -std::numeric_limits<double>::infinity()});
    }
    for (const Function* f : {&kRampReverse, &kRampHandbrake}) {
        add(*f, "Released", {.r4 = 0, .f1 = 0.016});
        // The flag is the low byte of r4 alone: 0x100 is not zero as a word, yet it counts as
        // released.
        add(*f, "ReleasedByTheLowByte", {.r4 = 0x100, .f1 = 0.016});
        add(*f, "Pressed", {.r4 = 1, .f1 = 0.016});
        // 0x80 is a low byte with just its top bit set and must still count as pressed; with no
        // time passed the value stays where it was.
        add(*f, "PressedForNoTime", {.r4 = 0x80, .f1 = 0.0});
        // On the plausible set two units of time take the reverse throttle to 0.25 + 2 x 2 = 4.25
        // and the handbrake to 0.5 + 4 x 2 = 8.5, both held at 1.
        add(*f, "PastTheTop", {.r4 = 1, .f1 = 2.0});
        add(*f, "BackwardTime", {.r4 = 1, .f1 = -3.0});  // no lower bound
        add(*f, "NaNTime", {.r4 = 1, .f1 = std::numeric_limits<double>::quiet_NaN()});
    }
    add(kSetSteering, "Inside", {.f1 = 0.35});
    add(kSetSteering, "Above", {.f1 = 3.0});
    add(kSetSteering, "Below", {.f1 = -7.5});
    add(kSetSteering, "NaN", {.f1 = std::numeric_limits<double>::quiet_NaN()});
    // Wheel 0 rolls backwards and wheel 1 barely turns, unlike the base state's 30 and 31.
    add(kSetSteering, "SlowWheels", {.f1 = -0.2},
        Both(SetFloat(W(0) + st::kWheelSpeed, -0.25f), SetFloat(W(1) + st::kWheelSpeed, 0.5f)));
    add(kSetSteering, "ZeroLoadScale", {.f1 = 0.2}, SetFloat(kFrontAxle + ax::kTireLoadScale, 0.0f));
    add(kSetSteering, "ZeroLock", {.f1 = 0.2}, SetFloat(kCarData + cd::kSteerLock, 0.0f));

    const Call towards{.f1 = 0.8, .f2 = 0.016, .f3 = 1.25};
    add(kSteerTowards, "Target", towards);
    add(kSteerTowards, "TargetBelow", {.f1 = -0.9, .f2 = 0.016, .f3 = 1.25});
    add(kSteerTowards, "LowLock", {.r4 = 1, .f1 = 0.8, .f2 = 0.016, .f3 = 1.25});
    // The low byte of 0x201 is 1, so the high lock is on. It overrides the target of -0.8 and the
    // input rises.
    add(kSteerTowards, "HighLock", {.r5 = 0x201, .f1 = -0.8, .f2 = 0.016, .f3 = 1.25});
    add(kSteerTowards, "BothLocks", {.r4 = 1, .r5 = 1, .f1 = -0.8, .f2 = 0.016, .f3 = 1.25});
    // Both low bytes are zero, so neither lock is on and the target decides as usual.
    add(kSteerTowards, "LocksInTheUpperBytesOnly", {.r4 = 0x100, .r5 = 0x200, .f1 = 0.8, .f2 = 0.016, .f3 = 1.25});
    add(kSteerTowards, "GoalReached", {.f1 = 0.3, .f2 = 0.016, .f3 = 1.25});
    add(kSteerTowards, "BigStepPastTheBound", {.f1 = 1.0, .f2 = 5.0, .f3 = 0.01});
    add(kSteerTowards, "SlowCar", towards, SetFloat(kVehicle + v::kSpeed, -2.0f));
    add(kSteerTowards, "DriftAgainst", towards, SetFloat(kVehicle + v::kDriftTerm, 0.5f));
    // The mean load of 5050 is 1050 past the knee. With the plausible slope of 0.3 the friction
    // sees 4000 + 0.3 x 1050 = 4315.
    add(kSteerTowards, "LoadAboveTheKnee", towards, FrontLoads(5200.0f, 4900.0f));
    // The mean load of 145000 becomes 46300 after the knee, where 1.8 - 5e-5 x 46300 is below
    // zero, so the friction stops at its floor word.
    add(kSteerTowards, "NoFriction", towards, FrontLoads(150000.0f, 140000.0f));
    // One zero is negative, so the forms must also agree on how the signs of zero combine.
    add(kSteerTowards, "ZeroLoad", towards, FrontLoads(0.0f, -0.0f));
    add(kSteerTowards, "NegativeSlip", towards, FrontSlips(-0.05f, -0.07f));
    add(kSteerTowards, "SaturatedSlip", towards, FrontSlips(1.2f, 1.3f));
    add(kSteerTowards, "SlipOutsideTheRange", towards, FrontSlips(2.5f, 2.0f));
    add(kSteerTowards, "ZeroSlip", towards, FrontSlips(0.0f, -0.0f));
    add(kSteerTowards, "SubnormalSlip", towards, FrontSlips(1.0e-45f, 2.0e-45f));
    add(kSteerTowards, "NaNTarget", {.f1 = std::numeric_limits<double>::quiet_NaN(), .f2 = 0.016, .f3 = 1.25});
    // One bad wheel is enough for a decline: the other keeps an ordinary slip of 0.05.
    add(kSteerTowards, "DeclinesOnNaNSlip", towards, FrontSlips(kNaN, 0.05f), true);
    add(kSteerTowards, "DeclinesOnInfiniteSlip", towards, FrontSlips(kInf, 0.05f), true);
    // Both wheels carry the huge slip with the same sign, so combining them cannot cancel it back
    // below the tangent's limit.
    add(kSteerTowards, "DeclinesOnAHugeSlip", towards, FrontSlips(-kHuge, -kHuge), true);

    add(kUpdateSteering, "Right", {});
    add(kUpdateSteering, "Left", {}, SetFloat(kVehicle + v::kSteering, -0.4f));
    add(kUpdateSteering, "Straight", {}, SetFloat(kVehicle + v::kSteering, 0.0f));
    // The flag is 2 and not 0, to show that a non-zero byte other than 1 also counts as not set.
    add(kUpdateSteering, "FullLockUnset", {}, [](const GuestImage& image) {
        image.Write<uint8_t>(kVehicle + v::kSteeringSet, 2);
    });
    add(kUpdateSteering, "SlowCar", {}, SetFloat(kVehicle + v::kSpeed, 1.0f));
    add(kUpdateSteering, "CounterSteerRight", {}, SetFloat(kVehicle + v::kDriftTerm, 3.0f));
    add(kUpdateSteering, "CounterSteerLeft", {}, SetFloat(kVehicle + v::kDriftTerm, -3.0f));
    // The inner radius is 2.6 / |tan| - 40, which is positive only while |tan| is below 2.6 / 40 =
    // 0.065.
    add(kUpdateSteering, "TightTurn", {}, SetFloat(kCarData + cd::kAckermannTrack, 40.0f));  // no positive inner radius
    add(kUpdateSteering, "ZeroBase", {}, SetFloat(kCarData + cd::kAckermannBase, 0.0f));
    add(kUpdateSteering, "SubnormalSteering", {}, SetFloat(kVehicle + v::kSteering, 1.0e-40f));
    add(kUpdateSteering, "DeclinesOnNaNSteering", {}, SetFloat(kVehicle + v::kSteering, kNaN), true);
    add(kUpdateSteering, "DeclinesOnInfiniteSteering", {}, SetFloat(kVehicle + v::kSteering, -kInf), true);
    add(kUpdateSteering, "DeclinesOnHugeSteering", {}, SetFloat(kVehicle + v::kSteering, 2.0e9f), true);
    return list;
}

class SteeringForms : public testing::TestWithParam<Case> {};

TEST_P(SteeringForms, NativeWritesTheTranslatedWords) {
    const Case& c = GetParam();
    GuestImage image;
    Prepare(image, c);
    // A decline runs the translation, whose tangent takes the library's
    // case: no fake stands in for it.
    const auto outcome = RunBothForms(image, EntryContext(c.call), c.function->function,
                                      FLAGS_native_car_physics_storage_(), FramesOf(*c.function));
    // Differences are reported one by one without stopping, so a single run shows all the words
    // that disagree.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
    // The stack pointer must come back to its entry value. Just the low word is compared, as guest
    // addresses are 32 bits wide.
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r1), kEntryR1);
}

// With the math routines translated too, the translated steering reaches the
// title's sine, tangent and arc tangent as translated code: the natives'
// in-line trigonometry still gives the same words.
TEST_P(SteeringForms, NativeWritesTheWordsOfTheTranslatedMathRoutines) {
    const Case& c = GetParam();
    GuestImage image;
    Prepare(image, c);
    // Has to stay in scope until both forms have run; when it goes out of scope the math switch
    // returns to its earlier state.
    ScopedSwitch math(FLAGS_native_math_storage_(), false);
    const auto outcome = RunBothForms(image, EntryContext(c.call), c.function->function,
                                      FLAGS_native_car_physics_storage_(), FramesOf(*c.function));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// The case's own name becomes the test name, so names in Cases must be unique and use letters,
// digits and underscores alone.
INSTANTIATE_TEST_SUITE_P(Cases, SteeringForms, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The declining natives write nothing at all in the vehicle (UpdateSteering
// only its frame's y-axis slot), and return false.
TEST(SteeringDeclines, TheNativeWritesNoVehicleWordBeforeDeclining) {
    for (const Case& c : Cases()) {
        if (!c.declines) continue;
        SCOPED_TRACE(c.name);
        GuestImage image;
        Prepare(image, c);
        std::vector<uint32_t> before;
        for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) before.push_back(U(image, kVehicle + o));
        // Starts as true, the failing value, so the check below passes only if the native itself
        // returned false.
        bool done = true;
        // The other branch takes whatever is not SteerTowards to be UpdateSteering. A declining
        // case for a third entry would need a branch of its own.
        if (c.function == &kSteerTowards) {
            double out = 0.0;
            // The natives are called directly, past the switch and the fallback to the
            // translation, so their return value can be seen. The locks are passed as zero because
            // no declining SteerTowards case sets r4 or r5; one that did would need them handed on
            // here.
            done = car_physics::VehicleSteerTowards(image.base(), kVehicle, c.call.f1, c.call.f2, c.call.f3, 0, 0, &out);
        } else {
            car_physics::SteeringResidue residue;
            // The native is given the address its frame would have below the entry r1, since it
            // writes the y-axis slot there.
            done = car_physics::VehicleUpdateSteering(image.base(), kVehicle, kEntryR1 - st::kUpdateFrame, &residue);
        }
        EXPECT_FALSE(done);
        for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) ASSERT_EQ(U(image, kVehicle + o), before[o / 4]) << "+" << o;
    }
}

// Every tangent argument here is a single: a subnormal single is a normal
// double, so the reduced argument is never a subnormal double and the
// natives compute such calls themselves.
TEST(SteeringDeclines, ASubnormalSingleIsNoDecline) {
    GuestImage image;
    WriteState(image, ConstantSet::kPlausible);
    // The input is negative, so the resulting angle must be above zero: the sign turns over, and
    // the tiny value is not flushed to zero on the way.
    image.Write<float>(kVehicle + v::kSteering, -1.0e-40f);
    car_physics::SteeringResidue residue;
    EXPECT_TRUE(car_physics::VehicleUpdateSteering(image.base(), kVehicle, kEntryR1 - st::kUpdateFrame, &residue));
    EXPECT_TRUE(residue.tangent_taken);
    EXPECT_GT(F(image, kVehicle + v::kSteerAngle), 0.0f);
    // Both literals round to the smallest subnormal single, about 1.4e-45, the extreme case for
    // the slip.
    image.Write<float>(W(0) + st::kLateralSlip, 1.0e-45f);
    image.Write<float>(W(1) + st::kLateralSlip, 2.0e-45f);
    double out = 0.0;
    EXPECT_TRUE(car_physics::VehicleSteerTowards(image.base(), kVehicle, 0.5, 0.016, 1.25, 0, 0, &out));
}

// Runs one form from the entry context; the context it leaves.
PPCContext RunForm(const GuestImage& image, PPCFunc* function, const Call& call, bool native) {
    // The entry point is the same for both forms and the switch decides which one runs. It is
    // restored on return, but what the call wrote stays in the image for the caller to read.
    ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
    PPCContext ctx = EntryContext(call);
    function(ctx, image.base());
    return ctx;
}

// The parameter picks the form: true runs the native, false the translation. Each test below
// therefore states a meaning that both must meet on their own, not just agree on.
class SteeringMeaning : public testing::TestWithParam<bool> {};

TEST_P(SteeringMeaning, TheSettersClampToTheBoundWordsAndReturnTheValue) {
    // The stored word is a single and the returned f1 a double, so the two are kept as separate
    // bit patterns.
    struct Row {
        double in;
        uint32_t stored;
        uint64_t returned;
    };
    // For 0.1 the field holds the rounded 0.1f while f1 returns the double 0.1 unrounded.
    // Out-of-range values come back as the bound itself, so 1.5 stores and returns 1.
    const Row rows[] = {
        {0.1, Bits(0.1f), Bits(0.1)},
        {1.5, Bits(1.0f), Bits(1.0)},
        {-0.25, Bits(0.0f), Bits(0.0)},
        {1.0, Bits(1.0f), Bits(1.0)},
    };
    for (const Function* f : {&kSetThrottle, &kSetBrake, &kSetHandbrake}) {
        const uint32_t field = f == &kSetThrottle ? v::kThrottle : f == &kSetBrake ? v::kBrake : v::kHandbrake;
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << f->name << " " << row.in);
            GuestImage image;
            WriteState(image, ConstantSet::kPlausible);
            const PPCContext out = RunForm(image, f->function, {.f1 = row.in}, GetParam());
            EXPECT_EQ(U(image, kVehicle + field), row.stored);
            EXPECT_EQ(Bits(out.f1), row.returned);
        }
        // A NaN passes through the clamp instead of landing on a bound. It is tested with isnan
        // because its payload bits are not part of what is promised here.
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        const PPCContext out = RunForm(image, f->function, {.f1 = std::nan("")}, GetParam());
        EXPECT_TRUE(std::isnan(F(image, kVehicle + field)));
        EXPECT_TRUE(std::isnan(out.f1));
    }
}

TEST_P(SteeringMeaning, TheRampsDropOnTheLowByteRiseByTheRateAndStopAtTheTopWord) {
    for (const Function* f : {&kRampReverse, &kRampHandbrake}) {
        SCOPED_TRACE(f->name);
        const uint32_t field = f == &kRampReverse ? v::kReverseThrottle : v::kHandbrake;
        // These are the car data's rise rates: 2 for the reverse throttle and 4 for the handbrake.
        const float rate = f == &kRampReverse ? 2.0f : 4.0f;
        const float start = f == &kRampReverse ? 0.25f : 0.5f;
        GuestImage image;
        WriteState(image, ConstantSet::kScrambled);
        // 0x7F00 has a zero low byte, so the control drops at once, whatever the time. The result
        // is compared with the title's zero word in the image and not with a literal, so that the
        // word is what counts.
        RunForm(image, f->function, {.r4 = 0x7F00, .f1 = 0.01}, GetParam());
        EXPECT_EQ(U(image, kVehicle + field), U(image, kZeroWord));
        WriteState(image, ConstantSet::kPlausible);
        RunForm(image, f->function, {.r4 = 1, .f1 = 0.0}, GetParam());
        EXPECT_EQ(F(image, kVehicle + field), start);
        // There is no fresh state before this call, so it starts from the value the zero-time call
        // left: 0.25 + 2 x 0.0625 = 0.375 for the reverse throttle and 0.5 + 4 x 0.0625 = 0.75 for
        // the handbrake.
        RunForm(image, f->function, {.r4 = 1, .f1 = 0.0625}, GetParam());
        EXPECT_EQ(F(image, kVehicle + field), std::fma(rate, 0.0625f, start));
        WriteState(image, ConstantSet::kScrambled);
        // One unit of time would give 2.25 and 4.5, so both controls stop at the top, which must
        // be the title's one word of the set in use.
        RunForm(image, f->function, {.r4 = 1, .f1 = 1.0}, GetParam());
        EXPECT_EQ(U(image, kVehicle + field), U(image, kOneWord));
    }
}

TEST_P(SteeringMeaning, TheLocksChooseTheGoalAndAReachedGoalStaysPut) {
    struct Row {
        uint32_t low, high;
        double target;
        bool rises;  // from 0.3 toward K30, else toward K(0x82001BE0)
    };
    // The targets oppose the locks, so a lock that was ignored would show. With both on, the high
    // lock wins and the input rises despite -0.8; with the low lock alone it falls despite 0.8;
    // with neither it follows the target down.
    const Row rows[] = {{1, 1, -0.8, true}, {1, 0, 0.8, false}, {0, 1, -0.8, true}, {0, 0, -0.8, false}};
    for (const Row& row : rows) {
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        RunForm(image, &sub_820B5FD8, {.r4 = row.low, .r5 = row.high, .f1 = row.target, .f2 = 0.016, .f3 = 1.25},
                GetParam());
        EXPECT_EQ(F(image, kVehicle + v::kSteering) > 0.3f, row.rises) << row.low << row.high;
        EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kSteeringSet), 1);
    }
    // The double 0.3 and the stored 0.3f are not quite equal, yet the input must keep its exact
    // single value and not creep.
    GuestImage image;
    WriteState(image, ConstantSet::kScrambled);
    RunForm(image, &sub_820B5FD8, {.f1 = 0.3, .f2 = 0.016, .f3 = 1.25}, GetParam());
    EXPECT_EQ(F(image, kVehicle + v::kSteering), 0.3f);
}

TEST_P(SteeringMeaning, BelowTheLockSpeedTheRateAndTheLockIgnoreTheSpeed) {
    std::vector<uint32_t> steering, limits;
    // The last speed equals the plausible lock speed of 5, so the boundary itself belongs to the
    // flat range; -4.5 shows that the magnitude is what counts.
    for (float speed : {-4.5f, 0.0f, 3.0f, 5.0f}) {  // |speed| - K(0x820029F0) at most zero
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        image.Write<float>(kVehicle + v::kSpeed, speed);
        RunForm(image, &sub_820B5FD8, {.f1 = 0.8, .f2 = 0.016, .f3 = 1.25}, GetParam());
        steering.push_back(U(image, kVehicle + v::kSteering));
        // Runs on the image SteerTowards has just written, so the limit is taken from a state that
        // went through both entries at this speed.
        RunForm(image, &sub_820B18B8, {}, GetParam());
        limits.push_back(U(image, kVehicle + v::kSteerUpperLimit));
    }
    for (size_t k = 1; k < steering.size(); ++k) {
        EXPECT_EQ(steering[k], steering[0]);
        EXPECT_EQ(limits[k], limits[0]);
    }
}

TEST_P(SteeringMeaning, WithoutTheSetFlagTheFullLockHoldsAtEverySpeed) {
    for (uint8_t set : {0, 2, 255}) {
        for (float speed : {0.0f, 30.0f, 80.0f}) {
            GuestImage image;
            WriteState(image, ConstantSet::kPlausible);
            image.Write<uint8_t>(kVehicle + v::kSteeringSet, set);
            // The drift is cleared so that no counter-steer can widen the range and hide a lock
            // reduced by speed.
            image.Write<float>(kVehicle + v::kDriftTerm, 0.0f);
            image.Write<float>(kVehicle + v::kSpeed, speed);
            RunForm(image, &sub_820B18B8, {}, GetParam());
            // A counter-steer inside the lock: the range is the full lock.
            EXPECT_EQ(F(image, kVehicle + v::kSteerLowerLimit), -0.6f) << int(set) << " " << speed;
            EXPECT_EQ(F(image, kVehicle + v::kSteerUpperLimit), 0.6f) << int(set) << " " << speed;
        }
    }
}

TEST_P(SteeringMeaning, TheAckermannAngleGoesToTheInnerWheelWithTheAnglesSign) {
    struct Row {
        float in;
        uint32_t plain, twin;  // the fields of the angle and of its twin
    };
    // A positive input gives a negative angle, which goes unchanged to wheel 1, while wheel 0 gets
    // the twin; a negative input swaps the two.
    const Row rows[] = {{0.4f, v::kSteerAngleWheel1, v::kSteerAngleWheel0},
                        {-0.4f, v::kSteerAngleWheel0, v::kSteerAngleWheel1}};
    for (const Row& row : rows) {
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        image.Write<float>(kVehicle + v::kSteering, row.in);
        RunForm(image, &sub_820B18B8, {}, GetParam());
        const float delta = F(image, kVehicle + v::kSteerAngle);
        EXPECT_EQ(U(image, kVehicle + row.plain), Bits(delta));
        // The twin from the title's tangent and arc tangent with the car
        // data's base 2.6 and track 1.5.
        double t = 0.0;
        // Tan returns false for arguments it leaves to the library, and t would then not be
        // usable.
        ASSERT_TRUE(c_runtime::Tan(delta, &t));
        // As an example, an angle of 0.1 has a tangent of about 0.1003, so the radius is about
        // 25.9 - 1.5 = 24.4 and the twin is atan(2.6 / 24.4), about 0.106: slightly larger than
        // the angle itself. The roundings to single are part of the expected result, because the
        // twin is compared exactly.
        const float radius = 2.6f / std::fabs(static_cast<float>(t)) - 1.5f;
        ASSERT_GT(radius, 0.0f);
        const float twin = static_cast<float>(c_runtime::Atan(2.6f / radius));
        EXPECT_EQ(F(image, kVehicle + row.twin), delta < 0.0f ? -twin : twin);
        EXPECT_EQ(delta < 0.0f, row.in > 0.0f);  // a positive input turns the angle negative
        EXPECT_EQ(U(image, kVehicle + v::kSteerAnglePrevious), Bits(0.1f));
    }
    // No positive inner radius: the twin is the right-angle word with the
    // angle's sign; a zero angle is copied to both wheels.
    GuestImage image;
    // On the scrambled set the right-angle word is 1.40625 and not half of pi, which shows that
    // the word is read from the image. The base input of 0.3 gives a negative angle, hence the
    // minus sign.
    WriteState(image, ConstantSet::kScrambled);
    image.Write<float>(kCarData + cd::kAckermannTrack, 40.0f);
    RunForm(image, &sub_820B18B8, {}, GetParam());
    EXPECT_EQ(F(image, kVehicle + v::kSteerAngleWheel0), -kScrambledWords.slip_high);
    WriteState(image, ConstantSet::kPlausible);
    image.Write<float>(kVehicle + v::kSteering, 0.0f);
    RunForm(image, &sub_820B18B8, {}, GetParam());
    EXPECT_EQ(F(image, kVehicle + v::kSteerAngle), 0.0f);
    EXPECT_EQ(U(image, kVehicle + v::kSteerAngleWheel0), U(image, kVehicle + v::kSteerAngle));
    EXPECT_EQ(U(image, kVehicle + v::kSteerAngleWheel1), U(image, kVehicle + v::kSteerAngle));
}

TEST_P(SteeringMeaning, TheCounterSteerWidensOneSideAndNeverPastTheFullLock) {
    struct Row {
        float drift;
        bool lower_is_lock, upper_is_lock, upper_is_counter;
    };
    // At 20 the speed lock is 20 / (15 + 20) x 0.6; the counter-steer is
    // about drift x 0.5.
    const Row rows[] = {{0.0f, false, false, false},
                        {0.9f, false, false, true},
                        {3.0f, false, true, false},
                        {-3.0f, true, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drift);
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        image.Write<float>(kVehicle + v::kDriftTerm, row.drift);
        RunForm(image, &sub_820B18B8, {}, GetParam());
        const float lower = F(image, kVehicle + v::kSteerLowerLimit), upper = F(image, kVehicle + v::kSteerUpperLimit);
        const float speed_lock = (20.0f / 35.0f) * 0.6f;
        // A limit held at the full lock is the car data's own value and compares exactly; computed
        // ones get the few units in the last place that EXPECT_FLOAT_EQ allows.
        EXPECT_EQ(lower == -0.6f, row.lower_is_lock);
        if (!row.lower_is_lock) { EXPECT_FLOAT_EQ(lower, -speed_lock); }
        EXPECT_EQ(upper == 0.6f, row.upper_is_lock);
        if (row.upper_is_counter) {
            EXPECT_GT(upper, speed_lock);
            EXPECT_LT(upper, 0.6f);
        } else if (!row.upper_is_lock) {
            EXPECT_FLOAT_EQ(upper, speed_lock);
        }
    }
}

TEST_P(SteeringMeaning, TheSteeringRecordKeepsTheAxleAddressesTheKneeAndTheFrictionFloor) {
    struct Row {
        float load0, load1;
        float x;         // the load the friction sees
        float friction;  // 1.8 - 5e-5 x, or the floor
    };
    // The first row stays below the knee: friction 1.8 - 0.1775 = 1.6225 and a peak near 5760. The
    // second is far past it: 46300 at the floor of 0.05 gives a peak of 2315.
    const Row rows[] = {{3500.0f, 3600.0f, 3550.0f, 1.8f - 5.0e-5f * 3550.0f},
                        {150000.0f, 140000.0f, 4000.0f + 0.3f * 141000.0f, 0.05f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.load0);
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        image.Write<float>(W(0) + v::wheel::kLoad, row.load0);
        image.Write<float>(W(1) + v::wheel::kLoad, row.load1);
        RunForm(image, &sub_820B5FD8, {.f1 = 0.8, .f2 = 0.016, .f3 = 1.25}, GetParam());
        const uint32_t record = kVehicle + v::kSteerRecord;
        // The record keeps guest addresses into the front axle's parameters in these two words,
        // not copies of the values.
        EXPECT_EQ(U(image, record + st::kRecordFriction), kFrontAxle + 16);
        EXPECT_EQ(U(image, record + st::kRecordWord32), kFrontAxle + 32);
        // The recorded load is the plain mean of the two wheels, before the knee bends it; the
        // peak below uses the bent load.
        EXPECT_EQ(F(image, record + st::kRecordLoad), 0.5f * (row.load0 + row.load1));
        EXPECT_FLOAT_EQ(F(image, record + st::kRecordPeak), row.friction * row.x);
        EXPECT_FLOAT_EQ(F(image, record + st::kRecordArm), 0.05f);  // moment / peak: the arm
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SteeringMeaning, testing::Bool(), step_pass_fixture::FormName);

// For any finite input, target, rates and tyre state, each steering entry
// leaves the input within [K(0x82001BE0), K30], both forms alike.
TEST(SteeringBounds, FiniteInputsKeepTheSteeringWithinItsBounds) {
    // The fixed seed makes the draws repeat from run to run, so a failing case number can be run
    // again.
    std::mt19937 rng(49);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Spreads magnitudes from far below 2^-40 up to 2^39, about 5.5e11. Some slips therefore pass
    // the tangent's limit and make the native decline, and the bounds must hold there too.
    auto wide = [&] { return std::ldexp(unit(rng), static_cast<int>(rng() % 80) - 40); };
    for (int k = 0; k < 300; ++k) {
        const ConstantSet set = k % 2 ? ConstantSet::kScrambled : ConstantSet::kPlausible;
        GuestImage image;
        WriteState(image, set);
        const TitleWords& words = WordsOf(set);
        // TitleWords has no upper bound, so the top word of each set is written out here: 1, or
        // 1.0625 on the scrambled set.
        const float low = words.low, high = set == ConstantSet::kPlausible ? 1.0f : 1.0625f;
        // The input must start within its bounds, since the claim is that an entry keeps it there.
        // The factor runs from 0 to 1 and maps onto the range from low to high.
        image.Write<float>(kVehicle + v::kSteering, low + (high - low) * (0.5f + 0.5f * unit(rng)));
        image.Write<float>(kVehicle + v::kSpeed, 60.0f * unit(rng));
        image.Write<float>(kVehicle + v::kDriftTerm, wide());
        image.Write<float>(kVehicle + v::kSteerAngle, wide());
        for (uint32_t w = 0; w < 2; ++w) {
            image.Write<float>(W(w) + st::kLateralSlip, wide());
            // Loads run from 0 to 8000, so the draws fall on both sides of the knee at 4000.
            image.Write<float>(W(w) + v::wheel::kLoad, 8000.0f * (0.5f + 0.5f * unit(rng)));
        }
        // Each lock is on in about a third of the cases. The f2 and f3 draws are made
        // non-negative, while the target may have either sign.
        const Call call{.r4 = rng() % 3 == 0 ? 1u : 0u, .r5 = rng() % 3 == 0 ? 1u : 0u, .f1 = wide(),
                        .f2 = std::fabs(wide()), .f3 = std::fabs(wide())};
        const Function& f = k % 3 == 0 ? kSetSteering : kSteerTowards;
        SCOPED_TRACE(testing::Message() << f.name << " case " << k);
        const auto outcome =
            RunBothForms(image, EntryContext(call), f.function, FLAGS_native_car_physics_storage_(), FramesOf(f));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        for (bool native : {false, true}) {
            // Each form runs on its own clone, so the second does not start from the steering the
            // first one left.
            GuestImage run = image.Clone();
            RunForm(run, f.function, call, native);
            const float s = F(run, kVehicle + v::kSteering);
            // Written as two comparisons that must both hold, so a NaN fails as well.
            EXPECT_TRUE(s >= low && s <= high) << s;
        }
    }
}

// Each native's first call logs its label once; the rate-limited entry also
// logs the steering record's two functions it does in line.
TEST(SteeringOnceLog, EachNativeAndTheInLineRecordLogTheirLabelsOnce) {
    // The once-only logging lasts for the life of a process, and earlier tests may already have
    // called these natives. A child process starts with none of the labels logged.
    const std::string text = LogOfAChild("QEL_STEERING_ONCE_LOG", "steering-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        GuestImage image;
        WriteState(image, ConstantSet::kPlausible);
        // The second round must add nothing: a label logged on each call would be counted twice.
        for (int call = 0; call < 2; ++call) {
            for (const Function* f : {&kSetThrottle, &kSetBrake, &kSetHandbrake, &kRampReverse, &kRampHandbrake,
                                      &kSetSteering, &kSteerTowards, &kUpdateSteering}) {
                // A new context for each call, since the function changes the one it is given. The
                // same arguments serve all eight entries, and they are finite, as are the base
                // state's slips and steering, so neither steering entry has cause to decline.
                PPCContext ctx = EntryContext({.r4 = 1, .f1 = 0.25, .f2 = 0.016, .f3 = 1.25});
                f->function(ctx, image.base());
            }
        }
    });
    const auto counts = NativeLabelCounts(text);
    for (const char* label : {"sub_820B3E68 Vehicle::SetThrottle", "sub_820B3E08 Vehicle::SetBrake",
                              "sub_820B3E38 Vehicle::SetHandbrake", "sub_820B0478 Vehicle::RampReverseThrottle",
                              "sub_820B04C0 Vehicle::RampHandbrake", "sub_820B3D10 Vehicle::SetSteering",
                              "sub_820B5FD8 Vehicle::SteerTowards", "sub_820B0668 SteerRecord::Fill",
                              "sub_820B3E98 SteerRecord::Curve", "sub_820B18B8 Vehicle::UpdateSteering"}) {
        const auto it = counts.find(label);
        // Stops the test when a label is absent, because the next line reads through the iterator.
        ASSERT_NE(it, counts.end()) << label;
        EXPECT_EQ(it->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
