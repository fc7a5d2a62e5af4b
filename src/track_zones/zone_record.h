// The track zones' guest records: a zone (its class, its ranges, the car it
// follows, whether the car is inside), the zones' class records, the set-up
// pair a zone's set-up is handed, and the block of all 70 zones.
#pragma once

#include <cstdint>

namespace track_zones {

inline constexpr uint32_t kZoneCount = 70;

// A zone (17,116 bytes).
namespace zone {
inline constexpr uint32_t kKind = 0;         // u32: the zone's class record
inline constexpr uint32_t kRanges = 4;       // List16 of route ranges (17,100 bytes)
inline constexpr uint32_t kRangeItems = 80;  // range i at +80 + 1064 i
inline constexpr uint32_t kIndex = 17104;    // u32: the zone's place in the block
inline constexpr uint32_t kVehicle = 17108;  // u32: the followed car's vehicle record
inline constexpr uint32_t kInside = 17112;   // u32: 1 when the last update found the car inside
inline constexpr uint32_t kSize = 17116;
}  // namespace zone

// A zone's class record (12 bytes, title data at kClassRecords + 12 k).
namespace zone_class {
inline constexpr uint32_t kSetup = 0;
inline constexpr uint32_t kUpdate = 4;
inline constexpr uint32_t kIsInside = 8;
inline constexpr uint32_t kSize = 12;
}  // namespace zone_class
inline constexpr uint32_t kClassRecords = 0x82011AF0u;

// The set-up pair: the zone's place k, then the followed vehicle.
namespace setup_pair {
inline constexpr uint32_t kIndex = 0;
inline constexpr uint32_t kVehicle = 4;
}  // namespace setup_pair

// The block (1,199,156 bytes): the List128 of the zones' addresses, then the
// 70 zones; its address in the title's word kBlockWord while it lives.
namespace zone_block {
inline constexpr uint32_t kZones = 0;
inline constexpr uint32_t kFirstZone = 1036;
inline constexpr uint32_t kSize = 1199156;
}  // namespace zone_block
inline constexpr uint32_t kBlockWord = 0x828161ECu;

}  // namespace track_zones
