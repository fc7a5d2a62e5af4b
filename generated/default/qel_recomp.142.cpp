// Translated function: the input processor's per-update computation. Scalar
// floating-point code once the pad's values call has returned; each stick's
// direction is built in the frame's 16-byte temporary and leaves it in one
// vector store, which addresses the aligned 16-byte group of its target.
#include <cstring>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

inline constexpr int32_t kHalf = 7140;       // 0x82001BE4, the half word (the held threshold)
inline constexpr int32_t kFrameVector = 80;  // the frame's 16-byte temporary

// One axis through its dead zone: f13 = the value, f12 = the zone, f10 =
// one - zone, f11 = the zero word; the result in f9.
inline void DeadZone(PPCContext& ctx) {
    if (ctx.f13 > ctx.f11) {  // fcmpu cr6,f13,f11; ble: zero and NaN take the other side
        ctx.f9 = Fsubs(ctx.f13, ctx.f12);
        ctx.f9 = Fdivs(ctx.f9, ctx.f10);
        if (ctx.f9 < ctx.f11) ctx.f9 = ctx.f11;
    } else {
        ctx.f9 = Fadds(ctx.f13, ctx.f12);
        ctx.f9 = Fdivs(ctx.f9, ctx.f10);
        if (ctx.f9 > ctx.f11) ctx.f9 = ctx.f11;
    }
}

// One stick: f13 = x, f12 = y (dead-zoned), f2 = the one word, f3 = the half
// word, f11 = the zero word. The length goes to r31 + length, the direction
// to the 16-byte group at r31 + direction.
inline void Stick(PPCContext& ctx, uint8_t* base, int32_t direction, int32_t length) {
    ctx.f0 = Fmuls(ctx.f13, ctx.f13);
    ctx.f10 = Fmadds(ctx.f12, ctx.f12, ctx.f0);
    ctx.f10 = Fsqrts(ctx.f10);
    Stfs(base, ctx.r31 + length, ctx.f10);
    ctx.f9 = Fmuls(ctx.f12, ctx.f12);
    ctx.f9 = Fadds(ctx.f9, ctx.f0);
    if (ctx.f9 == ctx.f11) {
        std::memset(ctx.v[0].u8, 0, sizeof(ctx.v[0].u8));  // vspltisw v0,0
    } else {
        ctx.f8 = Fsqrts(ctx.f9);
        ctx.f8 = Fdivs(ctx.f2, ctx.f8);
        ctx.f7 = Fmuls(ctx.f8, ctx.f8);
        ctx.f6 = Fmuls(ctx.f3, ctx.f9);
        ctx.f7 = Fmuls(ctx.f7, ctx.f6);
        ctx.f7 = Fsubs(ctx.f7, ctx.f3);
        ctx.f7 = Fmuls(ctx.f7, ctx.f8);
        ctx.f8 = Fsubs(ctx.f8, ctx.f7);
        ctx.f5 = Fmuls(ctx.f13, ctx.f8);
        ctx.f4 = Fmuls(ctx.f12, ctx.f8);
        ctx.f6 = Fmuls(ctx.f11, ctx.f8);
        Stfs(base, ctx.r1 + kFrameVector + 0, ctx.f5);
        Stfs(base, ctx.r1 + kFrameVector + 4, ctx.f4);
        Stfs(base, ctx.r1 + kFrameVector + 8, ctx.f6);
        Stfs(base, ctx.r1 + kFrameVector + 12, ctx.f6);
        PPC_LOAD_V128(ctx.v[0], ctx.r1 + kFrameVector);
    }
    PPC_STORE_V128(ctx.r31 + direction, ctx.v[0]);
}

}  // namespace

// sub_82592188 InputProcessor::Update(r3 processor, r4 pad): r3 = the pad's
// values block, read through slot 1 of the pad's table.
PPC_FUNC_IMPL(__imp__sub_82592188) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 128;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.r3 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4);
    ctx.ctr = ctx.r11;
    ctx.lr = 0x825921B4;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    EnterScalar(ctx);

    // The raw axes, word for word.
    for (int i = 0; i < 32; i += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + i);
        PPC_STORE_U32(ctx.r31 + 32 + i, ctx.r11);
    }
    // Axes k and 4 + k through dead zone k.
    ctx.r11 = kConstantsHigh;
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    ctx.f2 = Lfs(base, ctx.r11 + kOne);
    ctx.f3 = Lfs(base, ctx.r11 + kHalf);
    for (int k = 0; k < 16; k += 4) {
        ctx.f12 = Lfs(base, ctx.r31 + 16 + k);
        ctx.f10 = Fsubs(ctx.f2, ctx.f12);
        ctx.f13 = Lfs(base, ctx.r3 + k);
        DeadZone(ctx);
        Stfs(base, ctx.r31 + 64 + k, ctx.f9);
        ctx.f13 = Lfs(base, ctx.r3 + 16 + k);
        DeadZone(ctx);
        Stfs(base, ctx.r31 + 80 + k, ctx.f9);
    }
    ctx.f13 = Lfs(base, ctx.r31 + 64);
    ctx.f12 = Lfs(base, ctx.r31 + 68);
    Stick(ctx, base, 96, 128);
    ctx.f13 = Lfs(base, ctx.r31 + 80);
    ctx.f12 = Lfs(base, ctx.r31 + 84);
    Stick(ctx, base, 112, 132);

    // Buttons: r10 = the old held word, r9 the new one, r8 the delay, r7 the
    // delay plus the rate, r6 the bit of button i.
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r9 = 0;
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 276);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + 280);
    ctx.r7 = ctx.r8 + ctx.r7;
    ctx.r6 = 1;
    for (int i = 0; i < 128; i += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 32 + i);
        PPC_STORE_U32(ctx.r31 + 136 + i, ctx.r11);
        ctx.f13 = Lfs(base, ctx.r3 + 32 + i);
        if (ctx.f13 > ctx.f3) {  // fcmpu cr6,f13,f3; ble: NaN is not held
            ctx.r9 = ctx.r9 | ctx.r6;
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + 284 + i);
            ctx.r11 = ctx.r11 + 1;
            if (static_cast<int32_t>(ctx.r11) > static_cast<int32_t>(ctx.r7)) ctx.r11 = ctx.r8;  // cmpw
            PPC_STORE_U32(ctx.r31 + 284 + i, ctx.r11);
        } else {
            ctx.r11 = 0;
            PPC_STORE_U32(ctx.r31 + 284 + i, ctx.r11);
        }
        ctx.r6 = static_cast<uint32_t>(ctx.r6 << 1);  // slwi r6,r6,1
    }
    PPC_STORE_U32(ctx.r31 + 272, ctx.r9);
    ctx.r11 = ctx.r9 & ~ctx.r10;
    PPC_STORE_U32(ctx.r31 + 264, ctx.r11);
    ctx.r11 = ctx.r10 & ~ctx.r9;
    PPC_STORE_U32(ctx.r31 + 268, ctx.r11);

    ctx.r1 = ctx.r1 + 128;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
