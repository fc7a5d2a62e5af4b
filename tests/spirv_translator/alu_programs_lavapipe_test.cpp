// Whole programs on the software Vulkan driver with the real ALU: write
// masks and saturation, the predicate set by one instruction and tested by
// the next, a0 loads, loops with their counts and aL, nested and skipped
// loops, predicated execs and jumps, and the bounds of relative indices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "spirv_translator/alu_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Reaches the shader through a constant. A NaN compares unequal even to itself, so results that
// come from it are checked by their bits or by the branch they select.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Preloaded into a register so that a skipped write shows: the tests then move 5 or some other
// value over it, and a remaining -7 means the move did not happen.
const Vec4 kSentinel{-7, -7, -7, -7};
// A program that uses Move(r, kSentinelConstant) must also put kSentinel at this index in its
// constant map, and keep c9 free of other data.
constexpr uint32_t kSentinelConstant = 9;

// rD = cK through an operation whose operands are identical.
mc::Triple Move(uint32_t dest, uint32_t constant, std::string mask = "xyzw") {
    // max(cK, cK) is cK, so the vector half acts as a plain copy. Only components named in the
    // mask change; the tests rely on this to preset whole registers or to leave some alone.
    mc::Alu alu;
    alu.vector_op = 2;  // max
    alu.vector_dest = dest;
    alu.vector_mask = std::move(mask);
    alu.sources[0] = mc::C(constant);
    alu.sources[1] = mc::C(constant);
    return mc::Encode(alu);
}

mc::Triple Predicated(mc::Triple triple, bool sense) {
    // The two bits are ORed into the second word: bit 28 makes the instruction conditional and bit
    // 27 holds the predicate value it waits for. The triple must arrive with both bits clear,
    // because a set bit 27 would survive sense = false. It is taken by value, so the caller's copy
    // stays as it was.
    triple[1] |= (1u << 28) | (uint32_t(sense) << 27);
    return triple;
}

// A scalar operation on cK.x with nothing written.
mc::Triple ScalarOn(uint32_t op, uint32_t constant, std::string swizzle = "x") {
    mc::Alu alu;
    // No destination mask is given to either half, so the only effect left is the one the scalar
    // operation has on the predicate or a0.
    alu.vector_op = 0;
    alu.scalar_op = op;
    // Both scalar operands come from this one source, picked by its swizzle. Operations with two
    // operands therefore need two letters, as in "xx" for the a0 loads.
    alu.sources[2] = mc::C(constant, std::move(swizzle));
    return mc::Encode(alu);
}

// rD += cK (add rD, rD, cK), cK read relative to aL when asked.
mc::Triple Accumulate(uint32_t dest, uint32_t constant, bool loop_relative_constant = false) {
    // The register is both source and destination, so with cK = 1 it counts how often the
    // instruction ran. It has to be cleared first, which the loop programs do with a Move from a
    // zero constant.
    mc::Alu alu;
    alu.vector_op = 0;
    alu.vector_dest = dest;
    alu.vector_mask = "xyzw";
    alu.sources[0] = mc::R(dest);
    alu.sources[1] = mc::C(constant);
    // Without relative_uses_a0 the index is relative to aL, not a0.
    alu.first_constant_relative = loop_relative_constant;  // the first constant operand
    return mc::Encode(alu);
}

mc::Exec ExecAt(uint32_t opcode, uint32_t address, size_t count, bool condition = false) {
    // The sequence holds one 'a' per instruction, so count must equal the number of triples this
    // exec covers. The address counts triples from the start of the program, control flow
    // included. The programs here use opcode 1 for a plain exec, 2 for the one that ends the
    // program and 5 for one run only when the predicate equals condition.
    return mc::Exec{.opcode = opcode, .address = address, .sequence = std::string(count, 'a'), .condition = condition};
}

// ---- Results ----

TEST(AluResults, APartialWriteKeepsTheOtherComponents) {
    mc::Alu add;
    add.vector_op = 0;
    add.vector_dest = 1;
    // Only x and z are written: 1 + 0.5 = 1.5 and 3 + 0.5 = 3.5. The y and w components must still
    // hold 20 and 40 from the Move before it.
    add.vector_mask = "xz";
    add.sources[0] = mc::C(0);
    add.sources[1] = mc::C(2);
    const AluRun run = RunAluProgram(StraightProgram({Move(1, 1), mc::Encode(add)}),
                                     {{0, {1, 2, 3, 4}}, {1, {10, 20, 30, 40}}, {2, {0.5f, 0.5f, 0.5f, 0.5f}}});
    // Fatal on purpose: if the program did not run, the register values below would mean nothing.
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1), (Vec4{1.5f, 20, 3.5f, 40}));
}

