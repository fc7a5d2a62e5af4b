// Kills drawn on the software Vulkan driver: a translated pixel shader kills
// by one scalar or vector comparison, by demotion or by its kill flag, and
// the pixel keeps the target's clear value exactly when the model says so;
// a kill first flushes the memory export written before it.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Float4 kCleared{-7.0f, -7.0f, -7.0f, -7.0f};
const Float4 kColor{0.25f, 0.5f, 0.75f, 1.0f};

// System constant words: "flags" (the alpha test function in bits 16-18, 7
// passing always) and the four colour exponent factors.
constexpr size_t kSystemConstantWords = 126, kColorExpBiasWord = 72;

// The 2x2 target drawn with `fragment` over interpolators 0-2 = kColor, r1
// and r2, every fragment getting exactly those values.
GraphicsDraw KillDraw(std::vector<uint32_t> fragment, const Float4& r1, const Float4& r2) {
    GraphicsDraw draw;
    std::string log;
    draw.vertex_module = FixtureVertexShader(FullScreenTriangle({kColor, r1, r2}), &log);
    EXPECT_FALSE(draw.vertex_module.empty()) << log;
    draw.fragment_module = std::move(fragment);
    draw.width = draw.height = 2;
    draw.system_constants.assign(kSystemConstantWords, 0);
    draw.system_constants[0] = 7u << 16;
    for (size_t i = 0; i < 4; ++i) draw.system_constants[kColorExpBiasWord + i] = std::bit_cast<uint32_t>(1.0f);
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT, kCleared)};
    return draw;
}

// The pixel translation of `program` with interpolators 0-2 in registers
// 0-2, or no words when it is invalid or spirv-val rejects it.
std::vector<uint32_t> TranslateKillProgram(const std::vector<uint32_t>& program,
                                           const SpirvShaderTranslator::Features& features) {
    const Translated translated = Translate(program, kivo::graphics::kPixelShader, 0b111 | uint64_t(3) << 32, features);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    if (!translated.valid || !validation.ok) return {};
    return translated.module.words();
}

mc::Triple ColorFromR0() {
    mc::Alu color;
    color.is_export = true;
    color.vector_op = 2;
    color.vector_dest = 0;  // oC0 = r0
    color.vector_mask = "xyzw";
    return mc::Encode(color);
}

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
    const auto program = mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aa"})},
                                      {mc::Encode(kill), ColorFromR0()});
    SpirvShaderTranslator::Features features;
    features.demote_to_helper_invocation_ = demote;
    std::vector<uint32_t> fragment = TranslateKillProgram(program, features);
    ASSERT_FALSE(fragment.empty());
    const GraphicsRun run = RunDrawOnLavapipe(KillDraw(std::move(fragment), t.r1, t.r2));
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

// ---- A kill flushes the pending memory export ----

// eA = c0 * c1 + c2 (c0 zero: eA = c2), eM0 = c3, kill_gt r1, r2, eM1 = c4,
// oC0 = r0, with fragment stores:
// the export written before the kill reaches memory even when the pixel dies
// there, the one written after it only from a pixel that survives.
constexpr uint32_t kStreamBase = 32, kStreamIndex = 2;  // dwords, elements
constexpr uint32_t kFill = 0xAAAAAAAA;

uint32_t Marked(uint32_t n) { return 0x4B000000u | n; }  // the float 2^23 + n

struct ExportKillCase {
    const char* name;
    Float4 r1;  // against r2 = 0
    bool killed;
};
void PrintTo(const ExportKillCase& c, std::ostream* os) { *os << c.name; }

class KillExportOnLavapipeTest : public ::testing::TestWithParam<std::tuple<ExportKillCase, bool>> {};

TEST_P(KillExportOnLavapipeTest, TheExportWrittenBeforeTheKillReachesMemory) {
    const auto& [t, demote] = GetParam();
    if (demote && !LavapipeDemotesToHelper()) GTEST_SKIP() << "the device can't demote to helper invocations";
    auto move = [](uint32_t export_register, uint32_t constant) {
        mc::Alu alu;
        alu.is_export = true;
        alu.vector_op = 2;  // max c, c
        alu.vector_dest = export_register;
        alu.vector_mask = "xyzw";
        alu.sources[0] = alu.sources[1] = mc::C(constant);
        return mc::Encode(alu);
    };
    mc::Alu kill;
    kill.vector_op = 25;  // kill_gt
    kill.sources[0] = mc::R(1);
    kill.sources[1] = mc::R(2);
    const auto program = mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aaaaa"})},
        {ExportAddressMad(mc::C(0), mc::C(1), 2), move(33, 3), mc::Encode(kill), move(34, 4), ColorFromR0()});
    SpirvShaderTranslator::Features features;
    features.fragment_stores_and_atomics_ = true;
    features.demote_to_helper_invocation_ = demote;
    std::vector<uint32_t> fragment = TranslateKillProgram(program, features);
    ASSERT_FALSE(fragment.empty());
    GraphicsDraw draw = KillDraw(std::move(fragment), t.r1, {0, 0, 0, 0});
    // 32-bit float elements (format 36) from element kStreamIndex, limit 8.
    const uint32_t zero[4] = {0, 0, 0, 0};
    const uint32_t c2[4] = {(1u << 30) | kStreamBase, Marked(kStreamIndex), Marked(36 << 8), Marked(8)};
    const uint32_t c3[4] = {std::bit_cast<uint32_t>(1.5f), 0, 0, 0};
    const uint32_t c4[4] = {std::bit_cast<uint32_t>(-2.5f), 0, 0, 0};
    for (const uint32_t* c : {zero, zero, c2, c3, c4}) {
        draw.pixel_float_constants.insert(draw.pixel_float_constants.end(), c, c + 4);
    }
    draw.guest_memory = {std::vector<uint32_t>(64, kFill)};
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    const std::vector<uint32_t>& memory = run.guest_memory[0];
    const uint32_t first = kStreamBase + kStreamIndex;
    EXPECT_EQ(memory[first], std::bit_cast<uint32_t>(1.5f)) << "eM0, written before the kill";
    EXPECT_EQ(memory[first + 1], t.killed ? kFill : std::bit_cast<uint32_t>(-2.5f)) << "eM1, written after it";
    EXPECT_EQ(memory[first - 1], kFill);
    EXPECT_EQ(memory[first + 2], kFill);
    EXPECT_EQ(run.colors[0].Color(0, 0), t.killed ? kCleared : kColor);
}

const ExportKillCase kExportKillCases[] = {
    {"AKilledPixelExportsOnlyWhatItWroteBeforeTheKill", {1, 0, 0, 0}, true},
    {"ASurvivingPixelExportsBothAtTheEnd", {0, 0, 0, 0}, false},
};

INSTANTIATE_TEST_SUITE_P(Table, KillExportOnLavapipeTest,
                         ::testing::Combine(::testing::ValuesIn(kExportKillCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "ByDemotion" : "ByFlag");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
