// ALU instruction decoding: destinations and export masks, operands with their
// addressing and swizzles, the scalar two-operand form, and the no-operation
// and stream-constant queries.
#include <gtest/gtest.h>

#include <string>

#include "graphics/pipeline/shader/shader_translator.h"
#include "shader_translator/shader_fixture.h"
#include "support/category_lines.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::DecodedAluInstruction;
using kivo::graphics::DecodedOperand;
using kivo::graphics::IndexMode;
using kivo::graphics::kPixelShader;
using kivo::graphics::kVertexShader;
using kivo::graphics::OperandSource;
using kivo::graphics::ResultTarget;
using kivo::graphics::ShaderTranslator;

// Checks how three instruction words become a DecodedAluInstruction: where the results go, what
// the operands read, and which parts have no effect. Most tests fill in an mc::Alu, encode it with
// mc::Encode and pass the words through Decode, so they rely on the encoder and the decoder
// agreeing on the bit layout. A few give raw words instead, to pin the bits themselves. Decode
// uses the vertex stage unless told otherwise, which matters for exports, as the same destination
// number can mean different targets in the two stages. The later suites change one field of a base
// instruction at a time and query the decoded result.
DecodedAluInstruction Decode(const mc::Triple& words, uint32_t stage = kVertexShader) {
    DecodedAluInstruction alu;
    ShaderTranslator::ParseAluInstruction(words.data(), stage, alu);
    return alu;
}

// Component values index the string: 0 to 3 select x to w, 4 is the constant zero and 5 the
// constant one. Larger values have no letter, and a count below 4 leaves the remaining components
// unread.
std::string Selectors(const uint32_t (&components)[4], uint32_t count = 4) {
    std::string text;
    for (uint32_t i = 0; i < count; ++i) text += "xyzw01"[components[i]];
    return text;
}

TEST(AluDecoding, ExportToTheAddressWithNoMasksGoesToEaWritingNothing) {
    // Bit 15 of the first word marks an export and the low bits hold destination 0x20 = 32, the
    // export address. Both results get that target, since an export has a single destination.
    const DecodedAluInstruction alu = Decode({0x00008020u, 0, 0});
    EXPECT_EQ(alu.vector_result.target, ResultTarget::kExportAddress);
    EXPECT_EQ(alu.scalar_result.target, ResultTarget::kExportAddress);
    EXPECT_EQ(alu.vector_result.write_mask, 0u);
    EXPECT_EQ(alu.scalar_result.write_mask, 0u);
    EXPECT_EQ(alu.vector_result.index, 0u);
}

TEST(AluDecoding, ExportMasksSplitBetweenTheResultsWithConstantOnesAndZeros) {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 33;
    alu.vector_mask = "xy";
    alu.scalar_mask = "yz";
    alu.zero_unwritten = true;
    const DecodedAluInstruction decoded = Decode(mc::Encode(alu));
    EXPECT_EQ(decoded.vector_result.target, ResultTarget::kExportData);
    // In an export the two masks together choose what is written. y is in both masks and becomes
    // the constant 1; w is in neither and becomes 0 because zero_unwritten is set. The vector
    // result carries these constants besides its own x, giving x, y and w = 0b1011.
    EXPECT_EQ(decoded.vector_result.write_mask, 0b1011u);
    EXPECT_EQ(Selectors(decoded.vector_result.components), "x1z0");
    // Only z is left to the scalar result, as y has been turned into a constant.
    EXPECT_EQ(decoded.scalar_result.write_mask, 0b0100u);
    EXPECT_EQ(Selectors(decoded.scalar_result.components), "xyzw");

    alu.zero_unwritten = false;
    const DecodedAluInstruction without_zeros = Decode(mc::Encode(alu));
    // Without zero_unwritten, w is left out of the write and its selector stays at the identity,
    // so only x and the constant in y remain.
    EXPECT_EQ(without_zeros.vector_result.write_mask, 0b0011u);
    EXPECT_EQ(Selectors(without_zeros.vector_result.components), "x1zw");
}

