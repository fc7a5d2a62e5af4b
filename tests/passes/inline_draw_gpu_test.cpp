// An inline draw of the title on the software device: the guest's vertices
// (a position and a colour each) are copied into the mirror's inline vertex
// area, past the 512 MiB of guest memory, and the draw's vertex shader
// fetches them there (through vertex fetch constant 95, as the inline draw
// sets it) and renders the triangle in the vertices' colour into its
// 1280 x 720 RGBA8 target, whose read-back shows it. The cases place the
// vertices at the area's start and at the mirror's very end, with the
// guest's copy of them once at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer_layout/inline_vertices.h"
#include "guest/byte_order.h"
#include "passes/draw_shaders.h"
#include "passes/gpu_triangle.h"
#include "passes/headless_device.h"
#include "support/microcode_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::PassesGuestBase;

constexpr uint32_t kInlineFetchConstant = 95;
constexpr uint32_t kTriangleList = 4;
constexpr uint32_t kVertexWords = 8, kColourWord = 4;  // a 4-float position, then a 4-float colour
constexpr uint32_t kStride = 4 * kVertexWords;
constexpr uint32_t kVertexBytes = 3 * kStride;

std::vector<uint8_t> GuestBytes(const std::vector<uint32_t>& microcode) {
    const std::vector<uint32_t> words = test_support::microcode::GuestOrder(microcode);
    std::vector<uint8_t> bytes(4 * words.size());
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }

struct InlineCase {
    const char* name;
    bool by_tick;          // the mirror kept by tick: frame slot 1 of 2 takes the second share
    uint32_t bump;         // the inline area's bump offset before the draw
    uint32_t data;         // the guest address of the vertices
    uint64_t placed;       // the mirror offset the vertices must land at
    std::array<float, 4> colour;
    std::array<uint8_t, 4> expected;
};
void PrintTo(const InlineCase& c, std::ostream* out) { *out << c.name; }

class InlineDrawGpuTest : public testing::TestWithParam<InlineCase> {
protected:
    void SetUp() override {
        passes_ = passes_test::InitializedPasses();
        if (passes_ == nullptr) GTEST_SKIP() << passes_test::LogText();
        using namespace passes_test;
        // The fixture's device, target and shader objects; the vertex shader
        // reads the inline draw's fetch constant and hands the vertex colour
        // to the pixel shader, which writes it.
        namespace mc = test_support::microcode;
        WriteTriangleDraw(PassesGuestBase(),
                          GuestBytes(mc::PositionColourVertexShader(kInlineFetchConstant, kVertexWords, kColourWord)),
                          GuestBytes(mc::InterpolatedColourPixelShader()));
        kivo::graphics::RegisterFile registers{};
        WriteDrawRegisters(registers);
        WriteShadowRegisters(PassesGuestBase(), kDrawDevice, registers);
    }

    native::Passes* passes_ = nullptr;
};

TEST_P(InlineDrawGpuTest, TheVerticesInTheInlineAreaAreFetchedAndTheTriangleRenders) {
    const InlineCase& c = GetParam();
    native::Passes::State& s = passes_->state();
    uint8_t* base = PassesGuestBase();
    const float positions[3][4] = {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}};
    for (uint32_t v = 0; v < 3; ++v) {
        for (uint32_t i = 0; i < 4; ++i) {
            Write(c.data + kStride * v + 4 * i, std::bit_cast<uint32_t>(positions[v][i]));
            Write(c.data + kStride * v + 4 * (kColourWord + i), std::bit_cast<uint32_t>(c.colour[i]));
        }
    }

    const bool by_tick = s.mirror_by_tick;
    const uint32_t read_mirror = s.read_mirror;
    passes_->BeginFrame(c.by_tick ? 1 : 0);
    s.mirror_by_tick = c.by_tick;
    s.read_mirror = 0;
    s.inline_bump = c.bump;
    const uint64_t drawn = s.stats.draws.drawn;
    native::Target* target = nullptr;
    const bool ran = passes_test::RunCommands([&](VkCommandBuffer cmd) {
        passes_->InlineDraw(cmd, base, kTriangleList, 3, kStride, c.data);
        s.CloseRendering(cmd);
        target = s.GetTarget(cmd, base, passes_test::kDrawColorSurface, false);
    });
    s.mirror_by_tick = by_tick;
    s.read_mirror = read_mirror;
    ASSERT_TRUE(ran);
    ASSERT_EQ(s.stats.draws.drawn, drawn + 1) << passes_test::LogText();
    // The vertices are where the case means them to be: the guest's bytes,
    // unswapped, in the mirror the draws read.
    std::vector<uint8_t> guest_bytes(kVertexBytes);
    std::memcpy(guest_bytes.data(), base + c.data, kVertexBytes);
    ASSERT_EQ(std::vector<uint8_t>(s.mirrors[0].mapped + c.placed, s.mirrors[0].mapped + c.placed + kVertexBytes),
              guest_bytes);

    ASSERT_NE(target, nullptr);
    const auto texels = passes_test::ReadBackRgba8(target->image.image, target->layout, {1280, 720});
    ASSERT_EQ(texels.size(), 1280u * 720u);
    const auto at = [&](uint32_t x, uint32_t y) { return texels[y * 1280 + x]; };
    // The triangle spans x 320-960 at the bottom (y 540) up to (640, 180).
    for (const auto& [x, y] : {std::pair{640u, 400u}, {400u, 530u}, {880u, 530u}, {640u, 200u}}) {
        const auto texel = at(x, y);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(texel[i], c.expected[i], 1) << "inside at " << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{100u, 100u}, {640u, 160u}, {300u, 530u}, {640u, 560u}}) {
        const auto texel = at(x, y);
        EXPECT_NE(texel, c.expected) << "outside at " << x << "," << y;
    }
}

constexpr uint64_t kMirrorEnd = native::kMirrorSize;
constexpr uint32_t kShare = native::kInlineVertexAreaSize / 2;

INSTANTIATE_TEST_SUITE_P(
    Places, InlineDrawGpuTest,
    testing::Values(InlineCase{"AtTheAreasStart", false, 0, test_support::kScratch + 0x50000u,
                               native::kInlineVertexArea, {0.25f, 0.75f, 0.5f, 1.0f}, {64, 191, 128, 255}},
                    InlineCase{"WhiteRightAfterTheFirst", false, kStride * 3, test_support::kScratch + 0x50200u,
                               native::kInlineVertexArea + kStride * 3, {1.0f, 1.0f, 1.0f, 1.0f}, {255, 255, 255, 255}},
                    InlineCase{"AtTheMirrorsEndFromTheWindowsTop", false, native::kInlineVertexAreaSize - kVertexBytes,
                               0xFFFFFFFFu - kVertexBytes + 1, kMirrorEnd - kVertexBytes,
                               {1.0f, 0.0f, 0.5f, 1.0f}, {255, 0, 128, 255}},
                    InlineCase{"AtTheEndOfTheSecondFramesShare", true, kShare - kVertexBytes,
                               test_support::kScratch + 0x50100u, kMirrorEnd - kVertexBytes,
                               {0.0f, 1.0f, 1.0f, 1.0f}, {0, 255, 255, 255}}),
    [](const testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
