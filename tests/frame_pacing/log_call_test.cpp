// The call logger of translated code: while paused it writes each call with
// its label, return address and r3 to r6, and keeps the pause-movie log's
// call window open through the 12 passes after the call.
#include "debug/log_call.h"

#include <gtest/gtest.h>

#include <string>

#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

constexpr const char* kLabel = "8211DAC8 start animation";

class LogCallTest : public PacingWorld {
protected:
    LogCallTest() { debug::PauseMovieLog_Reset(); }
    ~LogCallTest() override { debug::PauseMovieLog_Reset(); }

    // Passes up to `number`, each paused while paused_ is set.
    void PassTo(uint64_t number, bool render_only = true) {
        while (GameMessages_PassNumber() < number) {
            if (paused_) GameMessages_LatchPause();
            GameMessages_SetRenderOnlyPass(render_only);
        }
    }
    void Call(uint64_t r3 = 0) {
        PPCContext ctx = Context();
        ctx.r3 = r3;
        ctx.r4 = 0x40010000;
        ctx.r5 = 0xFFFFFFFF80001234ull;
        ctx.r6 = 7;
        ctx.lr = 0x82345678;
        debug::LogCall(kLabel, ctx);
    }
    size_t Count(const std::string& part) const { return test_support::Occurrences(log_.Text(), part); }

    bool paused_ = true;
    test_support::LogFileCapture log_;
    test_support::ScopedSwitch logging_{FLAGS_log_pause_movie_storage_(), true};
};

TEST_F(LogCallTest, APausedCallIsWrittenWithTheLowHalvesOfItsRegisters) {
    PassTo(1, false);
    PassTo(3);
    Call(0x123456789ABCDEF0ull);
    EXPECT_NE(log_.Text().find("pause movie call: tick 1 pass 3 render-only 8211DAC8 start animation from 82345678: "
                               "r3 9ABCDEF0 r4 40010000 r5 80001234 r6 00000007\n"),
              std::string::npos)
        << log_.Text();
}

TEST_F(LogCallTest, EachCallKeepsTheWindowOpenTwelvePassesPastIt) {
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted()) << "closed at start";
    PassTo(100);
    Call();
    PassTo(105);
    Call();
    PassTo(117);
    EXPECT_TRUE(debug::PauseMovieLog_TracksWanted());
    PassTo(118);
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
    PassTo(130);
    Call();
    PassTo(142);
    EXPECT_TRUE(debug::PauseMovieLog_TracksWanted());
    PassTo(143);
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
}

TEST_F(LogCallTest, ACallWhileRunningWritesNothingAndLeavesTheWindow) {
    PassTo(10);
    Call();
    paused_ = false;
    PassTo(20);
    Call();  // would open the window to pass 32
    paused_ = true;
    PassTo(23);
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
    EXPECT_EQ(Count("pause movie call:"), 1u) << log_.Text();
}

TEST_F(LogCallTest, WithTheFlagClearNothingIsWrittenOrOpened) {
    test_support::ScopedSwitch off(FLAGS_log_pause_movie_storage_(), false);
    PassTo(5);
    Call();
    test_support::ScopedSwitch on(FLAGS_log_pause_movie_storage_(), true);
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
    EXPECT_EQ(Count("pause movie call:"), 0u) << log_.Text();
}

// 400 lines per 2-second window, shared with the pause-movie log's update
// lines; a call whose line is dropped still moves the window on.
TEST_F(LogCallTest, TheLineBudgetIsSharedWithTheUpdateLinesAndDroppedCallsStillCount) {
    PassTo(1);
    for (int i = 0; i < 399; ++i) Call();
    debug::PauseMovieLog_After(image_.base(), 0x40010000, 0x82100000, "not replayed", -1);
    EXPECT_EQ(Count("pause movie update:"), 1u) << "the 400th line";
    PassTo(50);
    Call();  // the 401st: dropped
    EXPECT_EQ(Count("pause movie call:"), 399u);
    PassTo(62);
    EXPECT_TRUE(debug::PauseMovieLog_TracksWanted()) << "opened by the dropped call";
    FakeClock::Advance(2'000'000'000);
    Call();
    EXPECT_EQ(Count("pause movie call:"), 400u) << "a new window";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
