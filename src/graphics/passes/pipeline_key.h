// What a draw's graphics pipeline is made from: the shader modules, the
// layout and the fixed-function state derived from the registers, as one
// flat record without gaps, compared bytewise and hashed with XXH3. The
// viewport, scissor, depth bias and blend constants are dynamic and not in
// it. Also the primitive types a draw may have and how each is drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/renderer/vulkan.h"

namespace native {

struct PipelineKey {
    VkShaderModule vertex_module = VK_NULL_HANDLE;
    VkShaderModule pixel_module = VK_NULL_HANDLE;  // null: no fragment stage
    VkPipelineLayout layout = VK_NULL_HANDLE;
    uint32_t topology = 0;           // VkPrimitiveTopology
    uint32_t primitive_restart = 0;
    uint32_t cull_mode = 0;          // VkCullModeFlags
    uint32_t front_face = 0;         // VkFrontFace
    uint32_t depth_test = 0;
    uint32_t depth_write = 0;
    uint32_t depth_compare = 0;      // VkCompareOp
    // A VkPipelineColorBlendAttachmentState: enable, source, destination and
    // operation of colour, then of alpha (source, destination, operation),
    // then the write mask.
    std::array<uint32_t, 8> blend{};
    uint32_t color_format = 0;       // VkFormat; 0 without a colour target
    uint32_t depth_present = 0;
    uint32_t samples = 0;            // VkSampleCountFlagBits

    bool operator==(const PipelineKey& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};
static_assert(std::has_unique_object_representations_v<PipelineKey>, "the key is hashed as bytes: no gaps");
static_assert(sizeof(PipelineKey) == 96);

// What a pipeline draws into besides what its key says: its fragment stage
// (null: none), its one colour attachment (a format of UNDEFINED: none) and
// depth-stencil format, its samples, whether the blend constants are
// dynamic, and its layout.
struct PipelineOutput {
    VkShaderModule fragment = VK_NULL_HANDLE;
    VkPipelineColorBlendAttachmentState attachment{};
    VkFormat color_format = VK_FORMAT_UNDEFINED;
    VkFormat depth_format = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    bool blend_constants = true;
    VkPipelineLayout layout = VK_NULL_HANDLE;
};

// XXH3 64-bit of the key's bytes.
struct PipelineKeyHash {
    size_t operator()(const PipelineKey& key) const;
};

// The blend attachment from RB_BLENDCONTROL0 and the colour write mask;
// blending is off exactly when the state is the identity (ONE, ZERO, ADD for
// colour and alpha).
std::array<uint32_t, 8> BlendAttachment(uint32_t blend_control, uint32_t write_mask);

// How a guest primitive type is drawn.
struct PrimitiveInfo {
    bool supported = false;
    bool inline_only = false;  // rectangle and quad lists: only as inline draws
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    uint32_t per_primitive = 0;  // vertices of an indexed draw: per_primitive x count + extra
    uint32_t extra = 0;
    bool strip_like = false;
    bool polygon = false;
};
inline constexpr uint32_t kPrimitivePointList = 1, kPrimitiveLineList = 2, kPrimitiveLineStrip = 3,
                          kPrimitiveTriangleList = 4, kPrimitiveTriangleFan = 5, kPrimitiveTriangleStrip = 6,
                          kPrimitiveRectangleList = 8, kPrimitiveQuadList = 13;
PrimitiveInfo DescribePrimitive(uint32_t type);

// The indices an inline rectangle or quad list draws from its vertex count:
// a strip of four a rectangle with a restart between rectangles, or six a
// quad.
inline uint32_t RectangleListIndices(uint32_t vertices) { return vertices < 3 ? 0 : 5 * (vertices / 3) - 1; }
inline uint32_t QuadListIndices(uint32_t vertices) { return 6 * (vertices / 4); }

}  // namespace native
