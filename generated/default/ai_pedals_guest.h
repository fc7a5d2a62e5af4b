// The translated pedal functions, which no guest address names: host
// functions of the translated AI code, called directly by their translated
// caller (the drive sequence) and by tests. Arguments and results are in the
// register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

void AiDriver_UpdatePedals(PPCContext& __restrict ctx, uint8_t* base);          // r3 driver
void AiPath_HasKind2Ahead(PPCContext& __restrict ctx, uint8_t* base);           // r3 path; r3 = 1 or 0
void AiDriver_ThrottleForSpeed(PPCContext& __restrict ctx, uint8_t* base);      // r3 driver
void AiDriver_EaseThrottleForSteer(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver
void AiDriver_EaseThrottleForSlide(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver, r4 &steerEased
void AiDriver_LimitThrottle(PPCContext& __restrict ctx, uint8_t* base);         // r3 driver; f1 = throttle output

}  // namespace ai_guest
