// The native form of Overlays::SetRenderTargets: the draw queue and the
// command list the world-space sprites record into, stored where the
// translated recorders read them. It leaves no frame behind and logs its
// first call.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace race_overlays {

// sub_82128190 Overlays::SetRenderTargets(queue, list): queue into
// 0x826C5D5C, list into 0x826C5D60.
void SetRenderTargets(uint8_t* base, uint32_t queue, uint32_t list);

namespace once {
QEL_ONCE_LABEL(kSetRenderTargets, "sub_82128190 Overlays::SetRenderTargets")
}  // namespace once

}  // namespace race_overlays
