// A title word loaded through its page in r11, as the translated code reaches
// the title's constants: lis r11,word@ha, then lfs fN,word@l(r11) (LoadK) or
// lwz rN,word@l(r11) (LoadWord). r11 keeps the page, as on the processor.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace title_word_loads {

inline double LoadK(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = ppc_ops::Lis(word);
    return ppc_ops::Lfs(base, ppc_ops::Join(ctx.r11, ppc_ops::Low(word)));
}

inline uint32_t LoadWord(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = ppc_ops::Lis(word);
    return PPC_LOAD_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(word)));
}

}  // namespace title_word_loads
