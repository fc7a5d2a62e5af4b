// A title word loaded through its page in r11, as the translated code reaches
// the title's constants: lis r11,word@ha, then lfs fN,word@l(r11) (LoadK) or
// lwz rN,word@l(r11) (LoadWord). r11 keeps the page, as on the processor.
// And the homogeneous origin stored from the title's zero and one.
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

// The same through another page register (lis rP; lwz rN,word@l(rP)), for
// code that keeps an address in r11 meanwhile.
inline uint32_t LoadWordThrough(PPCContext& ctx, uint8_t* base, uint64_t& page, uint32_t word) {
    (void)ctx;
    page = ppc_ops::Lis(word);
    return PPC_LOAD_U32(ppc_ops::Join(page, ppc_ops::Low(word)));
}

// The point (ZERO, ZERO, ZERO, ONE) stored at `at`: lis r11; lfs f0,zero@l(r11);
// stfs f0,at+0, +4, +8; lfs f13,one@l(r11); stfs f13,at+12.
inline void StoreOriginPoint(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t zero_word, uint32_t one_word) {
    ctx.f0 = LoadK(ctx, base, zero_word);
    ppc_ops::Stfs(base, at + 0, ctx.f0);
    ppc_ops::Stfs(base, at + 4, ctx.f0);
    ppc_ops::Stfs(base, at + 8, ctx.f0);
    ctx.f13 = LoadK(ctx, base, one_word);
    ppc_ops::Stfs(base, at + 12, ctx.f13);
}

}  // namespace title_word_loads
