// Translated function: the rest hold (sub_820B2808, a 192-byte frame with
// the velocity and spin for the body's setters at +80 and +96 and the
// contact test's centre of mass and offset at +112 and +128; the vehicle in
// r31, the contact in r30). Scalar code: it clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kStandstillSpeed = 10780;  // 0x82002A1C
constexpr int32_t kStrengthLimit = 10784;    // 0x82002A20

}  // namespace

// sub_820B2808 Vehicle::UpdateAtRest(r3 vehicle): the hold flag, or a weak
// contact ahead of the centre of mass while slow and idle, or standing still
// on the ground, holds the car: gear to neutral, wheels stopped, horizontal
// velocity and all spin cancelled through the body's setters.
PPC_FUNC_IMPL(__imp__sub_820B2808) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 192;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U8(ctx.r31 + 2384);
    if (Low(ctx.r11) != 0) {  // cmplwi cr6,r11,0; beq cr6
        ctx.r11 = 1;
        PPC_STORE_U8(ctx.r31 + 2928, static_cast<uint8_t>(ctx.r11));
        goto standstill;
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 340);
    if (Low(ctx.r3) == 0) goto epilogue;  // cmplwi cr6,r3,0; beq cr6
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 48);
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    if (!(ctx.f0 < ctx.f13)) goto moving;  // fcmpu cr6,f0,f13; bge cr6 (and unordered)
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.f0 = Lfs(base, ctx.r31 + 284);
    if (!(ctx.f0 == ctx.f12)) goto moving;  // fcmpu cr6,f0,f12; bne cr6
    ctx.f0 = Lfs(base, ctx.r31 + 288);
    if (!(ctx.f0 == ctx.f12)) goto moving;  // fcmpu cr6,f0,f12; bne cr6
    ctx.r4 = 3;
    ctx.lr = 0x820B2890;
    sub_820B7C90(ctx, base);
    ctx.r30 = ctx.r3;
    if (Low(ctx.r3) == 0) goto standstill;  // cmplwi cr6,r3,0; beq cr6
    ctx.lr = 0x820B28A0;
    sub_820B8D08(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kStrengthLimit);
    if (!(ctx.f1 < ctx.f0)) goto standstill;  // fcmpu cr6,f1,f0; bge cr6 (and unordered)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    ctx.lr = 0x820B28B8;
    sub_820B6928(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 48);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + 52);
    ctx.r7 = PPC_LOAD_U32(ctx.r3 + 56);
    PPC_STORE_U32(ctx.r1 + 112, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 116, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 120, ctx.r7);
    PPC_STORE_U32(ctx.r1 + 124, ctx.r10);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820B28E0;
    sub_820B8D00(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r5 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B28F0;
    sub_822942E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 132, ctx.r10);
    ctx.r4 = ctx.r31 + 96;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B2908;
    sub_82294608(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.r10 = (ctx.f0 > ctx.f1) ? 0 : 1;  // fcmpu cr6,f0,f1; li r10,1; ble cr6; li r10,0
    PPC_STORE_U8(ctx.r31 + 2928, static_cast<uint8_t>(ctx.r10));
    goto standstill;
moving:
    ctx.r10 = 0;
    PPC_STORE_U8(ctx.r31 + 2928, static_cast<uint8_t>(ctx.r10));
standstill:
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r31 + 288);
    if (!(ctx.f13 == ctx.f0)) goto neutral;  // fcmpu cr6,f13,f0; bne cr6
    ctx.f13 = Lfs(base, ctx.r31 + 284);
    if (ctx.f13 == ctx.f0) goto grounded;  // fcmpu cr6,f13,f0; beq cr6
neutral:
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (static_cast<int32_t>(ctx.r10) != 0) goto held;  // cmpwi cr6,r10,0; bne cr6
grounded:
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 348);
    if (Low(ctx.r10) == 0) goto held;  // cmplwi cr6,r10,0; beq cr6
    ctx.f0 = Lfs(base, ctx.r31 + 48);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kStandstillSpeed);
    if (!(ctx.f13 > ctx.f0)) goto held;  // fcmpu cr6,f13,f0; ble cr6 (and unordered)
    ctx.r10 = 1;
    PPC_STORE_U8(ctx.r31 + 2928, static_cast<uint8_t>(ctx.r10));
held:
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2928);
    if (Low(ctx.r10) == 0) goto epilogue;  // cmplwi cr6,r10,0; beq cr6

    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2252);
    PPC_STORE_U32(ctx.r31 + 2256, ctx.r10);
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r31 + 2252, ctx.r9);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = ctx.r31 + 416;
    ctx.ctr = 4;
    do {
        PPC_STORE_U32(ctx.r9 + 248, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 252, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 308, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 304, ctx.r10);
        ctx.r9 = ctx.r9 + 368;
    } while (--ctx.ctr != 0);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 36);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 44);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r9);
    ctx.r4 = ctx.r1 + 80;
    ctx.lr = 0x820B2A00;
    sub_820B7238(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 400, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 404, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 408, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 96, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 100, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 104, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 108);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r9);
    ctx.r4 = ctx.r1 + 96;
    ctx.lr = 0x820B2A34;
    sub_820B7500(ctx, base);
epilogue:
    ctx.r1 = ctx.r1 + 192;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
