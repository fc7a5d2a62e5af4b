// What the fakes of the two route steps (Race::AdvancePositionForRacer and
// Race::NormalizePositionForRacer: r3 = a route position, r4 = a distance)
// do to the position: its slice half (+2) moved by the distance, with no
// route behind it, so that a test reads each step off the slice.
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "support/race_world.h"

namespace test_support::race_world {

inline void MoveSliceByStep(const RaceWorld& world, const PPCContext& ctx) {
    const uint32_t position = static_cast<uint32_t>(ctx.r3);
    world.Write<uint16_t>(position + 2, static_cast<uint16_t>(world.Read<uint16_t>(position + 2) + ctx.r4));
}

}  // namespace test_support::race_world
