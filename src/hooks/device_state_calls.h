// The device-wide natives' calls back into translated code, bound to one
// guest register context: each callback sets r3 to the device and its own
// registers and LR, then runs the guest function on the context at its
// current r1.
#pragma once

#include <cstdint>

#include "graphics/device_state/default_state_calls.h"
#include "kivo/ppc_context.h"

namespace hooks {

// The title's two register writers called directly on one guest register
// context, for the GPR split's flush (graphics/device_state/gpr_flush.h):
// the same registers and LR as the DeviceStateCalls callbacks, without
// building four callbacks per call.
struct DeviceRegisterWriters {
    PPCContext* ctx;
    uint8_t* base;
    uint32_t device;

    uint64_t write_register_2203(uint64_t word, uint32_t value) const;
    void write_register_block(uint64_t mask, uint32_t first_register, uint32_t address) const;
};

struct DeviceStateCalls : graphics::device_state::DeviceCalls {
    // The context and the memory must outlive the record.
    DeviceStateCalls(PPCContext& ctx, uint8_t* base, uint32_t device);
    // The callbacks hold the address of the binding below.
    DeviceStateCalls(const DeviceStateCalls&) = delete;
    DeviceStateCalls& operator=(const DeviceStateCalls&) = delete;

    // What every callback runs on; one pointer to it is all a callback
    // captures, so that no callback allocates.
    using Binding = DeviceRegisterWriters;

private:
    Binding binding_;
};

}  // namespace hooks
