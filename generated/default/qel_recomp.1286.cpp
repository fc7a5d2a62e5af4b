// Translated functions: a rumble channel's level and its countdown (the
// 12-byte record {f32 level, u32 hold, s32 updates left}).
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kZeroWord = 0x82000A34;  // the level a channel returns to

}  // namespace

// ClearValues::Value (0x825A18F8): r3 = the record; f1 = its level.
PPC_FUNC_IMPL(__imp__sub_825A18F8) { ctx.f1 = Lfs(base, ctx.r3 + 0); }

// ClearValues::Tick (0x825A1900): r3 = the record. Without a hold and with
// updates left, one update fewer; the last one sets the level back to the
// zero word.
PPC_FUNC_IMPL(__imp__sub_825A1900) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);                        // lwz r11,4(r3)
    if (static_cast<uint32_t>(ctx.r11) != 0) return;           // cmpwi r11,0; bnelr
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 8);                        // lwz r11,8(r3)
    if (static_cast<int32_t>(ctx.r11) <= 0) return;            // cmpwi r11,0; blelr
    ctx.r11 = static_cast<uint32_t>(ctx.r11) - 1u;             // addi r11,r11,-1
    PPC_STORE_U32(ctx.r3 + 8, static_cast<uint32_t>(ctx.r11));  // stw r11,8(r3)
    if (static_cast<uint32_t>(ctx.r11) != 0) return;           // cmpwi r11,0; bnelr
    ctx.r11 = kZeroWord & 0xFFFF0000u;                         // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (kZeroWord & 0xFFFF));    // lwz r11,2612(r11)
    PPC_STORE_U32(ctx.r3 + 0, static_cast<uint32_t>(ctx.r11));  // stw r11,0(r3)
}
