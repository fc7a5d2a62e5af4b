// The race times' tests: a race image of one constant set, time records in
// the first racer record's first entry record (ten Entry76 records one after
// another, so that a record's neighbours are real records), an average
// there too, and the calls with garbage in the upper halves of the argument
// registers. The reference packings follow the algorithm step by step in
// unsigned 32-bit arithmetic.
#pragma once

#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "records/race_data.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace times_test {

using test_support::physics::ConstantSet;

inline constexpr uint32_t kFromMs = 0x82101700, kFromTicks = 0x82101760, kAdd = 0x820FF458;
inline constexpr uint32_t kLess = 0x820FF708, kGreater = 0x820FF680, kClamp = 0x820FF790;
inline constexpr uint32_t kClear = 0x820FF558, kPreset = 0x820FF5A0, kTotal = 0x820FF4D0;
inline constexpr uint32_t kAdjustedTotal = 0x820FF628, kAverageAdd = 0x82101698;

// The first entry record of racer record 0: its ten Entry76 records and its
// average.
inline constexpr uint32_t kEntryRecord =
    test_support::race::RacerRecord(0) + race_data::entries::kRecords;
constexpr uint32_t Record(uint32_t n) {
    return kEntryRecord + race_data::entry_record::kTimes + race_data::entry76::kSize * n;
}
constexpr uint32_t TimeAt(uint32_t record, uint32_t i) { return record + race_data::entry76::kTimes + 4 * i; }
inline constexpr uint32_t kAverage = kEntryRecord + race_data::entry_record::kAverage;
// Two words a test reads times from and the word a total is written to.
inline constexpr uint32_t kTimeA = test_support::kScratch + 0x100, kTimeB = kTimeA + 4;
inline constexpr uint32_t kResult = test_support::kScratch + 0x200;

// Garbage in the upper halves of the argument registers.
inline constexpr uint64_t kHighGarbage = 0xDEADBEEF00000000ull;

// A packed time from its fields (no range checks: a test may build any word).
constexpr uint32_t Time(bool negative, uint32_t minutes, uint32_t seconds, uint32_t ms) {
    return (negative ? 0x80000000u : 0u) | minutes << 16 | seconds << 10 | ms;
}

// The references: the milliseconds of a packed time, its fields read as
// stored; FromMs and FromTicks by the algorithm's steps; the limits' clamp.
int32_t Ms(uint32_t time);
uint32_t PackedFromMs(uint32_t ms);
uint32_t PackedFromTicks(uint32_t ticks);
uint32_t Clamped(uint32_t time, uint32_t lowest, uint32_t highest);

std::string SetName(ConstantSet set);

class TimesImage {
public:
    explicit TimesImage(ConstantSet set = ConstantSet::kScrambled);

    // The set's limit words as the image holds them.
    uint32_t Lowest() const;
    uint32_t Highest() const;

    // Runs a guest function from a fresh context: r3, r4, r5 with garbage in
    // their upper halves, f1; checks that r1 and the registers a callee keeps
    // (r14 to r31, f14 to f31) come back.
    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, double f1 = 0.0) const;
    // One word-valued call: r3's low word after it.
    uint32_t Word(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const;
    // A two-time call on words written at kTimeA and kTimeB.
    uint32_t OnTimes(PPCFunc* function, uint32_t a, uint32_t b) const;

    // Every byte of an Entry76 set to a pattern distinct from record to record.
    void FillRecordWithGarbage(uint32_t record) const;

    test_support::GuestImage image;
    ConstantSet set;
};

}  // namespace times_test
