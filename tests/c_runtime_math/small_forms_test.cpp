// floor, ceil, copysign, __ultod, _fpclass, abs, _abstract_sw, _clearfp and
// log10 with native_math off (the translated routines) against the same calls
// with it on: f1, r3 and r4, every guest byte outside the translated frames,
// the rounding and flush bits, under each rounding mode, entered with the
// flush bits clear and set; and the title's answers of the translated forms
// on the cases where a slip would show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "form_differential.h"
#include "math_cases.h"
#include "qel_pch.h"
#include "support/edge_values.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

const Form kFloor{"floor", &sub_825A8CA0, false, false};
const Form kCeil{"ceil", &sub_825AA0B8, false, false};
const Form kCopysign{"copysign", &sub_825AB1C8, true, false};  // f1 magnitude, f2 sign
const Form kUlToD{"__ultod", &sub_825A9DB0, false, true};      // r3 in; f1 and r3 out
const Form kFpClass{"_fpclass", &sub_825AB268, false, true};
const Form kAbs{"abs", &sub_825AC870, false, true};
const Form kAbstractSw{"_abstract_sw", &sub_825AB380, false, true};
const Form kClearFp{"_clearfp", &sub_825AB568, false, true};
const Form kLog10{"log10", &sub_825A9D80, false, false};
const Form kLdexp{"ldexp", &sub_825AAD20, false, true};  // f1 x, r4 n; f1, r3 and r4 out

// A stack pointer whose frames and temporaries end just below 2^32.
constexpr uint32_t kTopStack = 0xFFFFFFF0u;

// Arguments where rounding to an integral value shows: halves and their
// neighbours, the integers around 2^52, 2^53 and 2^63 (where the conversion
// saturates), 1.0e18 (above which the argument comes back) and its
// neighbours, denormals and the smallest normal, and NaNs of both signs with
// payloads, quiet and signalling.
std::vector<double> IntegralEdges() {
    std::vector<double> out;
    for (const auto& edge : test_support::kEdgeDoubles) out.push_back(edge.value());
    for (double x : {0.5, 1.5, 2.5, 3.0, 0.49999999999999994, 0.9999999999999999, 1.0000000000000002, 4503599627370495.5,
                     0x1p52, 0x1p52 + 1, 0x1p53, 0x1p53 + 2, 0x1p62 + 1024, 1.0e18, 0x1p63, 0x1p64, 1.0e300,
                     std::numeric_limits<double>::max(), 0x1p-1022, 1.0e-300, 123456.789})
        for (double sign : {1.0, -1.0}) {
            out.push_back(sign * x);
            out.push_back(std::nextafter(sign * x, HUGE_VAL));
            out.push_back(std::nextafter(sign * x, -HUGE_VAL));
        }
    for (uint64_t bits : {0x000FFFFFFFFFFFFFull, 0x800FFFFFFFFFFFFFull, 0x8000000000000001ull, 0x7FF4000000000001ull,
                          0xFFF4000000ABCDEFull, 0xFFF8000000ABCDEFull, 0x7FFFFFFFFFFFFFFFull})
        out.push_back(FromBits(bits));
    return out;
}

// Integer-register arguments: the shared limits, and patterns whose halves
// disagree in sign.
std::vector<uint64_t> IntegerEdges() {
    std::vector<uint64_t> out(std::begin(test_support::kEdgeIntegers), std::end(test_support::kEdgeIntegers));
    for (uint64_t v : {0xFFFFFFFF80000000ull, 0x00000001FFFFFFFEull, 0x123456789ABCDEF0ull, 0x8000000000000000ull,
                       0x7FFFFFFFFFFFFFFFull, 0x0020000000000001ull, 0x0020000000000000ull, 0x001FFFFFFFFFFFFFull,
                       0x0010000000000001ull, 0xFFFFFFFFFFFFF800ull, 0xFFFFFFFFFFFFFC00ull, 0x00000000000000F8ull})
        out.push_back(v);
    return out;
}

void ExpectSameIntegerForms(const test_support::GuestImage& image, const Form& form, uint64_t r3,
                            uint32_t stack_pointer = 0) {
    for (Rounding rounding : kAllRoundings)
        for (bool flush : {false, true})
            for (const auto& difference :
                 Differences(image, form, rounding, flush, 0.0, 0.0, r3, kScratchR4, stack_pointer))
                ADD_FAILURE() << form.name << "(r3 " << Hex(r3) << ") under " << Name(rounding)
                              << (flush ? " with" : " without") << " the flush bits"
                              << (stack_pointer != 0 ? " at the top of the window" : "") << ": " << difference;
}

