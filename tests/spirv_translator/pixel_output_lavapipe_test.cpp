// The end of translated pixel shaders, drawn on the software Vulkan driver
// with host render targets: the pixel kill, the alpha test and alpha to
// coverage of colour target 0, colour exponent bias and gamma, and depth
// through the guest's 20e4 format, each checked against a model.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using Features = SpirvShaderTranslator::Features;

// Words of the system constants block.
constexpr size_t kSystemConstantWords = 126;
constexpr size_t kFlagsWord = 0, kAlphaTestReferenceWord = 68, kAlphaToMaskWord = 69, kColorExpBiasWord = 72;
// "flags": the alpha test function in bits 16-18, log2 of the sample count
// in bits 13-14, target N's gamma ramp in bit 19 + N.
constexpr uint32_t kAlphaTestAlways = 7u << 16;
constexpr uint32_t kFourSamples = 2u << 13;
uint32_t GammaFlag(uint32_t target) { return 0x80000u << target; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Float4 kCleared{-7.0f, -7.0f, -7.0f, -7.0f};

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// ---- Microcode ----

// oC<target> (or oDepth, export 61) = r<source>, as max r, r.
mc::Triple Export(uint32_t destination, uint32_t source, const char* mask = "xyzw") {
    mc::Alu alu;
    alu.vector_op = 2;
    alu.is_export = true;
    alu.vector_dest = destination;
    alu.vector_mask = mask;
    alu.sources[0] = mc::R(source);
    alu.sources[1] = mc::R(source);
    return mc::Encode(alu);
}
constexpr uint32_t kDepthExport = 61;

// kill_gt r<a>, r<b>: the pixel dies when a component of a is above b's.
mc::Triple KillWhenAbove(uint32_t a, uint32_t b) {
    mc::Alu alu;
    alu.vector_op = 25;
    alu.vector_dest = 7;
    alu.vector_mask = "";
    alu.sources[0] = mc::R(a);
    alu.sources[1] = mc::R(b);
    return mc::Encode(alu);
}

std::vector<uint32_t> PixelProgram(const std::vector<mc::Triple>& instructions) {
    return mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = std::string(instructions.size(), 'a')})},
        instructions);
}

uint64_t PixelModification(uint32_t interpolator_mask, uint32_t registers, uint32_t depth_stencil_mode = 0) {
    return interpolator_mask | uint64_t(registers) << 32 | uint64_t(depth_stencil_mode) << 46;
}

// The translation's words, after spirv-val accepted them.
std::vector<uint32_t> TranslatePixel(const std::vector<mc::Triple>& instructions, uint64_t modification,
                                     const Features& features = {}) {
    const Translated translated = Translate(PixelProgram(instructions), kivo::graphics::kPixelShader,
                                            modification, features);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    return translated.module.words();
}

// ---- Geometry ----

// Two triangles over the pixels [x0, x1) x [y0, y1) of a width x height
// target at depth z, every vertex with the same outputs.
void AddRectangle(std::vector<FixtureVertex>& vertices, uint32_t width, uint32_t height, uint32_t x0, uint32_t y0,
                  uint32_t x1, uint32_t y1, float z, const std::vector<Float4>& outputs) {
    auto ndc_x = [&](uint32_t x) { return -1.0f + 2.0f * float(x) / float(width); };
    auto ndc_y = [&](uint32_t y) { return -1.0f + 2.0f * float(y) / float(height); };
    const FixtureVertex a{{ndc_x(x0), ndc_y(y0), z, 1.0f}, outputs}, b{{ndc_x(x1), ndc_y(y0), z, 1.0f}, outputs},
        c{{ndc_x(x0), ndc_y(y1), z, 1.0f}, outputs}, d{{ndc_x(x1), ndc_y(y1), z, 1.0f}, outputs};
    vertices.insert(vertices.end(), {a, b, c, b, d, c});
}

GraphicsDraw DrawOf(const std::vector<FixtureVertex>& vertices, std::vector<uint32_t> fragment_module,
                    uint32_t width, uint32_t height) {
    GraphicsDraw draw;
    std::string log;
    draw.vertex_module = FixtureVertexShader(vertices, &log);
    EXPECT_FALSE(draw.vertex_module.empty()) << log;
    draw.fragment_module = std::move(fragment_module);
    draw.vertex_count = uint32_t(vertices.size());
    draw.width = width;
    draw.height = height;
    draw.system_constants.assign(kSystemConstantWords, 0);
    draw.system_constants[kFlagsWord] = kAlphaTestAlways;
    for (size_t i = 0; i < 4; ++i) draw.system_constants[kColorExpBiasWord + i] = Bits(1.0f);
    return draw;
}

