// The passes and their texture cache over a made-up device: Init sets the
// cache up with a staging slot per frame in flight, each frame start starts
// the cache's frame, and EndUploads hands on the cache's upload commands
// when the frame uploaded a texture, and nothing otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "native/buffers/buffers.h"
#include "passes/fake_init_device.h"
#include "passes/kept_passes.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::FakeInitDevice;

class TextureCacheFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(passes_.Init(fake_.Context(), guest_.base(), 2, 1.0f)) << log_.Text();
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeNewWrites(left);
        native::Renderer_ResetPassKindsForTesting();
    }
    void TearDown() override { native::Renderer_ResetPassKindsForTesting(); }

    native::TextureCache& cache() { return passes_.state().texture_cache; }
    static native::TextureFetch Rgba8At(uint32_t base) {
        // 64 x 64, untiled, pitch 64, 2D.
        return {2u | 2u << 22, 6u | base, 63u | 63u << 13, 0u, 0u, 1u << 9};
    }

    // Disk caches off: a test must not read what an earlier run left.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    test_support::LogFileCapture log_{"qel_texture_cache_frame"};
    test_support::GuestImage guest_;
    FakeInitDevice fake_;
    native::Passes& passes_ = passes_test::KeptPasses();
};

TEST_F(TextureCacheFrameTest, InitGivesTheCacheAStagingSlotPerFrameInFlight) {
    EXPECT_EQ(cache().state().upload_slots.size(), 2u);
    for (const native::UploadSlot& slot : cache().state().upload_slots) {
        EXPECT_NE(slot.mapped, nullptr);
        EXPECT_EQ(slot.size, native::kStagingBytes);
    }
}

TEST_F(TextureCacheFrameTest, AStagingBufferThatCannotBeMadeFailsInit) {
    // The cache's staging buffers are the last buffers Init makes: the same
    // Init again is refused its last one.
    const uint32_t per_init = fake_.Calls("vkCreateBuffer");
    ASSERT_GE(fake_.buffers.size(), 2u);
    EXPECT_EQ(fake_.buffers.back().info.size, native::kStagingBytes);
    fake_.Refuse("vkCreateBuffer", 2 * per_init);
    EXPECT_FALSE(passes_test::KeptPasses().Init(fake_.Context(), guest_.base(), 2, 1.0f));
    EXPECT_EQ(fake_.Calls("vkCreateBuffer"), 2 * per_init);
    EXPECT_NE(log_.Text().find("native renderer: couldn't create the passes' resources"), std::string::npos);
}

TEST_F(TextureCacheFrameTest, TheFrameStartStartsTheCachesFrameAndEndUploadsHandsOnItsCommands) {
    const uint64_t frame = cache().state().frame;
    passes_.BeginFrame(1);
    EXPECT_EQ(cache().state().frame, frame + 1);
    EXPECT_EQ(cache().state().current_slot, 1u);
    EXPECT_EQ(passes_.EndUploads(), VK_NULL_HANDLE) << "nothing uploaded";

    passes_.BeginFrame(0);
    ASSERT_NE(cache().GetView(guest_.base(), Rgba8At(0x100000), VK_IMAGE_VIEW_TYPE_2D_ARRAY, 0), VK_NULL_HANDLE);
    const VkCommandBuffer uploads = passes_.EndUploads();
    EXPECT_NE(uploads, VK_NULL_HANDLE);
    EXPECT_EQ(uploads, cache().state().upload_slots[0].commands);
    EXPECT_EQ(passes_.EndUploads(), VK_NULL_HANDLE) << "closed once";
}


// The report's texture counters are the cache's of the period, taken with the
// passes' and restarted, the numbers of textures and samplers kept.
TEST_F(TextureCacheFrameTest, TheStatsCarryTheTextureCachesCountersAndRestartThem) {
    passes_.TakeStats();
    native::TextureCacheStats& s = cache().state().stats;
    s.loaded = 3, s.reloaded = 4, s.bytes_uploaded = 5'000'000, s.unsupported = 6, s.other_dimension = 7;
    s.deferred = 8, s.resolve_answers = 9, s.resolve_mismatches = 10, s.writes_examined = 11;
    s.marked_written = 12, s.unrecorded_changes = 13, s.first_unrecorded_address = 0x1F000040u;
    s.first_unrecorded_frames = 14, s.textures_made = 15, s.samplers_made = 16;
    s.first_unsupported = 0x1A << 8 | 3, s.first_other_dimension = 2u << 16 | 0x12u << 8 | 1u;
    s.other_dimension_width = 640, s.other_dimension_height = 360;

    const native::TextureCounters t = passes_.TakeStats().textures;
    EXPECT_EQ(std::vector<uint64_t>({t.textures, t.samplers, t.loaded, t.reloaded, t.bytes_loaded, t.deferred,
                                     t.unsupported, t.other_dimension, t.resolve_lookups, t.resolve_other_size,
                                     t.memcpy_writes, t.marked_written, t.changed_unrecorded, t.changed_example_age}),
              std::vector<uint64_t>({15, 16, 3, 4, 5'000'000, 8, 6, 7, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(std::pair(t.unsupported_format, t.unsupported_dimension), std::pair(int64_t{0x1A}, int64_t{3}));
    EXPECT_EQ(t.changed_example_address, 0x1F000040u);
    ASSERT_TRUE(t.view_example_kept);
    EXPECT_EQ(std::vector<uint32_t>({t.view_example.view_type, t.view_example.format, t.view_example.dimension,
                                     t.view_example.width, t.view_example.height}),
              std::vector<uint32_t>({2, 0x12, 1, 640, 360}));

    const native::TextureCounters next = passes_.TakeStats().textures;
    EXPECT_EQ(std::vector<uint64_t>({next.textures, next.samplers, next.loaded, next.changed_unrecorded}),
              std::vector<uint64_t>({15, 16, 0, 0}))
        << "the counts start again, the numbers of textures and samplers stay";
    EXPECT_EQ(std::pair(next.unsupported_format, next.unsupported_dimension), std::pair(int64_t{-1}, int64_t{-1}))
        << "no example";
    EXPECT_FALSE(next.view_example_kept);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
