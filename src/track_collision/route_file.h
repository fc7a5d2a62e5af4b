// The course route's record and file as they lie in guest memory, and the
// checks a route file passes before its completion writes anything of it.
// Both forms of the route's load and completion call these: they are the
// host's bookkeeping around the title's steps, not steps of their own.
#pragma once

#include <cstdint>
#include <string>

#include "track_collision/course_reads.h"

namespace track_collision {

// The route record (at 0x826C5B10): the file's buffer, the sum of the
// sections' slice counts, the state (1 prepared and requested, 2 loaded).
namespace route_record {
inline constexpr uint32_t kFile = 0;
inline constexpr uint32_t kSliceTotal = 4;
inline constexpr uint32_t kState = 8;
inline constexpr uint32_t kPrepared = 1;
inline constexpr uint32_t kLoaded = 2;
}  // namespace route_record

// The race data (pointer at 0x826C5B2C): its word +24 selects the route
// file's adjustment tables, bit i table i.
inline constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
inline constexpr uint32_t kRaceRouteOptions = 24;

// The route file. Offsets in the header and in the three tables count from
// the file's start until the completion turns them into guest addresses.
namespace route_file {
inline constexpr uint32_t kSectionCount = 0;  // s32
inline constexpr uint32_t kExtraCount = 4;    // u32
inline constexpr uint32_t kSliceLength = 8;   // f32
inline constexpr uint32_t kSections = 12;     // the section table: section_count words
inline constexpr uint32_t kExtras = 16;       // the extras table: extra_count words
inline constexpr uint32_t kAdjustments = 20;  // the adjustment list: 12 words
inline constexpr uint32_t kHeaderSize = 24;
inline constexpr uint32_t kAdjustmentTables = 12;

// A section: a 124-byte header, then n slices of 84 bytes and two edge
// points of 12 bytes per slice.
inline constexpr uint32_t kSliceCount = 0;  // s16
inline constexpr uint32_t kKind = 2;        // u8: the low four bits the section kind
inline constexpr uint32_t kGroup = 3;       // u8: the road group
inline constexpr uint32_t kBoxMin = 4;      // f32 x, y, z: the bounding box's low corner
inline constexpr uint32_t kBoxMax = 16;     // f32 x, y, z: its high corner
inline constexpr uint32_t kLinks = 28;      // 12 links {s16 section, s16 slice}
inline constexpr uint32_t kLinkCount = 12;
inline constexpr uint32_t kLinkSize = 4;
inline constexpr uint32_t kLinkSection = 0;  // s16 of a link: -1 no link
inline constexpr uint32_t kLinkSlice = 2;    // s16 of a link: the slice it arrives at
inline constexpr uint32_t kLaneMaps = 76;    // 6 maps of 8 s8 lanes, one per link 0 to 5
inline constexpr uint32_t kLaneMapSize = 8;
inline constexpr uint32_t kSectionHeader = 124;
inline constexpr uint32_t kSliceSize = 84;
inline constexpr uint32_t kPerSlice = 84 + 12 + 12;
// A slice's fields.
inline constexpr uint32_t kCentreX = 0;  // f32 x, y, z: the slice's centre
inline constexpr uint32_t kCentreY = 4;
inline constexpr uint32_t kCentreZ = 8;
inline constexpr uint32_t kWidth = 12;        // f32: the road across all lanes
inline constexpr uint32_t kShoulderNeg = 16;  // f32
inline constexpr uint32_t kShoulderPos = 20;  // f32
inline constexpr uint32_t kLimitLow = 24;   // of a slice
inline constexpr uint32_t kLimitHigh = 28;  // of a slice
inline constexpr uint32_t kMeshSection = 32;  // u16
inline constexpr uint32_t kMeshSlice = 34;    // u16
inline constexpr uint32_t kSideX = 36;        // f32 x, z: the side axis
inline constexpr uint32_t kSideZ = 40;
inline constexpr uint32_t kAheadX = 44;       // f32 x, z: the way along the route
inline constexpr uint32_t kAheadZ = 48;
inline constexpr uint32_t kLanes = 56;        // u8: the low four bits the lane count
inline constexpr uint32_t kSliceKind = 57;    // u8

// An adjustment table: u16 count, u16 mode (0 raises limit_low, any other
// lowers limit_high), then count entries {s16 section, s16 slice, f32 value}.
inline constexpr uint32_t kAdjustmentCount = 0;
inline constexpr uint32_t kAdjustmentMode = 2;
inline constexpr uint32_t kAdjustmentEntries = 4;
inline constexpr uint32_t kAdjustmentEntry = 8;
}  // namespace route_file

// What the checks of a route file found: the first failed check (empty when
// the file passed) and the links that lead outside sections 0..N-1 (-1, no
// link, is not counted).
struct RouteFileCheck {
    std::string refusal;
    uint32_t outside_links = 0;
};

// The route file at `file`, `size` bytes as the load noted them, checked
// before anything of it is written: the header inside the file, at least one
// section, each table after the header and inside the file and no two tables
// overlapping, each section's header, slices and edge points inside the file
// and over neither the header, a table nor another section, each adjustment
// table inside the file and over neither the header, a table nor a section
// (adjustment tables may share bytes with each other). All sums in 64 bits.
RouteFileCheck CheckRouteFile(const uint8_t* base, uint32_t file, uint32_t size);

// The completion's gate, both forms, for a record whose read was noted and
// not deferred: the record's file must be the buffer read, and the file must
// pass its checks; a refusal ends the title with one line naming the course,
// the resource and the first failed check. Links outside the route are
// counted and logged in one line; the users take them as no link.
void AcceptRouteFile(const uint8_t* base, uint32_t route, const CourseCompletion& completion);

// An adjustment table, checked just before its entries are read (the
// relocation or an earlier entry may have rewritten its pointer or its
// count): its offset in the file (the pointer less `file`, as 32 bits) at or
// past the header and its 4 + 8 x count bytes inside the file's `size`, in
// 64 bits. The relocated file at `file`; `table` the list's pointer.
bool AdjustmentTableValid(const uint8_t* base, uint32_t file, uint32_t size, uint32_t table);

// An adjustment entry's slice, checked just before the entry is applied (an
// earlier entry may have rewritten the tables it goes through): section <
// section_count, the section's header inside the file, slice < that
// section's slice count and the slice record inside the file. The relocated
// file at `file` of `size` bytes.
bool AdjustmentTargetValid(const uint8_t* base, uint32_t file, uint32_t size, int32_t section, int32_t slice);

// One error line for a file whose adjustments named slices outside it.
void ReportSkippedAdjustments(const CourseCompletion& completion, uint32_t skipped);

}  // namespace track_collision