TEST(AluResults, SaturationClampsAndSendsNaNToZero) {
    mc::Alu alu = {};
    alu.vector_op = 0;
    alu.vector_dest = 1;
    alu.vector_mask = "xyzw";
    alu.vector_saturate = true;
    alu.sources[0] = mc::C(0);
    // c1 is zero, so the sum passes c0 through and only saturation can change it: NaN, -0.5, 2,
    // 0.25 become 0, 0, 1, 0.25.
    alu.sources[1] = mc::C(1);
    alu.scalar_op = 0;  // adds
    alu.scalar_dest = 2;
    alu.scalar_mask = "xy";
    alu.scalar_saturate = true;
    // The scalar operands are c0.w and c0.x, so the sum is 0.25 + NaN, which is NaN before
    // saturation.
    alu.sources[2] = mc::C(0, "wx");
    const AluRun run = RunAluProgram(StraightProgram({mc::Encode(alu)}),
                                     {{0, {kNaN, -0.5f, 2, 0.25f}}, {1, {0, 0, 0, 0}}});
    ASSERT_TRUE(run.ran);
    // Compared as bits because a float comparison would also accept -0.
    EXPECT_EQ(run.Word(1, 0), Bits(0.0f)) << "NaN saturates to +0";
    EXPECT_EQ(run.Register(1)[1], 0.0f);
    EXPECT_EQ(run.Register(1)[2], 1.0f);
    EXPECT_EQ(run.Register(1)[3], 0.25f);
    EXPECT_EQ(run.Word(2, 0), Bits(0.0f)) << "0.25 + NaN saturates to +0";
    EXPECT_EQ(run.Word(2, 1), Bits(0.0f));
}

TEST(AluResults, AScalarResultFillsEveryWrittenComponentAndTheVectorOneIsStoredFirst) {
    // Both halves write r1: the vector half x and y, the scalar half y and w;
    // the scalar store comes second, so y holds the scalar.
    mc::Alu alu;
    // The vector half gives x = 1 and y = 2, and the scalar half gives max(9, 9) = 9 for y and w.
    // The z component is in neither mask and keeps the sentinel, hence {1, 9, -7, 9}. With the
    // stores swapped, y would be 2.
    alu.vector_op = 2;
    alu.vector_dest = 1;
    alu.vector_mask = "xy";
    alu.sources[0] = mc::C(0);
    alu.sources[1] = mc::C(0);
    alu.scalar_op = 5;  // maxs
    alu.scalar_dest = 1;
    alu.scalar_mask = "yw";
    alu.sources[2] = mc::C(2, "zz");
    const AluRun run = RunAluProgram(StraightProgram({Move(1, kSentinelConstant), mc::Encode(alu)}),
                                     {{0, {1, 2, 3, 4}}, {2, {0, 0, 9, 0}}, {kSentinelConstant, kSentinel}});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1), (Vec4{1, 9, -7, 9}));
}

TEST(AluResults, ANegatedAbsoluteOperandReadsMinusItsMagnitude) {
    mc::Alu alu;
    alu.vector_op = 0;
    alu.vector_dest = 1;
    alu.vector_mask = "xyzw";
    // The magnitude is taken before the negation. The swizzle turns (1, -2, 3, -4) into (-4, 3,
    // -2, 1), the absolute value into (4, 3, 2, 1) and the negation into (-4, -3, -2, -1). In the
    // other order the signs would all end up positive.
    alu.abs_constants = true;
    alu.sources[0] = mc::C(0, "wzyx");
    alu.sources[0].negate = true;
    alu.sources[1] = mc::C(1);
    const AluRun run =
        RunAluProgram(StraightProgram({mc::Encode(alu)}), {{0, {1, -2, 3, -4}}, {1, {0, 0, 0, 0}}});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1), (Vec4{-4, -3, -2, -1}));
}

TEST(AluResults, AnUnknownVectorOpcodeFailsTheTranslation) {
    mc::Alu alu;
    alu.vector_op = 30;
    alu.vector_dest = 1;
    alu.vector_mask = "xyzw";
    auto shader = AnalyzedShader(StraightProgram({Move(1, kSentinelConstant), mc::Encode(alu)}),
                                 kivo::graphics::kVertexShader);
    SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
    const Translated translated = TranslateWith(translator, *shader, uint64_t(8) << 32);
    // The failure is reported through this flag alone; the module words are still there and must
    // pass validation.
    EXPECT_FALSE(translated.valid);
    EXPECT_TRUE(Validate(translated.module.words()).ok) << "emission goes on to a whole module";
}

