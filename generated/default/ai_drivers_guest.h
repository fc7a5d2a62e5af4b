// The translated AI driver functions that no guest address names: nothing
// calls them through the function table, so they are host functions of the
// translated AI code, named after the guest function and called directly by
// their translated callers (and by tests). Their arguments and results are in
// the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

#define QEL_AI_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

// The driver table's records.
QEL_AI_GUEST(AiDrivers_DestroyRings);  // r3 block
QEL_AI_GUEST(AiDriver_InitPath);       // r3 record

// Resets, modes and hand-over.
QEL_AI_GUEST(AiDriver_ResetFollow);        // r3 driver
QEL_AI_GUEST(AiDriver_ClearFollow);        // r3 driver
QEL_AI_GUEST(AiDriver_ClearCarState);      // r3 driver
QEL_AI_GUEST(AiDriver_ClearOthers);        // r3 driver
QEL_AI_GUEST(AiDriver_ResetOthers);        // r3 driver
QEL_AI_GUEST(AiPath_ResetFor);             // r3 path, r4 owner
QEL_AI_GUEST(AiPath_Reset);                // r3 path
QEL_AI_GUEST(AiPath_ClearCorners);         // r3 path
QEL_AI_GUEST(AiDriver_ClearOtherIndexes);  // r3 driver
QEL_AI_GUEST(AiPath_SetMode);              // r3 path, r4 address of the mode
QEL_AI_GUEST(AiDriver_SetFlag2);           // r3 driver, r4 address of the value; r3 = 1
QEL_AI_GUEST(AiDriver_SetSkill);           // r3 driver, r4 address of the word for `enabled`
QEL_AI_GUEST(AiDriver_ResetToMode1);       // r3 driver
QEL_AI_GUEST(AiDriver_ResetToMode0);       // r3 driver
QEL_AI_GUEST(AiDriver_ClearPlan);          // r3 driver
QEL_AI_GUEST(AiDriver_Restart);            // r3 driver, r4 address of the target mask

// The skill block.
QEL_AI_GUEST(AiSkill_Reset);          // r3 skill
QEL_AI_GUEST(AiSkill_Clear);          // r3 skill
QEL_AI_GUEST(AiSkill_SetSource);      // r3 skill, r4 source
QEL_AI_GUEST(AiSkill_Load);           // r3 skill
QEL_AI_GUEST(AiSkill_EntryWord);      // r3 driver; r3 = the word
QEL_AI_GUEST(AiSkill_EntryValue);     // r3 driver; f1 = the value
QEL_AI_GUEST(AiSkill_TriggerStarts);  // r3 trigger state (unused), r4 driver, r5 trigger
QEL_AI_GUEST(AiSkill_TriggerEnds);    // r3 trigger state, r4 driver, r5 trigger

// Reading the car.
QEL_AI_GUEST(AiDriver_UpdateHalfWidth);      // r3 driver
QEL_AI_GUEST(AiDriver_UpdateAgainstPlayer);  // r3 driver
QEL_AI_GUEST(AiDriver_IsFree);               // r3 driver; r3 = 0 or 1
QEL_AI_GUEST(Angle_Wrap);                    // r3 address of the angle

#undef QEL_AI_GUEST

}  // namespace ai_guest
