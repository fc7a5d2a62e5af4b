// What the ALU translation emits, read from the module: where the zero rule
// applies, instructions that emit nothing, predicate conditionals shared by
// consecutive instructions, kills by demotion or by flag, and the bounds on
// depth and point size. Every module passes spirv-val.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "spirv_translator/alu_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Assembles small microcode programs, translates them and counts instructions in the resulting
// SPIR-V, without running a shader. The tests go through TranslateValid, so a module with the
// right counts still fails if the validator rejects it. Variables are mostly found by their debug
// names, which ties these tests to the translator's naming. Where the translator may emit the same
// instruction for other reasons, a second program differing in one respect gives the baseline.
constexpr uint32_t kOpExtInst = 12, kOpLoad = 61, kOpStore = 62, kOpCompositeInsert = 82, kOpDemote = 5380;
constexpr uint32_t kNMin = 79, kNClamp = 81, kSMax = 42, kSMin = 39;

// The operands of OpExtInst are result type, result id, instruction set and instruction number,
// hence index 3. The set isn't compared, just the number.
size_t ExtCount(const SpirvModule& module, uint32_t instruction) {
    size_t count = 0;
    for (const Instruction* ext : module.All(kOpExtInst)) count += ext->operands[3] == instruction;
    return count;
}

// Loads and stores of the variable named so.
size_t Accesses(const SpirvModule& module, uint32_t opcode, const std::string& name) {
    // An absent name gives id 0, which no valid instruction refers to, so an undeclared variable
    // counts 0 accesses. The pointer is operand 2 of a load, after its result type and id, and
    // operand 0 of a store.
    const uint32_t id = module.IdNamed(name);
    size_t count = 0;
    for (const Instruction* access : module.All(opcode)) {
        count += access->operands[opcode == kOpLoad ? 2 : 0] == id;
    }
    return count;
}

// Failures here are expectations, not assertions: the translation is returned either way and the
// caller's own checks still run.
Translated TranslateValid(const std::vector<uint32_t>& program, uint32_t stage, uint64_t modification = 0,
                          SpirvShaderTranslator::Features features = {}) {
    Translated translated = Translate(program, stage, modification, features);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    return translated;
}

// One exec takes one triple of control flow, so the instructions start at address 1. The sequence
// needs one letter per instruction: three instructions give "aaa".
std::vector<uint32_t> OneExec(const std::vector<mc::Triple>& instructions) {
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = std::string(instructions.size(), 'a')})},
                        instructions);
}

mc::Triple Mul(std::string mask, mc::Source a, mc::Source b) {
    mc::Alu alu;
    alu.vector_op = 1;
    alu.vector_dest = 0;
    alu.vector_mask = std::move(mask);
    alu.sources[0] = std::move(a);
    alu.sources[1] = std::move(b);
    return mc::Encode(alu);
}

// The guard shows as NMin in the module. A square needs none, since zero times infinity can't
// arise from a value multiplied by itself. When just some of the written components are guarded,
// they have to be merged with the plain product, which shows as OpCompositeInsert.
struct ZeroRuleCase {
    const char* name;
    mc::Triple instruction;
    size_t nmin_count;
    bool merged_back;  // the guarded part goes back with OpCompositeInsert
};

class ZeroRuleEmissionTest : public ::testing::TestWithParam<ZeroRuleCase> {};

TEST_P(ZeroRuleEmissionTest, AppliesOnlyWhereTheFactorsDiffer) {
    const ZeroRuleCase& t = GetParam();
    const Translated translated = TranslateValid(OneExec({t.instruction}), kivo::graphics::kVertexShader);
    EXPECT_EQ(ExtCount(translated.module, kNMin), t.nmin_count);
    EXPECT_EQ(translated.module.Count(kOpCompositeInsert) > 0, t.merged_back);
}

