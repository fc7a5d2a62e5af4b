// _ctrlfp, _clearfp and _abstract_sw: the guest control word carried by the
// host rounding mode, in the library's inverted-enable form.
#include <xmmintrin.h>

#include <gtest/gtest.h>

#include "c_runtime/math_fp_control.h"
#include "math_cases.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

// One _ctrlfp call from a starting rounding mode.
struct CtrlFpCase {
    const char* name;
    Rounding start;
    // Goes into r3 as the value asked for; the same register brings back the old word, so input
    // and result share r3.
    uint64_t new_word;
    uint64_t mask;
    // The word in force before the call: 0xF8 plus a two-bit mode, where 0 is nearest, 1 toward
    // zero, 2 up and 3 down. A start of kDown therefore reads back as 0xFB.
    uint64_t expected_r3;
    Rounding expected_mode;
};

class CtrlFpTable : public testing::TestWithParam<CtrlFpCase> {};

TEST_P(CtrlFpTable, ReturnsTheOldWordAndSetsTheMode) {
    const CtrlFpCase& c = GetParam();
    ScopedSwitch on(true);
    // The context and the host both have to start in the same mode, because the checks below read
    // the mode back from each of them.
    PPCContext ctx = ContextIn(c.start);
    ScopedRounding mode(ctx, c.start);
    ctx.r3 = c.new_word;
    ctx.r4 = c.mask;
    sub_825B0B80(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(c.expected_r3));
    EXPECT_EQ(Name(HostRounding()), Name(c.expected_mode));
    // 0x6000 covers the two rounding bits of the x86 MXCSR, and the Rounding enumerators are
    // compared in that position, not in the guest's 0 to 3 numbering.
    EXPECT_EQ(ctx.fp_control & 0x6000u, static_cast<uint32_t>(c.expected_mode)) << "the context's image follows";
}

// Only bits under the mask take effect. TwoSelectsUp starts down, so r3 returns 0xF8 + 3 = 0xFB
// while the new low bits 2 select up. The tan row passes 0xF8, whose low two bits are 0, under a
// mask that covers them, so the mode goes from up to nearest.
INSTANTIATE_TEST_SUITE_P(
    Table, CtrlFpTable,
    testing::Values(
        CtrlFpCase{"ZeroUnderMaskThreeKeepsNearest", R::kNearest, 0x0, 0x3, 0xF8, R::kNearest},
        CtrlFpCase{"OneUnderMaskThreeSelectsTowardZero", R::kNearest, 0x1, 0x3, 0xF8, R::kTowardZero},
        CtrlFpCase{"AnEmptyMaskChangesNothing", R::kTowardZero, 0x0, 0x0, 0xF9, R::kTowardZero},
        CtrlFpCase{"TwoSelectsUp", R::kDown, 0x2, 0x3, 0xFB, R::kUp},
        CtrlFpCase{"ThreeSelectsDown", R::kUp, 0x3, 0x3, 0xFA, R::kDown},
        CtrlFpCase{"TheTanMaskSelectsNearest", R::kUp, 0xF8, 0xFFFFFFFFC007FEFF, 0xFA, R::kNearest}),
    [](const testing::TestParamInfo<CtrlFpCase>& info) { return std::string(info.param.name); });

TEST(CtrlFp, AFollowingEmptyCallReadsTheModeTheFirstSet) {
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(R::kNearest);
    ScopedRounding mode(ctx, R::kNearest);
    ctx.r3 = 0x1;
    ctx.r4 = 0x3;
    sub_825B0B80(ctx, Image().base());
    // The first call left its result in r3, so both arguments are loaded again. A zero mask turns
    // the second call into a pure read: 0xF8 + 1 = 0xF9, the toward-zero mode set just before.
    ctx.r3 = 0;
    ctx.r4 = 0;
    sub_825B0B80(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(0xF9));
    EXPECT_EQ(Name(HostRounding()), Name(R::kTowardZero));
}

TEST(CtrlFp, ClearsTheFlushModeOnTheHostAndInTheImage) {
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(R::kNearest);
    ScopedRounding mode(ctx, R::kNearest);
    // 0x8000 is MXCSR's flush-to-zero bit and 0x40 its denormals-are-zero bit. The image is
    // changed first and then loaded, so host and context agree before the call.
    ctx.fp_control |= 0x8040;
    _mm_setcsr(ctx.fp_control);
    // With a zero mask no control bit is requested, so the clearing checked below is a side effect
    // of the call itself.
    ctx.r3 = 0;
    ctx.r4 = 0;
    sub_825B0B80(ctx, Image().base());
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u);
    EXPECT_EQ(ctx.fp_control & 0x8040u, 0u);
}

