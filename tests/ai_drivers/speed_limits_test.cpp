// The corner speed, the braking allowance, a record's cap of the target
// speed, the blend toward the off-line value and the off-line fraction: each
// function alone, both forms from one image (the stack below r1 compared, f1
// for CornerFactor and SpeedOverDistance), on the plausible constants for
// the values the cases name and on the scrambled ones for copied constants.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ai_drivers/records.h"
#include "ai_drivers/speed.h"
#include "speed_fixture.h"

namespace speed_test {
namespace {

namespace dr = ai_drivers::driver;
namespace sf = ai_drivers::speed_frames;

constexpr uint32_t kLowest = 0x82000D44u;
constexpr uint32_t kOffset = 0x82001FD8u;
constexpr uint32_t kBraking = 0x82002A0Cu;

const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

float F1(const PPCContext& ctx) { return static_cast<float>(ctx.f1); }

// ---- CornerFactor ----

struct CurveCase {
    std::string name;
    float curve_over;  // the curve value less K(0x82001FD8)
    float width;       // the record's width; the car's reach is 2.75
    bool floor;        // the result is K(0x82000D44)
};

const CurveCase kCurves[] = {
    {"WideAboveOffset", 16.0f, 3.0f, false},
    {"AtOffset", 0.0f, 3.0f, true},
    {"BelowOffset", -4.0f, 2.75f, true},
    {"AboveOffsetNarrow", 16.0f, 2.5f, false},
    {"AnyNarrowWidth", 16.0f, -1.0e6f, true},
    {"BelowOffsetNarrow", -1.0f, 0.5f, true},
};

class CornerSpeed : public testing::TestWithParam<CurveCase> {};

TEST_P(CornerSpeed, BothFormsAndTheFloor) {
    const CurveCase& c = GetParam();
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        image.SetArg(0, image.K(kOffset) + c.curve_over);
        image.SetArg(1, c.width);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1)});
        ExpectSame(Fn::kCornerFactor, image.Compare(Fn::kCornerFactor, ctx));
        if (set != ConstantSet::kPlausible) continue;
        const float r = F1(image.RunTranslated(Fn::kCornerFactor, ctx).ctx);
        if (c.floor) {
            EXPECT_EQ(r, image.K(kLowest));
        } else {
            EXPECT_GT(r, image.K(kLowest));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Curves, CornerSpeed, testing::ValuesIn(kCurves),
                         [](const auto& info) { return info.param.name; });

// A narrower record lowers the corner speed by the shortfall times the offset
// constant, never below the floor; a wider one than the reach changes nothing.
TEST(CornerSpeed, WidthShortfall) {
    SpeedImage image(ConstantSet::kPlausible);
    auto speed = [&](float width) {
        image.SetArg(0, image.K(kOffset) + 25.0f);
        image.SetArg(1, width);
        return F1(image.RunTranslated(Fn::kCornerFactor, image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1)})).ctx);
    };
    const float at_reach = speed(2.75f);
    EXPECT_EQ(speed(10.0f), at_reach);
    const float shortfall = 0.125f;
    const float expected = std::fma(-shortfall, image.K(kOffset), at_reach);
    EXPECT_EQ(speed(2.75f - shortfall), std::max(expected, image.K(kLowest)));
}

// Curve values and widths off the binary grid, where one rounding of the
// width shortfall's fused step and two roundings part.
TEST(CornerSpeed, SweepOfCurvesAndWidths) {
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        image.Set(dr::kReach, 2.9f);
        for (int k = 0; k < 48; ++k) {
            // A root term and a shortfall term of one size: their ulps meet.
            image.SetArg(0, image.K(kOffset) + 9000.0f + 13.7f * static_cast<float>(k));
            image.SetArg(1, 2.9f - (40.013f + 1.37f * static_cast<float>(k)));
            ExpectSame(Fn::kCornerFactor,
                       image.Compare(Fn::kCornerFactor, image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1)})));
        }
    }
}

// ---- SpeedOverDistance ----

TEST(BrakingAllowance, SlowAndFastCars) {
    for (ConstantSet set : kSets) {
        for (float over : {-30.0f, 0.0f, 0.5f, 90.0f}) {
            SCOPED_TRACE(testing::Message() << "speed over the braking speed " << over);
            SpeedImage image(set);
            const float speed = image.K(kBraking) + over;
            image.Set(dr::kSpeedKmh, speed);
            image.SetArg(0, 12.5f);
            const PPCContext ctx = image.Entry({SpeedImage::Arg(0)});
            ExpectSame(Fn::kSpeedOverDistance, image.Compare(Fn::kSpeedOverDistance, ctx));
            if (set != ConstantSet::kPlausible) continue;
            const float allowance = F1(image.RunTranslated(Fn::kSpeedOverDistance, ctx).ctx);
            const float full = 12.5f * 0.6875f;  // the distance times carFactor136
            if (over <= 0.0f) {
                EXPECT_EQ(allowance, full);
            } else {
                EXPECT_LT(allowance, full);
            }
        }
    }
}

