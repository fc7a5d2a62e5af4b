// The frame wait over the title's own wait (the engine's event faked): the
// pass kinds handed over, logic passes on the 30 Hz grid outside races and
// render-only passes in a race, the intro skip, the logic-pass hooks, the
// frame-time buckets and the registers it gives back.
#include <tuple>

#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using frame_pacing::GetFramePacer;

// What the render thread learns about one ended pass. The defaulted comparison lets whole
// sequences be checked with a single EXPECT_EQ.
struct Handed {
    bool logic;
    uint64_t pass;
    bool operator==(const Handed&) const = default;
};

class FrameWaitTest : public PacingWorld {
protected:
    FrameWaitTest() {
        // The render thread's side, as the title's wait meets it: it takes
        // the kind handed over for the list of the pass that has just ended.
        fakes_.BindBody(kEventWait, [this](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(Low(ctx.r3), kDoneEvent);
            EXPECT_EQ(guest::load_be<uint32_t>(base, Low(ctx.r4)), 0xFFFFFFFFu);
            // Read inside the wait, while the counter still names the pass that is ending. The
            // replay has to be started with that number first, since the two getters below answer
            // for the replay in progress.
            const uint64_t ended = frame_pacing::GameMessages_PassNumber();
            native::Renderer_OnReplayStart(ended);
            handed_.push_back({native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()});
            // Fake time that passes inside the title's wait, so a test can tell this span from
            // work before it and from the sleep after it.
            FakeClock::Advance(wait_ns_);
            ctx.r3 = 0x5A5A;
        });
    }
    // One pass of `work_ns` that draws the race or not, ended by the frame wait.
    bool Pass(bool race_drawn, int64_t work_ns = 0) {
        FakeClock::Advance(work_ns);
        // The draw has to be noted before the frame wait runs, because the wait judges the race
        // from it and then picks the next pass's kind.
        if (race_drawn) frame_pacing::GameMessages_NoteRaceDraw();
        PPCContext ctx = Context();
        ctx.r3 = kComponent;
        sub_820920D8(ctx, image_.base());
        // The kind of the pass the wait has just started, not of the one it ended. The entries in
        // handed_ describe the ended pass, so they trail these results by one.
        return frame_pacing::GameMessages_IsRenderOnlyPass();
    }
    std::vector<bool> Passes(int count, bool race_drawn, int64_t work_ns = 0) {
        std::vector<bool> kinds;
        for (int i = 0; i < count; ++i) kinds.push_back(Pass(race_drawn, work_ns));
        return kinds;
    }

    std::vector<Handed> handed_;
    int64_t wait_ns_ = 0;
};

TEST_F(FrameWaitTest, OutsideARaceEveryPassIsALogicPassOnTheTickGridWhateverTheCap) {
    ScopedMaxFps fps(240);
    // The later checks need a tick already released: each following pass works 1 ms and sleeps the
    // remaining kPeriod - 1 ms. The 240 cap would allow shorter frames, but outside a race it must
    // not add any.
    Pass(false);  // the first finds the tick due at once
    FakeClock::TakeSleeps();
    const int64_t first_tick = GetFramePacer().tick_start;
    EXPECT_EQ(Passes(30, false, 1'000'000), std::vector<bool>(30, false));
    EXPECT_EQ(FakeClock::TakeSleeps(), std::vector<int64_t>(30, kPeriod - 1'000'000));
    EXPECT_EQ(GetFramePacer().tick_start - first_tick, 30 * kPeriod) << "30 ticks in one second";
    EXPECT_EQ(GetFramePacer().late_ticks, 1) << "only the very first release";
    ASSERT_EQ(handed_.size(), 31u);
    for (uint64_t pass = 0; pass < handed_.size(); ++pass) EXPECT_EQ(handed_[pass], (Handed{true, pass}));
}

