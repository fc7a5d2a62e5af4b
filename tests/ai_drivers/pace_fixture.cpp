/*
 * Builds guest memory for one driver among the other cars, then runs a chosen pace step on it in
 * translated or native form. The constructor writes neutral defaults, a test overrides single
 * fields through the setters, and Entry makes the registers that point at the result. The member
 * runs clone the image and copy the registers first, so one prepared image can serve many runs;
 * the free functions of the same names work directly on the memory they are given. Compare runs
 * both forms from the same start and leaves out the stack words that Frames lists for the step.
 */
#include "pace_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/pace.h"
#include "ai_drivers/records.h"
#include "ai_pace_guest.h"
#include "guest/fp_mode.h"
#include "support/scoped_switch.h"

namespace pace_test {
namespace {

namespace dr = ai_drivers::driver;
namespace o = ai_drivers::other;
namespace pf = ai_drivers::pace_frames;
using test_support::physics::GuestFrame;

// Drops the upper half of a 64-bit register, so garbage there never reaches a native step's
// address arguments.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

std::string Name(Step step) {
    switch (step) {
        case Step::kPickTarget: return "PickTarget";
        case Step::kPickTargetBehind: return "PickTargetBehind";
        case Step::kUpdateState: return "UpdateState";
        case Step::kState2: return "UpdateState2";
        case Step::kState3: return "UpdateState3";
        case Step::kState4: return "UpdateState4";
        case Step::kState5: return "UpdateState5";
        case Step::kState6: return "UpdateState6";
    }
    return "?";
}

// Rises by 7.25 per slot from 41: slot 4 gets 41 + 29 = 70 km/h.
float DefaultSpeed(uint32_t slot) { return 41.0f + 7.25f * static_cast<float>(slot); }

PaceImage::PaceImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        image().Write<uint32_t>(Record(slot) + dr::kSlot, slot);
        // Far from every threshold, so that only the gaps a test sets count.
        SetGap(slot, 1000.0f + static_cast<float>(slot));
        // The driver's own slot is left out because SetOwn fills the same speed and half-length
        // fields of that record just below. The half-lengths differ by slot too: slot 4 gets 2.0 +
        // 0.5 = 2.5.
        if (slot != kSlot) SetOther(slot, DefaultSpeed(slot), 0, 2.0f + 0.125f * static_cast<float>(slot));
    }
    SetOwn(77.5f, 2.375f, 0.0625f);
    SetTargetIndex(-1);
    SetTargetSpeed(95.0f);
    PlaceRace();
}

uint32_t PaceImage::Record(uint32_t slot) const { return ai_.Driver(slot); }
uint32_t PaceImage::TargetSpeed() const { return Driver() + dr::kTargetSpeed; }

// The seven racers are placed whatever `count` says, so a test can state a count that disagrees
// with them.
void PaceImage::PlaceRace(std::optional<int32_t> count) const {
    std::vector<test_support::ai::RacerValues> racers;
    for (int32_t slot = 0; slot < 7; ++slot) racers.push_back({.slot = slot});
    ai_.PlaceRace(racers, count);
}

// The setters are const because they change guest memory and not the object: a const PaceImage can
// still be altered, and later runs see the change.
void PaceImage::SetState(int32_t state) const { image().Write<int32_t>(Driver() + dr::kState, state); }
void PaceImage::SetMask(uint16_t mask) const { image().Write<uint16_t>(Driver() + dr::kTargetMask, mask); }
void PaceImage::SetTargetIndex(int32_t index) const { image().Write<int32_t>(Driver() + dr::kTargetIndex, index); }
void PaceImage::SetTargetSpeed(float speed) const { image().Write<float>(TargetSpeed(), speed); }

void PaceImage::SetOwn(float speed_kmh, float half_length, float car_factor136) const {
    image().Write<float>(Driver() + dr::kSpeedKmh, speed_kmh);
    image().Write<float>(Driver() + dr::kHalfLength, half_length);
    image().Write<float>(Driver() + dr::kCarFactor136, car_factor136);
}

// The gap sits in the own driver's record, in the entry for `slot`, not in the other car's record.
void PaceImage::SetGap(uint32_t slot, float gap) const {
    image().Write<float>(Driver() + dr::kOthers + o::kSize * slot + o::kGap, gap);
}
// Takes the bits as they are, for patterns such as the quiet NaN 0x7FC00000.
void PaceImage::SetGapWord(uint32_t slot, uint32_t word) const {
    image().Write<uint32_t>(Driver() + dr::kOthers + o::kSize * slot + o::kGap, word);
}

// Writes all three fields on each call. A test that gives only a speed also resets the state to 0
// and the half-length to 2.25, so slot 4 loses its default of 2.5.
void PaceImage::SetOther(uint32_t slot, float speed_kmh, int32_t state, float half_length) const {
    image().Write<float>(Record(slot) + dr::kSpeedKmh, speed_kmh);
    image().Write<int32_t>(Record(slot) + dr::kState, state);
    image().Write<float>(Record(slot) + dr::kHalfLength, half_length);
}

