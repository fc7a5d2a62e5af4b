// The passes' frame start over a made-up device: the mirrors brought up to
// date from the recorded memcpy writes once per tick (clamped to the 512 MiB
// of physical memory), the read mirror swapped only on a logic pass's list,
// whether each draw copies its own ranges, and this frame's descriptor pools
// reset.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/entry_points.h"
#include "native/buffers/buffers.h"
#include "native/flags.h"
#include "passes/fake_init_device.h"
#include "passes/kept_passes.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::FakeInitDevice;
using test_support::ScopedSwitch;

class BeginFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(passes_.Init(fake_.Context(), guest_.base(), 2, 1.0f)) << log_.Text();
        // Writes reach the mirrors from now on; none left over from elsewhere.
        native::Buffers_CollectMirrorWrites();
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeMirrorWrites(left);
        native::Renderer_ResetPassKindsForTesting();
        state().mirror_by_tick = true;
    }
    void TearDown() override { native::Renderer_ResetPassKindsForTesting(); }

    native::Passes::State& state() { return passes_.state(); }
    uint8_t* Mirror(uint32_t m) { return state().mirrors[m].mapped; }

    // What memcpy records for a copy into physical memory, with the bytes.
    void Write(uint32_t begin, uint32_t end, uint8_t value) {
        std::memset(native::PhysicalByte(guest_.base(), begin), value, end - begin);
        native::buffers::Recording().Append({begin, end, 0x82001234});
    }
    // The next list replayed is a logic pass's (true) or render-only.
    void NextList(bool logic) {
        native::Renderer_OnListHandedOver(logic);
        native::Renderer_OnReplayStart();
    }
    // Whether the mirror holds `value` over [begin, end).
    bool Holds(uint32_t m, uint32_t begin, uint32_t end, uint8_t value) {
        for (uint32_t p = begin; p < end; ++p) {
            if (Mirror(m)[p] != value) return false;
        }
        return true;
    }

    // Disk caches off: a test must not read what an earlier run left.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    test_support::LogFileCapture log_{"qel_begin_frame"};
    test_support::GuestImage guest_;
    FakeInitDevice fake_;
    native::Passes& passes_ = passes_test::KeptPasses();
};

TEST_F(BeginFrameTest, ARangeReachingPastPhysicalMemoryIsCopiedOnlyUpToItsEnd) {
    const uint32_t strip_word = [&] {
        uint32_t word;
        std::memcpy(&word, Mirror(1) + 0x20000000 + 16, 4);
        return word;
    }();
    // The guest's bytes past 512 MiB belong to another view; they must not
    // reach the quad index lists behind the physical image.
    Write(0x1FFFFFF0, 0x20000020, 0x5A);
    NextList(true);
    passes_.BeginFrame(0);
    EXPECT_TRUE(Holds(1, 0x1FFFFFF0, 0x20000000, 0x5A));
    uint32_t after;
    std::memcpy(&after, Mirror(1) + 0x20000000 + 16, 4);
    EXPECT_EQ(after, strip_word);
    EXPECT_EQ(state().mirror_copies, 1u);
    EXPECT_EQ(state().mirror_bytes, 16u);
    EXPECT_TRUE(state().mirrors[1].pending.empty());
}

TEST_F(BeginFrameTest, ARangeWhollyAbovePhysicalMemoryIsDropped) {
    Write(0x20000100, 0x20000200, 0x77);
    NextList(true);
    passes_.BeginFrame(0);
    EXPECT_EQ(state().mirror_copies, 0u);
    EXPECT_EQ(state().mirror_bytes, 0u);
    EXPECT_TRUE(state().mirrors[1].pending.empty()) << "dropped, not kept for later";
    ASSERT_EQ(state().new_ranges.size(), 1u);
    EXPECT_EQ(state().new_ranges[0], (native::PhysicalRange{0x20000100, 0x20000200}));
}

