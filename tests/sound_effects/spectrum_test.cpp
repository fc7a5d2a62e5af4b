// The spectrum analyser's processing around the FFT: the frame copied into
// block 0 and never written, the transform's two calls, the DC and Nyquist
// step, and the band peaks of block 1 against a host model written from the
// effect's rules, with the transform and its post-processing as recording
// fakes that leave block 0 as it is.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/processor_floats.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A54C0)
QEL_TEST_STAND_IN(825A3B80)

namespace sound_effects_test {
namespace {

namespace pf = test_support::processor_floats;
namespace sp = sound_effects::spectrum;

class SpectrumTest : public EffectsTest {
protected:
    SpectrumTest() {
        fakes_.BindBody(se::fn::kForward);
        fakes_.BindBody(se::fn::kRealForwardPost);
    }
    std::vector<float> Process(uint32_t effect, const std::vector<float>& samples) {
        for (uint32_t n = 0; n < 260; ++n) SetFloat(kSamples + 4 * n, n < samples.size() ? samples[n] : 7.0f);
        EXPECT_EQ(Run(&sub_825A5610, effect, kFrame, 0x3333u), 0u);
        for (uint32_t n = 0; n < 260; ++n)
            EXPECT_EQ(Word(kSamples + 4 * n), std::bit_cast<uint32_t>(n < samples.size() ? samples[n] : 7.0f))
                << "the frame is never written";
        std::vector<float> bands;
        for (uint32_t b = 0; b < 8; ++b) bands.push_back(Float(effect + sp::kBlock1 + 4 * b));
        return bands;
    }
    // The band peaks from the effect's rules, on block 0 as the fakes leave it.
    std::vector<float> Model(std::vector<float> a) const {
        const float a0 = a[0], a1 = a[1];
        a[0] = pf::Add(a0, a1);
        a[1] = pf::Sub(a0, a1);
        const float s = Float(se::words::kMagnitudeScale), base_b = Float(se::words::kBandBase);
        const float one = Float(se::words::kOne);
        std::vector<float> bands(8, 0.0f);
        uint32_t b = 0;
        for (uint32_t k = 0; k < 128; ++k) {
            const float m = std::sqrt(std::fmaf(a[2 * k + 1], a[2 * k + 1], pf::Mul(a[2 * k], a[2 * k])));
            const float v = pf::Mul(m, s);
            float p = one, base = base_b;
            for (uint32_t e = b;;) {
                if (e & 1) p = pf::Mul(p, base);
                e >>= 1;
                if (e == 0) break;
                base = pf::Mul(base, base);
            }
            const int32_t boundary = std::isnan(p) || p < -2147483648.0f ? INT32_MIN
                                     : p >= 2147483647.0f            ? INT32_MAX
                                                                     : static_cast<int32_t>(p);
            if (boundary == static_cast<int32_t>(k) && b < 7) ++b;
            if (v > bands[b]) bands[b] = v;
        }
        return bands;
    }
    static std::vector<float> Frame(uint32_t seed) {
        std::vector<float> out;
        for (uint32_t n = 0; n < 256; ++n)
            out.push_back(std::sin(0.3f * static_cast<float>(n * seed % 97)) * (1.0f + 0.01f * static_cast<float>(n)));
        return out;
    }
};

TEST_P(SpectrumTest, BlockZeroIsTheTransformedFrameAndBlockOneTheBandPeaks) {
    const uint32_t effect = Create(&sub_825A50E0);
    for (uint32_t seed : {1u, 5u, 13u}) {
        SetFloat(effect + sp::kBlock1 + 12, 1e9f);  // a peak of the last frame does not carry over
        const std::vector<float> frame = Frame(seed);
        const std::vector<float> bands = Process(effect, frame);
        const std::vector<float> want = Model(frame);
        for (uint32_t b = 0; b < 8; ++b)
            EXPECT_EQ(std::bit_cast<uint32_t>(bands[b]), std::bit_cast<uint32_t>(want[b])) << "seed " << seed << " band " << b;
        EXPECT_EQ(Float(effect + sp::kBlock0), pf::Add(frame[0], frame[1]));
        EXPECT_EQ(Float(effect + sp::kBlock0 + 4), pf::Sub(frame[0], frame[1]));
        for (uint32_t n = 2; n < 256; ++n) ASSERT_EQ(Float(effect + sp::kBlock0 + 4 * n), frame[n]) << n;
    }
    const auto forward = fakes_.CallsTo(se::fn::kForward), post = fakes_.CallsTo(se::fn::kRealForwardPost);
    ASSERT_EQ(forward.size(), 3u);
    ASSERT_EQ(post.size(), 3u);
    EXPECT_EQ(forward[0].at_entry.r3, 256u);
    EXPECT_EQ(forward[0].at_entry.r4, effect + sp::kBlock0);
    EXPECT_EQ(post[0].at_entry.r3, 256u);
    EXPECT_EQ(post[0].at_entry.r4, effect + sp::kBlock0);
    EXPECT_EQ(fakes_.CallsTo(se::fn::kFrame)[0].at_entry.r3, kFrame);
}

TEST_P(SpectrumTest, SilenceLeavesBothBlocksZeroAndANaNNeverEntersBlockOne) {
    const uint32_t effect = Create(&sub_825A50E0);
    EXPECT_EQ(Process(effect, std::vector<float>(256, 0.0f)), std::vector<float>(8, 0.0f));
    EXPECT_TRUE(AllWords(effect + sp::kBlock0, 1024, 0));
    std::vector<float> frame = Frame(3);
    frame[20] = std::numeric_limits<float>::quiet_NaN();  // bin 10's real part
    frame[1] = std::numeric_limits<float>::quiet_NaN();   // the DC and Nyquist terms
    const std::vector<float> bands = Process(effect, frame);
    const std::vector<float> want = Model(frame);
    for (uint32_t b = 0; b < 8; ++b) {
        EXPECT_FALSE(std::isnan(bands[b])) << b;
        EXPECT_EQ(std::bit_cast<uint32_t>(bands[b]), std::bit_cast<uint32_t>(want[b])) << b;
    }
}

TEST_P(SpectrumTest, TheBandIndexStopsAtTheLastSlot) {
    // ONE = 0.5 and B = 2 put nine boundaries among the bins (0, 1, 2, 4, ...,
    // 64): band 7 starts at bin 32, and the ninth would move the index past it.
    SetFloat(se::words::kOne, 0.5f);
    SetFloat(se::words::kBandBase, 2.0f);
    const uint32_t effect = Create(&sub_825A50E0);
    std::vector<float> frame(256, 0.0f);
    frame[2 * 100] = 3.0f;  // bin 100, past the ninth boundary
    frame[2 * 40] = 2.0f;   // bin 40, band 7 as well
    frame[2 * 20] = 1.0f;   // bin 20, band 6 (16 to 31)
    const std::vector<float> bands = Process(effect, frame);
    EXPECT_EQ(bands[7], pf::Mul(3.0f, Float(se::words::kMagnitudeScale))) << "bins from 32 count into band 7";
    EXPECT_EQ(bands[6], pf::Mul(1.0f, Float(se::words::kMagnitudeScale)));
    EXPECT_EQ(Word(effect + sp::kSize), kPoison) << "nothing past the record";
    EXPECT_EQ(bands, Model(frame));
}

TEST_P(SpectrumTest, ProcessingRecordZeroDoesNothing) {
    EXPECT_EQ(Run(&sub_825A5610, 0, kFrame), 0u);
    EXPECT_TRUE(fakes_.CallsTo(se::fn::kFrame).empty());
    EXPECT_TRUE(fakes_.CallsTo(se::fn::kForward).empty());
}

INSTANTIATE_TEST_SUITE_P(Sets, SpectrumTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace sound_effects_test
