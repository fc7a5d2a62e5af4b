// The disassembly text, exact: whole programs through the analysis, and the
// text of single records.
#include <gtest/gtest.h>

#include <string>

#include "graphics/pipeline/shader/disassembly_text.h"
#include "graphics/pipeline/shader/shader_translator.h"
#include "shader_translator/shader_fixture.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace kivo::graphics;
using kivo::string::StringBuffer;

// The program holds one control-flow instruction and one ALU instruction. Exec addresses count
// instruction slots from the start of the program, and control-flow instructions are packed two to
// a slot. The lone exec therefore occupies slot 0 and the add lands in slot 1, which is why the
// exec carries .address = 1. The flag reaches only the exec's encoding, so the two listings
// compared below differ in the exec line alone.
std::vector<uint32_t> ExampleProgram(bool predicate_clean) {
    mc::Alu add;
    add.vector_op = 0;
    add.vector_mask = "xyzw";
    add.sources[0] = mc::R(1);
    add.sources[1] = mc::C(2);
    return mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a", .predicate_clean = predicate_clean})},
        {mc::Encode(add)});
}

TEST(Disassembly, AnExeceWithOneAddListsTheHeaderAndTheInstruction) {
    // Control-flow lines are addressed as pair.half, instruction lines by slot alone. The cnop at
    // 0.1 is not in the program's list: with an odd number of control-flow instructions the second
    // half of the last pair is still there, and the listing shows it.
    EXPECT_EQ(Analyzed(ExampleProgram(true))->disassembly(),
              "/*    0.0 */       exece\n"
              "/*    1   */          add r0, r1, c2\n"
              "/*    0.1 */       cnop\n");
    // A clean predicate is the unmarked case. Only the false value is spelled out, as a trailing
    // comment on the exec line.
    EXPECT_EQ(Analyzed(ExampleProgram(false))->disassembly(),
              "/*    0.0 */       exece    // PredicateClean=false\n"
              "/*    1   */          add r0, r1, c2\n"
              "/*    0.1 */       cnop\n");
}

