// cos, sin, tan, atan, atan2, asin, acos and pow with native_math off (the
// translated routines, with tan's _ctrlfp and rint, the asin and acos kernel
// and pow's log and supporting routines) against the same calls with it on
// (the kernel against its native): f1, r3 and r4 where they are results,
// the control image's rounding and flush bits and every guest byte outside
// the translated stack frames, under each rounding mode, entered with the
// flush bits clear and set; the translated frames must give back r1, lr and
// the callee-saved registers.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/trig_functions.h"
#include "form_differential.h"
#include "math_cases.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/edge_values.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

// The asin and acos kernel as native code calls it: the flush mode off, f1 = x
// and r4 nonzero for acos, the result in f1.
void NativeKernel(PPCContext& ctx, uint8_t*) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = c_runtime::AsinAcos(ctx.f1, static_cast<uint32_t>(ctx.r4) != 0);
}

const Form kCos{"cos", &sub_825A8978, false, false};
const Form kSin{"sin", &sub_825A88A0, false, false};
const Form kAtan{"atan", &sub_825A8688, false, false};
const Form kAtan2{"atan2", &sub_825A8770, true, false};  // f1 = y, f2 = x
const Form kAsin{"asin", &sub_825A80A8, false, false};
const Form kAcos{"acos", &sub_825A8170, false, false};  // off: r4 = 1 and the kernel
const Form kKernel{"the asin and acos kernel", &sub_825A7FB0, false, false, &NativeKernel};
const Form kTan{"tan", &sub_825A8A50, false, true};
const Form kPow{"pow", &sub_825A8ED0, true, false};
const Form kLog{"log", &sub_825A9C00, false, false};
const Form kCtrlFp{"_ctrlfp", &sub_825B0B80, false, true};  // r3 = new word, r4 = mask

class TranslatedForms : public testing::Test {
protected:
    test_support::GuestImage image_;
};

// Arguments where the reduction shows: multiples of pi/2 and their
// neighbours up to both limits, the limits themselves, huge, tiny, denormal.
std::vector<double> ReductionEdges() {
    std::vector<double> out;
    for (double k : {1.0, 2.0, 3.0, 4.0, 7.0, 1001.0, 65536.0, 1.0e6 + 1, 9.0e7, 1.4e8, 1.8e8})
        for (double sign : {1.0, -1.0}) {
            const double x = sign * k * 1.5707963267948966;
            out.push_back(x);
            out.push_back(std::nextafter(x, HUGE_VAL));
            out.push_back(std::nextafter(x, -HUGE_VAL));
        }
    for (double x : {219999998.5, 219999998.0, 219999999.0, 220000000.0, 298156826.0, 298156826.8647902,
                     std::nextafter(298156826.8647902, HUGE_VAL), 1.0e9, 1.0e300, 0x1p1023, 1.0e-10, 1.05e-8,
                     1.0536712127723509e-08, 1.0e-300, 0x1p-1022, 0.785398, 100.25, -3.0e7})
        for (double sign : {1.0, -1.0}) out.push_back(sign * x);
    for (uint64_t bits : {0x0000000000000001ull, 0x800FFFFFFFFFFFFFull, 0x000FFFFFFFFFFFFFull, 0x7FF4000000000001ull,
                          0xFFF0000000000001ull, 0xFFF8000000ABCDEFull})
        out.push_back(FromBits(bits));
    return out;
}

TEST_F(TranslatedForms, CosAgreesOnTheSharedEdgeValues) {
    for (const auto& edge : test_support::kEdgeDoubles) ExpectSameForms(image_, kCos, edge.value());
}

TEST_F(TranslatedForms, CosAgreesOnTheReductionEdges) {
    for (double x : ReductionEdges()) ExpectSameForms(image_, kCos, x);
}

TEST_F(TranslatedForms, TanAgreesOnTheSharedEdgeValues) {
    for (const auto& edge : test_support::kEdgeDoubles) ExpectSameForms(image_, kTan, edge.value());
}

TEST_F(TranslatedForms, TanAgreesOnTheReductionEdges) {
    for (double x : ReductionEdges()) ExpectSameForms(image_, kTan, x);
}

