// The passes' descriptor set layouts and the pipeline layouts of one set and
// one push-constant range. The handle is stored only when it was made.
#pragma once

#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

bool CreateSetLayout(VkDevice device, const VkDescriptorSetLayoutBinding* bindings, uint32_t count,
                     VkDescriptorSetLayout& layout);
bool CreateOneSetPipelineLayout(VkDevice device, const VkDescriptorSetLayout& set_layout,
                                const VkPushConstantRange& push, VkPipelineLayout& layout);

}  // namespace native
