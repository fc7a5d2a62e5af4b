/*
 * Swaps the Vulkan functions a draw calls for ones that append a short text per command to a
 * shared recording, and lays out in guest memory the objects the draw reads. SetUp clears the
 * recording, initializes the kept passes on the made-up device, installs these functions, and last
 * writes the title's objects and the draw registers. A test then changes one thing, draws, and
 * looks at the texts through Commands(). Handles are mostly left out of the texts, so tests
 * compare kinds of commands, counts and offsets rather than objects.
 */
#include "passes/draw_fixture.h"

#include <bit>

#include <fmt/format.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "native/register_reader.h"
#include "passes/kept_passes.h"
#include "support/microcode_builder.h"

namespace passes_test {

namespace mc = test_support::microcode;
namespace vk = native::vk;
namespace shadow = graphics::device_state;

namespace {

void Record(std::string text) { Recording().commands.push_back(std::move(text)); }

// Writes down the first viewport's rectangle alone; the count and the depth range do not reach the
// text.
VKAPI_ATTR void VKAPI_CALL SetViewport(VkCommandBuffer, uint32_t, uint32_t, const VkViewport* v) {
    Record(fmt::format("viewport {},{} {}x{}", v->x, v->y, v->width, v->height));
}
VKAPI_ATTR void VKAPI_CALL SetScissor(VkCommandBuffer, uint32_t, uint32_t, const VkRect2D* r) {
    Record(fmt::format("scissor {},{} {}x{}", r->offset.x, r->offset.y, r->extent.width, r->extent.height));
}
// Vulkan passes the clamp between the constant and the slope factor. It is unnamed here and absent
// from the text, so the two numbers are constant, then slope.
VKAPI_ATTR void VKAPI_CALL SetDepthBias(VkCommandBuffer, float constant, float, float slope) {
    Record(fmt::format("depth bias {} {}", constant, slope));
}
VKAPI_ATTR void VKAPI_CALL SetBlendConstants(VkCommandBuffer, const float c[4]) {
    Record(fmt::format("blend constants {} {} {} {}", c[0], c[1], c[2], c[3]));
}
VKAPI_ATTR void VKAPI_CALL BindPipeline(VkCommandBuffer, VkPipelineBindPoint, VkPipeline) { Record("pipeline"); }
VKAPI_ATTR void VKAPI_CALL BindSets(VkCommandBuffer, VkPipelineBindPoint, VkPipelineLayout, uint32_t first,
                                    uint32_t count, const VkDescriptorSet*, uint32_t offsets, const uint32_t*) {
    // Two sets bound from set 0 with three dynamic offsets read "sets 2 from 0 with 3 offsets";
    // the offsets' values are not kept.
    Record(fmt::format("sets {} from {} with {} offsets", count, first, offsets));
}
VKAPI_ATTR void VKAPI_CALL BindIndexBuffer(VkCommandBuffer, VkBuffer, VkDeviceSize offset, VkIndexType type) {
    // The offset is in upper-case hex without a prefix: 32-bit indices at 0x1A00 give "index
    // buffer at 1A00 32". Every type but UINT32 is written as 16.
    Record(fmt::format("index buffer at {:X} {}", offset, type == VK_INDEX_TYPE_UINT32 ? "32" : "16"));
}
VKAPI_ATTR void VKAPI_CALL DrawIndexed(VkCommandBuffer, uint32_t count, uint32_t instances, uint32_t first,
                                       int32_t vertex_offset, uint32_t) {
    // An instance count other than 1 and a non-zero vertex offset show only as the words
    // "instanced" and "offset", without their values.
    Record(fmt::format("draw indexed {} from {}{}{}", count, first, instances == 1 ? "" : " instanced",
                       vertex_offset == 0 ? "" : " offset"));
}
VKAPI_ATTR void VKAPI_CALL DrawVertices(VkCommandBuffer, uint32_t count, uint32_t, uint32_t first, uint32_t) {
    Record(fmt::format("draw {} from {}", count, first));
}
VKAPI_ATTR void VKAPI_CALL BeginRendering(VkCommandBuffer, const VkRenderingInfo* info) {
    Record(fmt::format("begin rendering {}x{}, {} colour{}", info->renderArea.extent.width,
                       info->renderArea.extent.height, info->colorAttachmentCount,
                       info->pDepthAttachment ? ", depth" : ""));
}
VKAPI_ATTR void VKAPI_CALL EndRendering(VkCommandBuffer) { Record("end rendering"); }
// Records nothing, so the clear of a new depth target does not appear among a test's commands.
VKAPI_ATTR void VKAPI_CALL ClearDepthStencil(VkCommandBuffer, VkImage, VkImageLayout, const VkClearDepthStencilValue*,
                                             uint32_t, const VkImageSubresourceRange*) {}
// Fills a single handle whatever count is passed, so it expects one pipeline per call.
VKAPI_ATTR VkResult VKAPI_CALL CreatePipelines(VkDevice, VkPipelineCache, uint32_t, const VkGraphicsPipelineCreateInfo*,
                                               const VkAllocationCallbacks*, VkPipeline* out) {
    DrawRecording& r = Recording();
    // Counted before the result is looked at, so failed attempts count too. The count also makes
    // each handle distinct: the first is made from 0x90001, the second from 0x90002.
    ++r.pipelines_made;
    *out = r.pipeline_result == VK_SUCCESS ? renderer_test::FakeHandle<VkPipeline>(0x90000 + r.pipelines_made)
                                           : VK_NULL_HANDLE;
    return r.pipeline_result;
}

}  // namespace

DrawRecording& Recording() {
    // One recording for the process, because the Vulkan callbacks receive nothing that leads back
    // to the fixture. It outlives each test, which is why SetUp resets it.
    static DrawRecording recording;
    return recording;
}

void DrawFixture::SetUp() {
    // Also puts the pipeline result back to VK_SUCCESS; a test that wants pipeline creation to
    // fail must set it after this.
    Recording() = {};
    passes_ = &KeptPasses();
    native::DeviceContext context = fake_.Context();
    // Bits 1, 2 and 4: the device offers one, two and four samples for both colour and depth.
    context.color_sample_counts = 0x7;
    context.depth_sample_counts = 0x7;
    context.min_uniform_buffer_offset_alignment = 256;
    ASSERT_TRUE(passes_->Init(context, image_.base(), 2, 1.0f)) << log_.Text();
    passes_->BeginFrame(0);
    state().mirror_by_tick = true;  // no per-draw mirror copies unless a test asks
    vk::vkCmdSetViewport = SetViewport;
    vk::vkCmdSetScissor = SetScissor;
    vk::vkCmdSetDepthBias = SetDepthBias;
    vk::vkCmdSetBlendConstants = SetBlendConstants;
    vk::vkCmdBindPipeline = BindPipeline;
    vk::vkCmdBindDescriptorSets = BindSets;
    vk::vkCmdBindIndexBuffer = BindIndexBuffer;
    vk::vkCmdDrawIndexed = DrawIndexed;
    vk::vkCmdDraw = DrawVertices;
    vk::vkCmdBeginRendering = BeginRendering;
    vk::vkCmdEndRendering = EndRendering;
    vk::vkCmdClearDepthStencilImage = ClearDepthStencil;  // a new depth target's clear
    vk::vkCreateGraphicsPipelines = CreatePipelines;
    WriteTitleObjects();
    WriteDrawRegisters(state().registers);
}

// The register marks live outside the fixture, so they are reset here to keep one test's marks
// from deciding what the next test's reads copy.
void DrawFixture::TearDown() { native::ResetRegisterMarks(); }

void DrawFixture::WriteDevice(uint32_t offset, uint32_t value) { image_.Write<uint32_t>(kDrawDevice + offset, value); }

void DrawFixture::WriteMicrocode(uint32_t physical, const std::vector<uint8_t>& bytes) {
    // Callers pass the physical address, the form the shader objects hold, and the bytes go in
    // through the window at 0xA0000000: 0x00108000 is written at 0xA0108000.
    image_.WriteBytes(0xA0000000u + physical, bytes);
}

// The vertex object stays bound; only its microcode address and byte size change. The two belong
// together, since the size must match the new bytes.
void DrawFixture::UseVertexMicrocode(uint32_t physical, const std::vector<uint8_t>& bytes) {
    WriteMicrocode(physical, bytes);
    image_.Write<uint32_t>(kVertexObject + 0x30, physical);
    image_.Write<uint32_t>(kVertexObject + 0x258, static_cast<uint32_t>(bytes.size()));
}

// Pitch fills the low half of the first word and the multisample mode starts at bit 16: pitch 1040
// with mode 1 gives 0x00010410. The second word packs EDRAM base and format alike. Nothing is
// masked, so a pitch or base above 0xFFFF would spill into the field above it.
void DrawFixture::BindColorSurface(uint32_t pitch, uint32_t msaa, uint32_t edram_base, uint32_t format) {
    image_.Write<uint32_t>(kDrawColorSurface + 24, pitch | msaa << 16);
    image_.Write<uint32_t>(kDrawColorSurface + 28, edram_base | format << 16);
    WriteDevice(shadow::kRenderTargets, kDrawColorSurface);
}

// Packs its words as the colour surface does. WriteTitleObjects binds no depth surface, so a test
// that needs one calls this before it draws.
void DrawFixture::BindDepthSurface(uint32_t pitch, uint32_t msaa, uint32_t edram_base, uint32_t format) {
    image_.Write<uint32_t>(kDrawDepthSurface + 24, pitch | msaa << 16);
    image_.Write<uint32_t>(kDrawDepthSurface + 28, edram_base | format << 16);
    WriteDevice(shadow::kDepthStencilSurface, kDrawDepthSurface);
}

void DrawFixture::WriteTitleObjects() {
    image_.Write<uint32_t>(native::kTitleDevice, kDrawDevice);
    // 1280 x 720 of 8_8_8_8: 720 rows of tiles left from base 1328.
    BindColorSurface(1280, 0, 1328, 0);
    const std::vector<uint8_t> vs = PositionVertexShader();
    const std::vector<uint8_t> ps = ConstantColorPixelShader();
    WriteMicrocode(kVertexMicrocode, vs);
    WriteMicrocode(kPixelMicrocode, ps);
    image_.Write<uint32_t>(kVertexObject + 0x30, kVertexMicrocode);
    image_.Write<uint32_t>(kVertexObject + 0x258, static_cast<uint32_t>(vs.size()));
    image_.Write<uint32_t>(kPixelObject + 0x18, kPixelMicrocode);
    image_.Write<uint32_t>(kPixelObject + 0x40, static_cast<uint32_t>(ps.size()));
    WriteDevice(shadow::kVertexShader, kVertexObject);
    WriteDevice(0x3090, kPixelObject);
    // 16-bit indices, 8-in-16.
    image_.Write<uint32_t>(kIndexObject + 0x00, 0x20000000u);
    // The index object holds the physical address, while the indices themselves are written below
    // through the 0xA0000000 window.
    image_.Write<uint32_t>(kIndexObject + 0x18, kIndexData);
    WriteDevice(shadow::kIndexBuffer, kIndexObject);
    // Indices 0, 1 and 2, enough for one triangle. A test that draws more has to write the further
    // indices itself.
    for (uint16_t i = 0; i < 3; ++i) image_.Write<uint16_t>(0xA0000000u + kIndexData + 2 * i, i);
}

std::vector<std::string> DrawFixture::Commands(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : Recording().commands) {
        // Matches at the start only, and an empty prefix matches everything. The prefix "draw "
        // takes in both "draw 3 from 0" and "draw indexed 3 from 0", so telling them apart needs
        // "draw indexed".
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
}

}  // namespace passes_test