// sin's reduction by pi: multiples of pi and their neighbours up to the
// limit, the limit itself and the double below it; the subnormals and the
// zeros it returns as they are.
std::vector<double> SineEdges() {
    std::vector<double> out;
    for (double k : {1.0, 2.0, 3.0, 10.0, 1001.0, 65536.0, 1.0e6 + 1, 7.0e7 - 1})
        for (double sign : {1.0, -1.0}) {
            const double x = sign * k * 3.141592653589793;
            out.push_back(x);
            out.push_back(std::nextafter(x, HUGE_VAL));
            out.push_back(std::nextafter(x, -HUGE_VAL));
            out.push_back(x + sign * 1.5707963267948966);  // the odd and even halves between
        }
    for (double x : {219999999.0, std::nextafter(220000000.0, 0.0), 220000000.0, 220000000.5, 1.0e9, 1.0e300, 0x1p1023,
                     1.0e-10, 1.0e-300, 0x1p-1022, 0.5235987755982989})
        for (double sign : {1.0, -1.0}) out.push_back(sign * x);
    for (uint64_t bits : {0x0000000000000001ull, 0x800FFFFFFFFFFFFFull, 0x7FF4000000000001ull, 0xFFF0000000000001ull,
                          0xFFF8000000ABCDEFull, 0x7FEFFFFFFFFFFFFFull})
        out.push_back(FromBits(bits));
    return out;
}

// atan's paths: both sides of 1 (the reciprocal), of 2 - sqrt(3) (the range
// step) and of its reciprocal 2 + sqrt(3), of 2^1022 (pi/2 without computing),
// the largest double, the subnormals and the NaNs of either sign.
std::vector<double> ArcTangentEdges() {
    std::vector<double> out;
    for (double x : {1.0, 0.2679491924311227, 3.7320508075688772, 0x1p1022, 0.5, 2.0, 1.0e-8, 1.0e8, 1.0e-300})
        for (double sign : {1.0, -1.0}) {
            out.push_back(sign * x);
            out.push_back(std::nextafter(sign * x, HUGE_VAL));
            out.push_back(std::nextafter(sign * x, -HUGE_VAL));
        }
    for (uint64_t bits : {0x0000000000000001ull, 0x800FFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFFull, 0xFFEFFFFFFFFFFFFFull,
                          0x7FF4000000000001ull, 0xFFF8000000ABCDEFull, 0x7FF8000000000000ull})
        out.push_back(FromBits(bits));
    return out;
}

TEST_F(TranslatedForms, SinAgreesOnTheSharedEdgeValues) {
    for (const auto& edge : test_support::kEdgeDoubles) ExpectSameForms(image_, kSin, edge.value());
}

TEST_F(TranslatedForms, SinAgreesOnTheReductionEdges) {
    for (double x : SineEdges()) ExpectSameForms(image_, kSin, x);
    for (double x : ReductionEdges()) ExpectSameForms(image_, kSin, x);
}

TEST_F(TranslatedForms, AtanAgreesOnTheSharedEdgeValues) {
    for (const auto& edge : test_support::kEdgeDoubles) ExpectSameForms(image_, kAtan, edge.value());
}

TEST_F(TranslatedForms, AtanAgreesOnEachPathsBounds) {
    for (double x : ArcTangentEdges()) ExpectSameForms(image_, kAtan, x);
}

// atan2 over the zeros of both signs crossed with everything (the results by
// the sign bits alone), both orders of |y| and |x|, ratios on both sides of
// the range step and of 1, overflowing and underflowing quotients,
// infinities and NaNs on either side.
TEST_F(TranslatedForms, Atan2AgreesOnItsSignAndRatioCases) {
    std::vector<double> values;
    for (const auto& edge : test_support::kEdgeDoubles) values.push_back(edge.value());
    for (double x : {0.2679491924311227, std::nextafter(0.2679491924311227, 1.0), -3.0, 1.0e-300, 0x1p1023, -1.0e300,
                     std::nextafter(1.0, 0.0)})
        values.push_back(x);
    values.push_back(FromBits(0x7FF4000000000001ull));
    values.push_back(FromBits(0x800FFFFFFFFFFFFFull));
    for (double y : values)
        for (double x : values) ExpectSameForms(image_, kAtan2, y, x);
}

