// The translated corner steering functions, which no guest address names:
// host functions of the translated AI code, called directly by their
// translated callers (the steering) and by tests. Arguments and results are
// in the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

void AiDriver_SteerIntoCorner(PPCContext& __restrict ctx, uint8_t* base);     // r3 driver, r4 corner
void AiDriver_SteerAtCornerPoint(PPCContext& __restrict ctx, uint8_t* base);  // r3 driver, r4 corner, r5 &index
void AiDriver_LimitSlide(PPCContext& __restrict ctx, uint8_t* base);          // r3 driver, r4 corner, r5 &flag
void AiDriver_SteerOutOfCorner(PPCContext& __restrict ctx, uint8_t* base);    // r3 driver, r4 corner
void AiDriver_SteerByRoom(PPCContext& __restrict ctx, uint8_t* base);         // r3 driver, r4 corner, r5 &room; r3

}  // namespace ai_guest
