// The frame pacer on a fake clock: the 30 Hz grid, late ticks and grid
// restarts, the frame cap, the tick's progress and the rates line.
#include "frame_pacing/frame_pacer.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_clock.h"
#include "frame_pacing/flags.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using frame_pacing::FramePacer;
using frame_pacing::kTickPeriod;

// Drives a FramePacer by hand: a test sets the deadline and the fake clock, makes one call, then
// reads the counters, the next deadline or the noted sleeps. OnTickReleased moves the deadline and
// counts the tick, the waits sleep towards it, and OnFrameStarted counts frames and writes the
// rates line. The start time is well above zero, so a pacer whose next tick is still 0 is long
// overdue.
constexpr int64_t kStart = 5'000'000'000;

// Sets the frame cap for one scope and puts the earlier value back, since the flag is shared by
// every test in the process.
class ScopedMaxFps {
public:
    explicit ScopedMaxFps(int32_t value) : before_(FLAGS_max_fps_storage_().get()) {
        FLAGS_max_fps_storage_().set(value);
    }
    ~ScopedMaxFps() { FLAGS_max_fps_storage_().set(before_); }

private:
    int32_t before_;
};

class FramePacerTest : public testing::Test {
protected:
    FramePacerTest() : clock_(kStart) {}
    // The pacer just after a tick released on time at kStart.
    void ReleasedAt(int64_t now) {
        // Setting the deadline to the release time makes the release exactly on time, so the
        // following deadline is now plus one period.
        pacer_.next_tick = now;
        FakeClock::Set(now);
        pacer_.OnTickReleased();
        // The setup's own release counted one tick, so the counters are cleared for the test to
        // start from zero.
        pacer_.late_ticks = pacer_.grid_restarts = pacer_.ticks = 0;
    }

    // Declared before the pacer, so the fake clock is installed before the pacer is built and
    // outlives it.
    FakeClock clock_;
    FramePacer pacer_;
};

struct ReleaseCase {
    const char* name;
    int64_t after_deadline;  // ns between the deadline and the release
    int32_t late;
    int32_t restarts;
    // The new deadline is normally the old one plus a period, so a late release leaves less than a
    // period and an early one more.
    int64_t next_tick_after_release;  // ns from the release
};

class TickRelease : public FramePacerTest, public testing::WithParamInterface<ReleaseCase> {};

