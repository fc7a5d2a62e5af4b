// How long the cache keeps a texture, over a made-up device: memcpy writes
// mark the textures they touch at the next frame start and those reload on
// their next lookup; a new texture over memory marked written retires what
// it overwrites; a race end retires every ordinary texture once and keeps
// the resolve destinations; and retired images are destroyed only when no
// frame in flight can use them.
#include <gtest/gtest.h>

#include "graphics/passes/gpu_memory_tally.h"
#include "texture_cache/cache_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using texture_test::CacheFixture;
using texture_test::FetchPlan;
using texture_test::MakeFetch;
using texture_test::Rgba8At;

class LifetimeTest : public CacheFixture {};

TEST_F(LifetimeTest, AMemcpyIntoATextureMarksItAtTheNextFrameStartAndItReloads) {
    const native::TextureFetch fetch = Rgba8At(0x100000);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    const uint32_t copies = fake_.Calls("vkCmdCopyBufferToImage");
    Memcpy(0x100400, 0x100500, 0x77);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_EQ(fake_.Calls("vkCmdCopyBufferToImage"), copies) << "marked only at the next frame start";

    const uint64_t generation = cache_.generation;
    NextFrame();
    EXPECT_TRUE(Held(0x100000)->written);
    EXPECT_GT(cache_.generation, generation);
    EXPECT_EQ(cache_.TakeGenerationEvents().written_frames, 1u);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_EQ(fake_.Calls("vkCmdCopyBufferToImage"), copies + 1);
    EXPECT_FALSE(Held(0x100000)->written);
    const native::TextureCacheStats stats = cache_.TakeStats();
    EXPECT_EQ(stats.reloaded, 1u);
    EXPECT_EQ(stats.marked_written, 1u);
    EXPECT_EQ(stats.writes_examined, 1u);

    NextFrame();
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_EQ(fake_.Calls("vkCmdCopyBufferToImage"), copies + 1) << "no write, no reload";
}

struct WriteCase {
    const char* name;
    int32_t start, end;  // from the texture's base range end when from_end, else its start
    bool from_end;
    bool marks;
};

class WrittenMarkTest : public CacheFixture, public testing::WithParamInterface<WriteCase> {};

TEST_P(WrittenMarkTest, MarksTheTexturesAWriteOverlaps) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    Texture* t = Held(0x100000);
    const int64_t from =
        GetParam().from_end ? int64_t{t->base_range.start} + t->base_range.length : int64_t{t->base_range.start};
    Memcpy(static_cast<uint32_t>(from + GetParam().start), static_cast<uint32_t>(from + GetParam().end), 1);
    NextFrame();
    EXPECT_EQ(t->written, GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenMarkTest,
                         testing::Values(WriteCase{"OneEndingWhereItStarts", -64, 0, false, false},
                                         WriteCase{"OneEndingOneByteIn", -64, 1, false, true},
                                         WriteCase{"OneStartingOneByteBeforeItsEnd", -1, 16, true, true},
                                         WriteCase{"OneStartingAtItsEnd", 0, 16, true, false},
                                         WriteCase{"OneCoveringItWhole", -16, 0x8000, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A short texture far below a long one: the walk starts a longest length
// before the write, so the long one is found from a write at its far end.
TEST_F(LifetimeTest, AWriteNearTheEndOfALongTextureMarksIt) {
    ASSERT_NE(View(Rgba8At(0x100000, 1024, 1024)), VK_NULL_HANDLE);
    ASSERT_NE(View(Rgba8At(0x0F0000, 8, 8)), VK_NULL_HANDLE);
    Texture* big = Held(0x100000);
    const uint32_t last = big->base_range.start + big->base_range.length - 4;
    Memcpy(last, last + 4, 9);
    NextFrame();
    EXPECT_TRUE(big->written);
    EXPECT_FALSE(Held(0x0F0000)->written);
    EXPECT_EQ(cache_.TakeStats().marked_written, 1u);
}

TEST_F(LifetimeTest, ANewTextureOverOneNotWrittenLeavesIt) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    const uint64_t generation = cache_.generation;
    ASSERT_NE(View(Rgba8At(0x100000, 32, 32)), VK_NULL_HANDLE);  // another view of the same memory
    EXPECT_EQ(state().textures.size(), 2u);
    EXPECT_EQ(cache_.generation, generation);
    EXPECT_TRUE(state().retired.empty());
}

TEST_F(LifetimeTest, ANewTextureOverOneMarkedWrittenRetiresIt) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    Memcpy(0x100000, 0x100100, 3);
    NextFrame();
    const uint64_t generation = cache_.generation;
    ASSERT_NE(View(Rgba8At(0x100000, 32, 32)), VK_NULL_HANDLE);
    EXPECT_EQ(state().textures.size(), 1u);
    EXPECT_EQ(Held(0x100000)->layout.width, 32u);
    EXPECT_EQ(state().range_index.size(), 1u) << "the old texture's range is gone from the index";
    EXPECT_GT(cache_.generation, generation);
    ASSERT_EQ(state().retired.size(), 1u);
    EXPECT_EQ(state().retired[0].kind, 0u);
    EXPECT_EQ(state().retired[0].views.size(), 1u);
}

TEST_F(LifetimeTest, ATextureRetiredAtFrameTenIsDestroyedAtFrameTwelve) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    while (state().frame < 10) NextFrame();
    state().RetireLoaded();  // what a race end does, at frame 10
    ASSERT_EQ(state().retired.size(), 1u);
    EXPECT_EQ(state().retired[0].frame, 10u);
    NextFrame();  // 11: the retired texture may still be drawn by the frame in flight
    EXPECT_EQ(fake_.Calls("vkDestroyImage"), 0u);
    NextFrame();  // 12
    EXPECT_EQ(fake_.Calls("vkDestroyImage"), 1u);
    EXPECT_EQ(fake_.Calls("vkDestroyImageView"), 1u);
    EXPECT_EQ(fake_.Calls("vkFreeMemory"), 1u);
    EXPECT_TRUE(state().retired.empty());
}

