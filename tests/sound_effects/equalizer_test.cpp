// The ten-band equaliser: its constructor's gains and sections, a table of
// gain sets through the set operation, and frames through the cascade,
// against a host model written from the effect's rules.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "c_runtime/logpow_functions.h"
#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/processor_floats.h"

namespace sound_effects_test {
namespace {

namespace pf = test_support::processor_floats;
namespace eq = sound_effects::equalizer;
using test_support::physics::kOneWord;

// The first three floats are coefficients and the last four are the filter's states. Read fills
// them by position, so their order must match the guest layout.
struct Section {
    float a, b, h, x1, x2, y1, y2;
};

class EqualizerTest : public EffectsTest {
protected:
    float One() const { return K(kOneWord); }
    float Half() const { return K(0x82001BE4u); }
    // This is the P of the tests below. It is computed from the image's own base and exponent, so
    // it follows the constant set in use.
    float Threshold() const {
        return static_cast<float>(c_runtime::Pow(image_.Read<double>(se::words::kThresholdBase),
                                                 image_.Read<double>(se::words::kThresholdExponent)));
    }
    // The coefficients of one gain, from the effect's rules.
    Section Model(float g, uint32_t i) const {
        Section s{};
        // A gain equal to One() gives h = 0, which makes the section pass its input through.
        s.h = pf::Mul(pf::Sub(g, One()), Half());
        // Only a gain strictly above P is replaced by One(). A NaN fails the comparison and so
        // stays in x.
        const float x = g > Threshold() ? One() : g;
        const float t = TangentEntry(i);
        s.a = pf::Div(pf::Sub(t, x), pf::Add(t, x));
        s.b = pf::Mul(pf::Sub(One(), s.a), CosineEntry(i));
        return s;
    }
    Section Read(uint32_t effect, uint32_t i) const {
        // Sections lie kSectionBytes apart, each with its seven floats in consecutive words.
        const uint32_t at = effect + eq::kSections + eq::kSectionBytes * i;
        return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12), Float(at + 16), Float(at + 20), Float(at + 24)};
    }
    void ExpectCoefficients(uint32_t effect, const std::array<float, 10>& gains) const {
        for (uint32_t i = 0; i < 10; ++i) {
            const Section want = Model(gains[i], i), got = Read(effect, i);
            // Comparing bit patterns tells -0 from +0 and lets equal NaNs match, which a float
            // comparison would not.
            EXPECT_EQ(std::bit_cast<uint32_t>(got.a), std::bit_cast<uint32_t>(want.a)) << "a of section " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(got.b), std::bit_cast<uint32_t>(want.b)) << "b of section " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(got.h), std::bit_cast<uint32_t>(want.h)) << "h of section " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(Float(effect + eq::kGains + 4 * i)), std::bit_cast<uint32_t>(gains[i]));
        }
    }
    // The operation gets the gains indirectly: r6 points to kParam, whose first word points to the
    // ten floats in kBuffer. The index goes in r4, and the result is the operation's status.
    uint32_t SetGains(uint32_t effect, const std::array<float, 10>& gains, uint32_t index = 0) {
        for (uint32_t i = 0; i < 10; ++i) SetFloat(kBuffer + 4 * i, gains[i]);
        SetWord(kParam, kBuffer);
        return Run(&sub_825A5D48, effect, index, 0, kParam);
    }
};

// a * c + b with one rounding, by the processor's NaN rule (a, b, then c).
float Fused(float a, float c, float b) {
    for (float x : {a, b, c})
        if (std::isnan(x)) return pf::Quieted(x);
    const float r = std::fmaf(a, c, b);
    // With NaN inputs already handled, a NaN here comes from an invalid operation such as infinity
    // minus infinity, and is replaced by one fixed pattern.
    return std::isnan(r) ? std::bit_cast<float>(0x7FC00000u) : r;
}

std::array<float, 10> Filled(float g) {
    std::array<float, 10> gains;
    gains.fill(g);
    return gains;
}

