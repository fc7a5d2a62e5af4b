// Route ranges: stretches of the course's route from a start to an end
// position along the ahead links, following listed branch sections at
// forks, and the fixed-capacity link lists that hold their branches (and a
// zone's ranges, the zone block's zones and the course scenery's items).
//
// Every function works on big-endian guest records and writes the words the
// translated forms write.
#pragma once

#include <cstdint>

namespace track_zones {

// A route position taken by value: the section in the LOW half, the offset
// in the high half (the other way round from the record's memory word; see
// track_route::ZoneWord and FromZoneWord).
using Position = uint32_t;

// A link list of capacity N: N slots {s16 next, s16 item}, then the free
// head, the used head, the u16 count, a pad and the item area.
namespace link_list {
constexpr uint32_t FreeHead(uint32_t capacity) { return 4 * capacity; }
constexpr uint32_t UsedHead(uint32_t capacity) { return 4 * capacity + 4; }
constexpr uint32_t Count(uint32_t capacity) { return 4 * capacity + 8; }
constexpr uint32_t Items(uint32_t capacity) { return 4 * capacity + 12; }
inline constexpr uint32_t kSlotNext = 0;
inline constexpr uint32_t kSlotItem = 2;
}  // namespace link_list

// The route range record (1,064 bytes).
namespace route_range {
inline constexpr uint32_t kState = 0;        // u32: 0 off, 1 outside, 2 inside
inline constexpr uint32_t kStart = 4;        // position record
inline constexpr uint32_t kEnd = 8;          // position record
inline constexpr uint32_t kBranches = 12;    // List64 of section numbers
inline constexpr uint32_t kExcluded = 536;   // List64 of section numbers
inline constexpr uint32_t kNeighbours = 1060;  // u32: non-zero takes ends and position across side links
inline constexpr uint32_t kSize = 1064;
inline constexpr uint32_t kStateOff = 0, kStateOutside = 1, kStateInside = 2;
}  // namespace route_range

// The title's word OnPath leaves its walked distance in.
inline constexpr uint32_t kRangeDistanceWord = 0x82603274u;

// The owner's reset of a link list of `capacity` slots: slot i chained to
// i + 1 (the last to none) with item i, all free, none used, count 0. The
// pad and the item area keep what they held.
void ResetList(uint8_t* base, uint32_t list, uint32_t capacity);

// The item number of entry `i` of a link list of `capacity` slots: the
// used chain's first slot, followed i times.
int16_t ListEntryItem(const uint8_t* base, uint32_t list, uint32_t capacity, uint32_t i);

// sub_821531C0 List16::Link(r3 list, r4 position).
void List16Link(uint8_t* base, uint32_t list, int16_t position);
// sub_820FE2C8 List64::Link(r3 list, r4 position).
void List64Link(uint8_t* base, uint32_t list, int16_t position);
// sub_820FE330 List64::Insert(r3 list, r4 address of the value, r5 position).
void List64Insert(uint8_t* base, uint32_t list, uint32_t value, uint32_t position);
// sub_8228BC18 List128::Insert, with sub_8228B5A0 List128::Link inside.
void List128Insert(uint8_t* base, uint32_t list, uint32_t value, uint32_t position);

// sub_820FE058 RouteRange::Init(r3 range, r4 start and end records).
void RangeInit(uint8_t* base, uint32_t range, Position start, Position end);
// sub_820FE8C8 RouteRange::AddBranch(r3 range, r4 section).
void RangeAddBranch(uint8_t* base, uint32_t range, uint32_t section);
// sub_820FDF98 RouteRange::ToNeighbor(r3 result, r4 target section, r5
// position): 1 or 0; the result is written either way.
uint32_t RangeToNeighbor(uint8_t* base, Position* result, uint16_t section, Position position);
// sub_820FE120 RouteRange::WithinEnds(r3 range, r4 position): 1 or 0.
uint32_t RangeWithinEnds(uint8_t* base, uint32_t range, Position position);
// sub_820FE398 RouteRange::OnPath(r3 range, r4 position): 0 off, 1 not on it, 2 on it.
uint32_t RangeOnPath(uint8_t* base, uint32_t range, Position position);
// sub_820FE6F8 RouteRange::Test(r3 range, r4 position): 0, 1 or 2.
uint32_t RangeTest(uint8_t* base, uint32_t range, Position position);
// sub_820FE878 RouteRange::Update(r3 range, r4 position): 1 when the state became 2.
uint32_t RangeUpdate(uint8_t* base, uint32_t range, Position position);

}  // namespace track_zones
