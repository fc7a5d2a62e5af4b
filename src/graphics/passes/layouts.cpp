/*
 * Makes descriptor set layouts and pipeline layouts from what the caller lists, so the set-up
 * steps needn't fill the create structures themselves. The set layout has to come first, as the
 * pipeline layout is built from it; neither function keeps anything between calls.
 */
#include "graphics/passes/layouts.h"

#include "graphics/renderer/vulkan_table.h"

namespace native {

bool CreateSetLayout(VkDevice device, const VkDescriptorSetLayoutBinding* bindings, uint32_t count,
                     VkDescriptorSetLayout& layout) {
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = count;
    info.pBindings = bindings;
    VkDescriptorSetLayout made = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorSetLayout(device, &info, nullptr, &made) != VK_SUCCESS) return false;
    layout = made;
    return true;
}

bool CreateOneSetPipelineLayout(VkDevice device, const VkDescriptorSetLayout& set_layout,
                                const VkPushConstantRange& push, VkPipelineLayout& layout) {
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = 1;
    // Vulkan reads these pointers during the call only, so the arguments can be the caller's
    // locals.
    info.pSetLayouts = &set_layout;
    info.pushConstantRangeCount = 1;
    info.pPushConstantRanges = &push;
    VkPipelineLayout made = VK_NULL_HANDLE;
    if (vk::vkCreatePipelineLayout(device, &info, nullptr, &made) != VK_SUCCESS) return false;
    layout = made;
    return true;
}

}  // namespace native
