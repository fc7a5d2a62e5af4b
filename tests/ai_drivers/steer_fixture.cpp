/*
 * Builds one guest memory image with a driver record, its car, a route and a filled path, and runs
 * a chosen steering function on clones of it in either form. Tests first adjust the image through
 * the setters, then take registers from Entry and pass both to a run or a comparison; a clone is
 * taken at the run, so later writes do not reach it. The setters are const because they change
 * guest memory and not the object. The free run functions work directly on the memory they are
 * given, so state carries over between their calls.
 */
#include "steer_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "ai_drivers/steering.h"
#include "ai_steer_guest.h"
#include "guest/fp_mode.h"
#include "support/ai_route.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace steer_test {
namespace {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace co = ai_drivers::corner;
namespace sf = ai_drivers::steer_frames;
using test_support::physics::GuestFrame;

// Drops the garbage Entry puts in the upper half: 0x5A5A5A5A44060000 becomes 0x44060000.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// RunNative never assigns f1, so for these functions a value left there by the translated form
// would count as a difference.
bool KeepsF1(Fn fn) { return fn == Fn::kSteerToTarget || fn == Fn::kUpdateSteering || fn == Fn::kUpdateSteerInput; }

}  // namespace

std::string Name(Fn fn) {
    switch (fn) {
        case Fn::kSteerToTarget: return "SteerToTarget";
        case Fn::kTargetPoint: return "TargetPoint";
        case Fn::kIsSlow: return "IsSlow";
        case Fn::kUpdateSteering: return "UpdateSteering";
        case Fn::kUpdateSteerInput: return "UpdateSteerInput";
        case Fn::kAccumulateSteer: return "AccumulateSteer";
    }
    // Reached only by a value outside the enum; with no default label, compilers can warn when a
    // new function lacks its case.
    return "?";
}

// The driver and car addresses must be set before any setter runs, since the setters add their
// offsets to them.
SteerImage::SteerImage(ConstantSet set, float route_step) : ai_(set) {
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);
    auto route = test_support::course::StraightChain(1, 4);
    route.slice_length = route_step;
    test_support::ai::PlaceRoute(ai_.image(), route);
    car_ = ai_.PlaceCar(kSlot, {.steer_angle = 0.1875f, .steer_weight_sin = 1.75f, .steer_weight_cos = -0.8125f});
    image().Write<uint32_t>(driver_ + dr::kSlot, kSlot);
    image().Write<uint32_t>(driver_ + dr::kVehicle, car_);
    // Fills the whole ring, not just the twelve entries of the starting path, so a test may move
    // the head or count and still find points. Slot 8 holds (8, 1.5, 24); the three slopes differ,
    // so a wrong slot or a swapped axis changes the numbers.
    for (int32_t slot = 0; slot < static_cast<int32_t>(pa::kRingEntries); ++slot) {
        const float s = static_cast<float>(slot);
        SetEntryPoint(slot, s, 0.5f + s / 8.0f, 3.0f * s);
    }
    // The car's own fields the steering reads, each a value of its own.
    SetFloat(dr::kPosition + 0, 0.25f);
    SetFloat(dr::kPosition + 4, 0.5f);
    SetFloat(dr::kPosition + 8, -1.5f);
    SetFloat(dr::kHeading, 0.375f);
    SetFloat(dr::kSpeedKmh, 72.0f);
    SetFloat(dr::kYawTerm, 0.03125f);
    SetFloat(dr::kCarValue320, 0.53125f);
    SetFloat(dr::kCarValue316, -0.4375f);
    SetFloat(dr::kAlongOffset, 1.25f);
    // Four words, -7, -11, -15 and -19. Ring coordinates are never negative, so an old target left
    // in place is told apart from a new one.
    for (uint32_t k = 0; k < 16; k += 4) SetFloat(dr::kTargetPoint + k, -7.0f - static_cast<float>(k));
    SetFloat(dr::kCourseError, 0.0625f);
    SetFloat(dr::kTargetAngle, -0.125f);
    SetFloat(dr::kSteeringDemand, 0.75f);
    SetFloat(dr::kSteeringOutput, 0.15625f);
    SetFloat(dr::kSteerAccumulator, 0.0f);
    SetPath(12, 5, 0);
}

