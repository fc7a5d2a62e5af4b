// A draw whose pixel shader samples a texture in guest memory, on the
// software device: the draw's texture set binds the texture cache's view of
// the fetch constant, the cache's upload commands go ahead of the draw's, and
// the target shows the texture's colour (neither placeholder's). A fetch
// constant that describes no texture shows the white placeholder.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache.h"
#include "guest/byte_order.h"
#include "passes/draw_shaders.h"
#include "passes/gpu_triangle.h"
#include "passes/headless_device.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using passes_test::InitializedPasses;
using passes_test::PassesGuestBase;

constexpr uint32_t kItems = passes_test::kTriangleItems;
constexpr uint32_t kTexture = 0x00400000u;  // physical
constexpr uint32_t kFetch = 5;

// 64 x 64 8_8_8_8, untiled, 2D, identity swizzle.
native::TextureFetch TextureAt(uint32_t physical) {
    return {2u | 2u << 22, 6u | physical, 63u | 63u << 13, 0x688u << 1, 0u, 1u << 9};
}

class TextureSetGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = InitializedPasses();
        if (passes_ == nullptr) GTEST_SKIP() << passes_test::LogText();
        passes_test::WriteTriangleDraw(PassesGuestBase(), passes_test::PositionVertexShader(),
                                       passes_test::TexturedPixelShader(kFetch));
        // One colour over the whole texture, so that any coordinate reads it.
        uint8_t* texels = PassesGuestBase() + 0xA0000000u + kTexture;
        for (size_t i = 0; i < 64 * 64 * 4; i += 4) {
            texels[i] = 0x20, texels[i + 1] = 0x60, texels[i + 2] = 0xA0, texels[i + 3] = 0xE0;
        }
    }

    // Draws the triangle with fetch constant kFetch as given, the texture
    // cache's uploads submitted ahead of the draw's commands, and reads the
    // target's middle back.
    std::array<uint8_t, 4> DrawWith(const native::TextureFetch& fetch) {
        kivo::graphics::RegisterFile registers{};
        passes_test::WriteDrawRegisters(registers);
        for (uint32_t i = 0; i < 6; ++i) registers[0x4800 + 6 * kFetch + i] = fetch[i];
        passes_test::WriteShadowRegisters(PassesGuestBase(), passes_test::kDrawDevice, registers);
        native::Passes::State& s = passes_->state();
        passes_->BeginFrame(0);
        const uint64_t drawn = s.stats.draws.drawn;
        native::Target* target = nullptr;
        bool uploads_ok = true;
        EXPECT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
            passes_->AfterDraw(cmd, PassesGuestBase(), 18, kItems, 1);
            s.CloseRendering(cmd);
            target = s.GetTarget(cmd, PassesGuestBase(), passes_test::kDrawColorSurface, false);
            const VkCommandBuffer uploads = passes_->EndUploads();
            if (uploads != VK_NULL_HANDLE) {
                VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
                submit.commandBufferCount = 1;
                submit.pCommandBuffers = &uploads;
                const VkQueue queue = passes_test::HeadlessDevice().context.queue;
                uploads_ok = vk::vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS &&
                             vk::vkQueueWaitIdle(queue) == VK_SUCCESS;
            }
        }));
        EXPECT_TRUE(uploads_ok);
        EXPECT_EQ(s.stats.draws.drawn, drawn + 1) << passes_test::LogText();
        if (target == nullptr) return {};
        const auto texels = passes_test::ReadBackRgba8(target->image.image, target->layout, {1280, 720});
        return texels.size() == 1280u * 720u ? texels[400 * 1280 + 640] : std::array<uint8_t, 4>{};
    }

    native::Passes* passes_ = nullptr;
};

TEST_F(TextureSetGpuTest, TheDrawSamplesTheGuestTextureItsFetchConstantDescribes) {
    // What the cache makes of the guest bytes, as linear RGBA8 texels.
    std::vector<uint8_t> decoded;
    uint32_t format = 0, width = 0, height = 0;
    ASSERT_TRUE(native::TextureCache::DecodeGuest(PassesGuestBase(), TextureAt(kTexture), decoded, format, width,
                                                  height));
    ASSERT_EQ(format, static_cast<uint32_t>(VK_FORMAT_R8G8B8A8_UNORM));
    const std::array<uint8_t, 4> wanted = {decoded[0], decoded[1], decoded[2], decoded[3]};
    ASSERT_NE(wanted, (std::array<uint8_t, 4>{255, 255, 255, 255}));

    const std::array<uint8_t, 4> shown = DrawWith(TextureAt(kTexture));
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(shown[c], wanted[c], 1) << "channel " << c;
}

TEST_F(TextureSetGpuTest, AFetchConstantOfNoTextureShowsTheWhitePlaceholder) {
    const std::array<uint8_t, 4> shown = DrawWith({});
    EXPECT_EQ(shown, (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