std::string Describe(const Float4& v) {
    return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
           std::to_string(v[3]) + ")";
}

// ---- Alpha test ----

// The host sample mask alpha to coverage gives a pixel: each guest sample
// passes when the alpha reaches its threshold lowered by the dither, and
// sets its host sample's bit. Two guest samples use host samples 0 and 3, or
// 1 and 0 when the host draws guest 2x multisampling with two samples.
uint32_t AlphaToCoverageMask(uint32_t guest_samples, float alpha, uint32_t dither, bool native_2x = false) {
    struct Sample {
        float threshold;
        uint32_t host_bit;
    };
    static const std::vector<Sample> kOne = {{1.0f, 0}};
    static const std::vector<Sample> kTwo = {{0.5f, 0}, {1.0f, 3}};
    static const std::vector<Sample> kTwoNative = {{0.5f, 1}, {1.0f, 0}};
    static const std::vector<Sample> kFour = {{0.75f, 0}, {0.25f, 2}, {0.5f, 1}, {1.0f, 3}};
    const std::vector<Sample>& samples =
        guest_samples == 4 ? kFour : guest_samples == 2 ? (native_2x ? kTwoNative : kTwo) : kOne;
    const float step = 0.25f / float(guest_samples);
    uint32_t mask = 0;
    for (const Sample& s : samples) {
        if (alpha >= s.threshold - float(dither) * step) mask |= 1u << s.host_bit;
    }
    return mask;
}

// Alpha 0.25, 0.5, 0.75 and NaN against a reference of 0.5, on a target of
// `samples` samples drawn as that many guest samples. With alpha to coverage
// (which needs the sample mask output) a passing pixel keeps the samples the
// dithered alpha reaches; without it, all of them.
struct AlphaTestCase {
    const char* name;
    uint32_t function;
    bool passes[4];
    uint32_t samples = 1;
    uint32_t alpha_to_mask = 0;
};
void PrintTo(const AlphaTestCase& c, std::ostream* out) { *out << c.name; }

class AlphaTestTest : public ::testing::TestWithParam<AlphaTestCase> {};

