// The camera passes' set-up and mode natively: the globals cleared, the 21
// passes set up in order (each constructed as a library camera, given its
// viewport, set-up values, clear values, planes and field of view by its
// pass number, updated once and given its surfaces), and the mode applied
// to pass 4. Each takes the guest memory base first and 32-bit guest
// addresses, and reaches translated code (or code another switch chooses)
// only through its record of callbacks (cameras/calls.h).
#pragma once

#include <cstdint>

#include "cameras/calls.h"

namespace cameras {

// sub_8209F718 CameraPasses::Mode(r3 setting) -> r3: the mode word
// (zero-extended) for setting 1, every bit of r3 set for any other.
uint64_t Mode(const uint8_t* base, uint32_t setting);

// sub_820A3DB0 CameraPass::Init(r3 pass, r4 n), with its pass-0 chunk
// sub_820A3E04. A pass number of 21 or more sets none of the per-pass
// values; the derived words are still written.
void InitPass(uint8_t* base, uint32_t pass, uint32_t n, const PassInitCalls& calls);

// sub_8209F960 CameraPasses::InitPasses(): passes 0 to 20 through
// calls.initPass, then the mode step of sub_8209F738 CameraPasses::SetMode(1,
// the mode word): natively (calls.clearFlushMode, then Camera::SetFieldOfView
// on pass 4) while pass 4's slot 1 is the library camera's, else through
// calls.setMode.
void InitPasses(uint8_t* base, const PassesInitCalls& calls);

// sub_8209F9B8 CameraPasses::Init(): the mode word and the globals but
// render target 12's cleared, then InitPasses.
void InitAll(uint8_t* base, const PassesInitCalls& calls);

}  // namespace cameras
