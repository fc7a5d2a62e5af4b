// Race::Tick: which messages a tick posts, the order the nine tables see
// them in, a state changed before its handler runs, the transition and
// leaderboard steps, and the choice once the race start has closed.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/race_world.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;

// Guest addresses of the two steps a tick takes outside the message pump. The fixture puts
// recording fakes there, so `CallNames` lists them by the names given in the constructor.
constexpr uint32_t kTransitionUpdate = 0x82247898u;
constexpr uint32_t kLeaderboardsTick = 0x82293460u;

class ModeTick : public testing::Test {
protected:
    ModeTick() {
        world_.FillTaskList();
        // A nonzero updates word makes each tick post the update ahead of the draw; a test that
        // wants only draws sets it back to 0.
        world_.SetUpdates(1);
        world_.Fake(kTransitionUpdate, "Transition::Update");
        world_.Fake(kLeaderboardsTick, "Leaderboards::Tick");
    }
    // The modules' states as a handler sees them.
    std::vector<uint32_t> States() const {
        // One state for each entry of `kTaskTables`, in that order, so an index into the result is
        // a module's place in the table order.
        std::vector<uint32_t> states;
        for (uint32_t table : rt::kTaskTables) states.push_back(world_.State(table));
        return states;
    }
    RaceWorld world_;
};

TEST_F(ModeTick, PostsTheUpdateThenTheDrawWhileUpdatesRun) {
    world_.Tick(3);
    // Each tick adds the pair 0 (update), 1 (draw), so three ticks give three pairs with nothing
    // carried over between them.
    EXPECT_EQ(world_.DeliveredIds(), (std::vector<uint32_t>{0, 1, 0, 1, 0, 1}));
    EXPECT_FALSE(world_.ChangeAsked());
    EXPECT_EQ(world_.NextMode(), 0u);
}

TEST_F(ModeTick, WithTheUpdatesWordZeroOnlyTheDrawIsDelivered) {
    world_.SetUpdates(0);
    world_.Tick(2);
    EXPECT_EQ(world_.DeliveredIds(), (std::vector<uint32_t>{1, 1}));
}

TEST_F(ModeTick, RenderOnlyPassesDeliverOnlyTheDraw) {
    // The updates word is still 1 from the fixture, so it is the render-only pass itself that
    // leaves out the update.
    world_.RenderOnly(2);
    EXPECT_EQ(world_.DeliveredIds(), (std::vector<uint32_t>{1, 1}));
    EXPECT_TRUE(world_.CallNames().empty()) << "no tick steps";
}

TEST_F(ModeTick, AMessagePostedByAHandlerComesAfterTheCurrentOneHasPassedAllNineTables) {
    std::vector<std::string> seen;
    const uint32_t first = world_.NewFake("start sees update", [&](PPCContext&, uint8_t*) {
        seen.push_back("start update");
        // Posted while the update is being delivered, when the draw is already queued; 77
        // therefore lands behind the draw, giving the ids 0, 1, 77.
        world_.Post(77);
    });
    const uint32_t last = world_.NewFake("overlays see update", [&](PPCContext&, uint8_t*) { seen.push_back("overlays update"); });
    const uint32_t draw = world_.NewFake("overlays see draw", [&](PPCContext&, uint8_t*) { seen.push_back("overlays draw"); });
    const uint32_t posted = world_.NewFake("flow sees 77", [&](PPCContext&, uint8_t*) { seen.push_back("flow 77"); });
    // A row reads: module, state it applies in, message, next state, handler. The rows on the
    // start and the overlays show the update going through the tables before the draw begins.
    world_.AddRow(rt::kRaceStart, 0, rt::message::kUpdate, 0, first);
    world_.AddRow(rt::kRaceOverlays, 0, rt::message::kUpdate, 0, last);
    world_.AddRow(rt::kRaceOverlays, 0, rt::message::kDraw, 0, draw);
    world_.AddRow(rt::kRaceFlow, 0, 77, 0, posted);
    world_.Tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"start update", "overlays update", "overlays draw", "flow 77"}));
    EXPECT_EQ(world_.DeliveredIds(), (std::vector<uint32_t>{0, 1, 77}));
}

TEST_F(ModeTick, ATableIsInItsNextStateWhenItsHandlerRuns) {
    std::vector<uint32_t> seen;
    const uint32_t handler = world_.NewFake("rules handler", [&](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), world_.At(rt::kRaceRules)) << "r3 = the module";
        // The states are copied inside the handler because a check after the tick could not tell a
        // state stored before the call from one stored after it.
        seen = States();
    });
    // Start state 4 and next state 9 differ, so a state stored too late would show up as 4 in the
    // copy.
    world_.SetState(rt::kRaceRules, 4);
    world_.AddRow(rt::kRaceRules, 4, rt::message::kUpdate, 9, handler);
    world_.Tick();
    // Stops the test if the handler never ran, since indexing the empty vector below would be
    // undefined.
    ASSERT_FALSE(seen.empty());
    // Index 4 is the race rules' place in `kTaskTables`; a change to that order has to be followed
    // here.
    EXPECT_EQ(seen[4], 9u);
    EXPECT_EQ(world_.State(rt::kRaceRules), 9u);
}