TEST_P(AlphaTestTest, KeepsThePixelsWhoseAlphaPassesAgainstTheReference) {
    const AlphaTestCase& c = GetParam();
    const float alphas[4] = {0.25f, 0.5f, 0.75f, kNaN};
    Features features;
    features.sample_mask_output_ = c.alpha_to_mask != 0;
    std::vector<FixtureVertex> vertices;
    for (uint32_t x = 0; x < 4; ++x) AddRectangle(vertices, 4, 1, x, 0, x + 1, 1, 0.0f, {{0.125f, 2.0f, -3.0f, alphas[x]}});
    GraphicsDraw draw = DrawOf(vertices, TranslatePixel({Export(0, 0)}, PixelModification(0b1, 1), features), 4, 1);
    draw.samples = c.samples;
    draw.system_constants[kFlagsWord] = c.function << 16 | uint32_t(std::countr_zero(c.samples)) << 13;
    draw.system_constants[kAlphaTestReferenceWord] = Bits(0.5f);
    draw.system_constants[kAlphaToMaskWord] = c.alpha_to_mask;
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t x = 0; x < 4; ++x) {
        const uint32_t dither = c.alpha_to_mask >> (2 * (x & 1)) & 3;  // row 0: places 0 and 1 of the quad
        uint32_t expected = 0;
        if (c.passes[x]) {
            expected = c.alpha_to_mask ? AlphaToCoverageMask(c.samples, alphas[x], dither) : (1u << c.samples) - 1;
        }
        uint32_t covered = 0;
        for (uint32_t s = 0; s < c.samples; ++s) {
            const Float4 got = run.colors[0].Color(x, 0, s);
            if (got == kCleared) continue;
            covered |= 1u << s;
            EXPECT_EQ(got[0], 0.125f) << Describe(got);
            EXPECT_EQ(Bits(got[3]), Bits(alphas[x]));
        }
        EXPECT_EQ(covered, expected) << "alpha " << alphas[x] << ": samples kept";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFunction, AlphaTestTest,
    ::testing::Values(AlphaTestCase{"NeverPassesAnything", 0, {false, false, false, false}},
                      AlphaTestCase{"LessPassesOnlyTheLowerAlpha", 1, {true, false, false, false}},
                      AlphaTestCase{"EqualPassesOnlyTheReference", 2, {false, true, false, false}},
                      AlphaTestCase{"LessOrEqualPassesUpToTheReference", 3, {true, true, false, false}},
                      AlphaTestCase{"GreaterPassesOnlyTheHigherAlpha", 4, {false, false, true, false}},
                      AlphaTestCase{"NotEqualPassesNaNToo", 5, {true, false, true, true}},
                      AlphaTestCase{"GreaterOrEqualPassesFromTheReferenceUp", 6, {false, true, true, false}},
                      AlphaTestCase{"AlwaysPassesNaNToo", 7, {true, true, true, true}},
                      // Four samples: a failing pixel loses every sample.
                      AlphaTestCase{"NeverPassesAnySampleOfFour", 0, {false, false, false, false}, 4},
                      AlphaTestCase{"LessOrEqualKeepsAllFourSamplesUpToTheReference", 3, {true, true, false, false},
                                    4},
                      AlphaTestCase{"NotEqualKeepsAllFourSamplesOfNaN", 5, {true, false, true, true}, 4},
                      // Then alpha to coverage on the pixels that passed, every
                      // dither 0: alpha 0.5 keeps host samples 1 and 2, 0.75
                      // samples 0 to 2.
                      AlphaTestCase{"GreaterOrEqualThenAlphaToCoverageOnFourSamples", 6, {false, true, true, false},
                                    4, 0x100},
                      // Dither 3 at odd columns would cover alpha 0.5, which
                      // the test has already dropped; NaN passes the test but
                      // reaches no threshold.
                      AlphaTestCase{"NotEqualThenAlphaToCoverageOnFourSamples", 5, {true, false, true, true}, 4,
                                    0b1100}),
    [](const ::testing::TestParamInfo<AlphaTestCase>& info) { return std::string(info.param.name); });

// ---- Alpha to coverage ----

TEST(AlphaToCoverage, TheModelGivesTheWorkedMasks) {
    EXPECT_EQ(AlphaToCoverageMask(4, 0.5f, 0), 0b0110u);
    EXPECT_EQ(AlphaToCoverageMask(4, 1.0f, 0), 0b1111u);
    EXPECT_EQ(AlphaToCoverageMask(4, 0.2f, 0), 0u);
    EXPECT_EQ(AlphaToCoverageMask(4, 0.2f, 3), 0b0100u);
    EXPECT_EQ(AlphaToCoverageMask(1, 1.0f, 0), 1u);
    EXPECT_EQ(AlphaToCoverageMask(1, 0.9f, 0), 0u);
    EXPECT_EQ(AlphaToCoverageMask(1, 0.25f, 3), 1u);
    EXPECT_EQ(AlphaToCoverageMask(2, 1.0f, 0), 0b1001u);
    EXPECT_EQ(AlphaToCoverageMask(2, 1.0f, 0, true), 0b0011u);
    EXPECT_EQ(AlphaToCoverageMask(2, 0.5f, 0, true), 0b0010u);
}

// Alphas by column, dither values by the pixel's place in its quad.
struct CoverageCase {
    const char* name;
    uint32_t samples;        // of the host target
    uint32_t guest_samples;  // in "flags"
    uint32_t alpha_to_mask;
    float alphas[4];
    bool native_2x = false;
};
void PrintTo(const CoverageCase& c, std::ostream* out) { *out << c.name; }

