// The draws' graphics pipelines, made on first need through the passes'
// pipeline cache and kept by key for the run (a failed one stays null and is
// not retried); their pipeline layouts by texture set layouts; and the shader
// modules of the translations. Render thread only.
#include <chrono>
#include <span>

#include "base/hash64.h"
#include "base/log.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/pipeline_key.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/shader_cache/shader_cache.h"

namespace native {
namespace {

// Turns register-derived draw state into Vulkan pipelines. The free functions translate blend
// codes and primitive types into the Vulkan values that a PipelineKey holds; GetModule and
// GetPipelineLayout supply handles of the kind its module and layout fields take. GetPipeline
// looks the finished key up in the State's pipelines map and, on a miss, splits the output half
// into a PipelineOutput and hands both to CreatePipeline. Successful creations raise
// pipeline_count, which PipelineCount adds into the total that the disk cache's save compares. The
// maps have no lock here, so calls must stay on one thread.
constexpr uint32_t kBlendFactors[17] = {
    VK_BLEND_FACTOR_ZERO,
    VK_BLEND_FACTOR_ONE,
    VK_BLEND_FACTOR_ZERO,
    VK_BLEND_FACTOR_ZERO,
    VK_BLEND_FACTOR_SRC_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
    VK_BLEND_FACTOR_DST_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
    VK_BLEND_FACTOR_DST_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
    VK_BLEND_FACTOR_CONSTANT_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR,
    VK_BLEND_FACTOR_CONSTANT_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_ALPHA,
    VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
};
// Indexed by the register's operation code, whose order differs from Vulkan's: code 2 is MIN here,
// while the Vulkan value 2 is REVERSE_SUBTRACT, so a plain cast would pick the wrong operation.
constexpr uint32_t kBlendOps[5] = {VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT, VK_BLEND_OP_MIN, VK_BLEND_OP_MAX,
                                   VK_BLEND_OP_REVERSE_SUBTRACT};

// The register field is 5 bits wide and can hold up to 31, past the 17 entries; codes 17 to 31
// give 0, which is VK_BLEND_FACTOR_ZERO.
uint32_t Factor(uint32_t code) { return code <= 16 ? kBlendFactors[code] : 0; }
// The 3-bit field can hold 5 to 7, past the table's end; those give 0, which is VK_BLEND_OP_ADD.
uint32_t Operation(uint32_t code) { return code <= 4 ? kBlendOps[code] : 0; }

}  // namespace

// Covers the same 96 bytes that the key's operator== compares, so equal keys hash equally. Both
// depend on the record having no padding.
size_t PipelineKeyHash::operator()(const PipelineKey& key) const {
    return base::Hash64(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&key), sizeof(key)));
}

// Colour sits in the low 16 bits and alpha in the high 16, each as source (5 bits), operation (3
// bits) and destination (5 bits). For example 0x07060706 gives source code 6, operation 0 and
// destination 7 in both halves: SRC_ALPHA, ADD, ONE_MINUS_SRC_ALPHA, with blending on. 0x00010001
// gives ONE, ADD, ZERO twice, with blending off.
std::array<uint32_t, 8> BlendAttachment(uint32_t control, uint32_t write_mask) {
    const uint32_t source_color = Factor(control & 0x1F);
    const uint32_t color_op = Operation((control >> 5) & 0x7);
    const uint32_t destination_color = Factor((control >> 8) & 0x1F);
    const uint32_t source_alpha = Factor((control >> 16) & 0x1F);
    const uint32_t alpha_op = Operation((control >> 21) & 0x7);
    const uint32_t destination_alpha = Factor((control >> 24) & 0x1F);
    // Source times one plus destination times zero is the source itself, so turning blending off
    // leaves the result unchanged. The test uses translated values, so destination codes 0, 2 and
    // 3, each mapped to ZERO, end in the same key and share a pipeline.
    const bool identity = source_color == VK_BLEND_FACTOR_ONE && destination_color == VK_BLEND_FACTOR_ZERO &&
                          color_op == VK_BLEND_OP_ADD && source_alpha == VK_BLEND_FACTOR_ONE &&
                          destination_alpha == VK_BLEND_FACTOR_ZERO && alpha_op == VK_BLEND_OP_ADD;
    // The order is that of VkPipelineColorBlendAttachmentState's fields, and GetPipeline reads the
    // entries back by position; change the two together.
    return {identity ? 0u : 1u, source_color, destination_color, color_op,
            source_alpha,       destination_alpha, alpha_op,     write_mask & 0xF};
}