void ExpectSameFormsOnTop(const test_support::GuestImage& image, const Form& form, double a, double b = 0.0) {
    for (Rounding rounding : kAllRoundings)
        for (const auto& difference : Differences(image, form, rounding, true, a, b, 0, kScratchR4, kTopStack))
            ADD_FAILURE() << Call(form, a, b) << " under " << Name(rounding)
                          << " at the top of the window: " << difference;
}

class SmallForms : public testing::Test {
protected:
    test_support::GuestImage image_;
};

TEST_F(SmallForms, FloorAndCeilAgreeOnTheIntegralEdges) {
    for (double x : IntegralEdges()) {
        ExpectSameForms(image_, kFloor, x);
        ExpectSameForms(image_, kCeil, x);
    }
}

TEST_F(SmallForms, CopysignAgreesForEveryMagnitudeAndSign) {
    const std::vector<double> values = IntegralEdges();
    for (double magnitude : values)
        for (uint64_t sign : {0x0000000000000000ull, 0x8000000000000000ull, 0xFFF8000000ABCDEFull, 0x7FF4000000000001ull,
                              0x800FFFFFFFFFFFFFull, 0x3FF0000000000000ull})
            ExpectSameForms(image_, kCopysign, magnitude, FromBits(sign));
    ExpectSameFormsOnTop(image_, kCopysign, FromBits(0x7FF8000012345678ull), -0.0);
}

TEST_F(SmallForms, UltodAgreesOnTheIntegerEdges) {
    for (uint64_t u : IntegerEdges()) ExpectSameIntegerForms(image_, kUlToD, u);
    ExpectSameIntegerForms(image_, kUlToD, 0xFFFFFFFFFFFFFFFFull, kTopStack);
}

TEST_F(SmallForms, FpClassAgreesOnEveryClass) {
    for (double x : IntegralEdges()) ExpectSameForms(image_, kFpClass, x);
    ExpectSameFormsOnTop(image_, kFpClass, FromBits(0x7FF4000000000000ull));
}

TEST_F(SmallForms, AbsAgreesOnTheIntegerEdges) {
    for (uint64_t v : IntegerEdges()) ExpectSameIntegerForms(image_, kAbs, v);
}

TEST_F(SmallForms, AbstractSwAgreesOnEveryLowByteWithGarbageAbove) {
    for (uint64_t above : {0x0000000000000000ull, 0xFFFFFFFFFFFFFF00ull, 0x12345678ABCDEF00ull})
        for (uint64_t low = 0; low < 256; ++low) ExpectSameIntegerForms(image_, kAbstractSw, above | low);
}

TEST_F(SmallForms, ClearFpAgreesInEveryModeAndKeepsIt) {
    for (uint64_t r3 : {0x0000000000000000ull, 0xDEADBEEFDEADBEEFull}) ExpectSameIntegerForms(image_, kClearFp, r3);
    ExpectSameIntegerForms(image_, kClearFp, 0, kTopStack);
}

TEST_F(SmallForms, Log10AgreesOnItsEdges) {
    std::vector<double> values = IntegralEdges();
    for (double x : {10.0, 100.0, 1.0e-5, 1.0e22, 1.0e-308, 0.1, 0.7071067811865476, 0.7071067811865477, 2.0, 1.0e308})
        values.push_back(x);
    for (double x : values) ExpectSameForms(image_, kLog10, x);
    ExpectSameFormsOnTop(image_, kLog10, 1000.0);
}

// ldexp over scales that keep the result normal, reach both ends of the
// normal range and pass them (the library's own handling), and exponents
// whose sum leaves the 32-bit range; n's upper half is garbage the routine
// must not read.
TEST_F(SmallForms, LdexpAgreesOnEveryScale) {
    std::vector<double> values = IntegralEdges();
    for (double x : {3.0, 0.75, -0x1p-1074, 0x1p1023, -0x1.fffffffffffffp-1023}) values.push_back(x);
    for (double x : values)
        for (int32_t n : {0, 1, -1, 52, -52, 1022, -1022, 1023, -1023, 1024, -1074, -1075, 2046, -2100, INT32_MAX,
                          INT32_MIN, INT32_MAX - 1, INT32_MIN + 1})
            for (uint64_t above : {0x0000000000000000ull, 0xA5A5A5A500000000ull})
                for (Rounding rounding : kAllRoundings)
                    for (bool flush : {false, true})
                        for (const auto& difference : Differences(image_, kLdexp, rounding, flush, x, 0.0, 0x5151,
                                                                  above | static_cast<uint32_t>(n)))
                            ADD_FAILURE() << "ldexp(" << Hex(Bits(x)) << ", " << n << ") under " << Name(rounding)
                                          << (flush ? " with" : " without") << " the flush bits: " << difference;
    for (const auto& difference :
         Differences(image_, kLdexp, R::kTowardZero, true, 3.0, 0.0, 0, 0x10, kTopStack))
        ADD_FAILURE() << "ldexp(3, 16) at the top of the window: " << difference;
}

