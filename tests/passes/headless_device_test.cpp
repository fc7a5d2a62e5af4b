// The headless device the passes' GPU tests run on: it is there, and its
// context holds what the device reports rather than assumed values.
#include "passes/headless_device.h"

#include <gtest/gtest.h>

#include "graphics/renderer/vulkan_table.h"

namespace {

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

}  // namespace
