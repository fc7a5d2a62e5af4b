// The float steps that translated and native math share: the math library's
// fused multiply-add's choice among NaN operands (libm's rule, which its
// routines are defined on), the single-precision root of a
// double register, and the single loaded into a double register. Each result
// is a fixed word, the same on every host processor and in both forms.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <string>

#include "guest/fp_mode.h"
#include "guest/libm_fma.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "vector_library/float_rules.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kDefaultFpControl;
using test_support::kScratch;
using test_support::MakeContext;

// Results are compared as words because == on floating-point values cannot do it: a NaN is unequal
// to itself, and +0 equals -0.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
double Double(uint64_t bits) { return std::bit_cast<double>(bits); }
float Float(uint32_t bits) { return std::bit_cast<float>(bits); }

// The single's double as a double register holds it, built from the bits so
// that a signalling NaN reaches the helper still signalling.
double Widened(uint32_t bits) {
    // Moves the sign from bit 31 to bit 63.
    const uint64_t sign = static_cast<uint64_t>(bits & 0x80000000u) << 32;
    // An exponent of all ones means infinity or NaN. The fraction moves up by 29, the difference
    // between 52 and 23 fraction bits: 0x7F80000A becomes 0x7FF0000140000000, with the quiet bit
    // still clear. A hardware conversion would set that bit.
    if ((bits & 0x7F800000u) == 0x7F800000u)
        return Double(sign | 0x7FF0000000000000ull | static_cast<uint64_t>(bits & 0x007FFFFFu) << 29);
    return static_cast<double>(Float(bits));  // no denormals among the operands below
}

// Operands: a quiet and a signalling NaN per position, each with its own payload.
constexpr uint32_t kQuietA = 0x7FC0000Au, kQuietB = 0xFFC0000Bu, kQuietC = 0x7FC0000Cu;
// Each differs from its quiet partner only in bit 22: 0x7F80000A with that bit set is 0x7FC0000A.
// The quiet constant is therefore also the expected result when a signalling operand is chosen.
constexpr uint32_t kSignallingA = 0x7F80000Au, kSignallingB = 0xFF80000Bu, kSignallingC = 0x7F80000Cu;
constexpr uint32_t kOne = 0x3F800000u, kTwo = 0x40000000u, kZero = 0x00000000u, kInfinity = 0x7F800000u;

// Operands and results are kept as single-precision words, so one row serves the native form
// directly and the translated form after widening.
struct FusedCase {
    const char* name;
    uint32_t a, b, c;     // a * b + c (or - c)
    uint32_t sum;         // the word of f32(fma(a, b, c))
    uint32_t difference;  // the word of f32(fma(a, b, -c))
};

class FusedNaNs : public testing::TestWithParam<FusedCase> {};

// Both forms are held to the same fixed word and not just to each other, so a mistake they share
// still fails.
TEST_P(FusedNaNs, TakeTheFirstNaNOperandQuietedInBothForms) {
    const FusedCase& c = GetParam();
    const uint32_t native_sum = Bits(vector_library::FmaF(Float(c.a), Float(c.b), Float(c.c)));
    const uint32_t native_difference = Bits(vector_library::FmsF(Float(c.a), Float(c.b), Float(c.c)));
    const double translated_sum = ppc_ops::LibraryFmadds(Widened(c.a), Widened(c.b), Widened(c.c));
    const double translated_difference = ppc_ops::LibraryFmsubs(Widened(c.a), Widened(c.b), Widened(c.c));
    EXPECT_EQ(native_sum, c.sum);
    EXPECT_EQ(native_difference, c.difference);
    // Compared over all 64 bits: the translated result must be a properly widened single, with its
    // low 29 bits 0.
    EXPECT_EQ(Bits(translated_sum), Bits(Widened(c.sum)));
    EXPECT_EQ(Bits(translated_difference), Bits(Widened(c.difference)));
}

