// How the racer controllers' natives call back into title code: the record
// an adapter builds for one call, with the area's three trampolines and a
// copy of native_action_mappers, and the registers a native pad read leaves.
//
// Each trampoline enters its callee as the guest call would: r1, the link
// register and the argument registers set, then r1 put back; what the callee
// leaves in the other registers stays in the context.
#pragma once

#include <cstdint>

#include "guest/trampoline.h"

namespace racer_controllers {

// AiDriver::DriveCar with r3 = output, r4 = vehicle index, r5 = hold on a
// caller frame at r1, returning to return_address. Offered first to the AI
// drivers' native (frame r1 - 144) while native_ai_drivers is on.
using DriveCarCall = void (*)(const guest::GuestEnv* context, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r1,
                              uint32_t return_address);
// The guest function at target with r3 (and r4 when set_r4) as 64-bit
// values; answers r3 after the call, f1 through the pointer when given.
using GuestCall = uint64_t (*)(const guest::GuestEnv* context, uint32_t target, uint64_t r3, uint64_t r4,
                               bool set_r4, uint32_t r1, uint32_t return_address, double* f1);
// AiDriver::UpdateIdle with r3 = the driver (and f1 from the pointer when
// given). Offered first to the AI drivers' native (frame r1 - 96).
using UpdateIdleCall = void (*)(const guest::GuestEnv* context, uint64_t r3, uint32_t r1, uint32_t return_address,
                                const double* f1);

struct Calls {
    const guest::GuestEnv* context;  // the adapter's register context and guest memory base
    DriveCarCall drive_car;
    GuestCall guest;
    UpdateIdleCall update_idle;
    bool action_mappers;  // native_action_mappers as it was when the adapter ran
};

// The record of one adapter call: the area's trampolines over `env`, which
// must outlive it, and the flag's value now.
Calls MakeCalls(const guest::GuestEnv* env);

// The guest registers a native pad read leaves where the translated read
// would: r3 always, f1 for the analog float read (kind 4).
struct Regs {
    uint64_t r3 = 0;
    double f1 = 0.0;
    uint8_t f1_written = 0;
};

}  // namespace racer_controllers
