// The interface of a shader pair and the modification word a translation is
// made under, from the registers and the analyses.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "graphics/shader_cache/shader_keys.h"

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

using native::ComputeInterface;
using native::InterfaceInputs;
using native::ModificationWord;
using native::ShaderCache;
using native::ShaderStage;
using native::TranslationKey;

// Stands for "no parameter generation" both in the expected interface and in the keys below. Zero
// could not do this, because interpolator 0 is a real index.
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kParamGen = 0x40000;  // program control bit 18

// Program control with the pixel stage's register count field (bits 8-13).
constexpr uint32_t PixelCount(uint32_t count_minus_one) { return count_minus_one << 8; }
// Context misc with the parameter-generation interpolator (bits 8-15).
constexpr uint32_t GeneratedInto(uint32_t interpolator) { return interpolator << 8; }

// One row of the interface table. Rows are filled by position, so reordering these fields or those
// of the inputs changes what each row means.
struct InterfaceCase {
    // Becomes the last part of the test's name, so gtest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    // In row order: program control, context misc, whether registers are addressed dynamically,
    // the static register bound, and the mask of interpolators the vertex shader writes.
    InterfaceInputs inputs;
    uint32_t mask;
    uint32_t param_gen;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the type.
// Without it a failure would dump the row's raw bytes.
void PrintTo(const InterfaceCase& c, std::ostream* out) { *out << c.name; }

class InterfaceTest : public testing::TestWithParam<InterfaceCase> {};

// Both list flags must stay false for each row, including those with parameter generation on.
TEST_P(InterfaceTest, GivesTheInterpolatorsBothShadersUse) {
    const InterfaceCase& c = GetParam();
    const ShaderCache::Interface interface = ComputeInterface(c.inputs);
    EXPECT_EQ(interface.interpolator_mask, c.mask);
    EXPECT_EQ(interface.param_gen_interpolator, c.param_gen);
    EXPECT_FALSE(interface.point_list);
    EXPECT_FALSE(interface.rectangle_list);
}

// The expected mask has one bit per register, at most 16, ANDed with what the vertex shader
// writes. The count is the static bound; with dynamic addressing it is the larger of that bound
// and the program control field plus one, so a field of 7 with bound 4 gives 8 registers and 0xFF.
// Parameter generation clears its own bit: four registers give 0xF, and interpolator 2 leaves 0xB.
// An index equal to the count lies past the last register and yields kNone, which also covers
// index 0 with no registers.
INSTANTIATE_TEST_SUITE_P(
    Registers, InterfaceTest,
    testing::Values(
        InterfaceCase{"StaticBoundGivesTheRegisters", {PixelCount(9), 0, false, 4, 0xFFFF}, 0xF, kNone},
        InterfaceCase{"OnlyWhatTheVertexShaderWrites", {0, 0, false, 4, 0x5}, 0x5, kNone},
        InterfaceCase{"DynamicAddressingTakesTheProgramControlCount", {PixelCount(7), 0, true, 4, 0xFFFF}, 0xFF, kNone},
        InterfaceCase{"DynamicAddressingKeepsALargerStaticBound", {PixelCount(1), 0, true, 5, 0xFFFF}, 0x1F, kNone},
        InterfaceCase{"MoreThanSixteenDynamicRegistersGiveSixteenBits", {PixelCount(30), 0, true, 4, 0xFFFFFFFF},
                      0xFFFF, kNone},
        InterfaceCase{"MoreThanSixteenStaticRegistersGiveSixteenBits", {0, 0, false, 20, 0xFFFFFFFF}, 0xFFFF, kNone},
        InterfaceCase{"ParameterGenerationTakesItsInterpolatorOut", {kParamGen, GeneratedInto(2), false, 4, 0xFF},
                      0xB, 2},
        InterfaceCase{"ParameterGenerationAtTheCountIsNone", {kParamGen, GeneratedInto(4), false, 4, 0xFF}, 0xF,
                      kNone},
        InterfaceCase{"ParameterGenerationOffIgnoresTheContext", {0, GeneratedInto(1), false, 4, 0xFF}, 0xF, kNone},
        InterfaceCase{"NoRegistersNoInterpolators", {kParamGen, GeneratedInto(0), false, 0, 0xFF}, 0, kNone}),
    [](const testing::TestParamInfo<InterfaceCase>& info) { return std::string(info.param.name); });

struct ModificationCase {
    const char* name;
    TranslationKey key;
    // With dynamic addressing the word carries a register count; without it that field stays zero,
    // however many registers the key has.
    bool indexed;
    // Lower limit for that count, used as it is, while the key's register count has one added
    // first.
    uint32_t bound;
    uint64_t word;
};
void PrintTo(const ModificationCase& c, std::ostream* out) { *out << c.name; }

class ModificationTest : public testing::TestWithParam<ModificationCase> {};

TEST_P(ModificationTest, PlacesTheKeysFieldsForTheTranslator) {
    const ModificationCase& c = GetParam();
    EXPECT_EQ(ModificationWord(c.key, c.indexed, c.bound), c.word);
}

// Vertex keys here carry neither parameter generation nor a point list, so only the registers,
// mask and rectangle flag shape the word.
TranslationKey Vertex(uint32_t registers, uint32_t mask, bool rectangle = false) {
    return TranslationKey{ShaderStage::kVertex, 1, registers, mask, kNone, false, rectangle};
}
TranslationKey Pixel(uint32_t registers, uint32_t mask, uint32_t param_gen = kNone, bool point = false) {
    return TranslationKey{ShaderStage::kPixel, 1, registers, mask, param_gen, point, false};
}

// Both stages keep the mask in the low 16 bits, so 0x1234F becomes 0x234F. The dynamic count is
// the larger of registers plus one and the bound, placed at bit 17 for vertex and bit 32 for
// pixel: 2 registers with bound 9 give 9. The vertex field has eight bits, so 300 registers give
// 301, which wraps to 45. For pixel, bit 40 turns parameter generation on, its interpolator starts
// at bit 41, and bit 45 marks a point list. Interpolator 15 fills bits 41 to 44 without reaching
// bit 45.
INSTANTIATE_TEST_SUITE_P(
    Stages, ModificationTest,
    testing::Values(
        ModificationCase{"VertexKeepsTheLowSixteenMaskBits", Vertex(5, 0x1234F), false, 3, 0x234F},
        ModificationCase{"VertexStaticAddressingHasNoRegisterCount", Vertex(40, 0), false, 9, 0},
        ModificationCase{"VertexDynamicCountIsOneMoreThanTheRegisterCount", Vertex(5, 0), true, 3, 6ull << 17},
        ModificationCase{"VertexDynamicCountKeepsALargerBound", Vertex(2, 0), true, 9, 9ull << 17},
        ModificationCase{"VertexDynamicCountTruncatesToEightBits", Vertex(300, 0), true, 0, 45ull << 17},
        ModificationCase{"RectangleListIsTheRectangleVariant", Vertex(0, 0x3, true), false, 0, 0xA00000003ull},
        ModificationCase{"PixelDynamicCountAtBit32", Pixel(7, 0xF), true, 2, 0xFull | 8ull << 32},
        ModificationCase{"PixelParameterGenerationWithPointList", Pixel(0, 0xB, 2, true), false, 0,
                         0xBull | 1ull << 40 | 2ull << 41 | 1ull << 45},
        ModificationCase{"PixelParameterGenerationFifteen", Pixel(0, 0, 15), false, 0, 1ull << 40 | 15ull << 41},
        ModificationCase{"PixelPointListWithoutParameterGenerationIsDropped", Pixel(0, 0x1, kNone, true), false, 0,
                         0x1}),
    [](const testing::TestParamInfo<ModificationCase>& info) { return std::string(info.param.name); });

TEST(TranslationKey, ThePixelStageIgnoresTheRectangleList) {
    ShaderCache::Interface rectangle;
    rectangle.rectangle_list = true;
    // Equal keys let a pixel shader share one translation between rectangle lists and other
    // primitives.
    EXPECT_EQ(native::MakeTranslationKey(ShaderStage::kPixel, 7, 2, rectangle),
              native::MakeTranslationKey(ShaderStage::kPixel, 7, 2, ShaderCache::Interface{}));
    // The vertex stage does need separate keys, since a rectangle list selects another variant in
    // its modification word.
    EXPECT_NE(native::MakeTranslationKey(ShaderStage::kVertex, 7, 2, rectangle),
              native::MakeTranslationKey(ShaderStage::kVertex, 7, 2, ShaderCache::Interface{}));
}

TEST(TranslationKey, KeysWhoseHashedFieldsOverlapStayApart) {
    // Register count 256 and interpolator bit 0 land on the same hashed bit.
    const TranslationKey a{ShaderStage::kVertex, 1, 256, 0, kNone, false, false};
    const TranslationKey b{ShaderStage::kVertex, 1, 0, 1, kNone, false, false};
    // The set falls back on key equality when hashes collide, so equality must compare the full
    // fields and not the hash. Otherwise the second key would be dropped as a duplicate and the
    // size would be 1.
    std::unordered_set<TranslationKey, native::TranslationKeyHash> keys{a, b};
    EXPECT_EQ(keys.size(), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test
