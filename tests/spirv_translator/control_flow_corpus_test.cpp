// Every control-flow construct, translated for both stages and checked by
// spirv-val, with the shape of the loop, the label switch and the exec
// selections that the constructs must produce.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::kPixelShader;
using kivo::graphics::kVertexShader;

// Returns the exec before encoding, unlike the two helpers below. Opcode 1 goes on to the next
// control-flow instruction and 2 ends the program. The sequence has a letter for each instruction,
// starting at the address: in OneExece, "aa" from address 1 covers both ALU instructions, address
// 0 being the control flow.
mc::Exec E(uint32_t opcode, uint32_t address, std::string sequence) {
    return mc::Exec{.opcode = opcode, .address = address, .sequence = std::move(sequence)};
}
// The exec runs when the boolean constant equals the condition. In the corpus opcode 3 goes on
// afterwards, while 4 ends the program if the exec was taken.
uint64_t CondExec(uint32_t opcode, uint32_t address, std::string sequence, uint32_t bool_index, bool condition) {
    return mc::Encode(mc::Exec{.opcode = opcode,
                               .address = address,
                               .sequence = std::move(sequence),
                               .bool_index = bool_index,
                               .condition = condition});
}
// Tests the predicate and not a boolean constant, so there is no index to give. Opcode 5 goes on
// afterwards and 6 ends the program if the exec was taken.
uint64_t PredExec(uint32_t opcode, uint32_t address, std::string sequence, bool condition) {
    return mc::Encode(mc::Exec{.opcode = opcode, .address = address, .sequence = std::move(sequence),
                               .condition = condition});
}

struct CorpusCase {
    // Used as part of the test's name and as the key for Program, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // Jumps, calls and loops name their targets by position in this list, counted from 0. In
    // ALoopWithAConditionalExecInside, LoopStart(3, 3) uses loop constant 3 and skips to entry 3,
    // the exece, and LoopEnd(3, 1) repeats from entry 1. Inserting an entry shifts the targets
    // after it.
    std::vector<uint64_t> control_flow;
    std::vector<mc::Triple> instructions;
};
[[maybe_unused]] void PrintTo(const CorpusCase& c, std::ostream* out) { *out << c.name; }

