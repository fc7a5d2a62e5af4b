// The race words that decide which of a course's walls the wall query leaves
// out: the layout's variant, the barrier and gate bits, the race's mode and
// rule bits (all of the race data behind 0x826C5B2C), and one word of the
// session record behind 0x826D82E8.
#pragma once

#include <cstdint>

namespace track_collision::wall_race {

inline constexpr uint32_t kRaceData = 0x826C5B2Cu;   // u32: the race data
inline constexpr uint32_t kVariant = 4;              // s32 R4: the layout variant kinds 16-41 ask for
inline constexpr uint32_t kBarrierBits = 20;         // u32 X: bits 0x04, 0x08, 0x10, 0x20 for kinds 8-10
inline constexpr uint32_t kGateBits = 24;            // u32 B: bit (kind - 50) opens kinds 50-61
inline constexpr uint32_t kRuleBits = 367332;        // u32 F: bits 0x20 and 0x40
inline constexpr uint32_t kMode = 670452;            // s32 M (MM): the race's mode
inline constexpr uint32_t kRuleMask = 0x60u;         // F's two bits the mode test asks for

inline constexpr uint32_t kSession = 0x826D82E8u;    // u32: the session record
inline constexpr uint32_t kSessionWord = 6100;       // s32 W: read in mode 5

// Kinds 16-23 and 30-41 are left out while ModeSkips answers 1 for m.
inline constexpr uint32_t kModeUnset = 2;            // m = 2: every such kind is left out

}  // namespace track_collision::wall_race