// A label's number is the control-flow index it stands for, which is pair * 2 + half. The loop's
// L5 therefore appears just before 2.1, and L2, shared by the endloop and the predicated jump, is
// printed once, before 1.0. The fetch-done marker at index 6 prints its address and nothing else,
// not even a line break, so the address of the following alloc continues on the same line.
TEST(Disassembly, EveryControlFlowKindWithLabelsPredicatesAndSerialize) {
    // This one instruction has both halves busy, so it takes two lines: the vector half first,
    // then the scalar half behind a plus sign. The mask "xyw" must print with a gap at its own
    // position, as xy_w, and the relative destination as r[2+aL].
    mc::Alu alu;
    alu.vector_op = 1;
    alu.vector_saturate = true;
    alu.vector_dest = 2;
    alu.vector_dest_relative = true;
    alu.vector_mask = "xyw";
    alu.sources[0] = mc::R(1, "wzyx");
    alu.sources[0].negate = true;
    alu.sources[1] = mc::C(3);
    // The scalar half has its own operation, destination and mask, and reads its operand from
    // sources[2], which the two-operand vector mul leaves free.
    alu.scalar_op = 0;
    alu.scalar_dest = 4;
    alu.scalar_mask = "z";
    alu.sources[2] = mc::C(5, "xy");
    // This fetch is the second instruction of the first exec, whose sequence is "aF": a letter for
    // each instruction, a for ALU and f for fetch, with the capital asking for a serialize before
    // it.
    const mc::Triple vfetch = mc::Encode(mc::VertexFetch{.dest = 1, .slot = 0, .stride = 3, .format = 37});
    // The instruction runs on p0 while the exec around it runs on !p0. The listing must show both,
    // since an instruction prints its own predicate and does not take over that of its exec.
    const mc::Triple tfetch = mc::Encode(mc::TextureFetch{.dest = 5,
                                                          .dest_swizzle = "xyz_",
                                                          .coordinate_register = 6,
                                                          .coordinate_swizzle = "xy",
                                                          .constant = 3,
                                                          .dimension = 1,
                                                          .mag_filter = 1,
                                                          .offset_x_halves = 1,
                                                          .predicated = true,
                                                          .predicate_sense = true});
    // Fourteen entries make seven pairs, slots 0 to 6, so the first instruction sits in slot 7.
    // The first exec covers 7 and 8, the second starts at 9, and the last points to 10 with an
    // empty sequence. Adding or removing a pair here moves these addresses, and inserting an entry
    // also moves the indices that the branch targets name.
    const std::vector<uint64_t> control_flow = {
        mc::Encode(mc::Exec{.opcode = 1, .address = 7, .sequence = "aF", .yields = true}),
        mc::LoopStart(2, 5, true),
        mc::Encode(mc::Exec{.opcode = 5, .address = 9, .sequence = "f", .condition = false, .predicate_clean = false}),
        mc::LoopEnd(2, 2, true, true),
        mc::Call({.target = 6, .kind = mc::BranchKind::kBool, .bool_index = 7, .condition = false}),
        mc::Jump({.target = 2, .kind = mc::BranchKind::kPredicate, .condition = true}),
        mc::MarkFetchDone(),
        mc::Alloc(3, 2),
        mc::Return(),
        mc::Call({.target = 8}),
        mc::Jump({.target = 9}),
        mc::Alloc(2),
        mc::Alloc(1),
        mc::Encode(mc::Exec{.opcode = 14, .address = 10, .sequence = "", .bool_index = 4, .condition = true}),
    };
    // The order of the instruction list has to agree with the sequence strings: the ALU
    // instruction in slot 7 and the two fetches in slots 8 and 9.
    auto shader = Analyzed(mc::Assemble(control_flow, {mc::Encode(alu), vfetch, tfetch}));
    // Asserted before the text, because a different pair count would shift the addresses and make
    // the long comparison below hard to read.
    ASSERT_EQ(shader->cf_pair_count(), 7u);
    // The serialize line breaks inside the instruction prefix.
    EXPECT_EQ(shader->disassembly(),
              "/*    0.0 */       exec Yield=true\n"
              "/*    7   */          mul_sat r[2+aL].xy_w, -r1.wzyx, c3\n"
              "              +       adds r4.__z_, c5.xy\n"
              "/*    8   */          serialize\n"
              "                      vfetch_full r1, r0.x, vf95, DataFormat=FMT_32_32_FLOAT, Stride=3\n"
              "/*    0.1 */       loop i2, L5, Repeat=true\n"
              "                label L2\n"
              "/*    1.0 */ (!p0) exec    // PredicateClean=false\n"
              "/*    9   */     (p0) tfetch2D r5.xyz_, r6.xy, tf3, MagFilter=linear, OffsetX=0.5\n"
              "/*    1.1 */  (p0) endloop i2, L2\n"
              "/*    2.0 */       ccall !b7, L6\n"
              "                label L5\n"
              "/*    2.1 */  (p0) jmp L2\n"
              "                label L6\n"
              "/*    3.0 */ /*    3.1 */       alloc export = 2\n"
              "                label L8\n"
              "/*    4.0 */       ret\n"
              "                label L9\n"
              "/*    4.1 */       call L8\n"
              "/*    5.0 */       jmp L9\n"
              "/*    5.1 */       alloc interpolators\n"
              "/*    6.0 */       alloc position\n"
              "/*    6.1 */       cexece b4\n");
}

// Allocation kind 2 reads as interpolators in the vertex shader above and as colors here, so the
// text depends on the stage. A branch on the predicate keeps its plain name and gets a prefix,
// "(!p0) call", while a branch on a bool constant changes its name, "cjmp b200".
TEST(Disassembly, APixelShadersColourAllocationAndPredicatedCallRead) {
    const std::vector<uint64_t> control_flow = {
        mc::Alloc(2),
        mc::Call({.target = 0, .kind = mc::BranchKind::kPredicate, .condition = false}),
        mc::Jump({.target = 1, .kind = mc::BranchKind::kBool, .bool_index = 200, .condition = true}),
        mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = ""}),
    };
    // Both branches point backwards, and L0 has to come out before the first line. The targets
    // must therefore be known before the listing of the control flow begins. An exec with an empty
    // sequence prints its header and no instructions.
    EXPECT_EQ(Analyzed(mc::Assemble(control_flow, {}), kPixelShader)->disassembly(),
              "                label L0\n"
              "/*    0.0 */       alloc colors\n"
              "                label L1\n"
              "/*    0.1 */ (!p0) call L0\n"
              "/*    1.0 */       cjmp b200, L1\n"
              "/*    1.1 */       exece\n");
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its suite.
struct ExecHeaderCase {
    const char* name;
    mc::Exec exec;
    const char* text;
};

