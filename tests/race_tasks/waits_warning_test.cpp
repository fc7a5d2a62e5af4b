// The shared wait warning: a line on ticks 300, 600, ... of one wait, naming
// the module, the state and the condition; the host-side record counts each
// module and state apart and starts again once the wait has ended.
#include <gtest/gtest.h>

#include <string>

#include "race_wait_warning.h"
#include "support/log_file_capture.h"
#include "waits_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ww = ::race_wait_warning;

const std::string kRules(ww::kRaceRules);

TEST(WaitWarning, IsDueOnEveryTenSecondsOfLogicTicksOnly) {
    // At 30 ticks a second, 300 ticks make 10 s; the last value, 300000, shows that the warning
    // keeps repeating however long the wait lasts.
    for (const uint32_t ticks : {300u, 600u, 900u, 300u * 1000u}) EXPECT_TRUE(ww::Due(ticks)) << ticks;
    // Zero divides by 300 too, so it needs its own exclusion: a wait that has not counted a tick
    // must not warn.
    for (const uint32_t ticks : {0u, 1u, 299u, 301u, 599u, 0xFFFFFFFFu}) EXPECT_FALSE(ww::Due(ticks)) << ticks;
}

TEST(WaitWarning, NamesTheModuleStateConditionAndSeconds) {
    test_support::LogFileCapture log("qel_waits_log");
    // Note applies the due check itself: 299 writes nothing, and 600 gives 600 / 30 = 20 s in the
    // text.
    ww::Note(ww::kRaceRules, 17, "the car models", 299);
    ww::Note(ww::kRaceRules, 17, "the car models", 600);
    const std::string text = log.Text();
    EXPECT_EQ(WarningLines(text, "still waiting"), 1u) << text;
    EXPECT_EQ(WarningLines(text, kRules + ": state 17 still waiting for the car models after 20 s"), 1u) << text;
}

TEST(WaitWarning, TheHostRecordCountsEachModuleAndStateApart) {
    test_support::LogFileCapture log("qel_waits_log");
    ww::Waits waits;
    // Both waits stop one tick short of the limit. A count shared by the two modules would reach
    // 300 on pass 150 and write a line.
    for (uint32_t tick = 0; tick < 299; ++tick) {
        waits.Tick(ww::kRaceRules, 40, "the peer's ready word");
        waits.Tick("race start", 40, "the peer's ready word");
    }
    // Were states of one module counted together, this would be its 300th tick and would warn.
    waits.Tick(ww::kRaceRules, 41, "the restore");
    EXPECT_EQ(WarningLines(log.Text(), "still waiting"), 0u);
    EXPECT_EQ(waits.Ticks(ww::kRaceRules, 41), 1u);

    // Tick returns the new count, here 299 + 1; "race start" stays at 299 and so stays silent.
    EXPECT_EQ(waits.Tick(ww::kRaceRules, 40, "the peer's ready word"), 300u);
    EXPECT_EQ(WarningLines(log.Text(), kRules + ": state 40 still waiting for the peer's ready word after 10 s"), 1u);
    EXPECT_EQ(WarningLines(log.Text(), "race start"), 0u);
}

TEST(WaitWarning, AnEndedWaitCountsAgainFromZero) {
    test_support::LogFileCapture log("qel_waits_log");
    ww::Waits waits;
    for (uint32_t tick = 0; tick < 200; ++tick) waits.Tick(ww::kRaceRules, 40, "the restore");
    waits.End(ww::kRaceRules, 40);
    EXPECT_EQ(waits.Ticks(ww::kRaceRules, 40), 0u);
    // Without the End above, pass 100 would be tick 300 and warn.
    for (uint32_t tick = 0; tick < 200; ++tick) waits.Tick(ww::kRaceRules, 40, "the restore");
    EXPECT_EQ(WarningLines(log.Text(), "still waiting"), 0u) << "two waits of 200 ticks are not one of 400";
    // Clear drops a count still running at 200, with no End for its state.
    waits.Clear();
    EXPECT_EQ(waits.Ticks(ww::kRaceRules, 40), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test
