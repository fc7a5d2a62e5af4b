/*
 * Builds the guest memory that the avoidance tests run on and wraps each function under test as a
 * callable taking a context and a memory base. The constructor lays down defaults, the setters
 * overwrite single parts of the image, and Context supplies the entry registers. Compare then runs
 * both forms and yields their differences for ExpectSame, while RunOne runs one form on a clone so
 * that its results can be read. Path entries have no defaults, so a test places them itself. The
 * mask builders describe the stack words that belong to the translated frames, and each one fits a
 * particular entry function.
 */
#include "avoid_fixture.h"

#include <gtest/gtest.h>

#include "ai_avoid_guest.h"
#include "ai_drivers/guest_globals.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"

namespace avoid_test {
namespace {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace ot = ai_drivers::other;
namespace af = ai_drivers::avoid_frames;
using test_support::physics::GuestFrame;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Context sets the flush bits on entry, so they are cleared here before the native runs.
// Translated leaves them as the context has them.
Form Native(std::function<void(PPCContext&, uint8_t*)> call) {
    return [call](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        call(c, base);
    };
}

// Each saved register takes 8 bytes, so 8 general and 2 floating-point registers give 80 saved
// bytes. The depth is counted down from kEntryR1.
constexpr GuestFrame Frame(uint32_t depth, uint32_t size, unsigned gprs, unsigned fprs = 0) {
    return GuestFrame{.depth = depth, .size = size, .saved_bytes = 8 * (gprs + fprs)};
}

}  // namespace

AvoidImage::AvoidImage(ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    SetRacerCount(7);
    // PlaceEntries spaces the slices by this same step, which keeps gaps and entries in agreement:
    // a gap of -6 spans three steps of 2.
    image().Write<float>(kRoute + 8, kStep);
    image().Write<uint32_t>(ai_drivers::kRouteWord, kRoute);
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot)
        image().Write<uint32_t>(Driver(slot) + dr::kSlot, slot);
    // The path points back to its driver, because AvoidOthers is handed only the path in r3.
    image().Write<uint32_t>(Path() + pa::kOwner, Driver());
    SetList({});
    SetOwn({});
}

// Reads the head from the image on each call, so the result moves when the head changes. With the
// head at 78, entry 3 is ring slot 81 % 80 = 1. The remainder is signed, so head + i must not be
// negative.
uint32_t AvoidImage::Entry(int i) const {
    const int16_t head = image().Read<int16_t>(Path() + pa::kHeadIndex);
    const int32_t slot = (head + i) % static_cast<int32_t>(pa::kRingEntries);
    return Path() + pa::kRing + static_cast<uint32_t>(slot) * en::kSize;
}

uint32_t AvoidImage::OtherRecord(uint32_t slot) const { return Driver() + dr::kOthers + ot::kSize * slot; }

void AvoidImage::SetRacerCount(int32_t count) const {
    image().Write<int32_t>(test_support::ai::kRaceObject + ai_drivers::race::kRacerCount, count);
    image().Write<uint32_t>(ai_drivers::kRaceObjectWord, test_support::ai::kRaceObject);
}

void AvoidImage::SetOwn(const OwnCar& own) const {
    const uint32_t d = Driver();
    image().Write<float>(d + dr::kLateralOffset, own.lateral);
    image().Write<float>(d + dr::kCrossHalfWidth, own.half_width);
    image().Write<float>(d + dr::kSpeedKmh, own.speed_kmh);
    image().Write<float>(d + dr::kCarFactor136, own.factor);
    image().Write<float>(d + dr::kSteeringDemand, own.steering);
    image().Write<float>(d + dr::kSpeedCapA, own.cap_a);
    image().Write<float>(d + dr::kSpeedCapB, own.cap_b);
    image().Write<uint32_t>(Path() + pa::kPlanMode, own.plan_mode);
    image().Write<float>(Path() + pa::kStepTime, own.step_time);
}

void AvoidImage::PlaceEntries(const std::vector<EntryValues>& entries, int16_t head, uint8_t lanes, float width,
                              int16_t line_count) const {
    // The head has to be written before the loop, since Entry() reads it back to find each ring
    // slot.
    image().Write<int16_t>(Path() + pa::kHeadIndex, head);
    SetEntryCount(static_cast<int16_t>(entries.size()));
    image().Write<int16_t>(Path() + pa::kLineCount, line_count);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Slices are numbered by entry, not by ring slot, so the head does not move them. Entry 4
        // gets the slice with centre x 1 and z 8.
        const uint32_t s = kSlices + kSliceSize * static_cast<uint32_t>(i);
        image().Write<float>(s + 0, 0.25f * static_cast<float>(i));
        image().Write<float>(s + 8, kStep * static_cast<float>(i));
        image().Write<float>(s + 12, width);
        image().Write<float>(s + 36, 1.0f);
        image().Write<float>(s + 40, 0.0f);
        image().Write<uint8_t>(s + 56, lanes);
        const uint32_t e = Entry(static_cast<int>(i));
        image().Write<int32_t>(e + en::kEntryLane, entries[i].lane);
        image().Write<float>(e + en::kFrameShift, entries[i].shift);
        image().Write<float>(e + en::kLowBound, entries[i].low);
        image().Write<float>(e + en::kHighBound, entries[i].high);
        image().Write<uint32_t>(e + en::kSliceRecord, s);
    }
}

void AvoidImage::SetEntryCount(int16_t count) const { image().Write<int16_t>(Path() + pa::kEntryCount, count); }

