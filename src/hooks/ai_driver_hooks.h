// Entry points for the AI drivers' drive and idle update: each behaves
// exactly as the override of its guest function (the switch
// native_ai_drivers read on every call, the native's declining included).
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace hooks {

// AiDriver::DriveCar (sub_8215F678): r3 the CarInput, r4 the slot, r5 the start mode.
void AiDriveCar(PPCContext& ctx, uint8_t* base);
// AiDriver::UpdateIdle (sub_821399A8): r3 the driver record.
void AiUpdateIdle(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