// The factors are compared per written component. In the third case x is r1.x * r1.x, a square,
// but y is r1.y * r1.z, so y alone is guarded and inserted back. In the second and fourth both
// components differ, so one vector NMin covers them and nothing is merged.
const ZeroRuleCase kZeroRuleCases[] = {
    {"ASquareHasNone", Mul("xyzw", mc::R(1), mc::R(1)), 0, false},
    {"DifferentRegistersGuardEveryComponentAtOnce", Mul("xy", mc::R(1, "xyzw"), mc::R(2, "xxxx")), 1, false},
    {"SwizzlesDifferingInYGuardYAlone", Mul("xy", mc::R(1, "xyzw"), mc::R(1, "xzzw")), 1, true},
    {"ANegatedCopyIsADifferentFactor", Mul("xy", mc::R(1), [] { auto s = mc::R(1); s.negate = true; return s; }()), 1,
     false},
};

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ZeroRuleEmissionTest, ::testing::ValuesIn(kZeroRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AluEmission, MulsOfOneComponentTwiceHasNoZeroRule) {
    for (const bool same : {true, false}) {
        mc::Alu alu;
        alu.vector_op = 0;
        alu.scalar_op = 2;  // muls
        alu.scalar_dest = 1;
        alu.scalar_mask = "x";
        // The scalar multiply takes both factors from two components of source 2. Running xx and
        // xy through the same check shows that the count of 0 comes from the repeated component
        // and not from a guard missing altogether.
        alu.sources[2] = mc::R(0, same ? "xx" : "xy");
        const Translated translated = TranslateValid(OneExec({mc::Encode(alu)}), kivo::graphics::kVertexShader);
        EXPECT_EQ(ExtCount(translated.module, kNMin), same ? 0u : 1u) << (same ? "r0.xx" : "r0.xy");
    }
}

TEST(AluEmission, AnInstructionThatWritesNothingEmitsNothingNotEvenItsPredicateTest) {
    mc::Triple nop = mc::AluNop();
    // The nop comes already encoded, so its predicate bit is set in the word itself. If the
    // translator opened the conditional before finding nothing to write, the load count below
    // would not be 0.
    nop[1] |= 1u << 28;  // predicated
    const Translated translated = TranslateValid(OneExec({nop, nop}), kivo::graphics::kVertexShader);
    EXPECT_EQ(Accesses(translated.module, kOpLoad, "xe_var_predicate"), 0u);
    EXPECT_EQ(Accesses(translated.module, kOpStore, "xe_var_previous_scalar"), 0u);
}

TEST(AluEmission, ConsecutiveInstructionsOnOnePredicateShareOneTest) {
    auto write = [](uint32_t dest, bool predicated) {
        mc::Alu alu;
        alu.vector_op = 2;
        alu.vector_dest = dest;
        alu.vector_mask = "x";
        alu.predicated = predicated;
        alu.predicate_sense = true;
        return mc::Encode(alu);
    };
    const Translated shared = TranslateValid(OneExec({write(1, true), write(2, true)}), kivo::graphics::kVertexShader);
    EXPECT_EQ(Accesses(shared.module, kOpLoad, "xe_var_predicate"), 1u);
    // The unpredicated write in the middle has to run whatever the predicate holds, so it ends the
    // first conditional and the third instruction must load the predicate again.
    const Translated split =
        TranslateValid(OneExec({write(1, true), write(2, false), write(3, true)}), kivo::graphics::kVertexShader);
    EXPECT_EQ(Accesses(split.module, kOpLoad, "xe_var_predicate"), 2u);
}

TEST(AluEmission, AnInstructionInsideAnExecOnTheSamePredicateNeedsNoTestOfItsOwn) {
    mc::Alu alu;
    alu.vector_op = 2;
    alu.vector_dest = 1;
    alu.vector_mask = "x";
    alu.predicated = true;
    alu.predicate_sense = true;
    // The exec and its instruction carry the same condition, true, so the test made on entering
    // the exec already covers the instruction.
    const auto program = mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 6, .address = 1, .sequence = "a", .condition = true})}, {mc::Encode(alu)});
    const Translated translated = TranslateValid(program, kivo::graphics::kVertexShader);
    EXPECT_EQ(Accesses(translated.module, kOpLoad, "xe_var_predicate"), 1u) << "the exec's test alone";
}

