// Mirroring to both at the frame start: the read mirror is the one the frame
// still in flight on the other slot reads, so its pending ranges are copied
// only once that frame is done; with nothing pending for it, or with the read
// mirror left alone, nothing waits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/vulkan_table.h"
#include "native/buffers/buffers.h"
#include "passes/fake_init_device.h"
#include "passes/kept_passes.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {

namespace vk = native::vk;
using passes_test::FakeInitDevice;

// What the read mirror held at the first address written when the frame
// start waited for the queue, one entry per wait.
std::vector<uint8_t> g_read_mirror_at_wait;
const uint8_t* g_watched = nullptr;

VKAPI_ATTR VkResult VKAPI_CALL RecordingWaitIdle(VkQueue) {
    g_read_mirror_at_wait.push_back(*g_watched);
    return VK_SUCCESS;
}

class MirrorWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(passes_.Init(fake_.Context(), guest_.base(), 2, 1.0f)) << log_.Text();
        native::Buffers_CollectMirrorWrites();
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeMirrorWrites(left);
        native::Renderer_ResetPassKindsForTesting();
        state().mirror_by_tick = true;
        g_read_mirror_at_wait.clear();
        vk::vkQueueWaitIdle = RecordingWaitIdle;  // the fake gives the whole table back
    }
    void TearDown() override { native::Renderer_ResetPassKindsForTesting(); }

    native::Passes::State& state() { return passes_.state(); }
    void Write(uint32_t begin, uint32_t end, uint8_t value) {
        std::memset(native::PhysicalByte(guest_.base(), begin), value, end - begin);
        native::buffers::Recording().Append({begin, end, 0x82001234});
    }
    void NextList(bool logic) {
        native::Renderer_OnListHandedOver(logic);
        native::Renderer_OnReplayStart();
    }

    // Disk caches off: a test must not read what an earlier run left.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    test_support::LogFileCapture log_{"qel_mirror_wait"};
    test_support::GuestImage guest_;
    FakeInitDevice fake_;
    native::Passes& passes_ = passes_test::KeptPasses();
};

TEST_F(MirrorWaitTest, TheReadMirrorIsWrittenOnlyAfterTheFrameInFlightIsWaitedFor) {
    state().mirror_to_both = true;
    g_watched = state().mirrors[0].mapped + 0x5000;
    Write(0x5000, 0x5010, 0x5A);
    NextList(false);
    passes_.BeginFrame(1);
    ASSERT_EQ(g_read_mirror_at_wait.size(), 1u) << "one wait before the read mirror's copies";
    EXPECT_EQ(g_read_mirror_at_wait[0], 0x00) << "nothing was copied into the read mirror before the wait";
    EXPECT_EQ(state().mirrors[0].mapped[0x5000], 0x5A);
    EXPECT_EQ(state().mirrors[1].mapped[0x500F], 0x5A);
}

TEST_F(MirrorWaitTest, NothingPendingForTheReadMirrorWaitsForNothing) {
    state().mirror_to_both = true;
    g_watched = state().mirrors[0].mapped;
    NextList(false);
    passes_.BeginFrame(1);
    EXPECT_TRUE(g_read_mirror_at_wait.empty());
}

TEST_F(MirrorWaitTest, WithoutMirroringToBothTheOtherMirrorAloneIsWrittenAndNothingWaits) {
    state().mirror_to_both = false;
    g_watched = state().mirrors[0].mapped + 0x6000;
    Write(0x6000, 0x6004, 0x66);
    NextList(true);
    passes_.BeginFrame(1);
    EXPECT_TRUE(g_read_mirror_at_wait.empty());
    EXPECT_EQ(state().mirrors[1].mapped[0x6000], 0x66);
    EXPECT_EQ(state().mirrors[0].mapped[0x6000], 0x00);
}

}  // namespace