// The first NaN in the order a, b, c wins, quiet or signalling. Subtraction negates c first, so
// the sign flips only where c's NaN is chosen: 0x7FC0000C becomes 0xFFC0000C, while a chosen a or
// b is the same in both columns. Infinity times zero is invalid by itself, yet c's NaN still takes
// precedence over a default NaN.
INSTANTIATE_TEST_SUITE_P(
    Operands, FusedNaNs,
    testing::Values(
        FusedCase{"QuietNaNsInAAndBGiveA", kQuietA, kQuietB, kOne, kQuietA, kQuietA},
        FusedCase{"QuietNaNsInAAndCGiveA", kQuietA, kOne, kQuietC, kQuietA, kQuietA},
        FusedCase{"QuietNaNsInBAndCGiveB", kOne, kQuietB, kQuietC, kQuietB, kQuietB},
        FusedCase{"QuietNaNsEverywhereGiveA", kQuietA, kQuietB, kQuietC, kQuietA, kQuietA},
        FusedCase{"ASignallingAOverAQuietCGivesAQuieted", kSignallingA, kOne, kQuietC, kQuietA, kQuietA},
        FusedCase{"AQuietAOverASignallingBGivesA", kQuietA, kSignallingB, kOne, kQuietA, kQuietA},
        FusedCase{"ASignallingBOverAQuietCGivesBQuieted", kOne, kSignallingB, kQuietC, kQuietB, kQuietB},
        FusedCase{"AQuietBOverASignallingCGivesB", kTwo, kQuietB, kSignallingC, kQuietB, kQuietB},
        FusedCase{"SignallingNaNsEverywhereGiveAQuieted", kSignallingA, kSignallingB, kSignallingC, kQuietA, kQuietA},
        FusedCase{"InfinityTimesZeroPlusANaNGivesThatNaN", kInfinity, kZero, kQuietC, kQuietC, kQuietC ^ 0x80000000u},
        FusedCase{"ZeroTimesInfinityPlusASignallingNaNGivesItQuieted", kZero, kInfinity, kSignallingC, kQuietC,
                  kQuietC ^ 0x80000000u},
        FusedCase{"ALoneNaNInCIsNegatedBySubtraction", kTwo, kOne, kQuietC, kQuietC, kQuietC ^ 0x80000000u}),
    [](const auto& info) { return std::string(info.param.name); });

// Operands and result as double words, for the fused multiply-add that does not round to single.
struct DoubleFusedCase {
    const char* name;
    uint64_t a, b, c;
    uint64_t expected;
};

class DoubleFusedNaNs : public testing::TestWithParam<DoubleFusedCase> {};

// Payloads such as 1 sit in the lowest bits, which a detour through single precision would lose.
TEST_P(DoubleFusedNaNs, KeepTheWholePayloadOfTheFirstNaN) {
    const DoubleFusedCase& c = GetParam();
    EXPECT_EQ(Bits(guest::LibmFma(Double(c.a), Double(c.b), Double(c.c))), c.expected);
}

// Same order of choice as for singles, with bit 51 as the quiet bit: 0xFFF0000000000001 comes back
// as 0xFFF8000000000001, its sign and payload kept. The last row has no NaN and checks that
// ordinary numbers still get a single rounding.
INSTANTIATE_TEST_SUITE_P(
    Operands, DoubleFusedNaNs,
    testing::Values(DoubleFusedCase{"AOverB", 0x7FF8000000000001ull, 0xFFF8000000000002ull, 0x3FF0000000000000ull,
                                    0x7FF8000000000001ull},
                    DoubleFusedCase{"BOverC", 0x3FF0000000000000ull, 0xFFF8000000000002ull, 0x7FF8000000000003ull,
                                    0xFFF8000000000002ull},
                    DoubleFusedCase{"AOverC", 0xFFF0000000000001ull, 0x4000000000000000ull, 0x7FF8000000000003ull,
                                    0xFFF8000000000001ull},
                    DoubleFusedCase{"ASignallingCAlone", 0x4000000000000000ull, 0x4000000000000000ull,
                                    0x7FF0000000000003ull, 0x7FF8000000000003ull},
                    // (1 + 2^-27)^2 - (1 + 2^-26) is 2^-54 in one rounding, 0 in two.
                    DoubleFusedCase{"NumbersStillFuse", 0x3FF0000002000000ull, 0x3FF0000002000000ull,
                                    0xBFF0000004000000ull, 0x3C90000000000000ull}),
    [](const auto& info) { return std::string(info.param.name); });

struct RootCase {
    const char* name;
    uint64_t x;
    uint64_t expected;  // the register after fsqrts
};

class SingleRoot : public testing::TestWithParam<RootCase> {};

// The comparison by bits is what separates the root of -0, which is -0, from that of +0.
TEST_P(SingleRoot, OfADoubleRegisterIsTheRootRoundedOrNaNBelowZero) {
    EXPECT_EQ(Bits(ppc_ops::Fsqrts(Double(GetParam().x))), GetParam().expected);
}

// The sign bit is clear. x86 produces its default NaN with the sign set, so the host's own answer
// for the root of a negative number would not match.
constexpr uint64_t kDefaultNaN = 0x7FF8000000000000ull;  // the processor's, as a single widened

