// The translated functions of the avoidance of other cars (no guest address
// names them): host functions of the translated AI code, called directly by
// their translated callers, the path update, and by tests. Arguments and
// results are in the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

#define QEL_AI_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

// Measuring the listed cars and narrowing around them (qel_recomp.595.cpp).
QEL_AI_GUEST(AiPath_AvoidOthers);    // r3 path; r3 = what its last call left
QEL_AI_GUEST(AiPath_MeasureOthers);  // r3 path, r4 the first measure record; r3 = the last car's record, else the count

// Choosing a side (qel_recomp.596.cpp).
QEL_AI_GUEST(AiPath_ChooseSideForOther);  // r3 path, r4 record, r5 AiOther; r3 = what AvoidOnLeft/Right left, else kept
QEL_AI_GUEST(AiPath_AvoidByLane);         // r3 path, r4 record, r5 AiOther; r3 = what AvoidOnLeft/Right left, else kept

// Narrowing on one side (qel_recomp.597.cpp).
QEL_AI_GUEST(AiPath_AvoidOnLeft);      // r3 path, r4 record, r5 AiOther; r3 = the last entry blocked,
QEL_AI_GUEST(AiPath_AvoidOnRight);     //   else the driver when AdjustForOther ran, else kept
QEL_AI_GUEST(AiPathEntry_BlockLeft);   // r3 entry, r4 address of Q, r5 of the step, r6 of X; r3 kept
QEL_AI_GUEST(AiPathEntry_BlockRight);  // the same

// The speed caps (qel_recomp.598.cpp).
QEL_AI_GUEST(AiDriver_AdjustForOther);  // r3 driver, r4 AiOther, r5 address of the extension flag; r3 kept

#undef QEL_AI_GUEST

}  // namespace ai_guest