// ---- LimitSpeed ----

struct CapCase {
    std::string name;
    int32_t index;
    float target;  // the target speed before the call
};

const CapCase kCaps[] = {
    {"IndexZero", 0, 500.0f},     {"IndexNegative", -3, 500.0f}, {"IndexOne", 1, 500.0f},
    {"IndexFour", 4, 500.0f},     {"LimitReached", 4, 1.0f},     {"IndexZeroReached", 0, 1.0f},
};

class RecordCap : public testing::TestWithParam<CapCase> {};

TEST_P(RecordCap, BothForms) {
    const CapCase& c = GetParam();
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        image.Set(dr::kTargetSpeed, c.target);
        image.SetArg(0, 0.875f);                        // factor
        image.SetArg(1, image.K(kOffset) + 9.0f);       // curve
        image.SetArg(2, 2.5f);                          // width
        image.SetArgInt(3, c.index);
        const PPCContext ctx =
            image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1), SpeedImage::Arg(2), SpeedImage::Arg(3)});
        ExpectSame(Fn::kLimitSpeed, image.Compare(Fn::kLimitSpeed, ctx));
        if (set != ConstantSet::kPlausible) continue;

        const auto run = image.RunTranslated(Fn::kLimitSpeed, ctx);
        const float corner =
            F1(image.RunTranslated(Fn::kCornerFactor, image.Entry({SpeedImage::Arg(1), SpeedImage::Arg(2)})).ctx);
        const float bare = 0.875f * corner;
        const float target = image.Get(run.image, dr::kTargetSpeed);
        if (c.target < bare) {
            EXPECT_EQ(target, c.target) << "a target below the limit stays";
        } else if (c.index < 1) {
            EXPECT_EQ(target, bare) << "no braking allowance";
        } else {
            EXPECT_GT(target, bare);
            EXPECT_EQ(run.image.Read<float>(kEntryR1 - sf::kLimitSpeed + sf::kDistanceWord),
                      2.5f * static_cast<float>(c.index))
                << "the distance word: the route step times the index";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Indexes, RecordCap, testing::ValuesIn(kCaps), [](const auto& info) { return info.param.name; });

// ---- LimitSpeedBlend ----

struct BlendCase {
    std::string name;
    float record_curve;  // over K(0x82001FD8)
    float off_line;      // over K(0x82001FD8)
    float fraction;
    enum { kOwn, kOffLine, kBetween } curve;
};

const BlendCase kBlends[] = {
    {"RecordBelowOffLine", 4.0f, 6.0f, 0.5f, BlendCase::kOwn},
    {"FractionZero", 8.0f, 2.0f, 0.0f, BlendCase::kOwn},
    {"FractionOne", 8.0f, 2.0f, 1.0f, BlendCase::kOffLine},
    {"FractionHalf", 8.0f, 2.0f, 0.5f, BlendCase::kBetween},
};

class Blend : public testing::TestWithParam<BlendCase> {};

TEST_P(Blend, CurveWord) {
    const BlendCase& c = GetParam();
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        const float offset = image.K(kOffset);
        image.SetArg(0, 0.9375f);  // factor
        image.SetArg(1, offset + c.record_curve);
        image.SetArg(2, 2.25f);  // the record's width
        image.SetArg(3, offset + c.off_line);
        image.SetArg(4, c.fraction);
        image.SetArgInt(5, 3);
        image.Set(dr::kTargetSpeed, 400.0f);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1), SpeedImage::Arg(3),
                                            SpeedImage::Arg(4), SpeedImage::Arg(5)});
        ExpectSame(Fn::kLimitSpeedBlend, image.Compare(Fn::kLimitSpeedBlend, ctx));
        if (set != ConstantSet::kPlausible) continue;
        const auto run = image.RunTranslated(Fn::kLimitSpeedBlend, ctx);
        const float curve = run.image.Read<float>(kEntryR1 - sf::kLimitSpeedBlend + sf::kCurveWord);
        switch (c.curve) {
            case BlendCase::kOwn: EXPECT_EQ(curve, offset + c.record_curve); break;
            case BlendCase::kOffLine: EXPECT_EQ(curve, offset + c.off_line); break;
            case BlendCase::kBetween:
                EXPECT_LT(curve, offset + c.record_curve);
                EXPECT_GT(curve, offset + c.off_line);
                break;
        }
        // LimitSpeed ran on that word and the record's width.
        EXPECT_LT(image.Get(run.image, dr::kTargetSpeed), 400.0f);
    }
}