// `name` becomes the test's suffix, so it must be unique and hold only characters gtest accepts.
struct TransitionCase {
    const char* name;
    uint32_t start_state;
    bool advances;
};

// Takes `WithParamInterface` rather than `TestWithParam`, because `ModeTick` already derives from
// `testing::Test` and a second such base would be ambiguous.
class ModeTickTransition : public ModeTick, public testing::WithParamInterface<TransitionCase> {};

TEST_P(ModeTickTransition, AdvancesTheCurrentTransitionOnlyInStartStatesThreeAndFour) {
    world_.SetRaceFlags(rt::race_flag::kInterruptedToFour);  // a choice in state 35 calls nothing
    world_.SetState(rt::kRaceStart, GetParam().start_state);
    world_.Tick();
    std::vector<std::string> expected;
    if (GetParam().advances) expected.push_back("Transition::Update");
    expected.push_back("Leaderboards::Tick");
    EXPECT_EQ(world_.CallNames(), expected);
    // The comparison above has already shown that the call was made, so this loop only has to
    // check its first recorded value.
    if (GetParam().advances) {
        for (const auto& event : world_.Trace()) {
            if (event.name == "Transition::Update") {
                EXPECT_EQ(event.values[0], 0xFFFFFFFFu) << "the current movie";
            }
        }
    }
    EXPECT_EQ(world_.DeliveredIds(), (std::vector<uint32_t>{0, 1})) << "the steps run before the pump";
}

// States 2 and 5 border the advancing pair on both sides; 35 is the state in which the race start
// has closed.
INSTANTIATE_TEST_SUITE_P(States, ModeTickTransition,
                         testing::Values(TransitionCase{"StateTwoDoesNot", 2, false},
                                         TransitionCase{"StateThreeDoes", 3, true},
                                         TransitionCase{"StateFourDoes", 4, true},
                                         TransitionCase{"StateFiveDoesNot", 5, false},
                                         TransitionCase{"StateThirtyFiveDoesNot", 35, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeTick, TheStepsRunBeforeThePump) {
    world_.SetState(rt::kRaceStart, 3);
    std::vector<std::string> before;
    // A fake is recorded before its body runs, so the copied list ends with the handler's own
    // name, after both steps.
    const uint32_t handler =
        world_.NewFake("start update", [&](PPCContext&, uint8_t*) { before = world_.CallNames(); });
    world_.AddRow(rt::kRaceStart, 3, rt::message::kUpdate, 0, handler);
    world_.Tick();
    EXPECT_EQ(before, (std::vector<std::string>{"Transition::Update", "Leaderboards::Tick", "start update"}));
}

TEST_F(ModeTick, TheRaceStartClosingInThisTicksPumpChoosesTheNextModeAtOnce) {
    world_.SetRaceFlags(rt::race_flag::kInterruptedToFour);
    world_.SetState(rt::kRaceStart, 37);
    // A row with no handler, used only for its state change: the update moves the race start from
    // 37 to 35 during the pump. The tick returns 4 only if the choice looks at the state after the
    // pump.
    world_.AddRow(rt::kRaceStart, 37, rt::message::kUpdate, 35);
    EXPECT_EQ(world_.Tick(), 4u);
    EXPECT_TRUE(world_.ChangeAsked());
}

TEST_F(ModeTick, NoChoiceBeforeTheRaceStartHasClosed) {
    world_.SetRaceFlags(rt::race_flag::kInterruptedToFour);
    // State 34 with the same flag set as in the test above, so the state alone holds the choice
    // back.
    world_.SetState(rt::kRaceStart, 34);
    EXPECT_EQ(world_.Tick(), 0u);
    EXPECT_FALSE(world_.ChangeAsked());
    EXPECT_EQ(world_.Read<uint32_t>(rt::kLeaveToModeFourWord), 0u);
}

TEST_F(ModeTick, EachTickClearsTheResultFirst) {
    // Leftovers in both result words. The race start is not closed here, so no choice overwrites
    // them and only the tick's own clearing can bring them to zero.
    world_.Write<uint32_t>(test_support::race_world::kResult, 0x01FFFFFFu);
    world_.Write<uint32_t>(test_support::race_world::kResult + 4, 9u);
    world_.Tick();
    EXPECT_FALSE(world_.ChangeAsked());
    EXPECT_EQ(world_.NextMode(), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