TEST(CtrlFpWord, TakesNewBitsInvertedInsideTheMaskAndOldBitsOutside) {
    // The arguments are the old word, the new word and the mask. The enable bits 0xF8 are inverted
    // on the way in: new 0 under 0xFF gives 0xF8, and new 0xF8 in the next line gives 0, with the
    // old 1 dropped because the mask covers it.
    EXPECT_EQ(c_runtime::CtrlFpWord(0x0, 0x0, 0xFF), 0xF8u);
    EXPECT_EQ(c_runtime::CtrlFpWord(0x1, 0xF8, 0xFFFFFFFFC007FEFF), 0x0u);
    EXPECT_EQ(c_runtime::CtrlFpWord(0xABCD00, 0x0, 0x0), 0xABCD00u);
    // The upper half must survive too, so the arithmetic has to stay 64 bits wide.
    EXPECT_EQ(c_runtime::CtrlFpWord(0x0, 0xFFFF000000000000, 0xFFFF000000000000), 0xFFFF000000000000u);
}

struct ClearFpCase {
    Rounding start;
    uint64_t expected;
};

class ClearFpTable : public testing::TestWithParam<ClearFpCase> {};

TEST_P(ClearFpTable, ReturnsTheAbstractWordAndKeepsTheMode) {
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(GetParam().start);
    ScopedRounding mode(ctx, GetParam().start);
    // All ones on entry show that nothing of the caller's r3 leaks into the result.
    ctx.r3 = 0xFFFFFFFFFFFFFFFF;
    sub_825AB568(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(GetParam().expected));
    EXPECT_EQ(Name(HostRounding()), Name(GetParam().start));
}

// Each value is 0x80000, plus 0x1F for the five exception bits, plus the mode: 0x300 toward zero,
// 0x200 up, 0x100 down. The case name is the mode alone, so a second row for the same mode would
// clash.
INSTANTIATE_TEST_SUITE_P(Table, ClearFpTable,
                         testing::Values(ClearFpCase{R::kNearest, 0x8001F}, ClearFpCase{R::kTowardZero, 0x8031F},
                                         ClearFpCase{R::kUp, 0x8021F}, ClearFpCase{R::kDown, 0x8011F}),
                         [](const testing::TestParamInfo<ClearFpCase>& info) { return Name(info.param.start); });

struct AbstractCase {
    const char* name;
    uint64_t r3;
    uint64_t expected;
};

class AbstractSwTable : public testing::TestWithParam<AbstractCase> {};

TEST_P(AbstractSwTable, MapsTheLowByte) {
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(R::kNearest);
    ctx.r3 = GetParam().r3;
    sub_825AB380(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(GetParam().expected));
}

// Each exception bit moves on its own, and the two mode bits map together: 0xFF gives 0x80000 +
// 0x1F + 0x100, since mode 3 is 0x100 and bit 0x04 adds nothing. The last row has a zero low byte
// and so yields only the constant.
INSTANTIATE_TEST_SUITE_P(
    Table, AbstractSwTable,
    testing::Values(AbstractCase{"NothingSetIsTheConstantBit", 0x00, 0x80000},
                    AbstractCase{"EverythingSetIgnoresNi", 0xFF, 0x8011F},
                    AbstractCase{"InexactIsOne", 0x08, 0x80001},
                    AbstractCase{"UnderflowIsTwo", 0x20, 0x80002},
                    AbstractCase{"OverflowIsFour", 0x40, 0x80004},
                    AbstractCase{"ZeroDivideIsEight", 0x10, 0x80008},
                    AbstractCase{"InvalidIsSixteen", 0x80, 0x80010},
                    AbstractCase{"RnOneIsThreeHundred", 0x01, 0x80300},
                    AbstractCase{"RnTwoIsTwoHundred", 0x02, 0x80200},
                    AbstractCase{"HighBitsAndTheUpperHalfAreIgnored", 0xFFFFFFFF0000FF00, 0x80000}),
    [](const testing::TestParamInfo<AbstractCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
