// The rest hold: both forms alike on copies of one image (the frame's
// vectors and the body setters' frames included), and which cars it holds
// and what holding does to the gear, the wheels and the body's motion.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "car_physics/at_rest.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace ar = car_physics::at_rest;

using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
// The scratch blocks lie far enough apart not to overlap: 528 bytes of body are compared below,
// and the object's contact pointer sits at +240, well short of the contact 0x1000 further on.
constexpr uint32_t kBody = kScratch + 0x20000;
constexpr uint32_t kObject = kScratch + 0x30000;
constexpr uint32_t kContact = kScratch + 0x31000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Where the contact lies from the body's centre of mass (its height does
// not count), and the ground normal tilted so that the side offset counts.
// kNearZeroWord gives an offset whose dot with the normal lies between the
// scrambled zero word and zero (the offset's height is the zero word).
enum class Contact { kNone, kUnflagged, kAhead, kBehind, kNearZeroWord };

// One car set up for the rest hold. The defaults describe a slow car with no pedal pressed, four
// wheels down and a weak contact ahead, so a row departs from a state that is held.
struct RestCase {
    const char* name;
    bool hold = false;           // hold_at_rest
    bool object = true;          // a collision object
    float speed = 0.5f;          // in units of the one word
    bool throttle = false;       // throttle pressed (else the zero word)
    bool reverse = false;        // reverse throttle pressed
    int32_t gear = 2;
    uint32_t grounded = 4;       // wheels_on_ground
    Contact contact = Contact::kAhead;
    float strength = 0.5f;       // against the limit 0.75
    uint8_t was_at_rest = 0;
    int expect_at_rest = -1;     // -1: not checked by the table
};

// gtest finds this by its name and prints the case's name in a failure instead of the struct's raw
// bytes.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

// Order matters here: the pattern fill covers the whole record, so the fields under test are
// written after it, and the contact is placed from the centre that WriteBody has put into the
// body. Everything a case depends on is rewritten, which lets one image serve many cases in turn.
void WriteCar(const GuestImage& image, const RestCase& c, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    WriteK(image, ar::kStrengthLimit, 0.75f);
    WriteK(image, ar::kStandstillSpeed, 0.3f);
    // Every word gets its own value, a small positive float just above 0.0078, so a word read from
    // or stored to the wrong offset shows up in the comparison.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    WriteBody(image, kBody);
    const float one = image.Read<float>(kOneWord);
    const uint32_t zero = image.Read<uint32_t>(kZeroWord);
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kCollisionObject, c.object ? kObject : 0);
    image.Write<uint8_t>(kVehicle + ar::kHoldAtRest, c.hold ? 1 : 0);
    image.Write<uint8_t>(kVehicle + ar::kAtRest, c.was_at_rest);
    image.Write<float>(kVehicle + v::kSpeed, c.speed * one);
    // A released pedal holds the bits of the zero word itself, not a literal 0.0f, because the
    // scrambled constants give that word another value and the pedal would then no longer equal
    // it.
    image.Write<uint32_t>(kVehicle + v::kThrottle, zero);
    image.Write<uint32_t>(kVehicle + v::kReverseThrottle, zero);
    if (c.throttle) image.Write<float>(kVehicle + v::kThrottle, 0.4f);
    if (c.reverse) image.Write<float>(kVehicle + v::kReverseThrottle, 0.6f);
    image.Write<int32_t>(kVehicle + ar::kGear, c.gear);
    image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, c.grounded);
    WriteVec4(image, kVehicle + v::kGroundNormal, {0.0f, 0.98f, 0.19899749f, 0.5f});

    for (uint32_t k = 0; k < 80; k += 4) image.Write<uint32_t>(kContact + k, 0x3D000000u + k);
    // Without a contact only the object's pointer is null; the contact block stays filled in, so a
    // form that read it regardless would be working on plausible data.
    image.Write<uint32_t>(kObject + 240, c.contact == Contact::kNone ? 0 : kContact);
    image.Write<uint32_t>(kContact + 4, c.contact == Contact::kUnflagged ? 0x80000004u : 0x80000002u);
    image.Write<uint32_t>(kContact + 68, 0);
    image.Write<float>(kContact + 64, c.strength);
    const Vec4 centre = ReadVec4(image, kBody + 224 + 48);
    // With the height left out, only the z offset meets the normal's 0.199: 0.2 gives a dot of
    // about 0.04 (ahead), -0.4 about -0.08 (behind) and 0.1 about 0.02 before the zero word's
    // share is added.
    const float side = c.contact == Contact::kBehind ? -0.4f : c.contact == Contact::kNearZeroWord ? 0.1f : 0.2f;
    WriteVec4(image, kContact + 16, {centre[0] + 1.0f, centre[1] + 5.0f, centre[2] + side, 1.0f});
}

