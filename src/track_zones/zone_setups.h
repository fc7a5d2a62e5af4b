// The 70 zone set-ups: one table-driven routine over two read-only tables,
// a row per set-up and a row per route range, in place of the title's 70
// straight-line functions (sub_8228BE20 to sub_8228E6A0). Each set-up resets
// its zone and inserts its ranges, every range built in the set-up's own
// guest stack frame first and copied whole into the zone, so that a zone slot
// holds the guest stack bytes the range's set-up leaves alone, as in the
// title.
#pragma once

#include <array>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "track_zones/route_ranges.h"

namespace track_zones {

inline constexpr uint32_t kSetupCount = 70;
inline constexpr uint32_t kSetupRangeCount = 123;

// A set-up's guest frame: the start and end positions of the range being
// built at +80 and +84, the range itself at +96.
namespace setup_frame {
inline constexpr uint32_t kStart = 80;
inline constexpr uint32_t kEnd = 84;
inline constexpr uint32_t kScratch = 96;
}  // namespace setup_frame

// ZoneRanges::Insert's 112-byte frame below the set-up's, and the return
// address of its call of the title's memcpy.
inline constexpr uint32_t kInsertFrame = 112;
inline constexpr uint32_t kInsertCopyReturn = 0x8228BC10u;
inline constexpr uint32_t kMemcpyAddress = 0x825A7410u;

struct SetupEntry {
    uint32_t setup_address;  // the guest set-up
    uint32_t frame_size;     // its frame: 1184, 1200 or 1216 bytes
    uint32_t first_range;    // its first row of RangeTable
    uint32_t range_count;    // 1, 2, 3, 4 or 6
};

struct RangeEntry {
    Position start;  // section in the low half, offset in the high half
    Position end;
    int32_t branch;  // -1: none
};

extern const std::array<SetupEntry, kSetupCount> SetupTable;
extern const std::array<RangeEntry, kSetupRangeCount> RangeTable;

// The callbacks a set-up is handed for one call: `copy_range` copies a range
// into a zone slot that a host copy may not write, as guest code.
struct SetupCalls {
    void* context;
    void (*copy_range)(void* context, uint32_t destination, uint32_t source, uint32_t frame);
};

// The `context` the overrides bind: the guest register context and the
// guest memory it runs on.
struct GuestPair {
    PPCContext* ctx;
    uint8_t* base;
};

// Copies one 1,064-byte range as the title's ZoneRanges::Insert does: through
// the title's memcpy (its override), from a 112-byte frame below `frame`
// whose back chain it writes, with the return address 0x8228BC10; r1 and the
// link register are given back. `context` is a GuestPair.
void CopyRange(void* context, uint32_t destination, uint32_t source, uint32_t frame);

// A set-up: (memory, zone, index, vehicle, sp, calls) -> the guest address
// of the zone slot filled last.
using SetupFunction = uint32_t (*)(uint8_t* base, uint32_t zone, uint32_t index, uint32_t vehicle, uint32_t sp,
                                   const SetupCalls& calls);
// Entry N runs set-up N (row N of SetupTable) and logs its label once.
extern const std::array<SetupFunction, kSetupCount> SetupFunctions;

// The row of SetupTable whose set-up is at `address`, or -1.
int32_t SetupRowOf(uint32_t address);

// Runs set-up `row`; a row of 70 or more answers 0 with an error line.
uint32_t ZoneSetup(uint8_t* base, uint32_t row, uint32_t zone, uint32_t index, uint32_t vehicle, uint32_t sp,
                   const SetupCalls& calls);

}  // namespace track_zones
