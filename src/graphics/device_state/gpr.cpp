/*
 * Instantiates the flush templates of gpr_flush.h for the title's translated writers, so that
 * callers holding a DeviceCalls need only the plain declarations in gpr.h.
 */
#include "graphics/device_state/gpr.h"

#include "graphics/device_state/gpr_flush.h"

namespace graphics::device_state {

void FlushForGprAllocation(uint8_t* base, uint32_t device, const DeviceCalls& calls) {
    FlushForGprAllocationWith(base, device, calls);
}

void SetShaderGprAllocation(uint8_t* base, uint32_t device, uint32_t vertex_count, uint32_t pixel_count,
                            const DeviceCalls& calls) {
    SetShaderGprAllocationWith(base, device, vertex_count, pixel_count, calls);
}

}  // namespace graphics::device_state
