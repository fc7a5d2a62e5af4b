// What the preset suite builds on: a guest image with a small Params record
// (two car specifications and a first-wheel table), a car record to fill, a
// preset whose every word differs from every other, and the runs of
// Car::InitForModel and of the reset and model set-up it starts with.
#pragma once

#include <cstdint>
#include <vector>

#include "car_record_oracles.h"
#include "car_specs/car_preset.h"
#include "car_specs/car_record.h"
#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace preset_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kParams = 0x44000000u;
inline constexpr uint32_t kCarSpecs = 0x44010000u;  // two car specifications, models 0 and 1
inline constexpr uint32_t kCar = 0x45000000u;
inline constexpr uint32_t kPreset = 0x45100000u;
// The rand state word and the seed a fresh image holds there.
using car_record_test::kRandState;
inline constexpr uint32_t kFirstSeed = 0x2468ACE1u;

// The preset's model; model 0's car specification differs in every word
// read.
inline constexpr uint32_t kModel = 1;
// The first-wheel words the Params record holds: wheel model 1 starts at
// wheel 5, model 2 at wheel 10, model 3 has none (0xFFFFFFFF), every other
// model none either.
inline constexpr uint32_t kFirstWheelOfModel1 = 5;
inline constexpr uint32_t kFirstWheelOfModel2 = 10;

// Garbage in the upper halves of address registers.
inline constexpr uint64_t kGarbageHigh = 0xB4B4B4B400000000ull;

// The word every byte of the car record holds before a run (0xE1 bytes):
// what no step writes keeps it.
inline constexpr uint8_t kUntouchedByte = 0xE1;

// A preset word that differs from every other word of the preset and of the
// car specifications: the integer fields' pattern.
uint32_t PresetWord(uint32_t offset);

// The preset part slot n's fields (n = 0 to 5 the single slots, 6 + 5 g + i
// slot i of group g): value +0 negative for even n, positive for odd n (so
// that both sides of K34 in either set are met), every value distinct.
float SlotValue(uint32_t n, uint32_t field);
// Slot n's preset address.
uint32_t PresetSlotAddress(uint32_t n);
// The car part slot n's address.
uint32_t CarSlotAddress(uint32_t n);
inline constexpr uint32_t kSlotCount = 46;

// The seven scale factors the preset holds (none equal to K34 in either set).
inline constexpr float kScales[7] = {1.5f, -0.75f, 2.25f, 0.125f, -3.0f, 40.0f, 0.5f};
// The value rows' signed words (three per row), chosen to round: 16,777,217
// and the 32-bit limits are not floats.
inline constexpr int32_t kValueRowInts[3][3] = {
    {7, -123456, 16777217}, {2147483647, -2147483647 - 1, 0}, {-1, 300, -16777219}};
// The preset's wheel words.
inline constexpr int32_t kWheelWord0 = 23;  // wheel model 2, wheel 3
inline constexpr int32_t kWheelWord1 = 7;   // no wheel model: the word itself

// The car specification's model floats (+372, then +388 to +416) of model 1.
inline constexpr float kModelFloats[9] = {1.75f, -2.5f, 0.3125f, 1000.0f, -0.0625f, 12.5f, 3.0f, 8.0f, -9.5f};

// A fresh image: the set's title constants, the Params record with its two
// car specifications, the seed, an untouched car record and the preset.
GuestImage PresetImage(ConstantSet set);
// Writes the preset at kPreset: every word PresetWord, then the floats, the
// value rows, the wheel words, the model and the part slots' values.
void WritePreset(const GuestImage& image);
// The K30 and K34 words of the set.
uint32_t K30(ConstantSet set);
uint32_t K34(ConstantSet set);

// Q1, the title word the scale factors step by.
inline constexpr uint32_t kScaleStepWord = 0x82002204u;
// A model float under a preset scale factor, as the set's bits:
// s(s(fma(factor, Q1, K30)) x model float), each step rounded to single.
uint32_t ScaledModelFloat(float factor, float model_float, ConstantSet set);

// A context for a call, on the test stack.
PPCContext CallContext();
// Car::InitForModel(kCar, kPreset).
void RunInitForModel(const GuestImage& image);
// Car::Reset(kCar) then Car::SetModel(kCar, the preset's model): the car as
// the preset finds it.
void RunResetAndSetModel(const GuestImage& image);

// The car record's bytes.
std::vector<uint8_t> CarBytes(const GuestImage& image);

}  // namespace preset_test
