// Guest addresses built the way the title's code builds them, and a call with
// the link register set: lis r, High(a) loads the adjusted upper half, and the
// instruction that follows (addi, lwz, stw ...) adds the signed lower half
// Low(a), so that a lower half of 0x8000 or more borrows one from the upper.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace ppc_ops {

// The adjusted upper half of an address (its @ha).
constexpr uint32_t High(uint32_t value) { return (value + 0x8000u) >> 16; }
// The signed lower half of an address (its @l).
constexpr int32_t Low(uint32_t value) { return static_cast<int16_t>(value & 0xFFFFu); }
// The register lis leaves: the upper half shifted up, sign-extended to 64 bits.
constexpr uint64_t Lis(uint32_t value) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(High(value) << 16)));
}
// The 32-bit word a lis result and a lower half form.
constexpr uint32_t Join(uint64_t high, int32_t low) { return static_cast<uint32_t>(high) + static_cast<uint32_t>(low); }

// addis rD,rA,High(offset): rA plus the adjusted upper half of a record
// offset above 32767, as a 32-bit address; the access that follows adds
// Low(offset).
constexpr uint64_t Addis(uint64_t ra, uint32_t offset) {
    return static_cast<uint32_t>(ra + (static_cast<uint64_t>(High(offset)) << 16));
}

// The address a lis and its lower half rebuild: equal to the address itself,
// which a static_assert beside each lis/addi pair checks.
constexpr uint32_t Built(uint32_t address) { return Join(Lis(address), Low(address)); }

static_assert(Join(Lis(0x826C8000u), Low(0x826C8000u)) == 0x826C8000u);
static_assert(Lis(0x826C8000u) == 0xFFFFFFFF826D0000ull && Low(0x826C8000u) == -0x8000);

// bl: the callee runs with the link register holding the return address.
inline void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address) {
    ctx.lr = return_address;
    function(ctx, base);
}

// A jump table's case answering `value` (li r3,value; blr). The one case the
// guest function table holds as a function of its own, `piece`, answering
// `piece_value`, is reached as the table reaches it (mtctr r0; bctr).
inline void AnswerCase(PPCContext& ctx, uint8_t* base, uint32_t value, uint32_t piece_value, PPCFunc* piece) {
    if (value == piece_value) {
        piece(ctx, base);
        return;
    }
    ctx.r3 = value;
}

}  // namespace ppc_ops
