// The passes' full-screen pipelines (resolve copies, movie frames): the
// full-screen triangle's vertex shader and one fragment shader drawn into one
// colour attachment, no blending, viewport and scissor set when drawing.
#pragma once

#include "graphics/renderer/vulkan.h"

namespace native {

struct FullScreenPipeline {
    VkShaderModule fragment_shader = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
};

// Made through the passes' pipeline cache and counted in the tally; null
// when the device refuses it.
VkPipeline CreateFullScreenPipeline(VkDevice device, VkPipelineCache cache, VkShaderModule vertex_shader,
                                    const FullScreenPipeline& wanted);

}  // namespace native
