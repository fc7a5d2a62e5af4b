// The overrides: each reads native_math on every call, runs the translated
// routine when it is off (acos: the shared kernel with r4 = 1) and its native
// form when it is on, clearing the flush mode first where it computes in
// floating point; tan brackets its work with the title's two _ctrlfp calls.
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/math_fp_control.h"
#include "c_runtime/math_overrides.h"
#include "math_cases.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A7FB0)

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

constexpr uint32_t kAsinAcosKernel = 0x825A7FB0;
// The fake bodies leave this in f1, so f1 alone tells whether the translated side ran.
constexpr double kTranslatedMark = 31337.0;

struct OverrideCase {
    const char* name;
    uint32_t address;
    PPCFunc* override_fn;
    // Only compared with the area table's row; the tests reach the translated code through
    // override_fn.
    PPCFunc* translated;
    bool clears_flush;
    // When set, the tests run the real routine on an image of their own and look at its stack
    // words; otherwise a fake body is bound and its calls are counted.
    bool built = false;  // translated: its stack words tell which form ran
};

const OverrideCase kOverrides[] = {
    {"acos", 0x825A8170, &sub_825A8170, &__imp__sub_825A8170, true},
    {"asin", 0x825A80A8, &sub_825A80A8, &__imp__sub_825A80A8, true},
    {"sin", 0x825A88A0, &sub_825A88A0, &__imp__sub_825A88A0, true},
    {"cos", 0x825A8978, &sub_825A8978, &__imp__sub_825A8978, true, true},
    {"tan", 0x825A8A50, &sub_825A8A50, &__imp__sub_825A8A50, true, true},
    {"atan", 0x825A8688, &sub_825A8688, &__imp__sub_825A8688, true},
    {"atan2", 0x825A8770, &sub_825A8770, &__imp__sub_825A8770, true},
    {"log", 0x825A9C00, &sub_825A9C00, &__imp__sub_825A9C00, true, true},
    {"log10", 0x825A9D80, &sub_825A9D80, &__imp__sub_825A9D80, true},
    {"pow", 0x825A8ED0, &sub_825A8ED0, &__imp__sub_825A8ED0, true, true},
    {"ldexp", 0x825AAD20, &sub_825AAD20, &__imp__sub_825AAD20, true},
    {"floor", 0x825A8CA0, &sub_825A8CA0, &__imp__sub_825A8CA0, true},
    {"ceil", 0x825AA0B8, &sub_825AA0B8, &__imp__sub_825AA0B8, true},
    {"copysign", 0x825AB1C8, &sub_825AB1C8, &__imp__sub_825AB1C8, true},
    {"abs", 0x825AC870, &sub_825AC870, &__imp__sub_825AC870, false},
    {"ultod", 0x825A9DB0, &sub_825A9DB0, &__imp__sub_825A9DB0, true},
    {"fpclass", 0x825AB268, &sub_825AB268, &__imp__sub_825AB268, true},
    {"ctrlfp", 0x825B0B80, &sub_825B0B80, &__imp__sub_825B0B80, true, true},
    {"clearfp", 0x825AB568, &sub_825AB568, &__imp__sub_825AB568, true},
    {"abstract_sw", 0x825AB380, &sub_825AB380, &__imp__sub_825AB380, false},
};

// Arguments every native takes without declining.
PPCContext Arguments() {
    // One set of arguments serves every row: 0.5 lies in the domain of acos, asin and log, and
    // ldexp reads its scale from r4. That r4 is 3 also matters to the acos check, which expects
    // the override to have changed it to 1.
    PPCContext ctx = ContextIn(R::kNearest);
    ctx.f1 = 0.5;
    ctx.f2 = 0.25;
    ctx.r3 = 1;
    ctx.r4 = 3;
    return ctx;
}

// The translated body an override reaches with its switch off (acos reaches
// the kernel it branches to).
uint32_t TranslatedBodyOf(const OverrideCase& c) {
    return c.address == 0x825A8170 ? kAsinAcosKernel : c.address;
}

class Overrides : public testing::TestWithParam<OverrideCase> {};

// A translated routine leaves its stack temporaries below r1; no native
// touches guest memory. The stack is filled with a pattern first.
constexpr uint32_t kStackWords = 64;
bool StackBelowTouched(const test_support::GuestImage& image, const PPCContext& ctx) {
    // Starts at 1, so the word at r1 itself is left out; the 64 words cover the 256 bytes from r1
    // - 256 up to r1. One changed word is enough to answer true.
    for (uint32_t k = 1; k <= kStackWords; ++k)
        if (image.Read<uint32_t>(static_cast<uint32_t>(ctx.r1) - 4 * k) != 0xA5A5A5A5u) return true;
    return false;
}
void FillStackBelow(const test_support::GuestImage& image, const PPCContext& ctx) {
    for (uint32_t k = 1; k <= kStackWords; ++k)
        image.Write<uint32_t>(static_cast<uint32_t>(ctx.r1) - 4 * k, 0xA5A5A5A5u);
}