// asin and acos's paths: both sides of one half (the square root), of one
// (the domain), the zeros asin returns as they are, the subnormals, the
// infinities and the NaNs of either sign.
std::vector<double> ArcSineEdges() {
    std::vector<double> out;
    for (double x : {0.5, 1.0, 0.25, 0.75, 0.9999999999999999, 1.5, 2.0, 1.0e-8, 1.0e-300})
        for (double sign : {1.0, -1.0}) {
            out.push_back(sign * x);
            out.push_back(std::nextafter(sign * x, HUGE_VAL));
            out.push_back(std::nextafter(sign * x, -HUGE_VAL));
        }
    for (uint64_t bits : {0x0000000000000001ull, 0x800FFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFFull, 0x7FF4000000000001ull,
                          0xFFF8000000ABCDEFull})
        out.push_back(FromBits(bits));
    return out;
}

// asin and acos through their overrides, and the kernel with either selector
// against its native as native code calls it.
TEST_F(TranslatedForms, AsinAcosAndTheirKernelAgreeOnEachPathsBounds) {
    std::vector<double> values = ArcSineEdges();
    for (const auto& edge : test_support::kEdgeDoubles) values.push_back(edge.value());
    for (double x : values) {
        ExpectSameForms(image_, kAsin, x);
        ExpectSameForms(image_, kAcos, x);
        for (uint64_t selector : {0ull, 1ull})
            for (Rounding rounding : kAllRoundings)
                for (bool flush : {false, true})
                    for (const auto& difference : Differences(image_, kKernel, rounding, flush, x, 0.0, 0, selector))
                        ADD_FAILURE() << "the kernel(" << Hex(Bits(x)) << ", r4 = " << selector << ") under "
                                      << Name(rounding) << (flush ? " with" : " without")
                                      << " the flush bits: " << difference;
    }
}

// log, which pow calls for bases near 1, on its own: the special values, the
// denormals it scales by 2^53, both sides of sqrt(0.5).
TEST_F(TranslatedForms, LogAgreesOnTheEdgesOfItsReduction) {
    for (const auto& edge : test_support::kEdgeDoubles) ExpectSameForms(image_, kLog, edge.value());
    for (double x : {0.7071067811865475, 0.7071067811865476, 0.7071067811865477, 1.0000000000000002, 0.9999999999999999,
                     2.0, 0.5, 1.0e-310, 0x1p-1074, 0x1p-1022, 1.0e300, -1.0, 1.7976931348623157e308})
        ExpectSameForms(image_, kLog, x);
}

// _ctrlfp, which tan brackets its work with, from every mode: the words the
// library passes and others, masks that keep or change RN.
TEST_F(TranslatedForms, CtrlFpAgreesOnItsWordsAndMasks) {
    for (uint64_t word : {0x0ull, 0x1ull, 0x2ull, 0x3ull, 0xF8ull, 0xFBull, 0xFFFFFFFFFFFFFFFFull})
        for (uint64_t mask : {0x0ull, 0x3ull, 0xF8ull, 0xFFFFFFFFC007FEFFull, 0xFFFFFFFFFFF80700ull})
            for (Rounding rounding : kAllRoundings)
                for (bool flush : {false, true})
                    for (const auto& difference : Differences(image_, kCtrlFp, rounding, flush, 0.0, 0.0, word, mask))
                        ADD_FAILURE() << "_ctrlfp(" << Hex(word) << ", " << Hex(mask) << ") under " << Name(rounding)
                                      << (flush ? " with" : " without") << " the flush bits: " << difference;
}

// The values pow's special cases and paths turn on, crossed.
constexpr uint64_t kPowBases[] = {B(0.0),
                                  kMinusZero,
                                  B(1.0),
                                  B(-1.0),
                                  B(2.0),
                                  B(-2.0),
                                  B(0.5),
                                  B(-0.5),
                                  B(3.0),
                                  B(-8.0),
                                  B(10.0),
                                  B(1.0000001),
                                  B(0.9999999),
                                  B(1.0594630943592953),
                                  B(1.0e300),
                                  B(1.0e-300),
                                  B(-1.0e-300),
                                  0x0000000000000001ull,
                                  0x800000000000ABCDull,
                                  kPlusInf,
                                  kMinusInf,
                                  0x7FF8000012345678ull,
                                  0xFFF4000000000001ull};
