/*
 * Builds a guest memory image around one AI driver and runs a chosen pedal step on it, either as
 * translated code or as native code. The PedalImage constructor and setters write straight into
 * that image, and Entry makes the registers a step starts with. The member runs work on a clone,
 * so one placed image can serve several runs, while the free functions of the same names change
 * the memory they are given. Compare passes both free functions to RunTwoForms, which reports
 * where their results differ.
 */
#include "pedals_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/flags.h"
#include "ai_drivers/pedals.h"
#include "ai_drivers/records.h"
#include "ai_pedals_guest.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace pedals_test {
namespace {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace co = ai_drivers::corner;
namespace pf = ai_drivers::pedal_frames;
namespace ve = test_support::ai::vehicle_extra;
using test_support::physics::GuestFrame;

// Two bytes past the start of the skill values, so the second halfword; it is written as an
// int16_t.
constexpr uint32_t kThrottleSkill = dr::kSkill + ai_drivers::skill::kValues + 2;

// Guest addresses are 32 bits wide, so the upper half of a register must not reach the address
// arithmetic.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

bool KeepsF1(Step step) { return step == Step::kLimitThrottle || step == Step::kHasKind2Ahead; }

// Only UpdatePedals has a frame to describe; the empty mask excuses no stack words for the other
// steps.
test_support::ScratchMask Frames(Step step) {
    if (step != Step::kUpdatePedals) return {};
    return test_support::physics::FrameWords(kEntryR1, {GuestFrame{.depth = 0, .size = pf::kUpdatePedals, .saved_bytes = pf::kUpdatePedalsSaved}});
}

}  // namespace