TEST(AluDecoding, WithoutExportTheMasksStandAndBit14MakesTheScalarDestinationRelative) {
    mc::Alu alu;
    alu.vector_dest = 7;
    alu.vector_dest_relative = true;
    alu.scalar_dest = 9;
    alu.scalar_dest_relative = true;
    alu.vector_mask = "xy";
    alu.scalar_mask = "yz";
    alu.vector_saturate = true;
    const DecodedAluInstruction decoded = Decode(mc::Encode(alu));
    EXPECT_EQ(decoded.vector_result.target, ResultTarget::kRegister);
    EXPECT_EQ(decoded.vector_result.index, 7u);
    EXPECT_EQ(decoded.vector_result.index_mode, IndexMode::kLoopIndex);
    // The masks overlap in y here too, but without an export both results keep it: xy is 0b0011
    // and yz is 0b0110, and no constant is put in.
    EXPECT_EQ(decoded.vector_result.write_mask, 0b0011u);
    EXPECT_TRUE(decoded.vector_result.saturate);
    EXPECT_EQ(decoded.scalar_result.index, 9u);
    EXPECT_EQ(decoded.scalar_result.index_mode, IndexMode::kLoopIndex);
    EXPECT_EQ(decoded.scalar_result.write_mask, 0b0110u);
    // Vector and scalar saturation are separate flags, so setting the vector one must not leak
    // into the scalar result.
    EXPECT_FALSE(decoded.scalar_result.saturate);
}

struct DestinationCase {
    const char* name;
    uint32_t stage;
    uint32_t destination;
    ResultTarget target;
    uint32_t index;
    // An unsupported destination is expected to decode to kNone with index 0 and to log one error;
    // decoding still returns a result.
    bool unsupported;
};

void PrintTo(const DestinationCase& c, std::ostream* out) { *out << c.name; }

class ExportDestinationTest : public testing::TestWithParam<DestinationCase> {};

TEST_P(ExportDestinationTest, NamesTheTargetOrLogsAnUnsupportedExport) {
    const DestinationCase& c = GetParam();
    // Must exist before Decode runs, or the error line would be missed.
    test_support::CategoryLines gpu("gpu");
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = c.destination;
    alu.vector_mask = "x";
    const DecodedAluInstruction decoded = Decode(mc::Encode(alu), c.stage);
    EXPECT_EQ(decoded.vector_result.target, c.target);
    EXPECT_EQ(decoded.vector_result.index, c.index);
    EXPECT_EQ(decoded.scalar_result.target, c.target);
    if (c.unsupported) {
        ASSERT_EQ(gpu.Lines().size(), 1u);
        EXPECT_EQ(gpu.Lines()[0].first, spdlog::level::err);
        EXPECT_EQ(gpu.Lines()[0].second, "ShaderTranslator::ParseAluInstruction: Unsupported write to export " +
                                             std::to_string(c.destination));
    } else {
        EXPECT_TRUE(gpu.Lines().empty());
    }
}

// Numbers 0 to 15 are interpolators in a vertex shader, while a pixel shader has colors 0 to 3
// there. Position and point size belong to the vertex stage and depth to the pixel stage. The
// export data index counts from 33, so destination 37 is 37 - 33 = 4, the last one, and 38 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Destinations, ExportDestinationTest,
    testing::Values(
        DestinationCase{"VertexInterpolatorZero", kVertexShader, 0, ResultTarget::kInterpolator, 0, false},
        DestinationCase{"VertexInterpolatorFifteen", kVertexShader, 15, ResultTarget::kInterpolator, 15, false},
        DestinationCase{"VertexSixteenIsUnsupported", kVertexShader, 16, ResultTarget::kNone, 0, true},
        DestinationCase{"VertexPosition", kVertexShader, 62, ResultTarget::kPosition, 0, false},
        DestinationCase{"VertexPointSize", kVertexShader, 63, ResultTarget::kPointSizeEdgeFlagKillVertex, 0, false},
        DestinationCase{"VertexDepthIsUnsupported", kVertexShader, 61, ResultTarget::kNone, 0, true},
        DestinationCase{"ExportAddress", kVertexShader, 32, ResultTarget::kExportAddress, 0, false},
        DestinationCase{"ExportDataZero", kPixelShader, 33, ResultTarget::kExportData, 0, false},
        DestinationCase{"ExportDataFour", kVertexShader, 37, ResultTarget::kExportData, 4, false},
        DestinationCase{"ExportDataFiveIsUnsupported", kVertexShader, 38, ResultTarget::kNone, 0, true},
        DestinationCase{"PixelColorThree", kPixelShader, 3, ResultTarget::kColor, 3, false},
        DestinationCase{"PixelFourIsUnsupported", kPixelShader, 4, ResultTarget::kNone, 0, true},
        DestinationCase{"PixelDepth", kPixelShader, 61, ResultTarget::kDepth, 0, false},
        DestinationCase{"PixelPositionIsUnsupported", kPixelShader, 62, ResultTarget::kNone, 0, true}),
    [](const testing::TestParamInfo<DestinationCase>& info) { return std::string(info.param.name); });