// Two limits are tested on both sides: more than a quarter period counts as late, and more than a
// whole period also restarts the grid. A release 8'333'333 ns after the deadline is still on time,
// one at 8'333'334 is late.
TEST_P(TickRelease, CountsLateTicksAndRestartsTheGridOnlyAfterAWholeMissedPeriod) {
    const ReleaseCase& c = GetParam();
    pacer_.next_tick = kStart;
    FakeClock::Set(kStart + c.after_deadline);
    pacer_.OnTickReleased();
    EXPECT_EQ(pacer_.late_ticks, c.late);
    EXPECT_EQ(pacer_.grid_restarts, c.restarts);
    EXPECT_EQ(pacer_.ticks, 1);
    // The tick starts at the real release, not at its deadline, even when the grid keeps its
    // phase.
    EXPECT_EQ(pacer_.tick_start, kStart + c.after_deadline);
    EXPECT_EQ(pacer_.next_tick - (kStart + c.after_deadline), c.next_tick_after_release);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickRelease,
    testing::Values(ReleaseCase{"OnTimeKeepsThePhase", 0, 0, 0, kTickPeriod},
                    ReleaseCase{"AQuarterPeriodLateIsNotLate", 8'333'333, 0, 0, kTickPeriod - 8'333'333},
                    ReleaseCase{"OneNanosecondMoreIsLate", 8'333'334, 1, 0, kTickPeriod - 8'333'334},
                    ReleaseCase{"AWholePeriodLateKeepsTheGridWithTheNewDeadlineNow", kTickPeriod, 1, 0, 0},
                    ReleaseCase{"OneNanosecondMoreRestartsTheGridFromTheRelease", kTickPeriod + 1, 1, 1, kTickPeriod},
                    ReleaseCase{"ReleasedBeforeTheDeadline", -1'000'000, 0, 0, kTickPeriod + 1'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramePacerTest, AReleaseThatLeavesTheDeadlineNowMakesTheNextFrameWaitReturnTheTickAtOnce) {
    pacer_.next_tick = kStart;
    // Exactly one period late is not enough for a restart, so the new deadline is kStart plus a
    // period, which is this very moment.
    FakeClock::Set(kStart + kTickPeriod);
    pacer_.OnTickReleased();
    // False means that the tick is due, true that there is room for a render-only frame first.
    EXPECT_FALSE(pacer_.WaitForNextFrame());
    EXPECT_TRUE(FakeClock::TakeSleeps().empty());
}

TEST_F(FramePacerTest, TheFirstReleaseOfAFreshPacerIsLateAndRestartsTheGrid) {
    EXPECT_FALSE(pacer_.WaitForNextFrame()) << "next tick 0 is due at once";
    pacer_.OnTickReleased();
    EXPECT_EQ(pacer_.late_ticks, 1);
    // The deadline is 5 seconds past, about 150 periods, yet this counts as one late tick and one
    // restart. The missed periods are not caught up.
    EXPECT_EQ(pacer_.grid_restarts, 1);
    EXPECT_EQ(pacer_.next_tick, kStart + kTickPeriod);
}

struct FrameCase {
    const char* name;
    int32_t max_fps;
    int64_t frame_started;  // ns after the release
    int64_t now;            // ns after the release
    // The value WaitForNextFrame must return.
    bool render_only;
    int64_t slept;  // 0: no sleep
};

class FrameCap : public FramePacerTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameCap, SleepsToTheFrameSlotOrToTheTick) {
    const FrameCase& c = GetParam();
    ScopedMaxFps fps(c.max_fps);
    ReleasedAt(kStart);
    // Set after ReleasedAt, because the frame's slot is measured from this start and not from the
    // release.
    pacer_.frame_start = kStart + c.frame_started;
    FakeClock::Set(kStart + c.now);
    FakeClock::TakeSleeps();
    EXPECT_EQ(pacer_.WaitForNextFrame(), c.render_only);
    const std::vector<int64_t> sleeps = FakeClock::TakeSleeps();
    // An empty list is stricter than a sleep of zero: a call to sleep for 0 ns would be noted and
    // fail here.
    if (c.slept == 0) {
        EXPECT_TRUE(sleeps.empty());
    } else {
        EXPECT_EQ(sleeps, std::vector<int64_t>{c.slept});
    }
}

// At 60 the interval is 1'000'000'000 / 60 = 16'666'666 ns, so 4 ms into the frame 12'666'666
// remain. A slot that falls on the tick gives way to it; one that falls 1 ns earlier is still a
// frame, after a sleep of 9'999'999. At 7 the interval is 142'857'142 ns, far past the tick, so
// the wait ends at the tick after one period.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCap,
    testing::Values(FrameCase{"NoCapMeansTheNextFrameAtOnce", 0, 0, 1'000, true, 0},
                    FrameCase{"ANegativeCapIsNoCap", -30, 0, 1'000, true, 0},
                    FrameCase{"At60TheSlotIsSixteenMillisecondsFromTheFrameStart", 60, 0, 4'000'000, true,
                              16'666'666 - 4'000'000},
                    FrameCase{"ASlotAlreadyPassedIsNoSleep", 60, 0, 20'000'000, true, 0},
                    FrameCase{"ASlotExactlyOnTheTickWaitsForTheTick", 60, kTickPeriod - 16'666'666,
                              kTickPeriod - 10'000'000, false, 10'000'000},
                    FrameCase{"ASlotOneNanosecondBeforeTheTickIsAFrame", 60, kTickPeriod - 16'666'667,
                              kTickPeriod - 10'000'000, true, 10'000'000 - 1},
                    FrameCase{"ADueTickNeedsNoSleepWhateverTheCap", 60, 0, kTickPeriod, false, 0},
                    FrameCase{"At1000TheIntervalIsAWholeMillisecond", 1000, 0, 0, true, 1'000'000},
                    FrameCase{"At7TheIntervalIsTruncatedAndPastTheTick", 7, 0, 0, false, kTickPeriod}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramePacerTest, OutsideTheFrameWaitTheTickWaitSleepsToTheDeadline) {
    ReleasedAt(kStart);
    FakeClock::TakeSleeps();
    FakeClock::Set(kStart + 3'000'000);
    pacer_.WaitForNextTick();
    EXPECT_EQ(FakeClock::TakeSleeps(), std::vector<int64_t>{kTickPeriod - 3'000'000});
    // The first sleep moved the fake clock to the deadline, and waiting does not move the deadline
    // itself; that takes a release.
    pacer_.WaitForNextTick();
    EXPECT_TRUE(FakeClock::TakeSleeps().empty()) << "a passed deadline returns at once";
}

struct ProgressCase {
    const char* name;
    int64_t elapsed;
    float progress;
};

class TickProgress : public FramePacerTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(TickProgress, IsTheSinglePrecisionShareOfThePeriodClampedToOne) {
    ReleasedAt(kStart);
    FakeClock::Set(kStart + GetParam().elapsed);
    // Compared exactly, without a tolerance, so the expected values must be formed in the same
    // single precision as the pacer's.
    EXPECT_EQ(pacer_.TickProgress(), GetParam().progress);
}

// Between 2^24 and 2^25 a float holds just the even integers, and a tie goes to the even mantissa.
// So 33'333'329 becomes 33'333'328, while 33'333'331 becomes 33'333'332, the same float as the
// period, and progress reaches 1 slightly before the tick is due. The half-way value lies below
// 2^24 and is exact.
INSTANTIATE_TEST_SUITE_P(Cases, TickProgress,
                         testing::Values(ProgressCase{"ZeroRightAfterTheRelease", 0, 0.0f},
                                         ProgressCase{"HalfWay", 16'666'666, 16'666'666.0f / 33'333'332.0f},
                                         ProgressCase{"JustBelowOneAt33333329", 33'333'329,
                                                      33'333'328.0f / 33'333'332.0f},
                                         ProgressCase{"OneFrom33333331", 33'333'331, 1.0f},
                                         ProgressCase{"NeverAboveOneWhenOverdue", 100'000'000, 1.0f},
                                         ProgressCase{"NeverBelowZeroBeforeTheRelease", -5, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class RatesLine : public FramePacerTest {
protected:
    // The clock moves after each start, so the last frame begins one step before the time at which
    // this returns.
    void Frames(int count, int64_t apart) {
        for (int i = 0; i < count; ++i) {
            pacer_.OnFrameStarted();
            FakeClock::Advance(apart);
        }
    }
    test_support::LogFileCapture log_;
};

TEST_F(RatesLine, IsWrittenOnceASecondWithTheCountersThenRestartsThem) {
    test_support::ScopedSwitch fps(FLAGS_log_fps_storage_(), true);
    pacer_.last_rates_line = kStart;
    pacer_.late_ticks = 2;
    pacer_.grid_restarts = 1;
    pacer_.ticks = 30;
    // The 59th frame starts after 58 steps of 16'666'666 ns, at 966'666'628 ns.
    Frames(59, 1'000'000'000 / 60);  // the 59th frame starts before the second is up
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "fps "), 0u);
    FakeClock::Set(kStart + 1'000'000'000);
    // The 60th frame starts exactly one second after the last line, which is enough, and it is
    // included in the count it reports.
    Frames(1, 0);
    EXPECT_NE(log_.Text().find("fps 60 ticks/s 30 (late 2, grid restarts 1)"), std::string::npos) << log_.Text();
    EXPECT_EQ(std::tuple(pacer_.frames, pacer_.ticks, pacer_.late_ticks, pacer_.grid_restarts), std::tuple(0, 0, 0, 0));
    // The clock stands still here, so these frames fall within the second that has just begun.
    Frames(3, 0);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "fps "), 1u) << "at most once a second";
}

TEST_F(RatesLine, WithoutTheFlagNothingIsWrittenAndTheCountersGrow) {
    pacer_.last_rates_line = kStart;
    // Ten seconds of frames, enough for several lines if the flag were on. Nothing restarts the
    // counters, so all 100 frames remain counted.
    Frames(100, 100'000'000);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "fps "), 0u);
    EXPECT_EQ(pacer_.frames, 100);
}

TEST_F(RatesLine, FilteredInfoLinesStillRestartTheCounters) {
    test_support::ScopedSwitch fps(FLAGS_log_fps_storage_(), true);
    const base::LogLevel before = base::g_minimum_level.load();
    // Drops the info line while the rates are still due. The level is global, so the earlier one
    // is put back before the checks, where a failure could not skip it.
    base::g_minimum_level.store(base::LogLevel::kWarning);
    pacer_.last_rates_line = kStart - 2'000'000'000;
    pacer_.ticks = 7;
    pacer_.OnFrameStarted();
    base::g_minimum_level.store(before);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "fps "), 0u);
    // The time of the last line becomes the current clock, not the old time plus a second, so a
    // long gap does not lead to a burst of lines. The frame just started is cleared with the rest.
    EXPECT_EQ(std::tuple(pacer_.frames, pacer_.ticks, pacer_.last_rates_line), std::tuple(0, 0, kStart));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
