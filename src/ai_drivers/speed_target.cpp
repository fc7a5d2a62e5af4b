// Being built: every native here fails loudly until its body lands.
#include "ai_drivers/speed.h"
#include "guest/unresolved_call.h"

namespace ai_drivers {

void UpdateSpeed(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void UpdateTargetSpeed(uint8_t*, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void LimitForCorner(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void LimitByCurve(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
void LimitSpeedBlend(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    guest::FailUnresolvedCall(0, 0);
}
void LimitSpeed(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
float CornerFactor(uint8_t*, uint32_t, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }
float SpeedOverDistance(uint8_t*, uint32_t, uint32_t) { guest::FailUnresolvedCall(0, 0); }

}  // namespace ai_drivers
