// Every vector and scalar ALU operation run on the software Vulkan driver
// against the C++ models, with signed zeros, infinities, NaNs and
// denormals among the inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spirv_translator/alu_fixture.h"
#include "spirv_translator/alu_models.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using alu_model::kInf;
using alu_model::kMax;
using alu_model::kNaN;

// Below the smallest normal float, about 1.18e-38. Its square underflows to zero, while 1e30 times
// it is about 1e-10, a normal number.
constexpr float kDenormal = 1.0e-40f;

// Bit for bit, any NaN for a NaN. The software driver keeps denormals (the
// translator asks for no denormal mode), so they compare bit for bit too.
::testing::AssertionResult SameFloat(float expected, float actual, bool exact = true) {
    // An expected NaN is settled in this branch alone: its payload and sign are ignored, and a
    // number in its place falls through to the failure.
    if (std::isnan(expected)) {
        if (std::isnan(actual)) return ::testing::AssertionSuccess();
    } else if (Bits(expected) == Bits(actual)) {
        // Comparing bits rather than values tells +0 from -0, which == would treat as equal.
        return ::testing::AssertionSuccess();
    } else if (!exact && std::isfinite(expected) &&
               std::fabs(expected - actual) <= 4e-6f * std::max(1.0f, std::fabs(expected))) {
        // The tolerance is absolute up to 1 and relative above it: an expected 3 allows about
        // 1.2e-5, an expected 0.5 allows 4e-6. The expected value must be finite, since an
        // infinite one would make the tolerance infinite and accept any finite result. An actual
        // NaN fails the comparison.
        return ::testing::AssertionSuccess();
    }
    // The bits are printed beside the values because two floats that differ in the last place can
    // print alike.
    return ::testing::AssertionFailure() << "expected " << expected << " (0x" << std::hex << Bits(expected)
                                         << "), got " << actual << " (0x" << Bits(actual) << ")";
}

// ---- Vector operations ----

struct VectorCase {
    // Becomes part of the test's name, so it must be unique in its table and use only letters and
    // digits.
    const char* name;
    uint32_t op;
    // An operand given as {} is all zeros; the tables use that for operands the operation doesn't
    // read.
    Vec4 a, b, c;
};

class VectorOperationTest : public ::testing::TestWithParam<VectorCase> {};

// Runs one instruction on c0, c1 and c2 with plain component order and a full write mask, then
// compares r0 with the model given the same operands. Masks and swizzles are left to the masked
// test below.
TEST_P(VectorOperationTest, MatchesTheModel) {
    const VectorCase& t = GetParam();
    mc::Alu alu;
    alu.vector_op = t.op;
    alu.vector_dest = 0;
    alu.vector_mask = "xyzw";
    // All three sources are set whatever the operation reads, so one test body serves operations
    // of one, two and three operands.
    alu.sources[0] = mc::C(0);
    alu.sources[1] = mc::C(1);
    alu.sources[2] = mc::C(2);
    // The map is keyed by constant number. PackFloatConstants uploads only the constants the
    // shader is found to read, so entries for unread operands are dropped.
    const AluRun run = RunAluProgram(StraightProgram({mc::Encode(alu)}), {{0, t.a}, {1, t.b}, {2, t.c}});
    // Must stop the test here: Register returns 0 for words that aren't there, so a failed run
    // would otherwise look like a register of zeros and could match a case that expects zeros.
    ASSERT_TRUE(run.ran);
    const Vec4 expected = alu_model::Vector(t.op, t.a, t.b, t.c);
    const Vec4 actual = run.Register(0);
    // Uses the exact comparison, since the vector operations consist of basic arithmetic, rounding
    // and selection.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameFloat(expected[i], actual[i])) << "component " << i;
}

