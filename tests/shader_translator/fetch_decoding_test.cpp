// Vertex and texture fetch decoding: result swizzles, the mini fetch's fields
// from the last full fetch, texture opcodes by dimension, and the used result
// components.
#include <gtest/gtest.h>

#include <string>

#include "graphics/pipeline/shader/shader_translator.h"
#include "shader_translator/shader_fixture.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::DecodedResult;
using kivo::graphics::DecodedTextureFetch;
using kivo::graphics::DecodedVertexFetch;
using kivo::graphics::IndexMode;
using kivo::graphics::OperandSource;
using kivo::graphics::ResultTarget;
using kivo::graphics::ShaderTranslator;

// The selectors are packed three bits each, with x in the lowest bits. Constants count as written,
// so only the value 7 clears a bit of the mask.
TEST(FetchResult, EachThreeBitSelectorTakesAComponentAConstantOrNothing) {
    // x <- w (3), y <- 0 (4), z <- 1 (5), w <- 0 (6); then one with w unwritten (7).
    DecodedResult result;
    ShaderTranslator::ParseFetchResult(12, 3 | (4 << 3) | (5 << 6) | (6 << 9), true, result);
    EXPECT_EQ(result.target, ResultTarget::kRegister);
    EXPECT_EQ(result.index, 12u);
    EXPECT_EQ(result.index_mode, IndexMode::kLoopIndex);
    EXPECT_EQ(result.write_mask, 0xFu);
    EXPECT_EQ(result.components[0], 3u);
    EXPECT_EQ(result.components[1], 4u);
    EXPECT_EQ(result.components[2], 5u);
    // Selector 6 is another way to encode zero and is folded into 4, so later code needs to know
    // just one value for that constant.
    EXPECT_EQ(result.components[3], 4u);

    DecodedResult masked;
    ShaderTranslator::ParseFetchResult(1, 0 | (1 << 3) | (7 << 6) | (7 << 9), false, masked);
    EXPECT_EQ(masked.write_mask, 0b0011u);
    // An unwritten component is set to 4, the constant 0, and not to the raw 7. Whether it is
    // written must therefore be read from the mask and not from the selector.
    EXPECT_EQ(masked.components[2], 4u);
    EXPECT_EQ(masked.index_mode, IndexMode::kAbsolute);
}

// The fields have mostly different, nonzero values, so that a field read from the wrong bits is
// likely to show. Offset and exponent are negative to check that the sign is extended.
TEST(VertexFetchDecoding, AFullFetchDecodesEveryFieldOfItsOwnWords) {
    mc::VertexFetch full{.dest = 3,
                         .dest_swizzle = "xyz1",
                         .address_register = 7,
                         .address_relative = true,
                         .address_component = 2,
                         .slot = 10,
                         .stride = 4,
                         .offset = -3,
                         .format = 38,
                         .is_signed = true,
                         .is_integer = true,
                         .signed_normalization = true,
                         .round_index = true,
                         .exp_adjust = -2,
                         .prefetch_count_minus_one = 5,
                         .predicated = true,
                         .predicate_sense = true};
    const mc::Triple words = mc::Encode(full);
    // A full fetch takes nothing from the last full fetch, so zeros are enough here.
    const uint32_t none[3] = {};
    DecodedVertexFetch fetch;
    // The result tells a full fetch from a mini fetch: true here, false for the mini fetch in the
    // next test.
    EXPECT_TRUE(ShaderTranslator::ParseVertexFetchInstruction(words.data(), none, fetch));
    EXPECT_STREQ(fetch.op_name, "vfetch_full");
    EXPECT_FALSE(fetch.mini);
    EXPECT_TRUE(fetch.predicated);
    EXPECT_TRUE(fetch.predicate_sense);
    EXPECT_EQ(fetch.result.index, 3u);
    EXPECT_EQ(fetch.result.components[3], 5u);
    // Operand 0 is the address, a single register component, and operand 1 is the fetch constant.
    // The other tests rely on this order.
    EXPECT_EQ(fetch.operand_count, 2u);
    EXPECT_EQ(fetch.operands[0].source, OperandSource::kTemporaryRegister);
    EXPECT_EQ(fetch.operands[0].index, 7u);
    EXPECT_EQ(fetch.operands[0].index_mode, IndexMode::kLoopIndex);
    EXPECT_EQ(fetch.operands[0].component_count, 1u);
    EXPECT_EQ(fetch.operands[0].components[0], 2u);
    EXPECT_EQ(fetch.operands[1].source, OperandSource::kVertexFetchConstant);
    // This is the slot as encoded. The disassembly prints it counted down from 95, as vf85.
    EXPECT_EQ(fetch.operands[1].index, 10u);
    EXPECT_EQ(fetch.stride, 4u);
    EXPECT_EQ(fetch.offset, -3);
    EXPECT_EQ(fetch.format, 38u);
    EXPECT_EQ(fetch.exp_adjust, -2);
    EXPECT_EQ(fetch.prefetch_count_minus_one, 5u);
    EXPECT_TRUE(fetch.round_index);
    EXPECT_TRUE(fetch.is_signed);
    EXPECT_TRUE(fetch.is_integer);
    EXPECT_EQ(fetch.signed_normalization_mode, 1u);
}