// An off-line value equal to the record's curve value is blended, not kept:
// the fused blend of two equal values need not give the value back.
TEST(Blend, EqualValuesAreBlended) {
    for (ConstantSet set : kSets) {
        for (float over : {4.3f, 7.7f, 13.1f}) {
            for (float fraction : {0.1f, 0.3f, 0.7f, 0.9f}) {
                SpeedImage image(set);
                const float curve = image.K(kOffset) + over;
                image.SetArg(0, 0.9375f);
                image.SetArg(1, curve);
                image.SetArg(2, 2.25f);
                image.SetArg(3, curve);
                image.SetArg(4, fraction);
                image.SetArgInt(5, 3);
                ExpectSame(Fn::kLimitSpeedBlend,
                           image.Compare(Fn::kLimitSpeedBlend, image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1),
                                                                            SpeedImage::Arg(3), SpeedImage::Arg(4),
                                                                            SpeedImage::Arg(5)})));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, Blend, testing::ValuesIn(kBlends), [](const auto& info) { return info.param.name; });

// ---- LimitByCurve ----

struct CurveFractionCase {
    std::string name;
    int32_t index;        // the profile point
    bool entry = true;    // false: entry 0
    float lateral;        // the car's lateral offset; point 1's ideal offset is 1.0
    float fraction = 0.25f;
    float expected;       // the fraction after the call
};

// Profile points 0..4 ideal 0.5, 1.0, 1.5, 1.0, 0.5; the entry's limits -3 and 3.5.
const CurveFractionCase kFractions[] = {
    {"IndexNegative", -1, true, 3.5f, 0.25f, 0.25f},
    {"EntryNone", 1, false, 3.5f, 0.25f, 0.25f},
    {"IndexAtPointCount", 5, true, 3.5f, 0.25f, 0.25f},
    {"OnTheLine", 1, true, 1.0f, 0.25f, 0.25f},
    {"AtTheHighLimit", 1, true, 3.5f, 0.25f, 1.0f},
    {"BeyondTheHighLimit", 1, true, 9.0f, 0.25f, 1.0f},
    {"AtTheLowLimit", 1, true, -3.0f, 0.25f, 1.0f},
    {"HalfWayHigh", 1, true, 2.25f, 0.25f, 0.5f},
    {"HalfWayBelowTheFraction", 1, true, 2.25f, 0.75f, 0.75f},
    {"QuarterWayLow", 1, true, 0.0f, 0.0f, 0.25f},
};

class OffLineFraction : public testing::TestWithParam<CurveFractionCase> {};

TEST_P(OffLineFraction, Widens) {
    const CurveFractionCase& c = GetParam();
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        const uint32_t corner = image.SetCorner(0, CornerProfile{}, 0);
        image.SetEntry(0, {.low_limit = -3.0f, .high_limit = 3.5f, .low_bound = -4.0f, .high_bound = 4.5f});
        image.Set(dr::kLateralOffset, c.lateral);
        image.SetArg(0, c.fraction);
        image.SetArgInt(1, c.index);
        const PPCContext ctx =
            image.Entry({corner, SpeedImage::Arg(0), SpeedImage::Arg(1), c.entry ? image.EntryAt(0) : 0u});
        ExpectSame(Fn::kLimitByCurve, image.Compare(Fn::kLimitByCurve, ctx));
        if (set != ConstantSet::kPlausible) continue;
        EXPECT_EQ(image.RunTranslated(Fn::kLimitByCurve, ctx).image.Read<float>(SpeedImage::Arg(0)), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, OffLineFraction, testing::ValuesIn(kFractions),
                         [](const auto& info) { return info.param.name; });

// A limit on the ideal line's own side of the car (t x d not above zero)
// leaves the fraction, and a NaN offset compares false everywhere.
TEST(OffLineFraction, LimitBehindTheIdealAndNaN) {
    for (float lateral : {2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SpeedImage image(ConstantSet::kPlausible);
        const uint32_t corner = image.SetCorner(0, CornerProfile{}, 0);
        image.SetEntry(0, {.low_limit = -3.0f, .high_limit = 0.5f, .low_bound = -4.0f, .high_bound = 4.5f});
        image.Set(dr::kLateralOffset, lateral);
        image.SetArg(0, 0.125f);
        image.SetArgInt(1, 1);
        const PPCContext ctx = image.Entry({corner, SpeedImage::Arg(0), SpeedImage::Arg(1), image.EntryAt(0)});
        ExpectSame(Fn::kLimitByCurve, image.Compare(Fn::kLimitByCurve, ctx));
        EXPECT_EQ(image.RunTranslated(Fn::kLimitByCurve, ctx).image.Read<float>(SpeedImage::Arg(0)), 0.125f);
    }
}

}  // namespace
}  // namespace speed_test
