// The course lights as the nearest-light search reads them: the scenery
// entries' area lights, the light set (a packed table of light group
// tables), a light group table's first group and its 48-byte lights, the
// 32-byte result record, and the search's frame, working list and call site.
// Big-endian unless stated; offsets decimal.
#pragma once

#include <cstdint>

#include "records/course_scenery.h"

namespace course_lights {

namespace fn {
inline constexpr uint32_t kNearest = 0x820F4128u;     // CourseLights::Nearest
inline constexpr uint32_t kNearestEnd = 0x820F4558u;  // the function after it (Scenery::Update)
inline constexpr uint32_t kPackedEntry = 0x82294730u; // PackedTable::Entry
}  // namespace fn

// The scenery entry's word the search reads, and the area lights object's.
namespace entry {
inline constexpr uint32_t kLightsObject = 12;  // u32 the area's AreaLights pool object
}  // namespace entry
inline constexpr uint32_t kObjectLights = course_scenery::classes::kLights;  // u32 the light set, 0 none
static_assert(kObjectLights == 80);

// The light set: a little-endian u32 count at +0 and little-endian u32
// offsets from +4, each entry a light group table.
namespace light_set {
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kOffsets = 4;
}  // namespace light_set

// A light group table as the search reads it: its group count is the
// search's pass count, and only its first group's lights are read (the first
// group at +16: +44 of the group is +60 of the table, its lights +60 of the
// group, +76 of the table).
namespace group_table {
inline constexpr uint32_t kPasses = 0;       // u32 the table's group count
inline constexpr uint32_t kFirstGroup = 16;
inline constexpr uint32_t kGroupCount = 44;  // u32 a group's light count, from the group
inline constexpr uint32_t kGroupLights = 60; // a group's first light, from the group
inline constexpr uint32_t kGroupSize = 60;   // a group's bytes before its lights
inline constexpr uint32_t kCount = kFirstGroup + kGroupCount;    // u32 the first group's light count
inline constexpr uint32_t kLights = kFirstGroup + kGroupLights;  // the first group's lights
static_assert(kCount == 60 && kLights == 76);
}  // namespace group_table

// A light (48 bytes): +0 x, +4 y, +8 z, +12 w (f32), +16 .. +31 the colour
// words; +32 .. +47 not read.
namespace light {
inline constexpr uint32_t kSize = 48;
inline constexpr uint32_t kColour = 16;
inline constexpr uint32_t kCopied = 32;  // bytes taken into the working list
}  // namespace light

// A result record (32 bytes): the light's x, y, z, the float at 0x82000A30,
// then the light's colour words.
namespace result {
inline constexpr uint32_t kSize = 32;
inline constexpr uint32_t kW = 12;
inline constexpr uint32_t kColour = 16;
inline constexpr uint32_t kOneWord = 0x82000A30u;
}  // namespace result

// The most lights a call may ask for; a larger max (compared unsigned)
// finds none.
inline constexpr uint32_t kMostLights = 32;

// CourseLights::Nearest's frame: ten saved general registers (r22 .. r31)
// and three saved floating-point registers (f29 .. f31) below the link word;
// the point (x, y, z, 0) and the cone direction at +96 and +112, the scratch
// words of the lane results at +128, and the working list of 33 slots of 48
// bytes from +144 (a light's first 32 bytes, then its squared distance).
namespace nearest_frame {
inline constexpr uint32_t kSize = 1856;
inline constexpr unsigned kSavedGprs = 10;
inline constexpr unsigned kSavedFprs = 3;
inline constexpr uint32_t kPoint = 96;
inline constexpr uint32_t kDirection = 112;
inline constexpr uint32_t kScratch = 128;  // +0 d2, +4 the cone's cosine, +8 the merge's d2
inline constexpr uint32_t kSlots = 144;
inline constexpr uint32_t kSlotSize = 48;
inline constexpr uint32_t kSlotDistance = 32;  // f32 d2
inline constexpr uint32_t kSlotCount = kMostLights + 1;
static_assert(kSlots + kSlotSize * kSlotCount + 8 + 8 * (kSavedGprs + kSavedFprs) <= kSize);
static_assert(kSize % 16 == 0);
}  // namespace nearest_frame

// The return address of the search's one call (PackedTable::Entry).
namespace nearest_sites {
inline constexpr uint32_t kGroupEntry = 0x820F4204u;
static_assert(fn::kNearest < kGroupEntry && kGroupEntry < fn::kNearestEnd);
}  // namespace nearest_sites

}  // namespace course_lights
