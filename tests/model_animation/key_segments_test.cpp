// A key segment's value (linear, step and cubic) and a channel's sampling:
// the native against a host model of the nine cubic steps and the linear
// slope, on the scrambled title floats (neither a literal 1 nor a literal 2
// gives their bits), and against the translated functions word for word.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "animation_world.h"
#include "qel_pch.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace track_set_forms;

constexpr uint32_t kKeys = kBlock + 0x1000;

// The host model: each step in single precision, the fused ones as one fmaf.
float HostSegment(const KeyPlan& k0, const KeyPlan& k1, float t) {
    const auto f = [](uint32_t w) { return std::bit_cast<float>(w); };
    const float t0 = f(k0.time), y0 = f(k0.value), t1 = f(k1.time), y1 = f(k1.value);
    if (k0.flags & ts::kLinearFlag) {
        const float slope = (y1 - y0) / (t1 - t0);
        return std::fmaf(slope, t - t0, y0);
    }
    if (k0.flags & ts::kStepFlag) return y0;
    const float one = TitleFloat(ts::kOneWord), cubic = TitleFloat(ts::kCubicWord);
    const float m0 = f(k0.out_tangent), m1 = f(k1.in_tangent);
    const float d = t - t0, length = t1 - t0, dv = y0 - y1;
    const float s = d / length;
    const float u = s - one;
    const float a = m1 * s;
    const float b = std::fmaf(u, cubic, -one);
    const float d2 = d * u;
    const float c = std::fmaf(m0, u, a);
    const float e = ((b * dv) * s) * s;
    const float g = std::fmaf(c, d2, e);
    return g + y0;
}

struct SegmentCase {
    const char* name;
    KeyPlan k0, k1;
    float t;
};

const SegmentCase kSegments[] = {
    {"CubicInsideTheSegment", KeyAt(1.0f, 0, 3.0f, 0.0f, 0.75f), KeyAt(4.0f, 0, -2.0f, 1.5f, 0.0f), 2.2f},
    {"CubicNearItsStart", KeyAt(1.0f, 0, 3.0f, 0.0f, -0.5f), KeyAt(4.0f, 0, 7.0f, 2.25f, 0.0f), 1.0001f},
    {"CubicBeforeTheFirstKey", KeyAt(1.0f, 0, 3.0f, 0.0f, 0.75f), KeyAt(4.0f, 0, -2.0f, 1.5f, 0.0f), -0.6f},
    {"CubicWithSteepTangents", KeyAt(-2.0f, 0, 0.125f, 0.0f, 40.0f), KeyAt(0.5f, 0, 0.25f, -35.0f, 0.0f), 0.3f},
    {"CubicOnItsEndKey", KeyAt(0.0f, 0, 1.0f, 0.0f, 1.0f), KeyAt(2.0f, 0, 5.0f, 1.0f, 0.0f), 2.0f},
    {"LinearInside", KeyAt(1.0f, 2, 3.0f), KeyAt(5.0f, 0, 11.0f), 2.7f},
    {"LinearBeforeTheFirstKey", KeyAt(1.0f, 2, 3.0f), KeyAt(5.0f, 0, 11.0f), -3.3f},
    {"LinearWinsOverStep", KeyAt(1.0f, 10, 3.0f), KeyAt(5.0f, 0, 11.0f), 4.1f},
    {"StepKeepsTheFirstValue", KeyAt(1.0f, 8, 3.5f), KeyAt(5.0f, 2, 11.0f), 4.9f},
    {"StepBeforeTheFirstKey", KeyAt(1.0f, 8, 3.5f), KeyAt(5.0f, 0, 11.0f), -9.0f},
    {"OtherFlagBitsAreCubic", KeyAt(0.0f, 0x15, 1.0f, 0.0f, 2.0f), KeyAt(3.0f, 0, -1.0f, 0.5f, 0.0f), 1.3f},
};

class NativeSegment : public testing::TestWithParam<SegmentCase> {};

PPCContext SegmentContext(float t, uint32_t fp_control) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kKeys;
    ctx.r4 = kKeys + ts::kKeySize;
    ctx.f1 = t;
    ctx.fp_control = fp_control;
    return ctx;
}

