// The fixed shaders' code, from the headers the build compiles them into.
#include "graphics/passes/fixed_shaders.h"

#include <cstdint>

#include "graphics/renderer/vulkan_table.h"
#include "passes_shaders/average_frag.h"
#include "passes_shaders/copy_frag.h"
#include "passes_shaders/fullscreen_vert.h"
#include "passes_shaders/gamma_comp.h"

namespace native {

// The array sizes come from the generated headers, so sizeof here counts bytes of code rather than
// words or a pointer's size. The words have static storage, so a SpirvCode can be copied freely
// and never owns them.
SpirvCode GammaShader() { return {gamma_comp_spirv, sizeof(gamma_comp_spirv)}; }
SpirvCode FullScreenVertexShader() { return {fullscreen_vert_spirv, sizeof(fullscreen_vert_spirv)}; }
SpirvCode CopyFragmentShader() { return {copy_frag_spirv, sizeof(copy_frag_spirv)}; }
SpirvCode AverageFragmentShader() { return {average_frag_spirv, sizeof(average_frag_spirv)}; }

bool CreateShaderModule(VkDevice device, SpirvCode code, VkShaderModule& module) {
    module = VK_NULL_HANDLE;
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    // Vulkan wants this size in bytes although pCode points at 32-bit words.
    info.codeSize = code.bytes;
    info.pCode = code.words;
    // The handle reaches the caller's module only after success.
    VkShaderModule made = VK_NULL_HANDLE;
    if (vk::vkCreateShaderModule(device, &info, nullptr, &made) != VK_SUCCESS) return false;
    module = made;
    return true;
}

}  // namespace native