TEST_P(EqualizerTest, ConstructorSetsGainsPAndClearsTheStates) {
    const uint32_t effect = Create(&sub_825A5DB8);
    ExpectCoefficients(effect, Filled(Threshold()));
    for (uint32_t i = 0; i < 10; ++i) {
        const Section s = Read(effect, i);
        // The OR is zero only if all four states are +0; even a -0 would fail. As the allocator
        // poisons its blocks, the zeros must have been written during creation.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.x1) | std::bit_cast<uint32_t>(s.x2) | std::bit_cast<uint32_t>(s.y1) |
                      std::bit_cast<uint32_t>(s.y2),
                  0u)
            << "section " << i << " starts cleared, not as the memory held it";
    }
}

TEST_P(EqualizerTest, GainSetsRecomputeTheSectionsOrAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 10> mixed = Filled(One());
    mixed[3] = 0.0f;
    mixed[5] = pf::Mul(Threshold(), 1.5f);  // above P: ONE in the bandwidth term
    mixed[7] = Threshold();                 // exactly P: the gain itself
    std::array<float, 10> refused = Filled(One());
    // Section 4's tangent is about 0.132. With a gain of -0.132 that is not above P, t + x is
    // exactly 0 and the coefficient a has no finite value.
    refused[4] = pf::Neg(TangentEntry(4));  // a zero denominator
    std::array<float, 10> beside = refused;
    // One step closer to zero leaves t + x at about 1.5e-8, so a is huge, near 1.8e7, but still
    // finite.
    beside[4] = std::nextafter(beside[4], 0.0f);  // next to it: finite
    std::array<float, 10> with_nan = Filled(One());
    // The bad gain comes last, so a refusal has to leave the nine good sections before it
    // untouched as well.
    with_nan[9] = nan;
    struct Row {
        std::array<float, 10> gains;
        bool accepted;
    };
    const Row rows[] = {{Filled(Threshold()), true}, {Filled(One()), true}, {Filled(0.0f), true},
                        {mixed, true},               {refused, false},      {beside, true},
                        {with_nan, false}};
    const uint32_t effect = Create(&sub_825A5DB8);
    for (const Row& row : rows) {
        // Every row starts from the same known gains, so a refused set is checked against 0.5
        // throughout and not against whatever the previous row left.
        ASSERT_EQ(SetGains(effect, Filled(0.5f)), 0u);
        if (row.accepted) {
            EXPECT_EQ(SetGains(effect, row.gains), 0u);
            ExpectCoefficients(effect, row.gains);
        } else {
            EXPECT_EQ(SetGains(effect, row.gains), se::kGenericFailure);
            ExpectCoefficients(effect, Filled(0.5f));
        }
    }
    // Another index changes neither gains nor coefficients.
    EXPECT_EQ(SetGains(effect, Filled(One()), 1), se::kGenericFailure);
    ExpectCoefficients(effect, Filled(0.5f));
    // 0x200 is not zero as a whole but its low byte is, and it is expected to be accepted like
    // index 0.
    EXPECT_EQ(SetGains(effect, Filled(One()), 0x200), 0u);
    ExpectCoefficients(effect, Filled(One()));
}