// The translated ldexp gives the title's control words back and the caller's
// mode, for the scales it computes and for those the library handles; the
// library's cases are the host's ldexp under round-to-nearest.
TEST(TranslatedLdexp, TheControlWordsAndTheCallersModeComeBackOnEveryPath) {
    struct Case {
        double x;
        int32_t n;
        uint64_t expected;
    };
    const Case cases[] = {
        {1.0, 1023, B(0x1p1023)},
        {1.0, -1022, B(0x1p-1022)},
        {1.0, 1024, kPlusInf},                    // overflow: the library's
        {-1.0, -1023, B(-0x1p-1023)},             // a denormal result: the library's
        {0x1.8p-1022, -1, B(0x1.8p-1023)},        // exact in the denormals
        {0x1.0000000000001p0, -1074, B(0x1p-1074)},  // rounded to nearest, whatever the caller's mode
        {-HUGE_VAL, -5000, kMinusInf},
        {-0.0, 700, kMinusZero},
    };
    test_support::GuestImage image;
    ScopedSwitch off(false);
    for (const Case& c : cases)
        for (Rounding rounding : kAllRoundings) {
            PPCContext ctx = ContextIn(rounding);
            ScopedRounding mode(ctx, rounding);
            ctx.f1 = c.x;
            ctx.r4 = 0xFFFFFFFF00000000ull | static_cast<uint32_t>(c.n);
            ctx.lr = 0x82100044;
            sub_825AAD20(ctx, image.base());
            const std::string where = "ldexp(" + Hex(Bits(c.x)) + ", " + std::to_string(c.n) + ") under " + Name(rounding);
            EXPECT_EQ(Hex(Bits(ctx.f1)), Hex(c.expected)) << where;
            EXPECT_EQ(Hex(ctx.r3), Hex(0xF8)) << where;
            EXPECT_EQ(Hex(ctx.r4), Hex(0xFFFFFFFFC007FEFFull)) << where;
            EXPECT_EQ(Name(HostRounding()), Name(rounding)) << where;
            EXPECT_EQ(ctx.lr, 0x82100044u) << where;
        }
}

// The title's answers through the translated forms alone, each in one
// rounding mode: what a slip in a step or a constant would change.
struct Answer {
    const char* what;
    PPCFunc* function;
    Rounding rounding;
    uint64_t f1;  // argument (or f1 on entry)
    uint64_t r3;  // argument for the integer routines
    uint64_t f2;
    uint64_t expected;  // f1's bits, or r3 for the integer routines
    bool in_r3;
};

