// The adapters of the camera passes' set-up: each reads its arguments from
// the guest registers, opens the translated function's guest frame (the
// caller's r1 as the back chain, LR just after the prologue), hands the
// native function a record of callbacks that make the title's guest calls
// with their registers and return addresses, and leaves in the registers
// what the translated function leaves there. Neither declines.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace hooks {

// sub_8209F9B8 CameraPasses::Init (all) or sub_8209F960 InitPasses alone:
// a 128-byte frame, LR 0x8209F968. When the mode step ran natively: r3 = 1
// and r4 = the mode word, and for a mode of 0 or 1 r3 = pass 4 and f1 the
// mode's field of view, as the title's branch into Camera::SetFieldOfView
// leaves them.
void CameraPassesInit(PPCContext& ctx, uint8_t* base, bool all);

// sub_820A3DB0 CameraPass::Init(r3 pass, r4 n): a 144-byte frame, LR
// 0x820A3DB8; r3 = 0 afterwards.
void CameraPassInit(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