TEST_P(Overrides, SwitchOffRunsTheTranslatedRoutine) {
    const OverrideCase& c = GetParam();
    ScopedSwitch off(false);
    if (c.built) {
        // A private image, because this path writes the pattern and the routine's temporaries into
        // guest memory that the other tests share through Image().
        test_support::GuestImage image;
        PPCContext ctx = Arguments();
        ScopedRounding mode(ctx, R::kNearest);
        FillStackBelow(image, ctx);
        c.override_fn(ctx, image.base());
        EXPECT_TRUE(StackBelowTouched(image, ctx)) << "the translated routine's stack words";
        return;
    }
    test_support::FakeCallees fakes(Image());
    fakes.BindBody(TranslatedBodyOf(c), [](PPCContext& ctx, uint8_t*) { ctx.f1 = kTranslatedMark; });
    PPCContext ctx = Arguments();
    ScopedRounding mode(ctx, R::kNearest);
    c.override_fn(ctx, Image().base());
    const auto calls = fakes.CallsTo(TranslatedBodyOf(c));
    ASSERT_EQ(calls.size(), 1u);
    // The recorded entry state is needed here, since the fake body has already overwritten f1 in
    // ctx.
    EXPECT_EQ(calls[0].at_entry.f1, 0.5) << "the arguments as they came";
    EXPECT_EQ(ctx.f1, kTranslatedMark);
    if (c.address == 0x825A8170) {
        EXPECT_EQ(calls[0].at_entry.r4, 1u) << "acos selects acos in the kernel";
    }
}

TEST_P(Overrides, SwitchOnRunsTheNativeForm) {
    const OverrideCase& c = GetParam();
    ScopedSwitch on(true);
    if (c.built) {
        test_support::GuestImage image;
        PPCContext ctx = Arguments();
        ScopedRounding mode(ctx, R::kNearest);
        FillStackBelow(image, ctx);
        c.override_fn(ctx, image.base());
        EXPECT_FALSE(StackBelowTouched(image, ctx)) << "no guest memory written";
        return;
    }
    test_support::FakeCallees fakes(Image());
    fakes.BindBody(TranslatedBodyOf(c), [](PPCContext& ctx, uint8_t*) { ctx.f1 = kTranslatedMark; });
    PPCContext ctx = Arguments();
    ScopedRounding mode(ctx, R::kNearest);
    c.override_fn(ctx, Image().base());
    // For acos this looks at the kernel's address, so a native acos that still branched to the
    // translated kernel would fail.
    EXPECT_TRUE(fakes.CallsTo(TranslatedBodyOf(c)).empty());
    // Only rules out the mark. Routines that answer in r3 may leave f1 at 0.5, so no particular
    // value can be asked for across all rows.
    EXPECT_NE(ctx.f1, kTranslatedMark);
}

TEST_P(Overrides, AFloatingPointAdapterClearsTheFlushMode) {
    const OverrideCase& c = GetParam();
    ScopedSwitch on(true);
    PPCContext ctx = Arguments();
    ScopedRounding mode(ctx, R::kNearest);
    // 0x8000 is MXCSR's flush-to-zero bit and 0x0040 its denormals-are-zero bit. They are set
    // after ScopedRounding has loaded the host, so the image must be loaded again; the destructor
    // still restores the value saved before either load.
    ctx.fp_control |= 0x8040;
    _mm_setcsr(ctx.fp_control);
    c.override_fn(ctx, Image().base());
    if (c.clears_flush) {
        // Image and host are checked separately, because clearing just one would leave the guest's
        // record and the real mode in disagreement.
        EXPECT_EQ(ctx.fp_control & 0x8040u, 0u) << "the image";
        EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u) << "the host";
    } else {
        EXPECT_EQ(ctx.fp_control & 0x8040u, 0x8040u) << "integer adapters leave the flush mode";
    }
}