// Fills two records: the car's own driver record and driver 0's record about it. The car is not
// put on the reaction list; SetList does that. Slot 0 would overwrite driver 0's own offset and
// half width.
void AvoidImage::PlaceOther(const OtherCar& car) const {
    const uint32_t o = Driver(car.slot);
    image().Write<float>(o + dr::kPosition + 0, car.x);
    image().Write<float>(o + dr::kPosition + 8, car.z);
    image().Write<float>(o + dr::kLateralOffset, car.lateral);
    image().Write<float>(o + dr::kCrossHalfWidth, car.half_width);
    const uint32_t e = OtherRecord(car.slot);
    image().Write<float>(e + ot::kGap, car.gap);
    image().Write<float>(e + ot::kClosingRate, car.closing);
    image().Write<float>(e + ot::kReactionScale, car.scale);
    image().Write<float>(e + ot::kOtherSpeed, car.speed);
    image().Write<uint16_t>(e + ot::kRelation, car.relation);
    image().Write<int16_t>(e + ot::kMeetEntry, car.meet);
    image().Write<uint16_t>(e + ot::kReactionFlags, car.flags);
}

// Clears every position first, so a shorter list leaves nothing of an earlier one. A -1 may also
// be given between slots, as in {1, -1, 2, 3}.
void AvoidImage::SetList(std::initializer_list<int32_t> slots) const {
    for (uint32_t i = 0; i < ai_drivers::kDriverCount; ++i)
        image().Write<int32_t>(Driver() + dr::kReactionList + 4 * i, -1);
    uint32_t i = 0;
    for (const int32_t slot : slots) image().Write<int32_t>(Driver() + dr::kReactionList + 4 * i++, slot);
}

// Each word holds its own offset, 0x5A0001FC at +0x1FC for instance, so a word copied to another
// place shows up as well as an overwritten one. kEntryR1 lies 0x400 below the stack top, which
// bounds the size.
void AvoidImage::FillStackAbove(uint32_t bytes) const {
    for (uint32_t at = 0; at < bytes; at += 4) image().Write<uint32_t>(kEntryR1 + at, 0x5A000000u + at);
}

PPCContext AvoidImage::Context(uint64_t r3, uint64_t r4, uint64_t r5) {
    PPCContext ctx = AiImage::Context();
    ctx.r1 = kEntryR1;
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    // Values a caller keeps in the registers the translated forms save.
    for (int k = 24; k < 32; ++k) ctx.gpr(k) = 0x1111000000000000ull + k;
    ctx.f30 = 0.3125;
    ctx.f31 = -1.75;
    ctx.f1 = 0.8125;
    return ctx;
}

test_support::DifferentialOutcome AvoidImage::Compare(const PPCContext& ctx, const Form& translated, const Form& native,
                                                      const test_support::ScratchMask& mask) const {
    return test_support::RunTwoForms(image(), ctx, translated, native, mask);
}

// The form works on a clone and a copied context, so the fixture's image keeps its state from
// before the run and tests can compare against it.
AvoidImage::Run AvoidImage::RunOne(const PPCContext& ctx, const Form& form) const {
    Run run{image().Clone(), ctx};
    form(run.ctx, run.image.base());
    return run;
}

Form Translated(void (*function)(PPCContext& __restrict, uint8_t*)) {
    return [function](PPCContext& c, uint8_t* base) { function(c, base); };
}

// The native does not move r1, so the frame address is computed here and passed in. From kEntryR1
// it equals kAvoidFrame, where tests look for the measure records.
Form NativeAvoidOthers() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::AvoidOthers(base, Low(c.r3), Low(c.r1) - af::kAvoidOthers);
    });
}
Form NativeChooseSide() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::ChooseSideForOther(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r1) - af::kChooseSide);
    });
}
Form NativeAvoidOnLeft() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::AvoidOnLeft(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r1) - af::kAvoidOnSide);
    });
}
Form NativeAvoidOnRight() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::AvoidOnRight(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r1) - af::kAvoidOnSide);
    });
}
// This function takes no frame and its wrapper assigns no result, so r3 keeps its entry value.
Form NativeAdjustForOther() {
    return Native(
        [](PPCContext& c, uint8_t* base) { ai_drivers::AdjustForOther(base, Low(c.r3), Low(c.r4), Low(c.r5)); });
}

// The frames opened directly by AvoidOthers all start at the same depth and overlap. The side
// frame is listed twice because it can lie directly below AvoidOthers or below ChooseSideForOther,
// at two different depths.
test_support::ScratchMask AvoidFrames() {
    const uint32_t below = af::kAvoidOthers;
    return test_support::physics::FrameWords(
        kEntryR1,
        {Frame(0, af::kAvoidOthers, af::kAvoidOthersGprs),
         Frame(below, af::kMeasureOthers, af::kMeasureOthersGprs, af::kMeasureOthersFprs),
         Frame(below, af::kChooseSide, af::kChooseSideGprs), Frame(below, af::kAvoidByLane, af::kAvoidByLaneGprs),
         Frame(below, af::kAvoidOnSide, af::kAvoidOnSideGprs, af::kAvoidOnSideFprs),
         Frame(below + af::kChooseSide, af::kAvoidOnSide, af::kAvoidOnSideGprs, af::kAvoidOnSideFprs)});
}

test_support::ScratchMask ChooseFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {Frame(0, af::kChooseSide, af::kChooseSideGprs),
                   Frame(af::kChooseSide, af::kAvoidOnSide, af::kAvoidOnSideGprs, af::kAvoidOnSideFprs)});
}

test_support::ScratchMask SideFrames() {
    return test_support::physics::FrameWords(kEntryR1,
                                             {Frame(0, af::kAvoidOnSide, af::kAvoidOnSideGprs, af::kAvoidOnSideFprs)});
}

// ADD_FAILURE does not stop the test, so every difference is reported and the checks that follow
// still run.
void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace avoid_test
