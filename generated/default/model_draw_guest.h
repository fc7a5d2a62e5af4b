// The model recorders' translated steps that no guest address names: host
// functions of the translated code, called directly by their translated
// callers (and by tests), with their arguments and results in the register
// context as for any translated function.
#pragma once

#include "qel_pch.h"

namespace model_draw_guest {

// The texture step of a mesh entry, a step of ModelDraw::RecordSkinned: r3 =
// the model, r4 = the entry, r5 = the command list with its chunk open.
// Records the entry's texture and sampler-state commands, then its stage-6
// texture, into the chunk. r3 = 1 when every slot was reserved, 0 when the
// list refused one (nothing more of the step is written then). Its calls
// return inside RecordSkinned (records/model_draw.h, model_draw_parts).
void RecordEntryTextures(PPCContext& __restrict ctx, uint8_t* base);

}  // namespace model_draw_guest
