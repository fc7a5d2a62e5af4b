// Translated function: the base object's table put back, the step the exit
// processing runs over each archive request slot, last first.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {
inline constexpr uint32_t kBaseTable = 0x82010B5Cu;
}  // namespace

// sub_8224FB10 NodePanel::ResetVtable(r3 object): a leaf.
PPC_FUNC_IMPL(__imp__sub_8224FB10) {
    ctx.r11 = Lis(kBaseTable);                                                // lis r11,-32255
    ctx.r11 = Join(ctx.r11, Low(kBaseTable));                                 // addi r11,r11,2908
    PPC_STORE_U32(U32(ctx.r3), ctx.r11);                                      // stw r11,0(r3)
}
