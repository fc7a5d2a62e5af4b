// The stage list's refused writes. The list has room for ten stages and a
// stage for four racer slots, and the words after each array are live (the
// list's count and current index after the stages, a stage's racer count and
// the next stage after the slots). An eleventh stage, a fifth racer of one
// stage or a stage index outside 0..9 (a stage index comes from the save image
// too) would overwrite them, so the writers test the index first, write
// nothing when it does not fit and say so in one line: the first refusal after
// each reset of a list (Stages::Reset), so a damaged save gives one line per
// race and not one per call. The translated writers and the accessor layer's
// Stages::SetType share these, so both forms refuse alike.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "once_since_reset.h"
#include "records/race_data.h"

namespace stages_refusal {

// Taken by the first refusal and rearmed by Stages::Reset.
inline OnceSinceReset g_refusal;

// Stages::Reset starts a new list: its first refusal is logged again.
inline void Rearm() { g_refusal.Rearm(); }

// An index as the guest word holds it, unsigned: -2 and a negative count do
// not fit either.
constexpr bool StageFits(uint32_t stage) { return stage < race_data::stages::kRecordCount; }
constexpr bool SlotFits(uint32_t slot) { return slot < race_data::stage::kSlotCount; }

// `function` is the guest function's name ("Stages::SetType"); the indices are
// printed as the signed words they are.
inline void RefuseStage(const char* function, uint32_t stage) {
    if (!g_refusal.First()) return;
    base::Log(base::LogLevel::kWarning, "{}: stage {} is outside the stage list; nothing written", function,
              static_cast<int32_t>(stage));
}

inline void RefuseSlot(const char* function, uint32_t slot, uint32_t stage) {
    if (!g_refusal.First()) return;
    base::Log(base::LogLevel::kWarning, "{}: racer slot {} of stage {} is outside the stage list; nothing written",
              function, static_cast<int32_t>(slot), static_cast<int32_t>(stage));
}

}  // namespace stages_refusal
