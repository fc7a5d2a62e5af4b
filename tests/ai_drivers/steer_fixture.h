// What the steering suites share: an AI image with the driver table, the
// driver's car in slot kSlot bound to its record, a route whose step the test
// chooses, and the driver's path filled by the test (entry points, head,
// count, corners). Each function runs in its translated form and in its
// native form, as the native drive reaches it (the flush bits cleared, the
// registers' low words in), on copies of one image.
//
// f1: TargetPoint, IsSlow and AccumulateSteer leave it alone in both forms
// and it is compared. SteerToTarget translated leaves the sine of the target
// angle (or the look-ahead distance) there, and UpdateSteering and
// UpdateSteerInput what the corner steering leaves: the drive's f1 is the
// throttle limit's, so for these the translated run puts the caller's f1
// back. r3: the answer for SteerToTarget, TargetPoint and IsSlow; the driver
// (kept) for AccumulateSteer and UpdateSteerInput; IsSlow's answer for
// UpdateSteering, which the native run writes back from the image it left.
#pragma once

#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

namespace steer_test {

using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

enum class Fn { kSteerToTarget, kTargetPoint, kIsSlow, kUpdateSteering, kUpdateSteerInput, kAccumulateSteer };
std::string Name(Fn fn);

inline constexpr uint32_t kSlot = 3;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;               // flush-to-zero and denormals-are-zero set
inline constexpr uint64_t kGarbageHigh = 0x5A5A5A5A00000000ull;  // upper halves the functions do not read
// TargetPoint's out vector when a test calls it directly (not the record's).
inline constexpr uint32_t kOut = 0x44060000u;


class SteerImage {
public:
    explicit SteerImage(ConstantSet set = ConstantSet::kScrambled, float route_step = 2.0f);

    const test_support::GuestImage& image() const { return ai_.image(); }
    // K(a) as the image holds it now (a test may have written a word itself).
    float K(uint32_t address) const { return image().Read<float>(address); }
    void WriteK(uint32_t address, float value) const;
    uint32_t Driver() const { return driver_; }
    uint32_t Path() const;
    uint32_t Car() const { return car_; }

    // The path's count, head slot and target index; every ring slot s holds
    // the point (s, 0.5 + s / 8, 3 s) + `shift` unless a test sets it.
    void SetPath(int16_t count, int16_t head, int16_t target = 0) const;
    void SetEntryPoint(int32_t slot, float x, float y, float z) const;
    uint32_t EntryAddress(int32_t slot) const;
    // Corner i: its profile word, start index and kind; and the corner count.
    void SetCorner(uint32_t i, uint32_t profile, int16_t start, uint32_t kind) const;
    void SetCornerCount(int16_t count) const;

    void SetFloat(uint32_t offset, float value) const;  // a driver field
    void SetWord(uint32_t offset, uint32_t word) const;
    float Float(const test_support::GuestImage& image, uint32_t offset) const;
    uint32_t Word(const test_support::GuestImage& image, uint32_t offset) const;
    void SetCarFloat(uint32_t offset, float value) const;  // a vehicle field

    // r3 = the driver (the path for TargetPoint and IsSlow), r4 = kOut,
    // f1 = distance, r1 = kEntryR1, the flush bits set, garbage upper halves.
    PPCContext Entry(Fn fn, double distance = 0.0) const;

    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunTranslated(Fn fn, const PPCContext& ctx) const;
    Run RunNative(Fn fn, const PPCContext& ctx) const;
    // Both forms from one start: every word, r3, f1 (see above), the flush
    // bits and the stack below r1 but the frames' back chains, LR words and
    // saved registers.
    test_support::DifferentialOutcome Compare(Fn fn, const PPCContext& ctx) const;
    // Compare, failing the test on any difference; answers the translated run.
    Run ExpectSameForms(Fn fn, const PPCContext& ctx) const;

private:
    AiImage ai_;
    uint32_t driver_ = 0;
    uint32_t car_ = 0;
};

void RunTranslated(Fn fn, PPCContext& ctx, uint8_t* base);
void RunNative(Fn fn, PPCContext& ctx, uint8_t* base);
test_support::ScratchMask Frames(Fn fn);

}  // namespace steer_test
