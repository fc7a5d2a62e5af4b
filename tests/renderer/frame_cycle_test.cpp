// The frame cycle over a made-up device: a frame opens once, is submitted
// once and presented once; the acquire's results, the letterbox blit, the
// swapchain remade when stale, a failed submission that must not hang the
// slot's next frame, the long-frame line and the settings handed to the
// passes at each frame's start.
#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_passes.h"
#include "frame_gpu.h"
#include "graphics/flags.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/renderer.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using ::testing::ElementsAre;
using renderer_test::FakeHandle;
using renderer_test::Gpu;
using renderer_test::kPicture;
using renderer_test::kSlotBuffers;
using renderer_test::Occurrences;

// Each test gets its own renderer, while the fake GPU, the passes' record and the cost counters
// are shared by the process. The table is a member so that it exists before SetUp writes the fakes
// into it and goes away only after TearDown.
class FrameCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The renderer is made last, once the device functions and the passes' answers it may use
        // are in place.
        renderer_test::PointFrameCycleAt(Gpu());
        renderer_test::ResetFake();
        renderer_test::MakeRunningRenderer(renderer_);
        // The costs and the resize flag are globals, so whatever an earlier test left in them
        // would otherwise reach this test's first frame.
        native::frame_costs = native::FrameCosts{};
        native::renderer_resized.store(false);
    }
    // Some tests fill the costs or present nothing, which leaves them standing; clearing them here
    // keeps them out of the tests that follow.
    void TearDown() override { native::frame_costs = native::FrameCosts{}; }

    renderer_test::ScopedVkTable table_;
    native::Renderer renderer_{};
    test_support::LogFileCapture log_{"qel_frame_cycle"};
};

// The whole call list is matched, so an extra or reordered call fails too. The fence is reset only
// just before the submission: reset any earlier, a frame given up in between would leave it
// unsignalled and the slot's next wait would not end.
TEST_F(FrameCycleTest, AListThatForwardedNothingStillPresentsAFrame) {
    renderer_.EndFrame();

    // Opened by the frame end itself, then ended, submitted once and presented once.
    EXPECT_THAT(Gpu().calls, ElementsAre("vkWaitForFences 0x51", "vkResetCommandBuffer 0x41",
                                         "vkBeginCommandBuffer 0x41 one-time", "vkAcquireNextImageKHR",
                                         "vkCmdPipelineBarrier", "vkCmdBlitImage", "vkCmdPipelineBarrier",
                                         "vkEndCommandBuffer 0x41", "vkResetFences 0x51", "vkQueueSubmit",
                                         "vkQueuePresentKHR 0"));
    EXPECT_THAT(renderer_test::Fake().calls,
                ElementsAre("BeginFrame 0", "EndFrame 0x41 -1 false shown true", "EndUploads"));
    ASSERT_EQ(Gpu().submissions.size(), 1u);
    const auto& submission = Gpu().submissions[0];
    EXPECT_THAT(submission.buffers, ElementsAre(kSlotBuffers[0]));
    EXPECT_THAT(submission.waits, ElementsAre(renderer_.frames[0].image_acquired));
    // The swapchain image is first touched by the barrier and the blit, so only transfer work has
    // to wait for the acquire; earlier work can already run.
    EXPECT_THAT(submission.wait_stages, ElementsAre(static_cast<VkPipelineStageFlags>(VK_PIPELINE_STAGE_TRANSFER_BIT)));
    // Slot and image are both 0 here, so this does not show which of them picks the semaphore.
    EXPECT_THAT(submission.signals, ElementsAre(renderer_.present_ready[0]));
    EXPECT_EQ(submission.fence, renderer_.frames[0].fence);
    // In nanoseconds, so 100 ms. Because the wait is bounded, an acquire can come back without an
    // image, which the timeout case below relies on.
    EXPECT_THAT(Gpu().acquire_timeouts, ElementsAre(100'000'000u));
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
    EXPECT_EQ(renderer_.presented, 1u);
    EXPECT_EQ(renderer_.skipped, 0u);
    EXPECT_FALSE(renderer_.frame_open);
    // The next frame uses the other slot.
    EXPECT_EQ(renderer_.frame_index, 1u);
}

