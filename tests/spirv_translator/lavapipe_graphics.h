// Runs one draw on Mesa's software Vulkan driver, headless, with the
// translator's resource layout, and reads every target back per sample.
//
// Set 0: binding 0 guest memory (1, 2 or 4 storage buffers), binding 1 the
// EDRAM buffer. Set 1: binding 0 system constants, 1 vertex float constants,
// 2 pixel float constants, 3 boolean and loop constants, 4 fetch constants.
// Sets 2 (vertex) and 3 (pixel): images at their bindings, samplers at theirs.
// Every binding is visible to both stages; a binding the draw does not give
// gets zero words of its block's size.
#pragma once

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spirv_translator_test {

using Float4 = std::array<float, 4>;

// GLSL stand-ins for the stage that a test does not translate, compiled with
// glslang. Each returns the module's words, or an empty vector (with the
// compiler's log in *log when given) when the source does not compile.
struct FixtureVertex {
    Float4 position{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<Float4> outputs;  // output i goes to Location i
};
std::vector<uint32_t> FixtureVertexShader(const std::vector<FixtureVertex>& vertices, std::string* log = nullptr);
// Three vertices covering the whole target at depth z, every vertex with the
// same outputs, so each fragment receives exactly these values.
std::vector<FixtureVertex> FullScreenTriangle(const std::vector<Float4>& outputs, float z = 0.0f);
// Fragment shader: colour output `output` = input Location `input`, for each
// (input, output) pair; inputs are smooth float4s.
struct FixtureCopy {
    uint32_t input;
    uint32_t output;
};
std::vector<uint32_t> FixtureFragmentShader(const std::vector<FixtureCopy>& copies, std::string* log = nullptr);
// Any GLSL source (version 450 and up) for one stage.
std::vector<uint32_t> CompileGlsl(VkShaderStageFlagBits stage, const std::string& source, std::string* log = nullptr);

struct ColorTarget {
    VkFormat format = VK_FORMAT_R32G32B32A32_SFLOAT;
    // The clear value, as the format's float or integer components' bits.
    std::array<uint32_t, 4> clear_words{};
    static ColorTarget Float(VkFormat format, const Float4& clear = {});
};

struct DepthTarget {
    VkFormat format = VK_FORMAT_D32_SFLOAT;
    float clear = 1.0f;
    bool test = true;  // with VK_COMPARE_OP_ALWAYS by default: every fragment writes
    VkCompareOp compare = VK_COMPARE_OP_ALWAYS;
    bool write = true;
};

// An image for set 2 or 3. levels[l] holds level l of every layer, tightly
// packed, layer after layer (for 3D: slice after slice).
struct FixtureTexture {
    uint32_t set = 3;
    uint32_t binding = 0;
    VkImageViewType view_type = VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    VkFormat format = VK_FORMAT_R8G8B8A8_UNORM;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t layers = 1;  // 6 for a cube
    std::vector<std::vector<uint8_t>> levels;
    VkComponentMapping swizzle{};  // identity
};
struct FixtureSampler {
    uint32_t set = 3;
    uint32_t binding = 0;
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};  // zeros: nearest, repeat, lod 0..0
};

struct GraphicsDraw {
    std::vector<uint32_t> vertex_module;
    std::vector<uint32_t> fragment_module;
    uint32_t vertex_count = 3;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    uint32_t width = 4, height = 4;
    uint32_t samples = 1;  // 1 or 4, for every target
    std::vector<ColorTarget> colors;
    std::optional<DepthTarget> depth;

    std::vector<std::vector<uint32_t>> guest_memory{std::vector<uint32_t>(64, 0)};  // 1, 2 or 4 bindings
    std::vector<uint32_t> edram;                    // default: 64 zero words
    std::vector<uint32_t> system_constants;         // 126 words
    std::vector<uint32_t> vertex_float_constants;   // up to 1024 words
    std::vector<uint32_t> pixel_float_constants;    // up to 1024 words
    std::vector<uint32_t> bool_loop_constants;      // 40 words
    std::vector<uint32_t> fetch_constants;          // 192 words
    std::vector<FixtureTexture> textures;
    std::vector<FixtureSampler> samplers;
};

// A target read back: four words per sample (a depth target: the depth in
// word 0), sample s of pixel (x, y) at ((y * width + x) * samples + s) * 4.
// Float formats give the float bits of the sampled value, integer formats
// the integer.
struct TargetSamples {
    uint32_t width = 0, height = 0, samples = 0;
    std::vector<uint32_t> words;
    uint32_t Word(uint32_t x, uint32_t y, uint32_t sample, uint32_t component) const {
        return words[((size_t(y) * width + x) * samples + sample) * 4 + component];
    }
    float Float(uint32_t x, uint32_t y, uint32_t sample, uint32_t component) const;
    Float4 Color(uint32_t x, uint32_t y, uint32_t sample = 0) const;
};

struct GraphicsRun {
    bool ran = false;
    std::string error;  // why it did not run
    std::vector<TargetSamples> colors;
    TargetSamples depth;
    std::vector<std::vector<uint32_t>> guest_memory;  // after the draw
    std::vector<uint32_t> edram;
};

GraphicsRun RunDrawOnLavapipe(const GraphicsDraw& draw);

// Whether the device offers demotion of fragments to helper invocations.
bool LavapipeDemotesToHelper();

}  // namespace spirv_translator_test
