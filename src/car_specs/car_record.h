// The car record: one car as the player configured it (model, parts, wheels,
// tires, tuning), 1,884 big-endian bytes at the start of every 3,936-byte car
// entry of the race data and of every garage car; the part slot and tuning
// level records inside it; and the resolved block that the car refresh
// writes after the record, from the tables and the car's choices. Offsets
// are from the record's (the entry's) first byte.
#pragma once

#include <cstdint>

namespace car_specs {

// K30 and K34, the title's one and zero words: every store of either copies
// the guest word unchanged.
inline constexpr uint32_t kK30 = 0x82000A30u;
inline constexpr uint32_t kK34 = 0x82000A34u;

// CarPart (32 bytes): one part slot.
namespace car_part {
inline constexpr uint32_t kSize = 32;
inline constexpr uint32_t kV0 = 0;       // f32, K30 after a reset; a preset value below K34 stored negated
inline constexpr uint32_t kV1 = 4;       // f32, K30
inline constexpr uint32_t kV2 = 8;       // f32, K34
inline constexpr uint32_t kV3 = 12;      // f32, K34
inline constexpr uint32_t kV4 = 16;      // f32, K34
inline constexpr uint32_t kPacked = 20;  // u32: high half-word +20, byte +22, byte +23
inline constexpr uint32_t kPackedHalf = 20;
inline constexpr uint32_t kPackedByte0 = 22;
inline constexpr uint32_t kPackedByte1 = 23;
inline constexpr uint32_t kId = 24;      // s32, -1 = empty slot
inline constexpr uint32_t kMirror = 28;  // u32 0 or 1
inline constexpr int32_t kEmptyId = -1;
}  // namespace car_part

// TuningLevel (12 bytes).
namespace tuning_level {
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kLevel = 0;  // s32, 1-based for non-negative indices
inline constexpr uint32_t kStep = 4;   // s32, the index's remainder by 3, with its sign
inline constexpr uint32_t kValue = 8;  // u32
}  // namespace tuning_level

// Car (1,884 bytes).
namespace car {
inline constexpr uint32_t kSize = 1884;

// Header: half-words H0 to H4, bytes H5 and H6.
inline constexpr uint32_t kH0 = 0;   // u16
inline constexpr uint32_t kH1 = 2;   // u16
inline constexpr uint32_t kH2 = 4;   // s16, -1 after a reset
inline constexpr uint32_t kH3 = 6;   // u16
inline constexpr uint32_t kH4 = 8;   // u16
inline constexpr uint32_t kH5 = 10;  // u8
inline constexpr uint32_t kH6 = 11;  // u8

inline constexpr uint32_t kModel = 12;  // u32 index of the model's car specification
inline constexpr uint32_t kHalves = 16;  // 9 x u16
inline constexpr uint32_t kHalfCount = 9;
inline constexpr uint32_t kModelFloat0 = 36;  // f32 from the car specification's +372
inline constexpr uint32_t kModelFloats = 40;  // 8 x f32 from the car specification's +388 to +419
inline constexpr uint32_t kModelFloatCount = 8;

// Setting bytes S0 to S22: S k at +72 + k.
inline constexpr uint32_t kSettings = 72;
inline constexpr uint32_t kSettingCount = 23;

// Part slots: six single ones, then eight groups of five.
inline constexpr uint32_t kSingleParts = 96;
inline constexpr uint32_t kSinglePartCount = 6;
inline constexpr uint32_t kPartGroups = 288;
inline constexpr uint32_t kPartGroupCount = 8;
inline constexpr uint32_t kPartsPerGroup = 5;
inline constexpr uint32_t kPartGroupSize = kPartsPerGroup * car_part::kSize;  // 160
inline constexpr uint32_t kGroupedPartCount = kPartGroupCount * kPartsPerGroup;  // 40

// Mark bytes M0 to M12 (M k at +1568 + k), then the mark word.
inline constexpr uint32_t kMarks = 1568;
inline constexpr uint32_t kMarkCount = 13;
inline constexpr uint32_t kMarkWord = 1584;

// Three value rows of 20 bytes: u32 +0, u32 +4, f32 +8, +12, +16.
inline constexpr uint32_t kValueRows = 1588;
inline constexpr uint32_t kValueRowCount = 3;
inline constexpr uint32_t kValueRowSize = 20;

// The choice block, +1648 to +1883.
inline constexpr uint32_t kChoices = 1648;
inline constexpr uint32_t kModelFlag = 1652;    // u32 1 when the car specification's byte +709 is set
inline constexpr uint32_t kEngineStage = 1656;  // u32 0 to 15
inline constexpr uint32_t kModelFlagCopy = 1660;
inline constexpr uint32_t kTireGroup0 = 1712;  // u32 tire choice of set 0: group
inline constexpr uint32_t kTireIndex0 = 1716;  // u32 index within the group
inline constexpr uint32_t kTireGroup1 = 1720;
inline constexpr uint32_t kTireIndex1 = 1724;
inline constexpr uint32_t kWheelId0 = 1728;  // s32: 0 the model's own wheel, n >= 1 wheel n of the table
inline constexpr uint32_t kInchUp0 = 1732;   // s32
inline constexpr uint32_t kWheelId1 = 1736;
inline constexpr uint32_t kInchUp1 = 1740;
// Part ids (s32, n >= 1 entry n - 1 of the model's block; 0 none, and for
// table 77 -1 too).
inline constexpr uint32_t kPart74 = 1744;
inline constexpr uint32_t kPart75 = 1748;
inline constexpr uint32_t kPart76 = 1752;
inline constexpr uint32_t kPart77 = 1756;
inline constexpr uint32_t kPart78Or79 = 1760;
inline constexpr uint32_t kPart79Selector = 1764;  // u32 0 = table 78, else table 79
inline constexpr uint32_t kPart80 = 1768;
inline constexpr uint32_t kPart81 = 1780;
inline constexpr uint32_t kPart82 = 1784;
inline constexpr uint32_t kChoice1816 = 1816;  // u32, 3 after a reset
inline constexpr uint32_t kTuningLevels = 1824;  // 5 x TuningLevel
inline constexpr uint32_t kTuningLevelCount = 5;

static_assert(kPartGroups == kSingleParts + kSinglePartCount * car_part::kSize);
static_assert(kMarks == kPartGroups + kGroupedPartCount * car_part::kSize);
static_assert(kChoices == kValueRows + kValueRowCount * kValueRowSize);
static_assert(kTuningLevels + kTuningLevelCount * tuning_level::kSize == kSize);
}  // namespace car

// The resolved block that Car::Refresh writes into the car entry, +1888 to
// +3883; +2228 to +2239 inside it and the words +1884 and +3884 around it are
// not written.
namespace resolved {
inline constexpr uint32_t kStart = 1888;
inline constexpr uint32_t kEnd = 3884;           // one past the last byte
inline constexpr uint32_t kSize = kEnd - kStart;  // 1,996
inline constexpr uint32_t kSpecBlock2 = 1888;    // 340 bytes: the car specification's +640 to +979
inline constexpr uint32_t kSpecBlock2Size = 340;
inline constexpr uint32_t kSpecBlock1 = 2240;    // 640 bytes: the car specification's +0 to +639
inline constexpr uint32_t kSpecBlock1Size = 640;
inline constexpr uint32_t kEngineStage = 2880;   // 204 bytes: the chosen engine stage
inline constexpr uint32_t kEngineStageSize = 204;
inline constexpr uint32_t kTire0 = 3084;         // 92 bytes: the set-0 tire after inch-up 0
inline constexpr uint32_t kTire1 = 3176;         // 92 bytes: the set-1 tire after inch-up 1
inline constexpr uint32_t kTireSize = 92;
inline constexpr uint32_t kWheel0 = 3268;        // 48 bytes
inline constexpr uint32_t kWheel1 = 3316;        // 48 bytes; Car::Refresh returns its address
inline constexpr uint32_t kWheelSize = 48;
inline constexpr uint32_t kPaint = 3364;         // 272 bytes: the car specification's +8108 to +8379
inline constexpr uint32_t kPaintSize = 272;
inline constexpr uint32_t kPart74 = 3636;        // 28 bytes each to table 80
inline constexpr uint32_t kPart75 = 3664;
inline constexpr uint32_t kPart76 = 3692;
inline constexpr uint32_t kPart77 = 3720;
inline constexpr uint32_t kPart78Or79 = 3748;
inline constexpr uint32_t kPart80 = 3776;
inline constexpr uint32_t kPart81 = 3804;        // 36 bytes each
inline constexpr uint32_t kPart82 = 3840;
inline constexpr uint32_t kTireChange0 = 3876;   // f32 the inch-up's change of the set-0 tire's float +48
inline constexpr uint32_t kTireChange1 = 3880;
inline constexpr uint32_t kUnwritten = 2228;     // 12 bytes no copy reaches
inline constexpr uint32_t kUnwrittenSize = 12;
static_assert(kSpecBlock2 + kSpecBlock2Size == kUnwritten && kUnwritten + kUnwrittenSize == kSpecBlock1);
static_assert(kSpecBlock1 + kSpecBlock1Size == kEngineStage && kEngineStage + kEngineStageSize == kTire0);
static_assert(kTire1 + kTireSize == kWheel0 && kWheel1 + kWheelSize == kPaint && kPaint + kPaintSize == kPart74);
static_assert(kPart80 + 28 == kPart81 && kPart82 + 36 == kTireChange0 && kTireChange1 + 4 == kEnd);
}  // namespace resolved

// The car entry of the race data: the record, the resolved block, then the
// race fields that Car::Clear resets in part.
namespace car_entry {
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kRacerFlags = 3888;  // u32, 0 after Car::Clear
inline constexpr uint32_t kWord3892 = 3892;    // u32, 1 after Car::Clear
}  // namespace car_entry

// The empty part an aero slot holds when no part fills it: {K34, K34, K34,
// K34, K30, K30, 0}, and two zero words more in a 36-byte slot.
namespace empty_part {
inline constexpr uint32_t kK34Words[4] = {0, 4, 8, 12};
inline constexpr uint32_t kK30Words[2] = {16, 20};
inline constexpr uint32_t kZeroWord = 24;
inline constexpr uint32_t kZeroWords36[2] = {28, 32};
}  // namespace empty_part

}  // namespace car_specs
