/*
 * Decodes one guest clear record into a plan in Vulkan's terms, without clearing anything itself.
 */
#include "graphics/renderer_layout/clear_record.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/window_access.h"

namespace native {

ClearPlan ReadClear(const uint8_t* base, uint32_t records, uint32_t index) {
    const uint32_t record = guest::ElementAddress(records, index, kClearRecordSize);
    const uint32_t flags = guest::load_be<uint32_t>(base, record + kClearFlags);
    ClearPlan plan;
    plan.has_rectangles = guest::load_be<uint32_t>(base, record + kClearRectangleCount) != 0;
    plan.names_targets_1_to_3 = (flags & kClearTargets1To3) != 0;
    plan.clear_target_0 = (flags & kClearTarget0) != 0;
    // The colour is decoded when any target is named; otherwise it stays all zero.
    if (flags & (kClearTarget0 | kClearTargets1To3)) {
        const uint32_t argb = guest::load_be<uint32_t>(base, record + kClearColor);
        // For 0x80FF0000, shift 16 gives red 255 / 255 = 1.0 and shift 24 gives alpha 128 / 255,
        // about 0.502.
        const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift & 0xFF) / 255.0); };
        plan.color.float32[0] = channel(16);
        plan.color.float32[1] = channel(8);
        plan.color.float32[2] = channel(0);
        plan.color.float32[3] = channel(24);
    }
    if (flags & kClearZ) plan.depth_aspects |= VK_IMAGE_ASPECT_DEPTH_BIT;
    if (flags & kClearStencilBit) plan.depth_aspects |= VK_IMAGE_ASPECT_STENCIL_BIT;
    // The word holds a float's bits, so 0x3F800000 means 1.0. Depth and stencil values are filled
    // whatever the flags say; depth_aspects tells which of them apply.
    plan.depth_stencil.depth = std::bit_cast<float>(guest::load_be<uint32_t>(base, record + kClearDepth));
    plan.depth_stencil.stencil = guest::load_be<uint32_t>(base, record + kClearStencil) & 0xFF;
    return plan;
}

}  // namespace native
