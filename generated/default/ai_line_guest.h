// The translated line planning: the steps of the path update that no guest
// address names (see ai_drivers_guest.h). Their arguments and results are in
// the register context as for any translated function; the frame sizes are
// ai_drivers::line_frames'.
#pragma once

#include <bit>

#include "qel_pch.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

namespace ai_guest {

#define QEL_AI_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

QEL_AI_GUEST(AiPath_PlanLine);        // r3 path; r3 = 1 when a corner phase ended the plan, else the path
QEL_AI_GUEST(AiPath_PlanCorners);     // r3 path, r4 previous entry, r5 index word, r6 spread start word;
                                      // r3 = 1 when a phase ended the plan, else the path
QEL_AI_GUEST(AiPath_ApproachCorner);  // r3 path, r4 corner, r5 index word, r6 previous entry word;
QEL_AI_GUEST(AiPath_CornerToEntry);   //   r3 = 1 when the plan ends in the phase, else 0
QEL_AI_GUEST(AiPath_CornerToApex);
QEL_AI_GUEST(AiPath_CornerToExit);
QEL_AI_GUEST(AiPath_ContinueLine);    // r3 path, r4 previous entry, r5 index word, r6 spread start word
QEL_AI_GUEST(AiPath_ClampOffset);     // r3 path, r4 entry, r5 index word, r6 spread start word
QEL_AI_GUEST(AiPath_SpreadOffset);    // r3 path, r4 from word, r5 to word, r6 difference word
QEL_AI_GUEST(AiPath_FollowTargets);   // r3 path

#undef QEL_AI_GUEST

namespace line_steps {

// Path index `index` to r11: lha r11,5138(path); add r11,r11,index; li r10,80;
// divw r9,r11,r10; mulli r9,r9,80; subf r11,r9,r11; rlwinm r11,r11,6,0,25;
// add r11,r11,path; addi r11,r11,16.
inline void RingEntry(PPCContext& __restrict ctx, uint8_t* base, uint64_t path, uint64_t index) {
    ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(path + 5138)));
    ctx.r11 = ctx.r11 + index;
    ctx.r10 = 80;
    ctx.r9 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx.r11)) /
                                  static_cast<int32_t>(static_cast<uint32_t>(ctx.r10)));
    ctx.r9 = ctx.r9 * 80;  // mulli, wrapping
    ctx.r11 = ctx.r11 - ctx.r9;
    ctx.r11 = (static_cast<uint32_t>(ctx.r11) << 6) & 0xFFFFFFC0u;
    ctx.r11 = ctx.r11 + path;
    ctx.r11 = ctx.r11 + 16;
}

inline int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }
inline int64_t Lha(uint8_t* base, uint64_t ea) { return static_cast<int16_t>(PPC_LOAD_U16(ea)); }

}  // namespace line_steps

}  // namespace ai_guest