TEST_F(FrameWaitTest, TheFirstLogicPassThatDrawsTheRaceLetsItsOwnFrameWaitStartARenderOnlyPass) {
    test_support::ScopedSwitch changes(FLAGS_log_race_changes_storage_(), true);
    // Race state follows logic passes alone. The pass ended by Pass(true) is a logic pass that
    // drew the race, so the race begins; the next one ended is render-only, so its missing draw is
    // ignored.
    Pass(false);
    EXPECT_FALSE(frame_pacing::GameMessages_InRace());
    EXPECT_TRUE(Pass(true)) << "the race is judged at the end of the pass, before the next is chosen";
    EXPECT_TRUE(frame_pacing::GameMessages_InRace());
    EXPECT_TRUE(Pass(false)) << "a render-only pass that does not draw the race changes nothing";
    FakeClock::Advance(kPeriod);
    EXPECT_FALSE(Pass(false)) << "the tick is due";
    EXPECT_TRUE(frame_pacing::GameMessages_InRace());
    // The previous call started a logic pass, and this one ends it without a draw, which is what
    // leaves the race and counts it.
    EXPECT_FALSE(Pass(false)) << "a logic pass without the race's draw leaves the race";
    EXPECT_FALSE(frame_pacing::GameMessages_InRace());
    EXPECT_EQ(frame_pacing::GameMessages_RacesLeft(), 1u);
}

TEST_F(FrameWaitTest, InARaceWithoutACapRenderOnlyPassesFillTheTickAndHandOverTheirKinds) {
    Pass(false);
    EXPECT_TRUE(Pass(true)) << "enters the race";
    handed_.clear();
    FakeClock::TakeSleeps();
    // 10 ms of work a pass: the tick at 33.3 ms is found due by the fourth;
    // released 6.7 ms late it keeps its phase.
    EXPECT_EQ(Passes(6, true, 10'000'000), (std::vector<bool>{true, true, true, false, true, true}));
    EXPECT_TRUE(FakeClock::TakeSleeps().empty()) << "without a cap render-only passes do not sleep";
    // Pass 2 was started by the call that entered the race, which is why the list opens with it
    // and the logic pass started fourth shows up fifth, as pass 6.
    EXPECT_EQ(handed_, (std::vector<Handed>{{false, 2}, {false, 3}, {false, 4}, {false, 5}, {true, 6}, {false, 7}}));
    EXPECT_EQ(GetFramePacer().next_tick, kStart + 2 * kPeriod);
    EXPECT_EQ(GetFramePacer().late_ticks, 1) << "only the very first release";
    uint64_t logic = 0, render_only = 0;
    frame_pacing::GameMessages_PassCounts(logic, render_only);
    // Counts the passes started by the eight waits, so pass 0, which was running before the first
    // wait, is in neither number.
    EXPECT_EQ(std::tuple(logic, render_only), std::tuple(2u, 6u));
}

TEST_F(FrameWaitTest, AtSixtyFramesASecondARaceAlternatesRenderOnlyAndLogicPasses) {
    ScopedMaxFps fps(60);
    Pass(false);
    EXPECT_TRUE(Pass(true));
    EXPECT_EQ(FakeClock::TakeSleeps(), std::vector<int64_t>{16'666'666}) << "the first slot after the tick";
    // 1 ms of work a pass: the second slot ends 1 ns before the tick, so it
    // is a frame; the tick is then found due.
    EXPECT_EQ(Passes(4, true, 1'000'000), (std::vector<bool>{true, false, true, false}));
    // Slots run from the last release, ticks from the grid. The logic pass starts 999'999 ns after
    // its tick, so its slot ends 50'999'998 ns after the first tick. After 1 ms more work a
    // further slot would pass the second tick at 66'666'666 ns, so the wait sleeps just the
    // 14'666'668 ns left and releases a logic pass.
    EXPECT_EQ(FakeClock::TakeSleeps(), (std::vector<int64_t>{15'666'666, 15'666'666, 14'666'668}));
}