TEST(AluResults, AnUnknownScalarOpcodeFailsTheTranslation) {
    // Each opcode gets its own shader and translator, so one failure cannot hide behind another.
    for (uint32_t op : {41u, 51u, 63u}) {
        auto shader = AnalyzedShader(StraightProgram({ScalarOn(op, 0)}), kivo::graphics::kVertexShader);
        SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
        EXPECT_FALSE(TranslateWith(translator, *shader, uint64_t(8) << 32).valid) << op;
    }
}

// ---- Predicate and a0 ----

struct PredicateCase {
    const char* name;
    uint32_t op;
    // Goes into c0.x, the only component the scalar operation is given.
    float x;
    // The predicate expected after the operation, whatever it was before.
    bool predicate;
};

class PredicateSetTest : public ::testing::TestWithParam<PredicateCase> {};

// The operation sets the predicate; an instruction predicated on true
// writes r1 and one predicated on false writes r2.
TEST_P(PredicateSetTest, TheNextInstructionsTestTheNewPredicate) {
    const PredicateCase& t = GetParam();
    // Both registers start at -7 and exactly one must become 5. Checking the pair catches more
    // than one register could: if predication were ignored both would be 5, and if the predicate
    // were inverted the two would trade places.
    const AluRun run = RunAluProgram(
        StraightProgram({Move(1, kSentinelConstant), Move(2, kSentinelConstant), ScalarOn(t.op, 0),
                         Predicated(Move(1, 1), true), Predicated(Move(2, 1), false)}),
        {{0, {t.x, 0, 0, 0}}, {1, {5, 5, 5, 5}}, {kSentinelConstant, kSentinel}});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1)[0], t.predicate ? 5.0f : -7.0f);
    EXPECT_EQ(run.Register(2)[0], t.predicate ? -7.0f : 5.0f);
}

// The edge cases follow IEEE comparison: NaN == 0 is false, so the equal form clears the
// predicate, while NaN != 0 is true, so the not-equal form sets it. -0 >= 0 holds, so negative
// zero sets it too.
const PredicateCase kPredicateCases[] = {
    {"SetpEqOfZeroSetsIt", 27, 0, true},
    {"SetpEqOfNaNClearsIt", 27, kNaN, false},
    {"SetpNeOfNaNSetsIt", 28, kNaN, true},
    {"SetpGtOfZeroClearsIt", 29, 0, false},
    {"SetpGeOfNegativeZeroSetsIt", 30, -0.0f, true},
    {"SetpInvOfOneSetsIt", 31, 1, true},
    {"SetpInvOfZeroClearsIt", 31, 0, false},
    {"SetpPopOfOneSetsIt", 32, 1, true},
    {"SetpPopOfThreeClearsIt", 32, 3, false},
    {"SetpClrClearsIt", 33, 0, false},
    {"SetpRstrOfZeroSetsIt", 34, 0, true},
};

// The case name becomes part of the test name, so googletest needs it to be unique in the table
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, PredicateSetTest, ::testing::ValuesIn(kPredicateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AluPredicate, APushSetsThePredicateFromTheWComponents) {
    // setp_gt_push with a.w = 0 and b.w = 2 sets it; with a.w = 1 clears it.
    for (const float a_w : {0.0f, 1.0f}) {
        mc::Alu push;
        push.vector_op = 22;
        // The x, y and z components of both operands are zero, so a translation that tested x
        // instead of w would find b = 0 and fail the a.w = 0 case.
        push.sources[0] = mc::C(0);
        push.sources[1] = mc::C(1);
        const AluRun run = RunAluProgram(
            StraightProgram({Move(1, kSentinelConstant), mc::Encode(push), Predicated(Move(1, 2), true)}),
            {{0, {0, 0, 0, a_w}}, {1, {0, 0, 0, 2}}, {2, {5, 5, 5, 5}}, {kSentinelConstant, kSentinel}});
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.Register(1)[0], a_w == 0 ? 5.0f : -7.0f) << "a.w = " << a_w;
    }
}

TEST(AluPredicate, APredicateClearedInsideAPredicatedExecIsTestedAgain) {
    // exec 1 sets the predicate; exec 2 runs on it, clears it and then has an
    // instruction predicated on true, which must see the cleared predicate.
    const uint32_t base = mc::ControlFlowTriples(3);
    // c0.x is 0, so opcode 27 sets the predicate at the end of the first exec and the second one
    // is entered. Opcode 33 then clears it, and the move to r1 must not happen. Reusing the exec's
    // own condition for that move would leave 5 in r1. MemoryEnabler() takes an instruction slot,
    // so it counts towards the first exec's three.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 3)), mc::Encode(ExecAt(5, base + 3, 2, true)), mc::Encode(ExecAt(2, base + 5, 1))},
        {MemoryEnabler(), Move(1, kSentinelConstant), ScalarOn(27, 0), ScalarOn(33, 0), Predicated(Move(1, 1), true),
         Move(3, 1)});
    const AluRun run = RunAluProgram(program, {{0, {0, 0, 0, 0}}, {1, {5, 5, 5, 5}}, {kSentinelConstant, kSentinel}});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1)[0], -7.0f);
    EXPECT_EQ(run.Register(3)[0], 5.0f) << "the program ran to its end";
}

