// The content hash over a texture's base and mip ranges: it follows every
// byte inside them, none outside, and the order of the two ranges.
#include <gtest/gtest.h>

#include <cstring>

#include "base/hash64.h"
#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

class ContentHashTest : public testing::Test {
protected:
    // The pattern runs from 0x100000 to 0x102FFF, so it fills both ranges, the gap between them
    // from 0x101000 and the bytes past the mips' end at 0x102800.
    void SetUp() override {
        const auto bytes = texture_test::Pattern(0x3000, 4);
        std::memcpy(native::PhysicalByte(image.base(), 0x100000), bytes.data(), bytes.size());
        texture.base_range = {0x100000, 0x1000};
        texture.mip_range = {0x102000, 0x800};
    }
    uint64_t Hash() const { return cache.state().Hash(image.base(), texture); }
    // Adding one changes the byte whatever it holds: 0xFF wraps to 0.
    void Poke(uint32_t at) const { ++*native::PhysicalByte(image.base(), at); }

    test_support::GuestImage image;
    native::TextureCache cache;
    native::TextureCache::State::Texture texture;
};

TEST_F(ContentHashTest, FollowsABytesChangeInEitherRange) {
    const uint64_t before = Hash();
    // The last byte of the base range, 0x100000 + 0x1000 - 1.
    Poke(0x100FFF);
    const uint64_t base_changed = Hash();
    EXPECT_NE(base_changed, before);
    // The first byte of the mip range. Comparing with base_changed, not before, makes a hash that
    // skipped the mips fail here.
    Poke(0x102000);
    EXPECT_NE(Hash(), base_changed);
}

TEST_F(ContentHashTest, IgnoresBytesOutsideTheRanges) {
    const uint64_t before = Hash();
    // The first byte past the base range, then the first past the mips (0x102000 + 0x800), then
    // the one just below the base.
    Poke(0x101000);
    Poke(0x102800);
    Poke(0x0FFFFF);
    EXPECT_EQ(Hash(), before);
}

TEST_F(ContentHashTest, SeedsTheMipHashWithTheBaseHash) {
    const std::span<const uint8_t> base(native::PhysicalByte(image.base(), 0x100000), 0x1000);
    const std::span<const uint8_t> mips(native::PhysicalByte(image.base(), 0x102000), 0x800);
    EXPECT_EQ(Hash(), base::Hash64(mips, base::Hash64(base, 0)));
    // The expected value keeps the old order, so the same two spans hashed the other way round
    // must differ from it.
    std::swap(texture.base_range, texture.mip_range);
    EXPECT_NE(Hash(), base::Hash64(mips, base::Hash64(base, 0)));
}

TEST_F(ContentHashTest, OfATextureWithoutRangesIsZero) {
    texture.base_range = {};
    texture.mip_range = {};
    EXPECT_EQ(Hash(), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
