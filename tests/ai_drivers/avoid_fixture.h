// What the avoidance suites share: an AI image with the driver table, a race
// of chosen size, a route record of its own (only its step is read) and
// route slices of their own, driver 0's path with entries placed on those
// slices, the other cars' driver records and driver 0's AiOther records
// about them; and both forms of each function run from the frame a guest
// caller (the path update) would hand them.
//
// Natives are called as their native caller reaches them: the flush bits
// cleared, the registers' low words, the frame the translated function
// opens, r3 written back as the translated function leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "ai_drivers/avoid.h"
#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"

namespace avoid_test {

using Form = std::function<void(PPCContext&, uint8_t*)>;
using test_support::ai::AiImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x400u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;
inline constexpr uint32_t kRoute = 0x44400000u;   // the test's route record (step at +8)
inline constexpr uint32_t kSlices = 0x44410000u;  // slice i at + 84 i
inline constexpr uint32_t kSliceSize = 84;
inline constexpr uint32_t kFlagWordAt = 0x44480000u;  // a flag word handed to AdjustForOther
inline constexpr float kStep = 2.0f;
inline constexpr uint32_t kOwn = 0;  // the driver whose path is narrowed

// The frame addresses a guest caller at kEntryR1 hands each function.
inline constexpr uint32_t kAvoidFrame = kEntryR1 - ai_drivers::avoid_frames::kAvoidOthers;
inline constexpr uint32_t kRecords = kAvoidFrame + ai_drivers::avoid_frames::kRecords;
inline constexpr uint32_t Record(uint32_t i) { return kRecords + ai_drivers::avoid_frames::kRecordSize * i; }
inline constexpr uint32_t kSideFrame = kEntryR1 - ai_drivers::avoid_frames::kAvoidOnSide;

// One path entry: its slice's lane count and width, its lane, shift and bounds.
struct EntryValues {
    float shift = 0.0f, low = -4.0f, high = 4.0f;
    int32_t lane = 0;
};

// Another car: its driver's position and offsets, and driver 0's record of it.
struct OtherCar {
    uint32_t slot = 1;
    float x = 0.0f, z = 10.0f;  // its position (+80, +88)
    float lateral = 0.0f;       // +144
    float half_width = 1.0f;    // +116
    // driver 0's AiOther record about it
    float gap = -6.0f, closing = 1.0f, scale = 1.0f, speed = 20.0f;
    uint16_t relation = 1;
    int16_t meet = 3;
    uint16_t flags = 0x1;
};

// Driver 0's own fields.
struct OwnCar {
    float lateral = 0.0f, half_width = 1.0f, speed_kmh = 90.0f, factor = 0.5f, steering = 0.0f;
    float cap_a = 500.0f, cap_b = 500.0f;
    uint32_t plan_mode = 0;
    float step_time = 0.75f;
};

class AvoidImage {
public:
    explicit AvoidImage(ConstantSet set = ConstantSet::kScrambled);

    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    float K(uint32_t address) const { return ai_.K(address); }
    uint32_t Driver(uint32_t slot = kOwn) const { return ai_.Driver(slot); }
    uint32_t Path() const { return Driver() + ai_drivers::driver::kPath; }
    // Path entry i (ring slot (head + i) mod 80).
    uint32_t Entry(int i) const;
    uint32_t OtherRecord(uint32_t slot) const;

    // The race's racer count (its racers are not read).
    void SetRacerCount(int32_t count) const;
    void SetOwn(const OwnCar& own) const;
    // `entries` path entries from 0 with the ring's head at `head`; each on
    // its own slice (centre x = 0.25 i, z = step x i, across (1, 0)) of `lanes`
    // lanes and the given width.
    void PlaceEntries(const std::vector<EntryValues>& entries, int16_t head = 0, uint8_t lanes = 2, float width = 8.0f,
                      int16_t line_count = 0) const;
    void SetEntryCount(int16_t count) const;
    void PlaceOther(const OtherCar& car) const;
    // Driver 0's reaction list, word by word (positions not given keep -1).
    void SetList(std::initializer_list<int32_t> slots) const;
    // Every word of the ring and of the caller's stack above kEntryR1 set to
    // a word of its own.
    void FillStackAbove(uint32_t bytes) const;

    // A context at kEntryR1 with the flush bits set.
    static PPCContext Context(uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0);

    test_support::DifferentialOutcome Compare(const PPCContext& ctx, const Form& translated, const Form& native,
                                              const test_support::ScratchMask& mask) const;
    struct Run {
        test_support::GuestImage image;
        PPCContext ctx;
    };
    Run RunOne(const PPCContext& ctx, const Form& form) const;

private:
    AiImage ai_;
};

Form Translated(void (*function)(PPCContext& __restrict, uint8_t*));
Form NativeAvoidOthers();
Form NativeChooseSide();
Form NativeAvoidOnLeft();
Form NativeAvoidOnRight();
Form NativeAdjustForOther();

// The back chains, saved LRs and saved registers of the translated frames
// below kEntryR1: AvoidOthers with everything it calls; ChooseSideForOther
// with AvoidOnLeft/Right; AvoidOnLeft/Right alone.
test_support::ScratchMask AvoidFrames();
test_support::ScratchMask ChooseFrames();
test_support::ScratchMask SideFrames();

void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace avoid_test
