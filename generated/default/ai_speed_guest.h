// The translated target-speed functions, which no guest address names: host
// functions of the translated AI code, called directly by their translated
// callers (the drive sequence) and by tests. Arguments and results are in
// the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

void AiDriver_UpdateSpeed(PPCContext& __restrict ctx, uint8_t* base);        // r3 driver
void AiDriver_UpdateTargetSpeed(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver, r4 &factor
void AiDriver_LimitForCorner(PPCContext& __restrict ctx, uint8_t* base);     // r3 driver, r4 &factor, r5 corner
void AiDriver_LimitByCurve(PPCContext& __restrict ctx, uint8_t* base);       // r3 driver, r4 corner, r5 &fraction,
                                                                               // r6 &index, r7 entry
void AiDriver_LimitSpeedBlend(PPCContext& __restrict ctx, uint8_t* base);    // r3 driver, r4 &factor, r5 record,
                                                                               // r6 &offLine, r7 &fraction, r8 &index
void AiDriver_LimitSpeed(PPCContext& __restrict ctx, uint8_t* base);         // r3 driver, r4 &factor, r5 &curve,
                                                                               // r6 &width, r7 &index
void AiDriver_CornerFactor(PPCContext& __restrict ctx, uint8_t* base);       // r3 driver, r4 &curve, r5 &width; f1
void AiDriver_SpeedOverDistance(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver, r4 &distance; f1

}  // namespace ai_guest
