// The steps the save-game object's and the save buffers' translated
// functions share: the refusal of a slot number outside the object's four
// slots, and the end of the title when an allocation is refused.
#pragma once

#include <cstdint>

#include <fmt/format.h>

#include "base/log.h"
#include "base/title_end.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"

namespace save_game_steps {

// qel-fix: an unknown pad maps to the player list's count (up to 4), and the
// title indexed the four records with it; a slot of 4 or more is refused.
[[gnu::noinline, gnu::cold]] inline void RefuseSlot(const char* operation, uint32_t slot) {
    base::Log(base::LogLevel::kWarning, "saves: {} refused for slot {} (the object has 4)", operation, slot);
}

// cmplwi r4,4; bge: the slot number inside the array; a refused one answers 0.
inline bool SlotKnown(PPCContext& ctx, const char* operation) {
    if (ppc_ops::U32(ctx.r4) < save_game::object::kSlotsPerObject) return true;
    RefuseSlot(operation, ppc_ops::U32(ctx.r4));
    ctx.r3 = 0;
    return false;
}

// qel-fix: a refused allocation would leave the title working through
// address 0; it ends with one line naming what was asked for.
[[gnu::noinline, gnu::cold]] [[noreturn]] inline void RefusedAllocation(uint64_t bytes, const char* what) {
    base::EndTitle(1, fmt::format("saves: no memory for {} ({} bytes); ending the program", what, bytes));
}

}  // namespace save_game_steps
