// The line written when a racer entry carries a vehicle index without a car
// slot. The racer entries carry the vehicle indices 0 to 6, one car slot
// each; a larger index would name a slot past the seven, over the lights and
// the screen objects, so the scene's car set-up and placing skip such a racer.
// The line is written once per process (the first such racer, whichever of
// them meets it), so that a damaged entry does not write one line per tick.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "once_since_reset.h"

namespace race_car_slot_note {

inline OnceSinceReset g_no_car_slot;

// `function` names the translated function that skipped the racer.
inline void NoteNoCarSlot(std::string_view function, uint32_t racer, uint32_t vehicle) {
    if (!g_no_car_slot.First()) return;
    base::Log(base::LogLevel::kError,
              "{}: racer slot {} has vehicle index {}, which has no car slot (0 to 6); it is not set up or placed",
              function, racer, static_cast<int32_t>(vehicle));
}

// Lets the next NoteNoCarSlot write its line again (tests start from it).
inline void ResetNoCarSlotNoteForTesting() { g_no_car_slot.Rearm(); }

}  // namespace race_car_slot_note
