// The endian swaps of the fetch constant and the 4-4-4-4 widening, on short
// rows (with a partial unit left) and on rows long enough for the grouped
// loops.
#include "graphics/texture_cache/texel_conversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

// Short rows go through native::SwapEndian, which swaps in place, and are compared with results
// written out by hand. Long rows are compared with SwapUnitByUnit, a plain loop that acts as the
// reference for modes 1 to 3. The Expand4444 tests follow the same plan: one texel spelled out,
// then 19 texels against a formula. The name of a case becomes part of its gtest name, so it has
// to be alphanumeric and unique within its suite.
struct SwapCase {
    const char* name;
    uint32_t endian;
    std::vector<uint8_t> in, out;
};

class SwapEndianTest : public testing::TestWithParam<SwapCase> {};

TEST_P(SwapEndianTest, SwapsTheUnits) {
    const auto& c = GetParam();
    std::vector<uint8_t> bytes = c.in;
    native::SwapEndian(bytes.data(), bytes.size(), c.endian);
    EXPECT_EQ(bytes, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SwapEndianTest,
    testing::Values(SwapCase{"Mode0LeavesTheBytes", 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
                    SwapCase{"Mode1SwapsEach16BitUnit", 1, {1, 2, 3, 4}, {2, 1, 4, 3}},
                    SwapCase{"Mode2ReversesEach32BitUnit", 2, {1, 2, 3, 4}, {4, 3, 2, 1}},
                    SwapCase{"Mode3SwapsThe16BitHalves", 3, {1, 2, 3, 4}, {3, 4, 1, 2}},
                    SwapCase{"Mode1LeavesATrailingByte", 1, {1, 2, 3}, {2, 1, 3}},
                    SwapCase{"Mode2LeavesATrailingPartialUnit", 2, {1, 2, 3, 4, 5, 6, 7}, {4, 3, 2, 1, 5, 6, 7}},
                    SwapCase{"Mode3LeavesARowShorterThanAUnit", 3, {1, 2}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// One unit at a time, as the console's memory controller swaps them.
std::vector<uint8_t> SwapUnitByUnit(std::vector<uint8_t> bytes, uint32_t endian) {
    const size_t unit = endian == 1 ? 2 : 4;
    // Adding the unit to i, rather than subtracting it from the size, keeps rows shorter than a
    // unit from wrapping below zero. With 7 bytes in mode 2, i = 0 is swapped and i = 4 stops the
    // loop (8 > 7), so three bytes stay untouched.
    for (size_t i = 0; i + unit <= bytes.size(); i += unit) {
        uint8_t* u = bytes.data() + i;
        if (endian == 1) std::swap(u[0], u[1]);
        if (endian == 2) std::swap(u[0], u[3]), std::swap(u[1], u[2]);
        if (endian == 3) std::swap(u[0], u[2]), std::swap(u[1], u[3]);
    }
    return bytes;
}

class LongRowSwapTest : public testing::TestWithParam<uint32_t> {};

TEST_P(LongRowSwapTest, SwapsGroupsAndTailAlike) {
    // Sizes 16 and 64 divide evenly; 15, 17 and 47 leave one byte over in mode 1 and three, one
    // and three in modes 2 and 3; 1030 leaves two in the four-byte modes.
    for (size_t size : {15u, 16u, 17u, 47u, 64u, 1030u}) {
        const std::vector<uint8_t> source = texture_test::Pattern(size, static_cast<uint32_t>(size));
        std::vector<uint8_t> bytes = source;
        native::SwapEndian(bytes.data(), bytes.size(), GetParam());
        EXPECT_EQ(bytes, SwapUnitByUnit(source, GetParam())) << size << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LongRowSwapTest, testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST(Expand4444, WidensEachNibbleFromTheLowestUp) {
    const uint8_t texel[] = {0x34, 0x12};  // 0x1234, little-endian
    uint8_t out[4] = {};
    native::Expand4444(texel, 1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
}

TEST(Expand4444, WidensGroupsAndTailAlike) {
    const size_t texels = 19;  // two groups of 8 and three more
    const std::vector<uint8_t> source = texture_test::Pattern(2 * texels, 7);
    std::vector<uint8_t> out(4 * texels);
    native::Expand4444(source.data(), texels, out.data());
    for (size_t i = 0; i < texels; ++i) {
        const uint32_t v = source[2 * i] | source[2 * i + 1] << 8;
        for (uint32_t n = 0; n < 4; ++n) {
            // Multiplying by 17 (0x11) repeats the nibble in both halves of the byte: 0xA gives
            // 0xAA, and 15 gives 255, so the full range is reached.
            EXPECT_EQ(out[4 * i + n], ((v >> (4 * n)) & 0xF) * 17) << "texel " << i << " nibble " << n;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