struct AddressCase {
    const char* name;
    uint32_t op;  // 23 maxas, 24 maxasf (scalar) or 29 maxa (vector, from w)
    // Stored in both c0.x and c0.w, since the scalar loads read x and the vector load reads w.
    float value;
    uint32_t constant_read;  // c[a0 + 10]
};

class AddressRegisterTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressRegisterTest, TheLoadedA0SelectsTheConstant) {
    const AddressCase& t = GetParam();
    mc::Triple load;
    // The vector load is encoded as a full ALU instruction, while the other two go through the
    // scalar half.
    if (t.op == 29) {
        mc::Alu maxa;
        maxa.vector_op = 29;
        maxa.sources[0] = mc::C(0);
        maxa.sources[1] = mc::C(0);
        load = mc::Encode(maxa);  // nothing written: a0 is still loaded
    } else {
        load = ScalarOn(t.op, 0, "xx");
    }
    mc::Alu read;
    read.vector_op = 2;
    read.vector_dest = 1;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::C(10);
    read.sources[1] = mc::C(10);
    read.first_constant_relative = true;
    read.second_constant_relative = true;
    // Makes both relative operands use a0; left unset, they would follow aL.
    read.relative_uses_a0 = true;
    std::map<uint32_t, Vec4> constants;
    // Every constant carries its own number in x, so the value that lands in r1 tells which
    // constant was read. c0 is the exception, as it holds the input.
    for (uint32_t n = 1; n < 256; ++n) constants[n] = {float(n), 0, 0, 0};
    constants[0] = {t.value, 0, 0, t.value};
    const AluRun run = RunAluProgram(StraightProgram({load, mc::Encode(read)}), constants);
    ASSERT_TRUE(run.ran);
    // When the index ends up at 0 the shader reads back the input itself. For -300, a0 is clamped
    // to -256, -256 + 10 = -246 is bounded to 0, and r1.x is -300.
    const float expected = t.constant_read == 0 ? t.value : float(t.constant_read);
    EXPECT_EQ(run.Register(1)[0], expected);
}

// The expected index is the loaded a0 plus 10. Opcode 23 rounds halves upward: 1.5 gives 2 and
// c12, -1.5 gives -1 and c9. Opcode 24 floors: 1.5 gives 1 and c11, -1.5 gives -2 and c8. For
// 1000, a0 is 255 and 265 is bounded to 255.
const AddressCase kAddressCases[] = {
    {"MaxasRoundsOnePointFiveUp", 23, 1.5f, 12},
    {"MaxasRoundsMinusOnePointFiveUp", 23, -1.5f, 9},
    {"MaxasfFloorsOnePointFive", 24, 1.5f, 11},
    {"MaxasfFloorsMinusOnePointFive", 24, -1.5f, 8},
    {"MaxaLoadsFromW", 29, 2.4f, 12},
    {"MaxasClampsToMinus256", 23, -300.0f, 0},
    {"MaxasClampsTo255", 23, 1000.0f, 255},
};

INSTANTIATE_TEST_SUITE_P(Table, AddressRegisterTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Loops, execs and jumps ----

TEST(AluControlFlow, ALoopRunsItsCountWithAlSteppingFromItsStart) {
    // loop i0 (count 4, aL 3, step 2) { r0 += c1; r1 += c[aL] }
    const uint32_t base = mc::ControlFlowTriples(5);
    // Loop targets are control flow indices, not triple addresses. LoopStart names the entry after
    // the loop, 4, and LoopEnd names the first entry of the body, 2. Adding an entry shifts these
    // and the count passed for base.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 3)), mc::LoopStart(0, 4), mc::Encode(ExecAt(1, base + 3, 2)), mc::LoopEnd(0, 2),
         mc::Encode(ExecAt(2, base + 5, 1))},
        {MemoryEnabler(), Move(0, 2), Move(1, 2), Accumulate(0, 1), Accumulate(1, 0, true), Move(3, 1)});
    std::map<uint32_t, Vec4> constants;
    // Starts at 3 because c0 to c2 have other uses here; aL also starts at 3, so the relative
    // reads stay clear of them.
    for (uint32_t n = 3; n < 256; ++n) constants[n] = {float(n), 0, 0, 0};
    constants[0] = {};
    constants[1] = {1, 1, 1, 1};
    constants[2] = {0, 0, 0, 0};
    // Constant 0 is read relative to aL, so c[aL] is constant aL.
    const AluRun run = RunAluProgram(program, constants, {LoopConstantWord(4, 3, 2)});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(0)[0], 4.0f);
    EXPECT_EQ(run.Register(1)[0], 3.0f + 5 + 7 + 9);
    EXPECT_EQ(run.Register(3)[0], 1.0f);
}

