/*
 * Turns a function under test, translated or native, into one callable shape and builds the guest
 * memory both are run on. The constructor lays down the driver table and the route; a test then
 * places the car and the race, takes registers from Entry and hands them to Compare or RunOne.
 * FillRecord writes over a whole range of the driver's record, so field values a case depends on
 * have to be written after it. The mask functions say which stack words a comparison may overlook.
 */
#include "reading_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/frames.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers_guest.h"
#include "guest/fp_mode.h"
#include "support/route_files.h"

namespace reading_test {
namespace {

namespace rf = ai_drivers::reading_frames;
namespace dr = ai_drivers::driver;
using test_support::physics::GuestFrame;

// Guest addresses are 32 bits wide. Entry puts garbage in the upper half of r3 and r4, so
// 0xA5A5A5A5 above an address has to be cut off before a native gets it.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The adapter's steps around a native.
Form Adapted(std::function<uint32_t(PPCContext&, uint8_t*)> native) {
    // The native is captured by value because the returned Form outlives this call and its
    // parameter.
    return [native](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        // The 32-bit answer widens to 64 bits with a zero upper half, which clears the garbage
        // Entry left there.
        c.r3 = native(c, base);
    };
}

}  // namespace

Form Translated(void (*function)(PPCContext& __restrict, uint8_t*)) {
    return [function](PPCContext& c, uint8_t* base) { function(c, base); };
}

Form TranslatedKeepingF1(void (*function)(PPCContext& __restrict, uint8_t*)) {
    return [function](PPCContext& c, uint8_t* base) {
        // Saved before the call, since the function may overwrite the register.
        const double f1 = c.f1;
        function(c, base);
        c.f1 = f1;
    };
}

Form NativeReadCar() {
    return Adapted([](PPCContext& c, uint8_t* base) { return ai_drivers::ReadCar(base, Low(c.r3)); });
}
// r4 carries the address of the reference slice; a low word of 0 means there is none.
Form NativeReadVehicle() {
    return Adapted([](PPCContext& c, uint8_t* base) { return ai_drivers::ReadVehicle(base, Low(c.r3), Low(c.r4)); });
}
Form NativeReadVehicleOwnSlice() {
    return Adapted([](PPCContext& c, uint8_t* base) { return ai_drivers::ReadVehicleOwnSlice(base, Low(c.r3)); });
}
Form NativeUpdateLane() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        // The native gets the guest address where the frame of the translated form would start:
        // the caller's r1 less the frame size.
        ai_drivers::UpdateLane(base, Low(c.r3), Low(c.r1) - ai_drivers::frames::kUpdateLane);
        // The native returns nothing, so r3 is built here. The subtraction is done in 32 bits and
        // leaves the upper half of r3 zero.
        c.r3 = Low(c.r1) - 48u;
    };
}
// The steps without an adapter, as their native callers reach them (the
// flush bits already clear).
Form NativeUpdateAgainstPlayer() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = ai_drivers::UpdateAgainstPlayer(base, Low(c.r3));
    };
}
Form NativeIsFree() {
    // The flush mode stays as it came, so the IsFree cases enter with the default control word in
    // place of kFlushOnEntry.
    return [](PPCContext& c, uint8_t* base) { c.r3 = ai_drivers::IsFree(base, Low(c.r3)); };
}
Form NativeWrapAngle() {
    return [](PPCContext& c, uint8_t* base) {
        // The angle is a float in guest memory, changed in place at the address in r3; r3 itself
        // is left alone.
        guest::ClearFlushMode(c);
        ai_drivers::WrapAngle(base, Low(c.r3));
    };
}

// An empty mask: no stack word is excused, so any difference on the stack counts.
test_support::ScratchMask ReadCarFrames() { return {}; }

// Depth counts the bytes from the entry r1 down to where a frame starts. The two callees share one
// depth because both sit directly below ReadVehicle's frame.
test_support::ScratchMask ReadVehicleFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = rf::kReadVehicle, .saved_bytes = rf::kReadVehicleSaved},
                   GuestFrame{.depth = rf::kReadVehicle, .size = rf::kUpdateHalfWidth,
                              .saved_bytes = rf::kUpdateHalfWidthSaved},
                   GuestFrame{.depth = rf::kReadVehicle, .size = rf::kUpdateAgainstPlayer,
                              .saved_bytes = rf::kUpdateAgainstPlayerSaved}});
}

