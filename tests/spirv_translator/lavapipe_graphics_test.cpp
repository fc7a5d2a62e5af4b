// The graphics fixture on its own: GLSL stand-ins for both stages, every
// sample of colour and depth targets read back.
#include <gtest/gtest.h>

#include "spirv_translator/lavapipe_graphics.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// The copy pairs cross the two streams: input 0 goes to output 1 and input 1 to output 0, so
// target 0 must hold second and target 1 first. A fixture that ignored the output numbers would
// fail here. The negative and very large components show that a float target neither clamps nor
// normalises.
TEST(GraphicsFixture, AFullScreenTriangleWritesItsOutputsToEverySampleOfEveryTarget) {
    const Float4 first{0.25f, -2.0f, 1.0e30f, 0.5f};
    const Float4 second{3.0f, 0.0f, -0.0f, 7.5f};
    // One sample and four samples take the same checks; the inner loop then reads each sample on
    // its own, so one left at its clear value would show.
    for (uint32_t samples : {1u, 4u}) {
        GraphicsDraw draw;
        std::string log;
        draw.vertex_module = FixtureVertexShader(FullScreenTriangle({first, second}, 0.375f), &log);
        ASSERT_FALSE(draw.vertex_module.empty()) << log;
        draw.fragment_module = FixtureFragmentShader({{0, 1}, {1, 0}}, &log);
        ASSERT_FALSE(draw.fragment_module.empty()) << log;
        draw.samples = samples;
        draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT),
                       ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
        // The defaults clear depth to 1.0 and let every fragment write, so reading 0.375 proves
        // the draw replaced the clear. That value is exact in binary, which allows plain equality.
        draw.depth = DepthTarget{};
        const GraphicsRun run = RunDrawOnLavapipe(draw);
        // This must stop the test on failure, since the loops below index into results that a run
        // without a draw need not have filled.
        ASSERT_TRUE(run.ran) << run.error;
        ASSERT_EQ(run.colors.size(), 2u);
        for (uint32_t y = 0; y < draw.height; ++y) {
            for (uint32_t x = 0; x < draw.width; ++x) {
                for (uint32_t s = 0; s < samples; ++s) {
                    EXPECT_EQ(run.colors[0].Color(x, y, s), second) << x << "," << y << " sample " << s;
                    EXPECT_EQ(run.colors[1].Color(x, y, s), first) << x << "," << y << " sample " << s;
                    EXPECT_EQ(run.depth.Float(x, y, s, 0), 0.375f) << x << "," << y << " sample " << s;
                }
            }
        }
    }
}

TEST(GraphicsFixture, ATriangleOverHalfTheTargetLeavesTheClearValueElsewhere) {
    // Lower-left half (x + y < 4 in pixels, upper-left origin) of a 4x4
    // target; the diagonal pixel centres lie strictly on one side.
    GraphicsDraw draw;
    const Float4 red{1.0f, 0.0f, 0.0f, 1.0f};
    draw.vertex_module = FixtureVertexShader(
        {{{-1.0f, -1.0f, 0.5f, 1.0f}, {red}}, {{1.0f, -1.0f, 0.5f, 1.0f}, {red}}, {{-1.0f, 1.0f, 0.5f, 1.0f}, {red}}});
    draw.fragment_module = FixtureFragmentShader({{0, 0}});
    // Each component is 0 or 1, values that an 8-bit UNORM format stores exactly, so the colours
    // can be compared without a tolerance.
    draw.colors = {ColorTarget::Float(VK_FORMAT_R8G8B8A8_UNORM, {0.0f, 0.0f, 1.0f, 0.0f})};
    // Depth clears to 0.75 while the triangle lies at 0.5, so the depth target tells covered
    // pixels from untouched ones independently of colour.
    draw.depth = DepthTarget{.clear = 0.75f};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // Pixel centres sit at (x + 0.5, y + 0.5), so the slanted edge, where the coordinates
            // sum to 4, runs through the centres of pixels with x + y = 3. Those count as outside:
            // (2, 0) sums to 3 and is covered, while (3, 0) sums to 4 and keeps the clear values.
            const bool covered = x + y < 3;
            const Float4 expected = covered ? red : Float4{0.0f, 0.0f, 1.0f, 0.0f};
            EXPECT_EQ(run.colors[0].Color(x, y), expected) << x << "," << y;
            EXPECT_EQ(run.depth.Float(x, y, 0, 0), covered ? 0.5f : 0.75f) << x << "," << y;
        }
    }
}