TEST_F(LifetimeTest, DestructionGivesTheMemoryBackToItsCategory) {
    auto& tally = native::GpuMemory();
    const auto textures = static_cast<uint32_t>(native::GpuMemoryCategory::kTextures);
    const uint64_t bytes = tally.bytes[textures].load(), views = tally.views.load();
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    EXPECT_GT(tally.bytes[textures].load(), bytes);
    EXPECT_EQ(tally.views.load(), views + 1);
    native::TextureCache_RaceLeft();
    NextFrame();
    NextFrame();
    NextFrame();
    EXPECT_EQ(tally.bytes[textures].load(), bytes);
    EXPECT_EQ(tally.views.load(), views);
}

TEST_F(LifetimeTest, TwoRaceEndsBeforeAFrameStartRetireTheTexturesOnce) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    ASSERT_NE(View(Rgba8At(0x200000)), VK_NULL_HANDLE);
    const uint64_t generation = cache_.generation;
    native::TextureCache_RaceLeft();
    native::TextureCache_RaceLeft();
    NextFrame();
    EXPECT_TRUE(state().textures.empty());
    EXPECT_TRUE(state().range_index.empty());
    EXPECT_EQ(state().longest_range, 0u);
    EXPECT_EQ(state().retired.size(), 2u);
    EXPECT_EQ(cache_.generation, generation + 1);
    NextFrame();
    EXPECT_EQ(cache_.generation, generation + 1) << "acted on once";
    EXPECT_FALSE(cache_.Holds(0, 0x20000000));
}

TEST_F(LifetimeTest, ARaceEndRetiresTexturesAndKeepsTheResolveDestinations) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    native::TextureCache::ResolveDestination destination;
    ASSERT_TRUE(cache_.GetResolveDestination(Rgba8At(0x400000, 128, 64), 1.0f, destination));
    native::TextureCache_RaceLeft();
    NextFrame();
    NextFrame();
    NextFrame();
    EXPECT_TRUE(state().textures.empty());
    EXPECT_EQ(fake_.Calls("vkDestroyImage"), 1u) << "the texture's image alone";
    ASSERT_EQ(state().resolve_destinations.size(), 1u);
    const VkImageView view = View(Rgba8At(0x400000, 128, 64));
    ASSERT_NE(view, VK_NULL_HANDLE);
    EXPECT_EQ(fake_.views.back().image, destination.image) << "later lookups still get the destination";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
