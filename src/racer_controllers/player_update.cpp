#include "racer_controllers/player_update.h"

#include "racer_controllers/not_built.h"

namespace racer_controllers {

uint32_t PlayerUpdate(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const Calls&) {
    NotBuiltYet("PlayerUpdate");
}

}  // namespace racer_controllers