// The two encodings disagree on purpose. Address register 6 against 1, slot 10 against 3 and
// stride 4 against 9 must come out with the full fetch's values, while offset, format and
// destination must be the mini fetch's own.
TEST(VertexFetchDecoding, AMiniFetchTakesAddressSlotStrideAndRoundingFromTheLastFullFetch) {
    const mc::Triple full = mc::Encode(
        mc::VertexFetch{.address_register = 6, .address_component = 1, .slot = 10, .stride = 4, .round_index = true});
    const mc::Triple mini = mc::Encode(mc::VertexFetch{
        .dest = 2, .address_register = 1, .slot = 3, .stride = 9, .offset = 2, .format = 36, .mini = true});
    DecodedVertexFetch fetch;
    EXPECT_FALSE(ShaderTranslator::ParseVertexFetchInstruction(mini.data(), full.data(), fetch));
    EXPECT_STREQ(fetch.op_name, "vfetch_mini");
    EXPECT_EQ(fetch.operands[0].index, 6u);
    EXPECT_EQ(fetch.operands[0].components[0], 1u);
    EXPECT_EQ(fetch.operands[1].index, 10u);
    EXPECT_EQ(fetch.stride, 4u);
    EXPECT_TRUE(fetch.round_index);
    EXPECT_EQ(fetch.offset, 2);
    EXPECT_EQ(fetch.format, 36u);
    EXPECT_EQ(fetch.result.index, 2u);
}

TEST(VertexFetchDecoding, TheSlotIsTheGroupTimesThreePlusTheSubSlot) {
    const uint32_t none[3] = {};
    // The list covers the step from one group to the next, where slot 2 is group 0 with sub-slot 2
    // and slot 3 is group 1 with sub-slot 0. It ends with the last group: 31 * 3 + 2 = 95.
    for (const uint32_t slot : {0u, 1u, 2u, 3u, 94u, 95u}) {
        DecodedVertexFetch fetch;
        ShaderTranslator::ParseVertexFetchInstruction(mc::Encode(mc::VertexFetch{.slot = slot}).data(), none, fetch);
        EXPECT_EQ(fetch.operands[1].index, slot);
    }
    // A sub-slot of 3 in the last group names slot 96.
    const uint32_t words[3] = {(31u << 20) | (3u << 25), 0, 0};
    DecodedVertexFetch fetch;
    ShaderTranslator::ParseVertexFetchInstruction(words, none, fetch);
    // The words are built by hand, with the group at bit 20 and the sub-slot at bit 25. 31 * 3 + 3
    // = 96 must come out as it is, neither wrapped nor clamped, so code that uses the slot as an
    // index cannot count on it being below 96.
    EXPECT_EQ(fetch.operands[1].index, 96u);
}

// coordinate_components is the number of source components the opcode reads. has_constant also
// stands for having a result: the opcodes without a fetch constant write no register.
struct TextureOpCase {
    const char* name;
    uint32_t op;
    uint32_t dimension;
    const char* op_name;
    uint32_t coordinate_components;
    bool has_constant;
};

void PrintTo(const TextureOpCase& c, std::ostream* out) { *out << c.name; }

class TextureOpcodeTest : public testing::TestWithParam<TextureOpCase> {};

