/*
 * Performs one Vulkan draw off screen on the Lavapipe device and hands back each target's samples
 * plus the storage buffers the shaders could write. The GLSL helpers turn small vertex tables and
 * input-to-output copies into SPIR-V, which a draw can use for whichever stage it isn't
 * exercising. A short-lived Runner then builds the resources, records uploads, render pass and
 * compute readbacks into one command buffer, submits it and waits. The device is made once and
 * shared by the whole process, while everything else belongs to the Runner and goes with it.
 * Failures travel as strings: an empty string means success, and the first non-empty one ends the
 * run.
 */
#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/lavapipe_instance.h"

#include <fmt/format.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace spirv_translator_test {

// ---------------------------------------------------------------- GLSL ----

std::vector<uint32_t> CompileGlsl(VkShaderStageFlagBits stage, const std::string& source, std::string* log) {
    // A function-local static makes glslang's process-wide set-up run once, on the first compile,
    // however many shaders follow. The result is not examined; the cast merely silences the
    // unused-variable warning.
    static const bool initialized = glslang::InitializeProcess();
    (void)initialized;
    // Vertex is the fallback, so a stage other than fragment or compute is compiled as a vertex
    // shader.
    EShLanguage language = EShLangVertex;
    switch (stage) {
        case VK_SHADER_STAGE_FRAGMENT_BIT: language = EShLangFragment; break;
        case VK_SHADER_STAGE_COMPUTE_BIT: language = EShLangCompute; break;
        default: break;
    }
    glslang::TShader shader(language);
    const char* text = source.c_str();
    shader.setStrings(&text, 1);
    shader.setEnvInput(glslang::EShSourceGlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_2);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_5);
    const auto messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules);
    // A failure gives an empty vector, with the parser's text in the log if the caller passed one.
    // Callers detect failure by that emptiness: Readback checks it directly, and Run refuses a
    // draw whose module is empty.
    if (!shader.parse(GetDefaultResources(), 450, false, messages)) {
        if (log) *log = shader.getInfoLog();
        return {};
    }
    // Declared after the shader so that it is destroyed first; glslang requires a linked program
    // to go before the shaders added to it.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages)) {
        if (log) *log = program.getInfoLog();
        return {};
    }
    std::vector<unsigned int> words;
    glslang::GlslangToSpv(*program.getIntermediate(language), words);
    return {words.begin(), words.end()};
}

namespace {

// Writes a vector as a GLSL expression built from its raw bits. For example 1.0 becomes
// 0x3F800000u, which uintBitsToFloat turns back into exactly 1.0, with no decimal rounding on the
// way.
std::string Vec4(const Float4& v) {
    // Hexadecimal float literals are not GLSL; the bits keep every value
    // exact, infinities and NaNs included.
    uint32_t bits[4];
    std::memcpy(bits, v.data(), sizeof(bits));
    return fmt::format("uintBitsToFloat(uvec4(0x{:08X}u, 0x{:08X}u, 0x{:08X}u, 0x{:08X}u))", bits[0], bits[1],
                       bits[2], bits[3]);
}

}  // namespace

// Generates a shader that holds the vertex data as constants and picks a vertex by gl_VertexIndex,
// so no vertex buffer is needed. The output count is the largest of all the vertices, because the
// interface must be the same for each. With one vertex of 1 output and another of 2, both o0 and
// o1 are declared and the first vertex writes zeros to o1.
std::vector<uint32_t> FixtureVertexShader(const std::vector<FixtureVertex>& vertices, std::string* log) {
    size_t outputs = 0;
    for (const FixtureVertex& v : vertices) outputs = std::max(outputs, v.outputs.size());
    std::string source = "#version 450\n";
    for (size_t o = 0; o < outputs; ++o) source += fmt::format("layout(location = {0}) out vec4 o{0};\n", o);
    source += "void main() {\n  switch (gl_VertexIndex) {\n";
    for (size_t i = 0; i < vertices.size(); ++i) {
        source += fmt::format("    case {}:\n      gl_Position = {};\n", i, Vec4(vertices[i].position));
        for (size_t o = 0; o < outputs; ++o) {
            // A vertex with fewer outputs than the widest one gets zeros here; leaving the output
            // unwritten would make its value undefined.
            const Float4 value = o < vertices[i].outputs.size() ? vertices[i].outputs[o] : Float4{};
            source += fmt::format("      o{} = {};\n", o, Vec4(value));
        }
        source += "      break;\n";
    }
    // Indices past the table land on a zero position. The outputs are not written on this path, so
    // a draw should not ask for more vertices than the table holds if it relies on them.
    source += "    default:\n      gl_Position = vec4(0.0);\n  }\n}\n";
    return CompileGlsl(VK_SHADER_STAGE_VERTEX_BIT, source, log);
}

// One triangle that covers the whole clip square from -1 to 1: its long edge runs along x + y = 2
// and just touches the corner (1, 1). All three vertices carry the same outputs and w is 1, so
// interpolation gives every pixel the same values. With Run's viewport depth range of 0 to 1, z is
// the depth that reaches the depth test.
std::vector<FixtureVertex> FullScreenTriangle(const std::vector<Float4>& outputs, float z) {
    return {{{-1.0f, -1.0f, z, 1.0f}, outputs}, {{3.0f, -1.0f, z, 1.0f}, outputs}, {{-1.0f, 3.0f, z, 1.0f}, outputs}};
}

// Generates a shader that passes inputs straight to colour outputs. Copies may share an input or
// output location, yet a location can be declared only once, hence the maps. Copies 0 to 0 and 0
// to 1 give one input i0 and two outputs c0 and c1. If two copies name the same output, the later
// assignment wins.
std::vector<uint32_t> FixtureFragmentShader(const std::vector<FixtureCopy>& copies, std::string* log) {
    std::string source = "#version 450\n";
    std::map<uint32_t, bool> inputs, outputs;
    for (const FixtureCopy& c : copies) {
        inputs[c.input] = true;
        outputs[c.output] = true;
    }
    for (const auto& [location, _] : inputs) source += fmt::format("layout(location = {0}) in vec4 i{0};\n", location);
    for (const auto& [location, _] : outputs) {
        source += fmt::format("layout(location = {0}) out vec4 c{0};\n", location);
    }
    source += "void main() {\n";
    for (const FixtureCopy& c : copies) source += fmt::format("  c{} = i{};\n", c.output, c.input);
    source += "}\n";
    return CompileGlsl(VK_SHADER_STAGE_FRAGMENT_BIT, source, log);
}

