// The passes' fixed shaders run on the software device through the objects
// the set-up made: the gamma pass against the table's interpolation for
// values between levels and outside 0 to 1, leaving what lies outside the
// size it is given; the full-screen copy with its offset, scale and red-blue
// swap; and the sample average of a multisampled source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/fullscreen_pipeline.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/frame_gamma.h"
#include "passes/headless_device.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using Texel = std::array<float, 4>;

// Values that half precision holds exactly (multiples of 1/1024 below 2).
uint16_t ExactHalf(float value) {
    // Zero must leave here: its rebiased exponent is -112, which would make the subnormal branch
    // shift a 32-bit value by 126, an undefined shift. Negative zero compares equal and so loses
    // its sign.
    if (value == 0.0f) return 0;
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = bits >> 31;
    // Moves the exponent from single precision's bias of 127 to half's 15. For 0.25 the stored 125
    // becomes 13, and with an empty mantissa the result is 13 << 10, or 0x3400.
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    // Keeps the top 10 of 23 mantissa bits and cuts the rest without rounding, which is why the
    // input has to be exact in half precision.
    const uint32_t mantissa = (bits >> 13) & 0x3FF;
    if (exponent <= 0) {  // a subnormal half
        // A subnormal half has no implied leading one, so that bit is put back before shifting
        // down to units of 2^-24. For 2^-15 the exponent is 0 and 0x800000 >> 14 gives 512, and
        // 512 * 2^-24 is 2^-15 again.
        const uint32_t full = (bits & 0x7FFFFF) | 0x800000;
        return static_cast<uint16_t>((sign << 15) | (full >> (14 - exponent)));
    }
    return static_cast<uint16_t>((sign << 15) | (static_cast<uint32_t>(exponent) << 10) | mantissa);
}

