#include "racer_controllers/group_drivers.h"

#include "racer_controllers/not_built.h"

namespace racer_controllers {

uint32_t AllByAi(uint8_t*, uint32_t, uint32_t, const Calls&) { NotBuiltYet("AllByAi"); }
uint32_t PlayersAndHeldAi(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&) { NotBuiltYet("PlayersAndHeldAi"); }
uint32_t PlayersAndAi(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&) { NotBuiltYet("PlayersAndAi"); }
uint32_t PlayersAndAiNoPause(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&) {
    NotBuiltYet("PlayersAndAiNoPause");
}

}  // namespace racer_controllers
