// What the pace state suites share: an AI image with the driver table, a race
// of the seven slots and the driver of slot kSlot with a record of its own
// for each other car (its gap) and the other cars' driver records (speed,
// half-length, pace state); each function run in its translated form (the
// switch off) and its native form (on, the flush bits cleared as the native
// callers leave them) on copies of one image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ai_drivers/flags.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

namespace pace_test {

using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

enum class Step {
    kPickTarget,
    kPickTargetBehind,
    kUpdateState,
    kState2,
    kState3,
    kState4,
    kState5,
    kState6,
};
std::string Name(Step step);

inline constexpr uint32_t kSlot = 2;  // the driver's own slot
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set

// The other drivers' speeds (km/h) unless a test sets one: distinct, so a
// read of the wrong record shows.
float DefaultSpeed(uint32_t slot);

class PaceImage {
public:
    explicit PaceImage(ConstantSet set = ConstantSet::kScrambled);

    const test_support::GuestImage& image() const { return ai_.image(); }
    const AiImage& ai() const { return ai_; }
    // K(a) as the image holds it now (a test may have written a word itself).
    float K(uint32_t address) const { return image().Read<float>(address); }
    uint32_t Driver() const { return Record(kSlot); }
    uint32_t Record(uint32_t slot) const;
    uint32_t TargetSpeed() const;  // the driver's +6088

    // The race object with racers of slots 0 to 6 and `count` (unset: 7).
    void PlaceRace(std::optional<int32_t> count = {}) const;

    // The driver's own fields.
    void SetState(int32_t state) const;
    void SetMask(uint16_t mask) const;
    void SetTargetIndex(int32_t index) const;
    void SetTargetSpeed(float speed) const;
    void SetOwn(float speed_kmh, float half_length, float car_factor136) const;
    // The driver's gap to the car of `slot` (its AiOther +0), as a float or a word.
    void SetGap(uint32_t slot, float gap) const;
    void SetGapWord(uint32_t slot, uint32_t word) const;
    // Another driver's record: its speed, half-length and pace state.
    void SetOther(uint32_t slot, float speed_kmh, int32_t state = 0, float half_length = 2.25f) const;

    int32_t TargetIndex(const test_support::GuestImage& image) const;
    uint32_t TargetSpeedWord(const test_support::GuestImage& image) const;

    // r3 = the driver, r4 = the target speed's address (the driver's +6088
    // unless given), r1 = kEntryR1, the flush bits set.
    PPCContext Entry(std::optional<uint32_t> target = {}) const;

    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunTranslated(Step step, const PPCContext& ctx) const;
    Run RunNative(Step step, const PPCContext& ctx) const;

    // Both forms from one start: every word, r3, f1, the flush bits and the
    // stack below r1 but the frames' back chains, LR words and saved registers.
    test_support::DifferentialOutcome Compare(Step step, const PPCContext& ctx) const;

private:
    AiImage ai_;
};

void RunTranslated(Step step, PPCContext& ctx, uint8_t* base);
void RunNative(Step step, PPCContext& ctx, uint8_t* base);
test_support::ScratchMask Frames(Step step);
void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace pace_test
