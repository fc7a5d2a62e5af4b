// The render thread's frame start: which published frame each list replays
// with (the frame of the pass that recorded the list), what it gives back,
// the per-frame resets, and the once-a-second replay lines; and a run with a
// publishing thread and a replaying thread at once.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame_pacing/pass_facts.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/flags.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/replay_logs.h"
#include "pairing_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace pairing_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

int64_t g_now = 0;
int64_t TestNow() { return g_now; }

class ReplayStart : public Pairing {
protected:
    ReplayStart() { ResetAll(); }
    ~ReplayStart() override { ResetAll(); }

    static void ResetAll() {
        ResetReplayCamerasForTesting();
        frame_pacing::ResetPassFactsForTesting();
        GetPixelConstantBlender().ResetForTesting();
        std::lock_guard lock(TheFrameHandOver().mutex);
        TheFrameHandOver().previous.reset();
    }

    // The main thread moves on to pass n.
    static void MainThreadAt(uint64_t n) {
        while (frame_pacing::GameMessages_PassNumber() < n) frame_pacing::GameMessages_SetRenderOnlyPass(true);
    }
    // One draw of pass n publishing a frame with this amount.
    void DrawOn(uint64_t n, float amount) {
        MainThreadAt(n);
        s.blendAmount = amount;
        RenderOnlyDraw();
    }
    static std::vector<std::shared_ptr<const ReplayFrame>> Returned() {
        std::lock_guard lock(TheFrameHandOver().mutex);
        return TheFrameHandOver().returned;
    }

    ReplayCameras& r = GetReplayCameras();
};

TEST_F(ReplayStart, BeforeAnyPublicationThereIsNoFrameAndTheStampStillAdvances) {
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    BlendState_OnReplayFrameStartForPass(3);
    EXPECT_EQ(r.currentFrame, nullptr);
    EXPECT_EQ(r.cameraCacheStamp, 3u);
    EXPECT_EQ(GetPixelConstantBlender().frameCount, 2u);
    EXPECT_EQ(GetPixelConstantBlender().frameTick, 0u);
    EXPECT_TRUE(Returned().empty());
}

TEST_F(ReplayStart, ListsWithoutANewPublicationKeepTheFrameAndReturnNothing) {
    s.tickCounter = 41;
    DrawOn(4, 0.25f);
    BlendState_OnReplayFrameStartForPass(4);
    const auto first = r.currentFrame;
    ASSERT_NE(first, nullptr);
    BlendState_OnReplayFrameStartForPass(4);
    EXPECT_EQ(r.currentFrame, first);
    EXPECT_TRUE(Returned().empty());
    EXPECT_EQ(GetPixelConstantBlender().frameTick, 41u) << "the blender sees the frame's tick";
}

TEST_F(ReplayStart, ANewerFrameOfTheListsPassSendsTheOldOneBack) {
    DrawOn(4, 0.25f);
    BlendState_OnReplayFrameStartForPass(4);
    const auto old = r.currentFrame;
    DrawOn(5, 0.5f);
    BlendState_OnReplayFrameStartForPass(5);
    EXPECT_EQ(r.currentFrame->pass, 5u);
    const auto returned = Returned();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0], old);
}