constexpr uint64_t kPowExponents[] = {B(0.0),
                                      kMinusZero,
                                      B(1.0),
                                      B(-1.0),
                                      B(2.0),
                                      B(3.0),
                                      B(-3.0),
                                      B(0.5),
                                      B(-0.5),
                                      B(1.0 / 3.0),
                                      B(20.0),
                                      B(100.0),
                                      B(128.0),
                                      B(129.0),
                                      B(127.5),
                                      B(-1022.0),
                                      B(-1023.0),
                                      B(-1075.0),
                                      B(1023.0),
                                      B(1024.0),
                                      B(1.0e20),
                                      B(1.0e21),
                                      B(-1.0e21),
                                      B(1.0e30),
                                      B(0x1p63),
                                      B(-0x1p63),
                                      0x0000000000000001ull,
                                      kPlusInf,
                                      kMinusInf,
                                      0x7FF8000000000042ull,
                                      0xFFF8000000000000ull};

TEST_F(TranslatedForms, PowAgreesOnItsSpecialCasesAndPaths) {
    for (uint64_t x : kPowBases)
        for (uint64_t y : kPowExponents) ExpectSameForms(image_, kPow, FromBits(x), FromBits(y));
}

TEST_F(TranslatedForms, PowAgreesOnTheSharedEdgeValues) {
    for (const auto& x : test_support::kEdgeDoubles)
        for (const auto& y : test_support::kEdgeDoubles) ExpectSameForms(image_, kPow, x.value(), y.value());
}

// Around the exponents where x^y leaves the normal range (an infinity above,
// a zero below: pow makes no denormals), by the integer path and through log2.
TEST_F(TranslatedForms, PowAgreesAroundItsOverflowAndUnderflowBounds) {
    for (double x : {2.0, 0.5, 10.0, 1.5, -2.0, 7.0, 1.0001}) {
        const double log2x = std::log2(std::fabs(x));
        for (double bound : {1024.0 / log2x, -1022.0 / log2x, 40960.0 / 16.0 / log2x})
            for (double step = -2.0; step <= 2.0; step += 0.125) {
                const double y = std::round(bound) + step;
                ExpectSameForms(image_, kPow, x, y);
                ExpectSameForms(image_, kPow, x, std::nextafter(y, HUGE_VAL));
            }
    }
}

// A seeded sweep in the nearest and one directed mode; the ordinary
// arguments and arbitrary bit patterns.
TEST_F(TranslatedForms, AgreeOnASeededRandomSweep) {
    std::mt19937_64 random(0x5EED1234u);
    std::uniform_real_distribution<double> angle(-1000.0, 1000.0), base(1.0e-3, 1.0e3), exponent(-60.0, 60.0);
    std::uniform_real_distribution<double> near_one(0.9, 1.1);  // pow through log
    std::uniform_int_distribution<int> small(-40, 40);
    for (int i = 0; i < 300; ++i) {
        ExpectSameForms(image_, kCos, angle(random));
        ExpectSameForms(image_, kSin, angle(random));
        ExpectSameForms(image_, kAtan, angle(random));
        ExpectSameForms(image_, kAtan2, angle(random), angle(random));
        ExpectSameForms(image_, kAsin, angle(random) / 1000.0);
        ExpectSameForms(image_, kAcos, angle(random) / 1000.0);
        ExpectSameForms(image_, kTan, angle(random));
        ExpectSameForms(image_, kCos, FromBits(random()));
        ExpectSameForms(image_, kSin, FromBits(random()));
        ExpectSameForms(image_, kAtan, FromBits(random()));
        ExpectSameForms(image_, kAtan2, FromBits(random()), FromBits(random()));
        ExpectSameForms(image_, kTan, FromBits(random()));
        ExpectSameForms(image_, kPow, base(random), exponent(random));
        ExpectSameForms(image_, kPow, near_one(random), exponent(random));
        ExpectSameForms(image_, kPow, -base(random), static_cast<double>(small(random)));
        ExpectSameForms(image_, kPow, static_cast<double>(small(random)), static_cast<double>(small(random)));
        ExpectSameForms(image_, kPow, FromBits(random()), FromBits(random()));
    }
}

