// What the pedal suites share: an AI image with the driver table and the
// car of slot kSlot, the driver's pedal fields set from one record of values,
// and each pedal function run in its translated form (the switch off) and its
// native form (on, the flush bits cleared as the native drive leaves them) on
// copies of one image.
#pragma once

#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"

namespace pedals_test {

using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

enum class Step {
    kUpdatePedals,
    kHasKind2Ahead,
    kThrottleForSpeed,
    kEaseThrottleForSteer,
    kEaseThrottleForSlide,
    kLimitThrottle,
};
std::string Name(Step step);

inline constexpr uint32_t kSlot = 3;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set
// The steer-eased word a direct call of the slide easing points r4 at.
inline constexpr uint32_t kSteerEasedWord = 0x44040000u;
// UpdatePedals' steer-eased word in its frame.
uint32_t FrameSteerEasedWord();

// The driver's fields the pedals read and write. The defaults lie away from
// every threshold of both constant sets and differ from each other.
struct DriverValues {
    float speed_kmh = 60.0f;
    float target_speed = 62.0f;  // over-speed -2
    float speed_cap_b = 200.0f;
    float target_angle = 0.25f;
    uint32_t flags = 0;
    float yaw_term = 0.03125f;
    float steering_demand = 0.375f;
    float steering_output = 0.0625f;
    float course_error = 0.046875f;
    float car_factor132 = 0.5f;
    float car_factor140 = 0.75f;
    float throttle_output = 0.3125f;
    float brake_output = 0.1875f;
    float throttle_demand = 1.5f;
    float brake_demand = 0.0f;
    int16_t throttle_skill = 90;
};

class PedalImage {
public:
    // `car`: the driver's vehicle placed (its kind word, engine value and
    // reference from CarValues), else the driver has none.
    explicit PedalImage(ConstantSet set = ConstantSet::kScrambled, bool car = true);

    const test_support::GuestImage& image() const { return ai_.image(); }
    float K(uint32_t address) const { return image().Read<float>(address); }
    uint32_t Driver() const { return ai_.Driver(kSlot); }
    uint32_t Vehicle() const { return AiImage::Vehicle(kSlot); }

    void Set(const DriverValues& values) const;
    void SetFloat(uint32_t offset, float value) const;  // a driver field
    void SetWord(uint32_t offset, uint32_t word) const;
    // The vehicle's kind word and engine band.
    void SetKind(uint32_t kind) const;
    void SetEngine(float value, float reference) const;
    // The path's corners: the count, and corner i's start index and kind.
    void SetCornerCount(int16_t count) const;
    void SetCorner(uint32_t i, int16_t start, uint32_t kind) const;

    float Field(const test_support::GuestImage& image, uint32_t offset) const;
    uint32_t FieldWord(const test_support::GuestImage& image, uint32_t offset) const;

    // r3 = the driver (the path for HasKind2Ahead), r4 = kSteerEasedWord, r1 =
    // kEntryR1, the flush bits set.
    PPCContext Entry(Step step) const;

    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunTranslated(Step step) const;
    Run RunNative(Step step) const;

    // Both forms from Entry(step): every byte of guest memory (the stack
    // below r1 but back chains, LR words and saved registers), r3, f1, the
    // flush bits and the kept registers. f1 is compared for LimitThrottle and
    // HasKind2Ahead only: the other steps are void and the drive's f1 is the
    // one LimitThrottle leaves, so both runs set f1 to 0 after them.
    test_support::DifferentialOutcome Compare(Step step) const;

private:
    AiImage ai_;
};

void RunTranslated(Step step, PPCContext& ctx, uint8_t* base);
void RunNative(Step step, PPCContext& ctx, uint8_t* base);
void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace pedals_test
