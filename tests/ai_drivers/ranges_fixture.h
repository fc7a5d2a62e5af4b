// What the suites of the path entry ranges share: an AI image with one
// driver and its path, route slices of their own (only their lowest and
// highest lateral offsets are read), entries placed with chosen limits,
// bounds and shifts, and both forms of each function run by direct call from
// the frame a guest caller would hand them.
//
// The test's r1 stands for the caller: the path update's frame, whose word
// +80 holds the range count, and the extension's, whose words +92 and +96
// hold the margin and the margin cap.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"

namespace ranges_test {

using Form = std::function<void(PPCContext&, uint8_t*)>;
using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kCountWord = kEntryR1 + 80;   // the range count in the path update's frame
inline constexpr uint32_t kMarginWord = kEntryR1 + 92;  // the extension's margin
inline constexpr uint32_t kCapWord = kEntryR1 + 96;     // and its cap
inline constexpr uint32_t kSlices = 0x44200000u;        // the test's route slices, 84 bytes apart
inline constexpr uint32_t kSliceSize = 84;
inline constexpr uint32_t kSlot = 2;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;

// One entry's interval words; unset fields keep what the image holds.
struct Interval {
    float low_limit = 0.0f, high_limit = 0.0f, low_bound = 0.0f, high_bound = 0.0f;
};

// An AiCorner's two fields the ranges read.
struct CornerSide {
    int16_t start_index = 0;
    float turn_sign = 0.0f;
};

class RangesImage {
public:
    explicit RangesImage(ConstantSet set = ConstantSet::kScrambled, int16_t head = 0);

    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    float K(uint32_t address) const { return ai_.K(address); }
    uint32_t Driver() const { return driver_; }
    uint32_t Path() const { return path_; }
    // Entry i of the path (ring slot (head + i) mod 80).
    uint32_t Entry(int i) const;
    // Slice k of the test's slices, with its lowest and highest offsets.
    uint32_t PlaceSlice(int k, float lowest, float highest) const;

    void SetEntryCount(int16_t count) const;
    void SetInterval(int i, const Interval& interval) const;
    static Interval ReadIntervalOf(const test_support::GuestImage& image, uint32_t entry);
    void SetShift(int i, float shift) const;
    void SetSlice(int i, uint32_t slice) const;
    // `count` entries from 0, each on its own slice of offsets lowest ..
    // highest, their limits and bounds `interval`, their shift `shift`.
    void PlaceEntries(int count, const Interval& interval, float lowest, float highest, float shift = 0.0f) const;
    // Every entry word the ranges could write set to a word of its own.
    void FillRing() const;

    void SetCorners(std::initializer_list<CornerSide> corners) const;
    void SetOwnerCar(float steering_demand, float cross_half_width, float reach) const;
    void SetPlanMode(uint32_t mode) const;
    void SetWord(uint32_t address, float value) const { image().Write<float>(address, value); }
    void SetWordBits(uint32_t address, uint32_t bits) const { image().Write<uint32_t>(address, bits); }

    // A context at the test's r1 with the flush bits set.
    PPCContext Context() const;

    // Both forms from one start; the mask is the translated frames' back
    // chains, saved LRs and register saves.
    test_support::DifferentialOutcome Compare(const PPCContext& ctx, const Form& translated, const Form& native,
                                              const test_support::ScratchMask& mask = {}) const;
    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunOne(const PPCContext& ctx, const Form& form) const;

private:
    AiImage ai_;
    uint32_t driver_ = 0;
    uint32_t path_ = 0;
};

// The two forms of each function. The natives run as their native callers
// reach them (the flush bits already clear) and leave in r3 what the
// translated function leaves.
Form Translated(void (*function)(PPCContext& __restrict, uint8_t*));
Form NativeSetRanges();
Form NativeWiden();
Form NativeKeepToCornerSide();
Form NativeNarrowToOther();
Form NativeNarrowBehind();
Form NativeNarrowToOtherEx();

test_support::ScratchMask SetRangesFrames();
test_support::ScratchMask NarrowBehindFrames();

void ExpectSame(const test_support::DifferentialOutcome& outcome);

// An interval's words as they read in a failure.
std::string Describe(const Interval& interval);

}  // namespace ranges_test
