// The course route's section records as the race rules walk them: the route
// record at 0x826C5B10, whose word +0 is the route data, whose word +12 is
// the table of section record addresses (one per section number). A section
// number is an i16; -1 names no section.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest/byte_order.h"

namespace race_route_sections {

inline constexpr uint32_t kRouteWord = 0x826C5B10u;  // the route record: word +0 the route data
inline constexpr uint32_t kSectionTable = 12;   // the route data's word +12

// A section record's fields.
inline constexpr uint32_t kSliceCount = 0;  // u16
inline constexpr uint32_t kKind = 2;        // u8: the low four bits the section kind
inline constexpr uint32_t kArea = 3;        // u8: the section's area code
inline constexpr uint32_t kLinks = 28;      // link k: the i16 at +28 + 4 k, -1 none
inline constexpr uint32_t kLinkSize = 4;
inline constexpr uint32_t kSlices = 124;    // slice s at +124 + 84 s
inline constexpr uint32_t kSliceSize = 84;  // starting with its point, f32 x, y, z

// Link groups: 0-2 the following sections, 3-5 the preceding ones, 6-9 the
// parallel sections.
inline constexpr uint32_t kFirstNext = 0;
inline constexpr uint32_t kFirstBack = 3;
inline constexpr uint32_t kFirstParallel = 6;
inline constexpr uint32_t kLinksPerGroup = 3;
inline constexpr uint32_t kParallelLinks = 4;

// Section kinds that CarryPosition never carries by equal slice counts.
inline constexpr uint32_t kKindMask = 0xF;
inline constexpr uint32_t kKindJoin = 1;
inline constexpr uint32_t kKindSpecial = 4;

constexpr uint32_t Link(uint32_t k) { return kLinks + kLinkSize * k; }
constexpr uint32_t Slice(uint32_t s) { return kSlices + kSliceSize * s; }

// qel-fix: a race set up by keys 9 and 10 has only the start section in its
// set-up list, so the -1 after it enters every racer's path; the title then
// read the record of section -1 through the word before the section table
// (any address at all). The route walkers take a negative section as one
// with no links and no slices, read no record for it, and say so once.
inline std::atomic<bool> negative_section_logged{false};
inline void NoteNegativeSection(const char* walker, int32_t section) {
    if (!negative_section_logged.exchange(true)) {
        base::Log(base::LogLevel::kError, "RaceRules::{}: section {} has no record; taken as no links and no slices",
                  walker, section);
    }
}

}  // namespace race_route_sections
