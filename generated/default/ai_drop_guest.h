// The translated functions that drop the path entries the car has passed. No
// guest address names them: they are host functions of the translated AI
// code, called directly by their translated callers (and by tests), with
// their arguments and results in the register context as for any translated
// function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

// Dropping entries and the section list (qel_recomp.586.cpp).
void AiPath_DropPassed(PPCContext& __restrict ctx, uint8_t* base);          // r3 path, r4 address of the car's point
void AiPath_DropPassedSections(PPCContext& __restrict ctx, uint8_t* base);  // r3 path; r3 kept

// The head entry's tests (qel_recomp.587.cpp).
// r3 path, r4 address of the car's point, r5 entry; r3 = 1 left, 0 still on it.
void AiPath_LeftEntry(PPCContext& __restrict ctx, uint8_t* base);
// r3 path, r4 the entry's route position, r5 the car's, r6 the point; r3 = 1,
// 0 or TrackRoute::LocateAt's answer.
void AiPath_KeepBranch(PPCContext& __restrict ctx, uint8_t* base);
// r3 path, r4 address of the f32 lateral offset; r3 = 0 or 1.
void AiPath_WithinRoadAt(PPCContext& __restrict ctx, uint8_t* base);

}  // namespace ai_guest
