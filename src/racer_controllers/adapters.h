// The register adapters of the racer controllers' overrides.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace racer_controllers {

// InputRecording::HasRoom: r3 = the native's answer, zero-extended.
void AdaptRecordingHasRoom(PPCContext& ctx, uint8_t* base);

}  // namespace racer_controllers