// Relative addressing of float constant operands: the first constant operand
// follows w1 bit 31, the second bit 30.
struct AddressingCase {
    const char* name;
    bool first_is_register;
    bool second_is_register;
    // Bits 31 and 30 make a constant relative; bit 29 then selects the address register instead of
    // the loop index as the base.
    bool bit31, bit30, bit29;
    uint32_t operand;  // 2 or 3
    IndexMode mode;
};

void PrintTo(const AddressingCase& c, std::ostream* out) { *out << c.name; }

class ConstantAddressingTest : public testing::TestWithParam<AddressingCase> {};

TEST_P(ConstantAddressingTest, FollowsTheBitOfItsPlaceAmongTheConstants) {
    const AddressingCase& c = GetParam();
    mc::Alu alu;
    alu.vector_op = 11;  // mad: three operands
    // Register and constant numbers match the operand's place, so the index check below can
    // compare with the operand number itself.
    alu.sources[0] = c.first_is_register ? mc::R(1) : mc::C(1);
    alu.sources[1] = c.second_is_register ? mc::R(2) : mc::C(2);
    alu.sources[2] = mc::C(3);
    alu.first_constant_relative = c.bit31;
    alu.second_constant_relative = c.bit30;
    alu.relative_uses_a0 = c.bit29;
    const DecodedOperand& operand = Decode(mc::Encode(alu)).vector_operands[c.operand - 1];
    EXPECT_EQ(operand.source, OperandSource::kFloatConstant);
    EXPECT_EQ(operand.index, c.operand);
    EXPECT_EQ(operand.index_mode, c.mode);
}

// What counts is the place among the constants, not among the operands. With a register first,
// operand 2 is the first constant and follows bit 31. With a register and then a constant, operand
// 3 is the second constant, so a set bit 31 leaves it absolute.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantAddressingTest,
    testing::Values(
        AddressingCase{"SecondAfterAConstantFollowsBit30", false, false, false, true, false, 2, IndexMode::kLoopIndex},
        AddressingCase{"SecondAfterAConstantIgnoresBit31", false, false, true, false, false, 2, IndexMode::kAbsolute},
        AddressingCase{"SecondAfterARegisterIgnoresBit30", true, false, false, true, false, 2, IndexMode::kAbsolute},
        AddressingCase{"SecondAfterARegisterFollowsBit31", true, false, true, false, true, 2,
                       IndexMode::kAddressRegister},
        AddressingCase{"ThirdAfterTwoRegistersFollowsBit31", true, true, true, false, false, 3, IndexMode::kLoopIndex},
        AddressingCase{"ThirdAfterOneConstantFollowsBit30", true, false, true, false, false, 3, IndexMode::kAbsolute},
        AddressingCase{"ThirdAfterOneConstantRelativeToA0", false, true, false, true, true, 3,
                       IndexMode::kAddressRegister}),
    [](const testing::TestParamInfo<AddressingCase>& info) { return std::string(info.param.name); });

struct SwizzleCase {
    const char* name;
    uint32_t byte;
    uint32_t count;
    const char* selectors;
};

void PrintTo(const SwizzleCase& c, std::ostream* out) { *out << c.name; }

class OperandSwizzleTest : public testing::TestWithParam<SwizzleCase> {};

// Each two-bit field is an offset from its own component, so the selector is (field + component)
// mod 4. This is why a zero byte means xyzw and not xxxx.
TEST_P(OperandSwizzleTest, DecodesEachFieldRelativeToItsComponent) {
    const SwizzleCase& c = GetParam();
    // Operand 3 of a register, swizzle in w1 bits 0-7.
    const uint32_t words[3] = {0, c.byte, 1u << 29};
    DecodedOperand operand;
    ShaderTranslator::ParseAluOperand(words, 3, c.count, operand);
    EXPECT_EQ(operand.component_count, c.count);
    EXPECT_EQ(Selectors(operand.components, c.count), c.selectors);
}