// GoogleTest finds this overload through the namespace of the argument's type, so it must stay in
// the same namespace as the struct. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ExecHeaderCase& c, std::ostream* out) { *out << c.name; }

class ExecHeaderTest : public testing::TestWithParam<ExecHeaderCase> {};

// The header goes through the binary form, Encode and then DecodeExec, so the expected text covers
// the decoding as well as the printing. AppendExecText writes no address, which is why these
// strings start at the six-character predicate column.
TEST_P(ExecHeaderTest, ReadsAsTheKindConditionAndFlags) {
    StringBuffer text;
    AppendExecText(DecodeExec(mc::Encode(GetParam().exec), 0), text);
    EXPECT_EQ(text.to_string(), GetParam().text);
}

// For the bool execs cleanness comes from the opcode: 3 and 4 print PredicateClean=false although
// the cases leave the field alone, while 13 does not. For opcodes 1, 5 and 6 the field decides,
// and it counts as clean unless set to false. The opcode also decides the final e, as in 5 for
// exec and 6 for exece.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecHeaderTest,
    testing::Values(ExecHeaderCase{"BoolExecWithYield",
                                   {.opcode = 3, .yields = true, .bool_index = 3, .condition = true},
                                   "      cexec b3, Yield=true    // PredicateClean=false\n"},
                    ExecHeaderCase{"BoolExecOnFalse",
                                   {.opcode = 4, .bool_index = 9, .condition = false},
                                   "      cexece !b9    // PredicateClean=false\n"},
                    ExecHeaderCase{
                        "CleanBoolExec", {.opcode = 13, .bool_index = 255, .condition = true}, "      cexec b255\n"},
                    ExecHeaderCase{"PlainExecWithYield", {.opcode = 1, .yields = true}, "      exec Yield=true\n"},
                    ExecHeaderCase{"PredicatedExecOnTrue", {.opcode = 6, .condition = true}, " (p0) exece\n"},
                    ExecHeaderCase{"PredicatedExecWithYieldNotClean",
                                   {.opcode = 5, .yields = true, .condition = false, .predicate_clean = false},
                                   "(!p0) exec Yield=true    // PredicateClean=false\n"}),
    [](const testing::TestParamInfo<ExecHeaderCase>& info) { return std::string(info.param.name); });

// The component values 0 to 3 select x to w, while 4 and 5 stand for the constants 0 and 1. The
// default is the identity swizzle, so a case that passes only a mask tests the mask alone.
DecodedResult Result(ResultTarget target, uint32_t index, IndexMode mode, uint32_t mask,
                     std::array<uint32_t, 4> components = {0, 1, 2, 3}) {
    DecodedResult result;
    result.target = target;
    result.index = index;
    result.index_mode = mode;
    result.write_mask = mask;
    for (uint32_t i = 0; i < 4; ++i) result.components[i] = components[i];
    return result;
}

struct ResultTextCase {
    const char* name;
    DecodedResult result;
    const char* text;
};

void PrintTo(const ResultTextCase& c, std::ostream* out) { *out << c.name; }

class ResultTextTest : public testing::TestWithParam<ResultTextCase> {};

// The record is built by hand, without an encoded instruction, so combinations of target, index
// and mask can be tested that need not come from the decoder.
TEST_P(ResultTextTest, NamesTheTargetIndexAndMask) {
    StringBuffer text;
    AppendResultText(GetParam().result, text);
    EXPECT_EQ(text.to_string(), GetParam().text);
}

