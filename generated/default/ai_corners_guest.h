// The translated corner functions of the AI drivers' path. No guest address
// names them: they are host functions of the translated AI code, called
// directly by their translated callers (and by tests), with their arguments
// and results in the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

// Picking up corners and dropping them (qel_recomp.579.cpp).
void AiPath_AddCornersAt(PPCContext& __restrict ctx, uint8_t* base);         // r3 path, r4 entry
void AiCorner_Init(PPCContext& __restrict ctx, uint8_t* base);               // r3 corner, r4 profile, r5 reference, r6 count address
void AiPath_SharesSections(PPCContext& __restrict ctx, uint8_t* base);       // r3 path, r4 profile; r3 = 0 or 1
void AiPath_DropOffRouteCorners(PPCContext& __restrict ctx, uint8_t* base);  // r3 path
void AiPath_AdvanceCorners(PPCContext& __restrict ctx, uint8_t* base);       // r3 path, r4 address of the dropped count

// The joins (qel_recomp.580.cpp): r3 path, r4 the new corner, r5 the one
// before it; the four steps take r6, the address of the gap word.
void AiPath_JoinCornerPair(PPCContext& __restrict ctx, uint8_t* base);
void AiPath_JoinCorners(PPCContext& __restrict ctx, uint8_t* base);
void AiPath_JoinCornersShort(PPCContext& __restrict ctx, uint8_t* base);
void AiPath_JoinCornersByExit(PPCContext& __restrict ctx, uint8_t* base);
void AiPath_JoinCornersByEntry(PPCContext& __restrict ctx, uint8_t* base);

// The corners' line (qel_recomp.581.cpp).
void AiPath_ApplyCornerLines(PPCContext& __restrict ctx, uint8_t* base);  // r3 path
void AiPath_ApplyCornerLine(PPCContext& __restrict ctx, uint8_t* base);   // r3 path, r4 address of the index
void AiPath_ClearCornerKind(PPCContext& __restrict ctx, uint8_t* base);   // r3 corner

}  // namespace ai_guest
