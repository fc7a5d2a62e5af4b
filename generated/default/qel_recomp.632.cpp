// Translated function: a paint colour's hue, saturation and value turned into
// three RGB bytes for the car model's drawing (sub_820C9808 Paint::ToRgb).
// Integer leaf: the hue times six is taken as a signed half-word, every
// division truncates toward zero (divw), and the sector tests are the
// title's own, so hues of 360 and more and those whose product wraps past
// 32,767 follow the same lines as the six sectors. No native form; r3 kept.
#include "qel_pch.h"

#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// The colour's fields (big-endian): u16 hue, u8 saturation, u8 value.
constexpr int32_t kHue = 0, kSaturation = 2, kValue = 3;

void StoreRgb(PPCContext& ctx, uint8_t* base, uint64_t red, uint64_t green, uint64_t blue) {
    PPC_STORE_U8(ctx.r3 + 0, red);  // stb rR,0(r3)
    PPC_STORE_U8(ctx.r3 + 1, green);
    PPC_STORE_U8(ctx.r3 + 2, blue);
}

}  // namespace

// sub_820C9808 Paint::ToRgb(r3 three out bytes, r4 colour).
PPC_FUNC_IMPL(__imp__sub_820C9808) {
    ctx.r11 = PPC_LOAD_U8(ctx.r4 + kSaturation);  // lbz r11,2(r4)
    ctx.r10 = PPC_LOAD_U8(ctx.r4 + kValue);       // lbz r10,3(r4)
    if (U32(ctx.r11) == 0) {                      // cmplwi cr6,r11,0; bne cr6
        StoreRgb(ctx, base, ctx.r10, ctx.r10, ctx.r10);  // grey: the value three times
        return;
    }
    ctx.r9 = PPC_LOAD_U16(ctx.r4 + kHue);  // lhz r9,0(r4)
    ctx.r9 = Mulli(ctx.r9, 6);              // mulli r9,r9,6
    ctx.r9 = SignHalf(ctx.r9);              // extsh r9,r9: x
    ctx.r8 = 360;                           // li r8,360
    ctx.r7 = Divw(ctx.r9, ctx.r8);          // divw r7,r9,r8: the sector
    ctx.r6 = Mulli(ctx.r7, 360);            // mulli r6,r7,360
    ctx.r6 = ctx.r9 - ctx.r6;               // subf r6,r6,r9
    ctx.r6 = SignHalf(ctx.r6);              // extsh r6,r6: the remainder
    ctx.r0 = 255;                           // li r0,255

    ctx.r5 = 255 - ctx.r11;              // subfic r5,r11,255
    ctx.r5 = Mullw(ctx.r5, ctx.r10);     // mullw r5,r5,r10
    ctx.r5 = Divw(ctx.r5, ctx.r0);       // divw r5,r5,r0: P

    ctx.r4 = Mullw(ctx.r6, ctx.r11);     // mullw r4,r6,r11
    ctx.r4 = Divw(ctx.r4, ctx.r8);       // divw r4,r4,r8
    ctx.r4 = 255 - ctx.r4;               // subfic r4,r4,255
    ctx.r4 = Mullw(ctx.r4, ctx.r10);     // mullw r4,r4,r10
    ctx.r4 = Divw(ctx.r4, ctx.r0);       // divw r4,r4,r0: Q

    ctx.r12 = 360 - ctx.r6;              // subfic r12,r6,360
    ctx.r12 = Mullw(ctx.r12, ctx.r11);   // mullw r12,r12,r11
    ctx.r12 = Divw(ctx.r12, ctx.r8);     // divw r12,r12,r8
    ctx.r12 = 255 - ctx.r12;             // subfic r12,r12,255
    ctx.r12 = Mullw(ctx.r12, ctx.r10);   // mullw r12,r12,r10
    ctx.r12 = Divw(ctx.r12, ctx.r0);     // divw r12,r12,r0: T

    ctx.r11 = ctx.r9 + 359;       // addi r11,r9,359
    if (U32(ctx.r11) <= 718) {    // cmplwi cr6,r11,718; bgt cr6: -359 <= x <= 359
        StoreRgb(ctx, base, ctx.r10, ctx.r12, ctx.r5);  // V, T, P
        return;
    }
    ctx.r11 = ctx.r9 - 360;       // addi r11,r9,-360
    if (U32(ctx.r11) <= 359) {    // 360 <= x <= 719
        StoreRgb(ctx, base, ctx.r4, ctx.r10, ctx.r5);  // Q, V, P
        return;
    }
    ctx.r11 = Rlwinm(ctx.r7, 0, 16, 31);  // clrlwi r11,r7,16: the sector's low half
    if (U32(ctx.r11) < 3) {               // cmplwi cr6,r11,3; bge cr6
        StoreRgb(ctx, base, ctx.r5, ctx.r10, ctx.r12);  // P, V, T
        return;
    }
    ctx.r11 = ctx.r9 - 1080;      // addi r11,r9,-1080
    if (U32(ctx.r11) <= 359) {    // 1,080 <= x <= 1,439
        StoreRgb(ctx, base, ctx.r5, ctx.r4, ctx.r10);  // P, Q, V
        return;
    }
    ctx.r11 = Rlwinm(ctx.r7, 0, 16, 31);
    if (U32(ctx.r11) < 5) {  // cmplwi cr6,r11,5; bge cr6
        StoreRgb(ctx, base, ctx.r12, ctx.r5, ctx.r10);  // T, P, V
        return;
    }
    StoreRgb(ctx, base, ctx.r10, ctx.r5, ctx.r4);  // V, P, Q
}
