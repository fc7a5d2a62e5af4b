// The steps the system prompt's functions share: the movie of a slot of its
// table, the movie of the current mode, and a named animation of the movie in
// r31 played (forwards, no options) or stopped.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/system_prompt.h"

PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed

namespace system_prompt_steps {

// qel-fix: a slot of the prompt's table holds 0 when its movie's allocation
// was refused, and every slot does before the set-up (a system event may come
// first); the title would work on a movie at guest 0. Such a movie is not
// there to animate, write or draw.
constexpr bool NoMovie(uint64_t movie) { return static_cast<uint32_t>(movie) == 0; }

// lis r11,table; lwz r30,4*slot(r11).
inline void LoadMovie(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    namespace st = system_prompt::statics;
    ctx.r11 = ppc_ops::Lis(st::kTable);
    ctx.r30 = PPC_LOAD_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(st::kTable) + 4 * slot));
}

// r3 := movie 1 when the current mode is 2, else movie 0 (r11 the mode).
inline void CurrentMovie(PPCContext& ctx, uint8_t* base) {
    namespace st = system_prompt::statics;
    ctx.r11 = ppc_ops::Lis(st::kMode);                                        // lis r11,-32156
    ctx.r11 = PPC_LOAD_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(st::kMode)));  // lwz r11,-32472(r11)
    ctx.r10 = ppc_ops::Lis(st::kTable);                                       // lis r10,-32126
    const uint32_t slot = ppc_ops::S32(ctx.r11) == static_cast<int32_t>(system_prompt::kOwnMovieMode) ? 1 : 0;
    ctx.r3 = PPC_LOAD_U32(ppc_ops::Join(ctx.r10, ppc_ops::Low(st::kTable) + 4 * slot));  // lwz r3,table+4*slot(r10)
}

// r3 the movie (r31), r4 the id, r5 to r8 0; UiMovie::PlayNamed.
inline void Play(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = id;                                                              // li r4,id
    ctx.r3 = ppc_ops::U32(ctx.r31);                                           // mr r3,r31
    ppc_ops::Call(ctx, base, &sub_8211DAC8, site);                            // bl UiMovie::PlayNamed
}

// r3 the movie (r31), r4 the id; UiMovie::StopNamed.
inline void Stop(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r4 = id;                                                              // li r4,id
    ctx.r3 = ppc_ops::U32(ctx.r31);                                           // mr r3,r31
    ppc_ops::Call(ctx, base, &sub_8211DF20, site);                            // bl UiMovie::StopNamed
}

}  // namespace system_prompt_steps