// With 0xFF the fields are all 3, giving w, x, y, z. A one-component operand uses field 3: (3 + 3)
// mod 4 = 2 is z, and a zero field gives w. For two components 0xC1 has 3 in field 3, giving z,
// and 1 in field 0, giving y.
INSTANTIATE_TEST_SUITE_P(Cases, OperandSwizzleTest,
                         testing::Values(SwizzleCase{"ZeroIsIdentity", 0x00, 4, "xyzw"},
                                         SwizzleCase{"AllThreesRotate", 0xFF, 4, "wxyz"},
                                         SwizzleCase{"OneComponentTakesField3", 0xFF, 1, "z"},
                                         SwizzleCase{"OneComponentOfZeroIsW", 0x00, 1, "w"},
                                         SwizzleCase{"TwoComponentsTakeFields3And0", 0xC1, 2, "zy"},
                                         SwizzleCase{"DescendingFieldsAllSelectW", 0b00011011, 4, "wwww"}),
                         [](const testing::TestParamInfo<SwizzleCase>& info) { return std::string(info.param.name); });

TEST(AluDecoding, RegisterOperandsCarryRelativeAndAbsoluteBitsInTheirIndexField) {
    mc::Alu alu;
    alu.vector_op = 0;
    alu.sources[0] = mc::R(5);
    alu.sources[0].loop_relative = true;
    alu.sources[0].negate = true;
    alu.sources[1] = mc::C(200);
    // Constants share one absolute flag for the instruction, so the second operand becomes
    // absolute although its own abs is false. A register has its own bit, and the first operand
    // stays unaffected until that bit is set at the end.
    alu.abs_constants = true;
    alu.sources[1].abs = false;
    const DecodedAluInstruction decoded = Decode(mc::Encode(alu));
    EXPECT_EQ(decoded.vector_operand_count, 2u);
    const DecodedOperand& first = decoded.vector_operands[0];
    EXPECT_EQ(first.source, OperandSource::kTemporaryRegister);
    EXPECT_EQ(first.index, 5u);
    EXPECT_EQ(first.index_mode, IndexMode::kLoopIndex);
    EXPECT_TRUE(first.negate);
    EXPECT_FALSE(first.absolute);
    const DecodedOperand& second = decoded.vector_operands[1];
    EXPECT_EQ(second.source, OperandSource::kFloatConstant);
    EXPECT_EQ(second.index, 200u);
    EXPECT_TRUE(second.absolute);
    EXPECT_FALSE(second.negate);

    alu.sources[0].abs = true;
    EXPECT_TRUE(Decode(mc::Encode(alu)).vector_operands[0].absolute);
}

TEST(AluDecoding, OperandCountsFollowTheOpcodeTables) {
    struct Case {
        uint32_t vector_op, scalar_op, vector_count, scalar_count;
    };
    // Vector and scalar counts come from separate opcode tables, so each case tests two unrelated
    // opcodes at once. Scalar opcode 63 stands for a number with no operands to read.
    for (const Case c : {Case{0, 50, 2, 0}, Case{8, 0, 1, 1}, Case{11, 33, 3, 0}, Case{17, 42, 3, 2},
                         Case{30, 63, 0, 0}, Case{19, 41, 1, 0}}) {
        mc::Alu alu;
        alu.vector_op = c.vector_op;
        alu.scalar_op = c.scalar_op;
        const DecodedAluInstruction decoded = Decode(mc::Encode(alu));
        EXPECT_EQ(decoded.vector_operand_count, c.vector_count) << c.vector_op;
        EXPECT_EQ(decoded.scalar_operand_count, c.scalar_count) << c.scalar_op;
    }
    EXPECT_STREQ(Decode(mc::Encode(mc::Alu{.vector_op = 29, .scalar_op = 43})).vector_op_name, "maxa");
    EXPECT_STREQ(Decode(mc::Encode(mc::Alu{.vector_op = 29, .scalar_op = 43})).scalar_op_name, "mulsc");
    // A scalar opcode without a name of its own gets one built from its number.
    EXPECT_STREQ(Decode(mc::Encode(mc::Alu{.scalar_op = 51})).scalar_op_name, "opcode_51");
}

TEST(AluDecoding, OneComponentScalarOperandReadsOperandThreesLastField) {
    mc::Alu alu;
    alu.scalar_op = 19;  // rcp
    // A one-component scalar operation reads operand 3 through its last swizzle field. Selecting y
    // means that field 3 holds 2, since (2 + 3) mod 4 = 1.
    alu.sources[2] = mc::C(9, "y");
    const DecodedAluInstruction decoded = Decode(mc::Encode(alu));
    ASSERT_EQ(decoded.scalar_operand_count, 1u);
    EXPECT_EQ(decoded.scalar_operands[0].index, 9u);
    EXPECT_EQ(decoded.scalar_operands[0].component_count, 1u);
    EXPECT_EQ(decoded.scalar_operands[0].components[0], 1u);
}

