// RaceStart::Register and the module's table: the registered words, each of
// the 11 rows through the real pump (the state stored before the row's
// delegate runs), and no other pair of the module's states and the race's
// messages reaching a delegate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qel_pch.h"
#include "records/message_tables.h"
#include "start_fixture.h"
#include "support/race_image.h"

namespace start_test {
namespace {

namespace mod = ::race_start::module;
namespace st = ::race_start::state;
namespace msg = ::race_start::message;
namespace fn = ::race_start::fn;
constexpr uint32_t kUpdate = race_tasks::message::kUpdate;

TEST(StartRegister, SetsStateOneClearsTheClosingWordsAndLeavesTheRestOfTheBlock) {
    StartModule start;
    start.Register();
    EXPECT_EQ(start.State(), st::kBegin);
    EXPECT_EQ(start.Word(mod::kEntryCount), mod::kRegisteredEntries);
    EXPECT_EQ(start.Word(mod::kClosingTicks), 0u);
    EXPECT_EQ(start.Word(mod::kFadeStarted), 0u);
    for (const uint32_t word : mod::kBeginWords) EXPECT_EQ(start.Word(word), 0xFFFFFFFFu) << "+" << word;
    EXPECT_EQ(start.Word(mod::kLoadedWord), 0xFFFFFFFFu);
    EXPECT_EQ(start.Pending(), 0u) << "registering posts nothing";
}

// The world while a row is checked: nothing loaded, the archive busy and
// the race not settled, so that no update handler posts (except the two
// that always do: the first update and the restart).
void Idle(StartModule& start) {
    start.world.scenery_loaded = false;
    start.world.archive_queued = 1;
    start.world.pools_b = 0;
    start.SetWord(mod::kFadeStarted, 0);
}

struct Row {
    const char* name;
    uint32_t state;
    uint32_t message;
    uint32_t handler;     // kEmpty: the empty delegate
    uint32_t runs_in;     // the state the delegate sees
    bool handler_posts;   // the delegate posts a message the same pump delivers
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Rows : public testing::TestWithParam<Row> {};

TEST_P(Rows, StoreTheNextStateThenRunTheirDelegate) {
    const Row& row = GetParam();
    StartModule start;
    start.Register();
    Idle(start);
    start.SetState(row.state);
    const auto calls = start.Send(row.message);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (HandlerCall{row.handler, row.runs_in}));
    if (!row.handler_posts) {
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(start.State(), row.runs_in);
    }
    EXPECT_EQ(start.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Start, Rows,
    testing::Values(Row{"BeginUpdatesThroughUpdateBegin", st::kBegin, kUpdate, fn::kUpdateBegin, st::kBegin, true},
                    Row{"BeginTakesTwoIntoLoading", st::kBegin, msg::kBegin, fn::kOnBegin, st::kLoading, false},
                    Row{"LoadingUpdatesThroughUpdateLoading", st::kLoading, kUpdate, fn::kUpdateLoading, st::kLoading,
                        false},
                    Row{"LoadingTakesThreeIntoTheFadeOut", st::kLoading, msg::kLoaded, fn::kOnLoaded, st::kFadeOut,
                        false},
                    Row{"FadeOutUpdatesThroughUpdateFadeOut", st::kFadeOut, kUpdate, fn::kUpdateFadeOut, st::kFadeOut,
                        false},
                    Row{"FadeOutTakesFourIntoRacing", st::kFadeOut, msg::kFadedOut, kEmpty, st::kRacing, false},
                    Row{"RacingTakesFortyFourIntoRestart", st::kRacing, msg::kRestart, kEmpty, st::kRestart, false},
                    Row{"RestartUpdatesThroughUpdateRestart", st::kRestart, kUpdate, fn::kUpdateRestart, st::kRestart,
                        true},
                    Row{"RacingTakesFortyNineIntoClosing", st::kRacing, msg::kRaceEnd, kEmpty, st::kClosing, false},
                    Row{"ClosingUpdatesThroughUpdateRelease", st::kClosing, kUpdate, fn::kUpdateRelease, st::kClosing,
                        false},
                    Row{"ClosingTakesFiftyIntoFinishedThroughTheEmptyFunction", st::kClosing, msg::kSettled,
                        race_tasks::fn::kNothing, st::kFinished, false}),
    [](const auto& info) { return std::string(info.param.name); });

bool InTable(uint32_t state, uint32_t message) {
    const std::pair<uint32_t, uint32_t> rows[] = {
        {st::kBegin, kUpdate},      {st::kBegin, msg::kBegin},     {st::kLoading, kUpdate},
        {st::kLoading, msg::kLoaded}, {st::kFadeOut, kUpdate},     {st::kFadeOut, msg::kFadedOut},
        {st::kRacing, msg::kRestart}, {st::kRestart, kUpdate},     {st::kRacing, msg::kRaceEnd},
        {st::kClosing, kUpdate},    {st::kClosing, msg::kSettled},
    };
    return std::find(std::begin(rows), std::end(rows), std::pair{state, message}) != std::end(rows);
}

TEST(StartRows, NoOtherStateAndMessageReachADelegate) {
    const uint32_t states[] = {st::kBegin, st::kLoading, st::kFadeOut, st::kRacing,
                               st::kRestart, st::kFinished, st::kClosing};
    StartModule start;
    start.Register();
    Idle(start);
    for (const uint32_t state : states) {
        for (uint32_t message = 0; message <= 60; ++message) {
            if (InTable(state, message)) continue;
            SCOPED_TRACE("state " + std::to_string(state) + " message " + std::to_string(message));
            start.SetState(state);
            EXPECT_TRUE(start.Send(message).empty());
            EXPECT_EQ(start.State(), state);
        }
    }
    EXPECT_TRUE(start.callee_trace.empty()) << "no handler ran";
}

TEST(StartRows, MatchOnlyMessagesWhoseOtherWordsAreZero) {
    StartModule start;
    start.Register();
    for (const auto& [a, b] : {std::pair{1u, 0u}, std::pair{0u, 1u}}) {
        game_core::PostMessage(start.image.base(), kQueue, msg::kBegin, a, b);
        test_support::race::Call(start.image, &sub_821062E8, {kQueue});
        EXPECT_EQ(start.State(), st::kBegin) << a << " " << b;
    }
}

}  // namespace
}  // namespace start_test
