// The render back end inside the pixel shader, drawn on the software Vulkan
// driver. The driver has no fragment shader interlock, so the interlock's
// capability, mode and begin/end are taken out of the translated module;
// one full-screen triangle touches every pixel once, so nothing needs the
// ordering they give. The EDRAM buffer after the draw is checked dword by
// dword against the guest's layout: colour packing, blending, keep masks,
// 64bpp targets and the depth/stencil test with its deferred write.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// The module without the interlock: its capabilities, extension, execution
// modes and the begin/end instructions.
std::vector<uint32_t> WithoutInterlock(const std::vector<uint32_t>& words) {
    std::vector<uint32_t> out(words.begin(), words.begin() + 5);
    for (size_t at = 5; at < words.size();) {
        const uint32_t count = words[at] >> 16, opcode = words[at] & 0xFFFF;
        bool drop = opcode == 5364 || opcode == 5365;  // OpBegin/EndInvocationInterlockEXT
        if (opcode == 17) {                            // OpCapability
            const uint32_t capability = words[at + 1];
            drop = capability == 5363 || capability == 5372 || capability == 5378;
        }
        if (opcode == 16) {  // OpExecutionMode
            const uint32_t mode = words[at + 2];
            drop = mode >= 5366 && mode <= 5371;
        }
        if (opcode == 10) {  // OpExtension
            const char* name = reinterpret_cast<const char*>(&words[at + 1]);
            drop = std::strcmp(name, "SPV_EXT_fragment_shader_interlock") == 0;
        }
        if (!drop) out.insert(out.end(), words.begin() + long(at), words.begin() + long(at + count));
        at += count;
    }
    return out;
}

mc::Triple ExportMove(uint32_t destination, uint32_t source, std::string mask = "xyzw") {
    mc::Alu alu;
    alu.vector_op = 2;
    alu.is_export = true;
    alu.vector_dest = destination;
    alu.vector_mask = std::move(mask);
    alu.sources[0] = mc::R(source);
    alu.sources[1] = mc::R(source);
    return mc::Encode(alu);
}

std::vector<uint32_t> PixelProgram(const std::vector<mc::Triple>& instructions) {
    return mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = std::string(instructions.size(), 'a')})},
        instructions);
}

// Interpolator 0 into r0; two registers.
constexpr uint64_t kModification = 0x1 | uint64_t(2) << 32;
constexpr uint32_t kSize = 4;  // pixels square

// The system constants the back end reads, by their byte offsets.
struct BackEndConstants {
    std::vector<uint32_t> words = std::vector<uint32_t>(126, 0);
    BackEndConstants() {
        for (uint32_t n = 0; n < 4; ++n) {
            words[288 / 4 + n] = FloatBits(1.0f);  // color_exp_bias
            words[368 / 4 + n] = 0x00010001;       // no blending
            clamp(n, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        words[280 / 4] = 1280;  // one tile per row of tiles
        flags(0);
    }
    // The alpha test always passes (function 7) unless a test says so.
    BackEndConstants& flags(uint32_t v) { return set(0, v | (7u << 16)); }
    BackEndConstants& clamp(uint32_t n, float rgb_min, float alpha_min, float rgb_max, float alpha_max) {
        set(416 + 16 * n, FloatBits(rgb_min)), set(420 + 16 * n, FloatBits(alpha_min));
        set(424 + 16 * n, FloatBits(rgb_max));
        return set(428 + 16 * n, FloatBits(alpha_max));
    }
    BackEndConstants& depth_base(uint32_t v) { return set(284, v); }
    BackEndConstants& target(uint32_t n, uint32_t base, uint32_t format_flags) {
        set(336 + 4 * n, base);
        return set(352 + 4 * n, format_flags);
    }
    BackEndConstants& blend(uint32_t n, uint32_t v) { return set(368 + 4 * n, v); }
    BackEndConstants& keep(uint32_t n, uint32_t lo, uint32_t hi) {
        set(384 + 8 * n, lo);
        return set(388 + 8 * n, hi);
    }
    BackEndConstants& stencil(uint32_t x, uint32_t y) {
        set(320, x), set(324, y), set(328, x);
        return set(332, y);
    }

private:
    BackEndConstants& set(uint32_t offset, uint32_t v) {
        words[offset / 4] = v;
        return *this;
    }
};

struct FsiDraw {
    std::vector<mc::Triple> program = {ExportMove(0, 0)};
    Float4 color{1.0f, 0.0f, 0.5f, 1.0f};  // interpolator 0 of every pixel
    float z = 0.25f;
    uint32_t samples = 1;
    BackEndConstants constants;
    std::vector<uint32_t> edram = std::vector<uint32_t>(4096, 0xDEADBEEF);
    bool demote = false;
};

GraphicsRun Draw(const FsiDraw& d) {
    SpirvShaderTranslator::Features features;
    features.edram_fsi_ = true;
    features.demote_to_helper_invocation_ = d.demote;
    const Translated translated =
        Translate(PixelProgram(d.program), kivo::graphics::kPixelShader, kModification, features);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    GraphicsDraw draw;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({d.color}, d.z));
    draw.fragment_module = WithoutInterlock(translated.module.words());
    draw.width = draw.height = kSize;
    draw.samples = d.samples;
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
    draw.system_constants = d.constants.words;
    draw.edram = d.edram;
    GraphicsRun run = RunDrawOnLavapipe(draw);
    EXPECT_TRUE(run.ran) << run.error;
    return run;
}

// Pixel (x, y) at one sample, scale 1: colour dword y * 80 + x of a target
// based at 0 (the left half of tile 0); depth in the other half.
uint32_t ColorDword(uint32_t x, uint32_t y) { return y * 80 + x; }
uint32_t DepthDword(uint32_t base, uint32_t x, uint32_t y) { return base + y * 80 + x + 40; }

TEST(FsiDraw, EveryPixelGetsThePackedColourAndNothingElseIsTouched) {
    FsiDraw d;
    d.constants.target(0, 0, 96);  // 8_8_8_8
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) EXPECT_EQ(run.edram[ColorDword(x, y)], 0xFF8000FFu) << x << ", " << y;
        EXPECT_EQ(run.edram[ColorDword(kSize, y)], 0xDEADBEEFu);
    }
    EXPECT_EQ(run.edram[ColorDword(0, kSize)], 0xDEADBEEFu);
}

