// Translated functions: the graphics device's render targets and depth-stencil
// surface (sub_822A3C88 SetSurfaceInfo, sub_822A3D30 SetRenderTarget,
// sub_822A4340 SetRenderTarget_External, sub_822A4060 SetDepthStencilSurface).
// The predicated-tiling rule is carried inline where each calls it.
#include "qel_pch.h"

#include "device_state_code.h"

using namespace ppc_ops;

namespace {

using namespace device_state_code;

// Return addresses of the calls these bodies make.
constexpr uint32_t kSurfaceInfoViewportReturn = 0x822A3D18u;
constexpr uint32_t kRenderTargetSurfaceInfoReturn = 0x822A3E54u;
constexpr uint32_t kDepthSurfaceInfoReturn = 0x822A40A4u;

}  // namespace

// Device::SetSurfaceInfo (0x822A3C88): r3 = device, r4 = surface. Register
// 0x2000 = the surface word +24, register 0x2301 from its sample count, the
// default scissor rectangle, then SetViewport with the default viewport.
PPC_FUNC_IMPL(__imp__sub_822A3C88) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0x18);
    PPC_STORE_U32(ctx.r31 + 0x2800, Low(ctx.r11));
    ctx.r10 = Rlwinm(ctx.r11, 16, 30, 31);          // sample count, bits 16-17
    ctx.r9 = 0;
    if (Low(ctx.r10) == 1) {
        ctx.r9 = 0x8001;
    } else if (Low(ctx.r10) != 0) {
        ctx.r9 = 0xC003;
    }
    PPC_STORE_U32(ctx.r31 + 0x293C, Low(ctx.r9));   // register 0x2301
    ctx.r8 = PPC_LOAD_U64(ctx.r31 + 0x18);
    ctx.r7 = 1;
    ctx.r7 = Rldicr(ctx.r7, 38, 25);                // bit 38: register 0x2000
    ctx.r8 = ctx.r8 | ctx.r7;
    PPC_STORE_U64(ctx.r31 + 0x18, ctx.r8);
    ctx.r8 = PPC_LOAD_U64(ctx.r31 + 0x20);
    ctx.r7 = 1;
    ctx.r7 = Rldicr(ctx.r7, 36, 27);                // bit 36: register 0x2301
    ctx.r8 = ctx.r8 | ctx.r7;
    PPC_STORE_U64(ctx.r31 + 0x20, ctx.r8);
    ctx.r11 = 0x82010000u;
    ctx.r11 = Low(ctx.r11 + 0x3618);                // the default scissor rectangle
    for (uint32_t k = 0; k < 16; k += 4) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + k);
        PPC_STORE_U32(ctx.r31 + 0x3080 + k, Low(ctx.r10));
    }
    ctx.r3 = ctx.r31;
    ctx.r4 = 0x82010000u;
    ctx.r4 = Low(ctx.r4 + 0x3600);                  // the default viewport
    ctx.lr = kSurfaceInfoViewportReturn;
    sub_822A3518(ctx, base);
    Leave(ctx, base);
}

