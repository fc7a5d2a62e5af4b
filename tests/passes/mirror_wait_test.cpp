// Mirroring to both: the read mirror is the one the frame still in flight on
// the other slot reads, so its pending ranges are copied only once that frame
// is done, by its fence, and as late as the frame allows: at the frame's end,
// just before its submission, so that the frame is recorded while the one in
// flight runs. A logic pass's frame stops reading that mirror, which then
// waits for the next frame start, when it is the other mirror and nothing
// reads it. With nothing pending for it, or with the read mirror left alone,
// nothing waits; with the mirror checks on, which read the mirror while the
// frame is recorded, the copy is made at the frame start, after the fence.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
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
#include "renderer/vk_fakes.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using passes_test::FakeInitDevice;
using Strings = std::vector<std::string>;

// Each wait ("fence 0x..." or "queue") with what the watched byte of the read
// mirror held when it was asked for.
Strings g_waits;
std::vector<uint8_t> g_watched_at_wait;
const uint8_t* g_watched = nullptr;

VKAPI_ATTR VkResult VKAPI_CALL RecordingWaitIdle(VkQueue) {
    g_waits.push_back("queue");
    g_watched_at_wait.push_back(*g_watched);
    return VK_SUCCESS;
}

VKAPI_ATTR VkResult VKAPI_CALL RecordingWaitForFences(VkDevice, uint32_t count, const VkFence* fences, VkBool32,
                                                      uint64_t) {
    for (uint32_t i = 0; i < count; ++i) {
        g_waits.push_back("fence " + std::to_string(reinterpret_cast<uintptr_t>(fences[i])));
    }
    g_watched_at_wait.push_back(*g_watched);
    return VK_SUCCESS;
}

// The other slot's frame, still in flight.
const VkFence kInFlight = renderer_test::FakeHandle<VkFence>(0x77);
const std::string kInFlightWait = "fence " + std::to_string(0x77);

class MirrorWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(passes_.Init(fake_.Context(), guest_.base(), 2, 1.0f)) << log_.Text();
        native::Buffers_CollectMirrorWrites();
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeMirrorWrites(left);
        native::Renderer_ResetPassKindsForTesting();
        state().mirror_by_tick = true;
        state().mirror_to_both = true;
        g_waits.clear();
        g_watched_at_wait.clear();
        // The fake gives the whole table back.
        vk::vkQueueWaitIdle = RecordingWaitIdle;
        vk::vkWaitForFences = RecordingWaitForFences;
        passes_.set_in_flight_fence(kInFlight);
    }
    void TearDown() override { native::Renderer_ResetPassKindsForTesting(); }

    native::Passes::State& state() { return passes_.state(); }
    uint8_t* Mirror(uint32_t m) { return state().mirrors[m].mapped; }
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

TEST_F(MirrorWaitTest, ARenderOnlyFramesReadMirrorIsWrittenAtItsEndAfterTheFenceOfTheFrameInFlight) {
    g_watched = Mirror(0) + 0x5000;
    Write(0x5000, 0x5010, 0x5A);
    NextList(false);
    passes_.BeginFrame(1);
    EXPECT_TRUE(g_waits.empty()) << "the frame start waits for nothing";
    EXPECT_EQ(Mirror(0)[0x5000], 0x00) << "the read mirror is left to the frame's end";
    EXPECT_EQ(Mirror(1)[0x500F], 0x5A) << "the other mirror, which nothing in flight reads, is written at once";

    EXPECT_EQ(passes_.EndUploads(), VK_NULL_HANDLE);
    EXPECT_EQ(g_waits, Strings{kInFlightWait});
    ASSERT_EQ(g_watched_at_wait.size(), 1u);
    EXPECT_EQ(g_watched_at_wait[0], 0x00) << "nothing was copied into the read mirror before the wait";
    EXPECT_EQ(Mirror(0)[0x5000], 0x5A);
    EXPECT_EQ(Mirror(0)[0x500F], 0x5A);
    EXPECT_TRUE(state().mirrors[0].pending.empty());

    // Done once: a second end has nothing left to copy or wait for.
    passes_.EndUploads();
    EXPECT_EQ(g_waits.size(), 1u);
}

TEST_F(MirrorWaitTest, ALogicFrameLeavesTheMirrorItStopsReadingToTheNextFrameStartAndWaitsForNothing) {
    g_watched = Mirror(0) + 0x7000;
    Write(0x7000, 0x7008, 0x77);
    NextList(true);
    passes_.BeginFrame(1);
    passes_.EndUploads();
    EXPECT_EQ(state().read_mirror, 1u);
    EXPECT_EQ(Mirror(1)[0x7000], 0x77);
    EXPECT_EQ(Mirror(0)[0x7000], 0x00) << "the frame in flight still reads it";
    EXPECT_FALSE(state().mirrors[0].pending.empty());

    // The next frame's start: that frame's slot was waited for by the
    // renderer, and the frame in flight reads the other mirror.
    NextList(false);
    passes_.BeginFrame(0);
    passes_.EndUploads();
    EXPECT_EQ(Mirror(0)[0x7007], 0x77);
    EXPECT_TRUE(g_waits.empty());
}

TEST_F(MirrorWaitTest, NothingPendingForTheReadMirrorWaitsForNothing) {
    g_watched = Mirror(0);
    NextList(false);
    passes_.BeginFrame(1);
    passes_.EndUploads();
    EXPECT_TRUE(g_waits.empty());
}

TEST_F(MirrorWaitTest, WithoutMirroringToBothTheOtherMirrorAloneIsWrittenAndNothingWaits) {
    state().mirror_to_both = false;
    g_watched = Mirror(0) + 0x6000;
    Write(0x6000, 0x6004, 0x66);
    NextList(true);
    passes_.BeginFrame(1);
    passes_.EndUploads();
    EXPECT_TRUE(g_waits.empty());
    EXPECT_EQ(Mirror(1)[0x6000], 0x66);
    EXPECT_EQ(Mirror(0)[0x6000], 0x00);
}

TEST_F(MirrorWaitTest, WithTheMirrorChecksOnTheReadMirrorIsWrittenAtTheFrameStartAfterTheFence) {
    state().switches.check_mirror_frames = true;
    g_watched = Mirror(0) + 0x5000;
    Write(0x5000, 0x5004, 0x5C);
    NextList(false);
    passes_.BeginFrame(1);
    state().switches.check_mirror_frames = false;
    EXPECT_EQ(g_waits, Strings{kInFlightWait});
    ASSERT_EQ(g_watched_at_wait.size(), 1u);
    EXPECT_EQ(g_watched_at_wait[0], 0x00);
    EXPECT_EQ(Mirror(0)[0x5003], 0x5C) << "the checks compare it with guest memory while the frame is recorded";
    passes_.EndUploads();
    EXPECT_EQ(g_waits.size(), 1u);
}

TEST_F(MirrorWaitTest, WithoutAFenceForTheFrameInFlightTheQueueIsWaitedFor) {
    passes_.set_in_flight_fence(VK_NULL_HANDLE);
    g_watched = Mirror(0) + 0x5000;
    Write(0x5000, 0x5004, 0x5D);
    NextList(false);
    passes_.BeginFrame(1);
    passes_.EndUploads();
    EXPECT_EQ(g_waits, Strings{"queue"});
    ASSERT_EQ(g_watched_at_wait.size(), 1u);
    EXPECT_EQ(g_watched_at_wait[0], 0x00);
    EXPECT_EQ(Mirror(0)[0x5000], 0x5D);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
