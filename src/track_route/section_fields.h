// The fields of a route section and of the route record that the stepping,
// the branch masks and the route index read, with the section lookup both
// forms share: the file's section table indexed by a section number taken as
// u16 (every sum wrapping at 2^32, as the guest's).
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "track_collision/route_file.h"
#include "track_collision/unload.h"

namespace track_route::section {

inline constexpr uint32_t kSliceCount = 0;  // s16
inline constexpr uint32_t kKind = 2;        // u8: the low four bits are the section kind
inline constexpr uint32_t kGroup = 3;       // u8: the road group the branch masks select by
inline constexpr uint32_t kLinks = 28;      // 12 x {s16 section, s16 slice}
inline constexpr uint32_t kLinkSize = 4;
inline constexpr uint32_t kKindBits = 15;

// Link indices: 0 to 2 ahead (0 the main way on), 3 to 5 back (3 the main way back).
inline constexpr uint32_t kAhead = 0;
inline constexpr uint32_t kBack = 3;

constexpr uint32_t LinkAt(uint32_t section, uint32_t link) { return section + kLinks + kLinkSize * link; }

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline int16_t Half(const uint8_t* base, uint32_t address) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, address));
}

// The file of the route record at `route`, its section count, and section
// `number`'s record.
inline uint32_t File(const uint8_t* base, uint32_t route) {
    return Word(base, route + track_collision::route_record::kFile);
}
inline int32_t Count(const uint8_t* base, uint32_t route) {
    return static_cast<int32_t>(Word(base, File(base, route) + track_collision::route_file::kSectionCount));
}
inline uint32_t Record(const uint8_t* base, uint32_t route, uint32_t number) {
    const uint32_t table = Word(base, File(base, route) + track_collision::route_file::kSections);
    return Word(base, table + 4 * (number & 0xFFFFu));
}

}  // namespace track_route::section
