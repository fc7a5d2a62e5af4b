// A registration through a registrar's slot (the scheduler's or the game
// interface's add-handler slots): the key word and a delegate {class, object,
// function} built in the caller's frame at +80 and +96, a 12-byte narrow one
// or a 16-byte wide one with a zero adjustment word; the delegate's table is
// set back to the base table after the call.
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/handler_map.h"

namespace game_core {

inline void RegisterDelegate(PPCContext& ctx, uint8_t* base, uint32_t registrar, uint32_t slot, uint32_t key,
                             uint32_t object, uint32_t function, bool wide, uint32_t frame, uint32_t site) {
    const uint32_t key_word = frame + 80;
    const uint32_t stack_delegate = frame + 96;
    PPC_STORE_U32(key_word, key);
    PPC_STORE_U32(stack_delegate + delegate::kTable, wide ? delegate::kWideClassTable : delegate::kNarrowClassTable);
    PPC_STORE_U32(stack_delegate + delegate::kObject, object);
    PPC_STORE_U32(stack_delegate + delegate::kFunction, function);
    if (wide) PPC_STORE_U32(stack_delegate + delegate::kAdjustment, 0);
    ctx.r4 = key_word;
    ctx.r5 = stack_delegate;
    CallSlot(ctx, base, registrar, slot, site + 4);
    PPC_STORE_U32(stack_delegate + delegate::kTable, kDelegateBaseTable);
}

inline void RegisterNarrowDelegate(PPCContext& ctx, uint8_t* base, uint32_t registrar, uint32_t slot, uint32_t key,
                                   uint32_t object, uint32_t function, uint32_t frame, uint32_t site) {
    RegisterDelegate(ctx, base, registrar, slot, key, object, function, false, frame, site);
}

inline void RegisterWideDelegate(PPCContext& ctx, uint8_t* base, uint32_t registrar, uint32_t slot, uint32_t key,
                                 uint32_t object, uint32_t function, uint32_t frame, uint32_t site) {
    RegisterDelegate(ctx, base, registrar, slot, key, object, function, true, frame, site);
}

}  // namespace game_core