TEST_P(NativeSegment, TheNativeGivesTheHostModelsBitsAndTheTranslatedFunctionsWords) {
    const SegmentCase& c = GetParam();
    const GuestImage image = ScrambledImage();
    tb::WriteKeys(image, kKeys, {c.k0, c.k1});
    const float expected = HostSegment(c.k0, c.k1, c.t);
    EXPECT_EQ(Bits(static_cast<float>(model_animation::KeyInterpolate(image.base(), kKeys, kKeys + ts::kKeySize, c.t))),
              Bits(expected));
    for (uint32_t control : {test_support::kDefaultFpControl, test_support::kDefaultFpControl | guest::kFlushBits}) {
        const auto outcome = test_support::RunTwoForms(image, SegmentContext(c.t, control), &__imp__sub_825A66F8,
                                                       &RunKeyInterpolate);
        for (const auto& d : outcome.differences) ADD_FAILURE() << d;
        EXPECT_EQ(Bits(static_cast<float>(outcome.translated.f1)), Bits(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(NativeKeySegments, NativeSegment, testing::ValuesIn(kSegments),
                         [](const auto& info) { return std::string(info.param.name); });

// The scrambled floats make a literal copy show: with 1 and 2 in their place
// the cubic gives other bits.
TEST(NativeKeySegments, TheCubicReadsTheTitleFloatsNotTheirPlausibleValues) {
    const GuestImage image = ScrambledImage();
    const KeyPlan k0 = KeyAt(1.0f, 0, 3.0f, 0.0f, 0.75f), k1 = KeyAt(4.0f, 0, -2.0f, 1.5f, 0.0f);
    tb::WriteKeys(image, kKeys, {k0, k1});
    const double scrambled = model_animation::KeyInterpolate(image.base(), kKeys, kKeys + ts::kKeySize, 2.2f);
    image.Write<float>(ts::kOneWord, 1.0f);
    image.Write<float>(ts::kCubicWord, 2.0f);
    const double plausible = model_animation::KeyInterpolate(image.base(), kKeys, kKeys + ts::kKeySize, 2.2f);
    EXPECT_NE(Bits(static_cast<float>(scrambled)), Bits(static_cast<float>(plausible)));
}

// Two keys at one time: the linear slope divides by zero as the guest does,
// an infinity (or, at that very time, a NaN) in both forms.
TEST(NativeKeySegments, ALinearSegmentOfNoLengthDividesByZeroInBothForms) {
    const GuestImage image = ScrambledImage();
    tb::WriteKeys(image, kKeys, {KeyAt(2.0f, 2, 1.0f), KeyAt(2.0f, 0, 4.0f)});
    for (float t : {2.0f, 3.0f, 1.0f}) {
        const auto outcome = test_support::RunTwoForms(image, SegmentContext(t, test_support::kDefaultFpControl),
                                                       &__imp__sub_825A66F8, &RunKeyInterpolate);
        for (const auto& d : outcome.differences) ADD_FAILURE() << "t = " << t << ": " << d;
        const float value = static_cast<float>(outcome.native.f1);
        if (t == 2.0f) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_TRUE(std::isinf(value)) << value;
        }
    }
}

// Curve::Sample: the key counts below two, the last key's time, the first
// segment's extrapolation, NaN times.
struct SampleCase {
    const char* name;
    std::vector<KeyPlan> keys;
    uint32_t count;  // the count the call is given
    float t;
    float expected;  // NaN: the host model of the segment the case names
};

const float kNaN = std::nanf("");

const std::vector<KeyPlan> kThree = {KeyAt(1.0f, 2, 10.0f), KeyAt(3.0f, 0, 20.0f, 1.0f, 2.0f), KeyAt(6.0f, 8, 5.0f)};

const SampleCase kSamples[] = {
    {"OneKeyAtAnyTime", {KeyAt(4.0f, 0, 7.5f)}, 1, -100.0f, 7.5f},
    {"NoKeysReadKeyZero", {KeyAt(4.0f, 0, 6.25f)}, 0, 3.0f, 6.25f},
    {"OnTheLastKey", kThree, 3, 6.0f, 5.0f},
    {"AfterTheLastKey", kThree, 3, 60.0f, 5.0f},
    {"NotANumberTime", kThree, 3, kNaN, 5.0f},
    {"OnAMiddleKeyTakesTheNextSegment", kThree, 3, 3.0f, kNaN},
    {"BeforeTheFirstKeyExtrapolates", kThree, 3, -1.0f, kNaN},
    {"InTheLastSegment", kThree, 3, 4.5f, kNaN},
    // The search stops at the channel's last key: a last key whose time is
    // not a number leaves no later key, and the last key's value answers.
    {"ALastKeyTimeNotANumber", {KeyAt(1.0f, 2, 10.0f), KeyAt(2.0f, 2, 20.0f), {Bits(kNaN), 0, Bits(30.0f), 0, 0}}, 3, 2.5f,
     30.0f},
};

class NativeSample : public testing::TestWithParam<SampleCase> {};

TEST_P(NativeSample, BothFormsGiveTheChannelsValue) {
    const SampleCase& c = GetParam();
    const GuestImage image = ScrambledImage();
    const uint32_t at = tb::WriteKeys(image, kKeys, c.keys);
    // What follows the channel: a key a search past the end would take.
    tb::WriteKeys(image, at, {{Bits(1e30f), 2u, Bits(-1e30f), 0u, 0u}});
    float expected = c.expected;
    if (std::isnan(expected)) {
        size_t n = 1;
        while (std::bit_cast<float>(c.keys[n].time) <= c.t) ++n;
        expected = HostSegment(c.keys[n - 1], c.keys[n], c.t);
    }
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kKeys;
    ctx.r4 = c.count;
    ctx.f1 = c.t;
    ctx.fp_control |= guest::kFlushBits;
    const auto outcome = test_support::RunTwoForms(image, ctx, &__imp__sub_825A1F98, &RunCurveSample);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_EQ(Bits(static_cast<float>(outcome.native.f1)), Bits(expected));
}

INSTANTIATE_TEST_SUITE_P(NativeCurveSample, NativeSample, testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