TEST_P(Overrides, IsARowOfTheAreasTable) {
    const OverrideCase& c = GetParam();
    const auto& rows = c_runtime::kMathOverrides;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.address == c.address; });
    // Has to be an ASSERT: the lines below dereference row, which must not be the end iterator.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->translated, c.translated);
    // The row holds the address of the flag's accessor function, not a copy of its value, which
    // fits a switch that is read on every call.
    EXPECT_EQ(row->flag, &FLAGS_native_math_storage_);
    // "sub_", eight digits, a space and the terminator take 14 of the 16 bytes.
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), "sub_%08X ", c.address);
    // rfind from position 0 can match only at the start, so this is a starts-with test; for tan
    // the name must begin with "sub_825A8A50 ".
    EXPECT_EQ(std::string(row->name).rfind(prefix, 0), 0u) << row->name;
}

INSTANTIATE_TEST_SUITE_P(Math, Overrides, testing::ValuesIn(kOverrides),
                         [](const testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.name); });

TEST(TanOverride, ANativeResultComesWithTheTitlesControlWords) {
    ScopedSwitch on(true);
    // Round-up differs from the default nearest mode, so a mode that was not put back shows in the
    // checks below.
    PPCContext ctx = ContextIn(R::kUp);
    ScopedRounding mode(ctx, R::kUp);
    ctx.f1 = 0.5;
    sub_825A8A50(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(0xF8));
    EXPECT_EQ(Hex(ctx.r4), Hex(c_runtime::kTanLdexpMask));
    EXPECT_EQ(Name(HostRounding()), Name(R::kUp)) << "the caller's mode is back";
    EXPECT_EQ(ctx.fp_control & 0x6000u, static_cast<uint32_t>(R::kUp));
    // The tolerance is about nine representable steps at this size; the control words are the
    // subject here, not the last bit of tan.
    EXPECT_NEAR(ctx.f1, 0.5463024898437905, 1e-15);
}

// A declined argument goes to the translated tan from its start: a body bound
// at tan's address (the suite's stand-in for the translated body) sees the
// argument, the caller's frame and the caller's mode, which the adapter's
// second _ctrlfp has put back.
TEST(TanOverride, ADeclinedArgumentRunsTheTranslatedTanFromItsStart) {
    ScopedSwitch on(true);
    test_support::FakeCallees fakes(Image());
    fakes.BindBody(0x825A8A50, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kTranslatedMark; });
    // A large finite value, infinity and the smallest denormal: arguments from both ends of the
    // range that the native form declines.
    for (double x : {1.0e9, HUGE_VAL, 0x1p-1074}) {
        PPCContext ctx = ContextIn(R::kTowardZero);
        ScopedRounding mode(ctx, R::kTowardZero);
        ctx.f1 = x;
        // A recognisable return address, so the check below can tell that the translated body was
        // entered with the caller's lr.
        ctx.lr = 0x82100044;
        const uint64_t caller_r1 = ctx.r1;
        sub_825A8A50(ctx, Image().base());
        // The record grows over the whole loop and is not reset, so the newest call is at the
        // back.
        const auto calls = fakes.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().at_entry.f1, x) << "f1 still holds the argument";
        EXPECT_EQ(calls.back().at_entry.r1, caller_r1) << "the translated frame is gone";
        EXPECT_EQ(calls.back().at_entry.lr, 0x82100044u);
        EXPECT_EQ(calls.back().at_entry.fp_control & 0x6000u, static_cast<uint32_t>(R::kTowardZero));
        EXPECT_EQ(ctx.f1, kTranslatedMark);
    }
    // Three arguments, one translated run each: a declined argument must not reach the body twice.
    EXPECT_EQ(fakes.CallsTo(0x825A8A50).size(), 3u);
}

// Goes on, off and on again with one context, so a switch value remembered from an earlier call
// would fail in one direction or the other.
TEST(Switch, IsReadOnEveryCall) {
    test_support::FakeCallees fakes(Image());
    fakes.BindBody(0x825A88A0, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kTranslatedMark; });
    PPCContext ctx = Arguments();
    ScopedRounding mode(ctx, R::kNearest);
    {
        ScopedSwitch on(true);
        sub_825A88A0(ctx, Image().base());
        EXPECT_NE(ctx.f1, kTranslatedMark);
    }
    {
        ScopedSwitch off(false);
        // The previous call left its result in f1, so the argument is put back before each further
        // call. Before the last one f1 holds the mark itself.
        ctx.f1 = 0.5;
        sub_825A88A0(ctx, Image().base());
        EXPECT_EQ(ctx.f1, kTranslatedMark);
    }
    ScopedSwitch on(true);
    ctx.f1 = 0.5;
    sub_825A88A0(ctx, Image().base());
    EXPECT_NE(ctx.f1, kTranslatedMark);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