TEST(AluControlFlow, NestedLoopsMultiplyTheirCountsAndRestoreTheOuterAl) {
    // loop i0 (3, aL 1) { loop i1 (2, aL 100) { r0 += c1 } r1 += c[aL] }
    const uint32_t base = mc::ControlFlowTriples(8);
    // The inner loop covers entries 2 to 4 and the outer one entries 1 to 6. The read of c[aL]
    // sits in entry 5, after the inner loop's end, where aL must be the outer one again.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 3)), mc::LoopStart(0, 7), mc::LoopStart(1, 5), mc::Encode(ExecAt(1, base + 3, 1)),
         mc::LoopEnd(1, 3), mc::Encode(ExecAt(1, base + 4, 1)), mc::LoopEnd(0, 2), mc::Encode(ExecAt(2, base + 5, 1))},
        {MemoryEnabler(), Move(0, 2), Move(1, 2), Accumulate(0, 1), Accumulate(1, 0, true), Move(3, 1)});
    std::map<uint32_t, Vec4> constants;
    for (uint32_t n = 3; n < 256; ++n) constants[n] = {float(n), 0, 0, 0};
    constants[0] = {};
    constants[1] = {1, 1, 1, 1};
    constants[2] = {0, 0, 0, 0};
    // The outer loop runs 3 times with aL 4, 5, 6 and the inner one twice with aL from 100, so r0
    // is 3 * 2 = 6. If the inner aL leaked out, r1 would sum constants near 100 instead of 4 + 5 +
    // 6.
    const AluRun run = RunAluProgram(program, constants, {LoopConstantWord(3, 4, 1), LoopConstantWord(2, 100, 1)});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(0)[0], 6.0f);
    EXPECT_EQ(run.Register(1)[0], 4.0f + 5 + 6) << "the outer loop's aL after each inner loop";
    EXPECT_EQ(run.Register(3)[0], 1.0f);
}

TEST(AluControlFlow, ALoopWithCountZeroIsSkipped) {
    const uint32_t base = mc::ControlFlowTriples(5);
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 2)), mc::LoopStart(0, 4), mc::Encode(ExecAt(1, base + 2, 1)), mc::LoopEnd(0, 2),
         mc::Encode(ExecAt(2, base + 3, 1))},
        {MemoryEnabler(), Move(0, 2), Accumulate(0, 1), Move(3, 1)});
    // The count has to be tested before the first pass: a loop that tested it only at its end
    // would leave 1 in r0. r3 shows that the skip landed on the final exec.
    const AluRun run = RunAluProgram(program, {{1, {1, 1, 1, 1}}, {2, {0, 0, 0, 0}}}, {LoopConstantWord(0, 0, 1)});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(0)[0], 0.0f);
    EXPECT_EQ(run.Register(3)[0], 1.0f);
}

TEST(AluControlFlow, ASkippedInnerLoopLeavesTheOuterLoopsCountAlone) {
    // loop i0 (2) { r0 += c1; loop i1 (0) { r1 += c1 } r2 += c1 }
    const uint32_t base = mc::ControlFlowTriples(8);
    // The skipped inner loop jumps to entry 6, past its own end, so that end never runs for it.
    // Whatever the inner loop set up on entry must be gone by then, or the outer loop's end would
    // work with the wrong count and r0 and r2 would not both be 2.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 4)), mc::LoopStart(0, 7), mc::Encode(ExecAt(1, base + 4, 1)), mc::LoopStart(1, 6),
         mc::Encode(ExecAt(1, base + 5, 1)), mc::LoopEnd(1, 4), mc::Encode(ExecAt(1, base + 6, 1)), mc::LoopEnd(0, 2)},
        {MemoryEnabler(), Move(0, 2), Move(1, 2), Move(2, 2), Accumulate(0, 1), Accumulate(1, 1), Accumulate(2, 1)});
    // The program ends after the outer loop's end without an exece.
    const AluRun run = RunAluProgram(program, {{1, {1, 1, 1, 1}}, {2, {0, 0, 0, 0}}},
                                     {LoopConstantWord(2, 0, 1), LoopConstantWord(0, 0, 1)});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(0)[0], 2.0f);
    EXPECT_EQ(run.Register(1)[0], 0.0f);
    EXPECT_EQ(run.Register(2)[0], 2.0f);
}