// The frames published, by pass and draw, and the list to replay: which
// frame it gets and whether that counts as another pass's frame.
struct PickCase {
    const char* name;
    std::vector<uint64_t> drawsOnPasses;  // one published frame each, in order
    uint64_t listPass;
    uint64_t pickedPass;
    int pickedDraw;  // index into drawsOnPasses
    bool mismatch;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class FramePick : public ReplayStart, public testing::WithParamInterface<PickCase> {};

TEST_P(FramePick, TakesTheFrameOfItsListsPass) {
    const PickCase& c = GetParam();
    for (std::size_t k = 0; k < c.drawsOnPasses.size(); ++k) DrawOn(c.drawsOnPasses[k], 0.125f * (k + 1));
    ScopedSwitch blend(FLAGS_log_blend_state_storage_(), true);
    BlendState_OnReplayFrameStartForPass(c.listPass);
    ASSERT_NE(r.currentFrame, nullptr);
    EXPECT_EQ(r.currentFrame->pass, c.pickedPass);
    EXPECT_EQ(r.currentFrame->amount, 0.125f * (c.pickedDraw + 1)) << "the last frame of its pass";
    EXPECT_EQ(r.passMismatchesTotal, c.mismatch ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePick,
    testing::Values(PickCase{"OnlyItsOwn", {5}, 5, 5, 0, false},
                    PickCase{"TheNextPassAlreadyPublished", {5, 6}, 5, 5, 0, false},
                    PickCase{"TheNewestWhenItIsItsOwn", {5, 6}, 6, 6, 1, false},
                    PickCase{"TheLastDrawOfItsPass", {5, 5, 6, 6}, 5, 5, 1, false},
                    PickCase{"TwoPassesAheadTakesTheNearer", {5, 6, 7}, 5, 6, 1, true},
                    PickCase{"ItsPassPublishedNothing", {5, 7}, 6, 5, 0, true},
                    PickCase{"OnlyAnOlderFrame", {5}, 6, 5, 0, true},
                    PickCase{"OnlyANewerFrame", {6}, 5, 6, 0, true},
                    PickCase{"NoPassKnownTakesTheLatest", {5, 6}, kAnyPass, 6, 1, false}),
    [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST_F(ReplayStart, MismatchesAreCountedOnlyUnderTheBlendStateFlag) {
    DrawOn(5, 0.5f);
    BlendState_OnReplayFrameStartForPass(7);
    EXPECT_EQ(r.currentFrame->pass, 5u) << "the frame is still picked";
    EXPECT_EQ(r.passMismatchesTotal, 0u);
}

TEST_F(ReplayStart, TheRenderLoopsEntryTakesThePassBeforeTheMainThreads) {
    DrawOn(5, 0.25f);
    DrawOn(6, 0.5f);  // the main thread is drawing pass 6 while list 5 is replayed
    BlendState_OnReplayFrameStart();
    EXPECT_EQ(r.currentFrame->pass, 5u);
    EXPECT_EQ(r.currentFrame->amount, 0.25f);
    MainThreadAt(7);
    BlendState_OnReplayFrameStart();
    EXPECT_EQ(r.currentFrame->pass, 6u);
}

TEST_F(ReplayStart, BeforeTheFirstFrameWaitTheLatestFrameIsTaken) {
    DrawOn(0, 0.75f);
    BlendState_OnReplayFrameStart();
    ASSERT_NE(r.currentFrame, nullptr);
    EXPECT_EQ(r.currentFrame->amount, 0.75f);
}

// The current product points into the current frame's table; once the frame
// start has swapped the frame out (and the main thread may reuse it), no
// product of it may stay current.
TEST_F(ReplayStart, TheCurrentObjectAndItsProductAreForgottenAtEveryFrameStart) {
    s.logicOutputs[0x40010000u] = OutputOf(KeyOf(0, 0), Translation({1, 2, 3}));
    LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}});
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    ASSERT_EQ(r.currentFrame->table.Values().size(), 1u);
    r.currentObject = 9;
    r.currentProduct = &r.currentFrame->table.Values()[0];
    DrawOn(1, 0.5f);
    BlendState_OnReplayFrameStartForPass(1);
    EXPECT_EQ(r.currentObject, 0u);
    EXPECT_EQ(r.currentProduct, nullptr);
}

TEST_F(ReplayStart, OverlayFramesAreMarkedWhileTheBurstLasts) {
    ScopedSwitch overlay(FLAGS_log_overlay_products_storage_(), true);
    test_support::LogFileCapture log;
    r.overlayFramesLeft = 2;
    for (int k = 0; k < 3; ++k) BlendState_OnReplayFrameStartForPass(kAnyPass);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "overlay: --- frame ---\n"), 2u);
    EXPECT_EQ(r.overlayFramesLeft, 0);
}

void SetCounters(ReplayCameras& r) {
    r.uploads = 30;
    r.unchanged = 9;
    r.changed = 12;
    r.stats = BlendStats{15, 6, 4, 3, 7, 5, 2, 1, 1};
}

TEST_F(ReplayStart, TheReplayLinesOnceASecondWithCountsPerFrame) {
    SetReplayClockForTesting(&TestNow);
    ScopedSwitch blend(FLAGS_log_blend_state_storage_(), true);
    test_support::LogFileCapture log;
    g_now = 7'000'000'000;
    r.lastReplayLine = g_now - 999'999'999;
    {
        std::lock_guard lock(TheCameraCutText().mutex);
        TheCameraCutText().text = " pass 3 (9.5 m)";
    }
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    EXPECT_EQ(r.frames, 2u) << "not yet a second";
    EXPECT_EQ(log.Text().find("replay:"), std::string::npos);
    SetCounters(r);
    r.passMismatches = 4;
    g_now += 1;  // a second since the last line
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "replay: cameras not blended: pass 3 (9.5 m)\n"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(
                  text, "replay: 3 frames; per frame 10 uploads, 5 blended (2 spinning, 1 world, 1 camera not "
                        "blended), 2 unpaired, not replaced: 3 unchanged since last frame, 4 changed\n"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "replay: 5 live poses: 2 unpaired, 1 camera rejected, 1 no camera\n"),
              1u);
    EXPECT_EQ(test_support::Occurrences(text, "replay: 4 lists replayed with another pass's frame\n"), 1u);
    EXPECT_EQ(std::tuple(r.frames, r.uploads, r.unchanged, r.changed, r.stats.blended, r.stats.livePoses,
                         r.passMismatches),
              std::tuple(0u, 0u, 0u, 0u, 0u, 0u, 0u));
    EXPECT_EQ(r.lastReplayLine, g_now);
    EXPECT_TRUE(TheCameraCutText().text.empty());

    // The next second: no cuts, no live poses, no mismatches, no such lines;
    // a frame count of 0 would divide by 1.
    g_now += 1'000'000'000;
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "replay: 1 frames; per frame 0 uploads,"), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "replay: cameras not blended"), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "live poses:"), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "another pass's frame"), 1u);
}

