// The guest formats the cache samples: the Vulkan format each is uploaded
// as, its block, and what the upload converts; every other format is refused.
#include "graphics/texture_cache/texture_format.h"

#include <gtest/gtest.h>

#include "graphics/renderer/vulkan.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Conversion;

// Two tests cover native::GetFormat from both sides. The parameterised one checks whole rows for
// 13 formats, and the last one walks the numbers 0 to 69 to check which are accepted at all. A
// format added to the table therefore has to be added to the list there as well, while a row of
// its own here is what pins down its details.
struct FormatCase {
    const char* name;
    uint32_t guest;
    VkFormat vk;
    uint32_t block, bytes, components;
    Conversion conversion;
};

class FormatTableTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTableTest, GivesTheRow) {
    const auto& c = GetParam();
    native::Format f;
    // A fatal check, since the fields of f mean nothing when the format is refused.
    ASSERT_TRUE(native::GetFormat(c.guest, f));
    EXPECT_EQ(f.vk_format, static_cast<uint32_t>(c.vk));
    // One number serves for both sides, as the blocks are square: 1 for plain texels and 4 for the
    // BC formats.
    EXPECT_EQ(f.block_width, c.block);
    EXPECT_EQ(f.block_height, c.block);
    // This is the size in guest memory, before conversion: format 15 has 2 bytes here though its
    // Vulkan format takes 4.
    EXPECT_EQ(f.bytes_per_block, c.bytes);
    EXPECT_EQ(f.components, c.components);
    EXPECT_EQ(f.conversion, c.conversion);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTableTest,
    testing::Values(
        FormatCase{"Format2IsOneByteRed", 2, VK_FORMAT_R8_UNORM, 1, 1, 1, Conversion::kNone},
        FormatCase{"Format6IsRgba8", 6, VK_FORMAT_R8G8B8A8_UNORM, 1, 4, 4, Conversion::kNone},
        FormatCase{"Format7Is10_10_10_2", 7, VK_FORMAT_A2B10G10R10_UNORM_PACK32, 1, 4, 4, Conversion::kNone},
        FormatCase{"Format10IsTwoBytes", 10, VK_FORMAT_R8G8_UNORM, 1, 2, 2, Conversion::kNone},
        FormatCase{"Format15Is4444WidenedToRgba8", 15, VK_FORMAT_R8G8B8A8_UNORM, 1, 2, 4, Conversion::kExpand4444},
        FormatCase{"Format18IsBc1In4x4Blocks", 18, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 4, 8, 4, Conversion::kNone},
        FormatCase{"Format20IsBc3", 20, VK_FORMAT_BC3_UNORM_BLOCK, 4, 16, 4, Conversion::kNone},
        FormatCase{"Format26IsFourShorts", 26, VK_FORMAT_R16G16B16A16_UNORM, 1, 8, 4, Conversion::kNone},
        FormatCase{"Format31IsTwoHalves", 31, VK_FORMAT_R16G16_SFLOAT, 1, 4, 2, Conversion::kNone},
        FormatCase{"Format38IsFourFloats", 38, VK_FORMAT_R32G32B32A32_SFLOAT, 1, 16, 4, Conversion::kNone},
        FormatCase{"Format49IsBc5WithTwoChannels", 49, VK_FORMAT_BC5_UNORM_BLOCK, 4, 16, 2, Conversion::kNone},
        FormatCase{"Format51IsBc1Too", 51, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 4, 8, 4, Conversion::kNone},
        FormatCase{"Format54Is10_10_10_2Too", 54, VK_FORMAT_A2B10G10R10_UNORM_PACK32, 1, 4, 4, Conversion::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatTable, RefusesEveryUnlistedFormat) {
    // Ten of these 23 have no row above (19, 24, 25, 30, 32, 36, 37, 50, 52 and 53), so for them
    // acceptance is the only thing checked.
    const uint32_t supported[] = {2,  6,  7,  10, 15, 18, 19, 20, 24, 25, 26, 30,
                                  31, 32, 36, 37, 38, 49, 50, 51, 52, 53, 54};
    for (uint32_t format = 0; format < 70; ++format) {
        native::Format f;
        const bool listed = std::find(std::begin(supported), std::end(supported), format) != std::end(supported);
        EXPECT_EQ(native::GetFormat(format, f), listed) << "format " << format;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
