// The clear command's records (command 26): 280 big-endian bytes each, one
// after another, and what the renderer does with one. The rectangles are not
// honoured: whole targets are cleared.
#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>

namespace native {

inline constexpr uint32_t kClearRectangleCount = 4;
inline constexpr uint32_t kClearFlags = 8;
inline constexpr uint32_t kClearRectangles = 12;  // 256 bytes, not read
inline constexpr uint32_t kClearColor = 268;      // 0xAARRGGBB
inline constexpr uint32_t kClearDepth = 272;      // f32
inline constexpr uint32_t kClearStencil = 276;    // low 8 bits used
inline constexpr uint32_t kClearRecordSize = 280;
static_assert(kClearRectangles + 256 == kClearColor && kClearStencil + 4 == kClearRecordSize);

// Clear flags.
inline constexpr uint32_t kClearTarget0 = 0x1;
inline constexpr uint32_t kClearTargets1To3 = 0xE;
inline constexpr uint32_t kClearZ = 0x10;
inline constexpr uint32_t kClearStencilBit = 0x20;

struct ClearPlan {
    bool has_rectangles = false;        // counted, not honoured
    bool names_targets_1_to_3 = false;  // counted as a draw with targets 1-3 bound; not cleared
    bool clear_target_0 = false;
    VkClearColorValue color{};             // each byte / 255
    VkImageAspectFlags depth_aspects = 0;  // depth and or stencil of the depth-stencil target
    VkClearDepthStencilValue depth_stencil{};
};

// Record `index` of the array at `records` (addresses wrap at 2^32).
ClearPlan ReadClear(const uint8_t* base, uint32_t records, uint32_t index);

}  // namespace native
