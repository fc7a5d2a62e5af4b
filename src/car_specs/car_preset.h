// A car preset: the ready-made car description that the game's data tables
// carry (at +160 of a 3,008-byte data-table item, among others) and that
// Car::InitForModel turns into a car record. 2,812 big-endian bytes; offsets
// are from the preset's first byte. Settings, header words and the slot's
// packed parts are whole words of which only the low byte or half-word is
// used.
#pragma once

#include <cstdint>

namespace car_specs {

// One preset part slot (36 bytes), the source of one CarPart.
namespace preset_part {
inline constexpr uint32_t kSize = 36;
inline constexpr uint32_t kV0 = 0;      // f32: below K34 the slot is mirrored (stored negated)
inline constexpr uint32_t kV1 = 4;      // f32
inline constexpr uint32_t kV2 = 8;      // f32
inline constexpr uint32_t kV3 = 12;     // f32
inline constexpr uint32_t kV4 = 16;     // f32
inline constexpr uint32_t kHalf = 20;   // u32, low half-word: the packed word's high half
inline constexpr uint32_t kByte0 = 24;  // u32, low byte: the packed word's byte +22
inline constexpr uint32_t kByte1 = 28;  // u32, low byte: the packed word's byte +23
inline constexpr uint32_t kId = 32;     // s32 part id
}  // namespace preset_part

namespace car_preset {
inline constexpr uint32_t kSize = 2812;

// Seven f32 factors for the car's model floats 0 to 6 (car +36 to +60).
inline constexpr uint32_t kScales = 0;
inline constexpr uint32_t kScaleCount = 7;

// Setting words +28 to +116 (23 words, low bytes), choice words +120 to
// +268 (38 words; +232 and +240 are the wheel words).
inline constexpr uint32_t kSettings = 28;
inline constexpr uint32_t kSettingCount = 23;
inline constexpr uint32_t kChoices = 120;
inline constexpr uint32_t kChoiceCount = 38;
inline constexpr uint32_t kWheel0 = 232;  // s32: wheel model x 10 + wheel within the model
inline constexpr uint32_t kWheel1 = 240;

// Three value rows of 20 bytes: u32, u32, then three s32 made floats.
inline constexpr uint32_t kValueRows = 332;
inline constexpr uint32_t kValueRowCount = 3;
inline constexpr uint32_t kValueRowSize = 20;

// The part slots: the car's single slots 0 to 2 and 3 to 5 in two runs of
// three, then the eight groups of five. Each group's run is followed by five
// more slots that no conversion reads, except where two groups lie back to
// back (groups 3 and 4, 4 and 5, 6 and 7).
inline constexpr uint32_t kFirstSingleParts = 392;   // car slots 0 to 2
inline constexpr uint32_t kSecondSingleParts = 500;  // car slots 3 to 5
inline constexpr uint32_t kSinglePartsPerRun = 3;
inline constexpr uint32_t kPartGroupCount = 8;
inline constexpr uint32_t kPartsPerGroup = 5;
inline constexpr uint32_t kPartGroups[kPartGroupCount] = {608, 968, 1328, 1688, 1868, 2048, 2408, 2588};

// Twenty mark bytes (car +1568 to +1587), copied as five words.
inline constexpr uint32_t kMarks = 2768;
inline constexpr uint32_t kMarkWords = 5;

inline constexpr uint32_t kModel = 2788;    // u32
inline constexpr uint32_t kHeader01 = 2792;  // u32, low half-word: header H0 and H1
inline constexpr uint32_t kHeader3 = 2796;   // u32, low half-word: H3
inline constexpr uint32_t kHeader4 = 2800;   // u32, low half-word: H4
inline constexpr uint32_t kHeader5 = 2804;   // u32, low byte: H5
inline constexpr uint32_t kHeader6 = 2808;   // u32, low byte: H6

static_assert(kSettings + 4 * kSettingCount == kChoices);
static_assert(kFirstSingleParts + kSinglePartsPerRun * preset_part::kSize <= kSecondSingleParts);
static_assert(kSecondSingleParts + kSinglePartsPerRun * preset_part::kSize <= kPartGroups[0]);
static_assert(kPartGroups[7] + kPartsPerGroup * preset_part::kSize == kMarks);
static_assert(kHeader6 + 4 == kSize);
}  // namespace car_preset

}  // namespace car_specs
