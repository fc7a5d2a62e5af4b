// The frame-time record: durations into their buckets, and the 2-second line
// with each bucket's average, worst and count and the replay's per-frame
// blending and upload times.
#include "frame_pacing/frame_times.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_clock.h"
#include "interpolation/recording_hooks.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

constexpr int64_t kStart = 7'000'000'000;

// Kept at namespace scope because the taker is handed over as a plain function pointer and cannot
// carry state. The exchange returns the totals and zeroes them in one step, so a test can tell
// from a zero here that the line took them.
frame_pacing::ReplayTimes replay_times{};
frame_pacing::ReplayTimes TakeReplayTimes() { return std::exchange(replay_times, {}); }

class FrameTimesTest : public testing::Test {
protected:
    FrameTimesTest() : clock_(kStart) {
        ResetFrameTimesForTesting();
        SetReplayTimesTaker(&TakeReplayTimes);
    }
    // A null taker puts back the built-in source, the constant replay's totals, so the next test
    // does not call into this one's variable.
    ~FrameTimesTest() override {
        SetReplayTimesTaker(nullptr);
        ResetFrameTimesForTesting();
    }
    // The text of the last frame-time line, without its stamp.
    std::string LastLine() const {
        const std::string text = log_.Text();
        const size_t at = text.rfind("frame times (ms):");
        if (at == std::string::npos) return "";
        // With no newline after the line, find gives npos; the length is then huge and substr cuts
        // it at the end of the text.
        return text.substr(at, text.find('\n', at) - at);
    }

    FakeClock clock_;
    test_support::LogFileCapture log_;
    // Bound before the constructor's body runs, so the reset there has to clear this same object
    // in place.
    FrameTimes& times_ = GetFrameTimes();
};

TEST_F(FrameTimesTest, TheLineGivesEachBucketAndDividesTheReplayTimesByOneForASingleList) {
    // 1.5 ms and 2.5 ms sum to 4.0 over 2 entries: 2.00 on average, with 2.50 the worst. The
    // replay times are divided by the count of render thread draws, here 1, so 3 ms and 1 ms print
    // unchanged.
    times_.Add(kLogicPassWork, 1'500'000);
    times_.Add(kLogicPassWork, 2'500'000);
    times_.Add(kRenderThreadDraw, 4'000'000);
    replay_times = {3'000'000, 1'000'000};
    times_.WriteLineIfDue(kStart + 2'000'000'000);
    EXPECT_EQ(LastLine(),
              "frame times (ms): | logic pass work 2.00 avg 2.50 worst (2) | render-only pass work 0.00 avg 0.00 "
              "worst (0) | wait for render thread 0.00 avg 0.00 worst (0) | frame cap 0.00 avg 0.00 worst (0) | "
              "render thread draw 4.00 avg 4.00 worst (1) | render thread draw CPU 0.00 avg 0.00 worst (0) | present "
              "0.00 avg 0.00 worst (0) | per frame: blending 3.00, constant uploads 1.00");
}

TEST_F(FrameTimesTest, WithoutATakerOfItsOwnTheLineTakesTheConstantReplaysTotals) {
    SetReplayTimesTaker(nullptr);
    int64_t blending = 0, upload = 0;
    interpolation::BlendState_TakeReplayTimes(blending, upload);  // whatever earlier runs left
    // The replay total contains the uploads, and the line shows blending without them: 5 ms less 2
    // ms is 3.00, over one draw.
    interpolation::BlendState_AddReplayTime(5'000'000);
    interpolation::BlendState_AddUploadTime(2'000'000);
    times_.Add(kRenderThreadDraw, 1'000'000);
    times_.WriteLineIfDue(kStart + 2'000'000'000);
    EXPECT_NE(LastLine().find("per frame: blending 3.00, constant uploads 2.00"), std::string::npos) << LastLine();
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    EXPECT_EQ(blending + upload, 0) << "the line took both totals";
}

TEST_F(FrameTimesTest, WithTwoOrMoreListsTheReplayTimesArePerList) {
    // Four draws stand for four lists: 8 ms / 4 is 2.00 and 2 ms / 4 is 0.50.
    for (int i = 0; i < 4; ++i) times_.Add(kRenderThreadDraw, 1'000'000);
    times_.Add(kPresent, 333'333);
    replay_times = {8'000'000, 2'000'000};
    times_.WriteLineIfDue(kStart + 2'000'000'000);
    const std::string line = LastLine();
    EXPECT_NE(line.find("| present 0.33 avg 0.33 worst (1)"), std::string::npos) << line;
    EXPECT_NE(line.find("per frame: blending 2.00, constant uploads 0.50"), std::string::npos) << line;
}

TEST_F(FrameTimesTest, TheLineComesEveryTwoSecondsAndEmptiesTheBuckets) {
    times_.Add(kFrameCap, 5'000'000);
    // One nanosecond short of two seconds from the clock's start; the due time itself already
    // counts as due.
    times_.WriteLineIfDue(kStart + 1'999'999'999);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "frame times"), 0u);
    times_.WriteLineIfDue(kStart + 2'000'000'000);
    EXPECT_NE(LastLine().find("| frame cap 5.00 avg 5.00 worst (1)"), std::string::npos);
    times_.Add(kFrameCap, 1'000'000);
    times_.WriteLineIfDue(kStart + 3'999'999'999);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "frame times"), 1u) << "2 s from the last line";
    times_.WriteLineIfDue(kStart + 4'000'000'000);
    EXPECT_NE(LastLine().find("| frame cap 1.00 avg 1.00 worst (1)"), std::string::npos) << "the worst restarted";
}

TEST_F(FrameTimesTest, FilteredInfoLinesStillTakeTheReplayTimesAndEmptyTheBuckets) {
    times_.Add(kPresent, 1'000'000);
    replay_times = {5, 5};
    // The level is process-wide, so it is saved and put back before the checks. Taking and
    // emptying must not hang on the line being written, or the next visible line would cover more
    // than its own two seconds.
    const base::LogLevel before = base::g_minimum_level.load();
    base::g_minimum_level.store(base::LogLevel::kWarning);
    times_.WriteLineIfDue(kStart + 2'000'000'000);
    base::g_minimum_level.store(before);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "frame times"), 0u);
    EXPECT_EQ(replay_times.blending_ns, 0);
    std::lock_guard lock(times_.lock);
    EXPECT_EQ(times_.buckets[kPresent].count, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
