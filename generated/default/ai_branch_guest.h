// The translated branch choice functions that no guest address names: host
// functions of the translated AI code, called directly by their translated
// callers (and by tests), with their arguments and results in the register
// context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace ai_guest {

#define QEL_AI_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

QEL_AI_GUEST(AiPath_BranchMasks);         // r3 path; r3 = the mask list or 0
QEL_AI_GUEST(AiPath_RaceAllowsSides);     // r3 = 0 or 1
QEL_AI_GUEST(AiPath_PreferredSections);   // r3 address of the s8 kind, r4 of the s8 side; r3 = the list or 0
QEL_AI_GUEST(AiPath_CompareBranches);     // r3 path, r4/r5 sections A/B, r6/r7 positions A/B, r8 masks; r3 = -1, 0, 1
QEL_AI_GUEST(AiPathEntry_SetLaneOffset);  // r3 entry
QEL_AI_GUEST(AiPath_LeaderBranchKind);    // r3 path, r4 address of the s32 kind, r5 of the f32 gap
QEL_AI_GUEST(AiPath_FollowLeaderBranch);  // r3 path

#undef QEL_AI_GUEST

}  // namespace ai_guest