// The passes' writes into what the other slot's frame reads wait for that
// frame's fence: each frame start hands it over.
TEST_F(FrameCycleTest, EachFrameStartHandsThePassesTheOtherSlotsFence) {
    native::Passes::State& passes = renderer_.passes->state();
    for (uint32_t frame = 0; frame < 3; ++frame) {
        // Cleared before each start, so that a fence left from the previous round cannot satisfy
        // the check.
        passes.in_flight_fence = VK_NULL_HANDLE;
        renderer_.BeginFrame();
        // Frame 0 runs in slot 0 and is given slot 1's fence, frame 1 the reverse, and frame 2 is
        // back to slot 1's fence.
        EXPECT_EQ(passes.in_flight_fence, renderer_.frames[(frame + 1) % 2].fence) << "frame " << frame;
        renderer_.EndFrame();
    }
    // If both slots shared one fence, the loop above would pass whichever slot's fence was handed
    // over.
    EXPECT_NE(renderer_.frames[0].fence, renderer_.frames[1].fence);
}

// Two slots run against three swapchain images: the fences go 0x51, 0x52, 0x51, 0x52 while the
// presented images go 0, 1, 2, 0. A mix-up of slot and image index therefore shows from the third
// frame on.
TEST_F(FrameCycleTest, TheSlotsAlternateAndEachWaitsOnlyForItsOwnFence) {
    for (int frame = 0; frame < 4; ++frame) renderer_.EndFrame();
    EXPECT_THAT(Gpu().CallsOf("vkWaitForFences"), ElementsAre("vkWaitForFences 0x51", "vkWaitForFences 0x52",
                                                              "vkWaitForFences 0x51", "vkWaitForFences 0x52"));
    EXPECT_THAT(Gpu().acquire_semaphores, ElementsAre(renderer_.frames[0].image_acquired, renderer_.frames[1].image_acquired,
                                                      renderer_.frames[0].image_acquired, renderer_.frames[1].image_acquired));
    EXPECT_THAT(Gpu().CallsOf("vkQueuePresentKHR"),
                ElementsAre("vkQueuePresentKHR 0", "vkQueuePresentKHR 1", "vkQueuePresentKHR 2", "vkQueuePresentKHR 0"));
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
    EXPECT_EQ(renderer_.presented, 4u);
}

TEST_F(FrameCycleTest, AnOpenFrameIsBegunOnceAndHandsOutTheSameBuffer) {
    const VkCommandBuffer first = renderer_.BeginFrame();
    const VkCommandBuffer second = renderer_.BeginFrame();
    EXPECT_EQ(first, kSlotBuffers[0]);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(renderer_.frame_open);
    EXPECT_EQ(Gpu().CallsOf("vkBeginCommandBuffer").size(), 1u);
    // The passes are told of the frame once as well, not only the command buffer.
    EXPECT_THAT(renderer_test::Fake().calls, ElementsAre("BeginFrame 0"));
    renderer_.EndFrame();
    EXPECT_EQ(Gpu().CallsOf("vkBeginCommandBuffer").size(), 1u) << "the frame end uses the open frame";
}

TEST_F(FrameCycleTest, SerializingWaitsForTheWholeQueueAfterTheFence) {
    test_support::ScopedSwitch serialize(FLAGS_native_renderer_serialize_storage_(), true);
    renderer_.BeginFrame();
    // Both waits come before the reset, because a command buffer may not be reset while the GPU
    // still has it pending.
    EXPECT_THAT(Gpu().calls, ElementsAre("vkWaitForFences 0x51", "vkQueueWaitIdle", "vkResetCommandBuffer 0x41",
                                         "vkBeginCommandBuffer 0x41 one-time"));
}

TEST_F(FrameCycleTest, TheFrameUploadsAreSubmittedBeforeTheFrameItself) {
    const VkCommandBuffer uploads = FakeHandle<VkCommandBuffer>(0x99);
    renderer_test::Fake().uploads = uploads;
    renderer_.EndFrame();
    ASSERT_EQ(Gpu().submissions.size(), 1u);
    // Both buffers go in one submission, so one fence covers them. Their order in the array is the
    // order they are submitted in, which puts the uploads ahead of the draws that read them. With
    // no upload buffer, as in the first test, the frame's own buffer stands alone.
    EXPECT_THAT(Gpu().submissions[0].buffers, ElementsAre(uploads, kSlotBuffers[0]));
}

