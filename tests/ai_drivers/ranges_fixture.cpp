/*
 * Sets up one driver's path in a guest memory image and runs the range functions on it in two
 * forms, translated and native. The setters write guest words straight into the shared image, so a
 * later call overwrites an earlier one where they meet. A test then takes a context, puts the
 * arguments in its registers and passes it to a run or a comparison. The wrappers at the end turn
 * those registers into native arguments, so both forms can start from the same context.
 */
#include "ranges_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_ranges_guest.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"

namespace ranges_test {
namespace {

namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace rf = ai_drivers::range_frames;
using test_support::physics::GuestFrame;

// Guest addresses are 32 bits wide while the registers hold 64, so the upper half is dropped.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The native callers have cleared the flush bits before they reach these.
Form Native(std::function<void(PPCContext&, uint8_t*)> call) {
    return [call](PPCContext& c, uint8_t* base) {
        // Context() starts with the flush mode set; Translated() passes it on as it is, so it is
        // cleared here for the native form alone.
        guest::ClearFlushMode(c);
        call(c, base);
    };
}

}  // namespace

RangesImage::RangesImage(ConstantSet set, int16_t head) : ai_(set) {
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);
    path_ = driver_ + ai_drivers::driver::kPath;
    image().Write<uint32_t>(path_ + pa::kOwner, driver_);
    image().Write<int16_t>(path_ + pa::kHeadIndex, head);
}

// Index i counts from the head, not from slot 0, and wraps: with the head at kRingEntries - 2, i =
// 3 gives slot 1. The head is read on each call, so changing it makes the same i name another
// slot. Head plus i must not be negative, as % would keep the sign.
uint32_t RangesImage::Entry(int i) const {
    const int slot = (image().Read<int16_t>(path_ + pa::kHeadIndex) + i) % static_cast<int>(pa::kRingEntries);
    return path_ + pa::kRing + static_cast<uint32_t>(slot) * en::kSize;
}

uint32_t RangesImage::PlaceSlice(int k, float lowest, float highest) const {
    const uint32_t slice = kSlices + kSliceSize * static_cast<uint32_t>(k);
    // The filler goes in first because the two limits overwrite their words of it. It depends on
    // the offset alone: the word at offset 8 is 0x41000008 in each slice.
    for (uint32_t at = 0; at < kSliceSize; at += 4) image().Write<uint32_t>(slice + at, 0x41000000u + at);
    image().Write<float>(slice + ai_drivers::range_fields::kSliceLowest, lowest);
    image().Write<float>(slice + ai_drivers::range_fields::kSliceHighest, highest);
    return slice;
}

void RangesImage::SetEntryCount(int16_t count) const { image().Write<int16_t>(path_ + pa::kEntryCount, count); }

void RangesImage::SetInterval(int i, const Interval& v) const {
    const uint32_t e = Entry(i);
    image().Write<float>(e + en::kLowLimit, v.low_limit);
    image().Write<float>(e + en::kHighLimit, v.high_limit);
    image().Write<float>(e + en::kLowBound, v.low_bound);
    image().Write<float>(e + en::kHighBound, v.high_bound);
}

// Takes the image as an argument so that it can also read the copy a run has changed.
Interval RangesImage::ReadIntervalOf(const test_support::GuestImage& image, uint32_t e) {
    return {image.Read<float>(e + en::kLowLimit), image.Read<float>(e + en::kHighLimit),
            image.Read<float>(e + en::kLowBound), image.Read<float>(e + en::kHighBound)};
}

void RangesImage::SetShift(int i, float shift) const { image().Write<float>(Entry(i) + en::kFrameShift, shift); }

void RangesImage::SetSlice(int i, uint32_t slice) const { image().Write<uint32_t>(Entry(i) + en::kSliceRecord, slice); }

void RangesImage::PlaceEntries(int count, const Interval& interval, float lowest, float highest, float shift) const {
    for (int i = 0; i < count; ++i) {
        SetInterval(i, interval);
        SetShift(i, shift);
        // Each entry gets a slice of its own, numbered like the entry, so changing one slice
        // leaves the other entries alone.
        SetSlice(i, PlaceSlice(i, lowest, highest));
    }
    SetEntryCount(static_cast<int16_t>(count));
}

// Goes by slot, so the head plays no part. Within a slot neighbouring words differ by 0.03125, and
// the same word in the next slot by 0.125. It stops before the slice record, leaving that pointer
// as it was. Call it before setting any word in its range, or the filler replaces the value.
void RangesImage::FillRing() const {
    for (uint32_t slot = 0; slot < pa::kRingEntries; ++slot) {
        const uint32_t e = path_ + pa::kRing + slot * en::kSize;
        for (uint32_t at = en::kLineOffset; at < en::kSliceRecord; at += 4)
            image().Write<float>(e + at, 0.125f * static_cast<float>(slot) + 0.0078125f * static_cast<float>(at));
    }
}

