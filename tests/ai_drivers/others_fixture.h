// What the suites of the other cars share: an AI image with the driver
// table, a straight route of three sections, the car inputs, racers placed
// as a driver record with its car, and the two forms of each function run on
// copies of it. The translated runs hold native_ai_drivers off (what they
// call runs translated) and keep the caller's f1, which
// AiDriver::CompareWith leaves as TrackRoute::Distance set it: no result of
// its own. The native runs stand in for their native callers: native_ai_drivers
// on, the flush bits cleared, the native called with the registers' low words
// and the frame the translated function opens, r3 written back where the
// translated function leaves a value of its own there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace others_test {

using Form = std::function<void(PPCContext&, uint8_t*)>;
using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set
inline constexpr int kSections = 3;
inline constexpr int kSlices = 20;         // per section
inline constexpr float kRouteStep = 2.0f;  // the route builder's slice length
// Words a test passes by address (a slot, a gap, a limit), one per index.
inline constexpr uint32_t kWords = 0x44680000u;
inline constexpr uint32_t Word(uint32_t index) { return kWords + 4 * index; }

// A racer: its driver record's fields and its car.
struct Racer {
    uint32_t slot = 0;
    bool car = true;
    int16_t section = 0, slice = 0;  // the car's track position
    float along = 0.0f;              // +156
    float speed = 90.0f;             // +100 km/h
    float half_length = 2.25f;       // +124
    int16_t lane = 0;                // +8
    uint32_t flags = ai_drivers::driver::kDriving;
    int32_t state = 0;                  // +32
    uint16_t target_mask = 0;           // +40
    uint32_t vehicle_flags = 0;         // the car's +6148
    int16_t skill14 = 5, skill16 = 40;  // the skill block's s16 at +14 and +16
};

class OthersImage {
public:
    explicit OthersImage(ConstantSet set = ConstantSet::kScrambled);

    AiImage& ai() { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t Driver(uint32_t slot) const { return ai_.Driver(slot); }
    // Driver `of`'s AiOther record about the car of slot `about`.
    uint32_t Record(uint32_t of, uint32_t about) const;

    void PlaceRacer(const Racer& racer) const;
    // A racer's car moved along the route, its driver's offset along its
    // slice and speed with it.
    void Move(uint32_t slot, int16_t section, int16_t slice, float along, float speed) const;
    // The race's racers in order (a negative slot: a racer without a car) and its count.
    void PlaceRace(std::initializer_list<int32_t> slots, std::optional<int32_t> count = {}) const;
    // Sets the pass signal (0x20000) of racer `slot`'s car input.
    void SignalPass(uint32_t slot, bool on) const;

    // Every AiOther record and reaction list of the table, and the words
    // around them, set to words of their own, so that a field written by
    // mistake or left unwritten shows.
    void FillRecords() const;
    // An AiOther record's fields, written directly.
    struct Other {
        float gap = 100.0f, closing = 0.0f, step = 0.0f, scale = 1.0f, speed = 0.0f, contact = 1.0f;
        uint16_t relation = 0;
        int16_t meet = -1;
        uint16_t reaction = 0, timer = 0;
        uint8_t marked = 0;
        uint16_t relation_flags = 0;
    };
    void WriteOther(uint32_t record, const Other& other) const;

    // A context at kEntryR1 with the flush bits set and the given arguments.
    static PPCContext Entry(uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0);

    test_support::DifferentialOutcome Compare(const PPCContext& ctx, const Form& translated, const Form& native,
                                              const test_support::ScratchMask& mask = {}) const;
    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunOne(const PPCContext& ctx, const Form& form) const;

private:
    AiImage ai_;
};

// The forms of each function.
Form Translated(void (*function)(PPCContext& __restrict, uint8_t*));
Form NativeCompareWith();
Form NativeUpdate();
Form NativeUpdateFlags();
Form NativeMirror();
Form NativeUpdateTimer();
Form NativeReactToOthers();
Form NativeKeepsGapFrom();
Form NativePlanReaction();

// The stack words the translated forms may leave unlike the natives: the
// back chains, saved LRs and saved registers of their frames.
test_support::ScratchMask CompareFrames();
test_support::ScratchMask MirrorFrames();
test_support::ScratchMask ReactFrames();
test_support::ScratchMask KeepsGapFrames();

void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace others_test
