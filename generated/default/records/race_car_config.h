// The words of a car's model configuration (ModelConfig, model_config.h) that
// Race::SetUpScene fills from one car entry of the race data (3,936 bytes,
// race_data::car_entry), and the title data it reads: the five-entry step
// table, the 24-byte parts rows and the colour and measure floats. All words
// big-endian; offsets of the configuration from its start (M), of the car
// entry from its start (E). The configuration's words are named by the
// record's blocks: the parameter block P at M+16 and the sub-blocks.
#pragma once

#include <cstdint>

#include "records/model_config.h"
#include "records/race_data.h"

namespace race_car_config {

// Model slots and car codes.
inline constexpr int32_t kFirstCode = 1;
inline constexpr int32_t kLastCode = 71;
inline constexpr uint32_t kModelSlots = 45;  // slots 0 to 44 (code 47..50 give 41..44)

// The configuration's words.
namespace config {
namespace mc = ::model_config;
namespace mp = ::model_params;
inline constexpr uint32_t kKind = mc::kState;     // 1 marked car, 2 local player, 3 any other
inline constexpr uint32_t kModelSlot = mc::kParams + mp::kModelNumber;  // Race::SlotOfCode(E+12); SetUpSceneCodes' base
inline constexpr uint32_t kColours = mc::kParams + mp::kRows;  // three converted colours, 16 bytes apart (P's rows 0-2)
inline constexpr uint32_t kColourStride = mp::kRowSize;
inline constexpr uint32_t kSingleMode = kColours + 2 * mp::kRowSize;    // three floats in the third colour's place (row 2)
inline constexpr uint32_t kFixedColours = kColours + 3 * mp::kRowSize;  // six converted colours, 16 bytes apart, from row 3
inline constexpr uint32_t kColourIndex = mc::kParams + mp::kCodeA;      // kind 3: the colour choice
inline constexpr uint32_t kLayers = mc::kParams + mp::kFirstEntries;    // nine groups of six 64-byte slots
inline constexpr uint32_t kLayerGroupSize = mp::kGroupSize;
inline constexpr uint32_t kLayerSlotSize = ::param_entry::kSize;
inline constexpr uint32_t kCodesClear = mc::kParams + mp::kCodes;       // 0; the codes' base + 3,632
inline constexpr uint32_t kCodes = kCodesClear + 4;                     // eleven sign-extended variation bytes
inline constexpr uint32_t kFirstCodeByte = kCodesClear + 52;            // variation byte 0 (code 13)
inline constexpr uint32_t kWord3704 = kCodesClear + 56;                 // code 14
inline constexpr uint32_t kRecord24 = mc::kRecord24;                    // ModelDraw::InitRecord24's record
inline constexpr uint32_t kWide = mc::kBlock120 + 104;
inline constexpr uint32_t kMarked = mc::kBlock120 + 108;
inline constexpr uint32_t kMeasures = mc::kTripletA;                    // two {s32, f32, f32} triplets
inline constexpr uint32_t kSecondMeasures = mc::kTripletB;
inline constexpr uint32_t kStepA = mc::kBlock156 + 12;                  // L[E+1716]
inline constexpr uint32_t kStepB = mc::kBlock156 + 28;                  // L[E+1724]
inline constexpr uint32_t kColoursSet = mc::kBlock156 + 4;              // 1 after the colours
inline constexpr uint32_t kAppearance = mc::kBlock52;                   // thirteen appearance words to +4240
inline constexpr uint32_t kLeastSize = mc::kUsedEnd;                    // where the record's last block ends
static_assert(kModelSlot == 16 && kColours == 32 && kSingleMode == 64 && kFixedColours == 80);
static_assert(kColourIndex == 176 && kLayers == 192 && kLayers + 9 * kLayerGroupSize == kCodesClear);
static_assert(kCodesClear == 3648 && kCodes == 3652 && kFirstCodeByte == 3700 && kWord3704 == 3704);
static_assert(kRecord24 == 3892 && kWide == 3876 && kMarked == 3880);
static_assert(kMeasures == 4080 && kSecondMeasures == 4092 && kStepA == 4048 && kStepB == 4064);
static_assert(kColoursSet == 4040 && kAppearance == 4192 && kLeastSize == 4244);
static_assert(kAppearance + 13 * 4 == kLeastSize);
}  // namespace config

// The car entry's words SetUpScene reads (beyond race_data::car_entry's).
namespace entry {
inline constexpr uint32_t kColourIndex = 0;    // s16
inline constexpr uint32_t kKindWord = 4;       // u16: 1, 2 or 4 set M+3768
inline constexpr uint32_t kSingleMode = 6;     // u16
inline constexpr uint32_t kSingleColour = 8;   // {u16, u8, u8}
inline constexpr uint32_t kCode = 12;          // s32 car code
inline constexpr uint32_t kLayers = 96;        // 46 records of 32 bytes
inline constexpr uint32_t kLayerCount = 46;
inline constexpr uint32_t kLayerSize = 32;
inline constexpr uint32_t kVariation = 1568;   // 12 bytes
inline constexpr uint32_t kStepA = 1716;       // index of L
inline constexpr uint32_t kStepB = 1724;       // index of L
inline constexpr uint32_t kParts = 1784;       // a: 0 none, else the aero id and parts row
inline constexpr uint32_t kPaint = 1824;       // five paint triples of three words
inline constexpr uint32_t kObject = 1888;      // sub-record: +232 and +236 read
inline constexpr uint32_t kObjectWide = 1888 + 232;
inline constexpr uint32_t kObjectMeasure = 1888 + 236;
inline constexpr uint32_t kColourTable = 3376;  // 20-byte records of three colours
inline constexpr uint32_t kColourRecordSize = 20;
inline constexpr uint32_t kColourRecordRead = 12;  // three colours of four bytes
inline constexpr uint32_t kFlags = ::race_data::car_entry::kFlags;
inline constexpr uint32_t kSize = ::race_data::car_entry::kSize;
// The colour indices whose record (three colours) lies inside the entry:
// -168 to 27. A negative index reads a record below the table, which is
// still entry data.
inline constexpr int32_t kColourRecords = static_cast<int32_t>((kSize - kColourTable - kColourRecordRead) /
                                                                kColourRecordSize) + 1;
inline constexpr int32_t kLastColourIndex = kColourRecords - 1;
// The least x with E+3376 + 20x >= E.
inline constexpr int32_t kFirstColourIndex = -static_cast<int32_t>(kColourTable / kColourRecordSize);
static_assert(kColourTable + kColourRecordSize * kLastColourIndex + kColourRecordRead <= kSize);
static_assert(kColourTable + kColourRecordSize * (kLastColourIndex + 1) + kColourRecordRead > kSize);
static_assert(static_cast<int32_t>(kColourTable) + static_cast<int32_t>(kColourRecordSize) * kFirstColourIndex >= 0);
static_assert(static_cast<int32_t>(kColourTable) + static_cast<int32_t>(kColourRecordSize) * (kFirstColourIndex - 1) < 0);
}  // namespace entry

// Colour choices of SetUpScene's r5.
inline constexpr int32_t kOwnColour = -1;
inline constexpr int32_t kSingleColour = -2;

// Title data.
namespace title {
inline constexpr uint32_t kColourScale = 0x82002200u;   // f32 k: a colour's bytes times k
inline constexpr uint32_t kMeasureScale1 = 0x82001BDCu; // f32 k1
inline constexpr uint32_t kMeasureScale2 = 0x82002A0Cu; // f32 k2
inline constexpr uint32_t kZero = 0x82000A34u;          // f32
inline constexpr uint32_t kSingleW = 0x82009788u;       // f32: M+72 for single-colour mode 0
inline constexpr uint32_t kSingleW1 = 0x82001070u;      // f32: M+72 for single-colour mode 1
inline constexpr uint32_t kSingleScale = 0x82002A14u;   // f32: M+68's factor for mode 1
// The parts rows: six words t0..t5, row (model slot) * 2 + (a - 1), a = 1, 2.
// The table holds 39 rows: the next named title word, the single-colour float
// kSingleW, begins where row 39 would, and the floats after it would be read
// as later rows' parts words.
inline constexpr uint32_t kPartsRows = 0x820093E0u;
inline constexpr uint32_t kPartsRowSize = 24;
inline constexpr uint32_t kPartsRowCount = 39;
static_assert(kPartsRows + kPartsRowSize * kPartsRowCount == kSingleW);
// The step table L: five entries, {0, 1, 1, 2, 2}, compared in the code.
inline constexpr uint32_t kSteps = 5;
}  // namespace title

}  // namespace race_car_config
