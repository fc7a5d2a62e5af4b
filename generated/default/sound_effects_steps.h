// Steps the sound effects' translations share: the block copy the parameter
// operations make (lwz/stw through r11 in a counted loop), the processing
// lock's two calls and the frame accessor's call.
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"

namespace sound_effects_steps {

// Copies `bytes` (a multiple of 4) from `from` to `to` a word at a time.
inline void CopyBlock(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
    ctx.ctr = bytes / 4;                                    // li r10,n; mtctr r10
    for (uint32_t k = 0; ctx.ctr != 0; --ctx.ctr, k += 4) {
        ctx.r11 = PPC_LOAD_U32(from + k);                   // lwz r11,k(from)
        PPC_STORE_U32(to + k, ctx.r11);                     // stw r11,k(to)
    }
}

// li r3,operation; bl the processing lock.
inline void Lock(PPCContext& ctx, uint8_t* base, uint32_t operation, uint32_t return_address) {
    ctx.r3 = operation;
    game_core::Call(ctx, base, &sub_8245ED60, return_address);
}

// mr r3,frame; addi r4,r1,80; bl the frame accessor: the frame's FrameData
// at r1 + 80.
inline void AskFrame(PPCContext& ctx, uint8_t* base, uint64_t frame, uint32_t return_address) {
    ctx.r3 = frame;
    ctx.r4 = ctx.r1 + sound_effects::frames::kFrameData;
    game_core::Call(ctx, base, &sub_8245F718, return_address);
}

}  // namespace sound_effects_steps
