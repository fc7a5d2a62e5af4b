// A local player's pad read natively: one action of the player's action
// mapper in one of five ways, and one of the 30 numbered controls (an action
// or a pair of opposite actions) that the save data assigns per player.
// Reached only from the native player update; neither guest function has an
// adapter.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "racer_controllers/calls.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kReadLabel, "sub_82102350 PlayerInput::Read")
QEL_ONCE_LABEL(kControlLabel, "sub_82102488 PlayerInput::Control")

// sub_82102350 void PlayerInput::Read(uint32_t player, uint32_t action,
// uint32_t kind, uint32_t* out). r1 = the caller's guest stack pointer: a
// guest slot call runs on the frame r1 - 96 with r1 as its back chain. regs
// receives the r3 (and, for kind 4, the f1) the translated read leaves.
void Read(uint8_t* base, uint32_t player, uint32_t action, uint32_t kind, uint32_t out, uint32_t r1,
          const Calls& calls, Regs* regs);

// sub_82102488 uint32_t PlayerInput::Control(uint32_t player, uint32_t
// control, uint32_t kind, uint32_t* out), with the pair read of control 1
// (sub_821024D0) merged in. r1 = the caller's guest stack pointer; the reads
// run on the frames the translated control would hand them. Returns the
// control's source kind (0 or 1).
uint32_t Control(uint8_t* base, uint32_t player, uint32_t control, uint32_t kind, uint32_t out, uint32_t r1,
                 const Calls& calls, Regs* regs);

}  // namespace racer_controllers
