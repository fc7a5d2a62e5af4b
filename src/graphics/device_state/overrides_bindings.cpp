// The overrides of the device's bindings, shader constants, viewport and
// scissor: each reads native_device_state on every call and runs the native
// or the translated body. The natives that can decline hand the call to the
// translated body; only SetViewport, which computes with floats, clears the
// flush bits. SetScreenScissor is dropped under the switch.
#include <array>

#include "graphics/device_state/bindings.h"
#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace graphics::device_state {
namespace {

// Guest registers are 64 bits wide while addresses and counts use the low half, so
// 0xFFFFFFFF822A6008 becomes 0x822A6008.
uint32_t Arg(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r3 = device, r4 = sampler, r5 = texture, r6 = mask. The mask is passed whole, because sampler
// bits start at bit 43 and Arg would cut them off.
void AdaptSetTexture(PPCContext& ctx, uint8_t* base) {
    // The adapter has changed nothing in ctx when the native declines, so the translated body
    // finds its arguments as the caller left them.
    if (!SetTexture(base, Arg(ctx.r3), Arg(ctx.r4), Arg(ctx.r5), ctx.r6)) __imp__sub_822A6008(ctx, base);
}

void AdaptSetStreamSource(PPCContext& ctx, uint8_t* base) {
    // r8 is passed at its full 64 bits, as the mask of SetTexture is; r3 to r7 are cut to 32.
    if (!SetStreamSource(base, Arg(ctx.r3), Arg(ctx.r4), Arg(ctx.r5), Arg(ctx.r6), Arg(ctx.r7), ctx.r8)) {
        // The fallback has to use the __imp__ name: sub_822A3758 is the overridden symbol, and
        // calling it would come back to this adapter.
        __imp__sub_822A3758(ctx, base);
    }
}

void AdaptSetIndices(PPCContext& ctx, uint8_t* base) {
    if (!SetIndices(base, Arg(ctx.r3), Arg(ctx.r4))) __imp__sub_822A3908(ctx, base);
}

// r3 = the destination, as the title's copy answers it.
void AdaptGetViewport(PPCContext& ctx, uint8_t* base) {
    if (GetViewport(base, Arg(ctx.r3), Arg(ctx.r4))) {
        // Written only after the native has succeeded, since the translated body in the other
        // branch still needs the device in r3.
        ctx.r3 = Arg(ctx.r4);
    } else {
        __imp__sub_822A3740(ctx, base);
    }
}

void AdaptSetViewport(PPCContext& ctx, uint8_t* base) {
    // Has to come before the native: guest code may have left the flush mode on, and SetViewport's
    // float results could then lose their denormals to zero.
    guest::ClearFlushMode(ctx);
    SetViewport(base, Arg(ctx.r3), Arg(ctx.r4));
}

// Touches neither memory nor registers, so the caller gets r3 back just as it passed it.
void AdaptVoid(PPCContext&, uint8_t*) {}

}  // namespace
}  // namespace graphics::device_state

namespace ds = graphics::device_state;

// Natives that need no fallback, extra step or special answer go straight through guest::Adapt;
// the others use the adapters above. Each override here also has a row in kBindingOverrides below,
// so one added or removed here has to change there too.
QEL_OVERRIDE(sub_822A6008, native_device_state, (&ds::AdaptSetTexture))
QEL_OVERRIDE(sub_822A3758, native_device_state, (&ds::AdaptSetStreamSource))
QEL_OVERRIDE(sub_822A3908, native_device_state, (&ds::AdaptSetIndices))
QEL_OVERRIDE(sub_822A3B30, native_device_state, (guest::Adapt<&ds::SetBlendControl>))
QEL_OVERRIDE(sub_822A81F8, native_device_state, (guest::Adapt<&ds::SetVertexShaderConstantF>))
QEL_OVERRIDE(sub_822A8308, native_device_state, (guest::Adapt<&ds::SetPixelShaderConstantF>))
QEL_OVERRIDE(sub_822A8470, native_device_state, (guest::Adapt<&ds::SetPixelShaderConstantB>))
QEL_OVERRIDE(sub_822A3450, native_device_state, (guest::Adapt<&ds::SetScissorRect>))
QEL_OVERRIDE(sub_822A3D20, native_device_state, (guest::Adapt<&ds::SetScissorTestEnable>))
QEL_OVERRIDE(sub_822A3518, native_device_state, (&ds::AdaptSetViewport))
QEL_OVERRIDE(sub_822A3740, native_device_state, (&ds::AdaptGetViewport))
QEL_OVERRIDE(sub_822A2470, native_device_state, (guest::Adapt<&ds::GetViewportEnable>))
// Dropped: the screen scissor is the renderer's own.
QEL_OVERRIDE(sub_822A0F80, native_device_state, (&ds::AdaptVoid))

namespace graphics::device_state {

// Each row pairs the guest address and log name with the translated body, the overridden symbol
// and the switch's storage. The size is written by hand: a row too many fails to compile, but a
// row too few leaves a zeroed one at the end.
constexpr std::array<guest::OverrideRow, 13> kBindingOverrides = {{
    {0x822A6008u, "sub_822A6008 Device::SetTexture", &__imp__sub_822A6008, &sub_822A6008, &FLAGS_native_device_state_storage_},
    {0x822A3758u, "sub_822A3758 Device::SetStreamSource", &__imp__sub_822A3758, &sub_822A3758, &FLAGS_native_device_state_storage_},
    {0x822A3908u, "sub_822A3908 Device::SetIndices", &__imp__sub_822A3908, &sub_822A3908, &FLAGS_native_device_state_storage_},
    {0x822A3B30u, "sub_822A3B30 Device::SetBlendControl", &__imp__sub_822A3B30, &sub_822A3B30, &FLAGS_native_device_state_storage_},
    {0x822A81F8u, "sub_822A81F8 Device::SetVertexShaderConstantF", &__imp__sub_822A81F8, &sub_822A81F8, &FLAGS_native_device_state_storage_},
    {0x822A8308u, "sub_822A8308 Device::SetPixelShaderConstantF", &__imp__sub_822A8308, &sub_822A8308, &FLAGS_native_device_state_storage_},
    {0x822A8470u, "sub_822A8470 Device::SetPixelShaderConstantB", &__imp__sub_822A8470, &sub_822A8470, &FLAGS_native_device_state_storage_},
    {0x822A3450u, "sub_822A3450 Device::SetScissorRect", &__imp__sub_822A3450, &sub_822A3450, &FLAGS_native_device_state_storage_},
    {0x822A3D20u, "sub_822A3D20 Device::SetRenderState_ScissorTestEnable", &__imp__sub_822A3D20, &sub_822A3D20, &FLAGS_native_device_state_storage_},
    {0x822A3518u, "sub_822A3518 Device::SetViewport", &__imp__sub_822A3518, &sub_822A3518, &FLAGS_native_device_state_storage_},
    {0x822A3740u, "sub_822A3740 Device::GetViewport", &__imp__sub_822A3740, &sub_822A3740, &FLAGS_native_device_state_storage_},
    {0x822A2470u, "sub_822A2470 Device::GetRenderState_ViewportEnable", &__imp__sub_822A2470, &sub_822A2470, &FLAGS_native_device_state_storage_},
    {0x822A0F80u, "sub_822A0F80 SetScreenScissor", &__imp__sub_822A0F80, &sub_822A0F80, &FLAGS_native_device_state_storage_},
}};
// Stops the build when a row is copied and its address is left unchanged.
static_assert(guest::AddressesUnique(kBindingOverrides));

}  // namespace graphics::device_state
