// The texture cache's lookups on the software device: a texture written by
// the title's memcpy is marked at the next frame start and reloaded by its
// next lookup, the image then holding the new bytes; textures retired by a
// race end are destroyed two frames later while a new lookup makes and loads
// the texture again; and a resolve into a destination (here a clear, as a
// resolve of a cleared target writes) answers the next lookup of its address.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/physical_memory.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "native/buffers/buffers.h"
#include "passes/headless_device.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using native::TextureCache;
using Rgba8 = std::array<uint8_t, 4>;

// The tests share one cache, one software device and one guest memory image, and drive the cache
// as a renderer would, through Frame: begin, look up, submit the uploads, wait. Fill puts known
// bytes in guest memory and optionally records the write; ReadBack then shows which bytes the
// image really holds. Because the cache outlives a test, the tests keep to separate guest
// addresses, and SetUp drains the writes recorded before. Reading images back or looking into the
// cache's state is done after Frame returns, except where a test checks what BeginFrame itself
// did.
constexpr uint32_t kSize = 64;  // texels a side; the pitch is the width

// The cache is made on the first call and kept for the life of the process. A device error or a
// failed Init gives null, and that result is kept too, so every test then stops at the assertion
// in SetUp.
TextureCache* Cache() {
    static TextureCache* const cache = [] {
        const auto& h = passes_test::HeadlessDevice();
        if (!h.error.empty()) return static_cast<TextureCache*>(nullptr);
        auto* made = new TextureCache;
        // Set before Init and before any texture exists: an image can be copied from only if it
        // was created with the transfer source usage.
        made->state().extra_texture_usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT;  // for the read-backs
        return made->Init(h.context, 2) ? made : nullptr;
    }();
    return cache;
}

uint8_t* Guest() {
    static auto* const image = new test_support::GuestImage;
    return image->base();
}

native::TextureFetch Rgba8At(uint32_t base, uint32_t size = kSize) {
    texture_test::FetchPlan plan;
    plan.format = 6;
    plan.width = plan.height = size;
    plan.base = base;
    return texture_test::MakeFetch(plan);
}