TEST(AluControlFlow, APredicatedBreakLeavesTheLoopWhenThePredicateHolds) {
    // loop i0 (10) { r0 += c1; setp_ge (r0.x - 3) } with a break on the
    // predicate: the body runs until r0 reaches 3.
    mc::Alu test;
    // The scalar half tests r1.x, which the instruction before it computes as r0 + c3 with c3 =
    // -3. The order accumulate, difference, test is required within the body.
    test.vector_op = 0;
    test.scalar_op = 30;  // setp_ge
    test.sources[2] = mc::R(1, "x");
    mc::Alu difference;
    difference.vector_op = 0;
    difference.vector_dest = 1;
    difference.vector_mask = "xyzw";
    difference.sources[0] = mc::R(0);
    difference.sources[1] = mc::C(3);
    const uint32_t base = mc::ControlFlowTriples(5);
    // The last two arguments of LoopEnd ask for a break when the predicate is true. After the
    // passes r1.x is -2, -1, 0, so the test first holds on the third pass and the loop stops there
    // although its count is 10.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 2)), mc::LoopStart(0, 4), mc::Encode(ExecAt(1, base + 2, 3)),
         mc::LoopEnd(0, 2, true, true), mc::Encode(ExecAt(2, base + 5, 1))},
        {MemoryEnabler(), Move(0, 2), Accumulate(0, 1), mc::Encode(difference), mc::Encode(test), Move(3, 1)});
    const AluRun run = RunAluProgram(program, {{1, {1, 1, 1, 1}}, {2, {0, 0, 0, 0}}, {3, {-3, -3, -3, -3}}},
                                     {LoopConstantWord(10, 0, 1)});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(0)[0], 3.0f);
    EXPECT_EQ(run.Register(3)[0], 1.0f);
}

// The parameter is the predicate the program should have when it reaches the conditional exec or
// jump.
class PredicatedFlowTest : public ::testing::TestWithParam<bool> {};

TEST_P(PredicatedFlowTest, APredicatedExecRunsOnlyOnItsCondition) {
    const bool predicate = GetParam();
    const uint32_t base = mc::ControlFlowTriples(3);
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 3)), mc::Encode(ExecAt(5, base + 3, 1, true)), mc::Encode(ExecAt(2, base + 4, 1))},
        {MemoryEnabler(), Move(1, kSentinelConstant), ScalarOn(27, 0), Move(1, 1), Move(3, 1)});
    // Opcode 27 compares c0.x with zero, so 0 sets the predicate and 1 clears it. The last exec is
    // unconditional, and r3 must be 5 either way.
    const AluRun run = RunAluProgram(
        program, {{0, {predicate ? 0.0f : 1.0f, 0, 0, 0}}, {1, {5, 5, 5, 5}}, {kSentinelConstant, kSentinel}});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1)[0], predicate ? 5.0f : -7.0f);
    EXPECT_EQ(run.Register(3)[0], 5.0f);
}

