// What the zone set-up tests share: a route shaped like the course the
// set-ups name (292 sections, section 30 of 684 slices), a zone record and a
// set-up pair laid out over a pattern, a stack filled with a pattern below
// the set-up's sp, and the mask of the translated frames.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace track_zones_test {

inline constexpr uint32_t kSetupZoneAt = test_support::kScratch + 0x100000;
inline constexpr uint32_t kSetupPairAt = test_support::kScratch + 0x600;
inline constexpr uint32_t kSetupSp = test_support::kStackTop - 0x1000;
inline constexpr uint32_t kZoneBytes = 17116;
inline constexpr uint32_t kSetupVehicle = 0x40A5C3E0u;
// What a caller's flush bits may be; the set-ups leave them as they are.
inline constexpr uint32_t kSetupFpControl = 0x9FC0u;

// The byte the pattern puts at a guest address (stack and zone).
uint8_t SetupPatternByte(uint32_t address);

// Loads the route and writes the title words; fills the stack from its
// bottom to kSetupSp and the zone record at `zone` with the pattern; writes
// the set-up pair {index, vehicle}.
void LaySetupImage(const test_support::GuestImage& image, uint32_t zone = kSetupZoneAt, uint32_t index = 41);

// A context calling a set-up: r3 the zone, r4 the pair (garbage in its upper
// half), r1 kSetupSp, the caller's saved registers and kSetupFpControl.
PPCContext SetupContext(uint32_t zone = kSetupZoneAt);

// The translated set-up's frame of `frame_size` bytes below `sp` and its
// callees' frames below it, but for the range it builds at frame + 96.
test_support::ScratchMask SetupFrameMask(uint32_t frame_size, uint32_t sp = kSetupSp);

}  // namespace track_zones_test
