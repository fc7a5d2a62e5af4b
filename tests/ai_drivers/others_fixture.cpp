/*
 * Builds a guest memory image with drivers, cars and their records of each other, and runs the
 * translated and native forms of one function on it. A test places its scenario through
 * OthersImage, makes the argument registers with Entry and passes both forms to Compare. The form
 * wrappers set the native switch to opposite positions for the length of a call and, on the native
 * side, turn registers into plain arguments. The frame masks name the stack areas where the two
 * forms may differ, and ExpectSame turns the remaining differences into test failures.
 */
#include "others_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/flags.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_others_guest.h"
#include "guest/fp_mode.h"
#include "support/ai_route.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace others_test {
namespace {

namespace dr = ai_drivers::driver;
namespace ot = ai_drivers::other;
namespace of = ai_drivers::others_frames;
using test_support::physics::GuestFrame;

// Guest addresses are 32 bits wide while the context's registers hold 64, so the upper half is
// dropped before a native call.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The natives as their native callers reach them: the switch on, so that
// what they call natively takes its native form too.
Form Native(std::function<void(PPCContext&, uint8_t*)> call) {
    // Captures the callable by value because the returned form outlives this function's parameter.
    return [call](PPCContext& c, uint8_t* base) {
        test_support::ScopedSwitch on{FLAGS_native_ai_drivers_storage_(), true};
        // Entry sets the flush bits, and native code expects to run without them: with flushing
        // on, a denormal input could count as zero and change the result.
        guest::ClearFlushMode(c);
        call(c, base);
    };
}

}  // namespace

// Leaves a complete but empty scene: tables, inputs and a straight route, with no racer placed
// yet. Each driver already carries its own slot number, so one that a test never places can still
// be told apart.
OthersImage::OthersImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    ai_.PlaceVehicleTable();
    ai_.PlaceCarInputs();
    test_support::ai::PlaceRoute(ai_.image(), test_support::course::StraightChain(kSections, kSlices));
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot)
        image().Write<uint32_t>(Driver(slot) + dr::kSlot, slot);
}

// A driver holds an array of records indexed by the other car's slot. Record(1, 4) is what driver
// 1 keeps about car 4, and Record(4, 1) is the opposite view at a different address.
uint32_t OthersImage::Record(uint32_t of_slot, uint32_t about) const {
    return Driver(of_slot) + dr::kOthers + ot::kSize * about;
}

// Writes all the fields of Racer, defaults included, so a second call for a slot replaces the
// first instead of adding to it. Single-field edits belong after it.
void OthersImage::PlaceRacer(const Racer& r) const {
    const uint32_t d = Driver(r.slot);
    // Stays zero when the racer has no car, which gives the driver a null vehicle pointer.
    uint32_t car = 0;
    if (r.car) car = ai_.PlaceCar(r.slot, {.section = r.section, .slice = r.slice, .flag_word = r.vehicle_flags});
    image().Write<uint32_t>(d + dr::kSlot, r.slot);
    image().Write<uint32_t>(d + dr::kVehicle, car);
    image().Write<float>(d + dr::kSpeedKmh, r.speed);
    image().Write<float>(d + dr::kHalfLength, r.half_length);
    image().Write<float>(d + dr::kAlongOffset, r.along);
    image().Write<int16_t>(d + dr::kLane, r.lane);
    image().Write<uint32_t>(d + dr::kFlags, r.flags);
    image().Write<int32_t>(d + dr::kState, r.state);
    image().Write<uint16_t>(d + dr::kTargetMask, r.target_mask);
    image().Write<int16_t>(d + dr::kSkill + 14, r.skill14);
    image().Write<int16_t>(d + dr::kSkill + 16, r.skill16);
}

// Changes position and speed only, leaving state, flags, lane and skill as they were. It addresses
// the vehicle by slot and does not follow the driver's vehicle pointer.
void OthersImage::Move(uint32_t slot, int16_t section, int16_t slice, float along, float speed) const {
    const uint32_t car = AiImage::Vehicle(slot);
    image().Write<int16_t>(car + ai_drivers::vehicle::kTrackPosition + 4, section);
    image().Write<int16_t>(car + ai_drivers::vehicle::kTrackPosition + 6, slice);
    image().Write<float>(Driver(slot) + dr::kAlongOffset, along);
    image().Write<float>(Driver(slot) + dr::kSpeedKmh, speed);
}

// Keeps the order of the list. The count is handed on separately, so it need not be derived from
// the number of slots.
void OthersImage::PlaceRace(std::initializer_list<int32_t> slots, std::optional<int32_t> count) const {
    std::vector<test_support::ai::RacerValues> racers;
    for (const int32_t slot : slots) racers.push_back({.slot = slot});
    ai_.PlaceRace(racers, count);
}

// The two words differ only in bit 0x00020000; 0x100 is set in both. The whole word is replaced,
// so other input bits set earlier are lost.
void OthersImage::SignalPass(uint32_t slot, bool on) const {
    image().Write<uint32_t>(AiImage::CarInput(slot), on ? 0x00020100u : 0x00000100u);
}

// Gives neighbouring words different contents, so a read or write at a wrong offset is likely to
// show. For slot 1 and offset 0x100 the word is 0x3E000000 + 0x10000 + 0x1100 = 0x3E011100, a
// small positive float a little above 0.125. Call it before WriteOther, whose values it would
// overwrite.
void OthersImage::FillRecords() const {
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        const uint32_t d = Driver(slot);
        // The AiOther records, the list and the words after it up to the path.
        for (uint32_t at = dr::kOthers; at < dr::kPath; at += 4)
            image().Write<uint32_t>(d + at, 0x3E000000u + slot * 0x10000u + at * 0x11u);
    }
}

