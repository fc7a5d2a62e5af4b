/*
 * Follows guest pointers in two steps, the device's address first and then the surface words
 * inside that device.
 */
#include "graphics/renderer_layout/bound_surfaces.h"

#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"

namespace native {

BoundSurfaces ReadBoundSurfaces(const uint8_t* base) {
    namespace shadow = graphics::device_state;
    BoundSurfaces out;
    out.device = guest::load_be<uint32_t>(base, kTitleDevice);
    // With a zero address, the offsets below would read unrelated low guest memory.
    if (out.device == 0) return out;
    out.color0 = guest::load_be<uint32_t>(base, out.device + shadow::kRenderTargets);
    out.depth_stencil = guest::load_be<uint32_t>(base, out.device + shadow::kDepthStencilSurface);
    return out;
}

}  // namespace native
