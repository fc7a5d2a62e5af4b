// The frame dumps' decoding of a guest texture: the base level's first
// layer as linear rows in host byte order, for formats of single texels.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/renderer/vulkan.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texture_cache.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using texture_test::FetchPlan;
using texture_test::MakeFetch;
using texture_test::Pattern;

class DecodeGuestTest : public testing::Test {
protected:
    // The outputs land in the fixture's members, so a test reads them after the call; they
    // describe the texture only when this returns true.
    bool Decode(const FetchPlan& plan) {
        return native::TextureCache::DecodeGuest(image.base(), MakeFetch(plan), bytes, format, width, height);
    }
    test_support::GuestImage image;
    std::vector<uint8_t> bytes;
    uint32_t format = 0, width = 0, height = 0;
};

TEST_F(DecodeGuestTest, UntilesAndSwapsATiledTexture) {
    const std::vector<uint8_t> linear = Pattern(40 * 24 * 4, 1);
    std::vector<uint8_t> guest = linear;
    // Reversing the bytes of each 32-bit unit is its own inverse, so swapping the linear source
    // gives the guest's byte order and the decoder's swap must restore it.
    native::SwapEndian(guest.data(), guest.size(), 2);
    // The tiled level is 64 blocks wide while the texture uses 40, so decoding has to address by
    // the pitch and pack rows by the width.
    texture_test::WriteTiled(image.base(), 0x100000, 64, 4, 40, 24, guest);
    ASSERT_TRUE(
        Decode({.format = 6, .width = 40, .height = 24, .base = 0x100000, .pitch = 64, .tiled = true, .endian = 2}));
    EXPECT_EQ(bytes, linear);
    EXPECT_EQ(format, static_cast<uint32_t>(VK_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 24u);
}

TEST_F(DecodeGuestTest, ReadsUntiledRowsAtThePitch) {
    const std::vector<uint8_t> linear = Pattern(10 * 3 * 2, 2);
    // The plan gives no pitch, so MakeFetch rounds 10 texels up to 32. Rows start 64 bytes apart
    // but hold 20 bytes, and the 44 between must not reach the output.
    texture_test::WriteRows(image.base(), 0x100000, 32 * 2, 10 * 2, 3, linear);
    ASSERT_TRUE(Decode({.format = 10, .width = 10, .height = 3, .base = 0x100000}));
    EXPECT_EQ(bytes, linear);
}

TEST_F(DecodeGuestTest, RefusesBlocksConversionsAndMissingBases) {
    // In turn: a block format, a format that needs widening, a texture with a mip address but no
    // base, and a dimension other than the 2D one. Each is otherwise a plain 16 x 16 texture.
    EXPECT_FALSE(Decode({.format = 18, .width = 16, .height = 16, .base = 0x100000}));
    EXPECT_FALSE(Decode({.format = 15, .width = 16, .height = 16, .base = 0x100000}));
    EXPECT_FALSE(Decode({.format = 6, .width = 16, .height = 16, .mip = 0x100000, .highest = 2}));
    EXPECT_FALSE(Decode({.format = 6, .width = 16, .height = 16, .base = 0x100000, .dimension = 2}));
}

TEST_F(DecodeGuestTest, LeavesTexelsPast512MiBZero) {
    const std::vector<uint8_t> page = Pattern(4096, 5);
    texture_test::WriteRows(image.base(), 0x1FFFF000, 4096, 4096, 1, page);
    // A row is 256 * 4 = 1024 bytes, so rows 0-3 fill the last page below 0x20000000 and rows 4-7
    // lie past it. The decode still succeeds, with 8192 bytes of output.
    ASSERT_TRUE(Decode({.format = 6, .width = 256, .height = 8, .base = 0x1FFFF000, .pitch = 256}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4096), page);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4096, bytes.end()), std::vector<uint8_t>(4096, 0));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
