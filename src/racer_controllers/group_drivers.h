// The race flow's racer-group drivers natively: each walks the racer slots
// and hands every racer to its AI driver, its player's pad, or both. Reached
// only from the native handlers; none has an adapter.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "racer_controllers/calls.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kAllByAiLabel, "sub_8215FA68 RaceFlow::AllByAi")
QEL_ONCE_LABEL(kPlayersAndHeldAiLabel, "sub_821606D0 RaceFlow::PlayersAndHeldAi")
QEL_ONCE_LABEL(kPlayersAndAiLabel, "sub_821607A0 RaceFlow::PlayersAndAi")
QEL_ONCE_LABEL(kPlayersAndAiNoPauseLabel, "sub_82160880 RaceFlow::PlayersAndAiNoPause")

// Each takes r1 = its caller's guest stack pointer and runs its callees on
// the frame r1 - 144, as the translated driver does. All return 1.

// sub_8215FA68 RaceFlow::AllByAi(module, queue): a player's car by AI with
// hold 1 and the pad overlay (DriveByAiWithPad), every other car by AI with
// hold 1.
uint32_t AllByAi(uint8_t* base, uint32_t module, uint32_t r1, const Calls& calls);

// sub_821606D0 RaceFlow::PlayersAndHeldAi(module, queue): players through
// the player update (the pause permission rule), AI cars held.
uint32_t PlayersAndHeldAi(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls);

// sub_821607A0 RaceFlow::PlayersAndAi(module, queue): players as above, AI
// cars held by their race entry flags. Carried by the native OnState23.
uint32_t PlayersAndAi(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls);

// sub_82160880 RaceFlow::PlayersAndAiNoPause(module, queue): players without
// pause permission, AI cars held while their entry flags have 0x4000.
uint32_t PlayersAndAiNoPause(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls);

}  // namespace racer_controllers
