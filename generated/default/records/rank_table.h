// Rank tables: ten ranked results of one event in a pool of linked nodes.
#pragma once

#include <cstdint>

namespace game_core {

namespace rank_table {
inline constexpr uint32_t kNodes = 0;  // 10 x {s16 next, s16 slot}
inline constexpr uint32_t kNodeSize = 4;
inline constexpr uint32_t kNodeNext = 0;
inline constexpr uint32_t kNodeSlot = 2;
inline constexpr uint32_t kFreeHead = 40;
inline constexpr uint32_t kUnused42 = 42;
inline constexpr uint32_t kHead = 44;
inline constexpr uint32_t kUnused46 = 46;
inline constexpr uint32_t kCount = 48;  // u16
inline constexpr uint32_t kEntries = 52;
inline constexpr uint32_t kEntrySize = 28;
inline constexpr uint32_t kBestRecord = 332;
inline constexpr uint32_t kBestRecordSize = 76;
inline constexpr uint32_t kSize = 408;
inline constexpr uint32_t kCapacity = 10;
inline constexpr int16_t kNone = -1;
}  // namespace rank_table

namespace rank_entry {
inline constexpr uint32_t kData = 0;
inline constexpr uint32_t kDataSize = 20;
inline constexpr uint32_t kTimeA = 20;
inline constexpr uint32_t kTimeB = 24;
inline constexpr uint32_t kClearedTime = 0x82006924u;  // title data
}  // namespace rank_entry

namespace rank_tables {
inline constexpr uint32_t kTables = 20;
inline constexpr uint32_t kEvents = 11;
inline constexpr uint32_t kVariants = 2;
inline constexpr uint32_t kSize = 8996;
}  // namespace rank_tables

// The race data fields the store reads.
namespace race_data {
inline constexpr uint32_t kPointer = 0x826C5B2Cu;
inline constexpr uint32_t kEvent = 4;
inline constexpr uint32_t kVariant = 366104;
inline constexpr uint32_t kStages = 366112;
inline constexpr uint32_t kStageSize = 80;
inline constexpr uint32_t kCurrentStage = 366916;
inline constexpr uint32_t kRankTable = 366112 + 812;
}  // namespace race_data

inline constexpr uint32_t kRaceTimeAdd = 0x820FF458u;   // r3, r4 = addresses -> packed sum
inline constexpr uint32_t kRaceTimeLess = 0x820FF708u;  // r3, r4 = addresses -> non-zero when first smaller
inline constexpr uint32_t kEntry76Clear = 0x820FF558u;

}  // namespace game_core
