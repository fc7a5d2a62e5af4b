// The overrides of the render-target and depth-stencil setters: each reads
// native_device_state on every call and runs the native or the translated
// body. The natives compute the viewport in floats, so their adapters clear
// the flush bits first. SetRenderTarget itself is bound too, so that the
// callers that reach it by address (the device set-up's back buffer, the
// teardown's unbinding, the replay's target commands) run the native under
// the switch as the external entry does.
#include <array>

#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/targets.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace graphics::device_state {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

void AdaptSetRenderTargetExternal(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SetRenderTargetExternal(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

// The translated body is integer code and runs its caller's float mode; only
// the surface registers that binding or unbinding target 0 derives (from the
// surface, else from the depth-stencil surface) reach the viewport setter,
// which clears the flush bits. The adapter clears them in that case alone
// and answers the device in r3 as the body does.
void AdaptSetRenderTarget(PPCContext& ctx, uint8_t* base) {
    const uint32_t device = Low(ctx.r3);
    const uint32_t index = Low(ctx.r4);
    const uint32_t surface = Low(ctx.r5);
    if (index == 0 && (surface != 0 || guest::load_be<uint32_t>(base, device + kDepthStencilSurface) != 0))
        guest::ClearFlushMode(ctx);
    SetRenderTarget(base, device, index, surface);
    ctx.r3 = device;
}

void AdaptSetDepthStencilSurface(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SetDepthStencilSurface(base, Low(ctx.r3), Low(ctx.r4));
}

}  // namespace
}  // namespace graphics::device_state

QEL_OVERRIDE(sub_822A4340, native_device_state, (&graphics::device_state::AdaptSetRenderTargetExternal))
QEL_OVERRIDE(sub_822A3D30, native_device_state, (&graphics::device_state::AdaptSetRenderTarget))
QEL_OVERRIDE(sub_822A4060, native_device_state, (&graphics::device_state::AdaptSetDepthStencilSurface))

namespace graphics::device_state {

constexpr std::array<guest::OverrideRow, 3> kTargetOverrides = {{
    {0x822A4340u, "sub_822A4340 Device::SetRenderTarget_External", &__imp__sub_822A4340, &sub_822A4340,
     &FLAGS_native_device_state_storage_},
    {0x822A3D30u, "sub_822A3D30 Device::SetRenderTarget", &__imp__sub_822A3D30, &sub_822A3D30,
     &FLAGS_native_device_state_storage_},
    {0x822A4060u, "sub_822A4060 Device::SetDepthStencilSurface", &__imp__sub_822A4060, &sub_822A4060,
     &FLAGS_native_device_state_storage_},
}};
static_assert(guest::AddressesUnique(kTargetOverrides));

}  // namespace graphics::device_state
