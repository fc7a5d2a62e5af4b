// Being built: every native here fails loudly until its body lands.
#include "ai_drivers/pedals.h"
#include "guest/unresolved_call.h"

namespace ai_drivers {

void UpdatePedals(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
uint32_t HasKind2Ahead(uint8_t*, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void ThrottleForSpeed(uint8_t*, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void EaseThrottleForSteer(uint8_t*, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void EaseThrottleForSlide(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
double LimitThrottle(uint8_t*, uint32_t) { guest::FailUnresolvedCall(0, 0); }

}  // namespace ai_drivers