// Bit 0 of the mask is x, so 0b0101 reads x_z_. A component outside the mask prints an underscore
// whatever its selector holds: {0, 5, 2, 4} under 0b1011 gives x1_0, and the 2 is never seen. The
// suffix is dropped only for a full mask with the identity swizzle, and an empty mask shrinks to a
// single underscore. Position leaves out its index, here 9, and so does the record with no target.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultTextTest,
    testing::Values(
        ResultTextCase{"RegisterXAndZ", Result(ResultTarget::kRegister, 3, IndexMode::kAbsolute, 0b0101), "r3.x_z_"},
        ResultTextCase{"ConstantComponents",
                       Result(ResultTarget::kExportData, 1, IndexMode::kAbsolute, 0b1011, {0, 5, 2, 4}), "eM1.x1_0"},
        ResultTextCase{"FullMaskSwizzledStillPrints",
                       Result(ResultTarget::kRegister, 0, IndexMode::kAbsolute, 0xF, {0, 1, 2, 4}), "r0.xyz0"},
        ResultTextCase{"NoMask", Result(ResultTarget::kInterpolator, 7, IndexMode::kAbsolute, 0), "o7._"},
        ResultTextCase{"RelativeToA0", Result(ResultTarget::kColor, 2, IndexMode::kAddressRegister, 0xF), "oC[2+a0]"},
        ResultTextCase{"RelativeToAL", Result(ResultTarget::kRegister, 4, IndexMode::kLoopIndex, 0b0001),
                       "r[4+aL].x___"},
        ResultTextCase{"PositionHasNoIndex", Result(ResultTarget::kPosition, 9, IndexMode::kAbsolute, 0xF), "oPos"},
        ResultTextCase{"PointSize", Result(ResultTarget::kPointSizeEdgeFlagKillVertex, 0, IndexMode::kAbsolute, 1),
                       "oPts.x___"},
        ResultTextCase{"ExportAddress", Result(ResultTarget::kExportAddress, 0, IndexMode::kAbsolute, 0xF), "eA"},
        ResultTextCase{"Depth", Result(ResultTarget::kDepth, 0, IndexMode::kAbsolute, 1), "oDepth.x___"},
        ResultTextCase{"NoTarget", Result(ResultTarget::kNone, 3, IndexMode::kAbsolute, 0), "._"}),
    [](const testing::TestParamInfo<ResultTextCase>& info) { return std::string(info.param.name); });

// The number of letters becomes the component count, so "w" makes a scalar operand and "xyz" a
// three-component one.
DecodedOperand Operand(OperandSource source, uint32_t index, IndexMode mode, bool negate, bool absolute,
                       std::string letters) {
    DecodedOperand operand;
    operand.source = source;
    operand.index = index;
    operand.index_mode = mode;
    operand.negate = negate;
    operand.absolute = absolute;
    operand.component_count = static_cast<uint32_t>(letters.size());
    // The position in "xyzw" is the selector, so "yyxx" gives 1, 1, 0, 0. Other letters must not
    // be passed, because find would return npos and not a selector.
    for (size_t i = 0; i < letters.size(); ++i) operand.components[i] = std::string("xyzw").find(letters[i]);
    return operand;
}

struct OperandTextCase {
    const char* name;
    DecodedOperand operand;
    const char* text;
};

void PrintTo(const OperandTextCase& c, std::ostream* out) { *out << c.name; }

class OperandTextTest : public testing::TestWithParam<OperandTextCase> {};

// The order of the parts is fixed: minus sign, source letter, _abs, index, swizzle. The sign
// stands outside the absolute value, as it is applied last.
TEST_P(OperandTextTest, ReadsAsSignSourceAbsIndexAndSwizzle) {
    StringBuffer text;
    AppendOperandText(GetParam().operand, text);
    EXPECT_EQ(text.to_string(), GetParam().text);
}

// Brackets appear for a relative index and also for an absolute-value operand with a plain index,
// as in c_abs[12]. The swizzle is left out only when it is the full xyzw; "xyz" is in order too
// but still prints, since it shows that there are three components.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperandTextTest,
    testing::Values(
        OperandTextCase{"NegatedAbsoluteConstantW",
                        Operand(OperandSource::kFloatConstant, 12, IndexMode::kAbsolute, true, true, "w"),
                        "-c_abs[12].w"},
        OperandTextCase{"PlainRegister",
                        Operand(OperandSource::kTemporaryRegister, 5, IndexMode::kAbsolute, false, false, "xyzw"),
                        "r5"},
        OperandTextCase{"RelativeAbsoluteConstant",
                        Operand(OperandSource::kFloatConstant, 8, IndexMode::kAddressRegister, false, true, "xyzw"),
                        "c_abs[8+a0]"},
        OperandTextCase{"LoopRelativeRegisterSwizzled",
                        Operand(OperandSource::kTemporaryRegister, 1, IndexMode::kLoopIndex, false, false, "yyxx"),
                        "r[1+aL].yyxx"},
        OperandTextCase{"ThreeComponentsPrintThree",
                        Operand(OperandSource::kTemporaryRegister, 2, IndexMode::kAbsolute, false, false, "xyz"),
                        "r2.xyz"},
        OperandTextCase{"FetchConstantsHaveNoLetter",
                        Operand(OperandSource::kTextureFetchConstant, 4, IndexMode::kAbsolute, false, false, "xyzw"),
                        "4"}),
    [](const testing::TestParamInfo<OperandTextCase>& info) { return std::string(info.param.name); });