class AlphaToCoverageTest : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(AlphaToCoverageTest, CoversTheSamplesWhoseThresholdTheDitheredAlphaReaches) {
    const CoverageCase& c = GetParam();
    Features features;
    features.sample_mask_output_ = true;
    features.native_2x_msaa_ = c.native_2x;
    std::vector<FixtureVertex> vertices;
    for (uint32_t x = 0; x < 4; ++x) {
        AddRectangle(vertices, 4, 4, x, 0, x + 1, 4, 0.0f, {{0.5f, 0.25f, 1.0f, c.alphas[x]}});
    }
    GraphicsDraw draw = DrawOf(vertices, TranslatePixel({Export(0, 0)}, PixelModification(0b1, 1), features), 4, 4);
    draw.samples = c.samples;
    draw.system_constants[kFlagsWord] = kAlphaTestAlways | uint32_t(std::countr_zero(c.guest_samples)) << 13;
    draw.system_constants[kAlphaToMaskWord] = c.alpha_to_mask;
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t place = (x & 1) | (y & 1) << 1;
            const uint32_t dither = c.alpha_to_mask >> (2 * place) & 3;
            const uint32_t expected =
                c.alpha_to_mask ? AlphaToCoverageMask(c.guest_samples, c.alphas[x], dither, c.native_2x)
                                : (1u << c.samples) - 1;
            uint32_t covered = 0;
            for (uint32_t s = 0; s < c.samples; ++s) {
                const Float4 got = run.colors[0].Color(x, y, s);
                if (got != kCleared) covered |= 1u << s;
                if (got != kCleared) {
                    EXPECT_EQ(got, (Float4{0.5f, 0.25f, 1.0f, c.alphas[x]})) << Describe(got);
                }
            }
            EXPECT_EQ(covered, expected) << "pixel " << x << "," << y << " alpha " << c.alphas[x] << " dither "
                                         << dither;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SampleCounts, AlphaToCoverageTest,
    ::testing::Values(
        // Dither 0, 1, 2, 3 at the four places of the quad.
        CoverageCase{"FourSamplesDitheredByQuadPlace", 4, 4, 0b11100100, {0.2f, 0.5f, 0.7f, 1.0f}},
        // Enabled by a bit above the dither values, every dither 0.
        CoverageCase{"FourSamplesWithZeroDitherEverywhere", 4, 4, 0x100, {0.2f, 0.5f, 0.7f, 1.0f}},
        CoverageCase{"FourSamplesAtTheThresholdsThemselves", 4, 4, 0b00011011, {0.25f, 0.5f, 0.75f, 0.0625f}},
        CoverageCase{"OneSampleKeepsOnlyAlphasThatReachTheThreshold", 1, 1, 0b11100100, {0.25f, 0.5f, 0.9f, 1.0f}},
        // Guest 2x on a 4-sample host target: the mask bits land on host
        // samples 0 and 3, or 1 and 0 for a host that draws 2x natively.
        CoverageCase{"TwoGuestSamplesUseHostSamplesZeroAndThree", 4, 2, 0b11100100, {0.3f, 0.45f, 0.8f, 0.95f}},
        CoverageCase{"TwoGuestSamplesDrawnNativelyUseHostSamplesOneAndZero", 4, 2, 0b11100100,
                     {0.3f, 0.45f, 0.8f, 0.95f}, true},
        CoverageCase{"OffLeavesEverySampleCovered", 4, 4, 0, {0.0f, 0.1f, 0.5f, 1.0f}}),
    [](const ::testing::TestParamInfo<CoverageCase>& info) { return std::string(info.param.name); });

// ---- The pixel kill and the early depth hint ----