// Fields the caller leaves out get the defaults of Other, not the filler from FillRecords. The
// widths differ, with four-byte floats, two-byte integers and a single byte for marked, so bytes
// between the fields keep their old contents.
void OthersImage::WriteOther(uint32_t e, const Other& o) const {
    image().Write<float>(e + ot::kGap, o.gap);
    image().Write<float>(e + ot::kClosingRate, o.closing);
    image().Write<float>(e + ot::kGapStep, o.step);
    image().Write<float>(e + ot::kReactionScale, o.scale);
    image().Write<float>(e + ot::kOtherSpeed, o.speed);
    image().Write<float>(e + ot::kContactTime, o.contact);
    image().Write<uint16_t>(e + ot::kRelation, o.relation);
    image().Write<int16_t>(e + ot::kMeetEntry, o.meet);
    image().Write<uint16_t>(e + ot::kReactionFlags, o.reaction);
    image().Write<uint16_t>(e + ot::kPassTimer, o.timer);
    image().Write<uint8_t>(e + ot::kBothMarked, o.marked);
    image().Write<uint16_t>(e + ot::kRelationFlags, o.relation_flags);
}

PPCContext OthersImage::Entry(uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint64_t r7) {
    PPCContext ctx = AiImage::Context();
    // Both forms start with the flush bits set, as if the caller had just run vector code; each
    // has to cope with that itself.
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    ctx.f1 = 0.8125;  // a caller's value
    return ctx;
}

test_support::DifferentialOutcome OthersImage::Compare(const PPCContext& ctx, const Form& translated,
                                                       const Form& native,
                                                       const test_support::ScratchMask& mask) const {
    return test_support::RunTwoForms(image(), ctx, translated, native, mask);
}

// Runs on a clone of memory and a copy of the registers, so the fixture stays as it was and the
// caller can inspect what a single form left behind.
OthersImage::Run OthersImage::RunOne(const PPCContext& ctx, const Form& form) const {
    Run run{image().Clone(), ctx};
    form(run.ctx, run.image.base());
    return run;
}

// The translated forms with the switch off: the guest functions they call
// (AiDriver::Of among them) run their translated code, not the overrides.
Form Translated(void (*function)(PPCContext& __restrict, uint8_t*)) {
    return [function](PPCContext& c, uint8_t* base) {
        test_support::ScopedSwitch off{FLAGS_native_ai_drivers_storage_(), false};
        // Translated code may use f1 as a scratch register, while the native wrappers never store
        // to it. Restoring it avoids a false difference, but it also means that a function
        // returning a float in f1 can't be checked through this wrapper.
        const double f1 = c.f1;
        function(c, base);
        c.f1 = f1;
    };
}

// The guest stack grows downwards, so r1 minus the frame size is where the translated function's
// own frame would start. The native form gets that address as its last argument, and its result
// goes into r3 like a guest return value.
Form NativeCompareWith() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::CompareWith(base, Low(c.r3), Low(c.r4), Low(c.r1) - of::kCompareWith);
    });
}
Form NativeUpdate() {
    return Native([](PPCContext& c, uint8_t* base) { ai_drivers::UpdateOther(base, Low(c.r3), Low(c.r4), Low(c.r5)); });
}
Form NativeUpdateFlags() {
    return Native([](PPCContext& c, uint8_t* base) { ai_drivers::UpdateOtherFlags(base, Low(c.r3)); });
}
Form NativeMirror() {
    return Native([](PPCContext& c, uint8_t* base) { ai_drivers::MirrorOther(base, Low(c.r3), Low(c.r4), Low(c.r5)); });
}
Form NativeUpdateTimer() {
    return Native(
        [](PPCContext& c, uint8_t* base) { ai_drivers::UpdateOtherTimer(base, Low(c.r3), Low(c.r4), Low(c.r5)); });
}
// As in NativeCompareWith, the last argument is the frame address below r1, here with the size of
// this function's frame.
Form NativeReactToOthers() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::ReactToOthers(base, Low(c.r3), Low(c.r4), Low(c.r1) - of::kReactToOthers);
    });
}
Form NativeKeepsGapFrom() {
    return Native([](PPCContext& c, uint8_t* base) { c.r3 = ai_drivers::KeepsGapFrom(base, Low(c.r3), Low(c.r4)); });
}
Form NativePlanReaction() {
    return Native([](PPCContext& c, uint8_t* base) {
        ai_drivers::PlanReaction(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7));
    });
}

// Depth counts bytes below the entry stack pointer. The mirror frame starts where the CompareWith
// frame ends, so its depth equals that frame's size.
test_support::ScratchMask CompareFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = of::kCompareWith, .saved_bytes = of::kCompareWithSaved},
                   GuestFrame{.depth = of::kCompareWith, .size = of::kMirror, .saved_bytes = of::kMirrorSaved}});
}

// For mirror run directly: its frame then sits at depth 0 and not below a CompareWith frame.
test_support::ScratchMask MirrorFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = of::kMirror, .saved_bytes = of::kMirrorSaved}});
}

// Covers the nested KeepsGapFrom call as well, whose frame lies directly below the one of
// ReactToOthers.
test_support::ScratchMask ReactFrames() {
    return test_support::physics::FrameWords(
        kEntryR1,
        {GuestFrame{.depth = 0, .size = of::kReactToOthers, .saved_bytes = of::kReactToOthersSaved},
         GuestFrame{.depth = of::kReactToOthers, .size = of::kKeepsGapFrom, .saved_bytes = of::kKeepsGapFromSaved}});
}

test_support::ScratchMask KeepsGapFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = of::kKeepsGapFrom, .saved_bytes = of::kKeepsGapFromSaved}});
}

// ADD_FAILURE does not stop the test, so one run lists all the differences; an empty list passes.
void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace others_test
