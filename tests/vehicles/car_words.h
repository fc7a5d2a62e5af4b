// Helpers of the car data and vehicle build tests: where the car data tests
// put the car data and the car entry, the title's constants by their low
// address bits, the fused multiply-add rounded to single as the
// translated code rounds it, a region filled with floats that tell their
// offsets apart, and the first word in which two images differ.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "support/first_difference.h"
#include "support/guest_image.h"

namespace vehicle_tests {

// The car data under test, and the car entry with its resolved record
// behind it.
constexpr uint32_t kCarData = test_support::kScratch + 0x10000u;
constexpr uint32_t kCar = test_support::kScratch + 0x20000u;
constexpr uint32_t kResolved = kCar + 1888;
constexpr uint32_t kCarDataBytes = 1856;

inline float Kv(const test_support::GuestImage& image, uint32_t low) { return image.Read<float>(0x82000000u | low); }

inline float Fma(float a, float c, float b) {
    return static_cast<float>(std::fma(static_cast<double>(a), static_cast<double>(c), static_cast<double>(b)));
}

inline void FillRegion(const test_support::GuestImage& image, uint32_t at, uint32_t bytes, float scale) {
    for (uint32_t o = 0; o < bytes; o += 4) image.Write<float>(at + o, 0.5f + scale * static_cast<float>(o % 509));
}

using test_support::FirstDifference;

}  // namespace vehicle_tests