// Colour from r0; r1 above r2 (interpolators 1 and 2) kills when the
// shader has its kill instruction.
struct KillCase {
    const char* name;
    bool kill_instruction;
    uint32_t depth_stencil_mode;
    uint32_t alpha_test_function;
    bool demote;
    bool kept[2];  // column 0: r1 = 0, column 1: r1 = 1
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class PixelKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(PixelKillTest, DropsThePixelsThatTheKillOrTheAlphaTestRemoves) {
    const KillCase& c = GetParam();
    if (c.demote && !LavapipeDemotesToHelper()) GTEST_SKIP() << "the device can't demote to helper invocations";
    Features features;
    features.demote_to_helper_invocation_ = c.demote;
    std::vector<mc::Triple> program;
    if (c.kill_instruction) program.push_back(KillWhenAbove(1, 2));
    program.push_back(Export(0, 0));
    std::vector<FixtureVertex> vertices;
    for (uint32_t x = 0; x < 2; ++x) {
        AddRectangle(vertices, 2, 1, x, 0, x + 1, 1, 0.0f,
                     {{0.5f, 0.5f, 0.5f, 0.5f}, {float(x), 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    }
    GraphicsDraw draw =
        DrawOf(vertices, TranslatePixel(program, PixelModification(0b111, 3, c.depth_stencil_mode), features), 2, 1);
    draw.system_constants[kFlagsWord] = c.alpha_test_function << 16;
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared)};
    if (c.depth_stencil_mode) draw.depth = DepthTarget{};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t x = 0; x < 2; ++x) {
        const Float4 expected = c.kept[x] ? Float4{0.5f, 0.5f, 0.5f, 0.5f} : kCleared;
        EXPECT_EQ(run.colors[0].Color(x, 0), expected) << "column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelKillTest,
    ::testing::Values(
        KillCase{"AKilledPixelIsDroppedBeforeItsColourIsWritten", true, 0, 7, false, {true, false}},
        KillCase{"ADemotedPixelIsDroppedToo", true, 0, 7, true, {true, false}},
        KillCase{"ANeverPassingAlphaTestDropsEveryPixel", false, 0, 0, false, {false, false}},
        // The early depth hint leaves a shader that can't kill without the
        // alpha test; one with a kill instruction keeps it.
        KillCase{"TheEarlyDepthHintDropsTheAlphaTestOfAShaderWithoutKill", false, 1, 0, false, {true, true}},
        KillCase{"TheEarlyDepthHintKeepsTheAlphaTestOfAShaderThatKills", true, 1, 0, false, {false, false}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST(PixelKill, OnlyColourTarget0IsAlphaTested) {
    std::vector<FixtureVertex> vertices;
    AddRectangle(vertices, 1, 1, 0, 0, 1, 1, 0.0f, {{0.5f, 0.5f, 0.5f, 0.0f}});
    GraphicsDraw draw = DrawOf(vertices, TranslatePixel({Export(1, 0)}, PixelModification(0b1, 1)), 1, 1);
    draw.system_constants[kFlagsWord] = 0;  // never passes
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared),
                   ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.colors[1].Color(0, 0), (Float4{0.5f, 0.5f, 0.5f, 0.0f}));
}

// ---- Colour exponent bias and gamma ----

// The piecewise-linear gamma ramp from linear, in single precision: four
// segments of slopes 4, 2, 1 and 1/2 in 8-bit steps.
float LinearToGammaModel(float x) {
    x = std::isnan(x) ? 0.0f : std::fmin(std::fmax(x, 0.0f), 1.0f);
    float scale, offset;
    if (x < 64.0f / 1023.0f) {
        scale = 1023.0f, offset = 0.0f;
    } else if (x < 128.0f / 1023.0f) {
        scale = 511.5f, offset = 32.0f / 255.0f;
    } else if (x < 512.0f / 1023.0f) {
        scale = 255.75f, offset = 64.0f / 255.0f;
    } else {
        scale = 127.875f, offset = 128.0f / 255.0f;
    }
    volatile float t = x * scale;
    t = std::trunc(t);
    t = t * (1.0f / 255.0f);
    return t + offset;
}

TEST(ColorExponentBias, ScalesAllFourComponentsOfEachTargetByItsOwnFactor) {
    const Float4 colors[4] = {{0.5f, -1.25f, 3.0f, 0.75f}, {1.0f, 2.0f, 4.0f, 8.0f}, {-2.0f, 0.25f, 100.0f, 1.0f},
                              {0.1f, 0.2f, 0.3f, 0.4f}};
    const float biases[4] = {4.0f, 0.0f, 0.5f, 1.0f / 1024.0f};
    std::vector<FixtureVertex> vertices;
    AddRectangle(vertices, 2, 2, 0, 0, 2, 2, 0.0f, {colors[0], colors[1], colors[2], colors[3]});
    GraphicsDraw draw = DrawOf(
        vertices, TranslatePixel({Export(0, 0), Export(1, 1), Export(2, 2), Export(3, 3)}, PixelModification(0xF, 4)),
        2, 2);
    for (uint32_t t = 0; t < 4; ++t) {
        draw.system_constants[kColorExpBiasWord + t] = Bits(biases[t]);
        draw.colors.push_back(ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared));
    }
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t t = 0; t < 4; ++t) {
        const Float4 got = run.colors[t].Color(1, 1);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Bits(got[i]), Bits(colors[t][i] * biases[t])) << "target " << t << " component " << i;
        }
    }
}