// The numbers after the topology are per_primitive and extra, then strip_like and polygon. Ten
// triangles take 3 x 10 + 0 = 30 vertices as a list but 1 x 10 + 2 = 12 as a strip or fan.
PrimitiveInfo DescribePrimitive(uint32_t type) {
    switch (type) {
        case kPrimitivePointList: return {true, false, VK_PRIMITIVE_TOPOLOGY_POINT_LIST, 1, 0, false, false};
        case kPrimitiveLineList: return {true, false, VK_PRIMITIVE_TOPOLOGY_LINE_LIST, 2, 0, false, false};
        case kPrimitiveLineStrip: return {true, false, VK_PRIMITIVE_TOPOLOGY_LINE_STRIP, 1, 1, true, false};
        case kPrimitiveTriangleList: return {true, false, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, 3, 0, false, true};
        case kPrimitiveTriangleFan: return {true, false, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN, 1, 2, true, true};
        case kPrimitiveTriangleStrip: return {true, false, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, 1, 2, true, true};
        // Both counts are 0 for the two inline types, since their sizes come from
        // RectangleListIndices and QuadListIndices: 6 vertices make two rectangles and 5 x 2 - 1 =
        // 9 strip indices, the restart included.
        case kPrimitiveRectangleList: return {true, true, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, 0, 0, false, true};
        case kPrimitiveQuadList: return {true, true, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, 0, 0, false, true};
        // An unknown type comes back with supported false; its point list topology is just the
        // default and means nothing.
        default: return {};
    }
}

// Returns the shader's module, creating it on first use and storing it in the translation itself,
// so later calls cost one comparison. A null shader gives a null module, which as a pixel module
// means a pipeline without a fragment stage.
VkShaderModule Passes::State::GetModule(const TranslatedShader* shader) {
    if (shader == nullptr) return VK_NULL_HANDLE;
    if (shader->module != VK_NULL_HANDLE) return shader->module;
    // qel-fix: a module that failed to be made is not asked for again at
    // every draw of its shader; its one line says which shader it was.
    if (failed_modules.contains(shader)) return VK_NULL_HANDLE;
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    // Vulkan wants the size in bytes, while spirv counts 32-bit words.
    info.codeSize = 4 * shader->spirv.size();
    info.pCode = shader->spirv.data();
    VkShaderModule module = VK_NULL_HANDLE;
    const VkResult result = vk::vkCreateShaderModule(context.device, &info, nullptr, &module);
    if (result != VK_SUCCESS || module == VK_NULL_HANDLE) {
        base::Log(base::LogLevel::kError, "native renderer: vkCreateShaderModule for {} shader {:016X}: {}",
                  StageName(shader->stage), shader->hash, static_cast<int>(result));
        failed_modules.insert(shader);
        return VK_NULL_HANDLE;
    }
    // The cache hands out its translations read-only; the module is the one
    // field the draws own, made once here.
    const_cast<TranslatedShader*>(shader)->module = module;
    return module;
}

// The key is an ordered pair, vertex first. Each new pair makes two layouts with the same sets:
// the one returned, and a twin with a push constant, found through push_constant_layouts by the
// returned handle.
VkPipelineLayout Passes::State::GetPipelineLayout(VkDescriptorSetLayout vertex, VkDescriptorSetLayout pixel) {
    const auto key = std::make_pair(vertex, pixel);
    if (auto found = pipeline_layouts.find(key); found != pipeline_layouts.end()) return found->second;
    // The position is the descriptor set number the shaders must use: 0 the mirror, 1 the
    // constants, 2 the vertex stage's sets, 3 the pixel stage's.
    const VkDescriptorSetLayout sets[4] = {mirror_set_layout, constants_set_layout, vertex, pixel};
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = 4;
    info.pSetLayouts = sets;
    // qel-fix: a failed creation is logged once; the pair keeps its null
    // layout (so every draw with it fails at once) and is not tried again.
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkResult result = vk::vkCreatePipelineLayout(context.device, &info, nullptr, &layout);
    if (result != VK_SUCCESS) {
        base::Log(base::LogLevel::kError, "native renderer: vkCreatePipelineLayout: {}", static_cast<int>(result));
        pipeline_layouts.emplace(key, VK_NULL_HANDLE);
        return VK_NULL_HANDLE;
    }
    // The draw-ID image's pixel shader takes its ID as a push constant.
    const VkPushConstantRange push{VK_SHADER_STAGE_FRAGMENT_BIT, 0, 4};
    // The same info is reused, so the twin differs by the push range alone. Vulkan still counts
    // layouts with different push ranges as incompatible, so sets bound through one don't carry
    // over to the other.
    info.pushConstantRangeCount = 1;
    info.pPushConstantRanges = &push;
    VkPipelineLayout with_push = VK_NULL_HANDLE;
    result = vk::vkCreatePipelineLayout(context.device, &info, nullptr, &with_push);
    if (result != VK_SUCCESS) {
        base::Log(base::LogLevel::kError, "native renderer: vkCreatePipelineLayout with a push constant: {}",
                  static_cast<int>(result));
        // Only the twin is lost: the ordinary layout is still kept and returned, and a null entry
        // records the failure for whoever looks the twin up.
        with_push = VK_NULL_HANDLE;
    }
    pipeline_layouts.emplace(key, layout);
    push_constant_layouts[layout] = with_push;
    return layout;
}

