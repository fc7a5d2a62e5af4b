// The sound effects' coefficient tables: built through the standard library's
// pow, tan and cos, from the rounded entries of A, under the scalar float
// rules whatever flush mode they are entered with.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>

#include "c_runtime/flags.h"
#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"

// The library's pow, tan and cos, faked by some tests, the real ones otherwise.
QEL_TEST_STAND_IN(825A8ED0)
QEL_TEST_STAND_IN(825A8A50)
QEL_TEST_STAND_IN(825A8978)

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

constexpr uint32_t kA = 0x82970F80u, kT = 0x82970FA8u, kN = 0x82970FD0u;
constexpr uint32_t kExponents[10] = {0x82002258u, 0x82002250u, 0x820056D8u, 0x82008648u, 0x8204B938u,
                                     0x8205DA60u, 0x82072288u, 0x8205DA58u, 0x82043288u, 0x82072280u};
constexpr double kBase = 1.0594630943592953;  // the base's value here is the test's own
constexpr float kScale = 440.0f, kTangentFactor = 0.00007123f, kFactorA = 6.2831855f, kFactorB = 0.000022675737f;

void WriteInputs(const GuestImage& image) {
    image.Write<double>(0x820056D8u, kBase);
    image.Write<float>(0x8207225Cu, kScale);
    image.Write<float>(0x82072290u, kTangentFactor);
    image.Write<float>(0x82001FBCu, kFactorA);
    image.Write<float>(0x82072294u, kFactorB);
    for (uint32_t i = 0; i < 10; ++i)
        if (i != 2) image.Write<double>(kExponents[i], -9.0 + 2.5 * i);
}

std::array<uint32_t, 30> BuildTables(const GuestImage& image) {
    PPCContext ctx = MakeContext();
    sub_825DA750(ctx, image.base());
    sub_825DA8F8(ctx, image.base());
    sub_825DAA30(ctx, image.base());
    std::array<uint32_t, 30> words;
    for (uint32_t k = 0; k < 30; ++k) words[k] = image.Read<uint32_t>(kA + 4 * k);
    return words;
}

float F32(double x) { return static_cast<float>(x); }

// The native tan for these ordinary arguments (it declines only special ones).
double TanOf(double x) {
    double result = 0.0;
    EXPECT_TRUE(c_runtime::Tan(x, &result)) << x;
    return result;
}

TEST(CoefficientTables, FollowTheRoundingsOfEachEntry) {
    FLAGS_native_math_storage_().set(true);
    GuestImage image;
    WriteInputs(image);
    const auto words = BuildTables(image);
    for (uint32_t i = 0; i < 10; ++i) {
        const double exponent = i == 2 ? kBase : -9.0 + 2.5 * i;  // entry 2: the base is its own exponent
        const float a = F32(static_cast<double>(F32(c_runtime::Pow(kBase, exponent))) * kScale);
        EXPECT_EQ(words[i], std::bit_cast<uint32_t>(a)) << "A" << i;
        const float t = F32(TanOf(static_cast<double>(F32(static_cast<double>(a) * kTangentFactor))));
        EXPECT_EQ(words[10 + i], std::bit_cast<uint32_t>(t)) << "T" << i;
        const float x = F32(static_cast<double>(F32(static_cast<double>(a) * kFactorA)) * kFactorB);
        const float n = F32(c_runtime::Cos(static_cast<double>(x)));
        EXPECT_EQ(words[20 + i], std::bit_cast<uint32_t>(n) ^ 0x80000000u) << "N" << i;
    }
}

TEST(CoefficientTables, ReadTheRoundedEntriesOfAFromGuestMemory) {
    FLAGS_native_math_storage_().set(true);
    GuestImage image;
    WriteInputs(image);
    PPCContext ctx = MakeContext();
    image.Write<float>(kA, 1000.0f);  // T[0] and N[0] follow what A holds, not a recomputed power
    sub_825DA8F8(ctx, image.base());
    sub_825DAA30(ctx, image.base());
    EXPECT_EQ(image.Read<float>(kT), F32(TanOf(static_cast<double>(F32(1000.0 * kTangentFactor)))));
    EXPECT_EQ(image.Read<float>(kN),
              -F32(c_runtime::Cos(static_cast<double>(F32(static_cast<double>(F32(1000.0 * kFactorA)) * kFactorB)))));
}