// Frame 1 (render-only) copies into the other mirror and keeps reading the
// first; frame 2 (logic) copies again into the other and swaps; frame 3
// (logic) brings the first mirror up to date with both writes and swaps back.
TEST_F(BeginFrameTest, OnlyALogicPassesListSwapsTheMirrorDrawsRead) {
    Write(0x1000, 0x1010, 0x11);
    NextList(false);
    passes_.BeginFrame(0);
    EXPECT_EQ(state().read_mirror, 0u);
    EXPECT_EQ(state().mirror_swaps, 0u);
    EXPECT_TRUE(Holds(1, 0x1000, 0x1010, 0x11));
    EXPECT_TRUE(Holds(0, 0x1000, 0x1010, 0x00)) << "the read mirror gets no copies";
    ASSERT_EQ(state().mirrors[0].pending.size(), 1u);

    Write(0x2000, 0x2008, 0x22);
    NextList(true);
    passes_.BeginFrame(1);
    EXPECT_EQ(state().read_mirror, 1u);
    EXPECT_EQ(state().mirror_swaps, 1u);
    EXPECT_TRUE(Holds(1, 0x2000, 0x2008, 0x22));
    EXPECT_TRUE(Holds(0, 0x1000, 0x1010, 0x00));
    EXPECT_EQ(state().mirrors[0].pending.size(), 2u);

    NextList(true);
    passes_.BeginFrame(0);
    EXPECT_EQ(state().read_mirror, 0u);
    EXPECT_EQ(state().mirror_swaps, 2u);
    EXPECT_TRUE(Holds(0, 0x1000, 0x1010, 0x11));
    EXPECT_TRUE(Holds(0, 0x2000, 0x2008, 0x22));
    EXPECT_TRUE(state().mirrors[0].pending.empty());
    EXPECT_EQ(state().mirror_copies, 4u);
    EXPECT_EQ(state().mirror_bytes, 2u * (16 + 8));
    EXPECT_EQ(state().tick_frames, 3u);
    EXPECT_EQ(state().frames_begun, 3u);
}

TEST_F(BeginFrameTest, MirroringToBothAlsoBringsTheReadMirrorUpToDate) {
    state().mirror_to_both = true;
    Write(0x3000, 0x3004, 0x33);
    NextList(false);
    passes_.BeginFrame(0);
    EXPECT_EQ(state().read_mirror, 0u);
    // The read mirror's copies come just before the submission.
    passes_.EndUploads();
    EXPECT_TRUE(Holds(0, 0x3000, 0x3004, 0x33));
    EXPECT_TRUE(Holds(1, 0x3000, 0x3004, 0x33));
    EXPECT_TRUE(state().mirrors[0].pending.empty());
}

TEST_F(BeginFrameTest, WithoutMirroringByTickNothingIsTakenOrCopied) {
    state().mirror_by_tick = false;
    Write(0x4000, 0x4004, 0x44);
    NextList(true);
    passes_.BeginFrame(0);
    EXPECT_EQ(state().tick_frames, 0u);
    EXPECT_EQ(state().read_mirror, 0u);
    EXPECT_TRUE(state().new_ranges.empty());
    EXPECT_TRUE(Holds(1, 0x4000, 0x4004, 0x00));
    EXPECT_TRUE(state().MirrorPerDraw());
    EXPECT_EQ(state().frames_begun, 1u);
}

TEST_F(BeginFrameTest, VerifyingListsTheReadMirrorsPendingRangesClampedAndSorted) {
    state().switches.verify_mirror = true;
    Write(0x9000, 0x9100, 0x01);
    Write(0x1FFFFF00, 0x20000080, 0x02);
    Write(0x5000, 0x5010, 0x03);
    Write(0x5000, 0x5008, 0x04);
    Write(0x20001000, 0x20002000, 0x05);
    NextList(false);
    passes_.BeginFrame(0);
    const std::vector<native::PhysicalRange> expected = {
        {0x5000, 0x5008}, {0x5000, 0x5010}, {0x9000, 0x9100}, {0x1FFFFF00, 0x20000000}};
    EXPECT_EQ(state().ranges_to_verify, expected);
    EXPECT_EQ(state().longest_range_to_verify, 0x100u);
}

