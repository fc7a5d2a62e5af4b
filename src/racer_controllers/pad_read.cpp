#include "racer_controllers/pad_read.h"

#include "racer_controllers/not_built.h"

namespace racer_controllers {

uint32_t PadIsConnected(uint8_t*, uint32_t, uint32_t, const Calls&) { NotBuiltYet("PadIsConnected"); }
uint32_t PadIsWheel(uint8_t*, uint32_t, uint32_t, const Calls&) { NotBuiltYet("PadIsWheel"); }
uint32_t ReadPad(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const Calls&) {
    NotBuiltYet("ReadPad");
}
int32_t PedalCurve(uint32_t) { NotBuiltYet("PedalCurve"); }
int32_t SteeringCurve(uint32_t, int32_t, int32_t) { NotBuiltYet("SteeringCurve"); }
int32_t StickCurve(uint32_t) { NotBuiltYet("StickCurve"); }

}  // namespace racer_controllers