// The real library under both switch settings: the natives with it on, and
// on a copy of the image with it off the translated pow, tan and cos with
// their callees. The three tables (120 bytes) and the flush bits must agree,
// whether the builders are entered with the flush bits clear or set; the
// translated library shows in the stack words below the builders' frames.
bool StackBelowFramesTouched(const GuestImage& image) {
    const uint32_t below = kStackTop - 0x100 - 96;  // under the builders' 96-byte frames
    for (uint32_t k = 1; k <= 64; ++k)
        if (image.Read<uint32_t>(below - 4 * k) != 0xA5A5A5A5u) return true;
    return false;
}

TEST(CoefficientTables, AreTheSameWordsWithTheLibrarySwitchOnAndOff) {
    for (bool flush : {false, true}) {
        GuestImage native;
        WriteInputs(native);
        for (uint32_t k = 1; k <= 64; ++k) native.Write<uint32_t>(kStackTop - 0x100 - 96 - 4 * k, 0xA5A5A5A5u);
        GuestImage translated = native.Clone();
        PPCContext on = MakeContext(), off = MakeContext();
        if (flush) {
            on.fp_control |= guest::kFlushBits;
            off.fp_control |= guest::kFlushBits;
        }
        const auto build = [](PPCContext& ctx, const GuestImage& image, bool library_switch) {
            FLAGS_native_math_storage_().set(library_switch);
            _mm_setcsr(ctx.fp_control);
            sub_825DA750(ctx, image.base());
            sub_825DA8F8(ctx, image.base());
            sub_825DAA30(ctx, image.base());
        };
        build(on, native, true);
        build(off, translated, false);
        FLAGS_native_math_storage_().set(true);
        _mm_setcsr(kDefaultFpControl);
        for (uint32_t k = 0; k < 30; ++k)
            EXPECT_EQ(translated.Read<uint32_t>(kA + 4 * k), native.Read<uint32_t>(kA + 4 * k))
                << "table word " << k << (flush ? ", entered with the flush bits" : "");
        EXPECT_EQ(off.fp_control & guest::kFlushBits, on.fp_control & guest::kFlushBits);
        EXPECT_TRUE(StackBelowFramesTouched(translated)) << "the translated library ran";
        EXPECT_FALSE(StackBelowFramesTouched(native)) << "the natives write no guest memory";
    }
}

// With the library's switch off the builders reach the translated pow, tan and
// cos; here recording fakes stand in for them (the suite links stand-ins at
// their addresses), with results no native would give: each call's argument
// must be the rounded value the entry is made of, and each entry the rounding
// of what came back.
class CoefficientTablesSwitchedOff : public testing::Test {
protected:
    CoefficientTablesSwitchedOff() { FLAGS_native_math_storage_().set(false); }
    ~CoefficientTablesSwitchedOff() override {
        FLAGS_native_math_storage_().set(true);
        _mm_setcsr(kDefaultFpControl);
    }
};

constexpr uint32_t kPow = 0x825A8ED0u, kTan = 0x825A8A50u, kCos = 0x825A8978u;

