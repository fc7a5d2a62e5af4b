// An indexed draw of the title on the software device: a triangle whose
// shaders, vertices and indices are in guest memory and whose registers are
// in the device record, replayed as one item of the indexed-draw command,
// renders into a 1280 x 720 RGBA8 target and the read-back shows it. The
// translations it used pass spirv-val and the device builds their pipeline.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/shader_cache/shader_cache.h"
#include "guest/byte_order.h"
#include "passes/draw_shaders.h"
#include "passes/headless_device.h"
#include "spirv_translator/spirv_module.h"

namespace {

using passes_test::InitializedPasses;
using passes_test::PassesGuestBase;

constexpr uint32_t kItems = test_support::kScratch + 0x40000u;

void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }
void WritePhysical(uint32_t physical, const std::vector<uint8_t>& bytes) {
    std::memcpy(PassesGuestBase() + 0xA0000000u + physical, bytes.data(), bytes.size());
}

class DrawGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = InitializedPasses();
        if (passes_ == nullptr) GTEST_SKIP() << passes_test::LogText();
        using namespace passes_test;
        Write(native::kTitleDevice, kDrawDevice);
        // 1280 x 720 of 8_8_8_8 (720 rows of tiles from base 1328).
        Write(kDrawColorSurface + 24, 1280);
        Write(kDrawColorSurface + 28, 1328);
        Write(kDrawDevice + 0x2F98, kDrawColorSurface);
        Write(kDrawDevice + 0x2FA8, 0);
        vs_ = PositionVertexShader();
        ps_ = ConstantColorPixelShader();
        WritePhysical(kVertexMicrocode, vs_);
        WritePhysical(kPixelMicrocode, ps_);
        Write(kVertexObject + 0x30, kVertexMicrocode);
        Write(kVertexObject + 0x258, static_cast<uint32_t>(vs_.size()));
        Write(kPixelObject + 0x18, kPixelMicrocode);
        Write(kPixelObject + 0x40, static_cast<uint32_t>(ps_.size()));
        Write(kDrawDevice + 0x3094, kVertexObject);
        Write(kDrawDevice + 0x3090, kPixelObject);
        Write(kIndexObject, 0x20000000u);  // 16-bit indices, 8-in-16
        Write(kIndexObject + 0x18, kIndexData);
        Write(kDrawDevice + 0x2F94, kIndexObject);
        for (uint16_t i = 0; i < 3; ++i) {
            guest::store_be<uint16_t>(PassesGuestBase(), 0xA0000000u + kIndexData + 2 * i, i);
        }
        // Clip-space positions: a triangle pointing up in the middle.
        const float vertices[3][4] = {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}};
        for (uint32_t v = 0; v < 3; ++v) {
            for (uint32_t c = 0; c < 4; ++c) {
                Write(0xA0000000u + kVertexData + 16 * v + 4 * c, std::bit_cast<uint32_t>(vertices[v][c]));
            }
        }
        // Pixel float constant 0: the colour.
        const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        for (uint32_t c = 0; c < 4; ++c) Write(kDrawDevice + 0x1700 + 4 * c, std::bit_cast<uint32_t>(colour[c]));
        kivo::graphics::RegisterFile registers{};
        WriteDrawRegisters(registers);
        WriteShadowRegisters(PassesGuestBase(), kDrawDevice, registers);
        // One triangle-list item: no start index, one primitive.
        Write(kItems, 4);
        Write(kItems + 4, 0);
        Write(kItems + 8, 1);
    }

    native::Passes* passes_ = nullptr;
    std::vector<uint8_t> vs_, ps_;
};

TEST_F(DrawGpuTest, AnIndexedTriangleFromGuestMemoryRendersIntoItsTarget) {
    native::Passes::State& s = passes_->state();
    passes_->BeginFrame(0);
    const uint64_t drawn = s.stats.draws.drawn;
    native::Target* target = nullptr;
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        passes_->AfterDraw(cmd, PassesGuestBase(), 18, kItems, 1);
        s.CloseRendering(cmd);
        target = s.GetTarget(cmd, PassesGuestBase(), passes_test::kDrawColorSurface, false);
    }));
    ASSERT_EQ(s.stats.draws.drawn, drawn + 1) << passes_test::LogText();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->format, VK_FORMAT_R8G8B8A8_UNORM);
    ASSERT_EQ(target->host_width, 1280u);
    ASSERT_EQ(target->host_height, 720u);

    const auto texels = passes_test::ReadBackRgba8(target->image.image, target->layout, {1280, 720});
    ASSERT_EQ(texels.size(), 1280u * 720u);
    const auto at = [&](uint32_t x, uint32_t y) { return texels[y * 1280 + x]; };
    // The triangle spans x 320-960 at the bottom (y 540) up to (640, 180).
    const std::array<uint8_t, 4> colour = {255, 128, 64, 255};
    const std::array<uint8_t, 4> untouched = {0, 0, 0, 0};
    for (const auto& [x, y] : {std::pair{640u, 400u}, {400u, 530u}, {880u, 530u}, {640u, 200u}}) {
        const auto texel = at(x, y);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(texel[c], colour[c], 1) << "inside at " << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{100u, 100u}, {640u, 160u}, {300u, 530u}, {640u, 560u}, {1200u, 700u}}) {
        EXPECT_EQ(at(x, y), untouched) << "outside at " << x << "," << y;
    }
}

TEST_F(DrawGpuTest, TheTranslationsPassValidationAndTheDeviceBuildsTheirPipeline) {
    native::Passes::State& s = passes_->state();
    passes_->BeginFrame(1);
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        passes_->AfterDraw(cmd, PassesGuestBase(), 18, kItems, 1);
        s.CloseRendering(cmd);
    }));
    ASSERT_NE(s.shader_cache, nullptr);
    const uint64_t vs_hash = native::MicrocodeHash(vs_.data(), vs_.size());
    const uint64_t ps_hash = native::MicrocodeHash(ps_.data(), ps_.size());
    const uint32_t program_control = s.registers[0x2180];
    const native::ShaderCache::Interface interface = s.shader_cache->GetInterface(
        vs_.data(), vs_.size(), vs_hash, ps_.data(), ps_.size(), ps_hash, program_control, s.registers[0x2181]);
    const native::TranslatedShader* vertex = s.shader_cache->Get(native::ShaderStage::kVertex, vs_.data(), vs_.size(),
                                                                 vs_hash, program_control & 0x3F, interface);
    const native::TranslatedShader* pixel = s.shader_cache->Get(native::ShaderStage::kPixel, ps_.data(), ps_.size(),
                                                                ps_hash, (program_control >> 8) & 0x3F, interface);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(pixel, nullptr);
    for (const native::TranslatedShader* shader : {vertex, pixel}) {
        const auto validation = spirv_translator_test::Validate(shader->spirv);
        EXPECT_TRUE(validation.ok) << validation.output;
        EXPECT_NE(shader->module, VK_NULL_HANDLE) << "the draw made its module";
    }
    bool built = false;
    for (const auto& [key, pipeline] : s.pipelines) {
        if (key.vertex_module == vertex->module && key.pixel_module == pixel->module) built = pipeline != VK_NULL_HANDLE;
    }
    EXPECT_TRUE(built) << passes_test::LogText();
}

}  // namespace
