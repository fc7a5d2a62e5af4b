// Kills drawn on the software Vulkan driver: a translated pixel shader kills
// by one scalar or vector comparison, by demotion or by its kill flag, and
// the pixel keeps the target's clear value exactly when the model says so.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Float4 kCleared{-7.0f, -7.0f, -7.0f, -7.0f};
const Float4 kColor{0.25f, 0.5f, 0.75f, 1.0f};

// System constant words: "flags" (the alpha test function in bits 16-18, 7
// passing always) and the four colour exponent factors.
constexpr size_t kSystemConstantWords = 126, kColorExpBiasWord = 72;

struct KillCase {
    const char* name;
    bool vector;
    uint32_t op;  // scalar 35-39 on r1.x, or vector 24-27 of r1 against r2
    Float4 r1, r2;
    bool killed;
};

class KillOnLavapipeTest : public ::testing::TestWithParam<std::tuple<KillCase, bool>> {};

TEST_P(KillOnLavapipeTest, TheKilledPixelKeepsTheClearValue) {
    const auto& [t, demote] = GetParam();
    if (demote && !LavapipeDemotesToHelper()) GTEST_SKIP() << "the device can't demote to helper invocations";
    mc::Alu kill;
    kill.vector_op = t.vector ? t.op : 0;
    if (t.vector) {
        kill.sources[0] = mc::R(1);
        kill.sources[1] = mc::R(2);
    } else {
        kill.scalar_op = t.op;
        kill.sources[2] = mc::R(1, "x");
    }
    mc::Alu color;
    color.is_export = true;
    color.vector_op = 2;
    color.vector_dest = 0;  // oC0 = r0
    color.vector_mask = "xyzw";
    const auto program = mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aa"})},
                                      {mc::Encode(kill), mc::Encode(color)});
    SpirvShaderTranslator::Features features;
    features.demote_to_helper_invocation_ = demote;
    // Interpolators 0-2 into registers 0-2.
    const Translated translated =
        Translate(program, kivo::graphics::kPixelShader, 0b111 | uint64_t(3) << 32, features);
    ASSERT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    ASSERT_TRUE(validation.ok) << validation.output;

    GraphicsDraw draw;
    std::string log;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({kColor, t.r1, t.r2}), &log);
    ASSERT_FALSE(draw.vertex_module.empty()) << log;
    draw.fragment_module = translated.module.words();
    draw.width = draw.height = 2;
    draw.system_constants.assign(kSystemConstantWords, 0);
    draw.system_constants[0] = 7u << 16;
    for (size_t i = 0; i < 4; ++i) draw.system_constants[kColorExpBiasWord + i] = std::bit_cast<uint32_t>(1.0f);
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 2; ++x) EXPECT_EQ(run.colors[0].Color(x, y), t.killed ? kCleared : kColor);
    }
}

const KillCase kKillCases[] = {
    {"KillsEqOnZero", false, 35, {0, 9, 9, 9}, {}, true},
    {"KillsEqOnNegativeZero", false, 35, {-0.0f, 9, 9, 9}, {}, true},
    {"KillsEqKeepsNaN", false, 35, {kNaN, 0, 0, 0}, {}, false},
    {"KillsGtOnAPositive", false, 36, {0.5f, 0, 0, 0}, {}, true},
    {"KillsGtKeepsZero", false, 36, {0, 1, 1, 1}, {}, false},
    {"KillsGeOnZero", false, 37, {0, 0, 0, 0}, {}, true},
    {"KillsGeKeepsANegative", false, 37, {-1, 1, 1, 1}, {}, false},
    {"KillsNeOnNaN", false, 38, {kNaN, 0, 0, 0}, {}, true},
    {"KillsNeKeepsZero", false, 38, {0, 1, 1, 1}, {}, false},
    {"KillsOneOnOne", false, 39, {1, 0, 0, 0}, {}, true},
    {"KillsOneKeepsZero", false, 39, {0, 1, 1, 1}, {}, false},
    {"KillEqOnOneEqualComponent", true, 24, {1, 2, 3, 4}, {5, 6, 3, 8}, true},
    {"KillEqKeepsAllDifferent", true, 24, {1, 2, 3, kNaN}, {5, 6, 7, kNaN}, false},
    {"KillGtOnOneGreaterComponent", true, 25, {1, 2, 3, 4}, {1, 2, 3, 3.5f}, true},
    {"KillGeKeepsAllLess", true, 26, {0, 1, 2, 3}, {1, 2, 3, 4}, false},
    {"KillNeOnANaN", true, 27, {1, 2, kNaN, 4}, {1, 2, kNaN, 4}, true},
    {"KillNeKeepsEqualVectors", true, 27, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
};

INSTANTIATE_TEST_SUITE_P(Table, KillOnLavapipeTest,
                         ::testing::Combine(::testing::ValuesIn(kKillCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "ByDemotion" : "ByFlag");
                         });

}  // namespace
}  // namespace spirv_translator_test
