// The translated functions of the other cars (no guest address names them):
// host functions of the translated AI code, called directly by their
// translated callers, the table update and the path update, and by tests.
// Arguments and results are in the register context as for any translated
// function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

#define QEL_AI_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

// Comparing two racers (qel_recomp.568.cpp, 569.cpp).
QEL_AI_GUEST(AiOther_UpdateFlags);   // r3 record; r3 kept
QEL_AI_GUEST(AiOther_Update);        // r3 record, r4 address of the gap, r5 of the overlap; r3 kept
QEL_AI_GUEST(AiOther_Mirror);        // r3 destination, r4 source, r5 address of the speed; r3 kept
QEL_AI_GUEST(AiOther_UpdateTimer);   // r3 record, r4 address of the other slot, r5 of the overlap; r3 kept
QEL_AI_GUEST(AiDriver_CompareWith);  // r3 driver A, r4 address of B's slot; r3 = the last record written

// Reacting to them (qel_recomp.570.cpp, 571.cpp).
QEL_AI_GUEST(AiDriver_KeepsGapFrom);   // r3 driver, r4 address of the other slot; r3 = 0 or 1
QEL_AI_GUEST(AiOther_PlanReaction);    // r3 record, r4 skill block, r5 address of the speed step,
                                       // r6 own mark, r7 vehicle mark; r3 kept
QEL_AI_GUEST(AiDriver_ReactToOthers);  // r3 driver, r4 address of the entry limit; r3 = what the last call left

#undef QEL_AI_GUEST

}  // namespace ai_guest
