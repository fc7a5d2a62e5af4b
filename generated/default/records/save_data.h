// Save-data blocks: the slot table, the two block layouts and the options record.
#pragma once

#include <cstdint>

namespace game_core {

namespace save_slots {
inline constexpr uint32_t kTable = 0x826C5B58u;  // slot n at + 4n
inline constexpr uint32_t kSecond = 0x826C5B5Cu;
inline constexpr uint32_t kTimeConstant = 0x82000A34u;  // title data: the float T of the time pairs
}  // namespace save_slots

namespace save_block {
inline constexpr uint32_t kSize = 129400;
inline constexpr uint32_t kRecord = 0;
inline constexpr uint32_t kRankTables = 120108;
inline constexpr uint32_t kSoundBankHolder = 129104;
inline constexpr uint32_t kOptions = 129116;
}  // namespace save_block

namespace save_pair_block {
inline constexpr uint32_t kSize = 240500;
inline constexpr uint32_t kFirst = 0;
inline constexpr uint32_t kSecond = 120108;
inline constexpr uint32_t kOptions = 240216;
}  // namespace save_pair_block

namespace save_record {
inline constexpr uint32_t kSize = 120108;
inline constexpr uint32_t kTimes = 48;  // SaveData::InitTimes receives record + 48
// Relative to record + 48.
inline constexpr uint32_t kTimeSingle = 4892;
inline constexpr uint32_t kTimeRow = 4960;  // 15 pairs, every 48 bytes
inline constexpr uint32_t kTimeRowCount = 15;
inline constexpr uint32_t kTimeRowStride = 48;
inline constexpr uint32_t kTimeRun = 5880;  // 9 pairs, every 8 bytes
inline constexpr uint32_t kTimeRunCount = 9;
}  // namespace save_record

namespace save_options {
inline constexpr uint32_t kSize = 284;
inline constexpr uint32_t kOnes = 0;  // six words of 1
inline constexpr uint32_t kTwo = 24;
inline constexpr uint32_t kLevelA = 28;  // byte
inline constexpr uint32_t kLevelB = 29;  // byte
inline constexpr uint32_t kWord32 = 32;
inline constexpr uint32_t kBytes36 = 36;  // six bytes of 0
inline constexpr uint32_t kControls[4] = {44, 104, 164, 224};
inline constexpr uint32_t kControlWords = 15;
inline constexpr uint32_t kDefaultControls[kControlWords] = {18, 14, 13, 9, 0, 10, 16, 15, 24, 7, 17, 0, 25, 8, 11};
}  // namespace save_options

inline constexpr uint32_t kSaveDataInit = 0x82113E60u;

}  // namespace game_core
