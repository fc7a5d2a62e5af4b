// A place on the route and the records it names, as every route native
// reads them.
//
// Two packings of one {section, offset} pair are in use, and they are not
// interchangeable:
//   - the route position word: the big-endian u32 of the 4-byte record in
//     guest memory, as the guest also passes it in a register; the section
//     is the HIGH half, the offset the low half (RouteWord).
//   - the zones' `track_zones::Position`: the section is the LOW half, the
//     offset the high half (ZoneWord).
//
// Every address below is a guest address summed in 32 bits, so a section,
// slice or offset that lies outside the file wraps within the 4 GiB window
// instead of leaving it.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "track_collision/route_file.h"

namespace track_route {

namespace route_file = track_collision::route_file;
namespace route_record = track_collision::route_record;

// A route position: the section number and the slice within it.
struct RoutePosition {
    int16_t section = 0;
    int16_t offset = 0;
    friend constexpr bool operator==(const RoutePosition&, const RoutePosition&) = default;
};

// The route position word: section in the high half.
constexpr uint32_t RouteWord(RoutePosition p) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(p.section)) << 16) | static_cast<uint16_t>(p.offset);
}
constexpr RoutePosition FromRouteWord(uint32_t word) {
    return {static_cast<int16_t>(static_cast<uint16_t>(word >> 16)), static_cast<int16_t>(static_cast<uint16_t>(word))};
}

// The packing the zones take a position in by value (their Position): the
// section in the low half.
constexpr uint32_t ZoneWord(RoutePosition p) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(p.offset)) << 16) | static_cast<uint16_t>(p.section);
}
constexpr RoutePosition FromZoneWord(uint32_t word) {
    return {static_cast<int16_t>(static_cast<uint16_t>(word)), static_cast<int16_t>(static_cast<uint16_t>(word >> 16))};
}

// The record at a guest address, and stored there. It is read half by half,
// as the title's loads take it: a caller that has just stored one half (most
// write the section and the slice apart) then has each load served from its
// store, where one word spanning both stores would wait for them to reach
// the cache.
inline RoutePosition ReadPosition(const uint8_t* base, uint32_t address) {
    return {static_cast<int16_t>(guest::load_be<uint16_t>(base, address)),
            static_cast<int16_t>(guest::load_be<uint16_t>(base, address + 2))};
}
inline void WritePosition(uint8_t* base, uint32_t address, RoutePosition p) {
    guest::store_be<uint32_t>(base, address, RouteWord(p));
}

// The route record's file.
inline uint32_t RouteFileOf(const uint8_t* base, uint32_t route) {
    return guest::load_be<uint32_t>(base, route + route_record::kFile);
}
inline int32_t SectionCountOf(const uint8_t* base, uint32_t route) {
    return static_cast<int32_t>(guest::load_be<uint32_t>(base, RouteFileOf(base, route) + route_file::kSectionCount));
}

// Section `number` (the low 16 bits, unsigned, as the guest indexes the
// table) of the route's section table: the section record's address.
inline uint32_t SectionRecord(const uint8_t* base, uint32_t route, uint32_t number) {
    const uint32_t table = guest::load_be<uint32_t>(base, RouteFileOf(base, route) + route_file::kSections);
    return guest::load_be<uint32_t>(base, table + 4u * (number & 0xFFFFu));
}

// Slice `offset` (signed) of a section record.
constexpr uint32_t SliceRecord(uint32_t section, int32_t offset) {
    return section + route_file::kSectionHeader + route_file::kSliceSize * static_cast<uint32_t>(offset);
}

// Link `index` of a section record: its section (-1: no link) and slice.
constexpr uint32_t LinkRecord(uint32_t section, uint32_t index) {
    return section + route_file::kLinks + route_file::kLinkSize * index;
}
inline int16_t LinkSection(const uint8_t* base, uint32_t section, uint32_t index) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, LinkRecord(section, index) + route_file::kLinkSection));
}

inline int16_t SliceCountOf(const uint8_t* base, uint32_t section) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, section + route_file::kSliceCount));
}
inline uint8_t KindOf(const uint8_t* base, uint32_t section) { return base[section + route_file::kKind]; }
inline uint8_t GroupOf(const uint8_t* base, uint32_t section) { return base[section + route_file::kGroup]; }

// The section and the slice a position record at `position` names.
inline uint32_t PositionSection(const uint8_t* base, uint32_t route, uint32_t position) {
    return SectionRecord(base, route, guest::load_be<uint16_t>(base, position));
}
inline uint32_t PositionSlice(const uint8_t* base, uint32_t route, uint32_t position) {
    const auto offset = static_cast<int16_t>(guest::load_be<uint16_t>(base, position + 2));
    return SliceRecord(PositionSection(base, route, position), offset);
}

}  // namespace track_route