// Reads from the image passed in, normally a run's clone; the fixture's own image still holds the
// value from before the run.
int32_t PaceImage::TargetIndex(const test_support::GuestImage& image) const {
    return image.Read<int32_t>(Driver() + dr::kTargetIndex);
}
uint32_t PaceImage::TargetSpeedWord(const test_support::GuestImage& image) const {
    return image.Read<uint32_t>(TargetSpeed());
}

PPCContext PaceImage::Entry(std::optional<uint32_t> target) const {
    PPCContext ctx = AiImage::Context();
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = Driver();
    // Tests whether an address was given, not its value, so an explicit 0 would be passed on as 0.
    ctx.r4 = target ? *target : TargetSpeed();
    return ctx;
}

PaceImage::Run PaceImage::RunTranslated(Step step, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    // The qualifier is needed: inside the class the plain name finds the member, which hides the
    // free function.
    pace_test::RunTranslated(step, run.ctx, run.image.base());
    return run;
}

PaceImage::Run PaceImage::RunNative(Step step, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    pace_test::RunNative(step, run.ctx, run.image.base());
    return run;
}

test_support::DifferentialOutcome PaceImage::Compare(Step step, const PPCContext& ctx) const {
    return test_support::RunTwoForms(
        image(), ctx, [step](PPCContext& c, uint8_t* base) { pace_test::RunTranslated(step, c, base); },
        [step](PPCContext& c, uint8_t* base) { pace_test::RunNative(step, c, base); }, Frames(step));
}

void RunTranslated(Step step, PPCContext& ctx, uint8_t* base) {
    // Lives until the function returns, so the setting covers the whole step, including whatever
    // it calls.
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    switch (step) {
        case Step::kPickTarget: ai_guest::AiDriver_PickTarget(ctx, base); return;
        case Step::kPickTargetBehind: ai_guest::AiDriver_PickTargetBehind(ctx, base); return;
        case Step::kUpdateState: ai_guest::AiDriver_UpdateState(ctx, base); return;
        case Step::kState2: ai_guest::AiDriver_UpdateState2(ctx, base); return;
        case Step::kState3: ai_guest::AiDriver_UpdateState3(ctx, base); return;
        case Step::kState4: ai_guest::AiDriver_UpdateState4(ctx, base); return;
        case Step::kState5: ai_guest::AiDriver_UpdateState5(ctx, base); return;
        case Step::kState6: ai_guest::AiDriver_UpdateState6(ctx, base); return;
    }
}

// As the native drive reaches them: the flush bits clear, the registers' low
// words in, the r3 the native answers written back.
void RunNative(Step step, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    guest::ClearFlushMode(ctx);
    // Both addresses are taken before the call, since the answer then overwrites r3.
    const uint32_t d = Low(ctx.r3), target = Low(ctx.r4);
    switch (step) {
        case Step::kPickTarget: ctx.r3 = ai_drivers::PickTarget(base, d); return;
        case Step::kPickTargetBehind: ctx.r3 = ai_drivers::PickTargetBehind(base, d); return;
        case Step::kUpdateState: ctx.r3 = ai_drivers::UpdateState(base, d, target); return;
        case Step::kState2: ctx.r3 = ai_drivers::UpdateState2(base, d, target); return;
        case Step::kState3: ctx.r3 = ai_drivers::UpdateState3(base, d, target); return;
        case Step::kState4: ctx.r3 = ai_drivers::UpdateState4(base, d, target); return;
        case Step::kState5: ctx.r3 = ai_drivers::UpdateState5(base, d, target); return;
        case Step::kState6: ctx.r3 = ai_drivers::UpdateState6(base, d, target); return;
    }
}

test_support::ScratchMask Frames(Step step) {
    const GuestFrame step_frame{.depth = 0, .size = pf::kStateStep, .saved_bytes = pf::kStateStepSaved};
    const GuestFrame state3{.depth = 0, .size = pf::kUpdateState3, .saved_bytes = pf::kUpdateState3Saved};
    // Takes the frame by value, so the depth 0 originals stay as they are.
    auto at = [](GuestFrame frame, uint32_t depth) {
        frame.depth = depth;
        return frame;
    };
    switch (step) {
        case Step::kPickTarget:
        // Nothing is masked for the picks, so a difference in any stack word they leave would
        // count.
        case Step::kPickTargetBehind: return {};
        case Step::kState2:
        case Step::kState4: return test_support::physics::FrameWords(kEntryR1, {step_frame});
        case Step::kState3: return test_support::physics::FrameWords(kEntryR1, {state3});
        case Step::kState5:
        case Step::kState6: return test_support::physics::FrameWords(kEntryR1, {step_frame});
        case Step::kUpdateState: {
            // A step called by the dispatch has its frame directly under the dispatch's own, so
            // its depth is that frame's size. Which step runs depends on the state in guest
            // memory, not on `step`, so both callee layouts are masked.
            constexpr uint32_t below = pf::kUpdateState;
            return test_support::physics::FrameWords(
                kEntryR1, {GuestFrame{.depth = 0, .size = pf::kUpdateState, .saved_bytes = pf::kUpdateStateSaved},
                           at(step_frame, below), at(state3, below)});
        }
    }
    return {};
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // ADD_FAILURE does not stop the test, so every difference is reported; an empty list passes.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace pace_test