ColorTarget ColorTarget::Float(VkFormat format, const Float4& clear) {
    ColorTarget target;
    target.format = format;
    // The clear value is kept as raw words so that one field serves float and integer formats
    // alike. Run copies the words unchanged into the clear colour, and the target's format decides
    // how Vulkan reads them.
    std::memcpy(target.clear_words.data(), clear.data(), sizeof(clear));
    return target;
}

float TargetSamples::Float(uint32_t x, uint32_t y, uint32_t sample, uint32_t component) const {
    // The readback stores float components as their bit patterns, so the word is reinterpreted by
    // copying its bytes rather than converted as a number. For an integer target the stored word
    // is the integer itself, and Word is the right accessor.
    const uint32_t word = Word(x, y, sample, component);
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

Float4 TargetSamples::Color(uint32_t x, uint32_t y, uint32_t sample) const {
    return {Float(x, y, sample, 0), Float(x, y, sample, 1), Float(x, y, sample, 2), Float(x, y, sample, 3)};
}

// -------------------------------------------------------------- device ----

namespace {

// The process-wide Vulkan state that each Runner borrows. A non-empty error means the device was
// not made, and the other fields must then not be used for drawing.
struct Device {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory_properties{};
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    uint32_t family = UINT32_MAX;
    // Set once the extension is present and its feature is reported, just before the device is
    // created with both. It stays false if set-up stops earlier.
    bool demote = false;
    std::string error;
};

// Uses Vulkan's two-call pattern: the first call with a null array yields the count, the second
// fills an array of that size. The name must match exactly.
bool HasExtension(VkPhysicalDevice physical, const char* name) {
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    for (const VkExtensionProperties& e : extensions) {
        if (std::strcmp(e.extensionName, name) == 0) return true;
    }
    return false;
}

// One device for the whole process, kept until exit (see the compute runner).
Device* MakeDevice() {
    // The object is returned on failure too, carrying the reason in its error field, so callers
    // test that string and never a null pointer.
    auto* d = new Device;
    const LavapipeInstance found =
        FindLavapipe(VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT, "no graphics and compute queue");
    d->instance = found.instance;
    d->physical = found.physical;
    d->memory_properties = found.memory_properties;
    d->family = found.family;
    if (!found.error.empty()) {
        d->error = found.error;
        return d;
    }

    // Everything the translator's modules may use that the device offers.
    VkPhysicalDeviceFeatures available;
    vkGetPhysicalDeviceFeatures(d->physical, &available);
    // Starts with every feature off and copies over only what the device reports, because
    // vkCreateDevice fails when asked for a feature that is not supported. A feature missing from
    // this list stays disabled even where the hardware has it, so a module that needs another one
    // needs a line here.
    VkPhysicalDeviceFeatures enabled{};
    enabled.robustBufferAccess = available.robustBufferAccess;
    enabled.sampleRateShading = available.sampleRateShading;
    enabled.shaderClipDistance = available.shaderClipDistance;
    enabled.shaderCullDistance = available.shaderCullDistance;
    enabled.fragmentStoresAndAtomics = available.fragmentStoresAndAtomics;
    enabled.vertexPipelineStoresAndAtomics = available.vertexPipelineStoresAndAtomics;
    enabled.samplerAnisotropy = available.samplerAnisotropy;
    enabled.independentBlend = available.independentBlend;
    enabled.imageCubeArray = available.imageCubeArray;
    enabled.shaderImageGatherExtended = available.shaderImageGatherExtended;
    enabled.largePoints = available.largePoints;
    std::vector<const char*> extensions;
    // This structure serves twice: chained to the query it receives what the device supports, and
    // chained to features12 it asks for the same thing. It must therefore outlive the
    // vkCreateDevice call, as must features12.
    VkPhysicalDeviceShaderDemoteToHelperInvocationFeaturesEXT demote{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SHADER_DEMOTE_TO_HELPER_INVOCATION_FEATURES_EXT};
    VkPhysicalDeviceVulkan12Features features12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    if (HasExtension(d->physical, VK_EXT_SHADER_DEMOTE_TO_HELPER_INVOCATION_EXTENSION_NAME)) {
        VkPhysicalDeviceFeatures2 query{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
        query.pNext = &demote;
        vkGetPhysicalDeviceFeatures2(d->physical, &query);
        if (demote.shaderDemoteToHelperInvocation) {
            extensions.push_back(VK_EXT_SHADER_DEMOTE_TO_HELPER_INVOCATION_EXTENSION_NAME);
            features12.pNext = &demote;
            d->demote = true;
        }
    }
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue_info{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue_info.queueFamilyIndex = d->family;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;
    // Requested without asking the device first, so a device that lacks it fails in vkCreateDevice
    // and ends as "no device".
    features12.scalarBlockLayout = VK_TRUE;
    VkDeviceCreateInfo device_info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    device_info.pNext = &features12;
    device_info.queueCreateInfoCount = 1;
    device_info.pQueueCreateInfos = &queue_info;
    device_info.pEnabledFeatures = &enabled;
    device_info.enabledExtensionCount = uint32_t(extensions.size());
    device_info.ppEnabledExtensionNames = extensions.data();
    if (vkCreateDevice(d->physical, &device_info, nullptr, &d->device) != VK_SUCCESS) {
        d->error = "no device";
        return d;
    }
    vkGetDeviceQueue(d->device, d->family, 0, &d->queue);
    DestroyAtExit(d->device);
    return d;
}

// The static pointer is set on the first call, so a failed set-up is remembered as well: later
// calls return the same error instead of trying again.
Device& SharedDevice() {
    static Device* device = MakeDevice();
    return *device;
}

// Tells whether a depth format also has a stencil part. Run needs this to give the attachment view
// both aspects and then to make a separate depth-only view for sampling.
bool IsDepthStencilWithStencil(VkFormat format) {
    return format == VK_FORMAT_D32_SFLOAT_S8_UINT || format == VK_FORMAT_D24_UNORM_S8_UINT ||
           format == VK_FORMAT_D16_UNORM_S8_UINT;
}

// 'u' unsigned integer, 'i' signed integer, 'f' anything read as float.
char SampledKind(VkFormat format) {
    switch (format) {
        case VK_FORMAT_R8_UINT: case VK_FORMAT_R8G8_UINT: case VK_FORMAT_R8G8B8A8_UINT:
        case VK_FORMAT_R16_UINT: case VK_FORMAT_R16G16_UINT: case VK_FORMAT_R16G16B16A16_UINT:
        case VK_FORMAT_R32_UINT: case VK_FORMAT_R32G32_UINT: case VK_FORMAT_R32G32B32A32_UINT:
        case VK_FORMAT_A2B10G10R10_UINT_PACK32:
            return 'u';
        case VK_FORMAT_R8_SINT: case VK_FORMAT_R8G8_SINT: case VK_FORMAT_R8G8B8A8_SINT:
        case VK_FORMAT_R16_SINT: case VK_FORMAT_R16G16_SINT: case VK_FORMAT_R16G16B16A16_SINT:
        case VK_FORMAT_R32_SINT: case VK_FORMAT_R32G32_SINT: case VK_FORMAT_R32G32B32A32_SINT:
            return 'i';
        // Normalized and floating formats, and depth read through a float sampler, all end here.
        // The letter has to agree with the format's numeric type, since fetching an integer image
        // through a float sampler gives undefined values; an integer format not listed above would
        // need adding.
        default:
            return 'f';
    }
}

// Copies every sample of a sampled image into a storage buffer, four words
// per sample.
std::string ReadbackSource(char kind, bool multisampled) {
    // The prefix picks the sampler type and to_bits the conversion to raw words. 'u' gives
    // usampler2D and no conversion, 'i' gives isampler2D and uvec4, which keeps the two's
    // complement bits, and 'f' gives sampler2D and floatBitsToUint.
    const char* prefix = kind == 'u' ? "u" : kind == 'i' ? "i" : "";
    const char* to_bits = kind == 'u' ? "" : kind == 'i' ? "uvec4" : "floatBitsToUint";
    // Samples of one pixel lie next to each other, pixels follow in row order. With width 4 and 4
    // samples, sample 3 of pixel (1, 2) is element (2 * 4 + 1) * 4 + 3 = 39, which starts at byte
    // 624. The last texelFetch argument is the sample index for a multisampled image and mip level
    // 0 otherwise. Doubled braces are fmt's escape for a single one.
    return fmt::format(
        "#version 450\n"
        "layout(local_size_x = 1) in;\n"
        "layout(set = 0, binding = 0) uniform {0}sampler2D{1} source_image;\n"
        "layout(set = 0, binding = 1, std430) buffer Out {{ uvec4 samples[]; }};\n"
        "layout(push_constant) uniform Shape {{ uint width; uint sample_count; }};\n"
        "void main() {{\n"
        "  ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
        "  for (uint s = 0u; s < sample_count; ++s) {{\n"
        "    samples[(uint(p.y) * width + uint(p.x)) * sample_count + s] =\n"
        "        {2}(texelFetch(source_image, p, {3}));\n"
        "  }}\n"
        "}}\n",
        prefix, multisampled ? "MS" : "", to_bits, multisampled ? "int(s)" : "0");
}

struct Buffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    // The size the buffer was created with, which can be larger than the size asked for since
    // NewBuffer applies a minimum.
    VkDeviceSize size = 0;
};

// The two views are usually the same handle. They differ for a target with depth and stencil,
// where the attachment needs both aspects but a sampled view may name just one.
struct Image {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;     // what the draw uses
    VkImageView sampled = VK_NULL_HANDLE;  // what the readback samples (depth aspect only)
};

// Owns the Vulkan objects of a single draw. Each helper records what it makes in a member list, so
// Run can return an error from anywhere and leave the clean-up to the destructor. Meant for one
// Run call: the pools, render pass and framebuffer are single handles that a second call would
// overwrite.
class Runner {
public:
    ~Runner() {
        // Still null when the shared device could not be made, as Run then returns before setting
        // it, and there is nothing to release.
        if (!device_) return;
        // Nothing may be destroyed while the queue still uses it, so this wait comes before all
        // the calls below. Handles left null by a half-finished helper need no special care,
        // because Vulkan's destroy and free functions ignore them.
        vkDeviceWaitIdle(device_);
        for (Buffer& b : buffers_) {
            vkDestroyBuffer(device_, b.buffer, nullptr);
            vkFreeMemory(device_, b.memory, nullptr);
        }
        for (Image& i : images_) {
            // Most images use one handle for both views, and comparing them keeps that handle from
            // being destroyed twice.
            if (i.sampled && i.sampled != i.view) vkDestroyImageView(device_, i.sampled, nullptr);
            if (i.view) vkDestroyImageView(device_, i.view, nullptr);
            vkDestroyImage(device_, i.image, nullptr);
            vkFreeMemory(device_, i.memory, nullptr);
        }
        for (VkSampler s : samplers_) vkDestroySampler(device_, s, nullptr);
        for (VkPipeline p : pipelines_) vkDestroyPipeline(device_, p, nullptr);
        for (VkShaderModule m : modules_) vkDestroyShaderModule(device_, m, nullptr);
        for (VkPipelineLayout l : pipeline_layouts_) vkDestroyPipelineLayout(device_, l, nullptr);
        for (VkDescriptorSetLayout l : set_layouts_) vkDestroyDescriptorSetLayout(device_, l, nullptr);
        if (framebuffer_) vkDestroyFramebuffer(device_, framebuffer_, nullptr);
        if (render_pass_) vkDestroyRenderPass(device_, render_pass_, nullptr);
        // Destroying the two pools also frees the descriptor sets and the command buffer allocated
        // from them, which is why neither is tracked separately.
        if (descriptor_pool_) vkDestroyDescriptorPool(device_, descriptor_pool_, nullptr);
        if (command_pool_) vkDestroyCommandPool(device_, command_pool_, nullptr);
    }

    std::string Run(const GraphicsDraw& draw, GraphicsRun& run);

private:
    // Makes a buffer in host-visible memory, clears it and copies the contents in; null contents
    // leave it all zeros. The returned pointer refers to an element of buffers_ and is not owned
    // by the caller. On failure it returns null, and whatever was already created stays in the
    // list for the destructor.
    Buffer* NewBuffer(size_t size, VkBufferUsageFlags usage, const void* contents) {
        Buffer& b = buffers_.emplace_back();
        // Vulkan does not allow a buffer of size zero, so an empty request still gets 16 bytes. A
        // request of 4 bytes also becomes 16, with zeros after the first word.
        b.size = std::max<size_t>(size, 16);
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = b.size;
        info.usage = usage;
        if (vkCreateBuffer(device_, &info, nullptr, &b.buffer) != VK_SUCCESS) return nullptr;
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(device_, b.buffer, &requirements);
        if (!Allocate(requirements, true, &b.memory)) return nullptr;
        vkBindBufferMemory(device_, b.buffer, b.memory, 0);
        void* mapped = nullptr;
        vkMapMemory(device_, b.memory, 0, b.size, 0, &mapped);
        std::memset(mapped, 0, b.size);
        // Copies the size asked for, not the possibly larger b.size, as the source holds no more
        // than that.
        if (contents) std::memcpy(mapped, contents, size);
        vkUnmapMemory(device_, b.memory);
        return &b;
    }
    // A uniform block of `size` bytes holding the words (zeros past them).
    Buffer* NewBlock(size_t size, const std::vector<uint32_t>& words, VkBufferUsageFlags usage) {
        std::vector<uint32_t> contents(size / 4, 0);
        // The smaller of the two lengths is copied, so a short or empty list is padded with zeros
        // and words beyond the block are dropped. For a 160-byte block that is 40 words: 3 given
        // words are followed by 37 zeros.
        std::copy_n(words.begin(), std::min(words.size(), contents.size()), contents.begin());
        return NewBuffer(size, usage, contents.data());
    }
    // Picks the first memory type that the resource accepts and that has all the wanted
    // properties. Images pass false and accept whichever permitted type comes first. Buffers need
    // host-visible and coherent memory: visible so they can be mapped, coherent so that NewBuffer
    // and Read need no explicit flush or invalidate.
    bool Allocate(const VkMemoryRequirements& requirements, bool host_visible, VkDeviceMemory* memory) {
        const VkMemoryPropertyFlags wanted =
            host_visible ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT : 0;
        uint32_t type = 0;
        for (; type < memory_properties_.memoryTypeCount; ++type) {
            // Bit number type of memoryTypeBits says whether the resource may live in that type.
            // With bits 0b0110, type 0 is skipped and types 1 and 2 qualify if their flags fit.
            if ((requirements.memoryTypeBits >> type & 1) &&
                (memory_properties_.memoryTypes[type].propertyFlags & wanted) == wanted) {
                break;
            }
        }
        if (type == memory_properties_.memoryTypeCount) return false;
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        allocate.allocationSize = requirements.size;
        allocate.memoryTypeIndex = type;
        return vkAllocateMemory(device_, &allocate, nullptr, memory) == VK_SUCCESS;
    }
    // Copies the first words out of a buffer. It is meaningful for shader output only after the
    // queue has finished and the host barrier at the end of Run has taken effect. The word count
    // times 4 must not exceed the buffer's size.
    std::vector<uint32_t> Read(const Buffer& b, size_t words) {
        std::vector<uint32_t> out(words);
        void* mapped = nullptr;
        vkMapMemory(device_, b.memory, 0, b.size, 0, &mapped);
        std::memcpy(out.data(), mapped, words * 4);
        vkUnmapMemory(device_, b.memory);
        return out;
    }
    // Creates an image, its memory and one view over all mip levels and layers. A default swizzle
    // is all zeros, which Vulkan defines as the identity mapping. Like NewBuffer it returns a
    // pointer into its list, or null with the partial object left for the destructor.
    Image* NewImage(const VkImageCreateInfo& info, VkImageViewType view_type, VkImageAspectFlags aspect,
                    const VkComponentMapping& swizzle = {}) {
        Image& i = images_.emplace_back();
        if (vkCreateImage(device_, &info, nullptr, &i.image) != VK_SUCCESS) return nullptr;
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(device_, i.image, &requirements);
        if (!Allocate(requirements, false, &i.memory)) return nullptr;
        vkBindImageMemory(device_, i.image, i.memory, 0);
        VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        view.image = i.image;
        view.viewType = view_type;
        view.format = info.format;
        view.components = swizzle;
        view.subresourceRange = {aspect, 0, info.mipLevels, 0, info.arrayLayers};
        if (vkCreateImageView(device_, &view, nullptr, &i.view) != VK_SUCCESS) return nullptr;
        // Both views start as the same handle; Run replaces this one for a depth target that also
        // has stencil.
        i.sampled = i.view;
        return &i;
    }
    // Wraps SPIR-V words in a shader module that lives as long as the Runner. Vulkan counts the
    // code in bytes, hence the factor of 4. A refused module comes back as a null handle.
    VkShaderModule NewModule(const std::vector<uint32_t>& words) {
        VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        info.codeSize = words.size() * 4;
        info.pCode = words.data();
        VkShaderModule module = VK_NULL_HANDLE;
        if (vkCreateShaderModule(device_, &info, nullptr, &module) != VK_SUCCESS) return VK_NULL_HANDLE;
        modules_.push_back(module);
        return module;
    }
    // An empty binding list is valid and gives an empty layout, which Run relies on for sets 2 and
    // 3 when a draw has no textures or samplers.
    VkDescriptorSetLayout NewSetLayout(const std::vector<VkDescriptorSetLayoutBinding>& bindings) {
        VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        info.bindingCount = uint32_t(bindings.size());
        info.pBindings = bindings.data();
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        vkCreateDescriptorSetLayout(device_, &info, nullptr, &layout);
        set_layouts_.push_back(layout);
        return layout;
    }
    VkDescriptorSet NewSet(VkDescriptorSetLayout layout) {
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = descriptor_pool_;
        allocate.descriptorSetCount = 1;
        allocate.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        if (vkAllocateDescriptorSets(device_, &allocate, &set) != VK_SUCCESS) return VK_NULL_HANDLE;
        return set;
    }
    // Points one binding at a list of buffers, filling its array elements from 0 in list order;
    // guest memory split in two becomes elements 0 and 1 of the same binding. Each descriptor
    // spans the whole buffer, including any padding added by NewBuffer.
    void WriteBuffers(VkDescriptorSet set, uint32_t binding, VkDescriptorType type, const std::vector<Buffer*>& list) {
        std::vector<VkDescriptorBufferInfo> infos;
        for (Buffer* b : list) infos.push_back({b->buffer, 0, b->size});
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.dstBinding = binding;
        write.descriptorCount = uint32_t(infos.size());
        write.descriptorType = type;
        write.pBufferInfo = infos.data();
        vkUpdateDescriptorSets(device_, 1, &write, 0, nullptr);
    }
    std::string UploadTexture(VkCommandBuffer commands, const FixtureTexture& texture, Image*& image);
    std::string Readback(VkCommandBuffer commands, VkImageView view, char kind, uint32_t width, uint32_t height,
                         uint32_t samples, Buffer*& out);

    VkDevice device_ = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory_properties_{};
    // Growing past the reserved 64 would move the elements and leave earlier Buffer pointers
    // dangling. A run uses up to 4 guest buffers, 1 for edram, 5 constant blocks, one for each
    // non-empty texture level and one for each target, and the total must stay within that number.
    std::vector<Buffer> buffers_ = [] {
        std::vector<Buffer> v;
        v.reserve(64);  // pointers to its elements are kept
        return v;
    }();
    // The same rule applies to images: textures, colour targets and the depth target together must
    // not exceed the 32 reserved here.
    std::vector<Image> images_ = [] {
        std::vector<Image> v;
        v.reserve(32);
        return v;
    }();
    std::vector<VkSampler> samplers_;
    std::vector<VkPipeline> pipelines_;
    std::vector<VkShaderModule> modules_;
    std::vector<VkPipelineLayout> pipeline_layouts_;
    std::vector<VkDescriptorSetLayout> set_layouts_;
    VkRenderPass render_pass_ = VK_NULL_HANDLE;
    VkFramebuffer framebuffer_ = VK_NULL_HANDLE;
    VkDescriptorPool descriptor_pool_ = VK_NULL_HANDLE;
    VkCommandPool command_pool_ = VK_NULL_HANDLE;
    // Also held in samplers_, whose loop in the destructor releases it, so this copy must not be
    // destroyed on its own.
    VkSampler readback_sampler_ = VK_NULL_HANDLE;
};

// Records a layout change together with the memory dependency around it, for all mip levels and
// layers at once. The queue families are ignored because a single queue does all the work and no
// ownership changes hands.
void ImageBarrier(VkCommandBuffer commands, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                  VkImageLayout to, VkAccessFlags src_access, VkAccessFlags dst_access,
                  VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = src_access;
    barrier.dstAccessMask = dst_access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
    vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

// Creates a texture and records the copy of its levels from staging buffers. Nothing is copied
// until Run submits the commands. It has to be called outside a render pass, where copy commands
// are not allowed, and it leaves the image in the layout that the draw's descriptor declares.
std::string Runner::UploadTexture(VkCommandBuffer commands, const FixtureTexture& texture, Image*& image) {
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = texture.view_type == VK_IMAGE_VIEW_TYPE_3D ? VK_IMAGE_TYPE_3D : VK_IMAGE_TYPE_2D;
    // Vulkan refuses a cube view of an image that was not created with this flag.
    if (texture.view_type == VK_IMAGE_VIEW_TYPE_CUBE || texture.view_type == VK_IMAGE_VIEW_TYPE_CUBE_ARRAY) {
        info.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    }
    info.format = texture.format;
    info.extent = {texture.width, texture.height, texture.depth};
    // An image needs at least one level, so a texture without data still gets one, with undefined
    // contents.
    info.mipLevels = std::max<uint32_t>(1, uint32_t(texture.levels.size()));
    info.arrayLayers = texture.layers;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    image = NewImage(info, texture.view_type, VK_IMAGE_ASPECT_COLOR_BIT, texture.swizzle);
    if (!image) return "a texture could not be made";
    // Starting from the undefined layout discards the old contents, which is fine for a new image
    // and means there is no earlier access to wait for.
    ImageBarrier(commands, image->image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT,
                 VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    for (uint32_t level = 0; level < texture.levels.size(); ++level) {
        const std::vector<uint8_t>& bytes = texture.levels[level];
        // A level without bytes keeps its place in the chain but is not copied, so its contents
        // stay undefined.
        if (bytes.empty()) continue;
        // The staging buffer must survive until the queue has run the copy, so it stays in
        // buffers_ instead of being released at the end of the loop.
        Buffer* staging = NewBuffer(bytes.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT, bytes.data());
        if (!staging) return "a texture's staging buffer could not be made";
        // The zero row length and image height left in place mean tightly packed texels. All
        // layers of a level come from one buffer, one after the other.
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, texture.layers};
        // Each level halves the size and stops at 1. An 8 by 2 texture at level 2 has width 8 >> 2
        // = 2 and height 2 >> 2 = 0, which is raised to 1.
        copy.imageExtent = {std::max(1u, texture.width >> level), std::max(1u, texture.height >> level),
                            std::max(1u, texture.depth >> level)};
        vkCmdCopyBufferToImage(commands, staging->buffer, image->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                               &copy);
    }
    ImageBarrier(commands, image->image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                 VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT);
    return {};
}

// Records a compute pass that copies each sample of a target into a new storage buffer, returned
// through out. The image must be in the general layout by the time this executes, and out holds
// results only after the submitted work is done. Shader, layout and pipeline are built afresh for
// each target, since the sampler type depends on the format.
std::string Runner::Readback(VkCommandBuffer commands, VkImageView view, char kind, uint32_t width,
                             uint32_t height, uint32_t samples, Buffer*& out) {
    std::string log;
    const std::vector<uint32_t> words = CompileGlsl(VK_SHADER_STAGE_COMPUTE_BIT, ReadbackSource(kind, samples > 1), &log);
    if (words.empty()) return "the readback shader did not compile: " + log;
    // Each sample takes one uvec4, that is 16 bytes, whatever the target's format. A 4 by 4 target
    // with 4 samples needs 4 * 4 * 4 * 16 = 1024 bytes.
    out = NewBuffer(size_t(width) * height * samples * 16, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, nullptr);
    if (!out) return "no readback buffer";
    const VkDescriptorSetLayout set_layout = NewSetLayout(
        {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
         {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr}});
    const VkPushConstantRange push{VK_SHADER_STAGE_COMPUTE_BIT, 0, 8};
    VkPipelineLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layout_info.setLayoutCount = 1;
    layout_info.pSetLayouts = &set_layout;
    layout_info.pushConstantRangeCount = 1;
    layout_info.pPushConstantRanges = &push;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (vkCreatePipelineLayout(device_, &layout_info, nullptr, &layout) != VK_SUCCESS) return "no readback layout";
    pipeline_layouts_.push_back(layout);
    VkComputePipelineCreateInfo pipeline_info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    pipeline_info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0,
                           VK_SHADER_STAGE_COMPUTE_BIT, NewModule(words), "main", nullptr};
    pipeline_info.layout = layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateComputePipelines(device_, VK_NULL_HANDLE, 1, &pipeline_info, nullptr, &pipeline) != VK_SUCCESS) {
        return "no readback pipeline";
    }
    pipelines_.push_back(pipeline);
    const VkDescriptorSet set = NewSet(set_layout);
    if (!set) return "no readback descriptor set";
    // The layout must match the final layout that the render pass gives its attachments.
    // texelFetch does no filtering, but a combined image sampler descriptor still needs a valid
    // sampler, hence readback_sampler_.
    VkDescriptorImageInfo image_info{readback_sampler_, view, VK_IMAGE_LAYOUT_GENERAL};
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = set;
    write.dstBinding = 0;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image_info;
    vkUpdateDescriptorSets(device_, 1, &write, 0, nullptr);
    WriteBuffers(set, 1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, {out});
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
    // The order follows the shader's push constant block, width first and then the sample count,
    // for 8 bytes in all.
    const uint32_t shape[2] = {width, samples};
    vkCmdPushConstants(commands, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, 8, shape);
    // The shader's local size is 1, so the group counts give one invocation for each pixel, and
    // the loop inside it covers the samples.
    vkCmdDispatch(commands, width, height, 1);
    return {};
}

// Carries out the whole draw: it checks the request, creates buffers, sets, targets and pipeline,
// records upload, draw and readback, then submits, waits and copies the results out. Recording
// order is execution order here, so uploads must be recorded before the render pass and readbacks
// after it. The run's result fields are filled only at the end, so an error leaves them untouched.
std::string Runner::Run(const GraphicsDraw& draw, GraphicsRun& run) {
    Device& shared = SharedDevice();
    if (!shared.error.empty()) return shared.error;
    // Set only after the error check, so that the destructor does nothing when there is no device.
    device_ = shared.device;
    memory_properties_ = shared.memory_properties;
    if (draw.vertex_module.empty() || draw.fragment_module.empty()) return "a stage has no module";
    if (draw.samples != 1 && draw.samples != 4) return "only 1 or 4 samples";
    const size_t guest_count = draw.guest_memory.size();
    if (guest_count != 1 && guest_count != 2 && guest_count != 4) return "guest memory takes 1, 2 or 4 bindings";
    // Vulkan's sample count flags have the same value as the count they stand for, 1 for one
    // sample and 4 for four, so the checked number can be cast directly.
    const auto sample_bits = VkSampleCountFlagBits(draw.samples);

    VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pool_info.queueFamilyIndex = shared.family;
    vkCreateCommandPool(device_, &pool_info, nullptr, &command_pool_);
    VkCommandBufferAllocateInfo command_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    command_info.commandPool = command_pool_;
    command_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    command_info.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    vkAllocateCommandBuffers(device_, &command_info, &commands);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    // Recording starts this early because UploadTexture adds its copies while the descriptor sets
    // are still being filled.
    vkBeginCommandBuffer(commands, &begin);

    const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 32},
                                          {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 16},
                                          {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 64},
                                          {VK_DESCRIPTOR_TYPE_SAMPLER, 64},
                                          {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 16}};
    VkDescriptorPoolCreateInfo descriptor_pool{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // The draw takes 4 sets and each target's readback one more, so these 16 leave room for 12
    // targets. The sizes above limit descriptors over all the sets together in the same way.
    descriptor_pool.maxSets = 16;
    descriptor_pool.poolSizeCount = uint32_t(std::size(sizes));
    descriptor_pool.pPoolSizes = sizes;
    if (vkCreateDescriptorPool(device_, &descriptor_pool, nullptr, &descriptor_pool_) != VK_SUCCESS) {
        return "no descriptor pool";
    }
    // Zero-initialized fields mean nearest filtering, which suits integer and float targets alike.
    VkSamplerCreateInfo nearest{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    vkCreateSampler(device_, &nearest, nullptr, &readback_sampler_);
    samplers_.push_back(readback_sampler_);

    // Buffers of set 0 and set 1.
    const VkBufferUsageFlags storage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    const VkBufferUsageFlags uniform = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    std::vector<Buffer*> guest;
    for (const auto& words : draw.guest_memory) {
        guest.push_back(NewBuffer(words.size() * 4, storage, words.data()));
        if (!guest.back()) return "no guest memory buffer";
    }
    // The binding needs a buffer even if the draw doesn't care about it, so an empty list is
    // replaced by 64 zero words. The result then has 64 words as well, since it is read back by
    // this list's size.
    const std::vector<uint32_t> edram_words = draw.edram.empty() ? std::vector<uint32_t>(64, 0) : draw.edram;
    Buffer* edram = NewBuffer(edram_words.size() * 4, storage, edram_words.data());
    // The array index is the binding number in set 1, so the order matters. Sizes are in bytes:
    // 504 is 126 words, 4096 is 256 vectors of four, 160 is 40 words and 768 is 192 words.
    Buffer* blocks[5] = {NewBlock(504, draw.system_constants, uniform),
                         NewBlock(4096, draw.vertex_float_constants, uniform),
                         NewBlock(4096, draw.pixel_float_constants, uniform),
                         NewBlock(160, draw.bool_loop_constants, uniform),
                         NewBlock(768, draw.fetch_constants, uniform)};
    // The pointers are tested here, before WriteBuffers reads through them.
    if (!edram) return "no buffers";
    for (Buffer* b : blocks) {
        if (!b) return "no buffers";
    }

    const VkShaderStageFlags stages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
    VkDescriptorSetLayout layouts[4];
    // Binding 0 is an array with one descriptor for each guest buffer, and its length has to suit
    // the way the module declares guest memory. Both stages see the two bindings.
    layouts[0] = NewSetLayout({{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, uint32_t(guest_count), stages, nullptr},
                               {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, stages, nullptr}});
    std::vector<VkDescriptorSetLayoutBinding> set1;
    for (uint32_t i = 0; i < 5; ++i) set1.push_back({i, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, stages, nullptr});
    layouts[1] = NewSetLayout(set1);
    // Collects what the draw places in sets 2 and 3. An entry with another set number matches
    // neither pass and is turned down with an error further below, before it could index the sets
    // array wrongly.
    for (uint32_t set = 2; set < 4; ++set) {
        std::vector<VkDescriptorSetLayoutBinding> bindings;
        for (const FixtureTexture& t : draw.textures) {
            if (t.set == set) bindings.push_back({t.binding, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1, stages, nullptr});
        }
        for (const FixtureSampler& s : draw.samplers) {
            if (s.set == set) bindings.push_back({s.binding, VK_DESCRIPTOR_TYPE_SAMPLER, 1, stages, nullptr});
        }
        layouts[set] = NewSetLayout(bindings);
    }
    VkPipelineLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layout_info.setLayoutCount = 4;
    layout_info.pSetLayouts = layouts;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (vkCreatePipelineLayout(device_, &layout_info, nullptr, &layout) != VK_SUCCESS) return "no pipeline layout";
    pipeline_layouts_.push_back(layout);

    VkDescriptorSet sets[4];
    for (int i = 0; i < 4; ++i) {
        sets[i] = NewSet(layouts[i]);
        if (!sets[i]) return "no descriptor sets";
    }
    WriteBuffers(sets[0], 0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, guest);
    WriteBuffers(sets[0], 1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, {edram});
    for (uint32_t i = 0; i < 5; ++i) WriteBuffers(sets[1], i, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, {blocks[i]});
    for (const FixtureTexture& t : draw.textures) {
        if (t.set != 2 && t.set != 3) return "textures go to set 2 or 3";
        Image* image = nullptr;
        if (std::string error = UploadTexture(commands, t, image); !error.empty()) return error;
        VkDescriptorImageInfo info{VK_NULL_HANDLE, image->view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = sets[t.set];
        write.dstBinding = t.binding;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        write.pImageInfo = &info;
        vkUpdateDescriptorSets(device_, 1, &write, 0, nullptr);
    }
    for (const FixtureSampler& s : draw.samplers) {
        if (s.set != 2 && s.set != 3) return "samplers go to set 2 or 3";
        VkSampler sampler = VK_NULL_HANDLE;
        // Works on a copy so that the structure type can be filled in here; the test's description
        // need not set it.
        VkSamplerCreateInfo info = s.info;
        info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
        if (vkCreateSampler(device_, &info, nullptr, &sampler) != VK_SUCCESS) return "a sampler could not be made";
        samplers_.push_back(sampler);
        VkDescriptorImageInfo image_info{sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = sets[s.set];
        write.dstBinding = s.binding;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
        write.pImageInfo = &image_info;
        vkUpdateDescriptorSets(device_, 1, &write, 0, nullptr);
    }

    // Targets, render pass and framebuffer.
    std::vector<Image*> color_images;
    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> color_references;
    std::vector<VkClearValue> clears;
    std::vector<VkImageView> views;
    for (const ColorTarget& target : draw.colors) {
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = target.format;
        info.extent = {draw.width, draw.height, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = sample_bits;
        info.tiling = VK_IMAGE_TILING_OPTIMAL;
        info.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        Image* image = NewImage(info, VK_IMAGE_VIEW_TYPE_2D, VK_IMAGE_ASPECT_COLOR_BIT);
        if (!image) return fmt::format("colour target {} could not be made", color_images.size());
        // The position in draw.colors is also the fragment output location: the shader's output 1
        // goes to the second target. Attachments, clears and views are appended in step, because
        // Vulkan matches the three by index.
        color_references.push_back({uint32_t(attachments.size()), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        // The clear makes the old contents irrelevant, so the initial layout can be undefined. The
        // final layout is general because Readback samples the image in that layout without a
        // barrier of its own.
        attachments.push_back({0, target.format, sample_bits, VK_ATTACHMENT_LOAD_OP_CLEAR,
                               VK_ATTACHMENT_STORE_OP_STORE, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                               VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_UNDEFINED,
                               VK_IMAGE_LAYOUT_GENERAL});
        VkClearValue clear;
        // Copies the four words as they are, without regard to type. Vulkan reads the same union
        // as float, signed or unsigned according to the format.
        std::memcpy(clear.color.uint32, target.clear_words.data(), sizeof(clear.color.uint32));
        clears.push_back(clear);
        views.push_back(image->view);
        color_images.push_back(image);
    }
    Image* depth_image = nullptr;
    VkAttachmentReference depth_reference{};
    VkImageAspectFlags depth_aspects = VK_IMAGE_ASPECT_DEPTH_BIT;
    if (draw.depth) {
        if (IsDepthStencilWithStencil(draw.depth->format)) depth_aspects |= VK_IMAGE_ASPECT_STENCIL_BIT;
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = draw.depth->format;
        info.extent = {draw.width, draw.height, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = sample_bits;
        info.tiling = VK_IMAGE_TILING_OPTIMAL;
        info.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        depth_image = NewImage(info, VK_IMAGE_VIEW_TYPE_2D, depth_aspects);
        if (!depth_image) return "the depth target could not be made";
        // A sampled view may select depth or stencil but not both, while the attachment view above
        // has both, so the readback gets a second view with depth alone.
        if (depth_aspects != VK_IMAGE_ASPECT_DEPTH_BIT) {
            VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
            view.image = depth_image->image;
            view.viewType = VK_IMAGE_VIEW_TYPE_2D;
            view.format = info.format;
            view.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
            if (vkCreateImageView(device_, &view, nullptr, &depth_image->sampled) != VK_SUCCESS) {
                return "the depth target's sampled view could not be made";
            }
        }
        // Depth comes after the colours: with two colour targets it is attachment 2, and its clear
        // value and view take the same position in their lists.
        depth_reference = {uint32_t(attachments.size()), VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
        // Stencil, where the format has it, is cleared to 0 with the depth; the pipeline leaves
        // the stencil test off.
        attachments.push_back({0, info.format, sample_bits, VK_ATTACHMENT_LOAD_OP_CLEAR,
                               VK_ATTACHMENT_STORE_OP_STORE, VK_ATTACHMENT_LOAD_OP_CLEAR,
                               VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL});
        VkClearValue clear;
        clear.depthStencil = {draw.depth->clear, 0};
        clears.push_back(clear);
        views.push_back(depth_image->view);
    }
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = uint32_t(color_references.size());
    subpass.pColorAttachments = color_references.data();
    subpass.pDepthStencilAttachment = draw.depth ? &depth_reference : nullptr;
    // Makes the draw's writes visible to the compute readbacks that follow and also completes the
    // change to the final layout before they start. Shader writes from both stages are included
    // because modules may store to guest memory or edram. Without it a readback could sample a
    // target before the draw has finished.
    VkSubpassDependency after{0, VK_SUBPASS_EXTERNAL,
                              VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                  VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                                  VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT,
                              VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_HOST_BIT,
                              VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT |
                                  VK_ACCESS_SHADER_WRITE_BIT,
                              VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_HOST_READ_BIT, 0};
    VkRenderPassCreateInfo pass_info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    pass_info.attachmentCount = uint32_t(attachments.size());
    pass_info.pAttachments = attachments.data();
    pass_info.subpassCount = 1;
    pass_info.pSubpasses = &subpass;
    pass_info.dependencyCount = 1;
    pass_info.pDependencies = &after;
    if (vkCreateRenderPass(device_, &pass_info, nullptr, &render_pass_) != VK_SUCCESS) return "no render pass";
    VkFramebufferCreateInfo framebuffer_info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    framebuffer_info.renderPass = render_pass_;
    framebuffer_info.attachmentCount = uint32_t(views.size());
    framebuffer_info.pAttachments = views.data();
    framebuffer_info.width = draw.width;
    framebuffer_info.height = draw.height;
    framebuffer_info.layers = 1;
    if (vkCreateFramebuffer(device_, &framebuffer_info, nullptr, &framebuffer_) != VK_SUCCESS) {
        return "no framebuffer";
    }

    // The pipeline.
    const VkShaderModule vertex = NewModule(draw.vertex_module);
    const VkShaderModule fragment = NewModule(draw.fragment_module);
    if (!vertex || !fragment) return "a shader module was refused";
    const VkPipelineShaderStageCreateInfo shader_stages[2] = {
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT, vertex, "main",
         nullptr},
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT, fragment,
         "main", nullptr}};
    // Left empty on purpose of the interface: there are no vertex attributes, so a vertex module
    // works from gl_VertexIndex and the bound buffers.
    VkPipelineVertexInputStateCreateInfo vertex_input{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = draw.topology;
    // Positive height keeps Vulkan's own orientation, in which clip position (-1, -1) is the top
    // left corner and row 0 of the results is the top row.
    const VkViewport viewport{0.0f, 0.0f, float(draw.width), float(draw.height), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {draw.width, draw.height}};
    VkPipelineViewportStateCreateInfo viewport_state{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    viewport_state.viewportCount = 1;
    viewport_state.pViewports = &viewport;
    viewport_state.scissorCount = 1;
    viewport_state.pScissors = &scissor;
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // With culling off, triangles are drawn whichever way they wind, so a test need not care about
    // vertex order.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = sample_bits;
    VkPipelineDepthStencilStateCreateInfo depth_state{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    // Without a depth target the zero-filled state stays, which means no depth test and no depth
    // write.
    if (draw.depth) {
        depth_state.depthTestEnable = draw.depth->test;
        depth_state.depthWriteEnable = draw.depth->write;
        depth_state.depthCompareOp = draw.depth->compare;
    }
    // One entry for each colour target, as the subpass requires. Zero-filled entries have blending
    // off, but they would also mask out all writes, so the mask is set to the four component bits.
    std::vector<VkPipelineColorBlendAttachmentState> blend(draw.colors.size());
    for (auto& b : blend) b.colorWriteMask = 0xF;
    VkPipelineColorBlendStateCreateInfo blend_state{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend_state.attachmentCount = uint32_t(blend.size());
    blend_state.pAttachments = blend.data();
    VkGraphicsPipelineCreateInfo pipeline_info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    pipeline_info.stageCount = 2;
    pipeline_info.pStages = shader_stages;
    pipeline_info.pVertexInputState = &vertex_input;
    pipeline_info.pInputAssemblyState = &assembly;
    pipeline_info.pViewportState = &viewport_state;
    pipeline_info.pRasterizationState = &raster;
    pipeline_info.pMultisampleState = &multisample;
    pipeline_info.pDepthStencilState = &depth_state;
    pipeline_info.pColorBlendState = &blend_state;
    pipeline_info.layout = layout;
    pipeline_info.renderPass = render_pass_;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateGraphicsPipelines(device_, VK_NULL_HANDLE, 1, &pipeline_info, nullptr, &pipeline) != VK_SUCCESS) {
        return "no graphics pipeline";
    }
    pipelines_.push_back(pipeline);

    // The draw.
    VkRenderPassBeginInfo pass_begin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    pass_begin.renderPass = render_pass_;
    pass_begin.framebuffer = framebuffer_;
    pass_begin.renderArea = scissor;
    pass_begin.clearValueCount = uint32_t(clears.size());
    pass_begin.pClearValues = clears.data();
    // The upload copies and their barriers are already in the command buffer at this point, so the
    // textures are ready when the draw samples them.
    vkCmdBeginRenderPass(commands, &pass_begin, VK_SUBPASS_CONTENTS_INLINE);
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 4, sets, 0, nullptr);
    // The first vertex is 0, so gl_VertexIndex counts from 0 and lines up with the case labels
    // that FixtureVertexShader writes.
    vkCmdDraw(commands, draw.vertex_count, 1, 0, 0);
    vkCmdEndRenderPass(commands);

    // Every sample of every target into a buffer.
    std::vector<Buffer*> color_out(draw.colors.size());
    for (size_t i = 0; i < draw.colors.size(); ++i) {
        if (std::string error = Readback(commands, color_images[i]->view, SampledKind(draw.colors[i].format),
                                         draw.width, draw.height, draw.samples, color_out[i]);
            !error.empty()) {
            return error;
        }
    }
    Buffer* depth_out = nullptr;
    if (depth_image) {
        // Reads through the depth-only view where there is one. The depth value arrives as float
        // bits in the first of the four words.
        if (std::string error =
                Readback(commands, depth_image->sampled, 'f', draw.width, draw.height, draw.samples, depth_out);
            !error.empty()) {
            return error;
        }
    }
    // Makes shader writes visible to the CPU before the buffers are mapped. It covers the compute
    // stage for the readback buffers and the graphics stages for guest memory and edram. Coherent
    // memory and the queue wait alone do not replace this dependency.
    VkMemoryBarrier to_host{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_SHADER_WRITE_BIT,
                            VK_ACCESS_HOST_READ_BIT};
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT,
                         VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &to_host, 0, nullptr, 0, nullptr);
    vkEndCommandBuffer(commands);
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    if (vkQueueSubmit(shared.queue, 1, &submit, VK_NULL_HANDLE) != VK_SUCCESS) return "submit failed";
    // There is no fence, so waiting for the queue to go idle is what tells that the results are
    // complete and can be read.
    if (vkQueueWaitIdle(shared.queue) != VK_SUCCESS) return "the draw did not finish";

    // Four words for each sample, the same amount Readback reserved: a 4 by 4 target with 4
    // samples gives 256 words, or 1024 bytes.
    const size_t sample_words = size_t(draw.width) * draw.height * draw.samples * 4;
    for (Buffer* out : color_out) {
        run.colors.push_back({draw.width, draw.height, draw.samples, Read(*out, sample_words)});
    }
    if (depth_out) run.depth = {draw.width, draw.height, draw.samples, Read(*depth_out, sample_words)};
    // Uses the word counts the draw supplied, so padding added to small buffers does not show up
    // and each result compares directly with its input.
    for (size_t i = 0; i < guest.size(); ++i) run.guest_memory.push_back(Read(*guest[i], draw.guest_memory[i].size()));
    run.edram = Read(*edram, edram_words.size());
    return {};
}

}  // namespace

// Gives each draw its own Runner, so nothing but the shared device carries over between draws. The
// results have been copied into run before the Runner's destructor frees the buffers. ran is true
// exactly when the error string is empty.
GraphicsRun RunDrawOnLavapipe(const GraphicsDraw& draw) {
    GraphicsRun run;
    Runner runner;
    run.error = runner.Run(draw, run);
    run.ran = run.error.empty();
    return run;
}

// May be the first call to touch the device and then creates it. The answer is false both when the
// feature is absent and when no suitable device was found.
bool LavapipeDemotesToHelper() { return SharedDevice().demote; }

}  // namespace spirv_translator_test
