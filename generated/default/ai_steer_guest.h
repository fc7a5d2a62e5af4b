// The translated steering functions, which no guest address names: host
// functions of the translated AI code, called directly by their translated
// callers (the drive sequence and the corner steering) and by tests.
// Arguments and results are in the register context as for any translated
// function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

void AiDriver_SteerToTarget(PPCContext& __restrict ctx, uint8_t* base);     // r3 driver; r3 = 1 or 0
void AiPath_TargetPoint(PPCContext& __restrict ctx, uint8_t* base);         // r3 path, r4 out, f1 distance; r3 = 1 or 0
void AiPath_IsSlow(PPCContext& __restrict ctx, uint8_t* base);              // r3 path; r3 = 1 or 0
void AiDriver_UpdateSteering(PPCContext& __restrict ctx, uint8_t* base);    // r3 driver
void AiDriver_UpdateSteerInput(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver
void AiDriver_AccumulateSteer(PPCContext& __restrict ctx, uint8_t* base);   // r3 driver

}  // namespace ai_guest
