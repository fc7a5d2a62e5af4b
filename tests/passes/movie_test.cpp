// The movie resources over recording fakes: a failure while making them
// gives back what was made, logs one line and disables movies for the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/passes/state.h"
#include "kept_passes.h"
#include "renderer/vk_fakes.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "vk_recorder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using renderer_test::FakeHandle;

// These counters sit at namespace scope because a lambda that captures nothing is what converts to
// a plain Vulkan function pointer, so the fakes have nowhere else to count.
int buffers_made = 0, buffers_destroyed = 0, pools_made = 0, pools_destroyed = 0;

// Each create call here writes a fixed non-null handle and succeeds, so none of these objects can
// be the cause of the failure under test. The counters go back to zero first, which makes the
// totals belong to the calling test alone.
void PointSharedObjectsAtFakes() {
    buffers_made = buffers_destroyed = pools_made = pools_destroyed = 0;
    vk::vkCreateDescriptorSetLayout = [](VkDevice, const VkDescriptorSetLayoutCreateInfo*, const VkAllocationCallbacks*,
                                         VkDescriptorSetLayout* out) {
        *out = FakeHandle<VkDescriptorSetLayout>(0x51);
        return VK_SUCCESS;
    };
    vk::vkCreatePipelineLayout = [](VkDevice, const VkPipelineLayoutCreateInfo*, const VkAllocationCallbacks*,
                                    VkPipelineLayout* out) {
        *out = FakeHandle<VkPipelineLayout>(0x52);
        return VK_SUCCESS;
    };
    vk::vkCreateShaderModule = [](VkDevice, const VkShaderModuleCreateInfo*, const VkAllocationCallbacks*,
                                  VkShaderModule* out) {
        *out = FakeHandle<VkShaderModule>(0x53);
        return VK_SUCCESS;
    };
    vk::vkCreateSampler = [](VkDevice, const VkSamplerCreateInfo*, const VkAllocationCallbacks*, VkSampler* out) {
        *out = FakeHandle<VkSampler>(0x54);
        return VK_SUCCESS;
    };
    vk::vkCreateDescriptorPool = [](VkDevice, const VkDescriptorPoolCreateInfo*, const VkAllocationCallbacks*,
                                    VkDescriptorPool* out) {
        *out = FakeHandle<VkDescriptorPool>(0x55);
        ++pools_made;
        return VK_SUCCESS;
    };
    // Only the number of destroy calls is kept, not which handle was passed, so the test balances
    // destroys against creates by count.
    vk::vkDestroyDescriptorPool = [](VkDevice, VkDescriptorPool, const VkAllocationCallbacks*) { ++pools_destroyed; };
    vk::vkCreateBuffer = [](VkDevice, const VkBufferCreateInfo*, const VkAllocationCallbacks*, VkBuffer* out) {
        *out = FakeHandle<VkBuffer>(0x56);
        ++buffers_made;
        return VK_SUCCESS;
    };
    // The three values are size, alignment and the mask of allowed memory types. Mask 0x1 permits
    // memory type 0 alone, so a search for staging memory can't fall back on another type.
    vk::vkGetBufferMemoryRequirements = [](VkDevice, VkBuffer, VkMemoryRequirements* out) { *out = {4096, 16, 0x1}; };
    vk::vkDestroyBuffer = [](VkDevice, VkBuffer, const VkAllocationCallbacks*) { ++buffers_destroyed; };
}

TEST(MovieResources, AFailureWhileMakingThemGivesBackWhatWasMadeAndDisablesMoviesWithOneLine) {
    test_support::LogFileCapture log{"qel_movie_resources"};
    passes_test::VkRecorder recorder;
    native::Passes& passes = passes_test::KeptPasses();
    native::Passes::State& state = passes.state();
    passes_test::VkRecorder::Prepare(state);  // device-local memory only: no staging memory can be found
    state.frames = 2;
    PointSharedObjectsAtFakes();
    // The chroma planes are half the luma size in both directions: 64x36 gives 2304 bytes and
    // 32x18 gives 576. One chroma buffer stands for both planes because their contents don't
    // matter here.
    std::vector<uint8_t> y(64 * 36), chroma(32 * 18);
    const native::Passes::MoviePlanes planes{64, 36, y.data(), chroma.data(), chroma.data()};

    passes.DrawMovie(passes_test::VkRecorder::kCmd, nullptr, 0, planes);
    EXPECT_TRUE(state.movies_disabled);
    // The first slot's three plane images and its staging buffer were made
    // before the staging memory failed; all of them went again, with the pool.
    EXPECT_EQ(recorder.image_infos().size(), 3u);
    EXPECT_EQ(recorder.destroyed_images().size(), 3u);
    EXPECT_EQ(recorder.destroyed_views().size(), 3u);
    EXPECT_EQ(buffers_made, 1);
    EXPECT_EQ(buffers_destroyed, 1);
    EXPECT_EQ(pools_made, 1);
    EXPECT_EQ(pools_destroyed, 1);
    // An empty list means the half-made slot wasn't left behind, where its handles would name
    // objects that are already destroyed.
    EXPECT_TRUE(state.movie_slots.empty());

    // The size differs from the first call so that an unchanged image count can't be explained by
    // reusing resources of the same size.
    passes.DrawMovie(passes_test::VkRecorder::kCmd, nullptr, 0, {128, 72, y.data(), chroma.data(), chroma.data()});
    EXPECT_EQ(recorder.image_infos().size(), 3u) << "nothing is tried again";
    // The log is read after both draws, so a count of one also shows that the second draw was
    // silent.
    EXPECT_EQ(test_support::Occurrences(log.Text(),
                                        "native renderer: couldn't make the movies' resources; movies aren't drawn"),
              1u)
        << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
