/*
 * Builds the guest memory, the entry context and the stack mask that the tick suites run on. A
 * TickImage starts with its tables, route and driver records in place; racers, the race order,
 * filler words and guards are then written into the same image, which tests clone before a run.
 * RecordingSteps stands in for the update steps and logs into guest memory, so each clone carries
 * its own log. The frame helpers mirror the call tree below UpdateAll, giving each callee a depth
 * that is the sum of the frames above it.
 */
#include "tick_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/skill.h"
#include "ai_drivers/tick.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "support/ai_route.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"

namespace tick_test {
namespace {

namespace dr = ai_drivers::driver;
namespace ot = ai_drivers::other;
namespace of = ai_drivers::others_frames;
namespace rf = ai_drivers::reading_frames;
namespace sf = ai_drivers::skill_frames;
namespace tf = ai_drivers::tick_frames;
using test_support::physics::AddFrameWords;
using test_support::physics::GuestFrame;

constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set

// A read of the car against a slice, at `depth`: ReadVehicle and the two
// steps below it.
void AddReadVehicle(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrameWords(mask, kEntryR1, {depth, rf::kReadVehicle, rf::kReadVehicleSaved});
    AddFrameWords(mask, kEntryR1, {depth + rf::kReadVehicle, rf::kUpdateHalfWidth, rf::kUpdateHalfWidthSaved});
    AddFrameWords(mask, kEntryR1, {depth + rf::kReadVehicle, rf::kUpdateAgainstPlayer, rf::kUpdateAgainstPlayerSaved});
}

// Observe's frame at `depth` and those of what it calls.
void AddObserve(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrameWords(mask, kEntryR1, {depth, tf::kStep, tf::kStepSaved});
    // Observe's callees run one after another, so they share this depth and their frames overlap
    // on the same stack words.
    const uint32_t below = depth + tf::kStep;
    AddFrameWords(mask, kEntryR1, {below, ai_drivers::frames::kUpdateLane, rf::kUpdateLaneSaved});
    AddReadVehicle(mask, below);
    AddFrameWords(mask, kEntryR1, {below, rf::kReadVehicleOwnSlice, rf::kReadVehicleOwnSliceSaved});
    // ReadVehicle can also be reached through ReadVehicleOwnSlice, one frame deeper, so its words
    // are added at both depths.
    AddReadVehicle(mask, below + rf::kReadVehicleOwnSlice);
    AddFrameWords(mask, kEntryR1, {below, sf::kUpdate, sf::kUpdateSaved});
    AddFrameWords(mask, kEntryR1, {below + sf::kUpdate, sf::kTrigger, sf::kTriggerSaved});
    AddFrameWords(mask, kEntryR1, {below + sf::kUpdate, sf::kCall, sf::kSetSourceSaved});
    AddFrameWords(mask, kEntryR1, {below, tf::kProgressFlags, tf::kProgressFlagsSaved});
}

}  // namespace

TickImage::TickImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    ai_.PlaceVehicleTable();
    ai_.PlaceCarInputs();
    ai_.PlaceRaceData();
    ai_.PlaceRaceRules();
    ai_.PlaceProgressConditions();
    test_support::ai::PlaceRoute(ai_.image(), test_support::course::StraightChain(kSections, kSlices));
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        const uint32_t d = Driver(slot);
        image().Write<uint32_t>(d + dr::kSlot, slot);
        // The path lies inside the driver record, and this word points back to that record; code
        // given only the path finds the driver, and so the car, through it.
        image().Write<uint32_t>(d + dr::kPath + ai_drivers::path::kOwner, d);
        // Records start with kStepB while PlaceRacer defaults to kStepA, so a step run for a
        // record that was never placed leaves a different r3.
        image().Write<uint32_t>(d + dr::kUpdateEntry, kStepB);
    }
}

// Relies on the slot and owner words the constructor wrote; only the car and the step are set
// here.
uint32_t TickImage::PlaceRacer(uint32_t slot, const CarValues& values, uint32_t step) const {
    const uint32_t d = Driver(slot);
    const uint32_t car = ai_.PlaceCar(slot, values);
    image().Write<uint32_t>(d + dr::kVehicle, car);
    image().Write<uint32_t>(d + dr::kUpdateEntry, step);
    return d;
}

void TickImage::PlaceRace(const std::vector<int32_t>& slots, std::optional<int32_t> count) const {
    std::vector<test_support::ai::RacerValues> racers;
    for (const int32_t slot : slots) racers.push_back({.slot = slot});
    ai_.PlaceRace(racers, count);
}

