// The overrides of Device::DirtyAllState and Device::SetShaderGprAllocation:
// each reads native_device_state on every call and runs the native or the
// translated body. The GPR split's native calls back into the title's
// register writers, so its adapter gives them the frame and the return
// address the translated body would, called directly.
#include <array>

#include "graphics/device_state/default_state.h"
#include "graphics/device_state/gpr.h"
#include "graphics/device_state/gpr_flush.h"
#include "graphics/flags.h"
#include "guest/override.h"
#include "hooks/device_state_calls.h"
#include "qel_pch.h"

namespace graphics::device_state {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kGprFrame = 0x70;
constexpr uint32_t kGprFlushReturn = 0x822A8AF4u;

// r3 = device, r4 = whether to keep the register 0xF01 bits; r3 is kept.
void AdaptDirtyAllState(PPCContext& ctx, uint8_t* base) { DirtyAllState(base, Low(ctx.r3), Low(ctx.r4)); }

// r3 = device, r4 = flags (unused), r5 = vertex count, r6 = pixel count.
void AdaptSetShaderGprAllocation(PPCContext& ctx, uint8_t* base) {
    const uint32_t device = Low(ctx.r3);
    const uint32_t vertex_count = Low(ctx.r5);
    const uint32_t pixel_count = Low(ctx.r6);
    const uint32_t caller_r1 = Low(ctx.r1);
    const uint32_t frame = caller_r1 - kGprFrame;
    guest::store_be<uint32_t>(base, frame, caller_r1);
    ctx.r1 = frame;
    ctx.lr = kGprFlushReturn;
    SetShaderGprAllocationWith(base, device, vertex_count, pixel_count, hooks::DeviceRegisterWriters{&ctx, base, device});
    ctx.r1 = caller_r1;
}

}  // namespace
}  // namespace graphics::device_state

QEL_OVERRIDE(sub_822A3B90, native_device_state, (&graphics::device_state::AdaptDirtyAllState))
QEL_OVERRIDE(sub_822A8A60, native_device_state, (&graphics::device_state::AdaptSetShaderGprAllocation))

namespace graphics::device_state {

constexpr std::array<guest::OverrideRow, 2> kDefaultStateOverrides = {{
    {0x822A3B90u, "sub_822A3B90 Device::DirtyAllState", &__imp__sub_822A3B90, &sub_822A3B90,
     &FLAGS_native_device_state_storage_},
    {0x822A8A60u, "sub_822A8A60 Device::SetShaderGprAllocation", &__imp__sub_822A8A60, &sub_822A8A60,
     &FLAGS_native_device_state_storage_},
}};
static_assert(guest::AddressesUnique(kDefaultStateOverrides));

}  // namespace graphics::device_state
