// The records the car conditions read: the current car (a garage car of save
// slot 0 or the race data's first car entry, both beginning with a car's
// 1,884-byte configuration), its model block (a car model record +640, or a car
// entry's resolved data +1888, of one layout) and the local car and curve
// pair of the curve-peak condition.
#pragma once

#include <cstdint>

namespace progress_conditions::car_conditions {

// The car's configuration words (a garage car and a car entry alike).
namespace car {
inline constexpr int32_t kId = 12;                // i32: the index of its car model record
inline constexpr int32_t kParts = 24;             // part record k at +24 + 32k, its i32 part id first
inline constexpr uint32_t kPartBytes = 32;
inline constexpr uint32_t kFirstBodyPart = 3, kLastBodyPart = 8;    // condition 54
inline constexpr uint32_t kFirstExtraPart = 9, kLastExtraPart = 48;  // condition 57
inline constexpr int32_t kWantedExtraPart = 101;
inline constexpr int32_t kByte88 = 88, kByte89 = 89;  // i8 each
inline constexpr int32_t kLeastByte = -5;             // condition 60: both at most this
inline constexpr int32_t kTenBytes = 1570;        // i8 x 10, condition 59
inline constexpr uint32_t kTenByteCount = 10;
inline constexpr int32_t kThreeWords[] = {1588, 1608, 1628};  // i32, records of 20 bytes
inline constexpr int32_t kWord1652 = 1652;
// The twelve part index words.
inline constexpr int32_t kPartIndexes[] = {1656, 1664, 1672, 1676, 1680, 1684, 1688, 1696, 1704, 1708, 1716, 1724};
inline constexpr int32_t kWord1672 = 1672, kWord1676 = 1676, kWord1708 = 1708;
inline constexpr int32_t kFourZero[] = {1712, 1716, 1720, 1724};  // condition 50
inline constexpr int32_t kWord1728 = 1728, kWord1736 = 1736;
inline constexpr int32_t kNineWords[] = {1744, 1748, 1752, 1756, 1760, 1768, 1772, 1776, 1780};
inline constexpr int32_t kWord1756 = 1756, kWord1764 = 1764, kWord1776 = 1776;
inline constexpr int32_t kWord1792 = 1792, kWord1796 = 1796;
inline constexpr int32_t kSettings = 1832;        // i32 at +1832 + 12k, k = 0 to 4
inline constexpr uint32_t kSettingBytes = 12, kSettingCount = 5;
inline constexpr int32_t kGarageFloat = 1892;     // f32, a garage car's only
inline constexpr uint32_t kConfiguration = 1884;  // the bytes a garage car shares with a car
inline constexpr uint32_t kRecordBytes = 3936;    // a whole car record
static_assert(kParts + kPartBytes * kLastExtraPart + 4 <= kTenBytes);  // the last part id lies before the ten bytes
}  // namespace car

// The model block.
namespace model_block {
inline constexpr int32_t kFromCarModelRecord = 640;      // the block's place in a car model record
inline constexpr int32_t kByte68 = 68;            // u8, 7 for condition 34
inline constexpr int32_t kYear = 88;              // u32
inline constexpr uint32_t kFirstYear = 1990, kPastYears = 2000;
inline constexpr int32_t kWord92 = 92, kWord96 = 96;  // i32: 4 and 0 for condition 37
inline constexpr int32_t kWord120 = 120;          // u32
inline constexpr int32_t kByte129 = 129;          // u8
inline constexpr int32_t kByte131 = 131;          // i8
}  // namespace model_block

// The curve-peak condition: the curve source in the resolved data and the
// curve pair's peak.
namespace curve {
inline constexpr int32_t kSource = 992;           // Object::Record1888 + 992
inline constexpr int32_t kPeak = 1056;            // f32, the largest value CurvePair::Evaluate keeps
inline constexpr uint32_t kPairBytes = 1064;
}  // namespace curve

}  // namespace progress_conditions::car_conditions