TEST_F(FrameWaitTest, WithTheIntroSkipPassesBeforeTheFirstRaceDoNotWaitAndAreNeverLate) {
    test_support::ScopedSwitch skip(FLAGS_skip_intro_storage_(), true);
    FakeClock::TakeSleeps();
    EXPECT_EQ(Passes(5, false, 1'000'000), std::vector<bool>(5, false));
    EXPECT_TRUE(FakeClock::TakeSleeps().empty());
    EXPECT_EQ(std::tuple(GetFramePacer().late_ticks, GetFramePacer().grid_restarts), std::tuple(0, 0));
    EXPECT_TRUE(Pass(true)) << "enters a race";
    // A whole period goes by in the race, so the tick is due and the pass started is a logic pass;
    // ending that one without a draw is what leaves the race.
    FakeClock::Advance(kPeriod);
    EXPECT_FALSE(Pass(false));
    FakeClock::TakeSleeps();
    EXPECT_FALSE(Pass(false)) << "leaves the race";
    // No work was done since the last release, so the sleep is one full period. Having left a race
    // does not bring back the unpaced passes of the intro.
    EXPECT_EQ(FakeClock::TakeSleeps(), std::vector<int64_t>{kPeriod}) << "the grid from the first race on";
}

TEST_F(FrameWaitTest, TheLogicPassHooksRunBeforeTheTickIsReleasedAndOnlyBeforeLogicPasses) {
    // Static so that the captureless hooks can reach it, and therefore cleared at the start of
    // each run.
    static std::vector<std::string> steps;
    steps.clear();
    frame_pacing::PassHooks& hooks = frame_pacing::InstalledPassHooks();
    // The tick count is stored in the step: 0 shows that the hook ran before the first release
    // raised it.
    hooks.on_logic_pass_start = [] { steps.push_back("logic pass start " + std::to_string(GetFramePacer().ticks)); };
    hooks.on_replay_tick = [] { steps.push_back("replay tick " + std::to_string(GetFramePacer().ticks)); };
    hooks.menu_selection_scan_on_pass_start = [](uint8_t*, bool render_only, bool paused, uint32_t listener0) {
        steps.push_back(std::string("pass start ") + (render_only ? "render-only" : "logic") +
                        (paused ? " paused " : " ") + std::to_string(listener0) + " pass " +
                        std::to_string(frame_pacing::GameMessages_PassNumber()));
    };
    frame_pacing::GameMessages_SetInputListener0(77);
    Pass(false);
    Pass(true);
    frame_pacing::GameMessages_LatchPause();
    Pass(true);
    // The scan hook runs for both kinds and already sees the new pass's number, while the two
    // logic-pass hooks leave no entry for passes 2 and 3.
    EXPECT_EQ(steps, (std::vector<std::string>{"logic pass start 0", "replay tick 0", "pass start logic 77 pass 1",
                                               "pass start render-only 77 pass 2",
                                               "pass start render-only paused 77 pass 3"}));
}