// TheHoldCancelsTheHorizontalMotionAndKeepsTheVertical uses row 0 and
// WithoutACollisionObjectNothingChanges uses row 2, so add new rows after these. The rows are
// built so that a single rule can explain each result. The strong contacts point against the
// previous state: behind yet still held, ahead yet still free. The standstill rows have the
// contact behind, which alone frees a car as in WeakContactBehind, so their 1 comes from the
// standstill rule. FastReleases sits exactly at the one word, showing that the limit itself
// already counts as fast.
const RestCase kCases[] = {
    {"HoldFlagWhileMoving", true, true, 20.0f, true, false, 3, 4, Contact::kNone, 0.5f, 0, 1},
    {"HoldFlagWithoutObject", true, false, 20.0f, true, false, 3, 4, Contact::kNone, 0.5f, 0, 1},
    {"NoCollisionObject", false, false, 0.1f, false, false, 0, 4, Contact::kAhead, 0.5f, 1, 1},
    {"WeakContactAhead", false, true, 0.5f, false, false, 2, 0, Contact::kAhead, 0.5f, 0, 1},
    {"WeakContactBehind", false, true, 0.5f, false, false, 2, 0, Contact::kBehind, 0.5f, 1, 0},
    {"WeakContactNearTheZeroWord", false, true, 0.5f, false, false, 2, 0, Contact::kNearZeroWord, 0.5f, 0, 1},
    {"StrongContactKeepsHeld", false, true, 0.5f, false, false, 2, 0, Contact::kBehind, 2.0f, 1, 1},
    {"StrongContactKeepsFree", false, true, 0.5f, false, false, 2, 0, Contact::kAhead, 2.0f, 0, 0},
    {"NoContactKeepsHeld", false, true, 0.5f, false, false, 2, 0, Contact::kNone, 0.5f, 1, 1},
    {"UnflaggedContactKeepsHeld", false, true, 0.5f, false, false, 2, 0, Contact::kUnflagged, 0.5f, 1, 1},
    {"NaNStrengthKeepsFree", false, true, 0.5f, false, false, 2, 0, Contact::kAhead, kNaN, 0, 0},
    {"ThrottleReleases", false, true, 0.5f, true, false, 2, 0, Contact::kAhead, 0.5f, 1, 0},
    {"ReverseReleases", false, true, 0.5f, false, true, -1, 0, Contact::kAhead, 0.5f, 1, 0},
    {"FastReleases", false, true, 1.0f, false, false, 2, 4, Contact::kAhead, 0.5f, 1, 0},
    {"NaNSpeedReleases", false, true, kNaN, false, false, 0, 4, Contact::kAhead, 0.5f, 1, 0},
    {"StandstillIdle", false, true, 0.1f, false, false, 2, 1, Contact::kBehind, 0.5f, 0, 1},
    {"StandstillReversing", false, true, -0.1f, false, false, -1, 1, Contact::kBehind, 0.5f, 0, 1},
    {"NeutralWithThrottle", false, true, 0.1f, true, false, 0, 2, Contact::kBehind, 0.5f, 0, 1},
    {"InGearWithThrottle", false, true, 0.1f, true, false, 1, 2, Contact::kBehind, 0.5f, 0, 0},
    {"StandstillNeedsAWheelDown", false, true, 0.1f, false, false, 2, 0, Contact::kBehind, 0.5f, 0, 0},
};

// Each case becomes a test of its own, and both constant sets run inside it, each on a fresh
// image.
class RestForms : public testing::TestWithParam<RestCase> {};

TEST_P(RestForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, GetParam(), set);
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        // The upper half of r3 is filled with ones because a guest address is 32 bits wide: both
        // forms have to use the low word alone.
        ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;
        ctx.f1 = -77.0;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        // The mask covers the function's own frame and the frames of the two body setters, which
        // lie a further ar::kFrame below r1. If the hold comes to call another setter, its frames
        // belong here too.
        ScratchMask mask = FrameWords(r1, {{0, ar::kFrame, 16}});
        AddBodyCallFrames(mask, r1, ar::kFrame, BodyCall::kSetVelocity);
        AddBodyCallFrames(mask, r1, ar::kFrame, BodyCall::kSetAngularVelocity);
        const auto outcome = RunBothForms(image, ctx, &sub_820B2808, FLAGS_native_car_physics_storage_(), mask);
        // Each difference is its own non-fatal failure, so one run lists them all.
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RestForms, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RestCase>& info) { return info.param.name; });