// One level deeper than ReadVehicleFrames: ReadVehicle's own frame now starts below the caller's,
// and its callees start below the sum of both sizes.
test_support::ScratchMask OwnSliceFrames() {
    constexpr uint32_t below = rf::kReadVehicleOwnSlice;
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = rf::kReadVehicleOwnSlice, .saved_bytes = rf::kReadVehicleOwnSliceSaved},
                   GuestFrame{.depth = below, .size = rf::kReadVehicle, .saved_bytes = rf::kReadVehicleSaved},
                   GuestFrame{.depth = below + rf::kReadVehicle, .size = rf::kUpdateHalfWidth,
                              .saved_bytes = rf::kUpdateHalfWidthSaved},
                   GuestFrame{.depth = below + rf::kReadVehicle, .size = rf::kUpdateAgainstPlayer,
                              .saved_bytes = rf::kUpdateAgainstPlayerSaved}});
}

test_support::ScratchMask UpdateLaneFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = ai_drivers::frames::kUpdateLane, .saved_bytes = rf::kUpdateLaneSaved}});
}

test_support::ScratchMask AgainstPlayerFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = rf::kUpdateAgainstPlayer, .saved_bytes = rf::kUpdateAgainstPlayerSaved}});
}

ReadingImage::ReadingImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);
    test_support::ai::PlaceRoute(ai_.image(), test_support::course::StraightChain(kRouteSections, kRouteSlices));
}

// Links record and car both by slot number and by guest address. The address is returned so that a
// test can change the car's fields directly.
uint32_t ReadingImage::PlaceOwnCar(const CarValues& values) {
    const uint32_t car = ai_.PlaceCar(kSlot, values);
    image().Write<uint32_t>(driver_ + dr::kSlot, kSlot);
    image().Write<uint32_t>(driver_ + dr::kVehicle, car);
    return car;
}

void ReadingImage::PlaceRaceWithPlayer(uint16_t relation, uint8_t marked, float gap) {
    namespace o = ai_drivers::other;
    ai_.PlaceCar(kPlayerSlot, {.speed = 31.0f, .flag_word = 0x01});
    const std::vector<RacerValues> racers = {{.slot = static_cast<int32_t>(kSlot)},
                                             {.slot = static_cast<int32_t>(kPlayerSlot)}};
    ai_.PlaceRace(racers);
    // The table of other cars is indexed by slot, not by race position, so the player's entry is
    // the one at index 2.
    const uint32_t other = driver_ + dr::kOthers + o::kSize * kPlayerSlot;
    image().Write<float>(other + o::kGap, gap);
    image().Write<uint8_t>(other + o::kBothMarked, marked);
    image().Write<uint16_t>(other + o::kRelationFlags, relation);
}

uint32_t ReadingImage::Slice(int section, int slice) const {
    return test_support::ai::SliceAddress(image(), section, slice);
}

void ReadingImage::FillRecord() const {
    constexpr uint32_t kFirst = dr::kRouteSection, kLast = dr::kStuckCount + 4;
    for (uint32_t at = kFirst; at < kLast; at += 4) {
        // The link to the car survives, so the record can be filled before or after PlaceOwnCar.
        if (at == dr::kVehicle) continue;
        // The value depends on the offset, so a word copied from a wrong field is noticed: offset
        // 0x100 gets 0x3E100100.
        image().Write<uint32_t>(driver_ + at, 0x3E000000u + at * 0x1001u);
    }
}

PPCContext ReadingImage::Entry(uint32_t r4) const {
    PPCContext ctx = AiImage::Context();
    // Entering with the flush bits set shows whether a form clears them.
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = kGarbageHigh | driver_;
    ctx.r4 = kGarbageHigh | r4;
    return ctx;
}

test_support::DifferentialOutcome ReadingImage::Compare(const PPCContext& ctx, const Form& translated,
                                                        const Form& native,
                                                        const test_support::ScratchMask& mask) const {
    return test_support::RunTwoForms(image(), ctx, translated, native, mask);
}

ReadingImage::Run ReadingImage::RunOne(const PPCContext& ctx, const Form& form) const {
    // The form works on a clone, so the starting image stays unchanged for the next form and for
    // ChangedBytes.
    Run run{image().Clone(), ctx};
    form(run.ctx, run.image.base());
    return run;
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // ADD_FAILURE does not end the test, so the whole list of differences is reported.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

uint32_t ChangedBytes(const test_support::GuestImage& a, const test_support::GuestImage& b, uint32_t from,
                      uint32_t length) {
    uint32_t changed = 0;
    // The comparison binds tighter than the addition, so a differing byte adds 1 and an equal one
    // 0.
    for (uint32_t k = 0; k < length; ++k) changed += a.Read<uint8_t>(from + k) != b.Read<uint8_t>(from + k);
    return changed;
}

}  // namespace reading_test