TEST_F(FrameWaitTest, RegistersComeBackWithR1AsItCameAndR3AsTheTitlesWaitLeftIt) {
    PPCContext ctx = Context();
    // A stack pointer chosen by the test, so that a wait which moves r1 for its own frame and does
    // not restore it is noticed.
    ctx.r1 = test_support::kStackTop - 0x200;
    const uint64_t r1 = ctx.r1;
    ctx.r3 = kComponent;
    sub_820920D8(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(Low(ctx.r3), 0x5A5Au);
}

TEST_F(FrameWaitTest, WithFrameTimesEachSpanGoesToItsBucket) {
    test_support::ScopedSwitch times(FLAGS_log_frame_times_storage_(), true);
    frame_pacing::FrameTimes& record = frame_pacing::GetFrameTimes();
    wait_ns_ = 3'000'000;
    Pass(false);  // no mark yet: no work bucket
    // 2 ms of work and 3 ms in the title's wait leave kPeriod - 5 ms to sleep. The first pass had
    // its tick due at once, yet it still adds an entry to the frame cap bucket, hence the count of
    // 2.
    Pass(false, 2'000'000);
    std::lock_guard lock(record.lock);
    const auto& b = record.buckets;
    EXPECT_EQ(std::tuple(b[0].count, b[0].total_ms), std::tuple(1, 2.0)) << "the work since the last frame wait";
    EXPECT_EQ(std::tuple(b[2].count, b[2].total_ms), std::tuple(2, 6.0));
    EXPECT_EQ(std::tuple(b[3].count, b[3].worst_ms), std::tuple(2, (kPeriod - 5'000'000) / 1'000'000.0))
        << "the sleep to the tick";
    EXPECT_EQ(b[1].count, 0);
    EXPECT_TRUE(record.marked);
    // The mark is set when the frame wait ends, so the next work span starts exactly where the
    // sleep stopped.
    EXPECT_EQ(record.mark, FakeClock::Now());
}

TEST_F(FrameWaitTest, WithoutTheFlagNothingIsTimed) {
    frame_pacing::FrameTimes& record = frame_pacing::GetFrameTimes();
    Passes(3, false, 1'000'000);
    std::lock_guard lock(record.lock);
    for (const auto& bucket : record.buckets) EXPECT_EQ(bucket.count, 0);
    EXPECT_FALSE(record.marked);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

class RaceDrawTest : public PacingWorld {
protected:
    static constexpr uint32_t kRaceDraw = 0x8215B4F8, kCaller = test_support::kScratch + 0x6000;
    static constexpr uint32_t kRaceData = test_support::kScratch + 0x100000;

    void Draw() {
        PPCContext ctx = Context();
        // The pause signs include a word at r31 + 588, so the draw is called with the caller's r31
        // pointing at scratch memory the test controls.
        ctx.r31 = kCaller;
        sub_8215B4F8(ctx, image_.base());
    }
};

TEST_F(RaceDrawTest, RunsTheTitlesDrawAndMakesTheEndOfTheLogicPassARace) {
    fakes_.BindBody(kRaceDraw);
    Draw();
    EXPECT_EQ(fakes_.CallCount(kRaceDraw), 1u);
    // Ends the pass directly, without the frame wait: the draw alone just leaves a note, and it
    // becomes a race here.
    frame_pacing::GameMessages_OnPassFinished();
    EXPECT_TRUE(frame_pacing::GameMessages_InRace());
}

TEST_F(RaceDrawTest, WithTheInputLogThePauseSignsAreLoggedWhenTheyChange) {
    test_support::LogFileCapture log;
    test_support::ScopedSwitch input(FLAGS_log_input_storage_(), true);
    fakes_.BindBody(kRaceDraw);
    // The three words lie 592 bytes apart, one in each of three consecutive records, at the same
    // offset 588 as the word read through r31.
    image_.Write<uint32_t>(0x826BAE4C, 0x11);
    image_.Write<uint32_t>(0x826BB09C, 0x22);
    image_.Write<uint32_t>(0x826BB2EC, 0x33);
    image_.Write<uint32_t>(0x826C5B2C, 0);  // no race data: the mode reads FFFFFFFF
    image_.Write<uint32_t>(kCaller + 588, 0x44);
    Draw();
    // Same signs as the draw before, so it must add no line; the third draw changes the mode from
    // FFFFFFFF to 3 and adds the second.
    Draw();
    image_.Write<uint32_t>(0x826C5B2C, kRaceData);
    image_.Write<uint32_t>(kRaceData + 670448, 3);
    Draw();
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "input pause signs: pass 0 logic: record0+588 00000011 record1 00000022 "
                                              "record2 00000033 mode FFFFFFFF r31 40006000 r31+588 00000044"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "mode 3 r31"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "input pause signs"), 2u) << "only on a change";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