void SteerImage::WriteK(uint32_t address, float value) const {
    test_support::physics::WriteK(image(), address, value);
}

uint32_t SteerImage::Path() const { return driver_ + dr::kPath; }

void SteerImage::SetPath(int16_t count, int16_t head, int16_t target) const {
    image().Write<int16_t>(Path() + pa::kEntryCount, count);
    image().Write<int16_t>(Path() + pa::kHeadIndex, head);
    image().Write<int16_t>(Path() + pa::kTargetEntry, target);
}

// Takes a ring slot, not a path index: with the head at 77, path index 1 is slot 78. Nothing wraps
// here, so the caller keeps the slot below kRingEntries.
uint32_t SteerImage::EntryAddress(int32_t slot) const {
    return Path() + pa::kRing + ai_drivers::entry::kSize * static_cast<uint32_t>(slot);
}

void SteerImage::SetEntryPoint(int32_t slot, float x, float y, float z) const {
    image().Write<float>(EntryAddress(slot) + 0, x);
    image().Write<float>(EntryAddress(slot) + 4, y);
    image().Write<float>(EntryAddress(slot) + 8, z);
}

// Leaves the corner count and the corner's other fields, such as its turn sign, as they were; a
// test sets those separately.
void SteerImage::SetCorner(uint32_t i, uint32_t profile, int16_t start, uint32_t kind) const {
    const uint32_t a = Path() + pa::kCorners + co::kSize * i;
    image().Write<uint32_t>(a + co::kProfile, profile);
    // The start index is the second half-word of the field at kCornerId; the first two bytes keep
    // their value.
    image().Write<int16_t>(a + co::kCornerId + 2, start);
    image().Write<uint32_t>(a + co::kCornerKind, kind);
}

void SteerImage::SetCornerCount(int16_t count) const { image().Write<int16_t>(Path() + pa::kCornerCount, count); }

void SteerImage::SetFloat(uint32_t offset, float value) const { image().Write<float>(driver_ + offset, value); }
void SteerImage::SetWord(uint32_t offset, uint32_t word) const { image().Write<uint32_t>(driver_ + offset, word); }
// Reads the image passed in, so a test can look at a run's clone while the fixture's own image
// still holds the starting values.
float SteerImage::Float(const test_support::GuestImage& image, uint32_t offset) const {
    return image.Read<float>(driver_ + offset);
}
uint32_t SteerImage::Word(const test_support::GuestImage& image, uint32_t offset) const {
    return image.Read<uint32_t>(driver_ + offset);
}
void SteerImage::SetCarFloat(uint32_t offset, float value) const { image().Write<float>(car_ + offset, value); }

// The same registers serve every function; only r3 depends on which one is called. The distance
// matters to TargetPoint, whose native form takes it from f1.
PPCContext SteerImage::Entry(Fn fn, double distance) const {
    PPCContext ctx = AiImage::Context();
    // Starting with the flush bits set makes a form that does not clear them differ from one that
    // does.
    ctx.fp_control = kFlushOnEntry;
    const bool on_path = fn == Fn::kTargetPoint || fn == Fn::kIsSlow;
    ctx.r3 = kGarbageHigh | (on_path ? Path() : driver_);
    ctx.r4 = kGarbageHigh | kOut;
    ctx.f1 = distance;
    // Values the callee keeps for its caller, so that a lost restore shows.
    ctx.r30 = 0x1111222233334444ull;
    ctx.r31 = 0x5555666677778888ull;
    ctx.f30 = -3.5;
    ctx.f31 = 6.25;
    return ctx;
}

// Works on a clone, so the starting image stays unchanged and can be run again. The call inside is
// qualified because the member's name hides the free function.
SteerImage::Run SteerImage::RunTranslated(Fn fn, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    steer_test::RunTranslated(fn, run.ctx, run.image.base());
    return run;
}