// Supplies the tests with uploaded or cleared images, one-off descriptor sets and a
// draw-and-read-back step, all built on the layouts, sampler and shaders that the shared passes
// hold. Helpers report failure by an empty image, a null handle or an empty vector, and each test
// asserts on that before it uses the result.
class FixedShadersGpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        passes_ = passes_test::InitializedPasses();
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use state()
        // without checking passes_ again.
        ASSERT_NE(passes_, nullptr) << passes_test::HeadlessDevice().error << "\n" << passes_test::LogText();
        device_ = state().context.device;
    }
    native::Passes::State& state() { return passes_->state(); }

    // An image of the passes' kind (device-local, one view), left in `layout`
    // with `texels` (rgba16f) uploaded, or cleared to `clear` when none.
    native::Image MakeImage(VkFormat format, VkExtent2D extent, VkImageUsageFlags usage, VkImageLayout layout,
                            const std::vector<uint16_t>& texels, VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT,
                            VkClearColorValue clear = {}) {
        native::ImageDescription description;
        description.format = format;
        description.extent = {extent.width, extent.height, 1};
        // The transfer usages are added for every caller: the destination bit serves the upload or
        // clear below, the source bit the copy that reads an image back.
        description.usage = usage | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        description.samples = samples;
        native::Image image;
        if (!state().CreateImage(description, image)) return {};
        passes_test::HostBuffer upload;
        // Each half takes two bytes, so the 64 x 2 image of the gamma test, with 512 channel
        // values, needs 1024 bytes. With no texels no buffer is made, since Vulkan forbids one of
        // size zero.
        if (!texels.empty() &&
            !passes_test::MakeHostBuffer(texels.size() * 2, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, upload))
            return {};
        if (!texels.empty()) std::memcpy(upload.mapped, texels.data(), texels.size() * 2);
        const bool ran = passes_test::RunCommands([&](VkCommandBuffer cmd) {
            // UNDEFINED as the old layout lets the driver discard the contents, which is fine for
            // an image nothing has written yet.
            native::TransitionImage(cmd, image.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            // Clearing is also the only way here to fill a multisampled image, because
            // vkCmdCopyBufferToImage accepts single-sampled destinations only.
            if (texels.empty()) {
                const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
                vk::vkCmdClearColorImage(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &clear, 1, &range);
            } else {
                // The zeroed row length and image height tell Vulkan that the buffer's rows are
                // tightly packed, as the texel vector lays them out.
                VkBufferImageCopy copy{};
                copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                copy.imageExtent = {extent.width, extent.height, 1};
                vk::vkCmdCopyBufferToImage(cmd, upload.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                           &copy);
            }
            native::TransitionImage(cmd, image.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                    layout);
        });
        // The copy reads this buffer while the commands execute, so it may be freed only after
        // RunCommands has returned.
        if (!texels.empty()) passes_test::FreeHostBuffer(upload);
        return ran ? image : native::Image{};
    }

    // Each call makes a pool for exactly one set, so `sizes` has to cover every binding of
    // `layout` and no more. The set belongs to that pool and would become invalid if the pool were
    // destroyed or reset.
    VkDescriptorSet AllocateSet(const std::vector<VkDescriptorPoolSize>& sizes, VkDescriptorSetLayout layout) {
        VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        pool_info.maxSets = 1;
        pool_info.poolSizeCount = static_cast<uint32_t>(sizes.size());
        pool_info.pPoolSizes = sizes.data();
        VkDescriptorPool pool = VK_NULL_HANDLE;
        if (vk::vkCreateDescriptorPool(device_, &pool_info, nullptr, &pool) != VK_SUCCESS) return VK_NULL_HANDLE;
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = pool;
        allocate.descriptorSetCount = 1;
        allocate.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        if (vk::vkAllocateDescriptorSets(device_, &allocate, &set) != VK_SUCCESS) return VK_NULL_HANDLE;
        return set;
    }

    // A full-screen pipeline of the composition layout drawing into one
    // colour attachment of `format`.
    VkPipeline CompositionPipeline(VkShaderModule fragment, VkFormat format) {
        // The pipeline's format must equal that of the attachment it draws into; DrawFullScreen
        // uses rgba16f for both.
        native::FullScreenPipeline wanted;
        wanted.fragment_shader = fragment;
        wanted.layout = state().composition_pipeline_layout;
        wanted.format = format;
        return native::CreateFullScreenPipeline(device_, VK_NULL_HANDLE, state().fullscreen_vertex_shader, wanted);
    }

    // Draws the full-screen triangle with `fragment` sampling `source` into a
    // new rgba16f target of `extent`, and reads the target back.
    std::vector<Texel> DrawFullScreen(VkShaderModule fragment, VkImageView source,
                                      const native::CopyConstants& constants, VkExtent2D extent) {
        const VkPipeline pipeline = CompositionPipeline(fragment, VK_FORMAT_R16G16B16A16_SFLOAT);
        if (!pipeline) return {};
        const VkDescriptorSet set =
            AllocateSet({{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1}}, state().composition_set_layout);
        if (!set) return {};
        // The layout named here must be the one the source is in when the draw runs, so callers
        // ask MakeImage to leave their source shader-readable.
        const VkDescriptorImageInfo image{state().nearest_sampler, source, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        // Binding and array element stay zero from the initializer, so the write goes to the first
        // descriptor of binding 0.
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        write.pImageInfo = &image;
        vk::vkUpdateDescriptorSets(device_, 1, &write, 0, nullptr);

        // The target starts at -1 in each channel, a value that no test expects, so a texel the
        // triangle misses shows up as a mismatch instead of passing by chance.
        const native::Image target = MakeImage(
            VK_FORMAT_R16G16B16A16_SFLOAT, extent, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT,
            VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, {}, VK_SAMPLE_COUNT_1_BIT, {{-1.0f, -1.0f, -1.0f, -1.0f}});
        if (!target.image) return {};
        const bool ran = passes_test::RunCommands([&](VkCommandBuffer cmd) {
            VkRenderingAttachmentInfo colour{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
            colour.imageView = target.view;
            colour.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
            // Loading keeps the -1 background under the draw; a clear or don't-care load would
            // lose the mark of texels that were never written.
            colour.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
            colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
            VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
            rendering.renderArea = {{0, 0}, extent};
            rendering.layerCount = 1;
            rendering.colorAttachmentCount = 1;
            rendering.pColorAttachments = &colour;
            vk::vkCmdBeginRendering(cmd, &rendering);
            const VkViewport viewport{0.0f, 0.0f, float(extent.width), float(extent.height), 0.0f, 1.0f};
            const VkRect2D scissor{{0, 0}, extent};
            vk::vkCmdSetViewport(cmd, 0, 1, &viewport);
            vk::vkCmdSetScissor(cmd, 0, 1, &scissor);
            vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
            vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, state().composition_pipeline_layout, 0, 1,
                                        &set, 0, nullptr);
            vk::vkCmdPushConstants(cmd, state().composition_pipeline_layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                                   sizeof(constants), &constants);
            // Three vertices are drawn with no vertex buffer bound, so the vertex shader has
            // nothing but its built-in inputs to place them by.
            vk::vkCmdDraw(cmd, 3, 1, 0, 0);
            vk::vkCmdEndRendering(cmd);
        });
        if (!ran) return {};
        // The layout passed must match the one rendering left the target in, which is still the
        // attachment layout.
        return passes_test::ReadBackRgba16f(target.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, extent);
    }

    native::Passes* passes_ = nullptr;
    VkDevice device_ = VK_NULL_HANDLE;
};

// Row 0 holds red from -0.25 rising past 1, green between table levels,
// blue falling and alpha rising; the pass is given 60 x 1 of the 64 x 2
// image, so the last four texels of row 0 and all of row 1 keep their values.
TEST_F(FixedShadersGpuTest, TheGammaPassInterpolatesTheTableInsideTheSizeItIsGiven) {
    ASSERT_NE(state().gamma_pipeline, VK_NULL_HANDLE) << "the fixture's passes were set up with xbox_gamma=power";
    constexpr uint32_t kWidth = 64, kHeight = 2, kGivenWidth = 60, kGivenHeight = 1;
    std::vector<Texel> input(kWidth * kHeight);
    std::vector<uint16_t> halves;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            Texel& t = input[y * kWidth + x];
            // Each value is a multiple of 1/1024 below 2, so ExactHalf loses nothing. Red reaches
            // 1 at x = 40 and 1.59375 at x = 59, the last texel inside the given size, so both
            // ends of the table's range are passed.
            t = {x / 32.0f - 0.25f, (x * 13 + 5) / 1024.0f, 1.0f - x / 64.0f, x / 64.0f};
            for (float c : t) halves.push_back(ExactHalf(c));
        }
    }
    const native::Image image = MakeImage(VK_FORMAT_R16G16B16A16_SFLOAT, {kWidth, kHeight}, VK_IMAGE_USAGE_STORAGE_BIT,
                                          VK_IMAGE_LAYOUT_GENERAL, halves);
    ASSERT_NE(image.image, VK_NULL_HANDLE);

    const native::FrameGammaTable& table = native::PowerGammaTable();
    passes_test::HostBuffer entries;
    // 256 entries of four bytes make the 1024 bytes.
    ASSERT_TRUE(passes_test::MakeHostBuffer(1024, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, entries));
    auto* words = static_cast<uint32_t*>(entries.mapped);
    for (uint32_t k = 0; k < 256; ++k) words[k] = table[k];

    const VkDescriptorSet set = AllocateSet(
        {{VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1}, {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1}}, state().gamma_set_layout);
    ASSERT_NE(set, VK_NULL_HANDLE);
    // Storage images are accessed in the GENERAL layout, the one MakeImage was asked to leave this
    // image in, and they take no sampler.
    const VkDescriptorImageInfo image_info{VK_NULL_HANDLE, image.view, VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorBufferInfo buffer_info{entries.buffer, 0, VK_WHOLE_SIZE};
    VkWriteDescriptorSet writes[2] = {{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET},
                                      {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET}};
    writes[0].dstSet = set;
    writes[0].dstBinding = 0;
    writes[0].descriptorCount = 1;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    writes[0].pImageInfo = &image_info;
    writes[1].dstSet = set;
    writes[1].dstBinding = 1;
    writes[1].descriptorCount = 1;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    writes[1].pBufferInfo = &buffer_info;
    vk::vkUpdateDescriptorSets(device_, 2, writes, 0, nullptr);

    // This size reaches the shader as a push constant and is smaller than the image on purpose;
    // see the dispatch below.
    const native::GammaConstants size{static_cast<int32_t>(kGivenWidth), static_cast<int32_t>(kGivenHeight)};
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, state().gamma_pipeline);
        vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, state().gamma_pipeline_layout, 0, 1, &set, 0,
                                    nullptr);
        vk::vkCmdPushConstants(cmd, state().gamma_pipeline_layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(size), &size);
        // The groups are counted for the whole 64 x 2 image, not for the 60 x 1 given. Invocations
        // therefore also run for texels outside the size, and only the shader's own bounds check
        // can leave those unchanged.
        const native::Extent groups = native::GammaDispatchGroups({kWidth, kHeight});
        vk::vkCmdDispatch(cmd, groups.width, groups.height, 1);
    }));
    const std::vector<Texel> output =
        passes_test::ReadBackRgba16f(image.image, VK_IMAGE_LAYOUT_GENERAL, {kWidth, kHeight});
    passes_test::FreeHostBuffer(entries);
    ASSERT_EQ(output.size(), input.size());

    int wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
        // Once eight channels have failed the loop stops, for the next row as well. The count is
        // tested between texels, so one bad texel can still take it from 7 to 11.
        for (uint32_t x = 0; x < kWidth && wrong < 8; ++x) {
            // The pass writes over the image it reads, so the expected value has to come from this
            // copy on the host.
            const Texel& in = input[y * kWidth + x];
            const bool inside = x < kGivenWidth && y < kGivenHeight;
            // Inside the size the three colours go through the table while alpha is expected
            // unchanged; outside it the whole texel is.
            const Texel expected =
                inside ? Texel{native::FrameGammaOutput(table, in[0]), native::FrameGammaOutput(table, in[1]),
                               native::FrameGammaOutput(table, in[2]), in[3]}
                       : in;
            for (int c = 0; c < 4; ++c) {
                // The tolerance is about one step of half precision between 1 and 2, where
                // neighbours lie 1/1024 apart.
                if (std::abs(output[y * kWidth + x][c] - expected[c]) > 1e-3f) {
                    ADD_FAILURE() << "texel (" << x << ", " << y << ") channel " << c << ": "
                                  << output[y * kWidth + x][c] << ", not " << expected[c] << " (from " << in[c] << ")";
                    ++wrong;
                }
            }
        }
    }
}

