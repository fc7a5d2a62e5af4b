// The pause-movie log's track lines: values read by the track's kind, the
// signed difference, the moving targets an adding track adds (at most 16)
// and the setting tracks written only on them.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

// Drives the pause-movie log directly and checks the text it leaves in a captured log file. The
// fixture puts the log into a known state, a paused logic pass with logging switched on, and each
// test then feeds it track or skip calls and searches the captured text. The last test reads no
// text: it steps through passes and asks whether tracks are wanted. The log's state outlives a
// test, so it is reset both before and after each one.
constexpr uint32_t kMovie = 0x40010000, kNode = 0x40030000;

// Track takes raw 32-bit words, so a float case must hand over its bit pattern: a plain conversion
// would turn 1.5f into 1.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class PauseMovieTracksTest : public PacingWorld {
protected:
    // The members are built before this body runs, so capture and switch are already in place. The
    // pause is latched before the pass is set because the pass takes up the latch; this first pass
    // is the "pass 1 logic" the expected lines name.
    PauseMovieTracksTest() {
        debug::PauseMovieLog_Reset();
        frame_pacing::GameMessages_LatchPause();
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
    }
    ~PauseMovieTracksTest() override { debug::PauseMovieLog_Reset(); }
    void Track(bool adds, uint32_t target, uint32_t before, uint32_t now, uint32_t kind = 1) {
        debug::PauseMovieLog_Track(kMovie, kNode, 5, kind, adds, target, before, now, false);
    }

    test_support::LogFileCapture log_;
    test_support::ScopedSwitch logging_{FLAGS_log_pause_movie_storage_(), true};
};

// One row of before and now words with the text they must give. Kind 0 reads the words as floats,
// kinds 1 and 2 as signed integers. The difference wraps at 32 bits: 0x80000000 - 0x7FFFFFFF is 1,
// hence "+1" although the value printed falls.
struct ValueCase {
    const char* name;
    uint32_t kind, before, now;
    const char* text;
};

class PauseMovieTrackValues : public PauseMovieTracksTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(PauseMovieTrackValues, PrintTheWordsByKindWithASignedDifference) {
    const ValueCase& c = GetParam();
    Track(true, kNode + 0x44, c.before, c.now, c.kind);
    // The bracketed offset is target minus node in hex, so kNode + 0x44 prints as (+44).
    const std::string expected = fmt::format(
        "pause movie track: tick 1 pass 1 logic movie {:08X} adds property 5 type {} node {:08X} target "
        "{:08X} (+44) {}\n",
        kMovie, c.kind, kNode, kNode + 0x44, c.text);
    EXPECT_NE(log_.Text().find(expected), std::string::npos) << expected << log_.Text();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PauseMovieTrackValues,
                         testing::Values(ValueCase{"AFloatFallingByAHalf", 0, Bits(1.5f), Bits(1.0f),
                                                   "1.5 -> 1 (-0.5)"},
                                         ValueCase{"AFloatUnchanged", 0, Bits(2.0f), Bits(2.0f), "2 -> 2 (+0)"},
                                         ValueCase{"AnIntegerFallingByTwo", 1, 3, 1, "3 -> 1 (-2)"},
                                         ValueCase{"ANegativeIntegerRising", 2, 0xFFFFFFFE, 5, "-2 -> 5 (+7)"},
                                         ValueCase{"AnIntegerDifferenceWrapping", 1, 0x7FFFFFFF, 0x80000000,
                                                   "2147483647 -> -2147483648 "
                                                   "(+1)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseMovieTracksTest, AddingTracksThatMoveTheirTargetMakeItMovingUpToSixteen) {
    Track(true, kNode + 0x10, 1, 1);  // written, but doesn't move its target
    Track(false, kNode + 0x10, 1, 2);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "sets property"), 0u) << log_.Text();
    // Targets run from +0x100 to +0x140, one more than the log holds. All 17 lines are still
    // written, which with the unmoved one above makes 18 "adds" lines; only the remembering of
    // targets is capped.
    for (uint32_t k = 0; k < 17; ++k) Track(true, kNode + 0x100 + 4 * k, 0, 1);
    Track(false, kNode + 0x100, 1, 2);           // the first moving target
    Track(false, kNode + 0x100 + 4 * 16, 1, 2);  // the 17th: never added
    const std::string text = log_.Text();
    EXPECT_EQ(test_support::Occurrences(text, "adds property"), 18u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "sets property"), 1u) << text;
    EXPECT_NE(text.find(fmt::format("sets property 5 type 1 node {:08X} target {:08X}", kNode, kNode + 0x100)),
              std::string::npos)
        << text;
}

TEST_F(PauseMovieTracksTest, SkippedTracksAreCountedAndWrittenEveryTwoSeconds) {
    debug::PauseMovieLog_Skipped(kMovie, 5, kNode + 0x40);  // the first writes at once
    debug::PauseMovieLog_Skipped(kMovie, 5, kNode + 0x40);
    debug::PauseMovieLog_Skipped(kMovie, 5, kNode + 0x40);
    // Exactly two seconds, in nanoseconds, is enough. The two calls held back since the first line
    // then appear as a count of 2, so the count restarts after each write.
    FakeClock::Advance(2'000'000'000);
    debug::PauseMovieLog_Skipped(kMovie, 6, kNode + 0x40);
    const std::string text = log_.Text();
    const std::string head = fmt::format("pause movie skipped tracks: tick 1 movie {:08X} property ", kMovie);
    const std::string target = fmt::format(" target {:08X}: ", kNode + 0x40);
    EXPECT_NE(text.find(head + "5" + target + "1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(head + "5" + target + "2\n"), std::string::npos) << text;
    EXPECT_NE(text.find(head + "6" + target + "1\n"), std::string::npos) << text;
}

TEST_F(PauseMovieTracksTest, TracksAreWantedOnlyWhilePausedInsideTheCallWindow) {
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted()) << "the window starts closed";
    debug::PauseMovieLog_OpenCallWindow(2);
    EXPECT_TRUE(debug::PauseMovieLog_TracksWanted());
    // The window still covers pass 2, so only the missing pause can make the answer false; at pass
    // 3 the pause is latched again, leaving the window as the only cause.
    frame_pacing::GameMessages_SetRenderOnlyPass(true);  // pass 2, no longer paused
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
    frame_pacing::GameMessages_LatchPause();
    frame_pacing::GameMessages_SetRenderOnlyPass(true);  // pass 3: past the window
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
    debug::PauseMovieLog_OpenCallWindow(3);
    EXPECT_TRUE(debug::PauseMovieLog_TracksWanted());
    test_support::ScopedSwitch off(FLAGS_log_pause_movie_storage_(), false);
    EXPECT_FALSE(debug::PauseMovieLog_TracksWanted());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
