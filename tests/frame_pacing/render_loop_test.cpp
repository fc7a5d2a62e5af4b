// The render loop on the test's thread (the engine's events and the list
// replay faked): its guest frame for the wait, one replayed list per wake-up
// paired with its pass kind, the running byte read after the wake-up, and
// the frame-time buckets of the render thread.
#include <functional>
#include <string>

#include "interpolation/recording_hooks.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kReplay = 0x82091E58;
constexpr uint32_t kStack = test_support::kStackTop - 0x400;

class RenderLoopTest : public PacingWorld {
protected:
    RenderLoopTest() {
        fakes_.BindBody(kEventWait, [this](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(Low(ctx.r3), kStartEvent);
            EXPECT_EQ(Low(ctx.r4), kStack - 16);
            EXPECT_EQ(Low(ctx.r1), kStack - 96);
            EXPECT_EQ(guest::load_be<uint32_t>(base, Low(ctx.r4)), 0xFFFFFFFFu);
            steps_.push_back("wait");
            if (on_wake_) on_wake_(wakes_);
            ++wakes_;
        });
        fakes_.BindBody(kReplay, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(Low(ctx.r3), kComponent);
            EXPECT_EQ(Low(ctx.r1), kStack);
            steps_.push_back(std::string("replay ") +
                             (native::Renderer_ReplayingLogicList() ? "logic" : "render-only") + " " +
                             std::to_string(native::Renderer_ReplayingPass()));
            FakeClock::Advance(replay_ns_);
            if (on_replay_) on_replay_();
            if (++replays_ == stop_after_) image_.Write<uint8_t>(kRunning, 0);
        });
        fakes_.BindBody(kEventSet, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(Low(ctx.r3), kDoneEvent);
            steps_.push_back("done");
        });
    }
    PPCContext Run() {
        PPCContext ctx = Context();
        ctx.r1 = kStack;
        ctx.r3 = kComponent;
        sub_82091EF8(ctx, image_.base());
        return ctx;
    }
    // The main thread's passes as each wake-up finds them: the pass `pass`
    // runs, the ones before it handed their kinds over. Every third pass,
    // from pass 0, is a logic pass.
    void MainThreadAt(uint64_t pass) {
        while (frame_pacing::GameMessages_PassNumber() < pass) {
            const uint64_t ended = frame_pacing::GameMessages_PassNumber();
            native::Renderer_OnListHandedOver(ended % 3 == 0, ended);
            frame_pacing::GameMessages_SetRenderOnlyPass((ended + 1) % 3 != 0);
        }
    }

    std::vector<std::string> steps_;
    std::function<void(int)> on_wake_;
    std::function<void()> on_replay_;
    int wakes_ = 0;
    int replays_ = 0;
    int stop_after_ = 1;
    int64_t replay_ns_ = 0;
};

