/*
 * Builds the guest memory that the preset tests start from and wraps the guest calls they make.
 * PresetImage lays down the title constants, the Params record, the rand seed, a marked car record
 * and the preset, and the run helpers then call guest functions on that image. The image is the
 * only state shared between the steps: each run makes its own context and drops it, so results are
 * read back from guest memory. Patterned words go in first and meaningful fields overwrite them,
 * so a value copied from the wrong place shows.
 */
#include "preset_image.h"

#include <bit>

#include "car_specs/records.h"
#include "qel_pch.h"

namespace preset_test {
namespace {

namespace p = car_specs::params;
namespace cp = car_specs::car_preset;
namespace slot = car_specs::preset_part;

// A car specification word: distinct from every preset word (0xA5 on top)
// and from the other model's.
uint32_t SpecWord(uint32_t model, uint32_t offset) { return 0x3C000000u | model << 20 | offset; }

void WriteCarSpec(const GuestImage& image, uint32_t model) {
    const uint32_t spec = kCarSpecs + car_specs::tables::kCarSpecSize * model;
    for (uint32_t offset = 0; offset < car_specs::tables::kCarSpecSize; offset += 4)
        image.Write<uint32_t>(spec + offset, SpecWord(model, offset));
    // The model floats: model 0's are model 1's plus 100, so that a car set
    // up from the wrong car specification shows.
    const float shift = model == kModel ? 0.0f : 100.0f;
    image.Write<float>(spec + 372, kModelFloats[0] + shift);
    for (uint32_t j = 0; j < 8; ++j) image.Write<float>(spec + 388 + 4 * j, kModelFloats[1 + j] + shift);
    // The model flag byte: set for the preset's model only.
    image.Write<uint8_t>(spec + 709, model == kModel ? 0x5C : 0);
}

// The filler comes first because the real fields overwrite it. A filler word that turns up in a
// result carries the Params offset it was read from in its low half.
void WriteParams(const GuestImage& image) {
    image.Write<uint32_t>(car_specs::kParamsPointer, kParams);
    for (uint32_t offset = 0; offset < p::kSize; offset += 4) image.Write<uint32_t>(kParams + offset, 0x0BAD0000u | offset);
    image.Write<uint32_t>(kParams + p::kCarSpecs, kCarSpecs);
    image.Write<uint32_t>(kParams + p::kSpecCount, 2);
    for (uint32_t m = 0; m < p::kFirstWheelEntries; ++m)
        image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * m, 0xFFFFFFFFu);
    // Entries are stored one below the first wheel, so that 0xFFFFFFFF plus one wraps to 0 for a
    // model with none. Model 2 holds 9, and wheel word 23 therefore expects 9 + 1 + 3 = 13.
    image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * 1, kFirstWheelOfModel1 - 1);
    image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * 2, kFirstWheelOfModel2 - 1);
    WriteCarSpec(image, 0);
    WriteCarSpec(image, 1);
}

}  // namespace

// The offset sits in the middle bits, which keeps the words distinct while offsets stay below
// 0x10000: offset 4 gives 0xA5000457.
uint32_t PresetWord(uint32_t offset) { return 0xA5000000u | offset << 8 | ((offset * 7 + 0x3B) & 0xFFu); }

// Field 0 runs -1.5, 1.75, -2.0 and so on. The other fields step by 64, more than the highest slot
// number 45, so their ranges cannot meet: slot 0 has 64.25 in field 1 and -127.75 in field 2.
float SlotValue(uint32_t n, uint32_t field) {
    if (field == 0) return (n % 2 == 0 ? -1.0f : 1.0f) * (1.5f + 0.25f * static_cast<float>(n));
    const float sign = field % 2 == 0 ? -1.0f : 1.0f;
    return sign * (64.0f * static_cast<float>(field) + static_cast<float>(n)) + 0.25f;
}

