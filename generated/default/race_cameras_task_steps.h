// The steps the race cameras task's translated operations share: the
// globals they load the way the title's code builds their addresses, and
// the viewport table's words.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"
#include "records/race_data.h"
#include "records/viewport.h"

namespace race_cameras_task_steps {

// lis r11,hi(address); lwz rD,lo(address)(r11).
inline uint64_t LoadGlobal(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = ppc_ops::Lis(address);
    return PPC_LOAD_U32(ppc_ops::U32(ctx.r11) + ppc_ops::Low(address));
}

// lis r11,hi(address); lfs fD,lo(address)(r11).
inline double LoadTitleFloat(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = ppc_ops::Lis(address);
    return ppc_ops::Lfs(base, ppc_ops::U32(ctx.r11) + ppc_ops::Low(address));
}

inline uint64_t ViewportTable(PPCContext& ctx, uint8_t* base) { return LoadGlobal(ctx, base, viewport::kTableWord); }
inline uint64_t RaceData(PPCContext& ctx, uint8_t* base) { return LoadGlobal(ctx, base, race_data::kPointer); }

// The address of a word of a record whose offset does not fit an
// instruction's 16 bits (addis r, r, hi; then the lower half in the access).
inline uint32_t Field(uint64_t record, uint32_t offset) { return ppc_ops::U32(record + offset); }

}  // namespace race_cameras_task_steps