TEST_F(RenderLoopTest, EachWakeUpReplaysOneListWithTheKindOfThePassThatRecordedIt) {
    stop_after_ = 4;
    on_wake_ = [this](int wake) { MainThreadAt(static_cast<uint64_t>(wake) + 1); };
    const PPCContext ctx = Run();
    // Pass kinds by the helper: pass 0 logic, 1 and 2 render-only, 3 logic.
    EXPECT_EQ(steps_,
              (std::vector<std::string>{"wait", "replay logic 0", "done", "wait", "replay render-only 1", "done",
                                        "wait", "replay render-only 2", "done", "wait", "replay logic 3", "done"}));
    EXPECT_EQ(native::Renderer_TakePassKindCounts().lists_without_hand_over, 0u);
    EXPECT_EQ(Low(ctx.r1), kStack);
    EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(RenderLoopTest, APassWhoseListWasNeverReplayedDoesNotShiftTheLaterKinds) {
    stop_after_ = 2;
    // The first wake-up meets pass 1 (pass 0's list); the second meets pass
    // 3: pass 1's list never came, its kind is stale.
    on_wake_ = [this](int wake) { MainThreadAt(wake == 0 ? 1 : 3); };
    Run();
    EXPECT_EQ(steps_,
              (std::vector<std::string>{"wait", "replay logic 0", "done", "wait", "replay render-only 2", "done"}));
    EXPECT_EQ(native::Renderer_TakePassKindCounts().kinds_dropped, 1u);
}

TEST_F(RenderLoopTest, AListBeforeAnyFrameWaitIsALogicList) {
    Run();
    EXPECT_EQ(steps_, (std::vector<std::string>{"wait", "replay logic 0", "done"}));
    EXPECT_EQ(native::Renderer_TakePassKindCounts().lists_without_hand_over, 1u);
}

TEST_F(RenderLoopTest, TheRunningByteIsReadAfterTheWakeUpSoAClearedByteStillGetsItsLastList) {
    stop_after_ = 0;  // the replays leave the byte alone
    // The destructor clears the byte, then wakes the thread.
    on_wake_ = [this](int) { image_.Write<uint8_t>(kRunning, 0); };
    Run();
    EXPECT_EQ(steps_, (std::vector<std::string>{"wait", "replay logic 0", "done"}));
}

TEST_F(RenderLoopTest, AByteClearedBeforeTheLoopStartsStillWaitsForOneWakeUp) {
    stop_after_ = 0;
    image_.Write<uint8_t>(kRunning, 0);
    Run();
    EXPECT_EQ(steps_, (std::vector<std::string>{"wait", "replay logic 0", "done"}));
}

TEST_F(RenderLoopTest, WithFrameTimesEachListIsTimedOnTheWallClockAndInCpuTime) {
    test_support::ScopedSwitch times(FLAGS_log_frame_times_storage_(), true);
    stop_after_ = 2;
    replay_ns_ = 4'000'000;
    Run();
    frame_pacing::FrameTimes& record = frame_pacing::GetFrameTimes();
    std::lock_guard lock(record.lock);
    const auto& b = record.buckets;
    EXPECT_EQ(std::tuple(b[4].count, b[4].total_ms), std::tuple(2, 8.0));
    EXPECT_EQ(std::tuple(b[5].count, b[5].total_ms), std::tuple(2, 4.0)) << "the fake CPU clock runs at half speed";
}

TEST_F(RenderLoopTest, TheReplayHooksRunInTheirPlaces) {
    static std::vector<std::string>* steps = nullptr;
    steps = &steps_;
    frame_pacing::PassHooks& hooks = frame_pacing::InstalledPassHooks();
    hooks.state_capture_on_tick_done = [](uint8_t*) { steps->push_back("state capture"); };
    hooks.on_replay_frame_start = [] { steps->push_back("replay frame start"); };
    hooks.replay_stats_on_frame = [] { steps->push_back("replay stats"); };
    Run();
    EXPECT_EQ(steps_, (std::vector<std::string>{"wait", "state capture", "replay frame start", "replay logic 0",
                                                "replay stats", "done"}));
}

// With the hooks as installed, the frame start before each list takes the
// frame published by the list's own pass, though the main thread has already
// published the next pass's.
TEST_F(RenderLoopTest, TheInstalledFrameStartReplaysEachListWithItsPassesFrame) {
    interpolation::ResetReplayCamerasForTesting();
    const auto frameOf = [](uint64_t pass, float amount) {
        auto frame = std::make_shared<interpolation::ReplayFrame>();
        frame->pass = pass;
        frame->amount = amount;
        return std::shared_ptr<const interpolation::ReplayFrame>(std::move(frame));
    };
    interpolation::FrameHandOver& handOver = interpolation::TheFrameHandOver();
    {
        std::lock_guard lock(handOver.mutex);
        handOver.previous = frameOf(1, 0.25f);
        handOver.latest = frameOf(2, 0.5f);
    }
    std::vector<float> amounts;
    on_wake_ = [this](int) { MainThreadAt(2); };
    on_replay_ = [&] {
        const auto& frame = interpolation::GetReplayCameras().currentFrame;
        amounts.push_back(frame ? frame->amount : -1.0f);
    };
    Run();
    EXPECT_EQ(steps_, (std::vector<std::string>{"wait", "replay render-only 1", "done"}));
    EXPECT_EQ(amounts, std::vector<float>{0.25f});
    {
        std::lock_guard lock(handOver.mutex);
        handOver.previous.reset();
        handOver.latest.reset();
        handOver.returned.clear();
    }
    interpolation::ResetReplayCamerasForTesting();
}

// The frame-time line from end to end: the render loop times each list into
// the render thread's buckets, constant replay adds its blending and upload
// totals while the lists replay, and the line gives both per list.
TEST_F(RenderLoopTest, TheFrameTimeLineGivesTheRenderThreadsListsAndTheReplayTotalsPerList) {
    test_support::ScopedSwitch times(FLAGS_log_frame_times_storage_(), true);
    test_support::LogFileCapture log;
    frame_pacing::SetReplayTimesTaker(nullptr);
    int64_t blending = 0, upload = 0;
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    frame_pacing::ResetFrameTimesForTesting();
    stop_after_ = 2;
    replay_ns_ = 3'000'000;
    on_replay_ = [] {
        interpolation::BlendState_AddReplayTime(5'000'000);
        interpolation::BlendState_AddUploadTime(2'000'000);
    };
    Run();
    FakeClock::Advance(frame_pacing::kFrameTimesLineInterval);
    frame_pacing::GetFrameTimes().WriteLineIfDue(FakeClock::Now());
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "| render thread draw 3.00 avg 3.00 worst (2) | render thread draw CPU "
                                              "1.50 avg 1.50 worst (2) |"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "| per frame: blending 3.00, constant uploads 2.00\n"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