VkPipeline Passes::State::GetPipeline(const PipelineKey& key) {
    // The null entry goes in before creation, so a failure needs no extra bookkeeping: the next
    // call finds the key and returns null. The entry is written after CreatePipeline returns,
    // which therefore must not insert into this map.
    auto [entry, inserted] = pipelines.try_emplace(key, VK_NULL_HANDLE);
    if (!inserted) return entry->second;
    PipelineOutput output;
    output.fragment = key.pixel_module;
    output.attachment = {key.blend[0],
                         static_cast<VkBlendFactor>(key.blend[1]),
                         static_cast<VkBlendFactor>(key.blend[2]),
                         static_cast<VkBlendOp>(key.blend[3]),
                         static_cast<VkBlendFactor>(key.blend[4]),
                         static_cast<VkBlendFactor>(key.blend[5]),
                         static_cast<VkBlendOp>(key.blend[6]),
                         key.blend[7]};
    output.color_format = static_cast<VkFormat>(key.color_format);
    // Without depth the format is UNDEFINED, which tells Vulkan there is no such attachment.
    output.depth_format = key.depth_present ? VK_FORMAT_D32_SFLOAT_S8_UINT : VK_FORMAT_UNDEFINED;
    output.samples = static_cast<VkSampleCountFlagBits>(key.samples);
    output.blend_constants = true;
    output.layout = key.layout;
    entry->second = CreatePipeline(key, output);
    return entry->second;
}

// Geometry, culling and depth state come from the key; fragment stage, attachment, formats,
// samples and layout come from the output, even where the key has a field of that meaning. Nothing
// is looked up or stored in the map, so each call makes a new pipeline that the caller must keep.
VkPipeline Passes::State::CreatePipeline(const PipelineKey& key, const PipelineOutput& output) {
    const bool timed = base::LevelEnabled(base::LogLevel::kInfo);
    const auto started = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = key.vertex_module;
    stages[0].pName = "main";
    // Filled in even without a fragment module; stageCount below then stops at the vertex stage
    // and this entry is not read.
    stages[1] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = output.fragment;
    stages[1].pName = "main";

    // Vertices are fetched by the shaders from the mirror.
    VkPipelineVertexInputStateCreateInfo vertex_input{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = static_cast<VkPrimitiveTopology>(key.topology);
    assembly.primitiveRestartEnable = key.primitive_restart;
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Only the counts are given, as viewport and scissor are dynamic and must be set in the
    // command buffer before drawing.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = key.cull_mode;
    raster.frontFace = static_cast<VkFrontFace>(key.front_face);
    // Follows the key, not the output's depth format; the bias values themselves are dynamic.
    raster.depthBiasEnable = key.depth_present;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = output.samples;
    VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    depth.depthTestEnable = key.depth_test;
    depth.depthWriteEnable = key.depth_write;
    depth.depthCompareOp = static_cast<VkCompareOp>(key.depth_compare);
    const bool has_color = output.color_format != VK_FORMAT_UNDEFINED;
    VkPipelineColorBlendStateCreateInfo blend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend.attachmentCount = has_color ? 1 : 0;
    blend.pAttachments = &output.attachment;
    const VkDynamicState dynamic_states[4] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                              VK_DYNAMIC_STATE_DEPTH_BIAS, VK_DYNAMIC_STATE_BLEND_CONSTANTS};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    // A count of 3 drops the last array entry, so the blend constants must stay last; they are
    // then fixed at the zeroes of the blend state.
    dynamic.dynamicStateCount = output.blend_constants ? 4 : 3;
    dynamic.pDynamicStates = dynamic_states;
    // With no render pass, these formats must match the attachments of the rendering the pipeline
    // is used in.
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = has_color ? 1 : 0;
    rendering.pColorAttachmentFormats = &output.color_format;
    rendering.depthAttachmentFormat = output.depth_format;
    // The stencil format is named because the depth format has a stencil part; the stencil test
    // itself stays off, zeroed in the depth state.
    rendering.stencilAttachmentFormat = output.depth_format;

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = output.fragment != VK_NULL_HANDLE ? 2 : 1;
    info.pStages = stages;
    info.pVertexInputState = &vertex_input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = output.layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    // A null pipeline_cache is allowed by Vulkan and merely means creation without a cache.
    const VkResult result = vk::vkCreateGraphicsPipelines(context.device, pipeline_cache, 1, &info, nullptr, &pipeline);

    // Counts attempts, failed ones included, and the time below does too; pipeline_count further
    // down counts successes alone.
    ++frame_costs.pipelines_created;
    if (timed) {
        frame_costs.pipeline_create_ns +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    }
    if (result != VK_SUCCESS) {
        base::Log(base::LogLevel::kError, "native renderer: vkCreateGraphicsPipelines: {}", static_cast<int>(result));
        return VK_NULL_HANDLE;
    }
    // A changed total is what makes a save of the disk cache due, so a failed creation does not
    // cause one.
    ++pipeline_count;
    stats.pipelines = pipeline_count;  // the report's current total
    GpuMemory().pipelines.fetch_add(1, std::memory_order_relaxed);
    return pipeline;
}

}  // namespace native