// Encodes, decodes and prints one instruction, so a wrong string can come from any of the three
// steps.
std::string AluText(const mc::Alu& alu, uint32_t stage = kVertexShader) {
    DecodedAluInstruction decoded;
    // The encoded words are a temporary that lives until the end of this statement, so the text
    // below must be made from the decoded record and not from the words.
    ShaderTranslator::ParseAluInstruction(mc::Encode(alu).data(), stage, decoded);
    StringBuffer text;
    AppendAluText(decoded, text);
    return text.to_string();
}

// An instruction with nothing to do in either half gives one nop line, not one for each half. The
// predicate still prints, and its sense is false unless set, hence !p0.
TEST(AluText, ANopPrintsOnceAndAScalarAloneTakesTheFirstLine) {
    mc::Alu nop;
    nop.vector_op = 2;
    nop.predicated = true;
    EXPECT_EQ(AluText(nop), "   (!p0) nop\n");

    // With the vector half idle, the scalar half moves up to the first line and loses its plus
    // sign. The copy has to clear the predicate it took over from the nop.
    mc::Alu scalar = nop;
    scalar.predicated = false;
    scalar.scalar_op = 19;
    scalar.scalar_dest = 2;
    scalar.scalar_mask = "w";
    scalar.scalar_saturate = true;
    scalar.sources[2] = mc::C(4, "y");
    EXPECT_EQ(AluText(scalar), "         rcp_sat r2.___w, c4.y\n");
}

// No scalar destination is set, yet the second line names oPos: in an export both halves write to
// the target given by vector_dest. The scalar half is printed even with an empty mask, shown as
// ._, and the predicate is repeated on its line.
TEST(AluText, AnExportWritesBothPartsToTheExportTarget) {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 62;
    alu.vector_op = 11;
    alu.vector_mask = "xyzw";
    alu.sources[0] = mc::R(0);
    alu.sources[1] = mc::C(1);
    alu.sources[2] = mc::C(2);
    alu.scalar_op = 33;
    alu.predicated = true;
    alu.predicate_sense = true;
    EXPECT_EQ(AluText(alu),
              "    (p0) mad oPos, r0, c1, c2\n"
              "              +  (p0) setp_clr oPos._\n");
}

// The second argument matters only for a mini fetch, which borrows fields from the last full
// fetch. A full fetch can leave it at its default.
std::string VertexFetchText(const mc::VertexFetch& fetch, const mc::VertexFetch& last_full = {}) {
    DecodedVertexFetch decoded;
    ShaderTranslator::ParseVertexFetchInstruction(mc::Encode(fetch).data(), mc::Encode(last_full).data(), decoded);
    StringBuffer text;
    AppendVertexFetchText(decoded, text);
    return text.to_string();
}

// The printed number is 95 minus the encoded slot, so slot 10 reads vf85. The decoded record keeps
// the encoded slot; only the text is turned round.
TEST(VertexFetchText, TheSlotPrintsCountedDownFrom95) {
    EXPECT_EQ(VertexFetchText({.slot = 0}), "         vfetch_full r0, r0.x, vf95\n");
    EXPECT_EQ(VertexFetchText({.slot = 95}), "         vfetch_full r0, r0.x, vf0\n");
}