const Answer kAnswers[] = {
    {"floor(-0.5) is -1", &sub_825A8CA0, R::kNearest, B(-0.5), 0, 0, B(-1.0), false},
    {"floor(0.5) is +0", &sub_825A8CA0, R::kNearest, B(0.5), 0, 0, B(0.0), false},
    {"floor of minus zero keeps its sign", &sub_825A8CA0, R::kNearest, kMinusZero, 0, 0, kMinusZero, false},
    {"floor(3) is 3", &sub_825A8CA0, R::kDown, B(3.0), 0, 0, B(3.0), false},
    {"floor(-2.5) under round-up is -3", &sub_825A8CA0, R::kUp, B(-2.5), 0, 0, B(-3.0), false},
    {"floor above 1e18 comes back", &sub_825A8CA0, R::kNearest, B(0x1p62 + 1024), 0, 0, B(0x1p62 + 1024), false},
    {"floor of a NaN is that NaN", &sub_825A8CA0, R::kNearest, 0xFFF8000000ABCDEFull, 0, 0, 0xFFF8000000ABCDEFull,
     false},
    {"ceil(-0.5) is +0", &sub_825AA0B8, R::kNearest, B(-0.5), 0, 0, B(0.0), false},
    {"ceil(0.5) is 1", &sub_825AA0B8, R::kTowardZero, B(0.5), 0, 0, B(1.0), false},
    {"ceil(-1e18 - 128) comes back", &sub_825AA0B8, R::kNearest, B(-1.0e18 - 128), 0, 0, B(-1.0e18 - 128), false},
    {"copysign(1, -0) is -1", &sub_825AB1C8, R::kNearest, B(1.0), 0, kMinusZero, B(-1.0), false},
    {"copysign keeps a NaN's payload", &sub_825AB1C8, R::kNearest, 0x7FF4000000000001ull, 0, kMinusZero,
     0xFFF4000000000001ull, false},
    {"__ultod(2^53 + 1) is 2^53", &sub_825A9DB0, R::kUp, 0, (1ull << 53) + 1, 0, B(0x1p53), false},
    {"__ultod(2^64 - 1) truncates", &sub_825A9DB0, R::kNearest, 0, ~0ull, 0, 0x43EFFFFFFFFFFFFFull, true},
    {"__ultod(0) is +0", &sub_825A9DB0, R::kNearest, B(-1.0), 0, 0, B(0.0), false},
    {"_fpclass of a signalling NaN", &sub_825AB268, R::kNearest, 0x7FF4000000000000ull, 0, 0, 0x001, true},
    {"_fpclass of a quiet NaN", &sub_825AB268, R::kNearest, 0xFFF8000000000000ull, 0, 0, 0x002, true},
    {"_fpclass of minus infinity", &sub_825AB268, R::kNearest, kMinusInf, 0, 0, 0x004, true},
    {"_fpclass of a negative denormal", &sub_825AB268, R::kNearest, 0x8000000000000001ull, 0, 0, 0x010, true},
    {"_fpclass of -0", &sub_825AB268, R::kNearest, kMinusZero, 0, 0, 0x020, true},
    {"_fpclass of a positive normal", &sub_825AB268, R::kNearest, 0x0010000000000000ull, 0, 0, 0x100, true},
    {"_fpclass of plus infinity", &sub_825AB268, R::kNearest, kPlusInf, 0, 0, 0x200, true},
    {"abs of 0x80000000 keeps it below", &sub_825AC870, R::kNearest, 0, 0x0000000080000000ull, 0,
     0xFFFFFFFF80000000ull, true},
    {"abs of 0xFFFFFFFF negates all 64 bits", &sub_825AC870, R::kNearest, 0, 0x00000000FFFFFFFFull, 0,
     0xFFFFFFFF00000001ull, true},
    {"abs of a positive low word keeps the upper half", &sub_825AC870, R::kNearest, 0, 0xFFFFFFFF00000005ull, 0,
     0xFFFFFFFF00000005ull, true},
    {"_abstract_sw(0) is 0x80000", &sub_825AB380, R::kNearest, 0, 0x00, 0, 0x80000, true},
    {"_abstract_sw(0xFF) is 0x8011F", &sub_825AB380, R::kNearest, 0, 0xFFFFFFFF000000FFull, 0, 0x8011F, true},
    {"_clearfp under round-to-nearest", &sub_825AB568, R::kNearest, 0, 0, 0, 0x8001F, true},
    {"_clearfp under round-toward-zero", &sub_825AB568, R::kTowardZero, 0, 0, 0, 0x8031F, true},
    {"log10(1) is +0", &sub_825A9D80, R::kNearest, B(1.0), 0, 0, B(0.0), false},
    {"log10(-0) is -inf", &sub_825A9D80, R::kNearest, kMinusZero, 0, 0, kMinusInf, false},
    {"log10(-1) is the quiet NaN", &sub_825A9D80, R::kNearest, B(-1.0), 0, 0, kQuietNaN, false},
};

class TranslatedAnswers : public testing::TestWithParam<Answer> {};

TEST_P(TranslatedAnswers, TheTranslatedRoutineGivesTheTitlesAnswer) {
    const Answer& c = GetParam();
    ScopedSwitch off(false);
    test_support::GuestImage image;
    PPCContext ctx = ContextIn(c.rounding);
    ScopedRounding mode(ctx, c.rounding);
    ctx.f1 = FromBits(c.f1);
    ctx.f2 = FromBits(c.f2);
    ctx.r3 = c.r3;
    c.function(ctx, image.base());
    EXPECT_EQ(Hex(c.in_r3 ? ctx.r3 : Bits(ctx.f1)), Hex(c.expected));
    EXPECT_EQ(Name(HostRounding()), Name(c.rounding)) << "the caller's mode stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslatedAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
