#include "racer_controllers/player_input.h"

#include "racer_controllers/not_built.h"

namespace racer_controllers {

void Read(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const Calls&, Regs*) {
    NotBuiltYet("Read");
}

uint32_t Control(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const Calls&, Regs*) {
    NotBuiltYet("Control");
}

}  // namespace racer_controllers