TEST(VertexFetchText, EveryOptionInItsPlaceAndAMiniFetchWithoutTheFullFields) {
    // The prefetch count is stored less one, so 2 prints as 3. Options at their defaults are left
    // out, as the short lines of the slot test show.
    EXPECT_EQ(VertexFetchText({.dest = 2,
                               .dest_swizzle = "yx01",
                               .address_register = 3,
                               .address_component = 3,
                               .slot = 10,
                               .stride = 4,
                               .offset = -5,
                               .format = 6,
                               .is_signed = true,
                               .is_integer = true,
                               .round_index = true,
                               .exp_adjust = 3,
                               .prefetch_count_minus_one = 2,
                               .predicated = true}),
              "   (!p0) vfetch_full r2.yx01, r3.w, vf85, RoundIndex=true, ExpAdjust=3, Offset=-5, "
              "DataFormat=FMT_8_8_8_8, Stride=4, Signed=true, NumFormat=integer, PrefetchCount=3\n");
    // The mini fetch prints neither address, slot, stride nor rounding, although the decoded
    // record has them from the full fetch. Its own stride of 9 must not show up either.
    EXPECT_EQ(VertexFetchText({.dest = 1, .dest_swizzle = "xy__", .stride = 9, .offset = 2, .format = 25, .mini = true},
                              {.slot = 10, .stride = 4, .round_index = true}),
              "         vfetch_mini r1.xy__, Offset=2, DataFormat=FMT_16_16\n");
    // A format without a name prints its number.
    EXPECT_EQ(VertexFetchText({.format = 5}), "         vfetch_full r0, r0.x, vf0, DataFormat=5\n");
}

std::string TextureFetchText(const mc::TextureFetch& fetch) {
    DecodedTextureFetch decoded;
    ShaderTranslator::ParseTextureFetchInstruction(mc::Encode(fetch).data(), decoded);
    StringBuffer text;
    AppendTextureFetchText(decoded, text);
    return text.to_string();
}

// The offsets are given in halves, so 1 prints as 0.5. A 1D fetch has only x, and the y and z
// values in the same words must be ignored.
TEST(TextureFetchText, OffsetsPrintOnlyForTheDimensionsThatHaveThem) {
    EXPECT_EQ(TextureFetchText({.coordinate_swizzle = "x",
                                .dimension = 0,
                                .offset_x_halves = 1,
                                .offset_y_halves = 3,
                                .offset_z_halves = 2}),
              "         tfetch1D r0, r0.x, tf0, OffsetX=0.5\n");
    // A zero offset is left out even where the dimension has it, so x does not appear here.
    EXPECT_EQ(TextureFetchText({.dimension = 1, .offset_y_halves = 3, .offset_z_halves = 2}),
              "         tfetch2D r0, r0.xy, tf0, OffsetY=1.5\n");
    // A cube fetch prints all three offsets when they are set. Two halves read as 1, without a
    // decimal point.
    EXPECT_EQ(TextureFetchText({.dimension = 3, .offset_y_halves = -1, .offset_z_halves = 2}),
              "         tfetchCube r0, r0.xyz, tf0, OffsetY=-0.5, OffsetZ=1\n");
}

// Filters set to 0 still print, as MagFilter=point does, so the value that hides a filter is not
// zero. The bias is in sixteenths: 2 / 16 = 0.125.
TEST(TextureFetchText, EveryOptionInItsPlace) {
    EXPECT_EQ(TextureFetchText({.dest = 1,
                                .dest_swizzle = "xyz1",
                                .coordinate_register = 2,
                                .constant = 31,
                                .dimension = 2,
                                .fetch_valid_only = false,
                                .unnormalized = true,
                                .mag_filter = 0,
                                .min_filter = 1,
                                .mip_filter = 2,
                                .aniso_filter = 5,
                                .vol_mag_filter = 1,
                                .vol_min_filter = 0,
                                .use_computed_lod = false,
                                .use_register_lod = true,
                                .use_register_gradients = true,
                                .lod_bias_sixteenths = 2,
                                .predicated = true,
                                .predicate_sense = true}),
              "    (p0) tfetch3D r1.xyz1, r2.xyz, tf31, FetchValidOnly=false, UnnormalizedTextureCoords=true, "
              "MagFilter=point, MinFilter=linear, MipFilter=basemap, AnisoFilter=max16to1, VolMagFilter=linear, "
              "VolMinFilter=point, UseComputedLOD=false, UseRegisterLOD=true, UseRegisterGradients=true, "
              "LODBias=0.125\n");
    // This opcode only sets state, so the text has neither a destination nor a fetch constant,
    // just the one coordinate component.
    EXPECT_EQ(TextureFetchText({.op = 24, .coordinate_register = 3, .coordinate_swizzle = "y"}),
              "         setTexLOD r3.y\n");
    EXPECT_EQ(TextureFetchText({.op = 19, .dimension = 1, .aniso_filter = 6}),
              "         getWeights2D r0, r0.xy, tf0, AnisoFilter=keep\n");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
