// An indexed draw of the title on the software device: a triangle whose
// shaders, vertices and indices are in guest memory and whose registers are
// in the device record, replayed as one item of the indexed-draw command,
// renders into a 1280 x 720 RGBA8 target and the read-back shows it. The
// translations it used pass spirv-val and the device builds their pipeline.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/render_target.h"
#include "graphics/shader_cache/shader_cache.h"
#include "guest/byte_order.h"
#include "passes/draw_shaders.h"
#include "passes/gpu_triangle.h"
#include "passes/headless_device.h"
#include "spirv_translator/spirv_module.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::InitializedPasses;
using passes_test::PassesGuestBase;

constexpr uint32_t kItems = passes_test::kTriangleItems;

void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }

class DrawGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = InitializedPasses();
        if (passes_ == nullptr) GTEST_SKIP() << passes_test::LogText();
        using namespace passes_test;
        vs_ = PositionVertexShader();
        ps_ = ConstantColorPixelShader();
        WriteTriangleDraw(PassesGuestBase(), vs_, ps_);
        // Pixel float constant 0: the colour.
        const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        for (uint32_t c = 0; c < 4; ++c) Write(kDrawDevice + 0x1700 + 4 * c, std::bit_cast<uint32_t>(colour[c]));
        kivo::graphics::RegisterFile registers{};
        WriteDrawRegisters(registers);
        WriteShadowRegisters(PassesGuestBase(), kDrawDevice, registers);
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

// The main view is the title's two-sample 3D view target (pitch 1040,
// multisample mode 1, 16:16:16:16 float), whatever count the device makes
// that target with: a device without two samples (the software one has 1
// and 4) gives it the next count it offers, and its draws are still the main
// view's: their pixel shaders are listed, the target is the one the frame
// end composes from, and a recorded frame keeps them for the draw-ID pass.
TEST_F(DrawGpuTest, DrawsIntoTheTwoSampleModeViewTargetAreTheMainViewsAtTheCountTheDeviceOffers) {
    native::Passes::State& s = passes_->state();
    uint8_t* base = PassesGuestBase();
    constexpr uint32_t kViewSurface = passes_test::kDrawColorSurface + 0x200u;
    Write(kViewSurface + native::kSurfaceInfo, native::kMainViewPitch | native::kMainViewMsaa << 16);
    Write(kViewSurface + native::kSurfaceFormat, 7u << 16);  // 16:16:16:16 float at EDRAM base 0
    Write(passes_test::kDrawDevice + 0x2F98, kViewSurface);
    const VkSampleCountFlags offered = s.context.color_sample_counts & s.context.depth_sample_counts;
    const VkSampleCountFlagBits expected = native::OfferedSamples(VK_SAMPLE_COUNT_2_BIT, offered);

    passes_->BeginFrame(0);
    passes_->set_record_draws(true);
    s.recorded_draws.clear();
    native::Target* view = nullptr;
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        passes_->AfterDraw(cmd, base, 18, kItems, 1);
        s.CloseRendering(cmd);
        view = s.GetTarget(cmd, base, kViewSurface, false);
    }));
    passes_->set_record_draws(false);
    Write(passes_test::kDrawDevice + 0x2F98, passes_test::kDrawColorSurface);

    ASSERT_NE(view, nullptr) << passes_test::LogText();
    EXPECT_EQ(view->samples, expected) << "the device offers sample counts " << offered;
    EXPECT_EQ(view->format, VK_FORMAT_R16G16B16A16_SFLOAT);
    const uint64_t ps_hash = native::MicrocodeHash(ps_.data(), ps_.size());
    EXPECT_EQ(s.frame_main_view_pixel_shaders, std::vector<uint64_t>{ps_hash}) << passes_test::LogText();
    EXPECT_EQ(s.main_view_target, view);
    ASSERT_EQ(s.recorded_draws.size(), 1u);
    EXPECT_TRUE(s.recorded_draws[0].main_view);
    EXPECT_EQ(s.id_draws.size(), 1u) << "the draw is kept for the draw-ID pass";
    s.id_draws.clear();
    s.recorded_draws.clear();
    s.main_view_target = nullptr;
}

// The draw-ID pass on the device: a recorded frame's draw drawn again into
// the draw-ID image writes its record's index where it covers and leaves
// the clear value elsewhere; the dump writes them as that index and -1.0.
// (The draw is into a one-sample target, not the main view: the draw's kept
// record is made from what it bound.)
TEST_F(DrawGpuTest, TheDrawIdImageHoldsTheDrawsIndexWhereItDrewAndMinusOneElsewhere) {
    native::Passes::State& s = passes_->state();
    passes_->BeginFrame(0);
    passes_->set_record_draws(true);
    s.recorded_draws.clear();
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        passes_->AfterDraw(cmd, PassesGuestBase(), 18, kItems, 1);
        passes_->AfterDraw(cmd, PassesGuestBase(), 18, kItems, 1);  // record 1, drawn over record 0
        ASSERT_EQ(s.recorded_draws.size(), 2u) << passes_test::LogText();
        ASSERT_TRUE(s.last_draw.valid);
        native::Passes::State::IdDraw again;
        again.id = 1;
        again.sets = s.last_draw.sets;
        again.offsets = s.last_draw.offsets;
        again.viewport = s.last_draw.viewport;
        again.scissor = s.last_draw.scissor;
        again.index_data_offset = passes_test::kIndexData;
        again.index_count = 3;
        for (const auto& [key, pipeline] : s.pipelines) {
            if (pipeline == s.last_draw.pipeline) again.key = key;
        }
        s.id_draws = {again};
        passes_->EndFrame(cmd, -1, true, "shown", false);
    }));
    passes_->set_record_draws(false);
    EXPECT_TRUE(s.id_draws.empty());
    ASSERT_TRUE(s.draw_ids_drawn) << passes_test::LogText();

    test_support::TempFolder folder{"qel_draw_ids_gpu"};
    passes_->WriteDump(folder.path().string());
    const std::string file = test_support::ReadAll(folder.path() / "draw_ids.pfm");
    const native::Extent extent = s.view_extent;
    const std::string header = fmt::format("PF\n{} {}\n-1.0\n", extent.width, extent.height);
    ASSERT_EQ(file.size(), header.size() + size_t{extent.width} * extent.height * 12);
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    auto pixel = [&](uint32_t x, uint32_t y_from_top) {
        std::array<float, 3> rgb;
        const size_t row = extent.height - 1 - y_from_top;
        std::memcpy(rgb.data(), file.data() + header.size() + (row * extent.width + x) * 12, 12);
        return rgb;
    };
    // The triangle spans x 320-960 at y 540 up to (640, 180).
    for (const auto& [x, y] : {std::pair{640u, 400u}, {400u, 530u}, {640u, 200u}}) {
        EXPECT_EQ(pixel(x, y), (std::array<float, 3>{1.0f, 1.0f, 1.0f})) << "inside at " << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{100u, 100u}, {640u, 160u}, {300u, 530u}}) {
        EXPECT_EQ(pixel(x, y), (std::array<float, 3>{-1.0f, -1.0f, -1.0f})) << "outside at " << x << "," << y;
    }
    const std::string draws = test_support::ReadAll(folder.path() / "draws.txt");
    EXPECT_EQ(draws.compare(0, 38, "draw 0: other target pitch 1280 MSAA 0"), 0) << draws;
    EXPECT_NE(draws.find("\ndraw 1: other target pitch 1280 MSAA 0"), std::string::npos) << draws;
    EXPECT_NE(draws.find("; vfetch 0: "), std::string::npos) << draws;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