// The translated tan brackets its work with the two _ctrlfp calls as the
// adapter does: r3 and r4 as the title leaves them, the caller's mode back.
TEST_F(TranslatedForms, TranslatedTanLeavesTheTitlesControlWordsAndTheCallersMode) {
    ScopedSwitch off(false);
    for (Rounding rounding : kAllRoundings) {
        PPCContext ctx = ContextIn(rounding);
        ScopedRounding mode(ctx, rounding);
        ctx.f1 = 0.5;
        sub_825A8A50(ctx, image_.base());
        EXPECT_EQ(Hex(ctx.r3), Hex(0xF8)) << Name(rounding);
        EXPECT_EQ(Hex(ctx.r4), Hex(0xFFFFFFFFC007FEFFull)) << Name(rounding);
        EXPECT_EQ(Name(HostRounding()), Name(rounding));
        EXPECT_EQ(Hex(Bits(ctx.f1)), Hex(Bits(CallFloat(&sub_825A8A50, R::kNearest, 0.5))));
    }
}

// The host C library's tangent of x under round-to-nearest, out of the
// compiler's reach (it would fold a constant argument with its own, correctly
// rounded, arithmetic).
double HostTan(double x) {
    ScopedRounding nearest(R::kNearest);
    volatile double argument = x;
    return std::tan(argument);
}

// The arguments the title's tan hands to its own handling: infinities, NaNs
// (quiet, signalling, either sign), |x| above 298156826.8647902, and denormals
// (n = 0 leaves the argument as the reduced argument).
constexpr uint64_t kLibraryTanArguments[] = {
    kPlusInf,
    kMinusInf,
    kQuietNaN,
    kDefaultNaN,
    0x7FF8000012345678ull,
    0x7FF4000000000001ull,  // signalling
    B(1.0e9),
    B(-1.0e9),
    0x41B1C5831ADD62E5ull,  // just above the limit
    B(1.0e300),
    0x7FEFFFFFFFFFFFFFull,
    0x0000000000000001ull,
    0x800FFFFFFFFFFFFFull,
};

// Through the translated tan (switch off) and through the override (the
// native declines, the translated tan runs from its start): the host
// tangent, the title's control words in r3 and r4, the caller's rounding mode
// back in the host and the image, and the caller's frame and saved registers.
TEST(TranslatedTan, TheLibrarysCasesTakeTheHostTangentAndReturn) {
    test_support::GuestImage image;
    for (bool native : {false, true}) {
        ScopedSwitch on(native);
        for (uint64_t bits : kLibraryTanArguments)
            for (Rounding rounding : kAllRoundings)
                for (bool flush : {false, true}) {
                    const double x = FromBits(bits);
                    PPCContext ctx = ContextIn(rounding);
                    if (flush) ctx.fp_control |= 0x8040u;
                    ScopedRounding mode(ctx, rounding);
                    ctx.f1 = x;
                    ctx.f31 = 131.0;
                    ctx.r31 = 0x3131313131313131ull;
                    ctx.lr = 0x82100044;
                    const PPCContext before = ctx;
                    sub_825A8A50(ctx, image.base());
                    const std::string where = Hex(bits) + (native ? " through the override" : " translated") +
                                              " under " + Name(rounding) + (flush ? " with the flush bits" : "");
                    EXPECT_EQ(Hex(Bits(ctx.f1)), Hex(Bits(HostTan(x)))) << where;
                    EXPECT_EQ(Hex(ctx.r3), Hex(0xF8)) << where;
                    EXPECT_EQ(Hex(ctx.r4), Hex(0xFFFFFFFFC007FEFFull)) << where;
                    EXPECT_EQ(Name(HostRounding()), Name(rounding)) << where;
                    EXPECT_EQ(ctx.fp_control & 0xE040u, static_cast<uint32_t>(rounding)) << where;
                    EXPECT_EQ(ctx.r1, before.r1) << where;
                    EXPECT_EQ(ctx.lr, before.lr) << where;
                    EXPECT_EQ(ctx.r31, before.r31) << where;
                    EXPECT_EQ(Bits(ctx.f31), Bits(before.f31)) << where;
                }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