TEST(AluDecoding, ScalarConstantAndRegisterFormSpreadsTheRegisterOverThreeWords) {
    // mulsc c17.<w1 bits 6-7 = 1, so (1 + 3) mod 4 = x>, r<bit26 + 2 x bit29 + w1 bits 2-5>.
    const uint32_t w0 = (43u << 26) | (1u << 7);                       // opcode 43 (bit 26 set), abs constants
    const uint32_t w1 = (1u << 6) | (0b1010u << 2) | 2u | (1u << 24);  // index bits 2-5 = 40, selector z, negate
    // The low part is the constant's index, as in an ordinary operand 3, while bit 29 adds 2 to
    // the register number instead of choosing the operand's source.
    const uint32_t w2 = 17u | (1u << 29);
    const DecodedAluInstruction decoded = Decode({w0, w1, w2});
    ASSERT_EQ(decoded.scalar_operand_count, 2u);
    const DecodedOperand& constant = decoded.scalar_operands[0];
    EXPECT_EQ(constant.source, OperandSource::kFloatConstant);
    EXPECT_EQ(constant.index, 17u);
    EXPECT_EQ(constant.components[0], 0u);
    EXPECT_TRUE(constant.negate);
    EXPECT_TRUE(constant.absolute);
    const DecodedOperand& temporary = decoded.scalar_operands[1];
    EXPECT_EQ(temporary.source, OperandSource::kTemporaryRegister);
    // Bit 26 gives 1, bit 29 gives 2, and bits 2 to 5 of the second word keep their place value,
    // 0b1010 << 2 = 40, so the register is r43.
    EXPECT_EQ(temporary.index, 1u + 2u + 40u);
    EXPECT_EQ(temporary.index_mode, IndexMode::kAbsolute);
    EXPECT_EQ(temporary.component_count, 1u);
    EXPECT_EQ(temporary.components[0], 2u);
}

// Whether the instruction is predicated and which predicate value it waits for are separate bits,
// so a false sense must not be read as no predicate.
TEST(AluDecoding, PredicationComesFromW1) {
    mc::Alu alu;
    alu.predicated = true;
    alu.predicate_sense = false;
    DecodedAluInstruction decoded = Decode(mc::Encode(alu));
    EXPECT_TRUE(decoded.predicated);
    EXPECT_FALSE(decoded.predicate_sense);
    alu.predicate_sense = true;
    EXPECT_TRUE(Decode(mc::Encode(alu)).predicate_sense);
}

// The no-operation queries.
struct NopCase {
    const char* name;
    mc::Alu alu;
    // The whole is not simply both parts combined. The part queries ask for the exact do-nothing
    // form, while the last flag asks whether any effect remains, so it can be true when one part
    // alone is not a no-operation.
    bool vector_nop, scalar_nop, nop;
};

void PrintTo(const NopCase& c, std::ostream* out) { *out << c.name; }

// Base for the cases below: vector opcode 2 (max) with the default sources, masks and scalar
// operation, which all three queries accept as a no-operation.
mc::Alu MaxR0() {
    mc::Alu alu;
    alu.vector_op = 2;
    return alu;
}

// The instruction is taken by value, so a case alters its own copy. The change is a plain function
// pointer, which accepts a lambda only if it captures nothing.
mc::Alu With(mc::Alu alu, void (*change)(mc::Alu&)) {
    change(alu);
    return alu;
}

class NopQueryTest : public testing::TestWithParam<NopCase> {};

TEST_P(NopQueryTest, TellsWhichPartsDoNothing) {
    const NopCase& c = GetParam();
    const DecodedAluInstruction decoded = Decode(mc::Encode(c.alu));
    EXPECT_EQ(decoded.IsVectorPartNop(), c.vector_nop);
    EXPECT_EQ(decoded.IsScalarPartNop(), c.scalar_nop);
    EXPECT_EQ(decoded.IsNop(), c.nop);
}