TEST_F(ReplayStart, WithTheFlagOffNothingIsCountedOrWritten) {
    SetReplayClockForTesting(&TestNow);
    test_support::LogFileCapture log;
    g_now = 9'000'000'000;
    SetCounters(r);
    {
        std::lock_guard lock(TheCameraCutText().mutex);
        TheCameraCutText().text = " pass 1";
    }
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    EXPECT_EQ(std::tuple(r.frames, r.uploads, r.stats.blended, r.lastReplayLine), std::tuple(0u, 30u, 15u, 0));
    EXPECT_EQ(log.Text().find("replay:"), std::string::npos);
    EXPECT_EQ(TheCameraCutText().text, " pass 1");
}

TEST_F(ReplayStart, FilteredInfoLinesStillEmptyTheCutTextAndZeroTheCounters) {
    SetReplayClockForTesting(&TestNow);
    ScopedSwitch blend(FLAGS_log_blend_state_storage_(), true);
    test_support::LogFileCapture log;
    const base::LogLevel level = base::g_minimum_level.load();
    base::g_minimum_level.store(base::LogLevel::kWarning);
    g_now = 9'000'000'000;
    SetCounters(r);
    {
        std::lock_guard lock(TheCameraCutText().mutex);
        TheCameraCutText().text = " pass 1";
    }
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    base::g_minimum_level.store(level);
    EXPECT_TRUE(TheCameraCutText().text.empty());
    EXPECT_EQ(std::tuple(r.frames, r.uploads, r.stats.blended, r.lastReplayLine), std::tuple(0u, 0u, 0u, g_now));
    EXPECT_EQ(log.Text().find("replay:"), std::string::npos);
}

// The main thread's once-a-tick step restarts the replayed-constants log's
// count of frames in the tick, which the frame starts count up.
TEST_F(ReplayStart, TheReplayTickRestartsTheFramesInTheTick) {
    ScopedSwitch replayed(FLAGS_log_replayed_constants_storage_(), true);
    GetReplayedConstantsLog().framesInTick.store(5);
    BlendState_OnReplayTick();
    EXPECT_EQ(GetReplayedConstantsLog().framesInTick.load(), 0);
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    EXPECT_EQ(GetReplayedConstantsLog().framesInTick.load(), 2);
    ResetReplayLogsForTesting();
}

// The logs that look at the frame about to be replayed get the frame the
// hand-over has just given, not the one before.
TEST_F(ReplayStart, TheFrameLogsSeeTheNewFramesTickAndAmount) {
    ScopedSwitch moving(FLAGS_log_moving_products_storage_(), true);
    ScopedSwitch judder(FLAGS_log_cockpit_judder_storage_(), true);
    s.tickCounter = 6;
    DrawOn(2, 0.25f);
    BlendState_OnReplayFrameStartForPass(2);
    s.tickCounter = 7;
    DrawOn(3, 0.75f);
    BlendState_OnReplayFrameStartForPass(3);
    EXPECT_EQ(std::tuple(GetMovingProductsLog().tick, GetMovingProductsLog().amount), std::tuple(7u, 0.75f));
    EXPECT_EQ(std::tuple(GetCockpitJudderLog().tick, GetCockpitJudderLog().amount), std::tuple(7u, 0.75f));
    ResetReplayLogsForTesting();
}

// The frame start drives each replay-side log's step only under its flag.
struct DrivenLog {
    const char* name;
    kivo::cvar::BoolValue& (*flag)();
    uint64_t (*frames)();
};

class DrivenLogs : public ReplayStart, public testing::WithParamInterface<DrivenLog> {};

TEST_P(DrivenLogs, CountTheFrameOnlyWithTheirFlag) {
    const DrivenLog& c = GetParam();
    // No summary falls due (a summary restarts a log's window count).
    SetReplayClockForTesting(&TestNow);
    g_now = GetObjectExtrasLog().lastSummary;
    GetPixelOutcomesLog().lastSummary = g_now;
    const uint64_t before = c.frames();
    BlendState_OnReplayFrameStartForPass(kAnyPass);
    EXPECT_EQ(c.frames(), before);
    {
        ScopedSwitch on(c.flag(), true);
        BlendState_OnReplayFrameStartForPass(kAnyPass);
    }
    EXPECT_EQ(c.frames(), before + 1);
    ResetReplayLogsForTesting();
}