// Target texel (x, y) is the source's (x + 1, y + 2), halved, red and blue
// swapped.
TEST_F(FixedShadersGpuTest, TheCopyReadsTheOffsetTexelScalesItAndSwapsRedAndBlue) {
    constexpr uint32_t kSource = 4;
    std::vector<Texel> source(kSource * kSource);
    std::vector<uint16_t> halves;
    for (uint32_t y = 0; y < kSource; ++y) {
        for (uint32_t x = 0; x < kSource; ++x) {
            // Red changes by column and green by row, so a wrong offset shows in either direction.
            // The columns read have red 0.25 or 0.5, never blue's 0.75, so a missing swap cannot
            // pass.
            source[y * kSource + x] = {x / 4.0f, y / 4.0f, 0.75f, 1.0f - (x + y) / 8.0f};
            for (float c : source[y * kSource + x]) halves.push_back(ExactHalf(c));
        }
    }
    const native::Image image = MakeImage(VK_FORMAT_R16G16B16A16_SFLOAT, {kSource, kSource}, VK_IMAGE_USAGE_SAMPLED_BIT,
                                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, halves);
    ASSERT_NE(image.image, VK_NULL_HANDLE);
    // Offset (1, 2), one sample, scale 0.5, swap on. Target (1, 1) reads source (2, 3), which is
    // (0.5, 0.75, 0.75, 0.375), and should become (0.375, 0.375, 0.25, 0.1875); alpha is scaled
    // like the colours. The furthest texel read is still inside the 4 x 4 source.
    const native::CopyConstants constants{1, 2, 1, 0.5f, 1};
    const std::vector<Texel> out = DrawFullScreen(state().copy_fragment_shader, image.view, constants, {2, 2});
    // DrawFullScreen answers a failure with an empty vector, so the size is settled before
    // anything is indexed.
    ASSERT_EQ(out.size(), 4u);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 2; ++x) {
            const Texel& s = source[(y + 2) * kSource + (x + 1)];
            const Texel expected{s[2] * 0.5f, s[1] * 0.5f, s[0] * 0.5f, s[3] * 0.5f};
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(out[y * 2 + x][c], expected[c], 1e-3f) << "(" << x << ", " << y << ") channel " << c;
            }
        }
    }
}

