// The look-up the four surface value leaves share (sub_820B0508, sub_820B05B8,
// sub_820B0560, sub_820B0610): the record of the wheel's surface kind in the
// table at +2668 (axle 1 from wheel 2 on), once the table is filled.
#pragma once

#include <cstdint>

#include "qel_pch.h"

#include "car_physics/tire_wear.h"
#include "ppc_double_ops.h"

namespace surface_record {

// r3 vehicle, r4 wheel, r10 the default word's address. r8 := the wheel's
// block; with the table filled (the byte at +2664) and a record for the
// wheel's kind (+592) in slot 32 x axle + kind, r10 := the address of the
// record's word at `field`.
inline void FieldAddress(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r8 = static_cast<uint32_t>(ctx.r4) * 368;  // mulli r8,r4,368
    ctx.r8 = static_cast<uint32_t>(ctx.r3 + ctx.r8);
    ctx.r9 = PPC_LOAD_U8(ctx.r3 + 2664);
    if (static_cast<uint32_t>(ctx.r9) == 0) return;  // cmplwi cr6,r9,0; beq cr6
    ctx.r7 = PPC_LOAD_U32(ctx.r8 + 592);
    ppc_ops::Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r4), 1);  // cmplwi cr6,r4,1
    ctx.r6 = 0;                                                 // li r6,0
    if (ctx.cr6.gt) ctx.r6 = 32;                                // ble cr6; li r6,32 (axle 1)
    ctx.r6 = ctx.r6 + ctx.r7;                                   // add r6,r6,r7
    // qel-fix: a slot 32 x axle + kind past the 64-entry table (the whole
    // sum, before the shift drops its high bits) counts as no record, with
    // the warning the native look-up writes, instead of reading a wild
    // pointer.
    if (ctx.r6 >= car_physics::tire_wear::kSurfaceTableEntries) {
        car_physics::ReportSurfaceKindPastTable(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r7));
        return;
    }
    ctx.r6 = static_cast<uint32_t>(ctx.r6 << 2);  // rlwinm r6,r6,2,0,29
    ctx.r6 = static_cast<uint32_t>(ctx.r3 + ctx.r6);
    ctx.r5 = PPC_LOAD_U32(ctx.r6 + 2668);
    if (static_cast<uint32_t>(ctx.r5) != 0) ctx.r10 = ctx.r5 + field;  // cmplwi cr6,r5,0; beq cr6
}

}  // namespace surface_record
