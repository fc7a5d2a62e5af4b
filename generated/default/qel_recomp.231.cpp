// Translated functions: what the device has bound, each answered with a
// reference added (Resource::AddRef): Device::GetStreamSource (sub_822A3880),
// Device::GetRenderTarget (sub_822A3998), Device::GetDepthStencilSurface
// (sub_822A39E0).
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Enter;
using resource_frames::Leave;
using resource_frames::Low;

// Device::GetStreamSource (0x822A3880): r3 = device, r4 = stream, r5 = where
// the offset goes, r6 = where the stride goes. r3 = the vertex buffer (0 for
// none). The offset is four times the distance from the buffer's data to
// the stream's fetch address.
PPC_FUNC_IMPL(__imp__sub_822A3880) {
    constexpr uint32_t kFrame = 0x80;
    Enter(ctx, base, kFrame, 27);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r11 = Rlwinm(ctx.r30, 2, 0, 29);
    ctx.r11 = Low(ctx.r11 + ctx.r31);
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r11) + 0x2FAC);
    ctx.r10 = 0;
    if (Low(ctx.r27) != 0) {
        ctx.r3 = ctx.r27;
        ctx.lr = 0x822A38B8;
        sub_822A6738(ctx, base);                    // Resource::AddRef
        ctx.r11 = Rlwinm(ctx.r30, 3, 0, 28);
        ctx.r11 = Low(ctx.r31) - Low(ctx.r11);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + 0x6F8);  // vertex fetch word 0
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r27) + 24);
        ctx.r8 = Rlwinm(ctx.r9, 0, 3, 31);
        if (Low(ctx.r9) >= 0xE0000000u) ctx.r8 = Low(ctx.r8 + 0x1000);
        ctx.r10 = Low(ctx.r10) - Low(ctx.r8);
        ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);
    }
    PPC_STORE_U32(Low(ctx.r29), Low(ctx.r10));
    ctx.r11 = Low(ctx.r31 + ctx.r30);
    ctx.r11 = PPC_LOAD_U8(Low(ctx.r11) + 0x2FF0);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    PPC_STORE_U32(Low(ctx.r28), Low(ctx.r11));
    ctx.r3 = ctx.r27;
    Leave(ctx, base, kFrame, 27);
}

// Device::GetRenderTarget (0x822A3998): r3 = device, r4 = index. r3 = the
// render target (0 for none).
PPC_FUNC_IMPL(__imp__sub_822A3998) {
    constexpr uint32_t kFrame = 0x60;
    Enter(ctx, base, kFrame, 31);
    ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);
    ctx.r11 = Low(ctx.r11 + ctx.r3);
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r11) + 0x2F98);
    if (Low(ctx.r31) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x822A39C4;
        sub_822A6738(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame, 31);
}

// Device::GetDepthStencilSurface (0x822A39E0): r3 = device. r3 = the depth
// surface (0 for none).
PPC_FUNC_IMPL(__imp__sub_822A39E0) {
    constexpr uint32_t kFrame = 0x60;
    Enter(ctx, base, kFrame, 31);
    ctx.r31 = PPC_LOAD_U32(ctx.r3 + 0x2FA8);
    if (Low(ctx.r31) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x822A3A04;
        sub_822A6738(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame, 31);
}