// The sign has to be judged on the double. -2^-151 is below half the smallest single, 2^-149, so
// narrowing it first would give -0 and a root of -0 where NaN is expected. The same goes for the
// smallest negative double. The NaN row loses only the low 29 bits, which a single cannot hold: a
// final ...A0000001 becomes ...A0000000.
INSTANTIATE_TEST_SUITE_P(Values, SingleRoot,
                         testing::Values(RootCase{"Four", 0x4010000000000000ull, 0x4000000000000000ull},
                                         RootCase{"PlusZero", 0x0000000000000000ull, 0x0000000000000000ull},
                                         RootCase{"MinusZero", 0x8000000000000000ull, 0x8000000000000000ull},
                                         RootCase{"MinusOne", 0xBFF0000000000000ull, kDefaultNaN},
                                         RootCase{"MinusTwoToTheMinus151", 0xB680000000000000ull, kDefaultNaN},
                                         RootCase{"TheSmallestNegativeDouble", 0x8000000000000001ull, kDefaultNaN},
                                         RootCase{"MinusInfinity", 0xFFF0000000000000ull, kDefaultNaN},
                                         RootCase{"PlusInfinity", 0x7FF0000000000000ull, 0x7FF0000000000000ull},
                                         RootCase{"AQuietNaNKeepsTheSinglesPayload", 0x7FF82468A0000001ull,
                                                  0x7FF82468A0000000ull}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    uint32_t word;
    uint64_t expected;  // the double register after lfs
};

// The second tuple element says whether flush mode is on during the load, so each word is loaded
// both ways with the same expected result.
class LoadSingle : public testing::TestWithParam<std::tuple<LoadCase, bool>> {};

TEST_P(LoadSingle, WidensTheWordExactlyWhateverTheFlushMode) {
    const auto& [c, flush] = GetParam();
    GuestImage image;
    image.Write<uint32_t>(kScratch, c.word);
    PPCContext ctx = MakeContext();
    // In flush mode, a hardware float-to-double conversion may take a denormal operand as zero;
    // the denormal rows would then load 0.
    if (flush) guest::SetFlushMode(ctx);
    const double loaded = ppc_ops::Lfs(image.base(), kScratch);
    // The host's control register belongs to the thread and outlives ctx, so a mode left on would
    // carry over into later tests.
    _mm_setcsr(kDefaultFpControl);
    EXPECT_EQ(Bits(loaded), c.expected);
}

// Single denormals are normal as doubles: 0x00000001 is 2^-149, whose exponent field is 1023 - 149
// = 874 = 0x36A. 0x00400000 is 2^-127 and gives 0x380, one below the smallest normal's 0x381. NaNs
// keep their payload shifted by 29, and the signalling one must not gain the quiet bit.
INSTANTIATE_TEST_SUITE_P(
    Words, LoadSingle,
    testing::Combine(testing::Values(LoadCase{"SmallestDenormal", 0x00000001u, 0x36A0000000000000ull},
                                     LoadCase{"MinusLargestDenormal", 0x807FFFFFu, 0xB80FFFFFC0000000ull},
                                     LoadCase{"DenormalPowerOfTwo", 0x00400000u, 0x3800000000000000ull},
                                     LoadCase{"SmallestNormal", 0x00800000u, 0x3810000000000000ull},
                                     LoadCase{"PlusZero", 0x00000000u, 0x0000000000000000ull},
                                     LoadCase{"MinusZero", 0x80000000u, 0x8000000000000000ull},
                                     LoadCase{"One", 0x3F800000u, 0x3FF0000000000000ull},
                                     LoadCase{"LargestFinite", 0x7F7FFFFFu, 0x47EFFFFFE0000000ull},
                                     LoadCase{"PlusInfinity", 0x7F800000u, 0x7FF0000000000000ull},
                                     LoadCase{"MinusInfinity", 0xFF800000u, 0xFFF0000000000000ull},
                                     LoadCase{"QuietNaNWithPayload", 0x7FC12345u, 0x7FF82468A0000000ull},
                                     LoadCase{"MinusQuietNaN", 0xFFC00001u, 0xFFF8000020000000ull},
                                     LoadCase{"SignallingNaNStaysSignalling", 0x7F800001u, 0x7FF0000020000000ull}),
                     testing::Bool()),
    [](const auto& info) {
        // Each word appears twice, and test names within a suite must be unique, so the flush
        // setting is part of the name.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "FlushOn" : "FlushOff");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
