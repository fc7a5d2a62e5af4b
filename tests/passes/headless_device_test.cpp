// The headless device the passes' GPU tests run on: it is there, its
// context holds what the device reports rather than assumed values, and its
// validation run checks the ordering of the device's work too.
#include "passes/headless_device.h"

#include <gtest/gtest.h>

#include "graphics/passes/state.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer/vulkan_table.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;

TEST(HeadlessDeviceTest, TheContextHoldsTheDevicesOwnLimits) {
    const passes_test::Headless& h = passes_test::HeadlessDevice();
    ASSERT_TRUE(h.error.empty()) << h.error << "\n" << passes_test::LogText();
    ASSERT_NE(h.context.device, VK_NULL_HANDLE);
    ASSERT_NE(h.context.queue, VK_NULL_HANDLE);
    VkPhysicalDeviceProperties properties{};
    vk::vkGetPhysicalDeviceProperties(h.context.physical_device, &properties);
    EXPECT_EQ(h.context.max_storage_buffer_range, properties.limits.maxStorageBufferRange);
    EXPECT_EQ(h.context.color_sample_counts, properties.limits.framebufferColorSampleCounts);
    // The translated shaders' uniform blocks need packed offsets.
    EXPECT_TRUE(h.context.scalar_block_layout);
}

TEST(HeadlessDeviceTest, ACommandBufferRunsAndWaits) {
    ASSERT_TRUE(passes_test::HeadlessDevice().error.empty());
    bool recorded = false;
    EXPECT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) { recorded = cmd != VK_NULL_HANDLE; }));
    EXPECT_TRUE(recorded);
}

// The validation run has the layer's synchronization checks on: two clears
// of one image with nothing ordering them are reported as a hazard, and the
// same clears with a barrier between them are not.
TEST(HeadlessDeviceTest, TheValidationRunReportsTwoUnorderedWritesOfOneImage) {
    if (!passes_test::Validating()) GTEST_SKIP() << "the validation layer is off in this run";
    native::Passes* passes = passes_test::InitializedPasses();
    ASSERT_NE(passes, nullptr) << passes_test::LogText();
    native::ImageDescription description;
    description.format = VK_FORMAT_R8G8B8A8_UNORM;
    description.extent = {16, 16, 1};
    description.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    native::Target target;  // the record whose layout the clears follow; kept for the process
    ASSERT_TRUE(passes->state().CreateImage(description, target.image));
    const VkClearColorValue colour{};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    const auto clear = [&](VkCommandBuffer cmd) {
        vk::vkCmdClearColorImage(cmd, target.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
    };

    const uint64_t before = native::ValidationMessageCount();
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        target.Transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        clear(cmd);
        clear(cmd);
    }));
    const uint64_t reported = native::ValidationMessageCount() - before;
    passes_test::provoked_validation_messages.fetch_add(reported);
    EXPECT_GE(reported, 1u);
    EXPECT_NE(passes_test::LogText().find("SYNC-HAZARD-WRITE-AFTER-WRITE"), std::string::npos)
        << passes_test::LogText();

    const uint64_t ordered_before = native::ValidationMessageCount();
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        target.ReadyForClear(cmd);
        clear(cmd);
        target.ReadyForClear(cmd);
        clear(cmd);
    }));
    EXPECT_EQ(native::ValidationMessageCount(), ordered_before) << passes_test::LogText();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
