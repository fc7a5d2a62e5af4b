// Translated functions: the runtime library's start-up walk, which the title's
// entry runs before main. It calls the optional start-up hook, the three
// status-returning initialisers (the first failure ends the walk with its
// status) and then the title's table of static initialisers, in table order.
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/static_init.h"

namespace {

// An entry of one of the tables, called through the guest function table.
void CallEntry(PPCContext& __restrict ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.ctr = target;
    ctx.lr = site + 4;
    PPC_CALL_INDIRECT_FUNC(target);
}

}  // namespace

// sub_822979E0: r3 = the argument handed to the start-up hook; returns r3 = 0,
// or the first status that is not 0.
PPC_FUNC_IMPL(__imp__sub_822979E0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    const uint64_t hook_argument = ctx.r3;

    const uint32_t hook = PPC_LOAD_U32(static_init::kStartupHookWord);
    if (hook != 0) {
        ctx.r3 = hook_argument;
        CallEntry(ctx, base, hook, 0x82297A08);
    }

    for (uint32_t i = 0; i < static_init::kStatusInitialiserCount; ++i) {
        const uint32_t entry = PPC_LOAD_U32(static_init::kStatusInitialisers + 4 * i);
        if (entry == 0) continue;
        CallEntry(ctx, base, entry, 0x82297A34);
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            game_core::PopSaved(ctx, frame);
            return;
        }
    }

    for (uint32_t i = 0; i < static_init::kInitialiserWords; ++i) {
        const uint32_t entry = PPC_LOAD_U32(static_init::kInitialiserTable + 4 * i);
        if (entry == 0 || entry == static_init::kSkippedWord) continue;
        CallEntry(ctx, base, entry, 0x82297A70);
    }

    ctx.r3 = 0;
    game_core::PopSaved(ctx, frame);
}
