// Translated functions: the field-by-field copies of a wheel block
// (sub_820B0A50) and an axle block (sub_820B0CC0) that the racer snapshots
// save and restore with. Leaf functions without a frame; words go through
// r11, bytes through r10 and vectors through v0 (lvx/stvx, so a vector's
// address is taken down to its 16-byte boundary).
#include <cstdint>

#include "qel_pch.h"

namespace {

void CopyWord(PPCContext& ctx, uint8_t* base, int32_t offset) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + offset);
    PPC_STORE_U32(ctx.r3 + offset, static_cast<uint32_t>(ctx.r11));
}
void CopyByte(PPCContext& ctx, uint8_t* base, int32_t offset) {
    ctx.r10 = PPC_LOAD_U8(ctx.r4 + offset);
    PPC_STORE_U8(ctx.r3 + offset, static_cast<uint8_t>(ctx.r10));
}
void CopyVector(PPCContext& ctx, uint8_t* base, int32_t offset) {
    ctx.r11 = static_cast<uint32_t>(ctx.r4 + offset);
    PPC_LOAD_V128(ctx.v[0], ctx.r11);
    ctx.r10 = static_cast<uint32_t>(ctx.r3 + offset);
    PPC_STORE_V128(ctx.r10, ctx.v[0]);
}
void CopyWords(PPCContext& ctx, uint8_t* base, int32_t first, int32_t last) {
    for (int32_t offset = first; offset <= last; offset += 4) CopyWord(ctx, base, offset);
}

}  // namespace

// sub_820B0A50 Wheel::Copy(r3 destination, r4 source): the 360-byte wheel
// block; +18, +19, +40 to +47 and +100 to +111 of the destination are not
// written.
PPC_FUNC_IMPL(__imp__sub_820B0A50) {
    CopyWords(ctx, base, 0, 12);
    CopyByte(ctx, base, 16);
    CopyByte(ctx, base, 17);
    CopyWords(ctx, base, 20, 36);
    CopyWords(ctx, base, 48, 60);
    CopyVector(ctx, base, 64);
    CopyVector(ctx, base, 80);
    CopyWord(ctx, base, 96);
    for (int32_t offset = 112; offset <= 160; offset += 16) CopyVector(ctx, base, offset);
    CopyWords(ctx, base, 176, 236);
    for (int32_t offset = 240; offset <= 243; ++offset) CopyByte(ctx, base, offset);
    CopyWords(ctx, base, 244, 332);
    CopyVector(ctx, base, 336);
    CopyWord(ctx, base, 352);
    CopyWord(ctx, base, 356);
}

// sub_820B0CC0 WheelRecord2::Copy(r3 destination, r4 source): the six
// vectors at +0 to +80 and the words +96 to +116; +120 to +127 of the
// destination are not written.
PPC_FUNC_IMPL(__imp__sub_820B0CC0) {
    for (int32_t offset = 0; offset <= 80; offset += 16) CopyVector(ctx, base, offset);
    CopyWords(ctx, base, 96, 116);
}