// A clear gives all four samples of a texel the same value, so the average must equal the clear
// colour. The test thus checks the division by the sample count, the scale and the channel order,
// but not how differing samples are weighted.
TEST_F(FixedShadersGpuTest, TheAverageOfAFourSampleSourceIsScaledAndKeepsItsOrder) {
    ASSERT_TRUE(state().context.color_sample_counts & VK_SAMPLE_COUNT_4_BIT);
    const native::Image image =
        MakeImage(VK_FORMAT_R16G16B16A16_SFLOAT, {2, 2}, VK_IMAGE_USAGE_SAMPLED_BIT,
                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, {}, VK_SAMPLE_COUNT_4_BIT, {{0.25f, 0.125f, 0.375f, 0.5f}});
    ASSERT_NE(image.image, VK_NULL_HANDLE);
    // Four samples, scale 2, no swap: red 0.25 becomes 0.5. A sum that was not divided by four
    // would give 2.0 instead.
    const native::CopyConstants constants{0, 0, 4, 2.0f, 0};
    const std::vector<Texel> out = DrawFullScreen(state().average_fragment_shader, image.view, constants, {2, 2});
    ASSERT_EQ(out.size(), 4u);
    const Texel expected{0.5f, 0.25f, 0.75f, 1.0f};
    for (size_t i = 0; i < out.size(); ++i) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(out[i][c], expected[c], 1e-3f) << "texel " << i << " channel " << c;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