const std::vector<CorpusCase>& Corpus() {
    // Built on the first call, so it is ready when the test suite is instantiated during static
    // initialization, whatever the order. It lives until the program exits, which lets Program
    // hand out references into it.
    static const std::vector<CorpusCase> corpus = {
        {"AnEmptyProgram", {}, {}},
        {"OneExece", {mc::Encode(E(2, 1, "aa"))}, {AluInto(1), AluInto(2)}},
        {"ExecsWithoutAnyEnd", {mc::Encode(E(1, 1, "a")), mc::Encode(E(1, 2, "a"))}, {AluInto(1), AluInto(2)}},
        {"ACallMakesALabelWithoutAnyJump",
         {mc::Call({.target = 2}), mc::Encode(E(1, 2, "a")), mc::Encode(E(2, 3, "a")), mc::Return()},
         {AluInto(1), AluInto(2)}},
        {"AnUnconditionalJumpOverAnExec",
         {mc::Jump({.target = 2}), mc::Encode(E(1, 2, "a")), mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"AJumpOnBoolConstant200",
         {mc::Jump({.target = 2, .kind = mc::BranchKind::kBool, .bool_index = 200, .condition = true}),
          mc::Encode(E(1, 2, "a")), mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"APredicatedJumpBetweenPredicatedExecs",
         {PredExec(5, 2, "a", true), mc::Jump({.target = 3, .kind = mc::BranchKind::kPredicate, .condition = true}),
          PredExec(5, 3, "a", false), mc::Encode(E(2, 3, "a"))},
         {AluInto(1), AluInto(2)}},
        {"RunsOfExecsOnOneBoolConstant",
         {CondExec(3, 2, "a", 5, true), CondExec(3, 3, "a", 5, true), CondExec(3, 2, "a", 5, false),
          mc::Encode(E(2, 3, "a"))},
         {AluInto(1), AluInto(2)}},
        {"AConditionalExece",
         {CondExec(4, 1, "a", 7, true), mc::Encode(E(2, 2, "a"))},
         {AluInto(1), AluInto(2)}},
        {"APredicatedExeceAndACleanForm",
         {PredExec(6, 2, "a", true), CondExec(14, 2, "a", 9, false), mc::Encode(E(2, 3, "a"))},
         {AluInto(1), AluInto(2)}},
        {"ALoopWithAConditionalExecInside",
         {mc::LoopStart(3, 3), CondExec(3, 2, "a", 5, false), mc::LoopEnd(3, 1, true), mc::Encode(E(2, 3, "a"))},
         {AluInto(4), AluInto(5)}},
        {"LoopEndsWithAPredicatedBreakEitherWay",
         {mc::LoopStart(1, 3), mc::Encode(E(1, 3, "a")), mc::LoopEnd(1, 1, true, true), mc::LoopStart(2, 6),
          mc::Encode(E(1, 4, "a")), mc::LoopEnd(2, 4, true, false), mc::Encode(E(2, 4, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"NestedLoopsTheInnerRepeatingAL",
         {mc::LoopStart(0, 5), mc::LoopStart(6, 4, true), mc::Encode(E(1, 3, "a")), mc::LoopEnd(6, 2),
          mc::LoopEnd(0, 1), mc::Encode(E(2, 4, "a"))},
         {AluInto(1), AluInto(2)}},
        {"ALoopWhoseSkipAddressLiesPastItsEnd",
         {mc::LoopStart(0, 4), mc::LoopStart(1, 5), mc::Encode(E(1, 3, "a")), mc::LoopEnd(1, 2), mc::LoopEnd(0, 1),
          mc::Encode(E(2, 4, "a"))},
         {AluInto(1), AluInto(2)}},
        {"AllocationsOfEveryKind",
         {mc::Alloc(1), mc::Encode(E(1, 2, "a")), mc::Alloc(2), mc::Alloc(3), mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"AluInstructionsAfterAnExece",
         {mc::Encode(E(2, 2, "a")), mc::Alloc(1), PredExec(6, 3, "aa", true), mc::MarkFetchDone()},
         {AluInto(1), AluInto(2), AluInto(3)}},
        {"AJumpRightAfterAnExece",
         {mc::Encode(E(2, 2, "a")), mc::Jump({.target = 2}), CondExec(4, 3, "a", 1, true), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        // Control flow met right after an unconditional exece, with no label
        // between, is unreachable: it must feed no address from a block the
        // module leaves out.
        {"ABoolJumpRightAfterAnExece",
         {mc::Encode(E(2, 2, "a")), mc::Jump({.target = 2, .kind = mc::BranchKind::kBool, .bool_index = 4}),
          mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"APredicatedJumpRightAfterAnExece",
         {mc::Encode(E(2, 2, "a")), mc::Jump({.target = 2, .kind = mc::BranchKind::kPredicate, .condition = true}),
          mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"ALoopStartRightAfterAnExece",
         {mc::Encode(E(2, 2, "a")), mc::LoopStart(1, 3), mc::Encode(E(2, 3, "a")), mc::LoopEnd(1, 2)},
         {AluInto(1), AluInto(2)}},
        {"ALoopEndRightAfterAnExece",
         {mc::Encode(E(2, 2, "a")), mc::LoopEnd(1, 3), mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"AJumpRightAfterAConditionalExece",
         {CondExec(4, 2, "a", 1, true), mc::Jump({.target = 2}), mc::Encode(E(2, 3, "a")), mc::Nop()},
         {AluInto(1), AluInto(2)}},
        {"CallsAndPredicatedJumps",
         {mc::Call({.target = 2, .kind = mc::BranchKind::kBool, .bool_index = 1}),
          mc::Jump({.target = 3, .kind = mc::BranchKind::kPredicate, .condition = true}),
          mc::Encode(mc::Exec{.opcode = 14, .address = 2, .sequence = "", .bool_index = 2}), mc::Return()},
         {}},
        {"AJumpBackwardsToTheStart",
         {mc::Encode(E(1, 1, "a")), mc::Jump({.target = 0, .kind = mc::BranchKind::kBool, .bool_index = 3}),
          mc::Encode(E(2, 1, "a")), mc::Nop()},
         {AluInto(1)}},
    };
    return corpus;
}

// A rectangle list's vertex shader runs the program once per guest vertex
// inside the control-flow loop, so the program's end is not the loop's exit.
constexpr uint64_t kRectangleList = uint64_t(10) << 32;

struct StagedCase {
    CorpusCase program;
    uint32_t stage;
    // Already shifted to its place in the modification, so it can be combined with the other bits
    // as it is. Zero leaves the ordinary vertex or pixel translation.
    uint64_t host_type = 0;
    // The host type is tested first because a rectangle case also has the vertex stage; otherwise
    // its test would get the same name as the plain vertex one. The test of the stage relies on
    // the vertex stage being 0.
    const char* stage_name() const { return host_type ? "Rectangle" : stage ? "Pixel" : "Vertex"; }
};
void PrintTo(const StagedCase& c, std::ostream* out) { *out << c.program.name << " " << c.stage_name(); }

// Each program appears three times: as a vertex shader, as a pixel shader and as a rectangle
// list's vertex shader. A program added to the corpus gets all three tests without further work.
std::vector<StagedCase> StagedCorpus() {
    std::vector<StagedCase> cases;
    for (uint32_t stage : {kVertexShader, kPixelShader}) {
        for (const CorpusCase& program : Corpus()) cases.push_back({program, stage});
    }
    for (const CorpusCase& program : Corpus()) cases.push_back({program, kVertexShader, kRectangleList});
    return cases;
}

class ControlFlowCorpusTest : public testing::TestWithParam<StagedCase> {};

TEST_P(ControlFlowCorpusTest, TranslatesToAModuleThatSpirvValAccepts) {
    const StagedCase& c = GetParam();
    // Two interpolators for either stage, so both have an interface.
    const uint64_t modification = 0x3 | c.host_type;
    // For a rectangle list the modification is 0xA00000003: the host type 10 from bit 32 up, and
    // the two interpolators in the low bits.
    const Translated translated =
        Translate(mc::Assemble(c.program.control_flow, c.program.instructions), c.stage, modification);
    // The translator's own verdict and the validator's are checked separately, so a failure shows
    // which of them objects.
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    // Guest loops don't become loops of the module: their starts and ends set the next address,
    // and the one outer loop switches on it. The count is therefore 1 for nested loops and for the
    // empty program alike.
    EXPECT_EQ(translated.module.Count(op::kLoopMerge), 1u) << "one control-flow loop in main";
}

INSTANTIATE_TEST_SUITE_P(Programs, ControlFlowCorpusTest, testing::ValuesIn(StagedCorpus()),
                         [](const testing::TestParamInfo<StagedCase>& info) {
                             // Gives names such as OneExeceVertex, OneExecePixel and
                             // OneExeceRectangle.
                             return std::string(info.param.program.name) + info.param.stage_name();
                         });

const CorpusCase& Program(const std::string& name) {
    for (const CorpusCase& c : Corpus()) {
        if (name == c.name) return c;
    }
    // A misspelt name ends the test with a failure that states it, and can't quietly check another
    // program.
    throw std::runtime_error("no corpus program " + name);
}

// Pixel shaders by default: the vertex prologue and epilogue add selections
// and Phis of their own to what the control flow makes.
SpirvModule Module(const std::string& name, uint32_t stage = kPixelShader) {
    // No modification is passed here, unlike in the corpus test, so the shape tests see the
    // translation with the default one.
    const CorpusCase& c = Program(name);
    return Translate(mc::Assemble(c.control_flow, c.instructions), stage).module;
}

// Joins the literals of all switches in module order. In a pixel shader from this corpus the
// address switch is the one expected, and a module without a switch gives an empty list.
std::vector<uint32_t> SwitchLiterals(const SpirvModule& module) {
    std::vector<uint32_t> literals;
    for (const Instruction* instruction : module.All(op::kSwitch)) {
        for (size_t i = 2; i < instruction->operands.size(); i += 2) literals.push_back(instruction->operands[i]);
    }
    return literals;
}

// With no label there is no address to choose by, so the program is one straight piece. The loop
// is still there, so both kinds of program share the same outer frame.
TEST(ControlFlowShape, AShaderWithoutLabelsHasTheLoopButNoSwitchAndNoPhi) {
    const SpirvModule module = Module("OneExece");
    EXPECT_EQ(module.Count(op::kSwitch), 0u);
    EXPECT_EQ(module.Count(op::kPhi), 0u);
    EXPECT_EQ(module.Count(op::kLoopMerge), 1u);
}

TEST(ControlFlowShape, EveryLabelIsACaseOfTheAddressSwitch) {
    const SpirvModule module = Module("ALoopWithAConditionalExecInside");
    // 0 is the program's start, 1 the loop's body, to which the loop end returns, and 3 the exece,
    // to which the loop start skips. Entry 2, the loop end, is nobody's target and gets no case.
    EXPECT_EQ(SwitchLiterals(module), (std::vector<uint32_t>{0, 1, 3}));
}

TEST(ControlFlowShape, LabelsWithoutJumpsFeedMinusOneThroughACopy) {
    const SpirvModule module = Module("ACallMakesALabelWithoutAnyJump");
    // The call's target makes entry 2 a label, so the header needs a Phi for the address, but
    // nothing jumps there. The value coming round the loop is then the constant -1, which matches
    // no label, passed through a copy.
    const auto copies = module.All(op::kCopyObject);
    ASSERT_EQ(copies.size(), 1u);
    // The operands of OpCopyObject are type, result and source, so index 2 is the value copied.
    // 0xFFFFFFFF is -1 read as unsigned.
    EXPECT_EQ(module.ConstantValue(copies[0]->operands[2]), 0xFFFFFFFFu);
    EXPECT_EQ(module.Count(op::kPhi), 1u) << "only the header's Phi";
}

TEST(ControlFlowShape, JumpsAndLoopBranchesMeetInTheContinueBlocksPhi) {
    const SpirvModule module = Module("LoopEndsWithAPredicatedBreakEitherWay");
    // The header's Phi, and the continue block's over the two skips and the
    // two loop-backs.
    const auto phis = module.All(op::kPhi);
    // The header comes before the continue block in the module, so index 1 is the continue block's
    // Phi.
    ASSERT_EQ(phis.size(), 2u);
    std::vector<uint32_t> addresses;
    // Values stand at the even indices from 2 and their parent blocks at the odd ones between. The
    // addresses are constants, so they can be read straight from the module.
    for (size_t i = 2; i < phis[1]->operands.size(); i += 2) addresses.push_back(module.ConstantValue(phis[1]->operands[i]));
    // The order of the pairs follows the order in which the branches were emitted and carries no
    // meaning. The first loop gives skip 3 and repeat 1, the second skip 6 and repeat 4.
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (std::vector<uint32_t>{1, 3, 4, 6}));
}

TEST(ControlFlowShape, ExecsOnOneConditionShareOneSelection) {
    const SpirvModule module = Module("RunsOfExecsOnOneBoolConstant");
    // b5 true twice in one selection, b5 false in another; the exece closes.
    EXPECT_EQ(module.Count(op::kSelectionMerge), 2u);
}

TEST(ControlFlowShape, LoopBranchesWeighTheRepeatEdgeTwo) {
    const SpirvModule module = Module("ALoopWithAConditionalExecInside");
    std::vector<std::vector<uint32_t>> weights;
    for (const Instruction* branch : module.All(op::kBranchConditional)) {
        // OpBranchConditional has a condition and two labels, and optionally two weights, true
        // label's first. Five operands therefore pick out the weighted branches and pass over
        // plain ones such as the conditional exec's.
        if (branch->operands.size() == 5) weights.push_back({branch->operands[3], branch->operands[4]});
    }
    // The skip test (skip 1, body 2) and the loop end with its break not
    // predicated on true (repeat 2, exit 1).
    EXPECT_EQ(weights, (std::vector<std::vector<uint32_t>>{{1, 2}, {2, 1}}));
}

TEST(ControlFlowShape, AJumpAfterAnExeceIsUnreachableAndEmitsNothing) {
    const SpirvModule module = Module("AJumpRightAfterAnExece");
    // Entry 2 is still a label because the jump names it, so the header keeps its Phi. The jump
    // can't be reached and must not feed its address 2 back, or the Phi would name a block that is
    // left out of the module.
    EXPECT_EQ(module.Count(op::kCopyObject), 1u) << "no address was fed back: -1";
    EXPECT_EQ(module.Count(op::kPhi), 1u);
}

TEST(ControlFlowShape, AJumpAfterAConditionalExeceBranchesFromItsMerge) {
    const SpirvModule module = Module("AJumpRightAfterAConditionalExece");
    const auto phis = module.All(op::kPhi);
    // The exec may be skipped, so here the jump can be reached and feeds an address. That brings
    // the continue block's Phi, which the unconditional exece in the test above doesn't have.
    ASSERT_EQ(phis.size(), 2u);
    ASSERT_EQ(phis[1]->operands.size(), 4u) << "one address and its block";
    // The jump's target, entry 2, in the Phi's first and only pair.
    EXPECT_EQ(module.ConstantValue(phis[1]->operands[2]), 2u);
}

// The constant indices of every access chain into the boolean and loop
// constants.
std::vector<std::vector<uint32_t>> BoolLoopConstantChains(const SpirvModule& module) {
    const uint32_t variable = module.IdNamed("xe_uniform_bool_loop_constants");
    std::vector<std::vector<uint32_t>> chains;
    // Opcode 65 is OpAccessChain: type, result, base, then the indices from operand 3 on. Chains
    // into other variables are skipped by their base. The result keeps the order of the module,
    // with one entry per chain, so repeated reads show up as repeated entries.
    for (const Instruction* chain : module.All(65)) {
        if (chain->operands[2] != variable) continue;
        std::vector<uint32_t> indices;
        for (size_t i = 3; i < chain->operands.size(); ++i) indices.push_back(module.ConstantValue(chain->operands[i]));
        chains.push_back(indices);
    }
    return chains;
}

TEST(ControlFlowShape, BoolConstant200IsBit8OfTheSecondVectorsZ) {
    const SpirvModule module = Module("AJumpOnBoolConstant200");
    // 200 is 6 * 32 + 8, so bit 8 of word 6. With four words to a vector, word 6 is vector 1,
    // component 2. The leading 0 selects the boolean constants in the block.
    EXPECT_EQ(BoolLoopConstantChains(module), (std::vector<std::vector<uint32_t>>{{0, 1, 2}}));
    bool masked = false;
    // Opcode 199 is OpBitwiseAnd, with its second input at operand 3. One AND with 256 is enough,
    // whatever other masks the module uses.
    for (const Instruction* and_op : module.All(199)) masked |= module.ConstantValue(and_op->operands[3]) == 1u << 8;
    EXPECT_TRUE(masked);
}

TEST(ControlFlowShape, LoopConstant6IsTheSecondVectorsZ) {
    const SpirvModule module = Module("NestedLoopsTheInnerRepeatingAL");
    // Loop constant 0 at the outer start and end, 6 at the inner ones.
    auto chains = BoolLoopConstantChains(module);
    // Sorting makes the check independent of where the four reads are emitted. Duplicates stay, so
    // a missing or extra read of either loop constant still fails the test.
    std::sort(chains.begin(), chains.end());
    // The leading 1 selects the loop constants. Constant 0 is vector 0, component 0; constant 6 is
    // vector 1, component 2, as 6 = 1 * 4 + 2.
    EXPECT_EQ(chains, (std::vector<std::vector<uint32_t>>{{1, 0, 0}, {1, 0, 0}, {1, 1, 2}, {1, 1, 2}}));
}

TEST(ControlFlowShape, TheLoopsBackEdgeLeavesAfter65536Passes) {
    // One program with labels and one without, as the loop is made in both. In the first, the jump
    // back tests a boolean constant that can't change while the shader runs, so once taken it
    // would be taken on each pass and the bound is what ends the loop.
    for (const char* name : {"AJumpBackwardsToTheStart", "OneExece"}) {
        const SpirvModule module = Module(name);
        // The loop's continue target ends with the back edge: a conditional
        // branch to the header or to the loop's merge.
        const auto merges = module.All(op::kLoopMerge);
        ASSERT_EQ(merges.size(), 1u);
        // OpLoopMerge has no result, so its operands begin at once with the merge block and the
        // continue target.
        const uint32_t merge = merges[0]->operands[0], continue_target = merges[0]->operands[1];
        bool bounded = false;
        const auto& instructions = module.instructions();
        for (size_t i = 0; i < instructions.size(); ++i) {
            // Finds the label that opens the continue target; the loop below then reads that block
            // up to the next label.
            if (instructions[i].opcode != 248 /* OpLabel */ || instructions[i].operands[0] != continue_target) continue;
            for (size_t j = i + 1; j < instructions.size() && instructions[j].opcode != 248; ++j) {
                if (instructions[j].opcode != op::kBranchConditional) continue;
                const auto tests = module.All(176 /* OpULessThan */);
                const auto test = std::find_if(tests.begin(), tests.end(), [&](const Instruction* t) {
                    // The branch's first operand is its condition, matched here with the result id
                    // of a comparison.
                    return t->operands[1] == instructions[j].operands[0];
                });
                ASSERT_NE(test, tests.end()) << "the back edge's condition is a comparison";
                // Operand 3 is the right-hand side of the comparison, so the condition holds while
                // the counter is below 65536.
                EXPECT_EQ(module.ConstantValue((*test)->operands[3]), 65536u);
                // Operand 2 is the false label: once the comparison fails, control goes to the
                // loop's merge and not to the header again.
                EXPECT_EQ(instructions[j].operands[2], merge) << name;
                bounded = true;
            }
        }
        // The checks above run only if the continue block ends in a conditional branch. An
        // unconditional back edge would skip them all, and this is what catches it.
        EXPECT_TRUE(bounded) << name;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
