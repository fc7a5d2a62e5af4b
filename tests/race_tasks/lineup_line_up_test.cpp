// The line-up's tick outside the online race: the cars line up once every
// racer has settled for 30 ticks, the countdown starts on the next tick; a
// rival leaving the player's sections aborts the start with message 19; a
// rival out of reach ends the 900 ticks at once, and the line-up is redone
// behind a fade, one phase a tick. Then the tick through the title's pump,
// moving the rules table on by the message it posts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lineup_tick_fixture.h"
#include "records/race_rules.h"
#include "rules_fixture.h"

namespace lineup_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::TitleWordValue;
namespace words = test_support::physics::race_mode_words;

// The words that must read zero once the countdown has started. The phase is not among them and is
// checked separately.
constexpr uint32_t kCleared[] = {rm::kSettleCounter, rm::kWord9632, rm::kStateTicks, rm::kLineUpFlag,
                                 rm::kLineUpCounter};

// Ticks 1 to 29 only count, tick 30 raises the line-up flag without posting, and tick 31 posts 26.
// Both counters follow the tick number because every racer is settled from the start.
TEST(UpdateLineUp, AllSettledLinesUpOnTheThirtiethTickAndStartsTheCountdownOnTheNext) {
    LineUp l;
    for (uint32_t tick = 1; tick <= 29; ++tick) {
        l.Tick();
        ASSERT_EQ(l.Word(rm::kLineUpFlag), 0u) << tick;
        ASSERT_EQ(l.Word(rm::kSettleCounter), tick);
        ASSERT_EQ(l.Word(rm::kStateTicks), tick);
    }
    EXPECT_TRUE(l.Posted().empty());
    // Drops the calls recorded so far, so the next check sees those of tick 30 alone.
    l.TakeCalls();
    l.Tick();
    EXPECT_EQ(l.Word(rm::kLineUpFlag), 1u);
    // Race flag 1 goes down on the tick that lines the cars up; the cases below that have to wait
    // still show it set.
    EXPECT_EQ(l.RaceFlags(), kBystanderFlags);
    EXPECT_EQ(l.TakeCalls(), std::vector<Call>{{"AllSettled"}});
    EXPECT_TRUE(l.Posted().empty());

    // Seeded with a non-zero pattern so that the zero expected afterwards proves a write.
    l.SetWord(rm::kWord9632, 0x5A5A5A5Au);
    l.Tick();
    EXPECT_EQ(l.Posted(), std::vector<uint32_t>{26});
    for (const uint32_t word : kCleared) EXPECT_EQ(l.Word(word), 0u) << word;
    // The AI drivers are cleared on this tick and not asked again whether they have settled.
    EXPECT_EQ(l.TakeCalls(), std::vector<Call>{{"ClearAll"}});
    EXPECT_EQ(l.Word(rm::kPhase), 0u);
}

// One moving tick throws away the 20 already counted. The next 29 settled ticks are then not
// enough, and the flag rises on the 51st tick overall: 20 + 1 + 30.
TEST(UpdateLineUp, ARacerMovingForOneTickStartsTheSettlingAgain) {
    LineUp l;
    for (uint32_t tick = 1; tick <= 20; ++tick) l.Tick();
    l.Moving(2, true);
    l.Tick();
    EXPECT_EQ(l.Word(rm::kSettleCounter), 0u);
    l.Moving(2, false);
    for (uint32_t tick = 1; tick <= 29; ++tick) l.Tick();
    EXPECT_EQ(l.Word(rm::kLineUpFlag), 0u);
    l.Tick();
    EXPECT_EQ(l.Word(rm::kLineUpFlag), 1u);
}

// Whether the 30th settled tick lines the cars up.
struct SettleCase {
    const char* name;
    bool online;
    // Applied only when online is true; the offline rows carry a value that the test does not use.
    uint32_t stage_type;
    // The callee's raw answer word, not a bool, so that 0x100 can be tried: its low byte is zero,
    // yet it must count as settled.
    uint32_t ai_settled;
    bool fading;
    bool lines_up;
    // Kept apart from lines_up because a wait can come from the fade, before the AI drivers are
    // asked, or from their answer.
    bool asks_ai;
};
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class LineUpOnTheLastSettledTick : public testing::TestWithParam<SettleCase> {};

