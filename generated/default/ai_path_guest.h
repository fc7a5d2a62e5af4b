// The translated functions of the path's extension and points. No guest
// address names them: they are host functions of the translated AI code,
// called directly by AiPath::Update (sub_8213F530) and by tests, with their
// arguments and results in the register context as for any translated
// function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

// The extension (qel_recomp.600.cpp): r3 path, r4 address of the owner's
// position; r3 = the owner word.
void AiPath_Extend(PPCContext& __restrict ctx, uint8_t* base);

// The start of an empty path and the points (qel_recomp.601.cpp).
// r3 path, r4 address of the start position word, r5 of the car's point, r6
// masks; r3 = the word written, else the invalid section or slice's section.
void AiPath_FindSideSection(PPCContext& __restrict ctx, uint8_t* base);
// r3 path; r3 kept.
void AiPath_RefreshPoints(PPCContext& __restrict ctx, uint8_t* base);

}  // namespace ai_guest