class TextureCacheGpuTest : public testing::Test {
protected:
    // The ranges taken here are thrown away. A write recorded by an earlier test would otherwise
    // still be pending at this test's first frame and could add to the counts it checks.
    void SetUp() override {
        cache_ = Cache();
        ASSERT_NE(cache_, nullptr) << passes_test::HeadlessDevice().error;
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeNewWrites(left);
    }
    // One frame: its start, the lookups, its uploads submitted and waited for.
    template <class Lookups>
    void Frame(Lookups&& lookups) {
        // The index alternates between 0 and 1, matching the two frames given to Init. It starts
        // at 0 again in each test, as frame_ belongs to the fixture.
        cache_->BeginFrame(frame_++ & 1);
        lookups();
        const VkCommandBuffer uploads = cache_->EndUploads();
        // A frame that had nothing to upload has no command buffer to submit, as when a lookup
        // finds its texture still current.
        if (uploads == VK_NULL_HANDLE) return;
        const auto& h = passes_test::HeadlessDevice();
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &uploads;
        ASSERT_EQ(vk::vkQueueSubmit(h.context.queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
        // Waiting for the queue to go idle stands in for a fence: the uploads are finished before
        // the test reads an image or begins a frame that reuses the same index.
        ASSERT_EQ(vk::vkQueueWaitIdle(h.context.queue), VK_SUCCESS);
    }
    VkImageView View(const native::TextureFetch& fetch) {
        return cache_->GetView(Guest(), fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 0);
    }
    // The guest texels at `base`, as the title's memcpy writes them (recorded) or not.
    static std::vector<uint8_t> Fill(uint32_t base, uint32_t seed, bool recorded) {
        // 64 x 64 texels of 4 bytes are 16384 bytes (0x4000), well inside the 0x80000 that
        // separates the tests' addresses.
        std::vector<uint8_t> bytes = texture_test::Pattern(kSize * kSize * 4, seed);
        std::memcpy(native::PhysicalByte(Guest(), base), bytes.data(), bytes.size());
        if (recorded) {
            // The recorded range is half open: its end is the address just past the last byte
            // written.
            native::buffers::Recording().Append({base, base + static_cast<uint32_t>(bytes.size()), 0x82001234});
        }
        return bytes;
    }
    // Searches the textures loaded from guest memory, and gives a null handle when none starts at
    // this address. Resolve destinations are kept in resolve_pages, so they are not found here.
    VkImage ImageAt(uint32_t base) {
        for (const auto& [key, t] : cache_->state().textures) {
            if (t->layout.base_address == base) return t->image;
        }
        return VK_NULL_HANDLE;
    }
    static std::vector<uint8_t> ReadBack(VkImage image, uint32_t size = kSize) {
        // The layout passed is the one the image is expected to be in already, left so by its
        // upload. The texels are then flattened to bytes so they compare directly with what Fill
        // returned.
        const std::vector<Rgba8> texels =
            passes_test::ReadBackRgba8(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, {size, size});
        std::vector<uint8_t> bytes;
        for (const Rgba8& t : texels) bytes.insert(bytes.end(), t.begin(), t.end());
        return bytes;
    }

    TextureCache* cache_ = nullptr;
    uint32_t frame_ = 0;
};

TEST_F(TextureCacheGpuTest, AMemcpyIntoATextureReloadsItAtItsNextLookup) {
    const uint32_t base = 0x600000;
    const std::vector<uint8_t> first = Fill(base, 1, false);
    // An ASSERT inside a lambda leaves just that lambda, so the frame still ends its uploads and
    // the test goes on to the checks below.
    Frame([&] { ASSERT_NE(View(Rgba8At(base)), VK_NULL_HANDLE); });
    ASSERT_NE(ImageAt(base), VK_NULL_HANDLE);
    EXPECT_EQ(ReadBack(ImageAt(base)), first);

    const std::vector<uint8_t> second = Fill(base, 2, true);
    // The result is dropped so that the counts read after the next frame cover that frame alone:
    // one texture marked and one reloaded.
    cache_->TakeStats();
    Frame([&] { ASSERT_NE(View(Rgba8At(base)), VK_NULL_HANDLE); });
    EXPECT_EQ(ReadBack(ImageAt(base)), second);
    const native::TextureCacheStats stats = cache_->TakeStats();
    EXPECT_EQ(stats.marked_written, 1u);
    EXPECT_EQ(stats.reloaded, 1u);

    Fill(base, 3, false);  // behind the cache's back: not reloaded
    Frame([&] { ASSERT_NE(View(Rgba8At(base)), VK_NULL_HANDLE); });
    // Still the second pattern although guest memory holds the third: the cache relies on recorded
    // writes and does not compare the bytes.
    EXPECT_EQ(ReadBack(ImageAt(base)), second);
}

TEST_F(TextureCacheGpuTest, ARaceEndRetiresTexturesWhichAreDestroyedTwoFramesLater) {
    const uint32_t base = 0x680000;
    Fill(base, 4, false);
    Frame([&] { ASSERT_NE(View(Rgba8At(base)), VK_NULL_HANDLE); });
    native::TextureCache_RaceLeft();
    // Not recorded, so the new bytes can appear only because the texture is made afresh, not
    // because a write marked the old one.
    const std::vector<uint8_t> now = Fill(base, 5, false);
    Frame([&] {
        // Checked before any lookup, when BeginFrame has run: the cache is empty as a whole,
        // whichever test loaded the textures. Counting this frame as N, the retired ones are still
        // held in N + 1 and gone once N + 2 has begun.
        EXPECT_TRUE(cache_->state().textures.empty());
        EXPECT_FALSE(cache_->state().retired.empty());
        ASSERT_NE(View(Rgba8At(base)), VK_NULL_HANDLE) << "made and loaded again";
    });
    EXPECT_EQ(ReadBack(ImageAt(base)), now);
    Frame([&] { EXPECT_FALSE(cache_->state().retired.empty()) << "the frame in flight may still draw it"; });
    Frame([&] { EXPECT_TRUE(cache_->state().retired.empty()); });
}

TEST_F(TextureCacheGpuTest, AResolveOfAClearedTargetAnswersTheNextLookupOfItsAddress) {
    const uint32_t base = 0x700000, size = 32;
    TextureCache::ResolveDestination d;
    Frame([&] { ASSERT_TRUE(cache_->GetResolveDestination(Rgba8At(base, size), 1.0f, d)); });
    // A fresh destination has no contents yet, which is why the barrier below may start from the
    // undefined layout.
    ASSERT_TRUE(d.fresh);
    // The resolve writes the destination as a colour attachment: here a
    // rendering that only clears it.
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        barrier.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = d.image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                 0, 0, nullptr, 0, nullptr, 1, &barrier);
        VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        attachment.imageView = d.view;
        attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // The clear happens when rendering begins, so no pipeline or draw is needed between begin
        // and end; storing the attachment keeps the colour for the read-back.
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.clearValue.color = {{1.0f, 0.0f, 0.2f, 1.0f}};
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, {d.host_width, d.host_height}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &attachment;
        vk::vkCmdBeginRendering(cmd, &rendering);
        vk::vkCmdEndRendering(cmd);
        // The same barrier is turned round: the colour writes must be finished and the image moved
        // to the shader-read layout, which is the one the read-back names as current.
        barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        barrier.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                 VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    }));
    VkImageView view = VK_NULL_HANDLE;
    Frame([&] { view = View(Rgba8At(base, size)); });
    ASSERT_NE(view, VK_NULL_HANDLE);
    // Resolve destinations are keyed by 4 KiB page: 0x700000 >> 12 is 0x700. A missing page makes
    // at() throw, which fails the test.
    const auto& destination = *cache_->state().resolve_pages.at(base >> 12);
    EXPECT_EQ(destination.image, d.image);
    // A destination has a view per swizzle, so the lookup may return any of them; belonging to
    // this image is what matters.
    bool among_its_views = false;
    for (const auto& [swizzle, v] : destination.views) among_its_views |= v == view;
    EXPECT_TRUE(among_its_views);
    EXPECT_EQ(ImageAt(base), VK_NULL_HANDLE) << "nothing read from guest memory";
    const std::vector<Rgba8> texels =
        passes_test::ReadBackRgba8(d.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, {size, size});
    ASSERT_EQ(texels.size(), size * size);
    // The cleared 0.2 is stored as 0.2 x 255 = 51. Looking at the first and last texels shows that
    // the clear reached opposite corners.
    EXPECT_EQ(texels[0], (Rgba8{255, 0, 51, 255}));
    EXPECT_EQ(texels.back(), (Rgba8{255, 0, 51, 255}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