TEST_P(PredicatedFlowTest, APredicatedJumpSkipsTheExecsItJumpsOver) {
    const bool predicate = GetParam();
    const uint32_t base = mc::ControlFlowTriples(4);
    // 0: set up; 1: jump to 3 when the predicate holds; 2: r1 = c1; 3: end.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 3)),
         mc::Jump(mc::Branch{.target = 3, .kind = mc::BranchKind::kPredicate, .condition = true}),
         mc::Encode(ExecAt(1, base + 3, 1)), mc::Encode(ExecAt(2, base + 4, 1))},
        {MemoryEnabler(), Move(1, kSentinelConstant), ScalarOn(27, 0), Move(1, 1), Move(3, 1)});
    // The expectation is the reverse of the predicated exec's: here a set predicate jumps over the
    // move, so r1 keeps -7.
    const AluRun run = RunAluProgram(
        program, {{0, {predicate ? 0.0f : 1.0f, 0, 0, 0}}, {1, {5, 5, 5, 5}}, {kSentinelConstant, kSentinel}});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1)[0], predicate ? -7.0f : 5.0f);
    EXPECT_EQ(run.Register(3)[0], 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Predicate, PredicatedFlowTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Set" : "Clear"; });

// ---- Float constant addressing ----

TEST(FloatConstantAddressing, TheBlockHoldsOnlyTheReadConstantsInAscendingOrder) {
    // The shader reads c3, c17, c200 and (the memory enabler) c255: c17 is
    // element 1 of the block.
    mc::Alu read;
    read.vector_op = 0;
    read.vector_dest = 1;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::C(17);
    read.sources[1] = mc::C(200);
    mc::Alu other = {};
    other.vector_op = 2;
    other.vector_dest = 2;
    other.vector_mask = "xyzw";
    other.sources[0] = mc::C(3);
    other.sources[1] = mc::C(3);
    // The words are handed over as the finished block, with an empty constant map, so the test
    // fixes the layout itself: elements 0 to 3 stand for c3, c17, c200 and c255.
    std::vector<uint32_t> block;
    for (const Vec4& v : {Vec4{1, 1, 1, 1}, Vec4{10, 20, 30, 40}, Vec4{0.5f, 0.25f, 0.125f, 2}, Vec4{7, 7, 7, 7}}) {
        for (float f : v) block.push_back(Bits(f));
    }
    const AluRun run = RunAluProgram(StraightProgram({mc::Encode(other), mc::Encode(read)}), {}, {}, 0, &block);
    ASSERT_TRUE(run.ran);
    // c17 + c200 from elements 1 and 2. Indexing the block by the constants' own numbers would
    // read past its four elements.
    EXPECT_EQ(run.Register(1), (Vec4{10.5f, 20.25f, 30.125f, 42}));
    EXPECT_EQ(run.Register(2), (Vec4{1, 1, 1, 1}));
}

TEST(FloatConstantAddressing, UnderRelativeAddressingEveryConstantKeepsItsNumber) {
    // c[a0 + 5] with a0 = 0 and c17 absolute, in a block of all 256.
    mc::Alu read;
    read.vector_op = 0;
    read.vector_dest = 1;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::C(5);
    read.sources[1] = mc::C(17);
    read.first_constant_relative = true;
    read.relative_uses_a0 = true;
    // With a0 known only at run time, any constant may be read, so the block cannot be packed.
    // Even the absolute c17 must then sit at element 17, word 68.
    std::vector<uint32_t> block(256 * 4, 0);
    for (uint32_t n = 0; n < 256; ++n) block[4 * n] = Bits(float(n));
    const AluRun run = RunAluProgram(StraightProgram({mc::Encode(read)}), {}, {}, 0, &block);
    ASSERT_TRUE(run.ran);
    // 5 from c[a0 + 5] plus 17 from c17; no instruction loads a0, so it has its initial value of
    // 0.
    EXPECT_EQ(run.Register(1)[0], 22.0f);
}

// ---- Relative index bounds ----

TEST(RelativeIndexBounds, AConstantReadPastTheArrayReadsTheLastConstant) {
    // a0 = 255, c[a0 + 200] would be constant 455.
    mc::Alu read;
    read.vector_op = 2;
    read.vector_dest = 1;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::C(200);
    read.sources[1] = mc::C(200);
    read.first_constant_relative = true;
    read.second_constant_relative = true;
    read.relative_uses_a0 = true;
    std::map<uint32_t, Vec4> constants;
    for (uint32_t n = 1; n < 256; ++n) constants[n] = {float(n), 0, 0, 0};
    // Feeds both operands of the a0 load. It also keeps c0.x at 255, so only the last constant and
    // c0 share that value.
    constants[0] = {255, 255, 0, 0};
    const AluRun run = RunAluProgram(StraightProgram({ScalarOn(23, 0, "xx"), mc::Encode(read)}), constants);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1)[0], 255.0f);
}

TEST(RelativeIndexBounds, AConstantReadBeforeTheArrayReadsConstantZero) {
    // a0 = -256, c[a0 + 10] would be constant -246.
    mc::Alu read;
    read.vector_op = 2;
    read.vector_dest = 1;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::C(10);
    read.sources[1] = mc::C(10);
    read.first_constant_relative = true;
    read.second_constant_relative = true;
    read.relative_uses_a0 = true;
    std::map<uint32_t, Vec4> constants;
    for (uint32_t n = 1; n < 256; ++n) constants[n] = {float(n), 0, 0, 0};
    // The load clamps -1000 to -256, and the sum of -246 must be bounded as a signed number.
    // Treated as unsigned it would be huge and select c255, giving 255 instead of the -1000 stored
    // in c0.
    constants[0] = {-1000, -1000, 0, 0};
    const AluRun run = RunAluProgram(StraightProgram({ScalarOn(23, 0, "xx"), mc::Encode(read)}), constants);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(1)[0], -1000.0f);
}

