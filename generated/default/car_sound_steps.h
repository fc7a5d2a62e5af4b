// The steps the car sound records' translations share: a call of a function
// of another family by its address (a test's fake when one is bound, the
// lookup table's function otherwise, the fatal line when neither), and the
// walk over the record's voice pools calling one pool function on each.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "title_word_loads.h"

namespace car_sound_steps {

// bl target from the call site `site`: it returns to the word after it.
inline void CallAt(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);
}

// With r31 the record: for each pool offset in order, addi r3,r31,offset; bl
// target, the calls 8 bytes apart from `site`.
template <size_t N>
inline void EachPool(PPCContext& ctx, uint8_t* base, const uint32_t (&pools)[N], uint32_t target, uint32_t site) {
    for (size_t k = 0; k < N; ++k) {
        ctx.r3 = static_cast<uint32_t>(ctx.r31 + pools[k]);                  // addi r3,r31,offset
        CallAt(ctx, base, target, site + 8 * static_cast<uint32_t>(k));       // bl target
    }
}

// The submix voice's output mix with the preset `block` (48 bytes), the
// pair {block, 48} at `pair` on the caller's stack, from the call site
// `site`; nothing while the voice word is 0.
inline void ApplyPreset(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t pair, uint32_t site) {
    using namespace ppc_ops;
    ctx.r3 = title_word_loads::LoadWord(ctx, base, car_sounds::kSubmixWord);  // lis r11; lwz r3,23620(r11)
    // qel-fix: a failed creation leaves no submix voice, and the output mix
    // of voice 0 would reach through a null voice.
    if (U32(ctx.r3) == 0) return;
    ctx.r11 = Join(Lis(block), Low(block));                                   // lis r11; addi r11,r11,block@l
    ctx.r10 = car_sounds::kPresetBytes;                                       // li r10,48
    PPC_STORE_U32(pair + 0, U32(ctx.r11));                                    // stw r11,pair(r1)
    PPC_STORE_U32(pair + 4, U32(ctx.r10));                                    // stw r10,pair+4(r1)
    ctx.r7 = pair;                                                            // addi r7,r1,pair
    ctx.r6 = car_sounds::submix::kMixThird;                                   // li r6,3
    ctx.r5 = car_sounds::submix::kMixSecond;                                  // li r5,1
    ctx.r4 = car_sounds::submix::kMixFirst;                                   // li r4,0
    CallAt(ctx, base, car_sounds::fn::kOutputMix, site);                      // bl the output mix
}

}  // namespace car_sound_steps
