// Translated functions: the light glows' material set-up, the draw that runs
// only for a material with lights, and the billboard shaders' release.
#include "ppc_double_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/light_billboards.h"

namespace lb = light_billboards;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kSmallFrame = 96;

}  // namespace

// BillboardMaterial::Init (0x8209F5A0): r3 = material. Kind 1, depth mode 1,
// the reserved words, texture, light count and lights 0; +20 to +31 untouched.
PPC_FUNC_IMPL(__imp__sub_8209F5A0) {
    ctx.r10 = 1;
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r3) + lb::kKind, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + lb::kDepthMode, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + lb::kReserved8, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + lb::kTexture, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + lb::kReserved16, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + lb::kLightCount, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + lb::kLights, Low(ctx.r11));
}

// BillboardMaterial::SetLights (0x8209F5C8): r3 = material, r4 = count,
// r5 = lights. A count of 0 changes nothing.
PPC_FUNC_IMPL(__imp__sub_8209F5C8) {
    ppc_ops::Cmplw(ctx.cr6, Low(ctx.r4), 0);
    ctx.cr6.so = ctx.xer_so;
    if (ctx.cr6.eq) return;
    PPC_STORE_U32(Low(ctx.r3) + lb::kLightCount, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r3) + lb::kLights, Low(ctx.r5));
}

// LightBillboards::DrawIfAny (0x8209CDB0): r3 = view, r4 = material. r3 = 1
// after LightBillboards::Draw, 0 without lights (nothing recorded).
PPC_FUNC_IMPL(__imp__sub_8209CDB0) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + lb::kLightCount);
    ppc_ops::Cmplw(ctx.cr6, Low(ctx.r11), 0);
    if (ctx.cr6.eq) {
        ctx.r3 = 0;
        return;
    }
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    Call(ctx, base, &sub_8209CC38, 0x8209CDD0u);
    ctx.r3 = 1;
    PopWholeSaved(ctx, saved);
}

// LightBillboards::ReleaseShaders (0x8209C158): the pixel shader, then the
// vertex shader, each released when its word is not 0; the words stay.
PPC_FUNC_IMPL(__imp__sub_8209C158) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kSmallFrame);
    ctx.r3 = PPC_LOAD_U32(lb::kPixelShaderWord);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, 0x8209C17Cu);
    ctx.r3 = PPC_LOAD_U32(lb::kVertexShaderWord);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, 0x8209C190u);
    PopWholeSaved(ctx, saved);
}
