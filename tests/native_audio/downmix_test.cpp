// The frame conversion, bit for bit: values written out by hand from the
// mixing rule (k = 0x3F3504F3, g = 0x3F15F61A, single-precision steps in the
// order front + mix, + centre * k, + surround * k, * g; clamp as max then
// min), over big-endian planes taken from a guest buffer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>

#include "native_audio/audio_fixture.h"
#include "native_audio/downmix.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;

// Bit patterns rather than float comparisons let the tests tell -0 from 0 and match one exact NaN,
// neither of which == on floats can do.
float F(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t B(float value) { return std::bit_cast<uint32_t>(value); }

// Samples and expected outputs are kept as single-precision bit patterns, so a last-bit rounding
// difference fails the case. An empty mix is passed to the conversion as a null pointer, meaning
// no movie sound.
struct DownmixCase {
    const char* name;
    std::array<uint32_t, 6> planes;  // FL FR C LFE SL SR, one sample each
    std::optional<std::array<float, 2>> mix;
    std::array<uint32_t, 6> out51;
    std::array<uint32_t, 2> stereo;
};

constexpr uint32_t kHalf = 0x3F000000u, kOne = 0x3F800000u, kMinusOne = 0xBF800000u;

// The stereo sum is clamped only at its end. In the last case the left sum is 0.5 + 0.75 = 1.25:
// the 5.1 output clamps it to 1.0, while stereo gives 1.25 * g = 0.732 (0x3F3B73A0). Clamping
// before the gain would give 0.586 instead. The low-frequency case expects stereo 0 because that
// plane is left out of the pair, and the subnormal case fails if tiny values are flushed to zero.
const DownmixCase kCases[] = {
    {"front left 0.5 alone", {kHalf, 0, 0, 0, 0, 0}, std::nullopt, {kHalf, 0, 0, 0, 0, 0}, {0x3E95F61Au, 0}},
    {"front left, centre, surround left at 1.0",
     {kOne, 0, kOne, 0, kOne, 0},
     std::nullopt,
     {kOne, 0, kOne, 0, kOne, 0},
     {kOne, 0x3ED413CDu}},
    {"low frequencies alone", {0, 0, 0, kHalf, 0, 0}, std::nullopt, {0, 0, 0, kHalf, 0, 0}, {0, 0}},
    {"centre and a surround", {0, 0, kHalf, 0, 0, 0x3F400000u}, std::nullopt, {0, 0, kHalf, 0, 0, 0x3F400000u},
     {0x3E5413CDu, 0x3F048C60u}},
    {"a movie on silence", {0, 0, 0, 0, 0, 0}, std::array<float, 2>{0.5f, -0.25f}, {kHalf, 0xBE800000u, 0, 0, 0, 0},
     {0x3E95F61Au, 0xBE15F61Au}},
    {"a movie added to the fronts",
     {0x3E800000u, 0x3E000000u, 0, 0, 0, 0},
     std::array<float, 2>{0.5f, -0.25f},
     {0x3F400000u, 0xBE000000u, 0, 0, 0, 0},
     {0x3EE0F127u, 0xBD95F61Au}},
    {"beyond full scale", {0xC0000000u, 0x40000000u, 0, 0x40000000u, 0xC0000000u, 0x40000000u}, std::nullopt,
     {kMinusOne, kOne, 0, kOne, kMinusOne, kOne}, {kMinusOne, kOne}},
    {"a subnormal", {0x000116C2u, 0, 0, 0, 0, 0}, std::nullopt, {0x000116C2u, 0, 0, 0, 0, 0}, {0x0000A34Bu, 0}},
    {"a movie beyond full scale", {kHalf, 0, 0, 0, 0, 0}, std::array<float, 2>{0.75f, -3.0f},
     {kOne, kMinusOne, 0, 0, 0, 0}, {0x3F3B73A0u, kMinusOne}},
};

class DownmixTest : public ::testing::TestWithParam<DownmixCase> {
protected:
    // The planes as the guest has them, in guest memory.
    const float* Planes(const std::array<uint32_t, 6>& planes) {
        // With one sample per plane, plane c starts 4 * c bytes in, so the six planes are six
        // consecutive words.
        for (int c = 0; c < 6; ++c) image_.Write<uint32_t>(test_support::kScratch + 4u * c, planes[c]);
        // The floats behind this pointer are still in guest byte order: hand them to the
        // conversions, don't read them directly. The pointer is good only as long as image_ lives.
        return reinterpret_cast<const float*>(image_.base() + test_support::kScratch);
    }
    test_support::GuestImage image_;
};

TEST_P(DownmixTest, BitForBit) {
    const DownmixCase& c = GetParam();
    const float* planes = Planes(c.planes);
    const float* mix = c.mix ? c.mix->data() : nullptr;
    std::array<float, 6> out51{};
    std::array<float, 2> stereo{};
    audio::ToInterleaved51(planes, 1, out51.data(), mix);
    audio::ToInterleavedStereo(planes, 1, stereo.data(), mix);
    for (int ch = 0; ch < 6; ++ch) EXPECT_EQ(B(out51[ch]), c.out51[ch]) << c.name << " channel " << ch;
    for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(B(stereo[ch]), c.stereo[ch]) << c.name << " stereo " << ch;
}

INSTANTIATE_TEST_SUITE_P(Cases, DownmixTest, ::testing::ValuesIn(kCases));

// A NaN in the centre plane alone shows both paths: 5.1 copies it through the clamp, and stereo
// carries it through the arithmetic into both sides.
TEST(DownmixNaNTest, ANaNPassesTheClamp) {
    test_support::GuestImage image;
    const uint32_t nan = 0x7FC12345u;
    for (int c = 0; c < 6; ++c) image.Write<uint32_t>(test_support::kScratch + 4u * c, c == 2 ? nan : 0u);
    const auto* planes = reinterpret_cast<const float*>(image.base() + test_support::kScratch);
    std::array<float, 6> out51{};
    std::array<float, 2> stereo{};
    audio::ToInterleaved51(planes, 1, out51.data(), nullptr);
    audio::ToInterleavedStereo(planes, 1, stereo.data(), nullptr);
    EXPECT_EQ(B(out51[2]), nan);  // only clamped: its own bits
    EXPECT_EQ(B(out51[0]), 0u);
    // The centre reaches both sides of the stereo pair.
    EXPECT_TRUE(std::isnan(stereo[0]));
    EXPECT_TRUE(std::isnan(stereo[1]));
}

// Every plane and sample of the ramp differs, so a swapped plane or a shifted sample shows up in
// the comparison.
TEST(DownmixLayoutTest, PlanesOfAWholeFrameInterleaveInOrder) {
    test_support::GuestImage image;
    for (int c = 0; c < 6; ++c) {
        for (int n = 0; n < 256; ++n) {
            // Planes lie one after another, 256 samples each: sample 3 of plane 2 is float 2 * 256
            // + 3 = 515 of the buffer.
            image.Write<float>(test_support::kScratch + 4u * (c * 256 + n), RampSample(2, 7, c, n));
        }
    }
    const auto* planes = reinterpret_cast<const float*>(image.base() + test_support::kScratch);
    std::vector<float> out51(1536), stereo(512);
    audio::ToInterleaved51(planes, 256, out51.data(), nullptr);
    audio::ToInterleavedStereo(planes, 256, stereo.data(), nullptr);
    EXPECT_EQ(out51, RampOutput51(2, 7));
    const float k = F(0x3F3504F3u), g = F(0x3F15F61Au);
    // Steps of 51 check n = 0, 51, 102, 153, 204 and 255, which takes in both the first and the
    // last sample.
    for (int n = 0; n < 256; n += 51) {
        // The parentheses fix the rounding order, which the bit comparison depends on; regrouping
        // the sum can change the last bit. There is no clamp here, so the chosen ramp frame has to
        // stay within full scale after the mix.
        const float left = ((RampSample(2, 7, 0, n) + RampSample(2, 7, 2, n) * k) + RampSample(2, 7, 4, n) * k) * g;
        const float right = ((RampSample(2, 7, 1, n) + RampSample(2, 7, 2, n) * k) + RampSample(2, 7, 5, n) * k) * g;
        EXPECT_EQ(B(stereo[2 * n]), B(left)) << n;
        EXPECT_EQ(B(stereo[2 * n + 1]), B(right)) << n;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
