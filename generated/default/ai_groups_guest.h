// The translated per-driver steps of the race start groups and the settling
// test, which no guest address names: host functions of the translated AI
// code, called directly by their translated callers (AiDrivers::StartGroup,
// StartRanked and AllSettled) and by tests. Arguments and results are in the
// register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

void AiDriver_SetState2or3(PPCContext& __restrict ctx, uint8_t* base);      // r3 driver, r4 mask address, r5 selector address
void AiDriver_SetState4(PPCContext& __restrict ctx, uint8_t* base);         // r3 driver, r4 mask address
void AiDriver_SetStateFromList(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver, r4 mask, r5 count, r6 list
void AiDriver_IsSettled(PPCContext& __restrict ctx, uint8_t* base);         // r3 driver; r3 = 1 or 0

}  // namespace ai_guest
