// Being built: every native here fails loudly until its body lands.
#include "ai_drivers/tick.h"
#include "guest/unresolved_call.h"

namespace ai_drivers {

uint64_t UpdateAll(uint8_t*, uint32_t, DriverUpdateCall, const guest::GuestEnv*) { guest::FailUnresolvedCall(0, 0); }

}  // namespace ai_drivers
