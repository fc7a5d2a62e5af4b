// What the inch-up means, on one real tire: a 205/55 tire on a 16-inch rim
// taken one inch up becomes a 225 tire on a 17-inch rim whose lower profile
// keeps the outer size. The width is in metres, so the width's whole steps
// are millimetres: the one shared word that makes them so (0x82001BDC, the
// course's 2 in the plausible set) is written as 1000; the others are the
// plausible set's. Both forms are checked against a small model of the
// computation written here in host doubles, each step rounded to single by a
// conversion, and against the values by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "inchup_forms.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace inchup_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::TitleK;

constexpr float kMillimetresPerMetre = 1000.0f;
// The outer diameter 2 x 0.55 x 0.205 + 16 x 0.0254 = 0.632 m, two radii of
// 0.316 m (K(0x820021E8), the radius to the outer size, is the title's 2).
constexpr TireFloats kRealTire = {0.316f, 0.205f, 1.5f, 16.0f, 0.55f};

// Each step of the model rounds to single; a fused step rounds once.
double S(double x) { return static_cast<float>(x); }
double FusedS(double a, double b, double c) { return S(std::fma(a, b, c)); }
int32_t Truncated(double x) {
    if (std::isnan(x) || x <= -2147483648.0) return INT32_MIN;
    if (x >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(x);
}

// A double of the plausible set: two words, the high one first.
double PlausibleDouble(uint32_t address) {
    using test_support::physics::TitleWordValue;
    const uint64_t high = TitleWordValue(address, ConstantSet::kPlausible);
    return std::bit_cast<double>(high << 32 | TitleWordValue(address + 4, ConstantSet::kPlausible));
}

struct Expected {
    float rim_inches, width, profile, size_step, root_scaled;
};

Expected Model(const TireFloats& t, int32_t n) {
    auto q = [](uint32_t address) -> double { return TitleK(address, ConstantSet::kPlausible); };
    const double width_scale = kMillimetresPerMetre;
    const double w = t.width, d = t.rim_inches, p = t.profile, e = t.radius, g = t.root_scaled;

    // The old root term and the pair over it.
    const double old_argument =
        S(S(FusedS(S(p * w), q(words::kProfileFactor), S(d * q(words::kRimScale))) * q(words::kCircleScale)) * w);
    const double old_term = FusedS(S(std::sqrt(old_argument)), q(words::kRootScale), q(words::kOne));
    const double pair_per_term = S(g / S(S(old_term * q(words::kHalf)) * q(words::kRootFactor)));

    // The rim, the width's whole steps and the new width and profile.
    const double inches = S(n);
    const double new_rim = S(d + inches);
    const double grown = S(FusedS(inches, q(words::kRimStepGain), q(words::kOne)) * w);
    const int32_t steps = Truncated(S(grown * width_scale)) / 5 * 5;
    const double new_width = S(q(words::kWidthUnit) * S(steps));
    const double sidewall =
        S(FusedS(e, q(words::kRadiusScale), -S(q(words::kDiameterScale) * new_rim)) * q(words::kHalf));
    const double new_profile = S(sidewall / new_width);

    // The size step in doubles, and its code.
    const double step_factor = PlausibleDouble(words::kStepDouble), step_base = PlausibleDouble(words::kBaseDouble);
    double h = std::fma(S(q(words::kStepScale) * FusedS(new_width, width_scale, -q(words::kWidthBase))), step_factor,
                        step_base);
    if (!(q(words::kWidthLimit) > new_width)) h -= step_factor;
    const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(Truncated(S(q(words::kRadiusScale) * S(h)))) * 5u) / 10;

    // The new root term and the scaled pair.
    const double new_argument =
        S(S(S(FusedS(S(new_profile * new_width), q(words::kProfileFactor), S(new_rim * q(words::kRimScale))) *
              q(words::kCircleScale)) *
            new_width));
    const double new_term = S(FusedS(S(std::sqrt(new_argument)), q(words::kRootScale), q(words::kOne)) * q(words::kHalf));
    const double pair = S(S(new_term * pair_per_term) * q(words::kRootFactor));

    return {static_cast<float>(new_rim), static_cast<float>(new_width), static_cast<float>(new_profile),
            static_cast<float>(code), static_cast<float>(pair)};
}

GuestImage RealTireImage() {
    GuestImage image = TireImage(ConstantSet::kPlausible, kRealTire);
    test_support::physics::WriteK(image, words::kWidthScale, kMillimetresPerMetre);
    return image;
}

class RealTire : public testing::TestWithParam<Form> {};

TEST_P(RealTire, OneInchUpGivesA225TireOnA17InchRim) {
    const GuestImage after = RunOn(RealTireImage(), GetParam(), 1);
    // By hand: the rim 16 + 1; the grown width 1.1 x 205 = 225.5 mm, 225 kept.
    EXPECT_EQ(ReadFloat(after, kTire + tire::kRimInches), 17.0f);
    EXPECT_EQ(ReadFloat(after, kTire + tire::kWidth),
              static_cast<float>(static_cast<double>(TitleK(words::kWidthUnit, ConstantSet::kPlausible)) * 225.0));
    // The sidewall (0.632 - 17 x 0.0254) / 2 = 0.1001 over 0.225: a 45 profile.
    EXPECT_NEAR(ReadFloat(after, kTire + tire::kProfile), 0.4449f, 0.0005f);

    const Expected model = Model(kRealTire, 1);
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kRimInches)), Bits(model.rim_inches));
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kWidth)), Bits(model.width));
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kProfile)), Bits(model.profile));
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kSizeStep)), Bits(model.size_step));
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kRootScaled)), Bits(model.root_scaled));
}

INSTANTIATE_TEST_SUITE_P(InchUp, RealTire, BothForms(),
                         [](const testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace inchup_test