TEST(RelativeIndexBounds, RegistersAddressedPastTheArrayAreTheLastRegister) {
    // Inside a loop with aL = 200: r[aL] = c1, then r2 = r[aL] + 0.
    mc::Alu write;
    write.vector_op = 2;
    write.vector_dest = 0;
    // The destination becomes r[aL + 0]; the later read gets the same index through loop_relative
    // on its source, so both must be bounded to the same register.
    write.vector_dest_relative = true;
    write.vector_mask = "xyzw";
    write.sources[0] = mc::C(1);
    write.sources[1] = mc::C(1);
    mc::Alu read;
    read.vector_op = 0;
    read.vector_dest = 2;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::R(0);
    read.sources[0].loop_relative = true;
    read.sources[1] = mc::C(2);
    const uint32_t base = mc::ControlFlowTriples(5);
    // The last register is preset to -7 before the loop, so a dropped write would show up in both
    // r2 and that register.
    const auto program = mc::Assemble(
        {mc::Encode(ExecAt(1, base, 2)), mc::LoopStart(0, 4), mc::Encode(ExecAt(1, base + 2, 2)), mc::LoopEnd(0, 2),
         mc::Encode(ExecAt(2, base + 4, 1))},
        {MemoryEnabler(), Move(kIndexedRegisterCount - 1, kSentinelConstant), mc::Encode(write), mc::Encode(read),
         Move(3, 1)});
    // One pass with aL = 200 and step 0.
    const AluRun run = RunAluProgram(
        program, {{1, {5, 6, 7, 8}}, {2, {0, 0, 0, 0}}, {kSentinelConstant, kSentinel}}, {LoopConstantWord(1, 200, 0)});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Register(kIndexedRegisterCount - 1), (Vec4{5, 6, 7, 8}));
    EXPECT_EQ(run.Register(2), (Vec4{5, 6, 7, 8}));
}

TEST(RelativeIndexBounds, EveryRelativeIndexIsClampedToItsArraysLength) {
    // The software driver happens to keep some out-of-range accesses inside
    // the array; the module itself must bound them, to the register count
    // for registers and to the constant count for float constants.
    mc::Alu read;
    read.vector_op = 0;
    read.vector_dest = 1;
    read.vector_dest_relative = true;
    read.vector_mask = "xyzw";
    read.sources[0] = mc::C(0);
    read.first_constant_relative = true;
    read.relative_uses_a0 = true;
    read.sources[1] = mc::R(2);
    read.sources[1].loop_relative = true;
    // Nothing is executed from here on; the test translates the shader and examines the
    // instructions of the module.
    auto shader = AnalyzedShader(StraightProgram({mc::Encode(read)}), kivo::graphics::kVertexShader);
    SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
    const Translated translated =
        TranslateWith(translator, *shader, translator.DefaultVertexModification(kIndexedRegisterCount, 8));
    ASSERT_TRUE(translated.valid);
    EXPECT_TRUE(Validate(translated.module.words()).ok);
    const SpirvModule& module = translated.module;
    // Every SClamp by result id, with its bounds.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> clamps;
    for (const Instruction* ext : module.All(12 /* OpExtInst */)) {
        // The operands are result type, result id, instruction set, instruction number, then
        // value, lower and upper bound, which makes seven. The map is keyed by result id so that
        // an index can be traced back to its clamp.
        if (ext->operands.size() == 7 && ext->operands[3] == 45 /* SClamp */) {
            clamps[ext->operands[1]] = {module.ConstantValue(ext->operands[5]), module.ConstantValue(ext->operands[6])};
        }
    }
    // The bounds of every index into the two arrays that is not a constant.
    const uint32_t registers = module.IdNamed("xe_var_registers");
    const uint32_t constants = module.IdNamed("xe_uniform_float_constants");
    // A multiset, because the two register accesses have equal bounds and both must be counted.
    std::multiset<uint32_t> upper_bounds;
    for (const Instruction* chain : module.All(65 /* OpAccessChain */)) {
        const uint32_t base = chain->operands[2];
        if (base != registers && base != constants) continue;
        // The register array is indexed directly, while the constants sit one level deeper, behind
        // a struct member index.
        const uint32_t index = chain->operands[base == registers ? 3 : 4];
        // ConstantValue gives this marker for an id that is not a constant, so indices fixed at
        // translation are passed over.
        if (module.ConstantValue(index) != 0xDEADBEEF) continue;
        const auto clamp = clamps.find(index);
        // Must be fatal, since the lines after it dereference the iterator.
        ASSERT_NE(clamp, clamps.end()) << "an unbounded relative index";
        EXPECT_EQ(clamp->second.first, 0u);
        upper_bounds.insert(clamp->second.second);
    }
    // The constant read, the register read and the register write.
    EXPECT_EQ(upper_bounds, (std::multiset<uint32_t>{255, kIndexedRegisterCount - 1, kIndexedRegisterCount - 1}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
