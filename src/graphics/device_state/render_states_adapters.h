// The adapters of the render-state overrides: the device from r3 and the
// value from r4 (low halves), nothing written back. The float states' adapter
// first clears the flush bits, as the float code of the setter needs them off;
// the integer states' adapter leaves the mode alone.
#pragma once

#include <cstdint>

#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"

namespace graphics::device_state {

using StateSetter = void (*)(uint8_t* base, uint32_t device, uint32_t value);

template <StateSetter Native>
void AdaptIntegerState(PPCContext& ctx, uint8_t* base) {
    Native(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

template <StateSetter Native>
void AdaptFloatState(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Native(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

}  // namespace graphics::device_state

// The override sub_<X> of a state setter and its row in the area's table.
#define QEL_STATE_OVERRIDE(address, name, kind)      \
    QEL_OVERRIDE(sub_##address, native_device_state, \
                 (&graphics::device_state::Adapt##kind##State<&graphics::device_state::Set##name>))
#define QEL_STATE_OVERRIDE_ROW(address, name, kind)                                                             \
    guest::OverrideRow{0x##address##u, "sub_" #address " Device::SetRenderState_" #name, &__imp__sub_##address, \
                       &Adapt##kind##State<&Set##name>, &FLAGS_native_device_state_storage_},
