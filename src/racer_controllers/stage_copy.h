// The current stage's type as a translated race flow function reads it from
// its copy of the stage (at its frame + 80), for the natives that read the
// stage in place instead of copying it.
#pragma once

#include <cstdint>

#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "records/race_data.h"
#include "records/race_flow.h"

namespace racer_controllers {

// The current stage's first word, read where it lies (the stage list's
// current index, 80-byte records); while the copy is hidden (--debug_hide
// lists Stages::Copy) the copy does not run and the translated function
// reads whatever the guest stack holds at frame + 80, and so does this.
// Read directly, not through Stages::Type, which neither form calls.
inline uint32_t CopiedStageType(uint8_t* base, uint32_t frame) {
    namespace rd = race_data;
    if (debug::IsHidden(race_flow::kStagesCopy))
        return guest::load_be<uint32_t>(base, frame + race_flow::frame::kStageCopy + rd::stage::kType);
    const uint32_t stages = guest::load_be<uint32_t>(base, rd::kPointer) + rd::kStages;
    const uint32_t current = guest::load_be<uint32_t>(base, stages + rd::stages::kCurrent);
    return guest::load_be<uint32_t>(base, stages + rd::stages::kRecordSize * current + rd::stage::kType);
}

}  // namespace racer_controllers
