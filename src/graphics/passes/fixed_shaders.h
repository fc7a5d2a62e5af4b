// The passes' four fixed shaders, SPIR-V 1.6 kept in the program (compiled
// from passes/shaders/ at build time), each with the entry point "main":
//   gamma (compute, 8 x 8 work groups): push constants the frame size as two
//     int32; binding 0 the output image (rgba16f storage image), binding 1 the
//     256 uint table; each of red, green and blue goes through the table;
//   full-screen vertex: three vertices that cover the target;
//   copy fragment: the texel at the fragment's position plus the offset, level
//     0 of binding 0, times the scale, red and blue swapped on request;
//   sample-averaging fragment: the same from a multisampled binding 0, the
//     average of samples 0 to sample count - 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

struct SpirvCode {
    const uint32_t* words = nullptr;
    size_t bytes = 0;
};

SpirvCode GammaShader();
SpirvCode FullScreenVertexShader();
SpirvCode CopyFragmentShader();
SpirvCode AverageFragmentShader();

// The copy and averaging shaders' push constants, 20 bytes.
struct CopyConstants {
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    int32_t sample_count = 1;
    float scale = 1.0f;
    int32_t swap_red_blue = 0;  // not 0: red and blue swapped
};
static_assert(sizeof(CopyConstants) == 20);

// The gamma shader's push constants: the image size.
struct GammaConstants {
    int32_t width = 0;
    int32_t height = 0;
};
static_assert(sizeof(GammaConstants) == 8);

// A shader module of the code; false (the module left null) when the device
// refuses it.
bool CreateShaderModule(VkDevice device, SpirvCode code, VkShaderModule& module);

}  // namespace native
