// Translated functions: the camera updater's accessors. Leaf functions on the
// updater record: the override bits and the pending overrides, the three
// matrices and their frame getters, single floats and flag words, and the
// queries on the game camera that answer nothing while the updater is not
// active.
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_updater.h"

namespace cu = camera_updater;

using namespace ppc_ops;

// CameraUpdater::SetOverrideBit (0x820A8050): r3 updater, r4 n. Bit n of
// the override word is set; slw gives 0 for n of 32 to 63, so those set
// nothing.
PPC_FUNC_IMPL(__imp__sub_820A8050) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + cu::kOverrideBits);  // lwz r11,4(r3)
    ctx.r10 = 1;                                              // li r10,1
    ctx.r9 = Rlwinm(ctx.r4, 0, 26, 31);                       // clrlwi r9,r4,26
    ctx.r10 = Slw(ctx.r10, ctx.r9);                           // slw r10,r10,r9
    ctx.r11 = ctx.r11 | ctx.r10;                              // or r11,r11,r10
    PPC_STORE_U32(U32(ctx.r3) + cu::kOverrideBits, U32(ctx.r11));  // stw r11,4(r3)
}

// CameraUpdater::TestOverride (0x820A8068): r3 = 1 when bit n of the
// override word is set (n = low six bits of r4; 32 to 63 answer 0).
PPC_FUNC_IMPL(__imp__sub_820A8068) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + cu::kOverrideBits);  // lwz r11,4(r3)
    ctx.r10 = 1;                                              // li r10,1
    ctx.r9 = Rlwinm(ctx.r4, 0, 26, 31);                       // clrlwi r9,r4,26
    ctx.r10 = Slw(ctx.r10, ctx.r9);                           // slw r10,r10,r9
    ctx.r11 = ctx.r11 & ctx.r10;                              // and r11,r11,r10
    ctx.r3 = Cntlzw(ctx.r11);                                 // cntlzw r11,r11
    ctx.r3 = Rlwinm(ctx.r3, 27, 31, 31);                      // rlwinm r11,r11,27,31,31
    ctx.r3 = ctx.r3 ^ 1;                                      // xori r3,r11,1
}
