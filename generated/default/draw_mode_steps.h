// The draw-mode word of the model-node recorder, inverted around the draws
// that record with its other value (the blink lights, the glows): 0 becomes
// 1 and anything else 0, so a second inversion restores only 0 and 1.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "title_word_loads.h"

namespace draw_mode_steps {

// lis r11; lwz r10,0x5104(r11); cntlzw r10,r10; rlwinm r10,r10,27,31,31;
// stw r10,0x5104(r11).
inline void InvertDrawMode(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kWord = model_part::k::kNodeDrawMode;
    ctx.r10 = title_word_loads::LoadWord(ctx, base, kWord);                     // lis r11; lwz r10,20740(r11)
    ctx.r10 = static_cast<uint32_t>(ctx.r10) == 0 ? 1u : 0u;                    // cntlzw r10,r10; rlwinm r10,r10,27,31,31
    PPC_STORE_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(kWord)), static_cast<uint32_t>(ctx.r10));  // stw r10,20740(r11)
}

}  // namespace draw_mode_steps
