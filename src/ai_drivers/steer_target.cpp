// Being built: every native here fails loudly until its body lands.
#include "ai_drivers/steering.h"
#include "guest/unresolved_call.h"

namespace ai_drivers {

uint32_t SteerToTarget(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
uint32_t TargetPoint(uint8_t*, uint32_t, uint32_t, float) { guest::FailUnresolvedCall(0, 0); }
uint32_t IsSlow(uint8_t*, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void UpdateSteering(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void UpdateSteerInput(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void AccumulateSteer(uint8_t*, uint32_t) { guest::FailUnresolvedCall(0, 0); }

}  // namespace ai_drivers
