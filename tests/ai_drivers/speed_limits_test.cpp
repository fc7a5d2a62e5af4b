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
namespace QEL_TEST_UNIT {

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

// Both fused steps against their one rounding, on the scrambled offset
// 0.4375 (the plausible 0.5 makes every product with it exact): the root term
// ((sqrt(s - offset) x carFactor140) x carFactor132), each product rounded,
// fused with the offset and the floor, then the width shortfall fused in. On
// these crafted values one rounding parts from two at either step, and the
// products' other order parts too.
struct FusedCase {
    float curve, factor140, factor132, reach, width;
};

const FusedCase kFusedCases[] = {
    {0x1.a861bp+8f, 0x1.fd010cp-1f, 0x1.f281e4p-1f, 0x1.41e798p+1f, -0x1.df4d12p+3f},
    {0x1.877c06p+9f, 0x1.a550e2p-1f, 0x1.4a1612p+0f, 0x1.60586ap+1f, -0x1.79936ep+4f},
};

TEST(CornerSpeed, FusedStepsRoundOnce) {
    for (const FusedCase& c : kFusedCases) {
        SCOPED_TRACE(testing::Message() << "curve " << c.curve);
        SpeedImage image(ConstantSet::kScrambled);
        image.Set(dr::kCarFactor140, c.factor140);
        image.Set(dr::kCarFactor132, c.factor132);
        image.Set(dr::kReach, c.reach);
        image.SetArg(0, c.curve);
        image.SetArg(1, c.width);
        const float offset = image.K(kOffset), lowest = image.K(kLowest);
        const float root = std::sqrt(c.curve - offset);
        const float term = (root * c.factor140) * c.factor132;
        const float shortfall = c.reach - c.width;
        auto narrowed = [&](float r) { return std::fmaf(-shortfall, offset, r); };
        const float expected = narrowed(std::fmaf(term, offset, lowest));
        ASSERT_GT(expected, lowest);
        const float scaled = term * offset, unfused_root = scaled + lowest;
        ASSERT_NE(narrowed(unfused_root), expected) << "the root step rounded twice parts";
        const float other_order = (root * c.factor132) * c.factor140;
        ASSERT_NE(narrowed(std::fmaf(other_order, offset, lowest)), expected) << "the other order parts";
        const float cut = shortfall * offset, unfused_width = std::fmaf(term, offset, lowest) - cut;
        ASSERT_NE(unfused_width, expected) << "the shortfall step rounded twice parts";

        const PPCContext ctx = image.Entry({SpeedImage::Arg(0), SpeedImage::Arg(1)});
        ExpectSame(Fn::kCornerFactor, image.Compare(Fn::kCornerFactor, ctx));
        EXPECT_EQ(F1(image.RunTranslated(Fn::kCornerFactor, ctx).ctx), expected);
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

// (q x distance) x carFactor136, each product rounded, q = K(0x82002A0C) /
// speed: on these values either other order of the products parts.
TEST(BrakingAllowance, ProductsInOrder) {
    SpeedImage image(ConstantSet::kPlausible);
    const float speed = 0x1.71d622p+7f, distance = 20.0f, factor136 = 0x1.30469ep-1f;
    image.Set(dr::kSpeedKmh, speed);
    image.Set(dr::kCarFactor136, factor136);
    image.SetArg(0, distance);
    const float q = image.K(kBraking) / speed;
    ASSERT_GT(speed, image.K(kBraking));
    const float expected = (q * distance) * factor136;
    ASSERT_NE(q * (distance * factor136), expected);
    ASSERT_NE((q * factor136) * distance, expected);
    const PPCContext ctx = image.Entry({SpeedImage::Arg(0)});
    ExpectSame(Fn::kSpeedOverDistance, image.Compare(Fn::kSpeedOverDistance, ctx));
    EXPECT_EQ(F1(image.RunTranslated(Fn::kSpeedOverDistance, ctx).ctx), expected);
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

// The blend's word is fused ((one - f) x R + (f x L)), f x L rounded first.
// On these crafted values that parts from two roundings and from rounding the
// other product first, and for L = R it is not R itself; an L one ulp above R
// keeps R.
TEST(Blend, FusedBlendWord) {
    const float record = 0x1.74f584p+3f, fraction = 0x1.636c7ep-2f;
    for (float off_line : {record, 0x1.8828b8p+2f, std::nextafter(record, 100.0f)}) {
        SCOPED_TRACE(testing::Message() << "off-line value " << off_line);
        SpeedImage image(ConstantSet::kPlausible);
        image.SetArg(0, 0.9375f);
        image.SetArg(1, record);
        image.SetArg(2, 2.25f);
        image.SetArg(3, off_line);
        image.SetArg(4, fraction);
        image.SetArgInt(5, 3);
        const float rest = image.K(0x82000A30u) - fraction;
        const float share = fraction * off_line;
        const float fused = std::fmaf(rest, record, share);
        float expected = fused;
        if (off_line > record) {
            expected = record;
        } else {
            const float kept = rest * record;
            ASSERT_NE(kept + share, fused) << "the case parts one rounding from two";
            ASSERT_NE(std::fmaf(fraction, off_line, kept), fused) << "the other product first parts";
            if (off_line == record) {
                ASSERT_NE(fused, record) << "equal values blend to another word";
            }
        }
        const PPCContext ctx = image.Entry(
            {SpeedImage::Arg(0), SpeedImage::Arg(1), SpeedImage::Arg(3), SpeedImage::Arg(4), SpeedImage::Arg(5)});
        ExpectSame(Fn::kLimitSpeedBlend, image.Compare(Fn::kLimitSpeedBlend, ctx));
        EXPECT_EQ(image.RunTranslated(Fn::kLimitSpeedBlend, ctx).image.Read<float>(kEntryR1 - sf::kLimitSpeedBlend +
                                                                                  sf::kCurveWord),
                  expected);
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

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace speed_test
