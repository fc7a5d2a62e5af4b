// The sound effects' coefficient tables: built through the standard library's
// pow, tan and cos, from the rounded entries of A, with the same words when
// the library runs natively and when it runs as bound bodies.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {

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

TEST(CoefficientTables, AreTheSameWordsWithTheLibrarySwitchOnAndOff) {
    GuestImage image;
    WriteInputs(image);
    FLAGS_native_math_storage_().set(true);
    const auto native = BuildTables(image.Clone());
    // Switch off: the library's translated bodies run; here they are bound to
    // the doubles the title's library gives.
    FakeCallees fakes(image);
    fakes.BindBody(0x825A8ED0u, [](PPCContext& c, uint8_t*) { c.f1 = c_runtime::Pow(c.f1, c.f2); });
    fakes.BindBody(0x825A8A50u, [](PPCContext& c, uint8_t*) { c.f1 = TanOf(c.f1); });
    fakes.BindBody(0x825A8978u, [](PPCContext& c, uint8_t*) { c.f1 = c_runtime::Cos(c.f1); });
    FLAGS_native_math_storage_().set(false);
    const auto translated = BuildTables(image);
    FLAGS_native_math_storage_().set(true);
    EXPECT_EQ(native, translated);
}

}  // namespace
