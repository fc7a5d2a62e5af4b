// What the slot allocation notes for the interpolation's replay of shader
// constants: the stamp of a slot the race overlays recorded, and one
// allocation the overlays made on a logic pass.
#pragma once

#include <cstdint>

namespace interpolation {

// The pass that recorded a slot.
struct OverlaySlot {
    uint64_t pass_number;
    bool render_only;

    bool operator==(const OverlaySlot&) const = default;
};

struct OverlayAllocation {
    uint32_t first;   // guest address of the first slot
    uint32_t count;   // 16-byte slots
    uint32_t caller;  // guest return address of the request

    bool operator==(const OverlayAllocation&) const = default;
};

}  // namespace interpolation
