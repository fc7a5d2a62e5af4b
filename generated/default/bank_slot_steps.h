// The audio manager's bank-slot vector as its operations read it: the
// element count from the first-element and end words (none while the first
// word is 0), and the index check in front of every slot read, which raises
// the range-check trap (type 22, logged, execution goes on) for an index at
// or past the count (unsigned, so a negative index counts as too large).
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "records/bank_pairs.h"

namespace bank_slot_steps {

// r11 := the first element, r10 := the count, from the vector whose
// first-element word is at `first_word`:
// lwz r11,first(r); cmplwi r11,0; beq; lwz r10,last(r); subf r10,r11,r10; srawi r10,r10,2.
inline void ReadCount(PPCContext& ctx, uint8_t* base, uint32_t first_word) {
    ctx.r11 = PPC_LOAD_U32(first_word);
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        ctx.r10 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(first_word + 4);
    ctx.r10 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx.r10 - ctx.r11)) >> 2);
}

// The count read and the index checked: cmplw cr6,index,r10; blt cr6; twi
// 31,r0,22. True when the slot exists; r9 := the slot's address then.
inline bool CheckIndex(PPCContext& ctx, uint8_t* base, uint32_t first_word, uint32_t index) {
    ReadCount(ctx, base, first_word);
    if (index >= static_cast<uint32_t>(ctx.r10)) {
        ppc_trap(ctx, base, bank_pairs::kRangeTrap);
        return false;
    }
    ctx.r9 = static_cast<uint32_t>(ctx.r11 + 4 * index);  // rlwinm r9,index,2,0,29; add r9,r9,r11
    return true;
}

// One step of a walk over the slots from index 0: false once the index is
// at or past the count, read again on every step (the walk ends); else r3
// := the slot's pair, 0 for an empty slot (or one the index check refused),
// and r9 the slot's address.
inline bool WalkStep(PPCContext& ctx, uint8_t* base, uint32_t first_word, uint32_t index) {
    ReadCount(ctx, base, first_word);
    if (index >= static_cast<uint32_t>(ctx.r10)) return false;            // cmplw cr6,index,r10; bge cr6
    ctx.r3 = CheckIndex(ctx, base, first_word, index) ? PPC_LOAD_U32(ctx.r9) : 0;  // lwz r3,0(r9)
    return true;
}

// The manager's slot vector: its first-element word.
inline uint32_t FirstWord(uint64_t manager) {
    return static_cast<uint32_t>(manager + bank_pairs::manager::kSlotsFirst);
}

}  // namespace bank_slot_steps
