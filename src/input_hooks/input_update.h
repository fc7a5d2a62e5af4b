// The per-pass input update: physical pads, logical pads, input processors
// and each slot's active listener, for the input manager in r3.
#pragma once

#include <cstdint>

#include "input/pad_arithmetic.h"
#include "kivo/ppc_context.h"

namespace input_hooks {

void InputUpdate_Run(PPCContext& ctx, uint8_t* base);

// The update's steps for one pad, in the register form of the title's own
// functions, which only the title's Input::Update calls:
// PhysicalPad::Read (r3 = the pad, r4 = the address of the user word; r3 =
// 1 when the pad connected in this read and its capabilities were stored)
// and LogicalPad::Update (r3 = the pad). Both run with the flush bits clear.
void PhysicalPadRead_Run(PPCContext& ctx, uint8_t* base, const input::PadSource& source = input::XInputPadSource());
void LogicalPadUpdate_Run(PPCContext& ctx, uint8_t* base);

}  // namespace input_hooks