// The swizzle runs backwards, "zyx", so the first component must be 2 and the second 1. An
// identity swizzle could not show whether the selectors were read at all.
TEST_P(TextureOpcodeTest, NamesTheOpcodeByDimensionWithItsCoordinatesAndConstant) {
    const TextureOpCase& c = GetParam();
    const mc::Triple words = mc::Encode(mc::TextureFetch{.op = c.op,
                                                         .dest = 4,
                                                         .coordinate_register = 2,
                                                         .coordinate_swizzle = "zyx",
                                                         .constant = 7,
                                                         .dimension = c.dimension});
    DecodedTextureFetch fetch;
    ShaderTranslator::ParseTextureFetchInstruction(words.data(), fetch);
    EXPECT_EQ(fetch.op, c.op);
    EXPECT_STREQ(fetch.op_name, c.op_name);
    EXPECT_EQ(fetch.dimension, c.dimension);
    EXPECT_EQ(fetch.operands[0].component_count, c.coordinate_components);
    EXPECT_EQ(fetch.operands[0].index, 2u);
    EXPECT_EQ(fetch.operands[0].components[0], 2u);
    // With one coordinate the second selector is outside the component count, so nothing is
    // expected of it.
    if (c.coordinate_components > 1) {
        EXPECT_EQ(fetch.operands[0].components[1], 1u);
    }
    EXPECT_EQ(fetch.operand_count, c.has_constant ? 2u : 1u);
    if (c.has_constant) {
        EXPECT_EQ(fetch.operands[1].source, OperandSource::kTextureFetchConstant);
        EXPECT_EQ(fetch.operands[1].index, 7u);
        EXPECT_EQ(fetch.result.target, ResultTarget::kRegister);
        EXPECT_EQ(fetch.result.index, 4u);
    } else {
        // Register 4 is encoded for these opcodes as well, but the decoder must not report it as
        // written.
        EXPECT_EQ(fetch.result.target, ResultTarget::kNone);
    }
}

// The dimension usually sets both the name's suffix and the number of coordinates. getGradients is
// the exception among the opcodes with a result: at dimension 2 it has no suffix and still reads
// two components. The setters ignore the dimension too, reading one component for the LOD and
// three for a gradient.
INSTANTIATE_TEST_SUITE_P(Opcodes, TextureOpcodeTest,
                         testing::Values(TextureOpCase{"Fetch1D", 1, 0, "tfetch1D", 1, true},
                                         TextureOpCase{"Fetch2D", 1, 1, "tfetch2D", 2, true},
                                         TextureOpCase{"Fetch3D", 1, 2, "tfetch3D", 3, true},
                                         TextureOpCase{"FetchCube", 1, 3, "tfetchCube", 3, true},
                                         TextureOpCase{"BorderColorFraction2D", 16, 1, "getBCF2D", 2, true},
                                         TextureOpCase{"ComputedLodCube", 17, 3, "getCompTexLODCube", 3, true},
                                         TextureOpCase{"GradientsIgnoreTheDimension", 18, 2, "getGradients", 2, true},
                                         TextureOpCase{"Weights1D", 19, 0, "getWeights1D", 1, true},
                                         TextureOpCase{"SetLod", 24, 1, "setTexLOD", 1, false},
                                         TextureOpCase{"SetGradientH", 25, 0, "setGradientH", 3, false},
                                         TextureOpCase{"SetGradientV", 26, 1, "setGradientV", 3, false}),
                         [](const testing::TestParamInfo<TextureOpCase>& info) {
                             return std::string(info.param.name);
                         });

// The destination and constant are nonzero, so a decoder that filled in some fields before
// rejecting the opcode would be caught. A caller can recognise such an instruction by its null
// op_name, which must be checked before the name is used as a string.
TEST(TextureFetchDecoding, AnOpcodeTheUnitDoesNotHaveLeavesTheRecordAsItWas) {
    for (const uint32_t op : {2u, 15u, 20u, 31u}) {
        const mc::Triple words = mc::Encode(mc::TextureFetch{.op = op, .dest = 4, .constant = 7});
        DecodedTextureFetch fetch;
        ShaderTranslator::ParseTextureFetchInstruction(words.data(), fetch);
        EXPECT_EQ(fetch.op, 0u) << op;
        EXPECT_EQ(fetch.op_name, nullptr);
        EXPECT_EQ(fetch.operand_count, 0u);
        EXPECT_EQ(fetch.result.target, ResultTarget::kNone);
        // The untouched record is not all zeros: these two fields start at true and 7.
        EXPECT_TRUE(fetch.fetch_valid_only);
        EXPECT_EQ(fetch.aniso_filter, 7u);
    }
}