// Device::SetRenderTarget (0x822A3D30): r3 = device, r4 = index, r5 = surface.
PPC_FUNC_IMPL(__imp__sub_822A3D30) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r11 = Rlwinm(ctx.r30, 2, 0, 29);
    ctx.r11 = Low(ctx.r11 + ctx.r31);
    PPC_STORE_U32(ctx.r11 + 0x2F98, Low(ctx.r29));
    if (Low(ctx.r29) != 0) {
        // The colour information register 0x2001 + c: c = 0 for target 0,
        // index + 1 otherwise.
        ctx.r10 = Low(ctx.r30 + 1);
        if (Low(ctx.r30) == 0) ctx.r10 = 0;
        ctx.r9 = PPC_LOAD_U32(ctx.r29 + 0x1C);
        ctx.r8 = Rlwinm(ctx.r10, 2, 0, 29);
        ctx.r8 = Low(ctx.r8 + ctx.r31);
        PPC_STORE_U32(ctx.r8 + 0x2804, Low(ctx.r9));
        ctx.r7 = PPC_LOAD_U64(ctx.r31 + 0x18);
        ctx.r6 = 1;
        ctx.r6 = Rldicr(ctx.r6, 63, 0);
        ctx.r5 = Low(ctx.r10 + 26);
        ctx.r5 = Srd(ctx.r6, ctx.r5);
        ctx.r7 = ctx.r7 | ctx.r5;
        PPC_STORE_U64(ctx.r31 + 0x18, ctx.r7);
        // The high-precision twin of formats 2, 3, 10 and 12.
        ctx.r4 = Rlwinm(ctx.r9, 16, 28, 31);        // format, bits 16-19
        ctx.r6 = PPC_LOAD_U32(ctx.r11 + 0x2DFC);    // HighPrecisionBlendEnable of the target
        if (Low(ctx.r4) <= 12) {
            ctx.r3 = 0x140C;
            ctx.r3 = Srw(ctx.r3, ctx.r4);
            ctx.r12 = Rlwinm(ctx.r9, 13, 31, 31);   // format bit 3 (word bit 19)
            if (Rlwinm(ctx.r3, 0, 31, 31) != 0 && Low(ctx.r12) != Low(ctx.r6)) {
                ctx.r3 = Rlwinm(ctx.r4, 31, 1, 31);
                ctx.r3 = Low(ctx.r3 + 13);
                ctx.r0 = Low(ctx.r6 - 1);
                ctx.r3 = ctx.r3 & ctx.r0;
                ctx.r0 = Low(0u - Low(ctx.r6));
                ctx.r12 = Rlwinm(ctx.r4, 1, 0, 30);
                ctx.r12 = Low(ctx.r12 + 6);
                ctx.r0 = ctx.r0 & ctx.r12;
                ctx.r3 = ctx.r3 | ctx.r0;
                ctx.r3 = Rlwinm(ctx.r3, 0, 28, 31);
                ctx.r9 = Rlwimi(ctx.r9, ctx.r3, 16, 12, 15);
                PPC_STORE_U32(ctx.r29 + 0x1C, Low(ctx.r9));
                ctx.r0 = PPC_LOAD_U32(ctx.r8 + 0x2804);
                ctx.r0 = Rlwimi(ctx.r0, ctx.r3, 16, 12, 15);
                PPC_STORE_U32(ctx.r8 + 0x2804, Low(ctx.r0));
                ctx.r7 = PPC_LOAD_U64(ctx.r31 + 0x18);
                ctx.r7 = ctx.r7 | ctx.r5;
                PPC_STORE_U64(ctx.r31 + 0x18, ctx.r7);
            }
        }
    }
    if (Low(ctx.r30) > 3) {
        ctx.r3 = ctx.r31;
        Leave(ctx, base);
        return;
    }
    if (Low(ctx.r30) == 0) {
        ctx.r4 = ctx.r29;
        if (Low(ctx.r4) == 0) ctx.r4 = PPC_LOAD_U32(ctx.r31 + 0x2FA8);
        if (Low(ctx.r4) != 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = kRenderTargetSurfaceInfoReturn;
            sub_822A3C88(ctx, base);
        }
        UpdateTiling(ctx, base);
    }
    // Register 0x2104: the target's colour write nibble, 0 when unbound.
    ctx.r11 = Rlwinm(ctx.r30, 2, 0, 29);
    ctx.r11 = Low(ctx.r11 + ctx.r31);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0x2F98);
    ctx.r9 = 0;
    if (Low(ctx.r10) != 0) {
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + 0x2D54);
        ctx.r9 = Rlwinm(ctx.r9, 0, 28, 31);
    }
    ctx.r8 = Rlwinm(ctx.r30, 2, 0, 29);             // 4 x index
    ctx.r7 = 15;
    ctx.r7 = Slw(ctx.r7, ctx.r8);
    ctx.r9 = Slw(ctx.r9, ctx.r8);
    ctx.r6 = PPC_LOAD_U32(ctx.r31 + 0x285C);
    ctx.r6 = Low(ctx.r6 & ~ctx.r7);                 // andc
    ctx.r6 = Low(ctx.r6 | ctx.r9);
    PPC_STORE_U32(ctx.r31 + 0x285C, Low(ctx.r6));
    ctx.r5 = PPC_LOAD_U64(ctx.r31 + 0x18);
    ctx.r4 = 1;
    ctx.r4 = Rldicr(ctx.r4, 18, 45);                // bit 18: register 0x2104
    ctx.r5 = ctx.r5 | ctx.r4;
    PPC_STORE_U64(ctx.r31 + 0x18, ctx.r5);
    ctx.r3 = ctx.r31;
    Leave(ctx, base);
}

// Device::SetRenderTarget_External (0x822A4340): scalar code from here on
// (the viewport is computed in floats); branches to SetRenderTarget.
PPC_FUNC_IMPL(__imp__sub_822A4340) {
    ::guest::ClearFlushMode(ctx);
    sub_822A3D30(ctx, base);
}

