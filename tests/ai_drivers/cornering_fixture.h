// What the corner steering suites share: a driver whose path holds a few
// entries around the ring's end and one corner whose kind the test sets (in
// a drive the target speed clears every kind before the steering reads it,
// so only direct calls reach these functions), the stack below the drive's
// stack pointer S scrambled, and both forms of each function run from one
// context with the masks of the frames its call tree opens.
//
// The calls start where the steering hands a corner over: r1 = S - 112
// (UpdateSteering's frame, UpdateSteerInput opening none). So the words that
// a direct call of SteerIntoCorner or SteerOutOfCorner passes on by address
// land where they land in a drive: the corner point index at S - 128, the
// angle at S - 256, the slide flag at S - 252, and SteerOutOfCorner's room at
// S - 208 + 80, S - 304 + 80 or S - 432 + 80 by its caller. A direct call of
// SteerAtCornerPoint, LimitSlide or SteerByRoom takes its word at
// kArgumentWord instead, and the frames below it sit higher than in a drive.
//
// The functions' f1 means nothing (the drive's throttle limit sets it later
// in every drive): both runners give the caller's f1 back, and f1 is not
// compared. Only SteerByRoom answers in r3; for the others both runners
// give the caller's r3 back.
#pragma once

#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"

namespace cornering_test {

namespace ai = test_support::ai;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kSlot = 2;
inline constexpr uint32_t kDriveStack = test_support::kStackTop - 0x400u;  // S
inline constexpr uint32_t kHandOverR1 = kDriveStack - 112u;
inline constexpr uint32_t kIndexWord = kDriveStack - 128u;
inline constexpr uint32_t kAngleWord = kDriveStack - 256u;
inline constexpr uint32_t kSlideFlagWord = kDriveStack - 252u;
inline constexpr uint32_t kRoomFromInput = kDriveStack - 208u + 80u;  // SteerOutOfCorner called at the hand-over
inline constexpr uint32_t kRoomFromInto = kDriveStack - 304u + 80u;   // by SteerIntoCorner
inline constexpr uint32_t kRoomFromPoint = kDriveStack - 432u + 80u;  // by SteerAtCornerPoint
// The word a direct call of SteerAtCornerPoint, LimitSlide or SteerByRoom
// takes by address (the index, the flag, the room).
inline constexpr uint32_t kArgumentWord = test_support::kScratch + 0x300u;
inline constexpr int kRing = 80;

enum class Call {
    kSteerIntoCorner,     // r3 driver, r4 corner
    kSteerAtCornerPoint,  // r3 driver, r4 corner, r5 kArgumentWord (the index)
    kLimitSlide,          // r3 driver, r4 corner, r5 kArgumentWord (the flag)
    kSteerOutOfCorner,    // r3 driver, r4 corner
    kSteerByRoom,         // r3 driver, r4 corner, r5 kArgumentWord (the room); r3 = 0 or 1
};
std::string Name(Call call);

// The driver's fields the corner steering reads (and AccumulateSteer, which
// it falls back to). Distinct values, so that a read of the wrong field shows.
struct Driver {
    float x = 1.25f, z = 3.75f;  // position
    float heading = 0.375f;
    float speed = 96.0f;  // km/h
    float yaw = -0.0625f;
    float range320 = 0.53125f, range316 = -0.4375f;
    float cross_half_width = 0.875f;
    float reach = 2.25f;
    float lateral = 0.3125f;
    float steering_demand = -0.8125f;
    float target_speed = 80.5f;
    float course_error = 0.15625f;
    float target_angle = 0.09375f;
    float accumulator = 0.046875f;
    float throttle_demand = 0.6875f;
    int16_t entry_count = 6;
    int16_t head = 77;  // path index 3 sits in ring slot 0
    int16_t target_entry = 1;
};

// The corner in the path's first slot.
struct Corner {
    int16_t start = 0;  // startIndex
    int16_t entry_point = 1, apex_point = 2;  // the profile's +50 and +52
    float turn_sign = 1.0f;
    uint32_t kind = 2;
};

class CornerImage {
public:
    explicit CornerImage(ConstantSet set = ConstantSet::kScrambled);

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    float K(uint32_t address) const { return ai_.K(address); }
    uint32_t driver() const { return driver_; }
    uint32_t corner() const;
    uint32_t profile() const { return profile_; }
    // The entry of path index i (ring slot (head + i) mod 80, the head as set).
    uint32_t Entry(int i) const;

    void Set(const Driver& d) const;
    void Set(const Corner& c) const;
    // Entry i's point, bounds and slice (0: none).
    void SetEntry(int i, float x, float z, float low, float high, bool slice = true) const;

    // r3 driver, r4 corner, r5 kArgumentWord, each with garbage above; r1 =
    // S - 112; r30 and r31 hold words the translated forms must give back;
    // the flush bits set.
    PPCContext Context() const;

    // Both forms from the same image and context; every word compared, the
    // stack below r1 but the frame words the masks of `call` leave out.
    test_support::DifferentialOutcome Compare(Call call) const;
    // One form run on a copy, for checks of what it left.
    test_support::GuestImage After(Call call, bool native) const;
    // AccumulateSteer alone (natively) on a copy: what a fallback leaves.
    test_support::GuestImage AfterAccumulating() const;

    float Float(const test_support::GuestImage& image, uint32_t address) const {
        return image.Read<float>(address);
    }

private:
    test_support::ScratchMask Mask(Call call) const;

    ai::AiImage ai_;
    uint32_t driver_ = 0;
    uint32_t profile_ = 0;
    uint32_t slice_ = 0;
};

void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace cornering_test