SteerImage::Run SteerImage::RunNative(Fn fn, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    steer_test::RunNative(fn, run.ctx, run.image.base());
    return run;
}

test_support::DifferentialOutcome SteerImage::Compare(Fn fn, const PPCContext& ctx) const {
    return test_support::RunTwoForms(
        image(), ctx, [fn](PPCContext& c, uint8_t* base) { steer_test::RunTranslated(fn, c, base); },
        [fn](PPCContext& c, uint8_t* base) { steer_test::RunNative(fn, c, base); }, Frames(fn));
}

// Differences are non-fatal failures, so the test goes on and still gets a result. The translated
// form runs once more after the comparison to supply the image and registers returned.
SteerImage::Run SteerImage::ExpectSameForms(Fn fn, const PPCContext& ctx) const {
    for (const auto& difference : Compare(fn, ctx).differences) ADD_FAILURE() << Name(fn) << ": " << difference;
    return RunTranslated(fn, ctx);
}

void RunTranslated(Fn fn, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    // Saved before the call, which may overwrite it.
    const double f1 = ctx.f1;
    switch (fn) {
        case Fn::kSteerToTarget: ai_guest::AiDriver_SteerToTarget(ctx, base); break;
        case Fn::kTargetPoint: ai_guest::AiPath_TargetPoint(ctx, base); break;
        case Fn::kIsSlow: ai_guest::AiPath_IsSlow(ctx, base); break;
        case Fn::kUpdateSteering: ai_guest::AiDriver_UpdateSteering(ctx, base); break;
        case Fn::kUpdateSteerInput: ai_guest::AiDriver_UpdateSteerInput(ctx, base); break;
        case Fn::kAccumulateSteer: ai_guest::AiDriver_AccumulateSteer(ctx, base); break;
    }
    if (KeepsF1(fn)) ctx.f1 = f1;
}

// Natives that use a stack frame are given its address, the caller's r1 less the frame size, as
// the translated code would have it after its prologue. UpdateSteerInput has no frame and gets r1
// as it is.
void RunNative(Fn fn, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    // IsSlow does no float work: its translated form leaves the flush bits.
    if (fn != Fn::kIsSlow) guest::ClearFlushMode(ctx);
    const uint32_t r3 = Low(ctx.r3), r1 = Low(ctx.r1);
    switch (fn) {
        case Fn::kSteerToTarget: ctx.r3 = ai_drivers::SteerToTarget(base, r3, r1 - sf::kSteerToTarget); return;
        case Fn::kTargetPoint:
            ctx.r3 = ai_drivers::TargetPoint(base, r3, Low(ctx.r4), static_cast<float>(ctx.f1));
            return;
        case Fn::kIsSlow: ctx.r3 = ai_drivers::IsSlow(base, r3); return;
        case Fn::kUpdateSteering:
            ai_drivers::UpdateSteering(base, r3, r1 - sf::kUpdateSteering);
            // The translated form leaves IsSlow's answer, which the corner
            // steering does not change.
            ctx.r3 = ai_drivers::IsSlow(base, r3 + dr::kPath);
            return;
        case Fn::kUpdateSteerInput: ai_drivers::UpdateSteerInput(base, r3, r1); return;
        case Fn::kAccumulateSteer: ai_drivers::AccumulateSteer(base, r3); return;
    }
}

// Lists the stack words a comparison ignores. The UpdateSteering mask covers its own frame only; a
// case that goes on into the corner steering has to add the frames below it.
test_support::ScratchMask Frames(Fn fn) {
    switch (fn) {
        case Fn::kSteerToTarget:
            return test_support::physics::FrameWords(
                kEntryR1, {GuestFrame{.depth = 0, .size = sf::kSteerToTarget, .saved_bytes = sf::kSteerToTargetSaved}});
        case Fn::kUpdateSteering:
            return test_support::physics::FrameWords(
                kEntryR1, {GuestFrame{.depth = 0, .size = sf::kUpdateSteering, .saved_bytes = sf::kUpdateSteeringSaved}});
        // An empty mask: for the remaining functions every stack word is compared.
        default: return {};
    }
}

}  // namespace steer_test
