// The steps the trail's translated functions share on its ring: a slot's
// address from its index, and the next index modulo the capacity through the
// title's guarded division.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/trail_marker.h"

namespace trail_steps {

using namespace ppc_ops;

// Slot `index` of the trail at r31 (rlwinm rX,rI,7,0,24; add rX,rX,r31;
// addi rX,rX,128).
inline uint32_t SlotAt(PPCContext& ctx, uint64_t index) {
    return U32(Mulli(index, trail_marker::trail::kSlotSize) + ctx.r31 + trail_marker::trail::kSlots);
}

// a mod n: twi 6,rN,0; divw rQ,rA,rN; mullw rQ,rQ,rN; subf rA,rQ,rA.
inline uint64_t Wrap(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t n) {
    const uint64_t q = DivwChecked(ctx, base, a, n);
    return U32(a - Mullw(q, n));
}

// (a + 1) mod n (addi rA,rA,1 first).
inline uint64_t NextSlot(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t n) {
    return Wrap(ctx, base, U32(a + 1), n);
}

}  // namespace trail_steps
