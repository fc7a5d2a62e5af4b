// What the suites of the drivers' tick share: an AI image with the driver
// table, the vehicle table, a straight route long enough for sections 13 and
// 14, and the progress conditions object; racers placed as a driver record
// bound to its car; recording update steps at addresses of their own that log
// the records they run for; and the stack words the translated forms may
// leave unlike the natives (back chains, saved LRs, saved registers).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace tick_test {

using test_support::ai::AiImage;
using test_support::ai::CarValues;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr int kSections = 16;
inline constexpr int kSlices = 12;
// Update steps with no function of their own there: the fakes answer them.
inline constexpr uint32_t kStepA = 0x8213D100u;
inline constexpr uint32_t kStepB = 0x8213D200u;
// The steps' log: a count word, then one word per call, the record it ran for.
inline constexpr uint32_t kStepLog = 0x44700000u;
// Words around the driver table that a stray step or comparison would write.
inline constexpr uint32_t kGuardBytes = 64;
inline constexpr uint32_t kGuardWord = 0x5EB0A7E5u;

class TickImage {
public:
    explicit TickImage(ConstantSet set = ConstantSet::kScrambled);

    AiImage& ai() { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t Driver(uint32_t slot) const { return ai_.Driver(slot); }

    // Driver `slot`'s record bound to a car placed with `values` (slot word,
    // vehicle, the path's owner, its update step).
    uint32_t PlaceRacer(uint32_t slot, const CarValues& values = {}, uint32_t step = kStepA) const;
    // The race's racers in order (negative: no car) and its count.
    void PlaceRace(const std::vector<int32_t>& slots, std::optional<int32_t> count = {}) const;
    // Every AiOther record of the table set to words of its own.
    void FillOthers() const;
    // The guard words in front of the table and behind it.
    void FillGuards() const;
    bool GuardsIntact(const test_support::GuestImage& image) const;

private:
    AiImage ai_;
};

// Recording steps bound at kStepA and kStepB: each appends its r3 to the log
// and leaves r3 = 0x5A5A0000'00000000 | (record ^ the step's mark).
class RecordingSteps {
public:
    explicit RecordingSteps(const test_support::GuestImage& image);
    static uint64_t ResultFor(uint32_t step, uint32_t record);
    // The records the steps ran for, in order, as the log of `image` holds them.
    static std::vector<uint32_t> Log(const test_support::GuestImage& image);

private:
    test_support::FakeCallees fakes_;
};

// A context at kEntryR1 with the flush bits set, r3 holding garbage and f1 a
// caller's value.
PPCContext Entry();

// The frames below UpdateAll's r1: its own, and CompareWith's with Mirror's
// below it; `observe` adds the update steps' frames and their callees'.
test_support::ScratchMask UpdateAllFrames(bool observe);

void ExpectSame(const test_support::DifferentialOutcome& outcome);

}  // namespace tick_test