TEST_P(LineUpOnTheLastSettledTick, NeedsNoFadeAndTheAiDriversSettledUnlessOnlineOnAStageOfAnotherType) {
    const SettleCase& c = GetParam();
    LineUp l;
    if (c.online) l.Online(c.stage_type);
    l.ai_settled = c.ai_settled;
    if (c.fading) l.image.Write<uint32_t>(overlay_quads::kRiseCounter, 3);
    // Starts one short of the limit, so a single tick reaches the decision.
    l.SetWord(rm::kSettleCounter, 29);
    l.Tick();
    // The count reaches 30 in every row. A fade or an unsettled driver holds back the flag, not
    // the counter.
    EXPECT_EQ(l.Word(rm::kSettleCounter), 30u);
    EXPECT_EQ(l.Word(rm::kLineUpFlag), c.lines_up ? 1u : 0u);
    EXPECT_EQ(l.RaceFlags(), c.lines_up ? kBystanderFlags : kBystanderFlags | 1u);
    EXPECT_EQ(l.TakeCalls(), c.asks_ai ? std::vector<Call>{{"AllSettled"}} : std::vector<Call>{});
    EXPECT_TRUE(l.Posted().empty());
}

// Both online rows answer 0 for the AI drivers, so the stage type alone decides: type 2 lines up
// without asking, type 1 asks and waits.
INSTANTIATE_TEST_SUITE_P(
    Lineup, LineUpOnTheLastSettledTick,
    testing::Values(SettleCase{"AiDriversSettled", false, 2, 1, false, true, true},
                    SettleCase{"AiDriversAnsweringAnyNonZeroWord", false, 2, 0x100, false, true, true},
                    SettleCase{"AiDriversNotSettledWait", false, 2, 0, false, false, true},
                    SettleCase{"AFadeRunningWaitsWithoutAskingTheAiDrivers", false, 2, 1, true, false, false},
                    SettleCase{"OnlineOnAStageOfType2SkipsTheAiDrivers", true, 2, 0, false, true, false},
                    SettleCase{"OnlineOnAStageOfType1AsksTheAiDrivers", true, 1, 0, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The tick counter by the rival's distance: up by one within reach, 900 (the
// redo next tick) beyond it.
struct ReachCase {
    const char* name;
    float beyond;  // 0: exactly the reach distance; 1: the next float above it
    uint32_t ticks_before, ticks_after;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class TickCounterByReach : public testing::TestWithParam<ReachCase> {};

TEST_P(TickCounterByReach, CountsWithinReachAndEndsAtOnceBeyondIt) {
    const ReachCase& c = GetParam();
    // Run on both constant sets so that the limit has to come from the title's reach word and not
    // from a fixed number.
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        LineUp l(constants);
        const float reach = l.image.Read<float>(kReach);
        // The next float up is the smallest step past the limit, which pins the comparison: a
        // distance equal to the reach still counts as within it.
        const float x = c.beyond != 0 ? std::nextafter(reach, INFINITY) : reach;
        // The rival stays in the player's section, so the abort is not triggered. Only its slice's
        // point moves, along x, which makes its distance from the player at the origin exactly x.
        l.Place(2, 0, 1);
        l.Point(0, 1, x, 0, 0);
        l.SetWord(rm::kStateTicks, c.ticks_before);
        l.Tick();
        EXPECT_EQ(l.Word(rm::kStateTicks), c.ticks_after) << reach;
        // Arriving at 900 posts nothing and leaves the phase at 0, as the redo begins on the
        // following tick.
        EXPECT_TRUE(l.Posted().empty());
        EXPECT_EQ(l.Word(rm::kPhase), 0u);
    }
}

// The counter gets to 900 in two ways, by jumping from 7 or by counting up from 899, and both must
// give the same value.
INSTANTIATE_TEST_SUITE_P(Lineup, TickCounterByReach,
                         testing::Values(ReachCase{"ARivalAtExactlyTheReachIsWithinIt", 0, 7, 8},
                                         ReachCase{"ARivalJustBeyondTheReachEndsTheLineUp", 1, 7, 900},
                                         ReachCase{"TheLastCountedTickReachesTheLimit", 0, 899, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

// The line-up flag is already up, so this tick would otherwise start the countdown; the abort has
// to win. It also leaves the tick counter at 12 and the flag at 1, unlike the countdown's start,
// which zeroes them.
TEST(UpdateLineUp, ARivalInAnUnlinkedSectionAbortsTheStartOnThatTick) {
    LineUp l;
    l.SetWord(rm::kStateTicks, 12);
    l.SetWord(rm::kLineUpFlag, 1);
    l.Place(1, 2, 0);
    l.Tick();
    EXPECT_EQ(l.Posted(), std::vector<uint32_t>{19});
    EXPECT_EQ(l.TakeCalls(), std::vector<Call>{{"ClearAll"}});
    EXPECT_EQ(l.Word(rm::kStateTicks), 12u);
    EXPECT_EQ(l.Word(rm::kLineUpFlag), 1u);
    EXPECT_EQ(l.RaceFlags(), kBystanderFlags | 1u);
}

TEST(UpdateLineUp, TheRedoFadesToBlackPlacesTheRacersAgainFadesInAndStartsOver) {
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        LineUp l(constants);
        const uint32_t to_black = TitleWordValue(words::kFadeToBlackLength, constants);
        const uint32_t fade_in = TitleWordValue(words::kFallingFadeLength, constants);
        l.SetWord(rm::kStateTicks, 900);
        l.SetWord(rm::kSettleCounter, 13);
        l.SetWord(rm::kWord9632, 0x5A5A5A5Au);
        // Makes the faked fade stay in progress, so phase 1 has something to wait for until the
        // test zeroes the fall counter itself.
        l.fade_keeps_running = true;

        l.Tick();  // phase 0, then phase 1 waiting for the fade
        EXPECT_EQ(l.TakeCalls(), (std::vector<Call>{{"FadeToBlack", to_black, 0}}));
        EXPECT_EQ(l.Word(rm::kPhase), 1u);
        // Waiting must not ask for the fade a second time.
        l.Tick();
        EXPECT_TRUE(l.TakeCalls().empty());
        EXPECT_EQ(l.Word(rm::kPhase), 1u);

        l.image.Write<uint32_t>(overlay_quads::kFallCounter, 0);
        l.Tick();
        EXPECT_EQ(l.Posted(), std::vector<uint32_t>{31});
        // Compared with the usual flag 1, placing the racers adds 0x6100. Those bits stay up until
        // the tick that fades in, which is checked below.
        EXPECT_EQ(l.RaceFlags(), kBystanderFlags | 0x6101u);
        EXPECT_EQ(l.TakeCalls(), (std::vector<Call>{{"PlaceForStart", kRace}}));
        EXPECT_EQ(l.Word(rm::kPhase), 2u);

        l.Tick();
        // The order matters to this check: the racers are updated first, then placed for the
        // restart.
        EXPECT_EQ(l.TakeCalls(), (std::vector<Call>{{"UpdateRacers", kLineUpModule, 1, 0}, {"PlaceForRestart", kRace}}));
        EXPECT_EQ(l.Word(rm::kPhase), 3u);

        l.Tick();
        // Posted still holds the earlier 31, whereas TakeCalls starts afresh each time. The last
        // two ticks therefore added one more 31 and the 32.
        EXPECT_EQ(l.Posted(), (std::vector<uint32_t>{31, 31, 32}));
        EXPECT_EQ(l.RaceFlags(), kBystanderFlags | 1u);
        EXPECT_EQ(l.TakeCalls(), (std::vector<Call>{{"FadeIn", fade_in, 0}}));
        EXPECT_EQ(l.Word(rm::kPhase), 4u);

        // Phase 4 only cleans up: the seeded 13 and 0x5A5A5A5A and the 900 ticks all go to zero,
        // with no call and no message.
        l.Tick();
        EXPECT_EQ(l.Word(rm::kPhase), 0u);
        EXPECT_EQ(l.Word(rm::kStateTicks), 0u);
        EXPECT_EQ(l.Word(rm::kSettleCounter), 0u);
        EXPECT_EQ(l.Word(rm::kWord9632), 0u);
        EXPECT_TRUE(l.TakeCalls().empty());
        EXPECT_EQ(l.Posted().size(), 3u);

        // Both counters restart from zero, so the cars again need the full 30 settled ticks.
        l.Tick();  // the line-up again
        EXPECT_EQ(l.Word(rm::kStateTicks), 1u);
        EXPECT_EQ(l.Word(rm::kSettleCounter), 1u);
    }
}

// With no fade left running, phases 0 and 1 both finish in one tick, so the redo is already at
// phase 2 when it returns. Callers cannot count on the fade taking at least a tick.
TEST(UpdateLineUp, AFadeEndedAtOnceLetsTheRedoPlaceTheRacersOnItsFirstTick) {
    LineUp l;
    l.SetWord(rm::kStateTicks, 900);
    l.Tick();
    EXPECT_EQ(l.Posted(), std::vector<uint32_t>{31});
    const std::vector<Call> calls = l.TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "FadeToBlack");
    EXPECT_EQ(calls[1], (Call{"PlaceForStart", kRace}));
    EXPECT_EQ(l.Word(rm::kPhase), 2u);
}

// The line-up's rows through the title's pump: the tick runs in state 21 and
// the message it posts moves the table on before its handler runs.
struct RowCase {
    const char* name;
    uint32_t among;  // what PlayerAmongRivals answers
    // The state after the posted message, and the handler expected to run in it.
    uint32_t next_state, handler;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class LineUpRows : public testing::TestWithParam<RowCase> {};

TEST_P(LineUpRows, TheTickPostsAndTheTableMovesOn) {
    const RowCase& c = GetParam();
    rules_test::RulesModule rules;
    const uint32_t module = rules_test::kModule;
    rules.fakes.BindBody(0x82165AB0u, [&c](PPCContext& ctx, uint8_t*) { ctx.r3 = c.among; });
    // Answers 1 in both rows, so the rows differ only in what PlayerAmongRivals says.
    rules.fakes.BindBody(0x82165C78u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    rules.fakes.BindBody(callee::kClearAll, [](PPCContext&, uint8_t*) {});
    rules.OnHandler(::race_rules::handler::kUpdateLineUp, [](PPCContext& ctx, uint8_t* base) { sub_821692C8(ctx, base); });
    rules.race.SetSetupOrigin(0);
    // Phase 0 and a zero tick count keep the redo out of the way, so the raised flag below takes
    // the tick straight to the countdown's start unless the player has left the rivals.
    for (const uint32_t word : {rm::kPhase, rm::kStateTicks, rm::kLineUpCounter})
        rules.image.Write<uint32_t>(module + word, 0);
    rules.image.Write<uint32_t>(module + rm::kLineUpFlag, 1);
    rules.SetState(21);
    rules.Send(0);
    EXPECT_EQ(rules.State(), c.next_state);
    // The tick's handler and then the posted message's handler. Asserted because both entries are
    // indexed below.
    ASSERT_EQ(rules.handler_calls.size(), 2u);
    EXPECT_EQ(rules.handler_calls[0].handler, ::race_rules::handler::kUpdateLineUp);
    EXPECT_EQ(rules.handler_calls[0].state, 21u);
    EXPECT_EQ(rules.handler_calls[0].r3, module);
    EXPECT_EQ(rules.handler_calls[1].handler, c.handler);
    // The new state seen here shows that the table moved before the handler ran, not after it.
    EXPECT_EQ(rules.handler_calls[1].state, c.next_state);
}

INSTANTIATE_TEST_SUITE_P(
    Lineup, LineUpRows,
    testing::Values(RowCase{"LinedUpStartsTheCountdown", 1, 22, ::race_rules::handler::kOnProgressReset},
                    RowCase{"LeavingTheRivalsResets", 0, 20, ::race_rules::handler::kOnClearRaceFlags}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace lineup_test
