// Steps every mode constructor and destructor shares: the allocation, the
// base and message record set-up, the base class tables and the flagged free.
#pragma once

#include "qel_pch.h"
#include "records/game_modes.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/guest_heap_calls.h"
#include "records/message_tables.h"

namespace game_core {

// What every mode constructor does before its members: the base, then the
// message record's counters and ring (the table pointers stay as they are),
// then the mode's own class tables.
inline void ConstructModeBase(PPCContext& ctx, uint8_t* base, uint32_t mode, uint32_t mode_class, uint32_t messages_class,
                       uint32_t site) {
    using namespace game_messages;
    ctx.r3 = mode;
    ctx.lr = site + 4;
    sub_82106C20(ctx, base);
    const uint32_t record = mode + game_mode::kMessages;
    PPC_STORE_U32(record + kTableCount, 0);
    for (uint32_t w = 0; w < kRingCapacity * message::kSize; w += 4) PPC_STORE_U32(record + kRing + w, 0);
    PPC_STORE_U32(record + kPending, 0);
    PPC_STORE_U32(record + kReadCounter, 0);
    PPC_STORE_U32(mode + game_mode::kClass, mode_class);
    PPC_STORE_U32(record + kClass, messages_class);
}

// A mode of 852 bytes: r3 = the object; the base, then the word at +848
// cleared when the mode's constructor clears it; r3 = the object.
inline void ConstructSmallMode(PPCContext& ctx, uint8_t* base, uint32_t mode_class, uint32_t messages_class, uint32_t site,
                               bool clear_word = false) {
    const uint32_t mode = static_cast<uint32_t>(ctx.r3);
    PushFrame(ctx, base, 96);
    ConstructModeBase(ctx, base, mode, mode_class, messages_class, site);
    if (clear_word) PPC_STORE_U32(mode + game_mode::kSize, 0);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

inline void RestoreBaseClasses(uint8_t* base, uint32_t mode) {
    PPC_STORE_U32(mode + game_mode::kClass, game_mode::kBaseClass);
    PPC_STORE_U32(mode + game_mode::kMessages + game_messages::kClass, game_mode::kBaseMessagesClass);
}

inline void FreeWhenFlagged(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t flags, uint32_t site) {
    if ((flags & 1) == 0) return;
    ctx.r3 = object;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kFree);
}

// A message table cleared in place, count and state 0, as the race mode's modules are.
inline void ClearTable(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t site) {
    ctx.r3 = table;
    ctx.lr = site + 4;
    sub_82107108(ctx, base);
    PPC_STORE_U32(table + message_handlers::kCount, 0);
    PPC_STORE_U32(table + message_handlers::kState, 0);
}

// A call of a function of another area on one object.
inline void CallOn(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t object, uint32_t site) {
    ctx.r3 = object;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);
}

}  // namespace game_core