// A different source or a scalar saturate fails its part's test but writes nothing, so the whole
// is still a no-operation. A kill acts without writing and a scalar opcode counts even with no
// mask, so neither may be dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, NopQueryTest,
    testing::Values(
        NopCase{"MaxOfR0WithNoMasksAndRetainPrev", MaxR0(), true, true, true},
        NopCase{"AVectorMaskMakesTheVectorPartWork", With(MaxR0(), [](mc::Alu& a) { a.vector_mask = "x"; }), false,
                true, false},
        NopCase{"AnotherRegisterSourceMakesTheVectorPartWork",
                With(MaxR0(), [](mc::Alu& a) { a.sources[1] = mc::R(1); }), false, true, true},
        NopCase{"AScalarOpcodeMakesTheScalarPartWork", With(MaxR0(), [](mc::Alu& a) { a.scalar_op = 0; }), true, false,
                false},
        NopCase{"AScalarSaturateMakesTheScalarPartWork", With(MaxR0(), [](mc::Alu& a) { a.scalar_saturate = true; }),
                true, false, true},
        NopCase{"ARelativeScalarDestinationMakesTheScalarPartWork",
                With(MaxR0(), [](mc::Alu& a) { a.scalar_dest_relative = true; }), true, false, true},
        NopCase{"AKillWithNoMaskIsNoNop", With(MaxR0(), [](mc::Alu& a) { a.vector_op = 24; }), false, true, false},
        NopCase{"ExportWithNoMaskLeavesTheVectorPartWhenTheScalarPartIsNop",
                With(MaxR0(), [](mc::Alu& a) { a.is_export = true, a.vector_dest = 33; }), false, true, true}),
    [](const testing::TestParamInfo<NopCase>& info) { return std::string(info.param.name); });

// The memory export stream constant: mad eA, r, r, cN with everything plain.
mc::Alu ExportAddressMad(uint32_t constant) {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 32;
    alu.vector_op = 11;
    alu.vector_mask = "xyzw";
    alu.sources[0] = mc::R(0);
    // This operand is a constant too, which makes operand 3 the second constant; the relative case
    // below therefore sets second_constant_relative.
    alu.sources[1] = mc::C(1);
    alu.sources[2] = mc::C(constant);
    return alu;
}

struct StreamCase {
    const char* name;
    mc::Alu alu;
    // 0xFFFFFFFF is the answer for an instruction that names no stream constant; it cannot be
    // mistaken for constant 0.
    uint32_t constant;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class ExportStreamConstantTest : public testing::TestWithParam<StreamCase> {};

TEST_P(ExportStreamConstantTest, NamesTheConstantOnlyInThePlainMadForm) {
    EXPECT_EQ(Decode(mc::Encode(GetParam().alu)).ExportStreamConstant(), GetParam().constant);
}

// Each case after the first breaks one condition of the plain form. With w in the scalar mask as
// well, the vector result still covers four components, but w is now the constant 1 and not the
// computed value, so no constant is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportStreamConstantTest,
    testing::Values(
        StreamCase{"PlainMad", ExportAddressMad(5), 5},
        StreamCase{"NotMad", With(ExportAddressMad(5), [](mc::Alu& a) { a.vector_op = 1; }), 0xFFFFFFFF},
        StreamCase{"PartialMask", With(ExportAddressMad(5), [](mc::Alu& a) { a.vector_mask = "xyz"; }), 0xFFFFFFFF},
        StreamCase{"OnesFromTheScalarMaskDoNotCover",
                   With(ExportAddressMad(5), [](mc::Alu& a) { a.scalar_mask = "w"; }), 0xFFFFFFFF},
        StreamCase{"Saturated", With(ExportAddressMad(5), [](mc::Alu& a) { a.vector_saturate = true; }), 0xFFFFFFFF},
        StreamCase{"RelativeConstant", With(ExportAddressMad(5), [](mc::Alu& a) { a.second_constant_relative = true; }),
                   0xFFFFFFFF},
        StreamCase{"SwizzledConstant", With(ExportAddressMad(5), [](mc::Alu& a) { a.sources[2].swizzle = "xyzx"; }),
                   0xFFFFFFFF},
        StreamCase{"NegatedConstant", With(ExportAddressMad(5), [](mc::Alu& a) { a.sources[2].negate = true; }),
                   0xFFFFFFFF},
        StreamCase{"AbsoluteConstants", With(ExportAddressMad(5), [](mc::Alu& a) { a.abs_constants = true; }),
                   0xFFFFFFFF},
        StreamCase{"RegisterThirdOperand", With(ExportAddressMad(5), [](mc::Alu& a) { a.sources[2] = mc::R(5); }),
                   0xFFFFFFFF},
        StreamCase{"NotToEa", With(ExportAddressMad(5), [](mc::Alu& a) { a.vector_dest = 33; }), 0xFFFFFFFF}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
