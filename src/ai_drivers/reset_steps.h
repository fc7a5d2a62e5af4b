// The resets' steps as the natives chain them, each returning the r3 that
// its translated form leaves, so that the natives behind an override row
// return what the translated function leaves.
#pragma once

#include <cstdint>

namespace ai_drivers::reset_steps {

// AiPath::Reset: leaves the path's owner word.
uint32_t ResetPath(uint8_t* base, uint32_t path);
// AiDriver::ClearPlan: leaves the driver when the path is kept, else what
// AiPath::Reset leaves.
uint32_t ClearPlan(uint8_t* base, uint32_t driver);

}  // namespace ai_drivers::reset_steps