// Slot 17 is group (17 - 6) / 5 = 2, place 1. The car's slots are one contiguous run instead, so
// both addresses must use the same n.
uint32_t PresetSlotAddress(uint32_t n) {
    if (n < 3) return kPreset + cp::kFirstSingleParts + slot::kSize * n;
    if (n < 6) return kPreset + cp::kSecondSingleParts + slot::kSize * (n - 3);
    const uint32_t g = (n - 6) / 5, i = (n - 6) % 5;
    return kPreset + cp::kPartGroups[g] + slot::kSize * i;
}

uint32_t CarSlotAddress(uint32_t n) { return kCar + car_specs::car::kSingleParts + car_specs::car_part::kSize * n; }

void WritePreset(const GuestImage& image) {
    for (uint32_t offset = 0; offset < cp::kSize; offset += 4) image.Write<uint32_t>(kPreset + offset, PresetWord(offset));
    for (uint32_t k = 0; k < cp::kScaleCount; ++k) image.Write<float>(kPreset + cp::kScales + 4 * k, kScales[k]);
    for (uint32_t row = 0; row < cp::kValueRowCount; ++row)
        for (uint32_t j = 0; j < 3; ++j)
            image.Write<int32_t>(kPreset + cp::kValueRows + cp::kValueRowSize * row + 8 + 4 * j, kValueRowInts[row][j]);
    image.Write<int32_t>(kPreset + cp::kWheel0, kWheelWord0);
    image.Write<int32_t>(kPreset + cp::kWheel1, kWheelWord1);
    image.Write<uint32_t>(kPreset + cp::kModel, kModel);
    for (uint32_t n = 0; n < kSlotCount; ++n)
        for (uint32_t field = 0; field < 5; ++field)
            image.Write<float>(PresetSlotAddress(n) + 4 * field, SlotValue(n, field));
}

uint32_t K30(ConstantSet set) { return test_support::physics::TitleWordValue(car_specs::kK30, set); }
uint32_t K34(ConstantSet set) { return test_support::physics::TitleWordValue(car_specs::kK34, set); }

// The product of two singles is exact in double, so the last cast is its only rounding. K34 is not
// consulted: a caller handles a factor equal to it. Host flush bits would spoil a denormal result,
// so restore the MXCSR before calling.
uint32_t ScaledModelFloat(float factor, float model_float, ConstantSet set) {
    const float q1 = test_support::physics::TitleK(kScaleStepWord, set);
    const float k30 = std::bit_cast<float>(K30(set));
    const float t = car_record_test::Fused(factor, q1, k30);
    return std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(t) * static_cast<double>(model_float)));
}

GuestImage PresetImage(ConstantSet set) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    WriteParams(image);
    image.Write<uint32_t>(kRandState, kFirstSeed);
    for (uint32_t offset = 0; offset < car_specs::car::kSize; ++offset)
        image.Write<uint8_t>(kCar + offset, kUntouchedByte);
    WritePreset(image);
    return image;
}

PPCContext CallContext() { return test_support::MakeContext(); }

void RunInitForModel(const GuestImage& image) {
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | kCar;
    ctx.r4 = kGarbageHigh | kPreset;
    sub_820CDCE0(ctx, image.base());
}

// The second call gets a fresh context so no register carries over from the reset. The model is
// read from the image, which honours a test's change to the preset.
void RunResetAndSetModel(const GuestImage& image) {
    PPCContext ctx = CallContext();
    ctx.r3 = kCar;
    sub_820CD7F0(ctx, image.base());
    ctx = CallContext();
    ctx.r3 = kCar;
    ctx.r4 = image.Read<uint32_t>(kPreset + cp::kModel);
    sub_820CD8A8(ctx, image.base());
}

std::vector<uint8_t> CarBytes(const GuestImage& image) {
    std::vector<uint8_t> bytes(car_specs::car::kSize);
    for (uint32_t offset = 0; offset < bytes.size(); ++offset) bytes[offset] = image.Read<uint8_t>(kCar + offset);
    return bytes;
}

}  // namespace preset_test