TEST_F(FrameCycleTest, TheFrameCountsAreAddedToTheTotalsAndStartAgain) {
    renderer_.commands = 12;
    renderer_.draws = 5;
    renderer_.total_commands = 100;
    renderer_.total_draws = 50;
    renderer_.EndFrame();
    // 100 + 12 commands and 50 + 5 draws; the frame's own counts then go back to zero, so the next
    // frame does not add them a second time.
    EXPECT_EQ(renderer_.total_commands, 112u);
    EXPECT_EQ(renderer_.total_draws, 55u);
    EXPECT_EQ(renderer_.commands, 0u);
    EXPECT_EQ(renderer_.draws, 0u);
}

// What each acquire result makes of the frame.
struct AcquireCase {
    const char* name;
    VkResult result;
    bool presented;
    // Whether the swapchain must be marked for remaking once the frame has ended.
    bool stale_after;
    const char* line;  // null: nothing logged
};

class AcquireResults : public FrameCycleTest, public ::testing::WithParamInterface<AcquireCase> {};

TEST_P(AcquireResults, DecideWhetherTheFrameIsPresented) {
    const AcquireCase& c = GetParam();
    // The result of the first acquire, which is the only one this test makes.
    Gpu().acquire_results = {c.result};
    // A marker: it is back at zero only if the frame end took the costs, which the check below
    // ties to presenting.
    native::frame_costs.textures_loaded = 3;
    renderer_.EndFrame();

    EXPECT_EQ(renderer_.presented, c.presented ? 1u : 0u);
    EXPECT_EQ(renderer_.skipped, c.presented ? 0u : 1u);
    EXPECT_EQ(renderer_.swapchain_stale, c.stale_after);
    EXPECT_EQ(Gpu().CallsOf("vkQueuePresentKHR").size(), c.presented ? 1u : 0u);
    EXPECT_EQ(Gpu().blits.size(), c.presented ? 1u : 0u);
    // The frame is submitted either way, waiting on the acquire only when presented.
    ASSERT_EQ(Gpu().submissions.size(), 1u);
    // An acquire that gives no image does not signal its semaphore, so a submission waiting on it
    // would never run. Nor is there a present that would use up a signalled one.
    EXPECT_EQ(Gpu().submissions[0].waits.size(), c.presented ? 1u : 0u);
    EXPECT_EQ(Gpu().submissions[0].signals.size(), c.presented ? 1u : 0u);
    // An unpresented frame's costs carry on into the next presented one.
    EXPECT_EQ(native::frame_costs.textures_loaded, c.presented ? 0u : 3u);
    if (c.line) {
        // Exactly one line, so a failure that is logged twice is caught too.
        EXPECT_EQ(Occurrences(log_.Text(), c.line), 1) << log_.Text();
    } else {
        // For the quiet results, the call's name must not appear in the log at all.
        EXPECT_EQ(log_.Text().find("vkAcquireNextImageKHR"), std::string::npos) << log_.Text();
    }
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
}