// Which cars each form holds, and what the hold does.
class AtRest : public step_pass_fixture::EachForm {
protected:
    // Runs whichever form the fixture has selected and checks that the stack pointer comes back as
    // it was. The -77 in f1 is a marker by which a caller can tell whether the register was
    // touched.
    PPCContext Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.f1 = -77.0;
        sub_820B2808(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    GuestImage image;
};

TEST_P(AtRest, EachCaseHoldsOrFreesTheCar) {
    for (const RestCase& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteCar(image, c);
        const int32_t gear = image.Read<int32_t>(kVehicle + ar::kGear);
        Run();
        EXPECT_EQ(image.Read<uint8_t>(kVehicle + ar::kAtRest), c.expect_at_rest);
        // A car without a collision object can keep at_rest at 1 without the hold being carried
        // out, as in NoCollisionObject, so its gear is expected to stay. The hold flag acts even
        // without an object, as in HoldFlagWithoutObject, and there the gear goes to 0.
        const bool held = c.expect_at_rest == 1 && (c.object || c.hold);
        EXPECT_EQ(image.Read<int32_t>(kVehicle + ar::kGear), held ? 0 : gear);
    }
}

TEST_P(AtRest, TheHoldCancelsTheHorizontalMotionAndKeepsTheVertical) {
    WriteCar(image, kCases[0]);  // held by the flag at speed, in third gear
    const Vec4 velocity = ReadVec4(image, kBody + ar::kBodyVelocity);
    const Vec4 momentum = ReadVec4(image, kBody + ar::kBodyAngularMomentum);
    // Both components must start nonzero, or the checks for a cancelled x and a kept y below would
    // pass without the hold doing anything.
    ASSERT_NE(velocity[0], 0.0f);
    ASSERT_NE(velocity[1], 0.0f);
    const PPCContext ctx = Run();
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBody + 96);
    EXPECT_EQ(image.Read<int32_t>(kVehicle + ar::kPreviousGear), 3);
    EXPECT_EQ(image.Read<int32_t>(kVehicle + ar::kGear), 0);
    for (uint32_t w = 0; w < 4; ++w)
        for (const uint32_t field : ar::kStoppedWheelWords) EXPECT_EQ(image.Read<float>(WheelAt(w) + field), 0.0f) << w;
    const Vec4 after = ReadVec4(image, kBody + ar::kBodyVelocity);
    EXPECT_EQ(after[0], 0.0f);
    EXPECT_EQ(after[2], 0.0f);
    EXPECT_EQ(after[1], velocity[1]);
    const Vec4 spin_momentum = ReadVec4(image, kBody + ar::kBodyAngularMomentum);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spin_momentum[k], 0.0f) << k;
    // Only three components of the angular momentum are cleared. The fourth word must survive bit
    // for bit, so it is compared as an integer, which also tells apart values that compare equal
    // as floats, such as 0 and -0.
    EXPECT_EQ(image.Read<uint32_t>(kBody + ar::kBodyAngularMomentum + 12),
              std::bit_cast<uint32_t>(momentum[3]));
    const Vec4 spin = ReadVec4(image, kBody + ar::kBodyAngularVelocity);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spin[k], 0.0f) << k;
}

// The row starts with at_rest set and neither an object nor the hold flag: the call returns 0 in
// r3, leaves the marker in f1, and has to leave the old at_rest byte in place along with the rest
// of the record and the body.
TEST_P(AtRest, WithoutACollisionObjectNothingChanges) {
    WriteCar(image, kCases[2]);
    GuestImage before = image.Clone();
    const PPCContext ctx = Run();
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(ctx.f1, -77.0);
    // ASSERT stops at the first differing word, whose offset is printed, instead of reporting up
    // to 1568 of them.
    for (uint32_t k = 0; k < 6272; k += 4)
        ASSERT_EQ(image.Read<uint32_t>(kVehicle + k), before.Read<uint32_t>(kVehicle + k)) << k;
    for (uint32_t k = 0; k < 528; k += 4) ASSERT_EQ(image.Read<uint32_t>(kBody + k), before.Read<uint32_t>(kBody + k)) << k;
}

// Bool() runs every AtRest test twice, once for each form, so the expectations above are checked
// against both and not just for agreement between them.
INSTANTIATE_TEST_SUITE_P(Forms, AtRest, testing::Bool(), step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace
