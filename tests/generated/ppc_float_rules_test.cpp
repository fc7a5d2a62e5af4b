// The floating-point instruction helpers that translated and native code
// share, against words written from the rules they follow:
//  - fmadd, fmsub, fnmadd, fnmsub and their single forms, the processor's:
//    the first NaN of frA, frB, frC, quieted, its sign kept whatever the
//    instruction negates; no NaN operand but an invalid operation gives the
//    default NaN 0x7FF8000000000000;
//  - the standard library's and the math library's fused steps, the host's:
//    libm's NaN order (frA, frC, frB), the host default NaN
//    0xFFF8000000000000, negations that flip a NaN's sign;
//  - stfs, the processor's: a NaN's or an infinity's bits, never quieted;
//  - fctid and fctidz, the processor's: 2^63 and above saturate; the host
//    rule's conversions give 0x8000000000000000 for 2^63 itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include <xmmintrin.h>

#include "guest/fused_steps.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "vector_library/float_rules.h"

namespace {
namespace QEL_TEST_UNIT {

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
double Double(uint64_t bits) { return std::bit_cast<double>(bits); }

// NaN operands, one family per operand position, its payload naming it:
// quiet and signalling, with and without the sign bit.
constexpr uint64_t kQuietA = 0x7FF800000000000Aull, kNegQuietA = 0xFFF800000000000Aull;
constexpr uint64_t kSigA = 0x7FF000000000000Aull, kNegSigA = 0xFFF000000000000Aull;
constexpr uint64_t kQuietB = 0x7FF800000000000Bull, kNegQuietB = 0xFFF800000000000Bull;
constexpr uint64_t kSigB = 0x7FF000000000000Bull, kNegSigB = 0xFFF000000000000Bull;
constexpr uint64_t kQuietC = 0x7FF800000000000Cull, kNegQuietC = 0xFFF800000000000Cull;
constexpr uint64_t kSigC = 0x7FF000000000000Cull, kNegSigC = 0xFFF000000000000Cull;

constexpr uint64_t kOne = 0x3FF0000000000000ull, kTwo = 0x4000000000000000ull, kThree = 0x4008000000000000ull;
constexpr uint64_t kZero = 0, kInf = 0x7FF0000000000000ull, kNegInf = 0xFFF0000000000000ull;
constexpr uint64_t kProcessorNaN = 0x7FF8000000000000ull;  // the processor's default NaN
constexpr uint64_t kHostNaN = 0xFFF8000000000000ull;       // the host's (and the standard library's)

// One row: the operands in the guest's order frA, frC, frB (a * c + b) and
// the four results.
struct FusedCase {
    const char* name;
    uint64_t a, c, b;
    uint64_t madd, msub, nmadd, nmsub;
};

class ProcessorFused : public testing::TestWithParam<FusedCase> {};

TEST_P(ProcessorFused, DoubleFormsGiveTheProcessorsWord) {
    const FusedCase& t = GetParam();
    const double a = Double(t.a), c = Double(t.c), b = Double(t.b);
    EXPECT_EQ(Bits(ppc_ops::Fmadd(a, c, b)), t.madd);
    EXPECT_EQ(Bits(ppc_ops::Fmsub(a, c, b)), t.msub);
    EXPECT_EQ(Bits(ppc_ops::Fnmadd(a, c, b)), t.nmadd);
    EXPECT_EQ(Bits(ppc_ops::Fnmsub(a, c, b)), t.nmsub);
}

// The fused instruction gives the same words as libm; compiled for it.
[[gnu::target("fma"), gnu::noinline]] FusedCase ByInstruction(double a, double c, double b) {
    return {"", 0, 0, 0, Bits(guest::FusedMultiplyAdd<guest::ThroughInstruction>(a, c, b)),
            Bits(guest::FusedMultiplySub<guest::ThroughInstruction>(a, c, b)),
            Bits(guest::NegatedFusedAdd<guest::ThroughInstruction>(a, c, b)),
            Bits(guest::NegatedFusedSub<guest::ThroughInstruction>(a, c, b))};
}

TEST_P(ProcessorFused, TheFusedInstructionGivesTheSameWords) {
    if (!guest::g_fma_instruction) GTEST_SKIP() << "no fused multiply-add instruction on this processor";
    const FusedCase& t = GetParam();
    const FusedCase got = ByInstruction(Double(t.a), Double(t.c), Double(t.b));
    EXPECT_EQ(got.madd, t.madd);
    EXPECT_EQ(got.msub, t.msub);
    EXPECT_EQ(got.nmadd, t.nmadd);
    EXPECT_EQ(got.nmsub, t.nmsub);
}

#define SAME4(w) w, w, w, w
INSTANTIATE_TEST_SUITE_P(
    Operands, ProcessorFused,
    testing::Values(
        // A lone NaN in each position comes back as it is, quieted, in all four.
        FusedCase{"QuietNaNInA", kQuietA, kTwo, kOne, SAME4(kQuietA)},
        FusedCase{"NegativeQuietNaNInA", kNegQuietA, kTwo, kOne, SAME4(kNegQuietA)},
        FusedCase{"SignallingNaNInAIsQuieted", kSigA, kTwo, kOne, SAME4(kQuietA)},
        FusedCase{"NegativeSignallingNaNInAIsQuietedKeepingItsSign", kNegSigA, kTwo, kOne, SAME4(kNegQuietA)},
        FusedCase{"QuietNaNInC", kTwo, kQuietC, kOne, SAME4(kQuietC)},
        FusedCase{"NegativeQuietNaNInC", kTwo, kNegQuietC, kOne, SAME4(kNegQuietC)},
        FusedCase{"SignallingNaNInCIsQuieted", kTwo, kSigC, kOne, SAME4(kQuietC)},
        FusedCase{"NegativeSignallingNaNInCIsQuietedKeepingItsSign", kTwo, kNegSigC, kOne, SAME4(kNegQuietC)},
        FusedCase{"QuietNaNInBKeepsItsSignThroughTheSubtraction", kTwo, kThree, kQuietB, SAME4(kQuietB)},
        FusedCase{"NegativeQuietNaNInB", kTwo, kThree, kNegQuietB, SAME4(kNegQuietB)},
        FusedCase{"SignallingNaNInBIsQuieted", kTwo, kThree, kSigB, SAME4(kQuietB)},
        FusedCase{"NegativeSignallingNaNInBIsQuietedKeepingItsSign", kTwo, kThree, kNegSigB, SAME4(kNegQuietB)},
        // Two or three NaNs: frA first, then frB, then frC.
        FusedCase{"AWinsOverC", kNegQuietA, kQuietC, kOne, SAME4(kNegQuietA)},
        FusedCase{"AWinsOverB", kQuietA, kTwo, kNegQuietB, SAME4(kQuietA)},
        FusedCase{"BWinsOverC", kTwo, kQuietC, kNegQuietB, SAME4(kNegQuietB)},
        FusedCase{"AQuietBWinsOverASignallingC", kTwo, kNegSigC, kQuietB, SAME4(kQuietB)},
        FusedCase{"ASignallingBWinsOverAQuietC", kTwo, kQuietC, kNegSigB, SAME4(kNegQuietB)},
        FusedCase{"ASignallingAWinsOverEverything", kSigA, kNegQuietC, kNegQuietB, SAME4(kQuietA)},
        // Invalid operations: the processor's default NaN, never negated.
        FusedCase{"InfinityTimesZero", kInf, kZero, kOne, SAME4(kProcessorNaN)},
        FusedCase{"ZeroTimesMinusInfinity", kZero, kNegInf, kOne, SAME4(kProcessorNaN)},
        FusedCase{"InfinityPlusMinusInfinity", kInf, kOne, kNegInf, kProcessorNaN, kInf, kProcessorNaN, kNegInf},
        FusedCase{"InfinityMinusInfinity", kInf, kOne, kInf, kInf, kProcessorNaN, kNegInf, kProcessorNaN},
        FusedCase{"ANaNAddendWinsOverInfinityTimesZero", kInf, kZero, kNegSigB, SAME4(kNegQuietB)},
        // Numbers: one rounding, the negated forms negate zeros too.
        FusedCase{"TwoTimesThreeAndOne", kTwo, kThree, kOne, 0x401C000000000000ull, 0x4014000000000000ull,
                  0xC01C000000000000ull, 0xC014000000000000ull},
        // (1 + 2^-27)^2 - (1 + 2^-26) is 2^-54 in one rounding, 0 in two.
        FusedCase{"OneRounding", 0x3FF0000002000000ull, 0x3FF0000002000000ull, 0x3FF0000004000000ull,
                  0x4000000004000000ull, 0x3C90000000000000ull, 0xC000000004000000ull, 0xBC90000000000000ull},
        FusedCase{"AnExactZeroIsNegated", kOne, kOne, kOne, kTwo, kZero, 0xC000000000000000ull,
                  0x8000000000000000ull}),
    [](const auto& info) { return std::string(info.param.name); });

// The single forms: operands and results as single words, widened into the
// registers as lfs does; results rounded to single.
struct SingleFusedCase {
    const char* name;
    uint32_t a, c, b;
    uint32_t madds, msubs, nmadds, nmsubs;
};

class ProcessorFusedSingles : public testing::TestWithParam<SingleFusedCase> {};

TEST_P(ProcessorFusedSingles, GiveTheProcessorsWordRoundedToSingle) {
    const SingleFusedCase& t = GetParam();
    const auto w = [](uint32_t bits) { return ppc_ops::SingleBitsToDouble(bits); };
    const double a = w(t.a), c = w(t.c), b = w(t.b);
    EXPECT_EQ(Bits(ppc_ops::Fmadds(a, c, b)), Bits(w(t.madds)));
    EXPECT_EQ(Bits(ppc_ops::Fmsubs(a, c, b)), Bits(w(t.msubs)));
    EXPECT_EQ(Bits(ppc_ops::Fnmadds(a, c, b)), Bits(w(t.nmadds)));
    EXPECT_EQ(Bits(ppc_ops::Fnmsubs(a, c, b)), Bits(w(t.nmsubs)));
}

TEST_P(ProcessorFusedSingles, NativeFloatFormsGiveTheSameWords) {
    const SingleFusedCase& t = GetParam();
    const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
    const auto u = [](float x) { return std::bit_cast<uint32_t>(x); };
    EXPECT_EQ(u(guest::Fmadds(f(t.a), f(t.c), f(t.b))), t.madds);
    EXPECT_EQ(u(guest::Fmsubs(f(t.a), f(t.c), f(t.b))), t.msubs);
    EXPECT_EQ(u(guest::Fnmadds(f(t.a), f(t.c), f(t.b))), t.nmadds);
    EXPECT_EQ(u(guest::Fnmsubs(f(t.a), f(t.c), f(t.b))), t.nmsubs);
}

constexpr uint32_t kSQuietA = 0x7FC0000Au, kSNegQuietA = 0xFFC0000Au, kSSigA = 0x7F80000Au;
constexpr uint32_t kSQuietB = 0x7FC0000Bu, kSNegQuietB = 0xFFC0000Bu, kSNegSigB = 0xFF80000Bu;
constexpr uint32_t kSQuietC = 0x7FC0000Cu, kSNegSigC = 0xFF80000Cu;
constexpr uint32_t kSOne = 0x3F800000u, kSTwo = 0x40000000u, kSThree = 0x40400000u, kSZero = 0u;
constexpr uint32_t kSInf = 0x7F800000u, kSNegInf = 0xFF800000u, kSProcessorNaN = 0x7FC00000u;

INSTANTIATE_TEST_SUITE_P(
    Operands, ProcessorFusedSingles,
    testing::Values(
        SingleFusedCase{"NegativeQuietNaNInA", kSNegQuietA, kSTwo, kSOne, SAME4(kSNegQuietA)},
        SingleFusedCase{"SignallingNaNInAIsQuieted", kSSigA, kSTwo, kSOne, SAME4(kSQuietA)},
        SingleFusedCase{"NegativeSignallingNaNInCIsQuietedKeepingItsSign", kSTwo, kSNegSigC, kSOne,
                        SAME4(0xFFC0000Cu)},
        SingleFusedCase{"QuietNaNInBKeepsItsSign", kSTwo, kSThree, kSQuietB, SAME4(kSQuietB)},
        SingleFusedCase{"NegativeSignallingNaNInBIsQuietedKeepingItsSign", kSTwo, kSThree, kSNegSigB,
                        SAME4(kSNegQuietB)},
        SingleFusedCase{"BWinsOverC", kSTwo, kSQuietC, kSNegQuietB, SAME4(kSNegQuietB)},
        SingleFusedCase{"AWinsOverBAndC", kSQuietA, kSQuietC, kSNegQuietB, SAME4(kSQuietA)},
        SingleFusedCase{"InfinityTimesZero", kSZero, kSInf, kSOne, SAME4(kSProcessorNaN)},
        SingleFusedCase{"InfinityMinusInfinity", kSInf, kSOne, kSInf, kSInf, kSProcessorNaN, kSNegInf,
                        kSProcessorNaN},
        SingleFusedCase{"TwoTimesThreeAndOne", kSTwo, kSThree, kSOne, 0x40E00000u, 0x40A00000u, 0xC0E00000u,
                        0xC0A00000u},
        // (1 + 2^-12)^2 - (1 + 2^-11) is 2^-24 in one rounding to single, 0
        // when the product is rounded to single first.
        SingleFusedCase{"OneRoundingToSingle", 0x3F800800u, 0x3F800800u, 0x3F801000u, 0x40001000u, 0x33800000u,
                        0xC0001000u, 0xB3800000u}),
    [](const auto& info) { return std::string(info.param.name); });

// The math library's single forms, as its routines are defined in both forms
// (ppc_ops::LibraryFmadds and vector_library::FmaF and their relatives):
// libm's NaN order (frA, frC, frB), the host default NaN, and negations
// (of the addend, of the rounded result) that flip a NaN's sign.
class LibraryFusedSingles : public testing::TestWithParam<SingleFusedCase> {};

TEST_P(LibraryFusedSingles, GiveTheHostsWordInBothForms) {
    const SingleFusedCase& t = GetParam();
    const auto w = [](uint32_t bits) { return ppc_ops::SingleBitsToDouble(bits); };
    const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
    const auto u = [](float x) { return std::bit_cast<uint32_t>(x); };
    const double a = w(t.a), c = w(t.c), b = w(t.b);
    EXPECT_EQ(Bits(ppc_ops::LibraryFmadds(a, c, b)), Bits(w(t.madds)));
    EXPECT_EQ(Bits(ppc_ops::LibraryFmsubs(a, c, b)), Bits(w(t.msubs)));
    EXPECT_EQ(Bits(ppc_ops::LibraryFnmadds(a, c, b)), Bits(w(t.nmadds)));
    EXPECT_EQ(Bits(ppc_ops::LibraryFnmsubs(a, c, b)), Bits(w(t.nmsubs)));
    // vector_library's FmaF(a, b, c) is a * b + c: frA, frC, frB.
    EXPECT_EQ(u(vector_library::FmaF(f(t.a), f(t.c), f(t.b))), t.madds);
    EXPECT_EQ(u(vector_library::FmsF(f(t.a), f(t.c), f(t.b))), t.msubs);
    EXPECT_EQ(u(vector_library::FnmaF(f(t.a), f(t.c), f(t.b))), t.nmadds);
    EXPECT_EQ(u(vector_library::FnmsF(f(t.a), f(t.c), f(t.b))), t.nmsubs);
}

constexpr uint32_t kSHostNaN = 0xFFC00000u;

INSTANTIATE_TEST_SUITE_P(
    Operands, LibraryFusedSingles,
    testing::Values(
        SingleFusedCase{"NegativeQuietNaNInAFlipsOnlyInTheNegatedForms", kSNegQuietA, kSTwo, kSOne, kSNegQuietA,
                        kSNegQuietA, kSQuietA, kSQuietA},
        SingleFusedCase{"ANaNAddendIsNegatedBySubtraction", kSTwo, kSThree, kSQuietB, kSQuietB, kSNegQuietB,
                        kSNegQuietB, kSQuietB},
        SingleFusedCase{"CWinsOverB", kSTwo, kSQuietC, kSNegQuietB, kSQuietC, kSQuietC, 0xFFC0000Cu, 0xFFC0000Cu},
        SingleFusedCase{"InfinityTimesZeroGivesTheHostNaN", kSZero, kSInf, kSOne, kSHostNaN, kSHostNaN,
                        kSProcessorNaN, kSProcessorNaN},
        SingleFusedCase{"TwoTimesThreeAndOne", kSTwo, kSThree, kSOne, 0x40E00000u, 0x40A00000u, 0xC0E00000u,
                        0xC0A00000u}),
    [](const auto& info) { return std::string(info.param.name); });
#undef SAME4

// The standard library's fused steps, which its routines are defined on in
// both forms: libm's NaN order (frA, frC, frB), the host default NaN, and
// negations that flip a NaN's sign.
class LibraryFused : public testing::TestWithParam<FusedCase> {};

TEST_P(LibraryFused, GiveTheHostsWord) {
    const FusedCase& t = GetParam();
    const double a = Double(t.a), c = Double(t.c), b = Double(t.b);
    EXPECT_EQ(Bits(ppc_ops::LibraryFmadd(a, c, b)), t.madd);
    EXPECT_EQ(Bits(ppc_ops::LibraryFmsub(a, c, b)), t.msub);
    EXPECT_EQ(Bits(ppc_ops::LibraryFnmadd(a, c, b)), t.nmadd);
}

// nmsub is unused: the library has no fnmsub.
INSTANTIATE_TEST_SUITE_P(
    Operands, LibraryFused,
    testing::Values(
        FusedCase{"QuietNaNInA", kNegQuietA, kTwo, kOne, kNegQuietA, kNegQuietA, kQuietA, 0},
        FusedCase{"SignallingNaNInCIsQuieted", kTwo, kSigC, kOne, kQuietC, kQuietC, kNegQuietC, 0},
        FusedCase{"ANaNAddendIsNegatedBySubtraction", kTwo, kThree, kQuietB, kQuietB, kNegQuietB, kNegQuietB, 0},
        FusedCase{"CWinsOverB", kTwo, kQuietC, kNegQuietB, kQuietC, kQuietC, kNegQuietC, 0},
        FusedCase{"InfinityTimesZeroGivesTheHostNaN", kInf, kZero, kOne, kHostNaN, kHostNaN, kProcessorNaN, 0},
        FusedCase{"TwoTimesThreeAndOne", kTwo, kThree, kOne, 0x401C000000000000ull, 0x4014000000000000ull,
                  0xC01C000000000000ull, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// stfs: the register's double as the single word stored.
struct StoreCase {
    const char* name;
    uint64_t reg;
    uint32_t stored;
};

class SingleStores : public testing::TestWithParam<StoreCase> {};

TEST_P(SingleStores, StoreTheProcessorsWord) {
    const StoreCase& t = GetParam();
    uint8_t memory[8] = {};
    uint8_t* base = memory;
    ppc_ops::Stfs(base, 4, Double(t.reg));
    EXPECT_EQ(PPC_LOAD_U32(4), t.stored);
    EXPECT_EQ(PPC_LOAD_U32(0), 0u) << "stfs wrote outside its word";
}

INSTANTIATE_TEST_SUITE_P(
    Registers, SingleStores,
    testing::Values(
        StoreCase{"SignallingNaNStaysSignalling", 0x7FF0000020000000ull, 0x7F800001u},
        StoreCase{"NegativeSignallingNaNStaysSignalling", 0xFFF0000020000000ull, 0xFF800001u},
        StoreCase{"SignallingNaNWithAFullPayloadStaysSignalling", 0x7FF7FFFFE0000000ull, 0x7FBFFFFFu},
        StoreCase{"QuietNaNKeepsItsPayload", 0x7FF8000020000000ull, 0x7FC00001u},
        StoreCase{"NegativeQuietNaN", 0xFFF8000000000000ull, 0xFFC00000u},
        StoreCase{"TheFractionBitsBelowTheSingleAreDropped", 0x7FF800003FFFFFFFull, 0x7FC00001u},
        StoreCase{"ANaNWithOnlyLowFractionBitsStoresAnInfinity", 0x7FF0000000000001ull, 0x7F800000u},
        StoreCase{"MinusInfinity", kNegInf, 0xFF800000u},
        StoreCase{"One", kOne, 0x3F800000u},
        StoreCase{"ADoubleIsRoundedToNearestSingle", 0x3FF0000010000001ull, 0x3F800001u},
        StoreCase{"MinusZero", 0x8000000000000000ull, 0x80000000u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleStores, ALoadedWordStoresBackUnchanged) {
    for (const uint32_t word : {0x7F800001u, 0xFF800001u, 0x7FBFFFFFu, 0x7FC00000u, 0xFFFFFFFFu, 0x00000001u,
                                0x807FFFFFu, 0x3F800000u, 0x7F800000u}) {
        uint8_t memory[8] = {};
        uint8_t* base = memory;
        PPC_STORE_U32(0, word);
        ppc_ops::Stfs(base, 4, ppc_ops::Lfs(base, 0));
        EXPECT_EQ(PPC_LOAD_U32(4), word) << std::hex << word;
    }
}

// fctid and fctidz: the integer's bits in the register.
struct ConvertCase {
    const char* name;
    double x;
    uint64_t fctid, fctidz;
};

class Conversions : public testing::TestWithParam<ConvertCase> {};

TEST_P(Conversions, SaturateAsTheProcessorDoes) {
    const ConvertCase& t = GetParam();
    EXPECT_EQ(Bits(ppc_ops::Fctid(t.x)), t.fctid);
    EXPECT_EQ(Bits(ppc_ops::Fctidz(t.x)), t.fctidz);
}

constexpr double kTwoTo63 = 0x1p63;
constexpr uint64_t kMax = 0x7FFFFFFFFFFFFFFFull, kMin = 0x8000000000000000ull;

INSTANTIATE_TEST_SUITE_P(
    Values, Conversions,
    testing::Values(
        ConvertCase{"ExactlyTwoTo63Saturates", kTwoTo63, kMax, kMax},
        ConvertCase{"JustBelowTwoTo63Converts", 0x1.fffffffffffffp62, 0x7FFFFFFFFFFFFC00ull, 0x7FFFFFFFFFFFFC00ull},
        ConvertCase{"AboveTwoTo63Saturates", 1.0e30, kMax, kMax},
        ConvertCase{"PlusInfinitySaturates", Double(kInf), kMax, kMax},
        ConvertCase{"MinusTwoTo63IsExact", -kTwoTo63, kMin, kMin},
        ConvertCase{"BelowMinusTwoTo63Saturates", -1.0e30, kMin, kMin},
        ConvertCase{"MinusInfinitySaturates", Double(kNegInf), kMin, kMin},
        ConvertCase{"QuietNaN", Double(kQuietA), kMin, kMin},
        ConvertCase{"NegativeSignallingNaN", Double(kNegSigA), kMin, kMin},
        ConvertCase{"HalfwayRoundsToEvenOrTruncates", 2.5, 2, 2},
        ConvertCase{"OddHalfwayRoundsUp", 3.5, 4, 3},
        ConvertCase{"NegativeHalfwayRoundsToEvenOrTruncates", -2.5, 0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFEull},
        ConvertCase{"NegativeFractionTruncatesTowardZero", -2.75, 0xFFFFFFFFFFFFFFFDull, 0xFFFFFFFFFFFFFFFEull}),
    [](const auto& info) { return std::string(info.param.name); });

// The host rule's conversions differ at 2^63 alone.
TEST(HostConversions, GiveTheMostNegativeIntegerForTwoTo63) {
    EXPECT_EQ(Bits(ppc_ops::HostFctid(kTwoTo63)), kMin);
    EXPECT_EQ(Bits(ppc_ops::HostFctidz(kTwoTo63)), kMin);
    EXPECT_EQ(Bits(ppc_ops::HostFctid(1.0e30)), kMax);
    EXPECT_EQ(Bits(ppc_ops::HostFctidz(Double(kInf))), kMax);
    EXPECT_EQ(Bits(ppc_ops::HostFctid(Double(kNegQuietA))), kMin);
    EXPECT_EQ(Bits(ppc_ops::HostFctidz(-2.75)), 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(Bits(ppc_ops::HostFctidz(-1.0e30)), kMin);
    EXPECT_EQ(Bits(ppc_ops::HostFctid(-0x1p63)), kMin);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

// fctiwz: toward zero into the low word, saturating at the 32-bit limits.
TEST(WordConversions, SaturateAtTheWordLimitsAndANaNGivesTheLowest) {
    const auto word = [](double x) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(x))); };
    EXPECT_EQ(word(Double(kNegQuietA)), 0x80000000u);
    EXPECT_EQ(word(Double(kSigA)), 0x80000000u);
    EXPECT_EQ(word(2147483647.5), 0x7FFFFFFFu);
    EXPECT_EQ(word(0x1p31), 0x7FFFFFFFu);
    EXPECT_EQ(word(Double(kInf)), 0x7FFFFFFFu);
    EXPECT_EQ(word(-0x1p31), 0x80000000u);
    EXPECT_EQ(word(-2147483649.0), 0x80000000u);
    EXPECT_EQ(word(-2.75), 0xFFFFFFFEu);
    EXPECT_EQ(word(2.75), 2u);
    EXPECT_EQ(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(-1.0)) >> 32, 0u) << "the high word stays clear";
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The arithmetic instructions, add, subtract, multiply, divide and square
// root, in every form: double (fadd ...), single (fadds ...), the vector
// unit's lanes (VAdd ..., vaddfp) and the native library's float and
// four-lane forms. Of NaN operands the first (frA) survives, else the other,
// quieted, its sign kept; an invalid operation on numbers gives the
// processor's default NaN, positive: 0x7FF8000000000000, 0x7FC00000 in
// single. The host-rule forms of the standard library and the quaternion
// normalisation give the host's 0xFFF8000000000000 (0xFFC00000).
namespace {
namespace QEL_TEST_UNIT {

uint32_t FloatBits(float x) { return std::bit_cast<uint32_t>(x); }
// An operand as a single, its bits as lfs would give them back (a signalling
// NaN stays signalling).
float Single(uint64_t bits) { return std::bit_cast<float>(ppc_ops::DoubleToSingleBits(Double(bits))); }

constexpr uint64_t kNegZero = 0x8000000000000000ull;
constexpr uint32_t kProcessorSingleNaN = 0x7FC00000u, kHostSingleNaN = 0xFFC00000u;
// NaN operands whose payloads survive the rounding to single: a negative
// quiet one (single 0xFFC00001) and a positive signalling one (0x7F800002,
// quieted 0x7FC00002).
constexpr uint64_t kNegQuietP = 0xFFF8000020000000ull, kSigQ = 0x7FF0000040000000ull;
constexpr uint64_t kQuietedQ = 0x7FF8000040000000ull;

enum class Op { kAdd, kSub, kMul, kDiv };

struct ArithmeticCase {
    const char* name;
    Op op;
    uint64_t a, b;
    uint64_t expected;  // the double result; a single form's is its rounding
};

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Arithmetic, DoubleFormsGiveTheProcessorsWord) {
    const ArithmeticCase& t = GetParam();
    const double a = Double(t.a), b = Double(t.b);
    const double got = t.op == Op::kAdd   ? ppc_ops::Fadd(a, b)
                       : t.op == Op::kSub ? ppc_ops::Fsub(a, b)
                       : t.op == Op::kMul ? ppc_ops::Fmul(a, b)
                                          : ppc_ops::Fdiv(a, b);
    EXPECT_EQ(Bits(got), t.expected);
}

TEST_P(Arithmetic, SingleFormsGiveTheProcessorsWordRounded) {
    const ArithmeticCase& t = GetParam();
    const double a = Double(t.a), b = Double(t.b);
    const double got = t.op == Op::kAdd   ? ppc_ops::Fadds(a, b)
                       : t.op == Op::kSub ? ppc_ops::Fsubs(a, b)
                       : t.op == Op::kMul ? ppc_ops::Fmuls(a, b)
                                          : ppc_ops::Fdivs(a, b);
    EXPECT_EQ(ppc_ops::DoubleToSingleBits(got), ppc_ops::DoubleToSingleBits(Double(t.expected)));
    EXPECT_EQ(Bits(got), Bits(ppc_ops::Frsp(Double(t.expected)))) << "held as the double of the single";
}

TEST_P(Arithmetic, LaneAndNativeFloatFormsGiveTheSameWord) {
    const ArithmeticCase& t = GetParam();
    const float a = Single(t.a), b = Single(t.b);
    const uint32_t expected = ppc_ops::DoubleToSingleBits(Double(t.expected));
    const float lane = t.op == Op::kAdd   ? ppc_ops::VAdd(a, b)
                       : t.op == Op::kSub ? ppc_ops::VSub(a, b)
                       : t.op == Op::kMul ? ppc_ops::VMul(a, b)
                                          : ppc_ops::VDiv(a, b);
    const float native = t.op == Op::kAdd   ? vector_library::AddF(a, b)
                         : t.op == Op::kSub ? vector_library::SubF(a, b)
                         : t.op == Op::kMul ? vector_library::MulF(a, b)
                                            : vector_library::DivF(a, b);
    EXPECT_EQ(FloatBits(lane), expected);
    EXPECT_EQ(FloatBits(native), expected);
}

TEST_P(Arithmetic, FourLaneFormsGiveTheWordInTheirLaneOnly) {
    const ArithmeticCase& t = GetParam();
    const uint32_t expected = ppc_ops::DoubleToSingleBits(Double(t.expected));
    for (int k = 0; k < 4; ++k) {
        alignas(16) float a[4] = {1.0f, 2.0f, 3.0f, 4.0f}, b[4] = {1.0f, 1.0f, 1.0f, 1.0f}, r[4];
        a[k] = Single(t.a);
        b[k] = Single(t.b);
        const __m128 va = _mm_load_ps(a), vb = _mm_load_ps(b);
        const __m128 got = t.op == Op::kAdd   ? vector_library::AddLanes(va, vb)
                           : t.op == Op::kSub ? vector_library::SubLanes(va, vb)
                           : t.op == Op::kMul ? vector_library::MulLanes(va, vb)
                                              : vector_library::DivLanes(va, vb);
        _mm_store_ps(r, got);
        EXPECT_EQ(FloatBits(r[k]), expected) << "lane " << k;
        const float other = k == 0 ? r[1] : r[0];
        EXPECT_EQ(other == other, true) << "lane " << k << "'s neighbour stays a number";
    }
}

TEST_P(Arithmetic, ScalarFormsOfTheNativeLibraryGiveTheProcessorsWord) {
    const ArithmeticCase& t = GetParam();
    if (t.op == Op::kAdd || t.op == Op::kSub) return;  // the native library has no scalar sum
    const uint32_t expected = ppc_ops::DoubleToSingleBits(Double(t.expected));
    const double a = Double(t.a), b = Double(t.b);
    if (t.op == Op::kDiv) {
        EXPECT_EQ(FloatBits(vector_library::DivScalar(a, b)), expected);
        return;
    }
    EXPECT_EQ(FloatBits(vector_library::MulByScalar(Single(t.a), b)), expected);
    EXPECT_EQ(FloatBits(vector_library::ScalarTimes(a, Single(t.b))), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Arithmetic,
    testing::Values(ArithmeticCase{"InfinityPlusMinusInfinity", Op::kAdd, kInf, kNegInf, kProcessorNaN},
                    ArithmeticCase{"MinusInfinityPlusInfinity", Op::kAdd, kNegInf, kInf, kProcessorNaN},
                    ArithmeticCase{"InfinityMinusInfinity", Op::kSub, kInf, kInf, kProcessorNaN},
                    ArithmeticCase{"MinusInfinityMinusMinusInfinity", Op::kSub, kNegInf, kNegInf, kProcessorNaN},
                    ArithmeticCase{"ZeroTimesInfinity", Op::kMul, kZero, kInf, kProcessorNaN},
                    ArithmeticCase{"MinusInfinityTimesMinusZero", Op::kMul, kNegInf, kNegZero, kProcessorNaN},
                    ArithmeticCase{"ZeroOverZero", Op::kDiv, kZero, kNegZero, kProcessorNaN},
                    ArithmeticCase{"InfinityOverMinusInfinity", Op::kDiv, kInf, kNegInf, kProcessorNaN},
                    ArithmeticCase{"NegativeNaNFirstKeepsItsSign", Op::kAdd, kNegQuietP, kOne, kNegQuietP},
                    ArithmeticCase{"NaNOverInfinity", Op::kDiv, kNegQuietP, kInf, kNegQuietP},
                    ArithmeticCase{"SignallingSecondQuieted", Op::kMul, kZero, kSigQ, kQuietedQ},
                    ArithmeticCase{"FirstOfTwoNaNs", Op::kSub, kNegQuietP, kSigQ, kNegQuietP},
                    ArithmeticCase{"FirstOfTwoNaNsSignalling", Op::kDiv, kSigQ, kNegQuietP, kQuietedQ},
                    ArithmeticCase{"NumbersAdd", Op::kAdd, kOne, kTwo, kThree},
                    ArithmeticCase{"NumbersDivide", Op::kDiv, kThree, kThree, kOne},
                    ArithmeticCase{"OneOverZero", Op::kDiv, kOne, kZero, kInf}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) { return std::string(info.param.name); });

struct RootCase {
    const char* name;
    uint64_t x;
    uint64_t expected;
};

class Roots : public testing::TestWithParam<RootCase> {};

TEST_P(Roots, FsqrtsAndTheLanesGiveTheProcessorsWord) {
    const RootCase& t = GetParam();
    const uint32_t expected = ppc_ops::DoubleToSingleBits(Double(t.expected));
    EXPECT_EQ(Bits(ppc_ops::Fsqrts(Double(t.x))), Bits(ppc_ops::Frsp(Double(t.expected))));
    alignas(16) float lanes[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    lanes[2] = Single(t.x);
    _mm_store_ps(lanes, vector_library::SqrtLanes(_mm_load_ps(lanes)));
    EXPECT_EQ(FloatBits(lanes[2]), expected);
    EXPECT_EQ(lanes[1], 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Roots,
                         testing::Values(RootCase{"MinusOne", 0xBFF0000000000000ull, kProcessorNaN},
                                         RootCase{"MinusInfinity", kNegInf, kProcessorNaN},
                                         RootCase{"MinusZero", kNegZero, kNegZero},
                                         RootCase{"NegativeNaNKept", kNegQuietP, kNegQuietP},
                                         RootCase{"SignallingQuieted", kSigQ, kQuietedQ},
                                         RootCase{"Four", 0x4010000000000000ull, kTwo}),
                         [](const testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

// The forms defined on the host's rule keep its default NaN.
TEST(HostArithmetic, TheStandardLibrarysAndTheNormalisationsFormsGiveTheHostsNaN) {
    const double inf = Double(kInf), zero = Double(kZero);
    EXPECT_EQ(Bits(ppc_ops::HostFadd(inf, -inf)), kHostNaN);
    EXPECT_EQ(Bits(ppc_ops::HostFsub(inf, inf)), kHostNaN);
    EXPECT_EQ(Bits(ppc_ops::HostFmul(zero, inf)), kHostNaN);
    EXPECT_EQ(Bits(ppc_ops::HostFdiv(zero, zero)), kHostNaN);
    EXPECT_EQ(ppc_ops::DoubleToSingleBits(ppc_ops::HostFmuls(zero, inf)), kHostSingleNaN);
    EXPECT_EQ(FloatBits(vector_library::HostMulF(0.0f, Single(kInf))), kHostSingleNaN);
    EXPECT_EQ(Bits(ppc_ops::HostFadd(Double(kNegQuietP), Double(kSigQ))), kNegQuietP) << "the first NaN, as fadd";
    EXPECT_EQ(ppc_ops::DoubleToSingleBits(ppc_ops::LibraryFsqrts(-1.0)) & 0x7FC00000u, 0x7FC00000u)
        << "libm's sqrt gives a NaN";
    EXPECT_EQ(Bits(ppc_ops::LibraryFsqrts(Double(kNegZero))), kNegZero);
    EXPECT_EQ(kProcessorSingleNaN, ppc_ops::DoubleToSingleBits(Double(kProcessorNaN)));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