// Expected values come from the model, so a row holds only inputs, picked to separate
// near-identical behaviours. MulOfDenormals, for one, covers a product that underflows to 0, one
// that stays denormal (2e-40), one that becomes normal (1e-10) and a zero factor that must give +0
// despite the negative denormal.
const VectorCase kVectorCases[] = {
    {"AddKeepsTheSignOfTwoNegativeZeros", 0, {-0.0f, 1, kInf, kNaN}, {-0.0f, -1, -kInf, 1}, {}},
    {"AddOfDenormals", 0, {kDenormal, kDenormal, 1, -kDenormal}, {kDenormal, 0, kDenormal, -0.0f}, {}},
    {"MulWithAZeroFactorIsPositiveZero", 1, {0, -0.0f, kNaN, 2}, {kInf, 5, 0, 3}, {}},
    {"MulOfDenormals", 1, {kDenormal, kDenormal, 1e30f, -kDenormal}, {kDenormal, 2, kDenormal, 0}, {}},
    {"MulOfInfinitiesAndNaNs", 1, {kInf, -kInf, kNaN, -2}, {2, kInf, 1, -0.0f}, {}},
    {"MaxPrefersTheSecondOperandOnNaN", 2, {kNaN, 1, -0.0f, 3}, {1, kNaN, 0, 3}, {}},
    {"MinPrefersTheSecondOperandOnNaN", 3, {kNaN, 1, 0, -kInf}, {1, kNaN, -0.0f, 2}, {}},
    {"SeqIsOrdered", 4, {kNaN, 0, -0.0f, 1}, {kNaN, -0.0f, 1, 1}, {}},
    {"SgtIsOrdered", 5, {kNaN, 2, kInf, 1}, {0, 1, kInf, 2}, {}},
    {"SgeIsOrdered", 6, {kNaN, 2, kInf, -0.0f}, {0, 2, kInf, 0}, {}},
    {"SneIsUnordered", 7, {kNaN, 2, 0, 1}, {kNaN, 2, -0.0f, 2}, {}},
    {"FrcOfNegativesAndZeros", 8, {-1.25f, 2.75f, -0.0f, 0.5f}, {}, {}},
    {"TruncTowardsZero", 9, {-1.75f, 1.75f, -0.25f, kInf}, {}, {}},
    {"FloorTowardsMinusInfinity", 10, {-1.25f, 1.75f, -0.0f, -kInf}, {}, {}},
    {"MadOfZeroTimesInfinityPlusOneIsOne", 11, {0, kInf, 2, -0.0f}, {kInf, 0, 3, 5}, {1, 1, 1, -0.0f}},
    {"MadAddsAfterTheProduct", 11, {kNaN, 2, kMax, 1e20f}, {0, 0.5f, 2, 1e20f}, {kNaN, 1, -kInf, -kInf}},
    {"CndeqOnZerosAndNaN", 12, {0, -0.0f, kNaN, 1}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {"CndgeOnZerosAndNaN", 13, {0, -0.0f, kNaN, -1}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {"CndgtOnZerosAndNaN", 14, {0, 1, kNaN, kInf}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {"Dp4OfZeroAndInfinityCountsTheRest", 15, {0, 1, 1, 1}, {kInf, 1, 1, 1}, {}},
    {"Dp4AddsLeftToRight", 15, {1e20f, 1, -1e20f, 1}, {1, 1, 1, 1}, {}},
    {"Dp3IgnoresNaNsInW", 16, {1, 2, 3, kNaN}, {4, 5, 6, kNaN}, {}},
    {"Dp2addAddsXOfTheThirdOperand", 17, {1, 2, kNaN, kNaN}, {3, 0, kInf, kNaN}, {0.5f, kNaN, kNaN, kNaN}},
    {"CubeOnAMinusZMajorDirection", 18, {-2, 0, 1, 0.5f}, {}, {}},
    {"CubeOnAPlusXMajorDirection", 18, {0.25f, 0, 3, -1}, {}, {}},
    {"CubeOnAMinusXMajorDirection", 18, {0.25f, 0, -3, 1}, {}, {}},
    {"CubeOnAPlusYMajorDirection", 18, {0.5f, 0, 1, 2}, {}, {}},
    {"CubeOnAMinusYMajorDirection", 18, {-0.5f, 0, 1, -2}, {}, {}},
    {"CubeOnAPlusZMajorDirection", 18, {2, 0, -1, 1}, {}, {}},
    {"Max4IgnoresNaN", 19, {1, kNaN, 3, 2}, {}, {}},
    {"Max4OfNegatives", 19, {-5, -kInf, -0.0f, -1}, {}, {}},
    {"SetpEqPushValueWhenBothXHold", 20, {0, 0, 0, 0}, {0, 0, 0, 0}, {}},
    {"SetpEqPushValueOtherwiseIsXPlusOne", 20, {2, 0, 0, 0}, {0, 0, 0, 0}, {}},
    {"SetpNePushOnNaN", 21, {0, 0, 0, 0}, {kNaN, 0, 0, 0}, {}},
    {"SetpGtPushOnPositive", 22, {0, 0, 0, 0}, {2, 0, 0, 0}, {}},
    {"SetpGePushOnNegative", 23, {0, 0, 0, 0}, {-1, 0, 0, 0}, {}},
    {"KillValueIsZero", 27, {1, 2, 3, 4}, {1, 2, 3, 5}, {}},
    {"DstOfTheWorkedExample", 28, {kNaN, 2, 3, kNaN}, {kNaN, 4, kNaN, 5}, {}},
    {"DstWithAZeroFactor", 28, {7, 0, -0.0f, 7}, {7, kInf, 7, -0.0f}, {}},
    {"MaxaComputesMax", 29, {kNaN, 1, -0.0f, 3}, {1, kNaN, 0, 2}, {}},
};

// Names each test after its row, so a failure shows the case instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, VectorOperationTest, ::testing::ValuesIn(kVectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Vector operations on some components, with swizzles ----

struct MaskedCase {
    const char* name;
    uint32_t op;
    // The letters of the components to write; those left out must keep the -7 the test puts there
    // first.
    std::string mask;
    // Sources carry their own swizzle, so one constant can feed both operands in different
    // component orders.
    mc::Source a, b;
    Vec4 c0, c1;
    // Written out by hand, because the model knows nothing of masks and swizzles.
    Vec4 expected;  // r0 starts as (-7, -7, -7, -7)
};

class MaskedVectorOperationTest : public ::testing::TestWithParam<MaskedCase> {};

TEST_P(MaskedVectorOperationTest, ComputesTheWrittenComponents) {
    const MaskedCase& t = GetParam();
    // Fills r0 with -7 through max c9, c9, which returns its operand. It has to run before the
    // tested instruction, so that a component written by mistake shows up as something other than
    // -7.
    mc::Alu preset;
    preset.vector_op = 2;
    preset.vector_mask = "xyzw";
    preset.sources[0] = mc::C(9);
    preset.sources[1] = mc::C(9);
    mc::Alu alu;
    alu.vector_op = t.op;
    alu.vector_mask = t.mask;
    // Only two operands are set, so the table is limited to operations that need no third one.
    alu.sources[0] = t.a;
    alu.sources[1] = t.b;
    // c9 is uploaded right after whichever of c0 and c1 the program reads, so its place in the
    // block varies by case; the map still names it by its number.
    const AluRun run = RunAluProgram(StraightProgram({mc::Encode(preset), mc::Encode(alu)}),
                                     {{0, t.c0}, {1, t.c1}, {9, {-7, -7, -7, -7}}});
    ASSERT_TRUE(run.ran);
    const Vec4 actual = run.Register(0);
    // All four components are checked, the unwritten ones against -7.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameFloat(t.expected[i], actual[i])) << "component " << i;
}

// In Dp3OfSwizzledOperands, wzyx turns (1, 2, 3, 4) into 4, 3, 2 for the first three components;
// each is multiplied by 2, and 8 + 6 + 4 = 18 goes to x alone. In the first row, y multiplies
// infinity by the zero in x and must give 0, while w squares infinity and stays infinite.
const MaskedCase kMaskedCases[] = {
    // x*x and w*w read the same values; y*x has a zero factor.
    {"MulGuardsOnlyTheComponentsWhoseFactorsDiffer", 1, "xyw", mc::C(0, "xyzw"), mc::C(0, "xxzw"),
     {0, kInf, 5, kInf}, {}, {0, 0, -7, kInf}},
    {"MulOfTwoOperandsReadingTheSameComponentIsAPlainSquare", 1, "xy", mc::C(0, "xyzw"), mc::C(0, "xyzw"),
     {kInf, kNaN, 1, 1}, {}, {kInf, kNaN, -7, -7}},
    {"MulOfReplicatedComponents", 1, "xz", mc::C(0, "yyyy"), mc::C(1, "wwww"), {1, 3, 1, 1}, {0, 0, 0, kNaN},
     {kNaN, -7, kNaN, -7}},
    {"MaxComparesOnlyTheComponentsThatDiffer", 2, "xyz", mc::C(0, "xyzw"), mc::C(0, "xzzw"), {1, kNaN, 3, 4}, {},
     {1, 3, 3, -7}},
    {"MinOfTwoConstantsOnTwoComponents", 3, "yw", mc::C(0), mc::C(1), {0, 2, 0, kNaN}, {0, 1, 0, 1},
     {-7, 1, -7, 1}},
    {"MaxaWithoutWStillComputesMax", 29, "xy", mc::C(0), mc::C(1), {1, 5, 0, 2.5f}, {3, 4, 0, 0}, {3, 5, -7, -7}},
    {"MaxaOnIdenticalOperandsReturnsThem", 29, "yz", mc::C(0), mc::C(0), {1, 5, 6, 2.5f}, {}, {-7, 5, 6, -7}},
    {"CubeWritingOnlyWOnAYMajorDirection", 18, "w", mc::C(0), mc::C(0), {0.5f, 0, 1, -2}, {}, {-7, -7, -7, 3}},
    {"CubeWritingXAndZ", 18, "xz", mc::C(0), mc::C(0), {-2, 0, 1, 0.5f}, {}, {-0.5f, -7, -4, -7}},
    {"DstWritingOnlyY", 28, "y", mc::C(0), mc::C(1), {9, 0, 9, 9}, {9, kInf, 9, 9}, {-7, 0, -7, -7}},
    {"Dp3OfSwizzledOperands", 16, "x", mc::C(0, "wzyx"), mc::C(1, "xxxx"), {1, 2, 3, 4}, {2, 0, 0, 0},
     {18, -7, -7, -7}},
    {"SeqOnTwoComponents", 4, "zw", mc::C(0), mc::C(1), {0, 0, -0.0f, kNaN}, {0, 0, 0, kNaN}, {-7, -7, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, MaskedVectorOperationTest, ::testing::ValuesIn(kMaskedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Scalar operations ----

struct ScalarCase {
    const char* name;
    uint32_t op;
    float a, b;  // operand components x and y (b: register r0.x for the constant forms)
    // Rows that leave this out run with a previous scalar of 0.
    float previous = 0.0f;
};

class ScalarOperationTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarOperationTest, MatchesTheModel) {
    const ScalarCase& t = GetParam();
    // The previous scalar: maxs c4.xx returns c4.x. r0 takes c5 for the
    // forms that read a register.
    mc::Alu previous;
    // The vector half of this instruction copies c5, which holds b, into r0 for the constant
    // forms.
    previous.vector_op = 2;
    previous.vector_dest = 0;
    previous.vector_mask = "xyzw";
    previous.sources[0] = mc::C(5);
    previous.sources[1] = mc::C(5);
    // With the same value on both sides this maximum returns it unchanged, NaNs and infinities
    // included, so any previous scalar can be set up.
    previous.scalar_op = 5;
    // r2 is kept apart from r0, which holds b, and from r1, which takes the tested result.
    previous.scalar_dest = 2;
    previous.scalar_mask = "x";
    previous.sources[2] = mc::C(4, "xx");
    mc::Alu alu;
    alu.vector_op = 0;
    alu.scalar_op = t.op;
    alu.scalar_dest = 1;
    // The single scalar result goes to all four components of r1, and the loop at the end checks
    // each of them.
    alu.scalar_mask = "xyzw";
    // The table uses the even opcodes 42, 44 and 46 of this range. Their low bit is 0, which fits
    // r0; a row with an odd opcode would need b in an odd register.
    const bool constant_form = t.op >= 42 && t.op <= 47;
    // The constant forms read c3.x and r0.x (the register index's low bit
    // is the opcode's).
    alu.sources[2] = constant_form ? mc::C(3, "x") : mc::C(3, "xy");
    // The setup instruction has to come directly before the tested one, whose previous scalar is
    // the result it leaves. b is passed twice, as c3.y and through c5 as r0.x, so both operand
    // forms see the same value.
    const AluRun run = RunAluProgram(StraightProgram({mc::Encode(previous), mc::Encode(alu)}),
                                     {{3, {t.a, t.b, 0, 0}}, {4, {t.previous, 0, 0, 0}}, {5, {t.b, 0, 0, 0}}});
    ASSERT_TRUE(run.ran);
    const float expected = alu_model::Scalar(t.op, t.a, t.b, t.previous);
    const Vec4 actual = run.Register(1);
    for (int i = 0; i < 4; ++i) {
        // Approximate operations get the tolerance only for finite results; an infinity, such as
        // the logarithm of zero, must still match bit for bit.
        EXPECT_TRUE(SameFloat(expected, actual[i], alu_model::ScalarIsExact(t.op))) << "component " << i;
    }
}

// Only the register value is checked here, not the predicate that 27 to 34 also set. The MulsPrev2
// rows fail one part of the guard each: a y of -0, an infinite y, and a previous scalar that is
// infinite, -kMax or NaN all give -kMax, while 3 with y = 1 and previous 2 gives 6.
const ScalarCase kScalarCases[] = {
    {"AddsOfNegativeZeros", 0, -0.0f, -0.0f},
    {"AddsOfOppositeInfinitiesIsNaN", 0, kInf, -kInf},
    {"AddsOfDenormals", 0, kDenormal, kDenormal},
    {"AddsPrevAddsThePreviousScalar", 1, 1.5f, 0, 2.25f},
    {"MulsWithAZeroFactorIsPositiveZero", 2, -0.0f, 5},
    {"MulsOfZeroAndInfinityIsPositiveZero", 2, kInf, 0},
    {"MulsOfNaNAndZeroIsPositiveZero", 2, kNaN, -0.0f},
    {"MulsOfTwoAndThree", 2, 2, 3},
    {"MulsPrevOfNaNAndZeroPreviousIsPositiveZero", 3, kNaN, 0, 0.0f},
    {"MulsPrevOfTwoAndMinusThree", 3, 2, 0, -3},
    {"MulsPrev2MultipliesWhenTheGuardHolds", 4, 3, 1, 2},
    {"MulsPrev2OnANonPositiveYIsMinusMax", 4, 3, -0.0f, 2},
    {"MulsPrev2OnAnInfinitePreviousIsMinusMax", 4, 3, 1, kInf},
    {"MulsPrev2OnMinusMaxPreviousIsMinusMax", 4, 3, 1, -kMax},
    {"MulsPrev2OnANaNPreviousIsMinusMax", 4, 3, 1, kNaN},
    {"MulsPrev2OnAnInfiniteYIsMinusMax", 4, 3, kInf, 2},
    {"MaxsWithANaNFirstReturnsTheSecond", 5, kNaN, 2},
    {"MaxsOfZeros", 5, -0.0f, 0},
    {"MinsWithANaNFirstReturnsTheSecond", 6, kNaN, 2},
    {"MinsOfInfinities", 6, kInf, -kInf},
    {"SeqsOfNegativeZero", 7, -0.0f, 0},
    {"SeqsOfNaN", 7, kNaN, 0},
    {"SgtsOfNaN", 8, kNaN, 0},
    {"SgtsOfADenormal", 8, kDenormal, 0},
    {"SeqsOfADenormalIsNotZero", 7, -kDenormal, 0},
    {"FloorsOfANegativeDenormal", 13, -kDenormal, 0},
    {"SgesOfNegativeZero", 9, -0.0f, 0},
    {"SnesOfNaN", 10, kNaN, 0},
    {"FrcsOfANegative", 11, -1.25f, 0},
    {"TruncsOfANegative", 12, -2.5f, 0},
    {"FloorsOfANegative", 13, -2.5f, 0},
    {"ExpOfMinusOne", 14, -1, 0},
    {"ExpOfMinusInfinityIsZero", 14, -kInf, 0},
    {"LogcOfZeroIsMinusMax", 15, 0, 0},
    {"LogcOfEight", 15, 8, 0},
    {"LogOfZeroIsMinusInfinity", 16, 0, 0},
    {"RcpcOfZeroIsMax", 17, 0, 0},
    {"RcpcOfNegativeZeroIsMinusMax", 17, -0.0f, 0},
    {"RcpcOfFour", 17, 4, 0},
    {"RcpfOfZeroIsPositiveZero", 18, 0, 0},
    {"RcpfOfNegativeZeroIsNegativeZero", 18, -0.0f, 0},
    {"RcpfOfInfinityIsZero", 18, kInf, 0},
    {"RcpOfZeroIsInfinity", 19, 0, 0},
    {"RcpOfNegativeZeroIsMinusInfinity", 19, -0.0f, 0},
    {"RcpOfNaN", 19, kNaN, 0},
    {"RsqcOfZeroIsMax", 20, 0, 0},
    {"RsqcOfFour", 20, 4, 0},
    {"RsqfOfZeroIsPositiveZero", 21, 0, 0},
    {"RsqfOfNegativeZeroIsNegativeZero", 21, -0.0f, 0},
    {"RsqOfZeroIsInfinity", 22, 0, 0},
    {"RsqOfANegativeIsNaN", 22, -4, 0},
    {"MaxasReturnsTheMaximum", 23, 1.5f, 3},
    {"MaxasfReturnsTheMaximum", 24, 1.5f, kNaN},
    {"SubsOfEqualInfinitiesIsNaN", 25, kInf, kInf},
    {"SubsOfZeros", 25, 0, 0},
    {"SubsPrevSubtractsThePreviousScalar", 26, 1, 0, 0.25f},
    {"SetpEqOfZeroIsZero", 27, 0, 0},
    {"SetpEqOfTwoIsOne", 27, 2, 0},
    {"SetpNeOfNaNIsZero", 28, kNaN, 0},
    {"SetpGtOfNaNIsOne", 29, kNaN, 0},
    {"SetpGeOfNegativeZeroIsZero", 30, -0.0f, 0},
    {"SetpInvOfZeroIsOne", 31, 0, 0},
    {"SetpInvOfOneIsZero", 31, 1, 0},
    {"SetpInvOfThreeIsThree", 31, 3, 0},
    {"SetpPopOfOneIsZero", 32, 1, 0},
    {"SetpPopOfThreeIsTwo", 32, 3, 0},
    {"SetpClrIsMax", 33, 7, 0},
    {"SetpRstrOfZeroIsZero", 34, 0, 0},
    {"SetpRstrOfFiveIsFive", 34, 5, 0},
    {"KillsValueIsZero", 35, 1, 0},
    {"SqrtOfNegativeZero", 40, -0.0f, 0},
    {"SqrtOfTwo", 40, 2, 0},
    {"MulscOfZeroAndInfinityIsPositiveZero", 42, 0, kInf},
    {"MulscOfTwoAndThree", 42, 2, 3},
    {"AddscOfNegativeZeros", 44, -0.0f, -0.0f},
    {"SubscOfInfinities", 46, kInf, kInf},
    {"SinOfOne", 48, 1, 0},
    {"CosOfOne", 49, 1, 0},
    {"RetainPrevWritesThePreviousScalar", 50, 1, 0, -6.5f},
};

// Names must stay unique across the whole table, even between rows for different opcodes, because
// the opcode isn't part of the name.
INSTANTIATE_TEST_SUITE_P(Table, ScalarOperationTest, ::testing::ValuesIn(kScalarCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