void TickImage::FillOthers() const {
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        const uint32_t d = Driver(slot);
        // Mixes slot and offset into the word so that a misplaced write shows: slot 2 at an offset
        // of 0x100 would hold 0x3E021100. The reaction list itself is left untouched.
        for (uint32_t at = dr::kOthers; at < dr::kReactionList; at += 4)
            image().Write<uint32_t>(d + at, 0x3E000000u + slot * 0x10000u + at * 0x11u);
    }
}

void TickImage::FillGuards() const {
    const uint32_t table = Driver(0);
    for (uint32_t k = 0; k < kGuardBytes; k += 4) {
        image().Write<uint32_t>(table - kGuardBytes + k, kGuardWord);
        image().Write<uint32_t>(table + ai_drivers::kDriverTableSize + k, kGuardWord);
    }
}

// Addresses come from this image but the words from `other`, which therefore has to share its
// layout, as a clone does.
bool TickImage::GuardsIntact(const test_support::GuestImage& other) const {
    const uint32_t table = Driver(0);
    for (uint32_t k = 0; k < kGuardBytes; k += 4) {
        if (other.Read<uint32_t>(table - kGuardBytes + k) != kGuardWord) return false;
        if (other.Read<uint32_t>(table + ai_drivers::kDriverTableSize + k) != kGuardWord) return false;
    }
    return true;
}

RecordingSteps::RecordingSteps(const test_support::GuestImage& image) : fakes_(image) {
    for (const uint32_t step : {kStepA, kStepB}) {
        // `step` is captured by value because the fake runs long after the loop variable is gone.
        fakes_.Bind(step, [step](PPCContext& c, uint8_t* base) {
            const uint32_t record = static_cast<uint32_t>(c.r3);
            const uint32_t n = guest::load_be<uint32_t>(base, kStepLog);
            // Entry n goes at +4 + 4n, behind the count, so the third call (n = 2) writes at +12.
            guest::store_be<uint32_t>(base, kStepLog + 4 + 4 * n, record);
            guest::store_be<uint32_t>(base, kStepLog, n + 1);
            c.r3 = ResultFor(step, record);
            c.f1 = -3.5;  // a step leaves an f1 of its own
        });
    }
}

// The non-zero upper half exposes an r3 cut to 32 bits. The XOR touches the low 16 bits only:
// record 0x44001000 under kStepA gives 0x5A5A00004400C100.
uint64_t RecordingSteps::ResultFor(uint32_t step, uint32_t record) {
    return 0x5A5A000000000000ull | (record ^ (step & 0xFFFFu));
}

std::vector<uint32_t> RecordingSteps::Log(const test_support::GuestImage& image) {
    std::vector<uint32_t> log;
    const uint32_t n = image.Read<uint32_t>(kStepLog);
    // The cap of 64 keeps a corrupted count from running the read away; later entries are dropped.
    for (uint32_t k = 0; k < n && k < 64; ++k) log.push_back(image.Read<uint32_t>(kStepLog + 4 + 4 * k));
    return log;
}

PPCContext Entry() {
    PPCContext ctx = AiImage::Context();
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = 0xDEADBEEF00C0FFEEull;
    // Differs from the -3.5 a recording step leaves, so a tick that fails to restore f1 is
    // noticed.
    ctx.f1 = 0.8125;
    return ctx;
}

test_support::ScratchMask UpdateAllFrames(bool observe) {
    test_support::ScratchMask mask;
    constexpr uint32_t kFrame = ai_drivers::frames::kUpdateAll;
    AddFrameWords(mask, kEntryR1, {0, kFrame, tf::kUpdateAllSaved});
    AddFrameWords(mask, kEntryR1, {kFrame, of::kCompareWith, of::kCompareWithSaved});
    AddFrameWords(mask, kEntryR1, {kFrame + of::kCompareWith, of::kMirror, of::kMirrorSaved});
    if (observe) {
        AddFrameWords(mask, kEntryR1, {kFrame, tf::kStep, tf::kStepSaved});  // ObserveFirst
        AddObserve(mask, kFrame);                                            // Observe as the step
        // ObserveFirst calls Observe from within its own frame, which puts the whole tree one step
        // frame lower than when Observe is the record's step.
        AddObserve(mask, kFrame + tf::kStep);                                // Observe from ObserveFirst
    }
    return mask;
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // ADD_FAILURE does not end the test, so every difference is reported and the caller's later
    // checks still run.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace tick_test
