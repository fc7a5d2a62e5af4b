// The renderer's reader of the device record: before a draw it takes the
// register dirty words, clears the record's five dirty words and copies every
// dirty register block into its register file.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace native {

// The title's pre-draw state update, run first when dirty word 0 has any of
// the update flags 49 to 52 set.
inline constexpr uint32_t kPreDrawUpdate = 0x822AED18u;

// A unit of the reader's copy: `bits` dirty bits from `first_bit` down, each
// standing for `registers_per_bit` registers that lie word after word in the
// record from `offset`.
struct ReadBlock {
    uint32_t first_register;
    uint32_t bits;
    uint32_t registers_per_bit;
    uint32_t offset;
    uint32_t word;  // 0, 1 or 2: RegistersDirty word
    uint32_t first_bit;
};

// Reads the device at `device` for a draw (r3 = the device when the pre-draw
// update runs; the other registers of `ctx` are the title's to change).
void ReadRegisters(PPCContext& ctx, uint8_t* base, uint32_t device);

}  // namespace native
