// The spectrum analyser on a frame through the real 256-point transform: a
// silent frame leaves both blocks 0; 256 samples of 1.0 give the sum in float
// 0 and band 0 = 256 S; the sine of bin 3 gives float 7 = 128 and its band
// 128 S.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/processor_floats.h"

namespace sound_effects_test {
namespace {

namespace pf = test_support::processor_floats;
namespace sp = sound_effects::spectrum;

class SpectrumTransformTest : public EffectsTest {
protected:
    SpectrumTransformTest() {
        // The transform's 2, also the band base (2.5 in the plausible set).
        test_support::physics::WriteK(image_, se::words::kTwo, 2.0f);
    }
    void Process(uint32_t effect, const std::vector<float>& samples) {
        LoadFloats(kSamples, samples);
        EXPECT_EQ(Run(&sub_825A5610, effect, kFrame, 0), 0u);
        EXPECT_EQ(Floats(kSamples, 256), samples) << "the frame is never written";
    }
};

TEST_P(SpectrumTransformTest, ASilentFrameLeavesBothBlocksZero) {
    const uint32_t effect = Create(&sub_825A50E0);
    SetFloat(effect + sp::kBlock1 + 8, 3.0f);
    SetFloat(effect + sp::kBlock0 + 40, 5.0f);
    Process(effect, std::vector<float>(256, 0.0f));
    EXPECT_TRUE(AllWords(effect + sp::kBlock0, sp::kBlock0Bytes, 0));
    EXPECT_TRUE(AllWords(effect + sp::kBlock1, sp::kBlock1Bytes, 0));
}

TEST_P(SpectrumTransformTest, OnesGiveTheSumAtZeroAndBandZeroItsScaledMagnitude) {
    if (Set() != ConstantSet::kPlausible) GTEST_SKIP() << "the transform's values need the plausible words";
    const uint32_t effect = Create(&sub_825A50E0);
    Process(effect, std::vector<float>(256, 1.0f));
    EXPECT_EQ(Float(effect + sp::kBlock0), 256.0f);
    for (uint32_t i = 1; i < 256; ++i) ASSERT_EQ(Float(effect + sp::kBlock0 + 4 * i), 0.0f) << i;
    EXPECT_EQ(Float(effect + sp::kBlock1), pf::Mul(256.0f, K(se::words::kMagnitudeScale)));
    for (uint32_t b = 1; b < sp::kBands; ++b) EXPECT_EQ(Float(effect + sp::kBlock1 + 4 * b), 0.0f) << b;
}

TEST_P(SpectrumTransformTest, TheSineOfBinThreeGivesFloatSevenAndItsBand) {
    if (Set() != ConstantSet::kPlausible) GTEST_SKIP() << "the transform's values need the plausible words";
    const uint32_t effect = Create(&sub_825A50E0);
    std::vector<float> x(256);
    for (uint32_t j = 0; j < 256; ++j) x[j] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 3.0 * j / 256.0));
    Process(effect, x);
    EXPECT_NEAR(Float(effect + sp::kBlock0 + 4 * 7), 128.0f, 1e-4f);
    EXPECT_NEAR(Float(effect + sp::kBlock0 + 4 * 6), 0.0f, 1e-4f);
    // Band b >= 1 starts at bin 2^(b - 1): bin 3 lies in band 2.
    const float s = K(se::words::kMagnitudeScale);
    EXPECT_NEAR(Float(effect + sp::kBlock1 + 8), 128.0f * s, 1e-5f);
    for (uint32_t b = 0; b < sp::kBands; ++b)
        if (b != 2) {
            EXPECT_LT(Float(effect + sp::kBlock1 + 4 * b), 1e-5f) << b;
        }
}

INSTANTIATE_TEST_SUITE_P(Sets, SpectrumTransformTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace sound_effects_test
