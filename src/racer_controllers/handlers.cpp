#include "racer_controllers/handlers.h"

#include "racer_controllers/not_built.h"

namespace racer_controllers {

bool OnSetUp(uint8_t*, uint32_t, uint32_t*) { NotBuiltYet("OnSetUp"); }
bool OnEnd(uint8_t*, uint32_t*) { NotBuiltYet("OnEnd"); }
uint32_t OnHold(uint8_t*, uint32_t, const Calls&) { NotBuiltYet("OnHold"); }
uint32_t OnState16(uint8_t*, uint32_t, const Calls&) { NotBuiltYet("OnState16"); }
uint32_t OnState34(uint8_t*, uint32_t, const Calls&) { NotBuiltYet("OnState34"); }
uint32_t OnState7(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&) { NotBuiltYet("OnState7"); }
uint32_t OnState22(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&) { NotBuiltYet("OnState22"); }
uint32_t OnState23(uint8_t*, uint32_t, uint32_t, uint32_t, const Calls&) { NotBuiltYet("OnState23"); }

}  // namespace racer_controllers
