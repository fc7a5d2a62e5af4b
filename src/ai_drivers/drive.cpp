// Being built: every native here fails loudly until its body lands.
#include "ai_drivers/drive.h"
#include "guest/unresolved_call.h"

namespace ai_drivers {

void Drive(uint8_t*, uint32_t, uint32_t, uint32_t, double*) { guest::FailUnresolvedCall(0, 0); }
void DriverUpdate(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, const PathCalls&, double*) {
    guest::FailUnresolvedCall(0, 0);
}
bool DriveCar(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, const PathCalls&, uint64_t*, double*) {
    guest::FailUnresolvedCall(0, 0);
}
uint64_t UpdateIdle(uint8_t*, uint32_t, uint32_t, const PathCalls&, bool*) { guest::FailUnresolvedCall(0, 0); }

}  // namespace ai_drivers
