// The model parts' part draw: ModelPart::Draw of one part with the camera
// pass's view (the pass in r29, its +144) and a world matrix, r6 = r7 = 0,
// as every set draw of the model parts, the lit model and the cockpit panel
// makes it.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"

namespace part_draw_steps {

// addi r3,...part; addi r4,r29,144; addi r5,...world; li r6,0 (the cockpit
// panel's own part: a word of the caller's); li r7,0; bl ModelPart::Draw.
inline void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t world, uint32_t site,
                     uint32_t r6 = 0) {
    ctx.r3 = part;                                                                      // addi r3,...
    ctx.r4 = static_cast<uint32_t>(static_cast<uint32_t>(ctx.r29) + camera_pass::kViewProjection);  // addi r4,r29,144
    ctx.r5 = world;                                                                     // addi r5,...
    ctx.r6 = r6;                                                                        // li r6,0 (or the word)
    ctx.r7 = 0;                                                                         // li r7,0
    ppc_ops::Call(ctx, base, &sub_820D06F0, site);                                      // ModelPart::Draw
}

}  // namespace part_draw_steps