std::string Name(Step step) {
    switch (step) {
        case Step::kUpdatePedals: return "UpdatePedals";
        case Step::kHasKind2Ahead: return "HasKind2Ahead";
        case Step::kThrottleForSpeed: return "ThrottleForSpeed";
        case Step::kEaseThrottleForSteer: return "EaseThrottleForSteer";
        case Step::kEaseThrottleForSlide: return "EaseThrottleForSlide";
        case Step::kLimitThrottle: return "LimitThrottle";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new Step is left out above.
    return "?";
}

// Must use the same frame base as RunNative passes to UpdatePedals: the entry r1 less the frame
// size.
uint32_t FrameSteerEasedWord() { return kEntryR1 - pf::kUpdatePedals + pf::kSteerEasedWord; }

PedalImage::PedalImage(ConstantSet set, bool car) : ai_(set) {
    ai_.PlaceDriverTable();
    image().Write<uint32_t>(Driver() + dr::kSlot, kSlot);
    if (car) image().Write<uint32_t>(Driver() + dr::kVehicle, ai_.PlaceCar(kSlot));
    DriverValues values;
    // Both demands are read from the image's constants, so they follow the chosen set and replace
    // the defaults of DriverValues.
    values.throttle_demand = K(0x820027A8u);  // the drive's start value
    values.brake_demand = K(test_support::physics::kZeroWord);
    Set(values);
}

// Overwrites every field listed here, so a test that changes single fields must do so after this
// call.
void PedalImage::Set(const DriverValues& v) const {
    SetFloat(dr::kSpeedKmh, v.speed_kmh);
    SetFloat(dr::kTargetSpeed, v.target_speed);
    SetFloat(dr::kSpeedCapB, v.speed_cap_b);
    SetFloat(dr::kTargetAngle, v.target_angle);
    SetWord(dr::kFlags, v.flags);
    SetFloat(dr::kYawTerm, v.yaw_term);
    SetFloat(dr::kSteeringDemand, v.steering_demand);
    SetFloat(dr::kSteeringOutput, v.steering_output);
    SetFloat(dr::kCourseError, v.course_error);
    SetFloat(dr::kCarFactor132, v.car_factor132);
    SetFloat(dr::kCarFactor140, v.car_factor140);
    SetFloat(dr::kThrottleOutput, v.throttle_output);
    SetFloat(dr::kBrakeOutput, v.brake_output);
    SetFloat(dr::kThrottleDemand, v.throttle_demand);
    SetFloat(dr::kBrakeDemand, v.brake_demand);
    image().Write<int16_t>(Driver() + kThrottleSkill, v.throttle_skill);
}

void PedalImage::SetFloat(uint32_t offset, float value) const { image().Write<float>(Driver() + offset, value); }
void PedalImage::SetWord(uint32_t offset, uint32_t word) const { image().Write<uint32_t>(Driver() + offset, word); }
// The address follows from the slot, not from the driver's vehicle word, so writing here does not
// give a vehicle to a driver built without one.
void PedalImage::SetKind(uint32_t kind) const { image().Write<uint32_t>(Vehicle() + ve::kKindWord, kind); }
void PedalImage::SetEngine(float value, float reference) const {
    image().Write<float>(Vehicle() + ai_drivers::vehicle::kEngineValue, value);
    image().Write<float>(Vehicle() + ve::kEngineReference, reference);
}

void PedalImage::SetCornerCount(int16_t count) const {
    image().Write<int16_t>(Driver() + dr::kPath + pa::kCornerCount, count);
}
void PedalImage::SetCorner(uint32_t i, int16_t start, uint32_t kind) const {
    // The path lies inside the driver and the corners inside the path; corner 2, for example,
    // starts 2 x kSize past the first. The corner count is not touched and has to be set apart.
    const uint32_t c = Driver() + dr::kPath + pa::kCorners + co::kSize * i;
    // Only the second halfword of the corner id is written; the first keeps its value.
    image().Write<int16_t>(c + co::kCornerId + 2, start);
    image().Write<uint32_t>(c + co::kCornerKind, kind);
}

// The image is a parameter so that a run's clone can be read: a clone keeps the guest addresses of
// the image it came from.
float PedalImage::Field(const test_support::GuestImage& image, uint32_t offset) const {
    return image.Read<float>(Driver() + offset);
}
uint32_t PedalImage::FieldWord(const test_support::GuestImage& image, uint32_t offset) const {
    return image.Read<uint32_t>(Driver() + offset);
}

PPCContext PedalImage::Entry(Step step) const {
    PPCContext ctx = AiImage::Context();
    // Starting with the flush bits set shows whether a step clears them; the corner test has to
    // leave them set.
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = step == Step::kHasKind2Ahead ? Driver() + dr::kPath : Driver();
    ctx.r4 = kSteerEasedWord;
    return ctx;
}

PedalImage::Run PedalImage::RunTranslated(Step step) const {
    Run run{image().Clone(), Entry(step)};
    // The namespace is needed here, since the member of the same name hides the free function.
    pedals_test::RunTranslated(step, run.ctx, run.image.base());
    return run;
}

PedalImage::Run PedalImage::RunNative(Step step) const {
    Run run{image().Clone(), Entry(step)};
    pedals_test::RunNative(step, run.ctx, run.image.base());
    return run;
}

test_support::DifferentialOutcome PedalImage::Compare(Step step) const {
    // Binds the step and turns a three-argument run function into the two-argument callable passed
    // to RunTwoForms.
    auto without_f1 = [step](void (*run)(Step, PPCContext&, uint8_t*)) {
        return [step, run](PPCContext& c, uint8_t* base) {
            run(step, c, base);
            if (!KeepsF1(step)) c.f1 = 0.0;
        };
    };
    return test_support::RunTwoForms(image(), Entry(step), without_f1(&pedals_test::RunTranslated),
                                     without_f1(&pedals_test::RunNative), Frames(step));
}

void RunTranslated(Step step, PPCContext& ctx, uint8_t* base) {
    // Lives until the function returns, so the setting also covers calls made inside the step.
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    switch (step) {
        case Step::kUpdatePedals: ai_guest::AiDriver_UpdatePedals(ctx, base); return;
        case Step::kHasKind2Ahead: ai_guest::AiPath_HasKind2Ahead(ctx, base); return;
        case Step::kThrottleForSpeed: ai_guest::AiDriver_ThrottleForSpeed(ctx, base); return;
        case Step::kEaseThrottleForSteer: ai_guest::AiDriver_EaseThrottleForSteer(ctx, base); return;
        case Step::kEaseThrottleForSlide: ai_guest::AiDriver_EaseThrottleForSlide(ctx, base); return;
        case Step::kLimitThrottle: ai_guest::AiDriver_LimitThrottle(ctx, base); return;
    }
}

// As the native drive reaches them: the flush bits clear, the registers' low
// words in; r3 stays the driver as the translated void steps leave it, the
// corner test's answer zero-extended, LimitThrottle's value in f1.
void RunNative(Step step, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    // The corner test has no float step: its translated form leaves the mode.
    if (step != Step::kHasKind2Ahead) guest::ClearFlushMode(ctx);
    // For the corner test this is the path's address, not the driver's, as Entry sets it.
    const uint32_t d = Low(ctx.r3);
    switch (step) {
        // The native form gets its frame address as an argument, placed below the entry r1 as a
        // guest call would place it, so its frame words can be compared with the translated ones.
        case Step::kUpdatePedals: ai_drivers::UpdatePedals(base, d, Low(ctx.r1) - pf::kUpdatePedals); return;
        case Step::kHasKind2Ahead: ctx.r3 = ai_drivers::HasKind2Ahead(base, d); return;
        case Step::kThrottleForSpeed: ai_drivers::ThrottleForSpeed(base, d); return;
        case Step::kEaseThrottleForSteer: ai_drivers::EaseThrottleForSteer(base, d); return;
        case Step::kEaseThrottleForSlide: ai_drivers::EaseThrottleForSlide(base, d, Low(ctx.r4)); return;
        case Step::kLimitThrottle: ctx.f1 = ai_drivers::LimitThrottle(base, d); return;
    }
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // Each difference becomes a non-fatal failure of its own, so all are reported and the calling
    // test goes on.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace pedals_test
