// What the cache does when the device refuses: an image, its memory, a
// resolve destination's view, a sampler or a staging buffer that cannot be
// made, over recording fakes of the Vulkan table.
#include <gtest/gtest.h>

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "renderer/vk_fakes.h"
#include "support/log_file_capture.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using renderer_test::FakeHandle;
using Texture = native::TextureCache::State::Texture;

// The fakes assigned in SetUp convert to plain function pointers and so cannot capture, which is
// why the answers they give and the counts they keep live in one global. Each result defaults to
// success, so a test sets just the step it wants refused and the steps before it go through.
struct Calls {
    VkResult create_image = VK_SUCCESS;
    VkResult allocate = VK_SUCCESS;
    VkResult bind = VK_SUCCESS;
    VkResult create_view = VK_SUCCESS;
    VkResult create_sampler = VK_SUCCESS;
    // Counts of calls rather than of successes: a refused allocation or sampler still adds one.
    int images_destroyed = 0, memories_freed = 0, allocations = 0, samplers_created = 0;
};
Calls calls;

// Drives CreateTexture, LookUpSampler and Init over fakes. A test sets a result in calls, runs the
// step, then checks what was handed back, what was logged and what was counted.
class VulkanFailuresTest : public testing::Test {
protected:
    void SetUp() override {
        // The global outlives each test, so a refusal or a count left by the last one has to be
        // cleared first.
        calls = Calls{};
        // Unlike the other creating fakes, this one writes a handle even when it reports failure.
        // A null t.image afterwards therefore shows that CreateTexture went by the result and not
        // by the output.
        vk::vkCreateImage = [](VkDevice, const VkImageCreateInfo*, const VkAllocationCallbacks*, VkImage* out) {
            *out = FakeHandle<VkImage>(0x10);
            return calls.create_image;
        };
        vk::vkDestroyImage = [](VkDevice, VkImage, const VkAllocationCallbacks*) { ++calls.images_destroyed; };
        // Size 65536, alignment 256, and type bits 0x3: bits 0 and 1 are set, so both memory types
        // below are allowed and their property flags alone decide between them.
        vk::vkGetImageMemoryRequirements = [](VkDevice, VkImage, VkMemoryRequirements* r) {
            *r = VkMemoryRequirements{65536, 256, 0x3};
        };
        vk::vkAllocateMemory = [](VkDevice, const VkMemoryAllocateInfo*, const VkAllocationCallbacks*,
                                  VkDeviceMemory* out) {
            ++calls.allocations;
            *out = calls.allocate == VK_SUCCESS ? FakeHandle<VkDeviceMemory>(0x20) : VK_NULL_HANDLE;
            return calls.allocate;
        };
        vk::vkFreeMemory = [](VkDevice, VkDeviceMemory, const VkAllocationCallbacks*) { ++calls.memories_freed; };
        vk::vkBindImageMemory = [](VkDevice, VkImage, VkDeviceMemory, VkDeviceSize) { return calls.bind; };
        vk::vkCreateImageView = [](VkDevice, const VkImageViewCreateInfo*, const VkAllocationCallbacks*,
                                   VkImageView* out) {
            *out = calls.create_view == VK_SUCCESS ? FakeHandle<VkImageView>(0x30) : VK_NULL_HANDLE;
            return calls.create_view;
        };
        // The count goes up before the handle is formed, so handles differ from call to call: 0x41
        // for a first call that succeeds, 0x42 if the first was refused and the second was not.
        vk::vkCreateSampler = [](VkDevice, const VkSamplerCreateInfo*, const VkAllocationCallbacks*, VkSampler* out) {
            ++calls.samplers_created;
            *out = calls.create_sampler == VK_SUCCESS ? FakeHandle<VkSampler>(0x40 + calls.samplers_created)
                                                      : VK_NULL_HANDLE;
            return calls.create_sampler;
        };
        // The tests of CreateTexture do not run Init, so the memory types it chooses from are put
        // into the state by hand.
        auto& props = cache.state().memory_properties;
        props.memoryTypeCount = 2;
        props.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        // Type 1 is the one device-local type; a test that takes this flag away leaves no type
        // that fits a texture.
        props.memoryTypes[1].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    }
    // Builds the record CreateTexture expects, with key, layout, format and host size filled in.
    // The host size is twice the guest's 64x32, so the log lines expected below show that messages
    // give the guest size.
    Texture Make(bool resolve = false) {
        Texture t;
        t.key = texture_test::MakeFetch({.width = 64, .height = 32, .base = 0x100000});
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(native::GetLayout(t.key, t.layout));
        EXPECT_TRUE(native::GetFormat(6, t.format));
        t.resolve_destination = resolve;
        t.host_width = 128;
        t.host_height = 64;
        return t;
    }
    // The tally is reached through a global and not through the cache, so tests compare it with a
    // reading taken beforehand instead of with zero.
    uint64_t Tallied(native::GpuMemoryCategory category) const {
        return native::GpuMemory().bytes[static_cast<uint32_t>(category)].load();
    }

    // Members are destroyed in reverse order, so the cache goes first, while the table and the log
    // capture still exist.
    renderer_test::ScopedVkTable table;
    test_support::LogFileCapture log;
    native::TextureCache cache;
};