TEST(ColorGamma, OnlyTheFlaggedTargetsGetTheirColourThroughTheRampAndAlphaStaysLinear) {
    // Values in every segment of the ramp, one past the top and one below 0.
    const std::vector<Float4> colors = {{0.03f, 0.1f, 0.3f, 0.3f}, {0.6f, 0.9f, 1.5f, 0.3f},
                                        {-0.5f, 0.0625f, 0.5f, 0.3f}, {0.125f, 0.25f, 1.0f, 0.3f}};
    // Each target reads its own interpolator and is scaled by 2 first.
    std::vector<FixtureVertex> vertices;
    AddRectangle(vertices, 2, 2, 0, 0, 2, 2, 0.0f, colors);
    GraphicsDraw draw = DrawOf(
        vertices, TranslatePixel({Export(0, 0), Export(1, 1), Export(2, 2), Export(3, 3)}, PixelModification(0xF, 4)),
        2, 2);
    for (uint32_t t = 0; t < 4; ++t) {
        draw.system_constants[kColorExpBiasWord + t] = Bits(2.0f);
        draw.colors.push_back(ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared));
    }
    for (uint32_t gamma_targets : {0b0100u, 0b1011u}) {
        draw.system_constants[kFlagsWord] = kAlphaTestAlways;
        for (uint32_t t = 0; t < 4; ++t) {
            if (gamma_targets >> t & 1) draw.system_constants[kFlagsWord] |= GammaFlag(t);
        }
        const GraphicsRun run = RunDrawOnLavapipe(draw);
        ASSERT_TRUE(run.ran) << run.error;
        for (uint32_t t = 0; t < 4; ++t) {
            const Float4 got = run.colors[t].Color(0, 1);
            const bool gamma = gamma_targets >> t & 1;
            for (uint32_t i = 0; i < 3; ++i) {
                const float linear = colors[t][i] * 2.0f;
                EXPECT_EQ(got[i], gamma ? LinearToGammaModel(linear) : linear)
                    << "targets " << gamma_targets << ", target " << t << " component " << i;
            }
            EXPECT_EQ(got[3], 0.6f) << "targets " << gamma_targets << ", target " << t << " alpha";
        }
    }
}

// ---- Depth through 20e4 ----

// A guest depth d (0 to below 2) on the 20e4 grid: 20 mantissa bits, a
// 4-bit exponent biased by 15, steps of 2^-34 below 2^-14.
double On20e4Grid(double d, bool round) {
    int exponent;
    std::frexp(d, &exponent);  // d = f * 2^exponent, f in [0.5, 1)
    const double step = d < std::ldexp(1.0, -14) ? std::ldexp(1.0, -34) : std::ldexp(1.0, exponent - 1 - 20);
    const double steps = d / step;
    return (round ? std::nearbyint(steps) : std::floor(steps)) * step;
}

// The host depth is half the guest's: the interpolated host depth is
// doubled, clamped to 1, put on the grid and halved back.
float InterpolatedDepthModel(float z, bool round) {
    return float(On20e4Grid(std::fmin(2.0 * double(z), 1.0), round) / 2.0);
}

TEST(Depth20e4, TheModelRoundsOnTheGridAsWorkedOut) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(On20e4Grid(1.0 + std::ldexp(1.0, -21), false), 1.0);
    EXPECT_EQ(On20e4Grid(1.0 + std::ldexp(1.0, -21), true), 1.0);  // a tie goes to the even step
    EXPECT_EQ(On20e4Grid(1.0 + 3 * std::ldexp(1.0, -21), true), 1.0 + std::ldexp(1.0, -19));
    EXPECT_EQ(On20e4Grid(1.0 - std::ldexp(1.0, -25), true), 1.0);
    EXPECT_EQ(On20e4Grid(1.0 - std::ldexp(1.0, -25), false), 1.0 - std::ldexp(1.0, -21));
    EXPECT_EQ(InterpolatedDepthModel(0.75f, true), 0.5f);
}

// Guest depths (twice the host's) at the edges of the format.
std::vector<float> DepthSamples() {
    std::vector<double> guest = {
        0.0,
        std::ldexp(1.0, -20),                           // below the normals: a whole number of steps
        3 * std::ldexp(1.0, -34),                       // three of the smallest steps
        3 * std::ldexp(1.0, -16),                       // the top octave below the normals
        std::ldexp(1.0, -15) + 3 * std::ldexp(1.0, -35),  // a tie there
        std::ldexp(1.0, -14),                           // the smallest normal
        std::ldexp(1.0, -14) + std::ldexp(1.0, -35),    // a tie above it
        std::ldexp(1.0, -14) + 3 * std::ldexp(1.0, -35),
        0.25, 0.2, 0.6, 1.0 / 3.0,
        1.0 + 0.0,
        0.5 + std::ldexp(1.0, -22),                     // half a step above 0.5: a tie
        0.5 + 3 * std::ldexp(1.0, -22),                 // one and a half steps: a tie to the even step up
        0.5 + std::ldexp(1.0, -23),                     // a quarter step
        0.5 + 3 * std::ldexp(1.0, -23),                 // three quarters
        1.0 - std::ldexp(1.0, -25),                     // rounds up into the next exponent
        1.25, 1.999,                                    // clamped to 1
    };
    std::vector<float> host;
    for (double d : guest) host.push_back(float(d / 2.0));
    return host;
}

