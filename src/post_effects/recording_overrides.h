// The recording helpers' adapters, for the post effects' override table.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace post_effects {

void AdaptRecordBeginStates(PPCContext& ctx, uint8_t* base);
void AdaptRecordEndStates(PPCContext& ctx, uint8_t* base);
void AdaptRecordTargets(PPCContext& ctx, uint8_t* base);
void AdaptRecordPixelConstants(PPCContext& ctx, uint8_t* base);
void AdaptRecordPixelBool(PPCContext& ctx, uint8_t* base);
void AdaptRecordTexelSize(PPCContext& ctx, uint8_t* base);
void AdaptAddQuad(PPCContext& ctx, uint8_t* base);
void AdaptRecordResolve(PPCContext& ctx, uint8_t* base);

}  // namespace post_effects