TEST(AluEmission, ExactArithmeticAfterAnExeceLeavesNoDecorationOnAMissingId) {
    // Real ALU instructions after the exece land in blocks that no branch
    // reaches; the module must still validate.
    mc::Alu mad;
    mad.vector_op = 11;
    mad.vector_dest = 1;
    mad.vector_mask = "xyzw";
    mad.sources[0] = mc::R(1);
    mad.sources[1] = mc::R(2);
    mad.sources[2] = mc::R(3);
    mad.scalar_op = 3;  // muls_prev
    mad.scalar_dest = 2;
    mad.scalar_mask = "x";
    mad.sources[2] = mc::R(3, "x");
    // Four control-flow entries fill two triples, so the instructions start at address 2: the
    // first exec runs one and ends the program, and the second names the two from address 3 that
    // can't be reached.
    const auto words = mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = "a"}), mc::Alloc(1),
         mc::Encode(mc::Exec{.opcode = 6, .address = 3, .sequence = "aa", .condition = true}), mc::MarkFetchDone()},
        {mc::Encode(mad), mc::Encode(mad), mc::Encode(mad)});
    const Translated translated = TranslateValid(words, kivo::graphics::kVertexShader);
    // Validation alone would also pass if every decoration had been dropped, so at least one
    // NoContraction must remain.
    size_t exact = 0;
    for (const Instruction* d : translated.module.All(op::kDecorate)) exact += d->operands[1] == decoration::kNoContraction;
    EXPECT_GT(exact, 0u) << "the reachable instruction keeps its decorations";
}

TEST(AluEmission, OnlyTheExportSetUpMultiplyAddWritesTheExportAddress) {
    auto address = [](uint32_t op) {
        mc::Alu alu;
        alu.is_export = true;
        alu.vector_op = op;
        alu.vector_dest = 32;  // eA
        alu.vector_mask = "xyzw";
        alu.sources[0] = mc::R(0);
        alu.sources[1] = mc::C(1);
        alu.sources[2] = mc::C(2);
        return mc::Encode(alu);
    };
    mc::Alu data;
    data.is_export = true;
    data.vector_op = 2;
    data.vector_dest = 33;  // eM0
    data.vector_mask = "xyzw";
    // The two programs differ just in the opcode aimed at eA. The data store and its written mark
    // are expected in both, so a missing address store doesn't come from the export being skipped
    // as a whole.
    for (const uint32_t op : {11u /* mad */, 2u /* max */}) {
        const Translated translated =
            TranslateValid(OneExec({address(op), mc::Encode(data)}), kivo::graphics::kVertexShader, uint64_t(8) << 32);
        EXPECT_EQ(Accesses(translated.module, kOpStore, "xe_var_memexport_address"), op == 11 ? 1u : 0u) << op;
        EXPECT_EQ(Accesses(translated.module, kOpStore, "xe_var_memexport_data_0"), 1u);
        EXPECT_EQ(Accesses(translated.module, kOpStore, "xe_var_memexport_data_written"), 1u);
    }
}

struct KillCase {
    const char* name;
    bool vector;
    bool demotion;
};

class KillEmissionTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillEmissionTest, DemotesWhenTheDeviceCanElseRaisesTheFlag) {
    const KillCase& t = GetParam();
    mc::Alu alu;
    if (t.vector) {
        alu.vector_op = 27;  // kill_ne
        alu.sources[0] = mc::R(0);
        alu.sources[1] = mc::R(1);
    } else {
        alu.vector_op = 0;
        alu.scalar_op = 35;  // kills_eq
        alu.sources[2] = mc::R(0, "x");
    }
    SpirvShaderTranslator::Features features;
    features.demote_to_helper_invocation_ = t.demotion;
    // Demotion exists in the fragment stage alone, hence a pixel shader. The two ways exclude each
    // other: with the feature there is one demote and no flag variable, without it the flag is
    // declared and stored and no demote appears.
    const Translated translated =
        TranslateValid(OneExec({mc::Encode(alu)}), kivo::graphics::kPixelShader, 0, features);
    EXPECT_EQ(translated.module.Count(kOpDemote), t.demotion ? 1u : 0u);
    EXPECT_EQ(translated.module.IdNamed("xe_var_kill_pixel") != 0, !t.demotion);
    if (!t.demotion) { EXPECT_GE(Accesses(translated.module, kOpStore, "xe_var_kill_pixel"), 1u); }
}