// The LOD bias is a signed count of sixteenths, -24 / 16 = -1.5, and the offsets are signed
// halves, so -16 gives -8 and 15 gives 7.5. The filters keep their encoded numbers.
TEST(TextureFetchDecoding, FiltersLodAndOffsetsDecodeWithTheirScales) {
    const mc::Triple words = mc::Encode(mc::TextureFetch{.fetch_valid_only = false,
                                                         .unnormalized = true,
                                                         .mag_filter = 1,
                                                         .min_filter = 0,
                                                         .mip_filter = 2,
                                                         .aniso_filter = 4,
                                                         .vol_mag_filter = 0,
                                                         .vol_min_filter = 1,
                                                         .use_computed_lod = false,
                                                         .use_register_lod = true,
                                                         .use_register_gradients = true,
                                                         .lod_bias_sixteenths = -24,
                                                         .offset_x_halves = 3,
                                                         .offset_y_halves = -16,
                                                         .offset_z_halves = 15,
                                                         .predicated = true});
    DecodedTextureFetch fetch;
    ShaderTranslator::ParseTextureFetchInstruction(words.data(), fetch);
    EXPECT_FALSE(fetch.fetch_valid_only);
    EXPECT_TRUE(fetch.unnormalized_coordinates);
    EXPECT_EQ(fetch.mag_filter, 1u);
    EXPECT_EQ(fetch.min_filter, 0u);
    EXPECT_EQ(fetch.mip_filter, 2u);
    EXPECT_EQ(fetch.aniso_filter, 4u);
    EXPECT_EQ(fetch.vol_mag_filter, 0u);
    EXPECT_EQ(fetch.vol_min_filter, 1u);
    EXPECT_FALSE(fetch.use_computed_lod);
    EXPECT_TRUE(fetch.use_register_lod);
    EXPECT_TRUE(fetch.use_register_gradients);
    EXPECT_FLOAT_EQ(fetch.lod_bias, -1.5f);
    EXPECT_FLOAT_EQ(fetch.offset_x, 1.5f);
    EXPECT_FLOAT_EQ(fetch.offset_y, -8.0f);
    EXPECT_FLOAT_EQ(fetch.offset_z, 7.5f);
    EXPECT_TRUE(fetch.predicated);
    EXPECT_FALSE(fetch.predicate_sense);
}

// The expected value is a mask of the fetch's own result components, with x in bit 0. It is not
// the write mask of the destination register.
struct UsedComponentsCase {
    const char* name;
    uint32_t op;
    uint32_t dimension;
    uint32_t mip_filter;
    const char* dest_swizzle;
    uint32_t used;
};

void PrintTo(const UsedComponentsCase& c, std::ostream* out) { *out << c.name; }

class UsedResultComponentsTest : public testing::TestWithParam<UsedComponentsCase> {};

// The answer is the overlap of two sets: the components the opcode produces, which can depend on
// dimension and mip filter, and those the destination swizzle reads.
TEST_P(UsedResultComponentsTest, IsWhatTheOpcodeMakesAndTheResultReads) {
    const UsedComponentsCase& c = GetParam();
    const mc::Triple words = mc::Encode(mc::TextureFetch{
        .op = c.op, .dest_swizzle = c.dest_swizzle, .dimension = c.dimension, .mip_filter = c.mip_filter});
    DecodedTextureFetch fetch;
    ShaderTranslator::ParseTextureFetchInstruction(words.data(), fetch);
    EXPECT_EQ(fetch.UsedResultComponents(), c.used);
}

// Constants and gaps read nothing, so "z0_1" uses z alone, and "wwww" counts w once. For the
// weights, the dimension gives x, xy or xyz, with a cube counted like 2D, and w is added unless
// the mip filter is 0 or 2. Thus 2D with filter 1 gives 0b1011 and with filter 0 gives 0b0011.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsedResultComponentsTest,
    testing::Values(UsedComponentsCase{"FetchReadsAll", 1, 1, 3, "xyzw", 0xF},
                    UsedComponentsCase{"FetchThroughConstantsAndGaps", 1, 1, 3, "z0_1", 0b0100},
                    UsedComponentsCase{"FetchSwizzledOnto", 1, 1, 3, "wwww", 0b1000},
                    UsedComponentsCase{"BorderColorFractionMakesX", 16, 1, 3, "xyzw", 0b0001},
                    UsedComponentsCase{"Weights1DMakesXAndW", 19, 0, 3, "xyzw", 0b1001},
                    UsedComponentsCase{"Weights2DMakesXYW", 19, 1, 1, "xyzw", 0b1011},
                    UsedComponentsCase{"Weights2DWithPointMipMakesXY", 19, 1, 0, "xyzw", 0b0011},
                    UsedComponentsCase{"Weights3DWithBasemapMipMakesXYZ", 19, 2, 2, "xyzw", 0b0111},
                    UsedComponentsCase{"WeightsCubeMakesXYW", 19, 3, 3, "xyzw", 0b1011},
                    UsedComponentsCase{"SetLodMakesNothing", 24, 1, 3, "xyzw", 0}),
    [](const testing::TestParamInfo<UsedComponentsCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