void RangesImage::SetCorners(std::initializer_list<CornerSide> corners) const {
    uint32_t j = 0;
    for (const CornerSide& side : corners) {
        const uint32_t corner = path_ + pa::kCorners + ai_drivers::corner::kSize * j++;
        image().Write<int16_t>(corner + ai_drivers::range_fields::kCornerStartIndex, side.start_index);
        image().Write<float>(corner + ai_drivers::corner::kTurnSign, side.turn_sign);
    }
    // An empty list sets the count to 0 but leaves earlier corner records in memory.
    image().Write<int16_t>(path_ + pa::kCornerCount, static_cast<int16_t>(j));
}

void RangesImage::SetOwnerCar(float steering_demand, float cross_half_width, float reach) const {
    namespace dr = ai_drivers::driver;
    image().Write<float>(driver_ + dr::kSteeringDemand, steering_demand);
    image().Write<float>(driver_ + dr::kCrossHalfWidth, cross_half_width);
    image().Write<float>(driver_ + dr::kReach, reach);
}

void RangesImage::SetPlanMode(uint32_t mode) const { image().Write<uint32_t>(path_ + pa::kPlanMode, mode); }

PPCContext RangesImage::Context() const {
    PPCContext ctx = AiImage::Context();
    ctx.fp_control = kFlushOnEntry;
    return ctx;
}

test_support::DifferentialOutcome RangesImage::Compare(const PPCContext& ctx, const Form& translated,
                                                       const Form& native,
                                                       const test_support::ScratchMask& mask) const {
    return test_support::RunTwoForms(image(), ctx, translated, native, mask);
}

RangesImage::Run RangesImage::RunOne(const PPCContext& ctx, const Form& form) const {
    // The form works on a clone and a copied context, so this image stays as set up for the next
    // form. Results have to be read from the returned Run.
    Run run{image().Clone(), ctx};
    form(run.ctx, run.image.base());
    return run;
}

Form Translated(void (*function)(PPCContext& __restrict, uint8_t*)) {
    return [function](PPCContext& c, uint8_t* base) { function(c, base); };
}

Form NativeSetRanges() {
    return Native([](PPCContext& c, uint8_t* base) {
        // The native function is handed the address of the frame below r1, which lets tests read
        // the side bias and margin there after either form. Its result goes back to r3, where the
        // tests look for it.
        c.r3 = ai_drivers::SetRanges(base, Low(c.r3), Low(c.r4), Low(c.r1) - rf::kSetRanges);
    });
}
Form NativeWiden() {
    // The margin and the bias arrive as addresses in r4 and r5, not as values. Nothing is stored
    // in r3, which still holds the entry afterwards.
    return Native([](PPCContext& c, uint8_t* base) { ai_drivers::Widen(base, Low(c.r3), Low(c.r4), Low(c.r5)); });
}
Form NativeKeepToCornerSide() {
    return Native([](PPCContext& c, uint8_t* base) {
        // r3 is left alone and so still holds the path after the call, as the tests expect of both
        // forms.
        ai_drivers::KeepToCornerSide(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7));
    });
}
Form NativeNarrowToOther() {
    return Native([](PPCContext& c, uint8_t* base) {
        ai_drivers::NarrowToOther(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6));
    });
}
Form NativeNarrowBehind() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::NarrowBehind(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7),
                                        Low(c.r1) - rf::kNarrowBehind);
    });
}
Form NativeNarrowToOtherEx() {
    return Native([](PPCContext& c, uint8_t* base) {
        c.r3 = ai_drivers::NarrowToOtherEx(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7), Low(c.r8),
                                           Low(c.r9));
    });
}

test_support::ScratchMask SetRangesFrames() {
    // Tied to kEntryR1 and not to a context's r1, so it fits only runs that enter with that stack
    // pointer.
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = rf::kSetRanges, .saved_bytes = rf::kSetRangesSaved}});
}

test_support::ScratchMask NarrowBehindFrames() {
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{.depth = 0, .size = rf::kNarrowBehind, .saved_bytes = rf::kNarrowBehindSaved}});
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // ADD_FAILURE does not stop the test, so each difference is reported. The failures all point
    // at this line; a caller that loops over cases needs a SCOPED_TRACE to tell them apart.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// The stream prints six significant digits and no NaN payload, so two intervals that differ in
// their bits can give the same text.
std::string Describe(const Interval& v) {
    std::ostringstream text;
    text << "limits [" << v.low_limit << ", " << v.high_limit << "] bounds [" << v.low_bound << ", " << v.high_bound
         << "]";
    return text.str();
}

}  // namespace ranges_test