TEST_F(VulkanFailuresTest, AnImageThatCannotBeMadeIsLoggedWithItsResult) {
    // This result has the value -2, the number the log line must end with.
    calls.create_image = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    Texture t = Make();
    EXPECT_FALSE(cache.state().CreateTexture(t));
    EXPECT_EQ(t.image, VK_NULL_HANDLE);
    // The refusal ends the work before memory is asked for.
    EXPECT_EQ(calls.allocations, 0);
    EXPECT_EQ(cache.state().stats.textures_made, 0u);
    EXPECT_EQ(renderer_test::Occurrences(log.Text(), "native renderer: texture 64x32 format 37: vkCreateImage: -2"), 1);
}

TEST_F(VulkanFailuresTest, AnImageWithoutDeviceLocalMemoryIsGivenBack) {
    // Both types are now host visible only. The image exists by this point, since its requirements
    // are needed to choose a type, so it must be destroyed although nothing was allocated.
    cache.state().memory_properties.memoryTypes[1].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    Texture t = Make();
    EXPECT_FALSE(cache.state().CreateTexture(t));
    EXPECT_EQ(calls.allocations, 0);
    EXPECT_EQ(calls.images_destroyed, 1);
    EXPECT_EQ(t.image, VK_NULL_HANDLE);
    EXPECT_EQ(renderer_test::Occurrences(log.Text(), "native renderer: no memory for a 64x32 texture"), 1);
}

TEST_F(VulkanFailuresTest, MemoryThatCannotBeBoundIsFreedWithItsImage) {
    // Binding comes after both the image and its memory were made, so both have to be given back
    // and the tally has to end where it began.
    calls.bind = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    const uint64_t before = Tallied(native::GpuMemoryCategory::kTextures);
    Texture t = Make();
    EXPECT_FALSE(cache.state().CreateTexture(t));
    EXPECT_EQ(calls.memories_freed, 1);
    EXPECT_EQ(calls.images_destroyed, 1);
    EXPECT_EQ(t.memory, VK_NULL_HANDLE);
    EXPECT_EQ(Tallied(native::GpuMemoryCategory::kTextures), before);
    EXPECT_EQ(renderer_test::Occurrences(log.Text(), "native renderer: no memory for a 64x32 texture"), 1);
}

TEST_F(VulkanFailuresTest, AFailedAllocationFreesNothingButTheImage) {
    // The fake leaves a null memory handle here, and the count of frees shows that it is not
    // passed on to vkFreeMemory.
    calls.allocate = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    Texture t = Make();
    EXPECT_FALSE(cache.state().CreateTexture(t));
    EXPECT_EQ(calls.memories_freed, 0);
    EXPECT_EQ(calls.images_destroyed, 1);
}

TEST_F(VulkanFailuresTest, AResolveDestinationWithoutItsViewIsGivenBackAndUncounted) {
    // The view is the last step to fail here: image, memory and binding have succeeded, so all of
    // that is undone. A resolve destination is tallied under kResolved, hence the other category.
    calls.create_view = VK_ERROR_OUT_OF_HOST_MEMORY;
    const uint64_t before = Tallied(native::GpuMemoryCategory::kResolved);
    Texture t = Make(true);
    EXPECT_FALSE(cache.state().CreateTexture(t));
    EXPECT_EQ(calls.memories_freed, 1);
    EXPECT_EQ(calls.images_destroyed, 1);
    EXPECT_EQ(t.image, VK_NULL_HANDLE);
    EXPECT_EQ(t.own_view, VK_NULL_HANDLE);
    EXPECT_EQ(Tallied(native::GpuMemoryCategory::kResolved), before);
    EXPECT_EQ(cache.state().stats.textures_made, 0u);
}

TEST_F(VulkanFailuresTest, ASamplerThatCannotBeMadeIsTriedAgainNextTime) {
    const native::TextureFetch fetch = texture_test::MakeFetch({.width = 64, .height = 32, .base = 0x100000});
    calls.create_sampler = VK_ERROR_OUT_OF_HOST_MEMORY;
    // The null result must not be stored under this fetch, or the next lookup would return it
    // without asking the device again.
    EXPECT_EQ(cache.LookUpSampler(fetch, {}), VK_NULL_HANDLE);
    EXPECT_EQ(cache.state().stats.samplers_made, 0u);
    calls.create_sampler = VK_SUCCESS;
    const VkSampler made = cache.LookUpSampler(fetch, {});
    EXPECT_NE(made, VK_NULL_HANDLE);
    EXPECT_EQ(cache.LookUpSampler(fetch, {}), made);
    // Three lookups reach the device twice: the refused call and the successful one. The third is
    // answered from the cache, and the statistic counts just the success.
    EXPECT_EQ(calls.samplers_created, 2);
    EXPECT_EQ(cache.state().stats.samplers_made, 1u);
}

TEST_F(VulkanFailuresTest, InitFailsWhenAStagingBufferCannotBeMade) {
    // SetUp leaves this entry and vkCreateBuffer alone, as no other test here reaches Init, so
    // this test supplies both.
    vk::vkGetPhysicalDeviceMemoryProperties = [](VkPhysicalDevice, VkPhysicalDeviceMemoryProperties* p) {
        *p = VkPhysicalDeviceMemoryProperties{};
    };
    vk::vkCreateBuffer = [](VkDevice, const VkBufferCreateInfo*, const VkAllocationCallbacks*, VkBuffer*) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    };
    EXPECT_FALSE(cache.Init(native::DeviceContext{}, 2));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