TEST(FsiDraw, TheTargetBaseAndThe64bppLayout) {
    // 16_16_16_16 at tile 3: a 64bpp sample is two dwords, a tile row 40
    // samples.
    FsiDraw d;
    d.color = {1.0f, -1.0f, 32.0f, 0.0f};
    d.constants.target(0, 3 * 1280, 117);
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            const uint32_t at = 3 * 1280 + y * 80 + 2 * x;
            EXPECT_EQ(run.edram[at], 0xFC000400u) << x << ", " << y;
            EXPECT_EQ(run.edram[at + 1], 0x00007FFFu) << x << ", " << y;
        }
    }
}

TEST(FsiDraw, KeepMasksProtectTheirBitsAndAFullKeepTouchesNothing) {
    FsiDraw d;
    d.constants.target(0, 0, 96).keep(0, 0xFF00FF00, 0);
    GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.edram[ColorDword(1, 2)], (0xDEADBEEFu & 0xFF00FF00) | (0xFF8000FFu & 0x00FF00FF));
    d.constants.keep(0, 0xFFFFFFFF, 0xFFFFFFFF);
    run = Draw(d);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.edram[ColorDword(1, 2)], 0xDEADBEEFu);
}

TEST(FsiDraw, BlendingWithTheStoredColour) {
    // Source alpha 0.5 over a stored 8_8_8_8 colour: s * a + d * (1 - a).
    FsiDraw d;
    d.color = {1.0f, 0.0f, 0.0f, 0.5f};
    d.constants.target(0, 0, 96).blend(0, 6 | (7u << 8) | (6u << 16) | (7u << 24));
    for (uint32_t& word : d.edram) word = 0xFF00FF00;  // opaque green
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    // R 0.5 -> 128, G 0.5 -> 128, B 0, A 0.5 * 0.5 + 1 * 0.5 = 0.75 -> 191.
    EXPECT_EQ(run.edram[ColorDword(2, 1)], 0xBF008080u);
}

TEST(FsiDraw, SixteenBitFixedBlendingKeepsStoredValuesBelowMinusOne) {
    // Add the stored colour to a zero source: the stored -2.0 must stay -2.0.
    FsiDraw d;
    d.color = {0.0f, 0.0f, 0.0f, 0.0f};
    d.constants.target(0, 0, 100).blend(0, 1 | (1u << 8) | (1u << 16) | (1u << 24)).clamp(0, -32, -32, 32, 32);
    const uint32_t minus_two = uint32_t(int16_t(-2047)) & 0xFFFF;  // -2047 * 32 / 32767, about -1.999
    for (uint32_t& word : d.edram) word = minus_two | (0x0400u << 16);
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.edram[ColorDword(0, 0)], minus_two | (0x0400u << 16));
}

TEST(FsiDraw, DepthTestPassesAndWritesFailsAndKeeps) {
    // Depth less with write; the stored depth 0.5 (unorm24) in the left
    // columns, 0.1 in the others; the pixel depth is 0.25.
    constexpr uint32_t kDepthBase = 2 * 1280;
    FsiDraw d;
    d.constants.target(0, 0, 96).depth_base(kDepthBase).flags((1u << 23) | (1u << 24) | (1u << 27));
    const uint32_t half = 0x800000u << 8, tenth = uint32_t(0.1 * 16777215.0 + 0.5) << 8;
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            d.edram[DepthDword(kDepthBase, x, y)] = (x < 2 ? half : tenth) | 0x5A;
        }
    }
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    const uint32_t quarter = 0x400000;  // RoundEven(0.25 * 16777215)
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            if (x < 2) {
                EXPECT_EQ(run.edram[DepthDword(kDepthBase, x, y)], (quarter << 8) | 0x5A) << x << ", " << y;
                EXPECT_EQ(run.edram[ColorDword(x, y)], 0xFF8000FFu) << x << ", " << y;
            } else {
                EXPECT_EQ(run.edram[DepthDword(kDepthBase, x, y)], tenth | 0x5A) << x << ", " << y;
                EXPECT_EQ(run.edram[ColorDword(x, y)], 0xDEADBEEFu) << "failed pixels get no colour";
            }
        }
    }
}