TEST_P(EqualizerTest, FramesRunThroughTheSectionsInOrder) {
    const uint32_t effect = Create(&sub_825A5DB8);
    std::array<float, 10> gains;
    // Gains run from 0.25 to 2.95, a different one for each section, so sections run in the wrong
    // order or with swapped coefficients would change the output.
    for (uint32_t i = 0; i < 10; ++i) gains[i] = 0.25f + 0.3f * static_cast<float>(i);
    ASSERT_EQ(SetGains(effect, gains), 0u);
    std::array<Section, 10> model;
    // Model leaves the states at zero, which matches a newly created effect. The model is built
    // once, outside the frame loop, so its states carry over too.
    for (uint32_t i = 0; i < 10; ++i) model[i] = Model(gains[i], i);
    for (int frame = 0; frame < 2; ++frame) {  // the states carry over
        // Four samples more than a frame holds, to catch writes past the end.
        float in[260];
        for (uint32_t n = 0; n < 260; ++n) {
            // Sample numbers continue across frames: frame 1 starts at n = 256 with a phase of
            // about 32.8, where frame 0 left off.
            const float phase = 0.0005f * static_cast<float>(n + 256 * frame) * static_cast<float>(n + 256 * frame);
            in[n] = std::sin(phase);  // a sweep
            SetFloat(kSamples + 4 * n, in[n]);
        }
        SetWord(kFrame, 0x11111111u);
        EXPECT_EQ(Run(&sub_825A5838, effect, kFrame, 0x9999u), 0u);
        for (uint32_t n = 0; n < 256; ++n) {
            float s = in[n];
            // Taken by reference so that the states persist. Each section's output becomes the
            // next one's input.
            for (Section& q : model) {
                // The terms add up to all = x2 + b * x1 + a * y2 - b * y1 - a * s. Results are
                // compared bit for bit, so the order of the steps and the places where they round
                // must stay as they are.
                const float p = pf::Mul(q.b, q.y1), r = pf::Mul(q.a, s);
                float t = pf::Sub(pf::Neg(p), r);
                t = Fused(q.b, q.x1, t);
                t = Fused(q.a, q.y2, t);
                const float all = pf::Add(q.x2, t);
                // The output is s + h * (s - all), so h sets how much of the difference is mixed
                // in.
                const float out = Fused(pf::Sub(s, all), q.h, s);
                // The older state is saved before the newer one is overwritten. y1 keeps the inner
                // value all, not the section's output.
                q.x2 = q.x1;
                q.x1 = s;
                q.y2 = q.y1;
                q.y1 = all;
                s = out;
            }
            // Stops at the first mismatch, since the states would carry an error into every later
            // sample.
            ASSERT_EQ(Word(kSamples + 4 * n), std::bit_cast<uint32_t>(s)) << "frame " << frame << " sample " << n;
        }
        for (uint32_t n = 256; n < 260; ++n)
            EXPECT_EQ(Word(kSamples + 4 * n), std::bit_cast<uint32_t>(in[n])) << "only 256 samples";
        for (uint32_t i = 0; i < 10; ++i) {
            const Section got = Read(effect, i);
            EXPECT_EQ(std::bit_cast<uint32_t>(got.y1), std::bit_cast<uint32_t>(model[i].y1)) << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(got.x2), std::bit_cast<uint32_t>(model[i].x2)) << i;
        }
    }
    EXPECT_EQ(fakes_.CallsTo(se::fn::kFrame).size(), 2u);
    EXPECT_EQ(fakes_.CallsTo(se::fn::kFrame)[0].at_entry.r3, kFrame);
}

TEST_P(EqualizerTest, TheConstructorsGainsPassAFrameUnchanged) {
    if (Set() != ConstantSet::kPlausible) GTEST_SKIP() << "P is ONE only in the plausible set";
    const uint32_t effect = Create(&sub_825A5DB8);
    for (uint32_t n = 0; n < 256; ++n) SetFloat(kSamples + 4 * n, std::cos(0.37f * static_cast<float>(n)) * 0.8f);
    std::array<uint32_t, 256> before;
    for (uint32_t n = 0; n < 256; ++n) before[n] = Word(kSamples + 4 * n);
    // With P equal to ONE, h is 0 in each section, so the output must equal the input to the last
    // bit whatever a and b are.
    EXPECT_EQ(Run(&sub_825A5838, effect, kFrame), 0u);
    for (uint32_t n = 0; n < 256; ++n) EXPECT_EQ(Word(kSamples + 4 * n), before[n]) << n;
}

TEST_P(EqualizerTest, ProcessingRecordZeroDoesNothing) {
    // Run also checks the canary at address 0, so a write through the zero record would fail here.
    EXPECT_EQ(Run(&sub_825A5838, 0, kFrame), 0u);
    EXPECT_TRUE(fakes_.CallsTo(se::fn::kFrame).empty());
}

INSTANTIATE_TEST_SUITE_P(Sets, EqualizerTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace sound_effects_test
