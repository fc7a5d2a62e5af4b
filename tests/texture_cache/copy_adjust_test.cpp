// The colour adjustments of a copy into a texture: the exponent bias's
// scale and the red-blue exchange, with the fetch constant's own exponent
// adjust beside them.
#include "graphics/texture_cache/copy_adjust.h"

#include <gtest/gtest.h>

#include "graphics/texture_cache/texture_fetch.h"

namespace {
namespace QEL_TEST_UNIT {

struct BiasCase {
    const char* name;
    uint32_t bits;  // bits 26-31 of the flags
    int32_t bias;
    float scale;
};

class ExponentBiasTest : public testing::TestWithParam<BiasCase> {};

TEST_P(ExponentBiasTest, ScalesByTwoToTheBias) {
    const uint32_t flags = GetParam().bits << 26 | 0x0300u | 0x3u;  // clear bits and a target index beside it
    EXPECT_EQ(native::ResolveExponentBias(flags), GetParam().bias);
    // Exact comparison of floats holds here because each scale is a power of two, which a float
    // represents without rounding.
    EXPECT_EQ(native::ResolveScale(flags), GetParam().scale);
}

// The six bits are two's complement: 0x3F is 63 - 64 = -1, a scale of 0.5, and 32 is 32 - 64 =
// -32, a scale of 1 / 2^32. 31 and 32 stand on either side of the sign change.
INSTANTIATE_TEST_SUITE_P(Biases, ExponentBiasTest,
                         testing::Values(BiasCase{"ZeroKeepsTheColour", 0, 0, 1.0f}, BiasCase{"OneDoubles", 1, 1, 2.0f},
                                         BiasCase{"AllOnesHalves", 0x3F, -1, 0.5f},
                                         BiasCase{"ThirtyOneIsTheLargest", 31, 31, 2147483648.0f},
                                         BiasCase{"ThirtyTwoIsTheSmallest", 32, -32, 1.0f / 4294967296.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SwapCase {
    const char* name;
    // The red selector sits in bits 1-3 of this word.
    uint32_t word3;
    bool colour, swaps;
};

class RedBlueSwapTest : public testing::TestWithParam<SwapCase> {};

TEST_P(RedBlueSwapTest, FollowsTheRedSelector) {
    EXPECT_EQ(native::SwapsRedAndBlue(GetParam().word3, GetParam().colour), GetParam().swaps);
}

// 0xFFFFFFF1 has every bit set except 1-3, so its selector is 0 and the neighbouring bits must not
// leak in. The last case repeats the selector 2 that swaps for colour and differs in the colour
// flag alone.
INSTANTIATE_TEST_SUITE_P(Swizzles, RedBlueSwapTest,
                         testing::Values(SwapCase{"RedFromRedKeepsTheOrder", 0xFFFFFFF1u, true, false},
                                         SwapCase{"RedFromBlueSwaps", 2u << 1, true, true},
                                         SwapCase{"RedFromAConstantSwaps", 5u << 1, true, true},
                                         SwapCase{"ADepthSourceNeverSwaps", 2u << 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureExponentAdjust, IsASigned6BitField) {
    native::TextureFetch f{};
    for (const auto& [field, value] : {std::pair{0u, 0}, {1u, 1}, {31u, 31}, {32u, -32}, {63u, -1}}) {
        // The field is bits 13-18: 0xFFF80000 sets bits 19-31 and 0x1FFF sets bits 0-12, so a mask
        // or shift off by one bit would change the value. Field 63 reads as 63 - 64 = -1.
        f[3] = field << 13 | 0xFFF80000u | 0x1FFFu;  // neighbouring fields all set
        EXPECT_EQ(native::fetch::ExponentAdjust(f), value) << field;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