TEST(FsiDraw, StencilOperationsOnPassAndFail) {
    // Depth test never passes (no compare bits): a stencil pass takes the
    // depth-fail operation (increment), a stencil fail its own (zero).
    // Stencil passes where reference 3 > stored & 0xFF: equal-or-greater.
    constexpr uint32_t kDepthBase = 2 * 1280;
    FsiDraw d;
    d.constants.target(0, 0, 96).depth_base(kDepthBase).flags((1u << 23) | (1u << 28));
    const uint32_t stencil_x = 3 | (0xFFu << 8) | (0xFFu << 16);
    const uint32_t stencil_y = 4 /* greater */ | (1u << 3) /* fail: zero */ | (3u << 9) /* depth fail: increment */;
    d.constants.stencil(stencil_x, stencil_y);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) d.edram[DepthDword(kDepthBase, x, y)] = 0x12345600 | (x < 2 ? 1 : 9);
    }
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            EXPECT_EQ(run.edram[DepthDword(kDepthBase, x, y)], x < 2 ? 0x12345602u : 0x12345600u) << x << ", " << y;
            EXPECT_EQ(run.edram[ColorDword(x, y)], 0xDEADBEEFu) << "the depth test failed everywhere";
        }
    }
}

TEST(FsiDraw, FourSamplesFillTheirGridOfDwords) {
    // Four samples double x and y: pixel (x, y) owns dwords 2x and 2x + 1 of
    // rows 2y and 2y + 1.
    FsiDraw d;
    d.samples = 4;
    d.constants.target(0, 0, 96).flags(2u << 13);
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    for (uint32_t row = 0; row < 2 * kSize; ++row) {
        for (uint32_t column = 0; column < 2 * kSize; ++column) {
            EXPECT_EQ(run.edram[row * 80 + column], 0xFF8000FFu) << column << ", " << row;
        }
        EXPECT_EQ(run.edram[row * 80 + 2 * kSize], 0xDEADBEEFu);
    }
    EXPECT_EQ(run.edram[2 * kSize * 80], 0xDEADBEEFu);
}

TEST(FsiDraw, AnAlphaTestThatNeverPassesLeavesNoSample) {
    FsiDraw d;
    d.constants.target(0, 0, 96);
    d.constants.words[0] = 0;  // alpha test function 0: never
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    for (uint32_t x = 0; x < kSize; ++x) EXPECT_EQ(run.edram[ColorDword(x, 1)], 0xDEADBEEFu);
}

TEST(FsiDraw, AlphaToCoverageRemovesTheSampleWithAndWithoutDemotion) {
    // Dither 1 everywhere: one sample needs alpha 0.75; 0.5 loses it.
    for (bool demote : {false, true}) {
        if (demote && !LavapipeDemotesToHelper()) continue;
        for (float alpha : {0.5f, 1.0f}) {
            FsiDraw d;
            d.demote = demote;
            d.color = {1.0f, 0.0f, 0.5f, alpha};
            d.constants.target(0, 0, 96);
            d.constants.words[276 / 4] = 0x55;  // alpha_to_mask
            const GraphicsRun run = Draw(d);
            ASSERT_TRUE(run.ran);
            const uint32_t expected = alpha < 0.75f ? 0xDEADBEEFu : 0xFF8000FFu;
            EXPECT_EQ(run.edram[ColorDword(1, 1)], expected) << (demote ? "demote, " : "") << "alpha " << alpha;
        }
    }
}

TEST(FsiDraw, AShaderThatWritesDepthIsTestedLateWithItsOwnDepth) {
    // oDepth = r1.x, which is 0 (no interpolator 1): it passes "less" against
    // the stored 0.5 and is written at once.
    constexpr uint32_t kDepthBase = 2 * 1280;
    FsiDraw d;
    d.program = {ExportMove(61, 1, "x"), ExportMove(0, 0)};
    d.constants.target(0, 0, 96).depth_base(kDepthBase).flags((1u << 23) | (1u << 24) | (1u << 27));
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) d.edram[DepthDword(kDepthBase, x, y)] = (0x800000u << 8) | 0x33;
    }
    const GraphicsRun run = Draw(d);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.edram[DepthDword(kDepthBase, 3, 2)], 0x33u);
    EXPECT_EQ(run.edram[ColorDword(3, 2)], 0xFF8000FFu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
