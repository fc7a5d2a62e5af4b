// The course's route record and the relocated route file's records, as the
// route's operations read them: named offsets of the big-endian guest words.
#pragma once

#include <cstdint>

namespace track_route {

// The course's one route record.
inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
namespace route_record {
inline constexpr uint32_t kFile = 0;        // u32: the relocated file
inline constexpr uint32_t kSliceTotal = 4;  // s32
inline constexpr uint32_t kState = 8;       // u32
}  // namespace route_record

// The file's header (after relocation its table words are addresses).
namespace route_file {
inline constexpr uint32_t kSectionCount = 0;  // s32
inline constexpr uint32_t kSections = 12;     // u32: the section table, one u32 per section
}  // namespace route_file

// A section: a 124-byte header, then n slices of 84 bytes, then n edge_a and
// n edge_b points of 12 bytes (n = its slice count, sign-extended).
namespace route_section {
inline constexpr uint32_t kSliceCount = 0;  // s16
inline constexpr uint32_t kHeaderSize = 124;
inline constexpr uint32_t kSliceSize = 84;
inline constexpr uint32_t kPointSize = 12;

// Each address in 32-bit arithmetic, wrapping as the guest's does.
constexpr uint32_t Slice(uint32_t section, uint32_t slice) { return section + kHeaderSize + kSliceSize * slice; }
constexpr uint32_t EdgeA(uint32_t section, int32_t n, uint32_t slice) {
    return section + kHeaderSize + kSliceSize * static_cast<uint32_t>(n) + kPointSize * slice;
}
constexpr uint32_t EdgeB(uint32_t section, int32_t n, uint32_t slice) {
    return section + kHeaderSize + (kSliceSize + kPointSize) * static_cast<uint32_t>(n) + kPointSize * slice;
}
}  // namespace route_section

// A slice's centre point: x, y, z at its +0, +4, +8.
namespace route_slice {
inline constexpr uint32_t kCentre = 0;
}  // namespace route_slice

}  // namespace track_route