// Device::SetDepthStencilSurface (0x822A4060): r3 = device, r4 = surface.
// Scalar code (the viewport is computed in floats).
PPC_FUNC_IMPL(__imp__sub_822A4060) {
    ::guest::ClearFlushMode(ctx);
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    PPC_STORE_U32(ctx.r31 + 0x2FA8, Low(ctx.r30));
    if (Low(ctx.r30) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0x2F98);
        if (Low(ctx.r11) == 0) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.lr = kDepthSurfaceInfoReturn;
            sub_822A3C88(ctx, base);
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0x1C);
        PPC_STORE_U32(ctx.r31 + 0x2808, Low(ctx.r11));   // register 0x2002
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0x20);
        PPC_STORE_U32(ctx.r31 + 0x28C0, Low(ctx.r11));   // register 0x2203
        ctx.r10 = PPC_LOAD_U8(ctx.r31 + 0x2A3A);
        ctx.r10 = Rlwimi(ctx.r10, ctx.r11, 6, 25, 25);   // bit 6 = word bit 0
        PPC_STORE_U8(ctx.r31 + 0x2A3A, static_cast<uint8_t>(ctx.r10));
        ctx.r9 = PPC_LOAD_U8(ctx.r31 + 0x2A3B);
        if (Rlwinm(ctx.r9, 0, 25, 25) != 0) {
            ctx.r10 = PPC_LOAD_U8(ctx.r31 + 0x2A38);
            TilingTargets(ctx, base);
            if (Low(ctx.r11) != 0) {
                ctx.r10 = PPC_LOAD_U32(ctx.r31 + 0x3270);
                ctx.r9 = PPC_LOAD_U32(ctx.r31 + 0x2800);
                ctx.r9 = Rlwimi(ctx.r9, ctx.r10, 18, 0, 13);  // bits 18-31
                PPC_STORE_U32(ctx.r31 + 0x2800, Low(ctx.r9));
            }
        }
        ctx.r8 = PPC_LOAD_U64(ctx.r31 + 0x18);
        ctx.r7 = 1;
        ctx.r7 = Rldicr(ctx.r7, 36, 27);               // bit 36: register 0x2002
        ctx.r8 = ctx.r8 | ctx.r7;
        PPC_STORE_U64(ctx.r31 + 0x18, ctx.r8);
        ctx.r8 = PPC_LOAD_U64(ctx.r31 + 0x10);
        ctx.r7 = 1;
        ctx.r7 = Rldicr(ctx.r7, 8, 55);                // bit 8: register 0x2203
        ctx.r8 = ctx.r8 | ctx.r7;
        ctx.r7 = 1;
        ctx.r7 = Rldicr(ctx.r7, 49, 14);               // bit 49
        ctx.r8 = ctx.r8 | ctx.r7;
        PPC_STORE_U64(ctx.r31 + 0x10, ctx.r8);
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0x28C0);
        ctx.r11 = Rlwinm(ctx.r11, 0, 0, 27);            // clear bits 0-3
        PPC_STORE_U32(ctx.r31 + 0x28C0, Low(ctx.r11));
        ctx.r10 = PPC_LOAD_U8(ctx.r31 + 0x2A3A);
        ctx.r10 = Rlwinm(ctx.r10, 0, 26, 24);           // clear 0x40
        PPC_STORE_U8(ctx.r31 + 0x2A3A, static_cast<uint8_t>(ctx.r10));
        ctx.r8 = PPC_LOAD_U64(ctx.r31 + 0x10);
        ctx.r7 = 1;
        ctx.r7 = Rldicr(ctx.r7, 8, 55);
        ctx.r8 = ctx.r8 | ctx.r7;
        PPC_STORE_U64(ctx.r31 + 0x10, ctx.r8);
    }
    UpdateTiling(ctx, base);
    // Register 0x2200 bits 1 (depth) and 0 (stencil), only with a surface.
    ctx.r11 = 0;
    if (Low(ctx.r30) != 0) ctx.r11 = 1;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 0x2D64);
    ctx.r10 = Low(ctx.r10 & ctx.r11);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 0x2D68);
    ctx.r9 = Low(ctx.r9 & ctx.r11);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 0x28B4);
    ctx.r8 = Rlwimi(ctx.r8, ctx.r10, 1, 30, 30);
    ctx.r8 = Rlwimi(ctx.r8, ctx.r9, 0, 31, 31);
    PPC_STORE_U32(ctx.r31 + 0x28B4, Low(ctx.r8));
    ctx.r7 = PPC_LOAD_U64(ctx.r31 + 0x10);
    ctx.r6 = 1;
    ctx.r6 = Rldicr(ctx.r6, 11, 52);                   // bit 11: register 0x2200
    ctx.r7 = ctx.r7 | ctx.r6;
    ctx.r6 = 1;
    ctx.r6 = Rldicr(ctx.r6, 49, 14);
    ctx.r7 = ctx.r7 | ctx.r6;
    PPC_STORE_U64(ctx.r31 + 0x10, ctx.r7);
    ctx.r3 = ctx.r31;
    Leave(ctx, base);
}