TEST_F(CoefficientTablesSwitchedOff, HandTheTranslatedLibraryEachRoundedArgumentAndStoreWhatItReturns) {
    GuestImage image;
    WriteInputs(image);
    FakeCallees fakes(image);
    fakes.BindBody(kPow, [](PPCContext& c, uint8_t*) { c.f1 = c.f1 * 0.5 + c.f2 / 3.0; });
    fakes.BindBody(kTan, [](PPCContext& c, uint8_t*) { c.f1 = 1.0 / 7.0 - c.f1; });
    fakes.BindBody(kCos, [](PPCContext& c, uint8_t*) { c.f1 = c.f1 * 3.0 + 1.0 / 9.0; });
    const auto words = BuildTables(image);
    const auto pows = fakes.CallsTo(kPow), tans = fakes.CallsTo(kTan), coss = fakes.CallsTo(kCos);
    ASSERT_EQ(pows.size(), 10u);
    ASSERT_EQ(tans.size(), 10u);
    ASSERT_EQ(coss.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        const double exponent = i == 2 ? kBase : -9.0 + 2.5 * i;
        EXPECT_EQ(pows[i].at_entry.f1, kBase) << i;
        EXPECT_EQ(pows[i].at_entry.f2, exponent) << i;
        const float a = F32(static_cast<double>(F32(kBase * 0.5 + exponent / 3.0)) * kScale);
        EXPECT_EQ(words[i], std::bit_cast<uint32_t>(a)) << "A" << i;
        const double x = F32(static_cast<double>(a) * kTangentFactor);
        EXPECT_EQ(tans[i].at_entry.f1, x) << i;
        EXPECT_EQ(words[10 + i], std::bit_cast<uint32_t>(F32(1.0 / 7.0 - x))) << "T" << i;
        const double y = F32(static_cast<double>(F32(static_cast<double>(a) * kFactorA)) * kFactorB);
        EXPECT_EQ(coss[i].at_entry.f1, y) << i;
        EXPECT_EQ(words[20 + i], std::bit_cast<uint32_t>(F32(y * 3.0 + 1.0 / 9.0)) ^ 0x80000000u) << "N" << i;
    }
}

// Each builder, entered with the flush bits set, over inputs whose entry-0
// product is exactly a denormal single: that product survives only when the
// builder computes with the bits clear.
struct FlushCase {
    const char* name;
    PPCFunc* builder;
    uint32_t callee;
    uint32_t entry;  // the table word entry 0 lands in
};

class CoefficientTablesEnteredWithFlushBits : public CoefficientTablesSwitchedOff,
                                              public testing::WithParamInterface<FlushCase> {};

TEST_P(CoefficientTablesEnteredWithFlushBits, ClearThemBeforeTheirFirstProduct) {
    GuestImage image;
    WriteInputs(image);
    constexpr float kTiny = 1e-20f;          // its square is far below the smallest normal single
    image.Write<float>(0x8207225Cu, kTiny);  // K
    image.Write<float>(0x82072290u, kTiny);  // c
    image.Write<float>(0x82001FBCu, 1.0f);   // a
    image.Write<float>(0x82072294u, kTiny);  // b
    image.Write<float>(kA, kTiny);
    FakeCallees fakes(image);
    // pow gives the tiny value; tan and cos hand back their argument.
    fakes.BindBody(kPow, [](PPCContext& c, uint8_t*) { c.f1 = static_cast<double>(kTiny); });
    fakes.BindBody(kTan, [](PPCContext&, uint8_t*) {});
    fakes.BindBody(kCos, [](PPCContext&, uint8_t*) {});
    PPCContext ctx = MakeContext();
    guest::SetFlushMode(ctx);
    GetParam().builder(ctx, image.base());
    _mm_setcsr(kDefaultFpControl);
    const float square = F32(static_cast<double>(kTiny) * kTiny);
    ASSERT_NE(square, 0.0f);
    const uint32_t expected = std::bit_cast<uint32_t>(GetParam().callee == kCos ? -square : square);
    EXPECT_EQ(image.Read<uint32_t>(GetParam().entry), expected);
    const auto calls = fakes.CallsTo(GetParam().callee);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].at_entry.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Builders, CoefficientTablesEnteredWithFlushBits,
                         testing::Values(FlushCase{"Powers", &sub_825DA750, kPow, kA},
                                         FlushCase{"Tangents", &sub_825DA8F8, kTan, kT},
                                         FlushCase{"Cosines", &sub_825DAA30, kCos, kN}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
