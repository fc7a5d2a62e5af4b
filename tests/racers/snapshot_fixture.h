// The snapshot block's tests: one physical car (vehicle 2 with its body,
// collision object and two shapes) in the racers image, blocks at fixed
// addresses filled with a byte pattern unlike the live records' words, and
// a call that hands the block functions their arguments with garbage in the
// registers' upper halves and marks in the registers they must keep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/racers_image.h"
#include "support/snapshot_map.h"

namespace snapshot_test {

using test_support::GuestImage;
using test_support::snapshot_map::Live;

inline constexpr uint32_t kCar = 2;
inline constexpr uint32_t kBlock = 0x4B000000u;
inline constexpr uint32_t kOtherBlock = 0x4B002000u;
inline constexpr uint32_t kBlockSize = test_support::snapshot_map::kBlockSize;

// Every byte of the block at `block` from a pattern chosen by `seed`.
void PatternBlock(const GuestImage& image, uint32_t block, uint32_t seed);

// The live record of the car.
uint32_t LiveAddress(Live record);
uint32_t LiveSize(Live record);
inline constexpr Live kLiveRecords[] = {Live::kVehicle, Live::kBody, Live::kObject, Live::kShapeA, Live::kShapeB};

// Calls `function` (r3, r4) with the upper halves of both set, r30 and r31
// marked, LR the race suites' return address; with `flush` the flush bits
// are set on entry. Restores the host's floating-point mode afterwards.
PPCContext CallBlockFunction(const GuestImage& image, PPCFunc* function, uint32_t r3, uint32_t r4, bool flush = false);

// r1, LR, r30 and r31 as the caller had them.
void ExpectCallerRegistersKept(const PPCContext& after);

// The addresses off the stack that differ between two images, all of them.
std::vector<uint32_t> Changed(const GuestImage& before, const GuestImage& after);

// The first few differences of a byte comparison, for a failure message.
class Mismatches {
public:
    void Check(uint32_t address, uint32_t actual, uint32_t expected);
    bool Empty() const { return count_ == 0; }
    std::string Text() const { return std::to_string(count_) + " differences:" + text_; }

private:
    uint32_t count_ = 0;
    std::string text_;
};

}  // namespace snapshot_test