struct DepthModeCase {
    const char* name;
    uint32_t mode;
    uint32_t samples;
};
void PrintTo(const DepthModeCase& c, std::ostream* out) { *out << c.name; }

class Depth20e4Test : public ::testing::TestWithParam<DepthModeCase> {};

TEST_P(Depth20e4Test, TheInterpolatedDepthOfEverySampleIsStoredOnTheGrid) {
    const DepthModeCase& c = GetParam();
    const std::vector<float> depths = DepthSamples();
    const uint32_t width = uint32_t(depths.size());
    std::vector<FixtureVertex> vertices;
    for (uint32_t x = 0; x < width; ++x) AddRectangle(vertices, width, 1, x, 0, x + 1, 1, depths[x], {});
    GraphicsDraw draw = DrawOf(vertices, TranslatePixel({mc::AluNop()}, PixelModification(0, 1, c.mode)), width, 1);
    draw.samples = c.samples;
    draw.system_constants[kFlagsWord] = kAlphaTestAlways | (c.samples == 4 ? kFourSamples : 0);
    draw.depth = DepthTarget{};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t s = 0; s < c.samples; ++s) {
            EXPECT_EQ(run.depth.Float(x, 0, s, 0), InterpolatedDepthModel(depths[x], c.mode == 3))
                << "host depth " << depths[x] << " (bits " << std::hex << Bits(depths[x]) << ") sample " << s;
        }
    }
}

TEST_P(Depth20e4Test, ADepthTheShaderWritesIsStoredOnTheGridHalved) {
    const DepthModeCase& c = GetParam();
    const std::vector<float> depths = {0.0f, 0.5f + 0x1p-22f, 0.5f + 0x3p-22f, 0.3f, 1.0f, 0x3p-34f, 1.0f - 0x1p-25f};
    const uint32_t width = uint32_t(depths.size());
    std::vector<FixtureVertex> vertices;
    for (uint32_t x = 0; x < width; ++x) {
        AddRectangle(vertices, width, 1, x, 0, x + 1, 1, 0.25f, {{depths[x], 0.0f, 0.0f, 0.0f}});
    }
    GraphicsDraw draw =
        DrawOf(vertices, TranslatePixel({Export(kDepthExport, 0, "x")}, PixelModification(0b1, 1, c.mode)), width, 1);
    draw.samples = c.samples;
    draw.system_constants[kFlagsWord] = kAlphaTestAlways | (c.samples == 4 ? kFourSamples : 0);
    draw.depth = DepthTarget{};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t s = 0; s < c.samples; ++s) {
            EXPECT_EQ(run.depth.Float(x, 0, s, 0), float(On20e4Grid(depths[x], c.mode == 3) / 2.0))
                << "written depth " << depths[x] << " sample " << s;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Depth20e4Test,
                         ::testing::Values(DepthModeCase{"TruncatingOneSample", 2, 1},
                                           DepthModeCase{"RoundingOneSample", 3, 1},
                                           DepthModeCase{"TruncatingFourSamples", 2, 4},
                                           DepthModeCase{"RoundingFourSamples", 3, 4}),
                         [](const ::testing::TestParamInfo<DepthModeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Depth20e4, WithoutA20e4ModeTheDepthIsTheHostsOwn) {
    const float z = 0.3f;
    std::vector<FixtureVertex> vertices;
    AddRectangle(vertices, 1, 1, 0, 0, 1, 1, z, {});
    GraphicsDraw draw = DrawOf(vertices, TranslatePixel({mc::AluNop()}, PixelModification(0, 1, 0)), 1, 1);
    draw.depth = DepthTarget{};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.depth.Float(0, 0, 0, 0), z);
    ASSERT_NE(InterpolatedDepthModel(z, false), z);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