const KillCase kKillCases[] = {
    {"VectorKillWithDemotion", true, true},
    {"VectorKillWithoutDemotion", true, false},
    {"ScalarKillWithDemotion", false, true},
    {"ScalarKillWithoutDemotion", false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, KillEmissionTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether some store into the variable stores an NClamp result.
bool StoresAClampedValue(const SpirvModule& module, uint32_t variable) {
    // Collects the result ids of the clamps first, then looks for a store of one of them. The
    // match is direct: a clamped value that passes through a further instruction before the store
    // doesn't count.
    std::set<uint32_t> clamped;
    for (const Instruction* ext : module.All(kOpExtInst)) {
        if (ext->operands[3] == kNClamp) clamped.insert(ext->operands[1]);
    }
    for (const Instruction* store : module.All(kOpStore)) {
        if (store->operands[0] == variable && clamped.count(store->operands[1])) return true;
    }
    return false;
}

TEST(AluEmission, DepthIsAlwaysClampedAndColourOnlyWhenSaturated) {
    auto export_to = [](uint32_t dest, bool saturate) {
        mc::Alu alu;
        alu.is_export = true;
        alu.vector_op = 2;
        alu.vector_dest = dest;
        alu.vector_mask = dest == 61 ? "x" : "xyzw";
        alu.vector_saturate = saturate;
        return mc::Encode(alu);
    };
    const Translated depth = TranslateValid(OneExec({export_to(61, false)}), kivo::graphics::kPixelShader);
    uint32_t frag_depth = 0;
    // The depth output is found by its BuiltIn decoration, not by name. The assertion below stops
    // the test if there is none, as id 0 would match no store.
    for (uint32_t id : depth.module.global_variables()) {
        if (depth.module.DecorationValue(id, decoration::kBuiltIn) == 22u /* FragDepth */) frag_depth = id;
    }
    ASSERT_NE(frag_depth, 0u);
    EXPECT_TRUE(StoresAClampedValue(depth.module, frag_depth));
    // The unsaturated export is the counterpart: it must store no clamped value, which shows that
    // the clamp follows the saturate flag.
    for (const bool saturate : {false, true}) {
        const Translated color = TranslateValid(OneExec({export_to(0, saturate)}), kivo::graphics::kPixelShader);
        EXPECT_EQ(StoresAClampedValue(color.module, color.module.IdNamed("xe_out_fragment_data_0")), saturate);
    }
}

TEST(AluEmission, APointSizeIsBoundedByTheSystemConstantsAsIntegers) {
    auto write = [](bool point_size) {
        mc::Alu alu;
        alu.is_export = point_size;
        alu.vector_op = 2;
        alu.vector_dest = point_size ? 63 : 0;  // oPts or r0
        alu.vector_mask = "x";
        return mc::Encode(alu);
    };
    const Translated size = TranslateValid(OneExec({write(true)}), kivo::graphics::kVertexShader);
    const Translated other = TranslateValid(OneExec({write(false)}), kivo::graphics::kVertexShader);
    ASSERT_NE(size.module.IdNamed("xe_var_point_size_edge_flag_kill_vertex"), 0u)
        << "an oPts write declares the point size variable";
    // The baseline writes r0 instead, so the difference is what the point size adds. Signed
    // comparison of float bits keeps numeric order for positive values (1.0 is 0x3F800000, 2.0 is
    // 0x40000000). A set sign bit makes the integer negative, so a positive lower bound replaces
    // it, and a positive NaN lies above infinity, so a finite upper bound does.
    EXPECT_EQ(ExtCount(size.module, kSMax), ExtCount(other.module, kSMax) + 1);
    EXPECT_EQ(ExtCount(size.module, kSMin), ExtCount(other.module, kSMin) + 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
