// Being built: every native here fails loudly until its body lands.
#include "ai_drivers/corner_steer.h"
#include "guest/unresolved_call.h"

namespace ai_drivers {

void SteerIntoCorner(uint8_t*, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void SteerAtCornerPoint(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void LimitSlide(uint8_t*, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void SteerOutOfCorner(uint8_t*, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
uint32_t SteerByRoom(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }

}  // namespace ai_drivers