// A suboptimal image can still be shown, so that frame is presented and the remake left for later;
// an out-of-date one cannot. Not ready and timeout are ordinary waits and leave no trace. The
// logged numbers are the VkResult values, such as -4 for VK_ERROR_DEVICE_LOST.
INSTANTIATE_TEST_SUITE_P(
    Results, AcquireResults,
    ::testing::Values(AcquireCase{"SuccessPresents", VK_SUCCESS, true, false, nullptr},
                      AcquireCase{"SuboptimalPresentsAndMarksTheSwapchainStale", VK_SUBOPTIMAL_KHR, true, true, nullptr},
                      AcquireCase{"OutOfDateSkipsAndMarksTheSwapchainStale", VK_ERROR_OUT_OF_DATE_KHR, false, true,
                                  nullptr},
                      AcquireCase{"NotReadySkipsQuietly", VK_NOT_READY, false, false, nullptr},
                      AcquireCase{"TimeoutSkipsQuietly", VK_TIMEOUT, false, false, nullptr},
                      AcquireCase{"ALostDeviceSkipsAndIsLogged", VK_ERROR_DEVICE_LOST, false, false,
                                  "native renderer: vkAcquireNextImageKHR: -4"},
                      AcquireCase{"ALostSurfaceSkipsAndIsLogged", VK_ERROR_SURFACE_LOST_KHR, false, false,
                                  "native renderer: vkAcquireNextImageKHR: -1000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameCycleTest, AfterAnOutOfDateAcquireTheNextFrameRemakesTheSwapchainBeforeAcquiring) {
    const VkSwapchainKHR old_swapchain = renderer_.swapchain;
    Gpu().acquire_results = {VK_ERROR_OUT_OF_DATE_KHR};
    renderer_.EndFrame();
    // The failing frame only marks the swapchain; the remake is left to the next frame end.
    EXPECT_EQ(Gpu().swapchains_made, 0);
    EXPECT_EQ(renderer_.skipped, 1u);

    renderer_.EndFrame();
    EXPECT_EQ(Gpu().swapchains_made, 1);
    const std::vector<std::string> order = Gpu().CallsOf("vk");
    const auto made = std::find(order.begin(), order.end(), "vkCreateSwapchainKHR");
    // The search starts at the creation, so the first frame's acquire does not count. Had no
    // swapchain been made, both iterators would be the end and the check would fail.
    const auto acquired = std::find(made, order.end(), "vkAcquireNextImageKHR");
    EXPECT_NE(acquired, order.end()) << "the second acquire follows the new swapchain";
    ASSERT_EQ(Gpu().acquired_from.size(), 2u);
    EXPECT_EQ(Gpu().acquired_from[0], old_swapchain);
    // The order alone would not show that the new handle is in use, so the swapchain passed to
    // each acquire is compared as well.
    EXPECT_EQ(Gpu().acquired_from[1], renderer_.swapchain);
    EXPECT_NE(renderer_.swapchain, old_swapchain);
    EXPECT_FALSE(renderer_.swapchain_stale);
    EXPECT_EQ(renderer_.presented, 1u);
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
}

TEST_F(FrameCycleTest, AResizeRemakesTheSwapchainAtTheNextFrameEnd) {
    native::renderer_resized.store(true);
    renderer_.EndFrame();
    EXPECT_EQ(Gpu().swapchains_made, 1);
    // Taking the flag matters: left set, it would make each later frame end remake the swapchain
    // again.
    EXPECT_FALSE(native::renderer_resized.load()) << "the resize is taken";
    EXPECT_EQ(renderer_.presented, 1u);
}

TEST_F(FrameCycleTest, ASwapchainThatCannotBeMadeLeavesTheFrameUnpresentedAndIsTriedAgain) {
    renderer_.swapchain_stale = true;
    Gpu().create_swapchain_result = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    renderer_.EndFrame();
    // With no new swapchain there is nothing to acquire from, so the frame counts as skipped.
    EXPECT_TRUE(Gpu().CallsOf("vkAcquireNextImageKHR").empty());
    EXPECT_EQ(renderer_.skipped, 1u);
    EXPECT_EQ(Gpu().submissions.size(), 1u) << "the frame's work is submitted all the same";

    Gpu().create_swapchain_result = VK_SUCCESS;
    renderer_.EndFrame();
    // One failed attempt and one good one. The second happens only because the failure left the
    // swapchain marked stale.
    EXPECT_EQ(Gpu().CallsOf("vkCreateSwapchainKHR").size(), 2u);
    EXPECT_EQ(renderer_.presented, 1u);
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
}

// A submission that fails leaves the slot's fence unsignalled and the
// acquired image's semaphores in mid-flight: neither the frame's present nor
// the slot's next frame may wait on them.
TEST_F(FrameCycleTest, AFailedSubmissionNeverHangsThePresentOrTheSlotsNextFrame) {
    // Holds one result, so only the first submission fails and the later ones go through.
    Gpu().submit_results = {VK_ERROR_OUT_OF_DEVICE_MEMORY};
    renderer_.EndFrame();  // slot 0: the submission fails
    // -2 is VK_ERROR_OUT_OF_DEVICE_MEMORY.
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkQueueSubmit: -2"), 1) << log_.Text();
    EXPECT_TRUE(Gpu().CallsOf("vkQueuePresentKHR").empty()) << "nothing was submitted to present";
    EXPECT_EQ(renderer_.skipped, 1u);

    renderer_.EndFrame();  // slot 1
    // The image was acquired but never presented, so it would stay taken in the old swapchain.
    EXPECT_EQ(Gpu().swapchains_made, 1) << "the swapchain holding the unpresented image is remade";
    // The step that could hang: slot 0's fence was reset for a submission that never took place,
    // so waiting on that same unsignalled fence would not return.
    renderer_.EndFrame();  // slot 0 again: its fence is waited on
    renderer_.EndFrame();
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
    // Four frames less the one that failed.
    EXPECT_EQ(renderer_.presented, 3u);
    EXPECT_NE(renderer_.frames[0].fence, VK_NULL_HANDLE);
}

// When not even a new fence and semaphore can be made, the slot waits for
// the whole queue instead, submits without a fence and presents nothing until
// a semaphore can be made again.
TEST_F(FrameCycleTest, ASlotLeftWithoutAFenceOrSemaphoreWaitsForTheQueueAndPresentsAgainLater) {
    Gpu().submit_results = {VK_ERROR_OUT_OF_DEVICE_MEMORY};
    // Counts creations that fail from here on, in whatever order they are asked for.
    Gpu().failed_creations = 2;  // the new fence and the new semaphore
    renderer_.EndFrame();        // slot 0 fails
    // Null marks the object as absent, and it is what the slot's next frame goes by.
    EXPECT_EQ(renderer_.frames[0].fence, VK_NULL_HANDLE);
    EXPECT_EQ(renderer_.frames[0].image_acquired, VK_NULL_HANDLE);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkCreateFence: -2"), 1) << log_.Text();
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkCreateSemaphore: -2"), 1) << log_.Text();

    renderer_.EndFrame();  // slot 1
    // Set again so that slot 0's second attempt fails for both objects too.
    Gpu().failed_creations = 2;
    // Clears only the list of calls, so the counts below cover this one frame; the submissions are
    // kept, and the last of them is this frame's.
    Gpu().calls.clear();
    renderer_.EndFrame();  // slot 0, nothing can be made yet
    // Without a fence, an idle queue is the only proof that the slot's command buffer is no longer
    // in use.
    EXPECT_EQ(Gpu().CallsOf("vkQueueWaitIdle").size(), 1u);
    // An acquire needs a semaphore or fence to signal, so without the semaphore none is attempted.
    EXPECT_TRUE(Gpu().CallsOf("vkAcquireNextImageKHR").empty());
    EXPECT_EQ(Gpu().submissions.back().fence, VK_NULL_HANDLE);
    // Slot 0's two frames so far; slot 1's frame in between was shown.
    EXPECT_EQ(renderer_.skipped, 2u);

    renderer_.EndFrame();  // slot 1
    renderer_.EndFrame();  // slot 0: both are made again and the frame is shown
    EXPECT_NE(renderer_.frames[0].fence, VK_NULL_HANDLE);
    EXPECT_NE(renderer_.frames[0].image_acquired, VK_NULL_HANDLE);
    // Of five frames, the second, fourth and fifth are shown: two from slot 1 and the last from
    // slot 0.
    EXPECT_EQ(renderer_.presented, 3u);
    EXPECT_TRUE(Gpu().faults.empty()) << ::testing::PrintToString(Gpu().faults);
}

TEST_F(FrameCycleTest, ARejectedPresentMarksTheSwapchainStale) {
    Gpu().present_results = {VK_ERROR_OUT_OF_DATE_KHR};
    renderer_.EndFrame();
    EXPECT_TRUE(renderer_.swapchain_stale);
    // The frame still counts as presented although the present was turned down; only the
    // swapchain's state changes, and the next frame end remakes it.
    EXPECT_EQ(renderer_.presented, 1u);
    renderer_.EndFrame();
    EXPECT_EQ(Gpu().swapchains_made, 1);
}

// Where the picture lands in the swapchain image.
struct PlacementCase {
    const char* name;
    VkExtent2D picture, swapchain;
    // Set where the picture leaves part of the image uncovered.
    bool cleared_first;
    // Opposite corners of the target rectangle, the second one exclusive. The depth runs from 0 to
    // 1, as a blit of a 2D image requires; the test compares only x and y.
    VkOffset3D from, to;
};

class Placements : public FrameCycleTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placements, BlitThePictureIntoItsRectangle) {
    const PlacementCase& c = GetParam();
    renderer_test::Fake().picture = c.picture;
    // Changed directly, without a remake, so the placement is worked out from this extent alone.
    renderer_.swapchain_extent = c.swapchain;
    renderer_.EndFrame();

    const VkImage target = renderer_.swapchain_images[0];
    EXPECT_EQ(Gpu().cleared.size(), c.cleared_first ? 1u : 0u);
    if (c.cleared_first) {
        EXPECT_EQ(Gpu().cleared[0], target);
        const VkClearColorValue black = Gpu().clear_colors[0];
        // Opaque black; the alpha is 1 and not 0.
        EXPECT_THAT(std::vector<float>(black.float32, black.float32 + 4), ElementsAre(0.0f, 0.0f, 0.0f, 1.0f));
    }
    ASSERT_EQ(Gpu().blits.size(), 1u);
    EXPECT_EQ(Gpu().blit_sources[0], kPicture);
    EXPECT_EQ(Gpu().blit_targets[0], target);
    EXPECT_EQ(Gpu().blit_filters[0], VK_FILTER_LINEAR);
    const VkImageBlit& blit = Gpu().blits[0];
    EXPECT_EQ(blit.srcOffsets[0].x, 0);
    // The source is the whole picture, so it is scaled to fit and never cropped.
    EXPECT_EQ(blit.srcOffsets[1].x, static_cast<int32_t>(c.picture.width));
    EXPECT_EQ(blit.srcOffsets[1].y, static_cast<int32_t>(c.picture.height));
    EXPECT_EQ(blit.dstOffsets[0].x, c.from.x);
    EXPECT_EQ(blit.dstOffsets[0].y, c.from.y);
    EXPECT_EQ(blit.dstOffsets[1].x, c.to.x);
    EXPECT_EQ(blit.dstOffsets[1].y, c.to.y);

    // The image goes undefined -> transfer destination (-> again behind a
    // clear) -> present source.
    std::vector<std::pair<VkImageLayout, VkImageLayout>> layouts;
    for (const VkImageMemoryBarrier& barrier : Gpu().barriers) {
        // Every barrier recorded here is for the swapchain image.
        EXPECT_EQ(barrier.image, target);
        layouts.emplace_back(barrier.oldLayout, barrier.newLayout);
    }
    // Coming from the undefined layout discards the old contents, which is why borders the blit
    // does not cover have to be cleared.
    std::vector<std::pair<VkImageLayout, VkImageLayout>> expected{
        {VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL}};
    // This barrier changes no layout. It is there because clear and blit both write the image, and
    // without it their order would not be guaranteed.
    if (c.cleared_first) expected.emplace_back(VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    expected.emplace_back(VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    EXPECT_EQ(layouts, expected);
}

// The scale is the smaller of the two side ratios. For 1920x1200 it is min(1.5, 1.67) = 1.5,
// giving 1920x1080 with 120 rows over, 60 on each side: rows 60 to 1140. For 2560x1080 it is
// min(2, 1.5) = 1.5, giving 1920 columns with 640 over: columns 320 to 2240. At 1920x1080 both
// ratios are 1.5, nothing is left over and no clear is needed.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, Placements,
    ::testing::Values(
        PlacementCase{"AWiderImageIsFilled", {1280, 720}, {1920, 1080}, false, {0, 0, 0}, {1920, 1080, 1}},
        PlacementCase{"ATallerImageIsLetterboxedAfterAClear", {1280, 720}, {1920, 1200}, true, {0, 60, 0}, {1920, 1140, 1}},
        PlacementCase{"AWiderImageIsPillarboxedAfterAClear", {1280, 720}, {2560, 1080}, true, {320, 0, 0}, {2240, 1080, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture without width or height has no ratio to scale by and nothing to copy, so only the
// clear remains. The frame is presented all the same and counts as such.
TEST_F(FrameCycleTest, AnEmptyPictureLeavesTheImageBlack) {
    renderer_test::Fake().picture = {0, 0};
    renderer_.EndFrame();
    EXPECT_EQ(Gpu().cleared.size(), 1u);
    EXPECT_TRUE(Gpu().blits.empty());
    EXPECT_EQ(renderer_.presented, 1u);
}

// The long-frame line: a frame presented 40 ms or more after the last one,
// except the first of a report window.
class LongFrames : public FrameCycleTest {
protected:
    // The values differ from each other, so a figure printed in the wrong place of the line shows.
    // Loading and hashing together make 14.5 ms, the amount the texture totals are expected to
    // grow by. The time for marking writes has its own total and does not appear in the line.
    void FillCosts() {
        native::FrameCosts& costs = native::frame_costs;
        costs.textures_loaded = 3;
        costs.texture_bytes = 3u << 19;  // 1.5 MiB
        costs.texture_load_ns = 12'500'000;
        costs.texture_hash_ns = 2'000'000;
        costs.mark_written_ns = 700'000;
        costs.shaders_translated = 4;
        costs.shader_translate_ns = 30'200'000;
        costs.pipelines_created = 5;
        costs.pipeline_create_ns = 8'000'000;
    }
};

TEST_F(LongFrames, ASlowFrameNamesItsCostsAndTheyAreTakenIntoTheTotals) {
    // Not zero, so this frame is not the first of its report window.
    renderer_.presented = 1;
    renderer_.draws = 7;
    renderer_.texture_work_ns = 1'000'000;
    renderer_.max_texture_work_ns = 20'000'000;
    // Sets the last present 60 ms back instead of sleeping. The time the test itself takes comes
    // on top, so the line's figure is checked as at least 60 and not as an exact number.
    renderer_.last_present = std::chrono::steady_clock::now() - std::chrono::milliseconds(60);
    FillCosts();
    renderer_.EndFrame();

    const std::string text = log_.Text();
    std::smatch found;
    // Only the elapsed time is left open; the other figures are fixed by FillCosts and the draw
    // count, including the rounding to one decimal.
    const std::regex line(
        R"(native renderer: long frame: (\d+) ms since the last present \(7 draws\): 3 textures loaded \(1\.5 MB\) in )"
        R"(12\.5 ms \(hashing 2\.0 ms\), 4 shaders translated in 30\.2 ms, 5 pipelines made in 8\.0 ms)");
    ASSERT_TRUE(std::regex_search(text, found, line)) << text;
    EXPECT_GE(std::stoi(found[1]), 60);
    EXPECT_EQ(renderer_.texture_work_ns, 1'000'000 + 14'500'000);
    // This frame's 14.5 ms is below the 20 ms already recorded.
    EXPECT_EQ(renderer_.max_texture_work_ns, 20'000'000) << "the larger stays";
    EXPECT_EQ(renderer_.mark_written_ns, 700'000);
    // Taken by the frame, so the next line starts from nothing.
    EXPECT_EQ(native::frame_costs.textures_loaded, 0u);
    EXPECT_EQ(native::frame_costs.pipeline_create_ns, 0);
}

TEST_F(LongFrames, TheFirstPresentOfAReportWindowAndAQuickFrameGiveNoLine) {
    // The gap is 60 ms here as well, so only the missing earlier present keeps the line away.
    renderer_.presented = 0;
    renderer_.last_present = std::chrono::steady_clock::now() - std::chrono::milliseconds(60);
    FillCosts();
    renderer_.EndFrame();  // the window's first present
    // The costs enter the totals even when no line is written.
    EXPECT_EQ(renderer_.max_texture_work_ns, 14'500'000);
    // Filled again because the first frame took them. The second frame is no longer the window's
    // first, so it is its short gap that keeps it quiet.
    FillCosts();
    renderer_.EndFrame();  // straight after
    EXPECT_EQ(log_.Text().find("long frame"), std::string::npos) << log_.Text();
    EXPECT_EQ(renderer_.presented, 2u);
}

// Each setting reaches its switch of the passes at the frame's start, both
// ways, whatever its default.
struct SettingCase {
    const char* name;
    // A function that returns the flag's storage, so the flag is looked up when the test runs and
    // not while the table of cases is built.
    kivo::cvar::BoolValue& (*flag)();
    // A pointer to a member, which lets one test body check a different switch for each row.
    bool native::Passes::State::Switches::*member;
    // True where the switch means the opposite of its flag: motion blur on is skip_motion_blur
    // off.
    bool negated;
};

class Settings : public FrameCycleTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(Settings, AreHandedToThePassesAtEachFrameStart) {
    const SettingCase& c = GetParam();
    native::Passes::State::Switches& switches = renderer_.passes->state().switches;
    // On, off and on again covers a change in both directions, so a switch that merely keeps its
    // default fails at some step.
    for (const bool value : {true, false, true}) {
        test_support::ScopedSwitch flag(c.flag(), value);
        // An open frame is handed back as it is, without reading the settings again, so it is
        // marked closed to make BeginFrame do its full start.
        renderer_.frame_open = false;
        renderer_.BeginFrame();
        EXPECT_EQ(switches.*c.member, c.negated ? !value : value) << "flag " << value;
    }
}

using S = native::Passes::State::Switches;
// A new setting needs its own row here; only the motion blur row is negated.
INSTANTIATE_TEST_SUITE_P(
    Flags, Settings,
    ::testing::Values(
        SettingCase{"MotionBlurNegated", FLAGS_motion_blur_storage_, &S::skip_motion_blur, true},
        SettingCase{"CheckMirror", FLAGS_native_renderer_check_mirror_storage_, &S::check_mirror_frames, false},
        SettingCase{"CopyAll", FLAGS_native_renderer_copy_all_storage_, &S::copy_all, false},
        SettingCase{"SkipRepeatedState", FLAGS_native_renderer_skip_repeated_state_storage_, &S::skip_repeated_state, false},
        SettingCase{"ReuseConstants", FLAGS_native_renderer_reuse_constants_storage_, &S::reuse_constants, false},
        SettingCase{"LogConstantChanges", FLAGS_native_renderer_log_constant_changes_storage_, &S::log_constant_changes,
                    false},
        SettingCase{"LogRegisterReads", FLAGS_native_renderer_log_register_reads_storage_, &S::log_register_reads, false},
        SettingCase{"LogIndexRanges", FLAGS_native_renderer_log_index_ranges_storage_, &S::log_index_ranges, false},
        SettingCase{"CacheIndexRanges", FLAGS_native_renderer_cache_index_ranges_storage_, &S::cache_index_ranges, false},
        SettingCase{"NoIndexClamp", FLAGS_native_renderer_no_index_clamp_storage_, &S::no_index_clamp, false},
        SettingCase{"LogTextureBindings", FLAGS_native_renderer_log_texture_bindings_storage_, &S::log_texture_bindings,
                    false},
        SettingCase{"ReuseTextureSets", FLAGS_native_renderer_reuse_texture_sets_storage_, &S::reuse_texture_sets, false},
        SettingCase{"LogShaderLookups", FLAGS_native_renderer_log_shader_lookups_storage_, &S::log_shader_lookups, false},
        SettingCase{"CacheShaderLookups", FLAGS_native_renderer_cache_shader_lookups_storage_, &S::cache_shader_lookups,
                    false},
        SettingCase{"LogGlow", FLAGS_native_renderer_log_glow_storage_, &S::log_glow, false},
        SettingCase{"VerifyMirror", FLAGS_native_renderer_verify_mirror_storage_, &S::verify_mirror, false},
        SettingCase{"CheckLateWrites", FLAGS_native_renderer_check_late_writes_storage_, &S::check_late_writes, false},
        SettingCase{"CheckClobbers", FLAGS_native_renderer_check_clobbers_storage_, &S::check_clobbers, false},
        SettingCase{"WatchDraws", FLAGS_native_renderer_watch_draws_storage_, &S::watch_draws, false},
        SettingCase{"HideCubes", FLAGS_native_renderer_hide_cubes_storage_, &S::hide_cubes, false},
        SettingCase{"BaseLevelOnly", FLAGS_native_renderer_base_level_only_storage_, &S::base_level_only, false},
        SettingCase{"VerifyTextures", FLAGS_native_renderer_verify_textures_storage_, &S::verify_textures, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The watched pixel shader is read as hexadecimal; an empty text is none.
TEST_F(FrameCycleTest, TheWatchedPixelShaderIsReadAsHexadecimal) {
    kivo::cvar::TextValue& text = FLAGS_native_renderer_watch_pixel_shader_storage_();
    // The flag belongs to the process, so its text is put back at the end. The checks in between
    // are EXPECTs, which do not leave the test early, so the last line is reached even when one
    // fails.
    const std::string before = text.get();
    const native::Passes::State::Switches& switches = renderer_.passes->state().switches;
    text.set("7EB16456AAD56CBA");
    renderer_.BeginFrame();
    // Sixteen digits fill all 64 bits, and the text carries no 0x prefix.
    EXPECT_EQ(switches.watch_pixel_shader, 0x7EB16456AAD56CBAull);
    text.set("");
    renderer_.frame_open = false;
    renderer_.BeginFrame();
    EXPECT_EQ(switches.watch_pixel_shader, 0u);
    text.set(before);
}

TEST_F(FrameCycleTest, NoFrameIsRecordedForADumpWhileNoneIsRunning) {
    native::Passes::State::Switches& switches = renderer_.passes->state().switches;
    // Set beforehand, so that false afterwards proves the frame start wrote it.
    switches.record_draws = true;
    renderer_.BeginFrame();
    EXPECT_FALSE(switches.record_draws);
    renderer_.frame_open = false;
    renderer_.dumping = true;
    // Only step 0 of a dump records its draws; at step 1 the dump is still running, but the switch
    // goes off again.
    renderer_.dump_step = 0;
    renderer_.BeginFrame();
    EXPECT_TRUE(switches.record_draws);
    renderer_.frame_open = false;
    renderer_.dump_step = 1;
    renderer_.BeginFrame();
    EXPECT_FALSE(switches.record_draws);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