TEST_F(BeginFrameTest, ResetsTheFramesMarksAndItsOwnRingsPoolsOnly) {
    native::Passes::State& s = state();
    s.rendering_active = true;
    native::Target target;
    s.front_buffer_target = &target;
    s.inline_bump = 4096;
    // Ring 1 used three texture pools; ring 0 used one of three.
    auto fake_pool = [](uint64_t n) { return renderer_test::FakeHandle<VkDescriptorPool>(0x900 + n); };
    s.rings[0].texture_pools = {fake_pool(1), fake_pool(2), fake_pool(3)};
    s.rings[0].last_texture_pool = 0;
    s.rings[1].texture_pools = {fake_pool(4), fake_pool(5), fake_pool(6)};
    s.rings[1].last_texture_pool = 2;

    passes_.BeginFrame(1);
    EXPECT_EQ(s.frame, 1u);
    EXPECT_FALSE(s.rendering_active);
    EXPECT_EQ(s.front_buffer_target, nullptr);
    EXPECT_EQ(s.inline_bump, 0u);
    EXPECT_EQ(s.rings[1].last_texture_pool, 0u);
    const std::vector<VkDescriptorPool> frame_one = {fake_pool(4), fake_pool(5), fake_pool(6), s.composition_pools[1]};
    EXPECT_EQ(fake_.reset_pools, frame_one);

    fake_.reset_pools.clear();
    passes_.BeginFrame(0);
    const std::vector<VkDescriptorPool> frame_zero = {fake_pool(1), s.composition_pools[0]};
    EXPECT_EQ(fake_.reset_pools, frame_zero);
}

TEST_F(BeginFrameTest, NoUploadsAreEverHandedOn) { EXPECT_EQ(passes_.EndUploads(), VK_NULL_HANDLE); }

// Whether a draw copies its own ranges: always without the mirror by tick;
// with it, only while a check or the buffers' logs need every draw's ranges.
// The texture-write log keeps segments but plays no part here.
struct PerDrawCase {
    const char* name;
    bool by_tick;
    void (*set)(native::Passes::State::Switches&);
    bool log_buffers, log_physical_writes, log_texture_writes;
    bool per_draw;
};

class MirrorPerDrawTest : public ::testing::TestWithParam<PerDrawCase> {};

TEST_P(MirrorPerDrawTest, FollowsTheTickSwitchTheChecksAndTheBufferLogs) {
    const PerDrawCase& c = GetParam();
    native::Passes::State& s = passes_test::KeptPasses().state();
    s.mirror_by_tick = c.by_tick;
    if (c.set) c.set(s.switches);
    ScopedSwitch buffers(FLAGS_native_renderer_log_buffers_storage_(), c.log_buffers);
    ScopedSwitch physical(FLAGS_native_renderer_log_physical_writes_storage_(), c.log_physical_writes);
    ScopedSwitch textures(FLAGS_native_renderer_log_texture_writes_storage_(), c.log_texture_writes);
    EXPECT_EQ(s.MirrorPerDraw(), c.per_draw);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, MirrorPerDrawTest,
    ::testing::Values(
        PerDrawCase{"WithoutTheTickAlways", false, nullptr, false, false, false, true},
        PerDrawCase{"ByTickAloneNever", true, nullptr, false, false, false, false},
        PerDrawCase{"CheckingMirrorFrames", true, [](auto& w) { w.check_mirror_frames = true; }, false, false, false,
                    true},
        PerDrawCase{"CheckingLateWrites", true, [](auto& w) { w.check_late_writes = true; }, false, false, false, true},
        PerDrawCase{"CheckingClobbers", true, [](auto& w) { w.check_clobbers = true; }, false, false, false, true},
        PerDrawCase{"VerifyingTheMirror", true, [](auto& w) { w.verify_mirror = true; }, false, false, false, true},
        PerDrawCase{"LoggingIndexRanges", true, [](auto& w) { w.log_index_ranges = true; }, false, false, false, true},
        PerDrawCase{"LoggingBuffers", true, nullptr, true, false, false, true},
        PerDrawCase{"LoggingPhysicalWrites", true, nullptr, false, true, false, true},
        PerDrawCase{"LoggingTextureWritesAloneNever", true, nullptr, false, false, true, false},
        PerDrawCase{"OtherSwitchesNever", true,
                    [](auto& w) {
                        w.log_texture_bindings = true;
                        w.log_shader_lookups = true;
                        w.copy_all = true;
                    },
                    false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