INSTANTIATE_TEST_SUITE_P(
    Logs, DrivenLogs,
    testing::Values(
        DrivenLog{"ObjectExtras", &FLAGS_log_object_extras_storage_,
                  [] { return uint64_t{GetObjectExtrasLog().frames}; }},
        DrivenLog{"OverlayUploads", &FLAGS_log_overlay_uploads_storage_,
                  [] { return GetOverlayUploadsLog().frame; }},
        DrivenLog{"PixelOutcomes", &FLAGS_log_pixel_outcomes_storage_,
                  [] { return GetPixelOutcomesLog().frameCounter; }},
        DrivenLog{"ReplayedConstants", &FLAGS_log_replayed_constants_storage_,
                  [] { return static_cast<uint64_t>(GetReplayedConstantsLog().framesInTick.load()); }}),
    [](const testing::TestParamInfo<DrivenLog>& info) { return std::string(info.param.name); });

// ---- Two threads ----

// The main thread publishes the frames of passes 1..n (three draws each, the
// amount naming the pass) and hands each pass's list to the render thread,
// which starts its replay with the frame start and notes the frame it got.
// With `lockstep` the main thread behaves as the frame wait does: it may
// draw pass N+1 while list N is replayed, but ends pass N+1 only after list
// N is done. Without it, the render thread falls behind on purpose.
struct TwoThreadRun {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t handedOver = 0;  // lists handed over: passes 1..handedOver
    uint64_t replayed = 0;    // lists whose replay is done
    std::vector<uint64_t> framePasses;  // per list replayed, its frame's pass
    std::vector<float> frameAmounts;
};

class TwoThreads : public ReplayStart {
protected:
    // The run of passes 1..passes, with log_blend_state and publishing by
    // tick; every list is replayed.
    void Run(uint64_t passes, bool lockstep) {
        ScopedSwitch blend(FLAGS_log_blend_state_storage_(), true);
        ScopedSwitch byTick(FLAGS_publish_by_tick_storage_(), true);
        std::thread render([&] {
            for (uint64_t list = 1; list <= passes; ++list) {
                {
                    std::unique_lock lock(run_.mutex);
                    run_.changed.wait(lock, [&] { return run_.handedOver >= list; });
                }
                if (!lockstep) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                BlendState_OnReplayFrameStartForPass(list);
                // The replay reads the frame as constant replay would.
                const uint64_t pass = r.currentFrame ? r.currentFrame->pass : 0;
                const float amount = r.currentFrame ? r.currentFrame->amount : -1.0f;
                std::lock_guard lock(run_.mutex);
                run_.framePasses.push_back(pass);
                run_.frameAmounts.push_back(amount);
                run_.replayed = list;
                run_.changed.notify_all();
            }
        });
        for (uint64_t pass = 1; pass <= passes; ++pass) {
            for (int draw = 0; draw < 3; ++draw) DrawOn(pass, static_cast<float>(pass) / 1024.0f);
            // The end of the pass: the list before this pass's must be done.
            std::unique_lock lock(run_.mutex);
            if (lockstep) run_.changed.wait(lock, [&] { return run_.replayed + 1 >= pass; });
            run_.handedOver = pass;
            run_.changed.notify_all();
        }
        render.join();
        ASSERT_EQ(run_.framePasses.size(), passes);
    }

    TwoThreadRun run_;
};

TEST_F(TwoThreads, EveryListReplaysWithItsOwnPassesFrameAndNoMismatchIsCounted) {
    constexpr uint64_t kPasses = 200;
    Run(kPasses, true);
    if (HasFatalFailure()) return;
    for (uint64_t list = 1; list <= kPasses; ++list) {
        EXPECT_EQ(run_.framePasses[list - 1], list);
        EXPECT_EQ(run_.frameAmounts[list - 1], static_cast<float>(list) / 1024.0f);
    }
    EXPECT_EQ(r.passMismatchesTotal, 0u);
}

TEST_F(TwoThreads, ARenderThreadHeldBackOnPurposeCountsMismatches) {
    constexpr uint64_t kPasses = 40;
    Run(kPasses, false);
    if (HasFatalFailure()) return;
    EXPECT_GT(r.passMismatchesTotal, 0u);
    for (uint64_t list = 1; list <= kPasses; ++list) {
        EXPECT_GE(run_.framePasses[list - 1], list) << "a late list gets the nearest newer frame";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pairing_test
