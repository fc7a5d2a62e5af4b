// The registration blocks that a game module's Register carries, one per
// handler entry: the message key and the handler description written on the
// caller's frame, then MessageHandlers::Add(r3 = module, r4 = key,
// r5 = description). The modules' builders (the race flow's, the racers'
// driving module's) hold the same code for every block, so they share it.
//
// The caller keeps r31 the module, r30 zero, r29 the member-function delegate
// class and r28 the empty delegate class (LoadDelegateClasses) while its
// blocks run. The key lies at r1 + 80, the description at r1 + 96; each
// block writes every word of both before its call, so no entry sees a word
// left from the one before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/message_tables.h"

namespace module_registration {

inline constexpr uint32_t kNoHandler = 0;  // the entry's delegate is the empty one
inline constexpr uint32_t kKeep = 0;       // the entry leaves the state as it is

struct Registration {
    uint32_t state;
    uint32_t message;
    uint32_t handler;  // kNoHandler: the empty delegate
    uint32_t next_state;
};

// The frame's two records.
inline constexpr int32_t kKey = 80;
inline constexpr int32_t kDescription = 96;
inline constexpr int32_t kDelegate =
    kDescription + static_cast<int32_t>(::game_core::handler_slot::kDelegate);
static_assert(kKey + ::game_core::message_key::kSize <= kDescription);
// The frame words the blocks write end here: a caller's frame holds them
// below its saved registers.
inline constexpr int32_t kRecordsEnd = kDescription + static_cast<int32_t>(::game_core::handler_slot::kSize);

// One block's instructions: the key (li/stw each for the state and a
// non-zero message, stw r30 for message 0, two stw r30), the description's
// pointer (addi/stw), class and object (one stw each), the function
// (lis/addi/stw, or stw r30), the three zero words, the next state (li/stw,
// or stw r30), the arguments (mr, addi, addi) and the bl.
constexpr uint32_t BlockLength(const Registration& row) {
    return 2 + (row.message != 0 ? 2 : 1) + 2 + 2 + 1 + 1 + (row.handler != kNoHandler ? 3 : 1) + 3 +
           (row.next_state != kKeep ? 2 : 1) + 3 + 1;
}

// The address the k-th block's Add returns to, the first block starting at
// `first_block`.
template <size_t N>
constexpr uint32_t ReturnAddress(uint32_t first_block, const Registration (&table)[N], size_t k) {
    uint32_t at = first_block;
    for (size_t i = 0; i <= k; ++i) at += 4 * BlockLength(table[i]);
    return at;
}

// lis rD,hi; addi rD,rD,lo: a full address, each half as the instructions
// extend it.
inline uint64_t LisAddi(uint32_t address) {
    const int32_t low = static_cast<int16_t>(address & 0xFFFFu);
    const uint32_t high = (address - static_cast<uint32_t>(low)) & 0xFFFF0000u;
    return ppc_ops::SignWord(high) + static_cast<uint64_t>(static_cast<int64_t>(low));
}

// r29 := the member-function delegate class, r28 := the empty one (two
// lis/addi pairs).
inline void LoadDelegateClasses(PPCContext& ctx) {
    ctx.r29 = LisAddi(::game_core::table_delegate::kMemberFunctionClass);
    ctx.r28 = LisAddi(::game_core::table_delegate::kEmptyClass);
}

inline void StoreWord(PPCContext& ctx, uint8_t* base, int32_t offset, uint64_t value) {
    PPC_STORE_U32(ppc_ops::U32(ctx.r1) + offset, value);
}

// One block. `table` is the handler table's offset in the module (addi
// r3,r31,table; mr r3,r31 for 0).
inline void Register(PPCContext& ctx, uint8_t* base, const Registration& row, uint32_t return_address,
                     int32_t table = 0) {
    namespace gc = ::game_core;
    ctx.r11 = row.state;  // li r11,state; stw r11,80(r1)
    StoreWord(ctx, base, kKey + gc::message_key::kState, ctx.r11);
    if (row.message != 0) {
        ctx.r11 = row.message;  // li r11,message; stw r11,84(r1)
        StoreWord(ctx, base, kKey + gc::message_key::kId, ctx.r11);
    } else {
        StoreWord(ctx, base, kKey + gc::message_key::kId, ctx.r30);  // stw r30,84(r1)
    }
    StoreWord(ctx, base, kKey + gc::message_key::kA, ctx.r30);
    StoreWord(ctx, base, kKey + gc::message_key::kB, ctx.r30);

    ctx.r11 = ppc_ops::U32(ctx.r1) + kDelegate;  // addi r11,r1,100; stw r11,96(r1)
    StoreWord(ctx, base, kDescription + gc::handler_slot::kDelegatePointer, ctx.r11);
    if (row.handler != kNoHandler) {
        StoreWord(ctx, base, kDelegate + gc::table_delegate::kClass, ctx.r29);
        StoreWord(ctx, base, kDelegate + gc::table_delegate::kObject, ctx.r31);
        ctx.r11 = LisAddi(row.handler);
        StoreWord(ctx, base, kDelegate + gc::table_delegate::kFunction, ctx.r11);
    } else {
        StoreWord(ctx, base, kDelegate + gc::table_delegate::kClass, ctx.r28);
        StoreWord(ctx, base, kDelegate + gc::table_delegate::kObject, ctx.r30);
        StoreWord(ctx, base, kDelegate + gc::table_delegate::kFunction, ctx.r30);
    }
    // The delegate's last two words and the description's word +24.
    StoreWord(ctx, base, kDelegate + 12, ctx.r30);
    StoreWord(ctx, base, kDelegate + 16, ctx.r30);
    StoreWord(ctx, base, kDelegate + 20, ctx.r30);
    if (row.next_state != kKeep) {
        ctx.r11 = row.next_state;  // li r11,next; stw r11,124(r1)
        StoreWord(ctx, base, kDescription + gc::handler_slot::kNextState, ctx.r11);
    } else {
        StoreWord(ctx, base, kDescription + gc::handler_slot::kNextState, ctx.r30);
    }

    ctx.r3 = ctx.r31 + static_cast<uint64_t>(static_cast<int64_t>(table));  // mr r3,r31, or addi r3,r31,table
    ctx.r4 = ppc_ops::U32(ctx.r1) + kKey;
    ctx.r5 = ppc_ops::U32(ctx.r1) + kDescription;
    ctx.lr = return_address;
    sub_82106158(ctx, base);  // MessageHandlers::Add
}

// Every block of `table` in order, the first starting at `first_block`.
template <size_t N>
void RegisterAll(PPCContext& ctx, uint8_t* base, const Registration (&table)[N], uint32_t first_block,
                 int32_t table_offset = 0) {
    for (size_t k = 0; k < N; ++k) Register(ctx, base, table[k], ReturnAddress(first_block, table, k), table_offset);
}

}  // namespace module_registration
