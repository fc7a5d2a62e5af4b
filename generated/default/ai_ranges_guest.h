// The translated path entry ranges: the steps of the path update that no
// guest address names (see ai_drivers_guest.h). Their arguments and results
// are in the register context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

#define QEL_AI_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

QEL_AI_GUEST(AiPath_SetRanges);             // r3 path, r4 address of the range count
QEL_AI_GUEST(AiPathEntry_Widen);            // r3 entry, r4 address of the body margin, r5 of the side bias
QEL_AI_GUEST(AiPath_KeepToCornerSide);      // r3 path, r4 corner, r5 count, r6 reach, r7 side bias (addresses)
QEL_AI_GUEST(AiPathEntry_NarrowToOther);    // r3 entry, r4 previous entry or 0, r5 margin, r6 shift (addresses)
QEL_AI_GUEST(AiPath_NarrowBehind);          // r3 path, r4 entry, r5 previous entry, r6 margin, r7 margin cap
QEL_AI_GUEST(AiPathEntry_NarrowToOtherEx);  // r3 earlier, r4 later, r5 margin, r6 shift, r7 low and r8 high
                                            // margin, r9 margin cap; r3 = 1 when earlier's limits changed

#undef QEL_AI_GUEST

}  // namespace ai_guest
