// The overrides of the render-target and depth-stencil setters: each reads
// native_device_state on every call and runs the native or the translated
// body. Both natives compute the viewport in floats, so their adapters clear
// the flush bits first.
#include <array>

#include "graphics/device_state/targets.h"
#include "graphics/flags.h"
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

void AdaptSetDepthStencilSurface(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SetDepthStencilSurface(base, Low(ctx.r3), Low(ctx.r4));
}

}  // namespace
}  // namespace graphics::device_state

QEL_OVERRIDE(sub_822A4340, native_device_state, (&graphics::device_state::AdaptSetRenderTargetExternal))
QEL_OVERRIDE(sub_822A4060, native_device_state, (&graphics::device_state::AdaptSetDepthStencilSurface))

namespace graphics::device_state {

constexpr std::array<guest::OverrideRow, 2> kTargetOverrides = {{
    {0x822A4340u, "sub_822A4340 Device::SetRenderTarget_External", &__imp__sub_822A4340, &sub_822A4340,
     &FLAGS_native_device_state_storage_},
    {0x822A4060u, "sub_822A4060 Device::SetDepthStencilSurface", &__imp__sub_822A4060, &sub_822A4060,
     &FLAGS_native_device_state_storage_},
}};
static_assert(guest::AddressesUnique(kTargetOverrides));

}  // namespace graphics::device_state