TEST(GraphicsFixture, AnIntegerTargetReadsBackItsIntegers) {
    GraphicsDraw draw;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({}));
    // The fragment coordinate is a pixel centre, so at pixel (3, 1) it is (3.5, 1.5) and the uint
    // conversion truncates it to 3 and 1. The all-ones component would not survive a trip through
    // a 32-bit float, which rounds it up to 4294967296.
    draw.fragment_module = CompileGlsl(VK_SHADER_STAGE_FRAGMENT_BIT,
                                       "#version 450\n"
                                       "layout(location = 0) out uvec4 c;\n"
                                       "void main() { c = uvec4(uint(gl_FragCoord.x), uint(gl_FragCoord.y), "
                                       "0xFFFFFFFFu, 7u); }\n");
    draw.colors = {ColorTarget{VK_FORMAT_R32G32B32A32_UINT, {}}};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.colors[0].Word(3, 1, 0, 0), 3u);
    EXPECT_EQ(run.colors[0].Word(3, 1, 0, 1), 1u);
    EXPECT_EQ(run.colors[0].Word(3, 1, 0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(run.colors[0].Word(3, 1, 0, 3), 7u);
}

TEST(GraphicsFixture, ShadersReadTheConstantBlocksAndWriteGuestMemory) {
    GraphicsDraw draw;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({}));
    std::string log;
    draw.fragment_module = CompileGlsl(VK_SHADER_STAGE_FRAGMENT_BIT,
                                       "#version 450\n"
                                       "layout(set = 1, binding = 0, std140) uniform S { uint flags; } s;\n"
                                       "layout(set = 1, binding = 2, std140) uniform F { vec4 c[2]; } f;\n"
                                       "layout(set = 0, binding = 0, std430) buffer M { uint w[]; } m;\n"
                                       "layout(location = 0) out vec4 c;\n"
                                       "void main() { c = f.c[1]; if (gl_FragCoord.x < 1.0 && gl_FragCoord.y < 1.0)"
                                       " m.w[3] = s.flags; }\n",
                                       &log);
    ASSERT_FALSE(draw.fragment_module.empty()) << log;
    draw.system_constants = {0xC0FFEE};
    // A std140 vec4 array has a stride of 16 bytes, so c[1] starts at word 4. The first four words
    // fill c[0] with zeros, and the last four are the float bits of 1, 2, 3 and 4; reading the
    // wrong element would give black.
    draw.pixel_float_constants = {0, 0, 0, 0, 0x3F800000, 0x40000000, 0x40400000, 0x40800000};
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.colors[0].Color(2, 2), (Float4{1.0f, 2.0f, 3.0f, 4.0f}));
    // In std430 a uint array is packed at 4 bytes per element, so the shader's w[3] is word 3 of
    // the first guest memory binding.
    EXPECT_EQ(run.guest_memory[0][3], 0xC0FFEEu);
}

TEST(GraphicsFixture, ImagesAndSamplersOfSetsTwoAndThreeAreSampledByLayer) {
    GraphicsDraw draw;
    std::string log;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({}));
    draw.fragment_module = CompileGlsl(VK_SHADER_STAGE_FRAGMENT_BIT,
                                       "#version 450\n"
                                       "layout(set = 3, binding = 0) uniform texture2DArray t;\n"
                                       "layout(set = 3, binding = 1) uniform sampler s;\n"
                                       "layout(location = 0) out vec4 c;\n"
                                       "void main() { c = texture(sampler2DArray(t, s), vec3(0.75, 0.25, 1.0)); }\n",
                                       &log);
    ASSERT_FALSE(draw.fragment_module.empty()) << log;
    FixtureTexture texture;
    texture.width = 2;
    texture.height = 1;
    texture.layers = 2;
    // Layer 0: two black texels; layer 1: a dark texel, then 0x33/0x66/0x99/0xFF.
    texture.levels = {{0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x10, 0x10, 0x10, 0x33, 0x66, 0x99, 0xFF}};
    draw.textures = {texture};
    draw.samplers = {FixtureSampler{.set = 3, .binding = 1}};
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    const Float4 expected{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f};
    // The small tolerance absorbs rounding in the conversion from 8-bit values to float.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_NEAR(run.colors[0].Float(1, 1, 0, c), expected[c], 1e-6f) << c;
}

// The fragment module is left empty on purpose. A failed GLSL compile also yields an empty vector,
// so a test that does not check its module first meets this same error when it draws.
TEST(GraphicsFixture, AStageWithoutAModuleIsReportedNotRun) {
    GraphicsDraw draw;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({}));
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.error, "a stage has no module");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
