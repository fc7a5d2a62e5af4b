// The translated pace state functions, which no guest address names: host
// functions of the translated AI code, called directly by their translated
// callers (the target speed's update) and by tests. Arguments and results
// are in the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

void AiDriver_PickTarget(PPCContext& __restrict ctx, uint8_t* base);        // r3 driver
void AiDriver_PickTargetBehind(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver
void AiDriver_UpdateState(PPCContext& __restrict ctx, uint8_t* base);       // r3 driver, r4 address of the target speed
void AiDriver_UpdateState2(PPCContext& __restrict ctx, uint8_t* base);      // r3 driver, r4 as above
void AiDriver_UpdateState3(PPCContext& __restrict ctx, uint8_t* base);
void AiDriver_UpdateState4(PPCContext& __restrict ctx, uint8_t* base);
void AiDriver_UpdateState5(PPCContext& __restrict ctx, uint8_t* base);
void AiDriver_UpdateState6(PPCContext& __restrict ctx, uint8_t* base);

}  // namespace ai_guest
