// The whole normal race flow end to end through Race::Tick and the real
// pump (flow_fixture.h): the race rules from their first update (1) and
// waiting for the race start's fade to black (3) through the stage set-up, the line-up, the countdown,
// the scripted race, the result choice, the step request, the leaving fade
// and the closing, to their final state (35), with the race start module
// alongside (4 -> 7 -> 37 -> 35).
#include "flow_fixture.h"

#include <ios>
#include <string>
#include <vector>

#include "support/once_log_child.h"

namespace flow_test {
namespace {
namespace QEL_TEST_UNIT {

// One step of the rules' path: in state `from` the message `id` leads to
// `to`, through the row's handler (0: the empty delegate).
struct Step {
    const char* name;
    uint32_t from, id, to, handler;
};

const std::vector<Step>& RulesSteps() {
    static const std::vector<Step> steps = {
        {"TheFirstUpdateBegins", 1, 0, 3, rh::kBegin},
        {"TheRaceStartsFadeDispatchesTheStage", 3, 17, 16, rh::kOnSetUpStage},
        {"TheLoadedStageStartsAtOnce", 16, 27, 21, rh::kOnStartAi},
        {"TheLinedUpRacersResetTheProgress", 21, 26, 22, rh::kOnProgressReset},
        {"TheCountdownStartsTheProgress", 22, 28, 23, rh::kOnProgressStart},
        {"TheGoalEndsTheRace", 23, 34, 26, rh::kOnRaceEnd},
        {"TheResultsShowTheTransition", 26, 38, 30, rh::kOnResetPhaseShowTransition},
        {"TheChosenStepLeaves", 30, 48, 36, rh::kOnFadeOut},
        {"TheEndedFadeClosesTheRace", 36, 49, 37, 0},
        {"TheSettledRaceStartFreesTheProgress", 37, 50, 35, rh::kOnFreeProgress},
    };
    return steps;
}

class FlowPathTest : public testing::Test {
protected:
    void SetUp() override { ticks_ = flow_.RunToFinal(); }

    // The first run of handler on module with the module in state.
    bool Ran(uint32_t module, uint32_t handler, uint32_t state) const {
        for (const HandlerRun& r : flow_.Runs())
            if (r.module == module && r.handler == handler && r.state == state) return true;
        return false;
    }
    size_t FirstRun(uint32_t module, uint32_t handler) const {
        const auto& runs = flow_.Runs();
        for (size_t i = 0; i < runs.size(); ++i)
            if (runs[i].module == module && runs[i].handler == handler) return i;
        return runs.size();
    }

    FlowRace flow_;
    uint32_t ticks_ = 0;
};

TEST_F(FlowPathTest, TheRulesWalkTheNormalFlowToTheirFinalState) {
    ASSERT_LT(ticks_, kMaxTicks) << "the flow ends";
    std::vector<uint32_t> expected = {RulesSteps().front().from};
    for (const Step& s : RulesSteps()) expected.push_back(s.to);
    EXPECT_EQ(flow_.RulesPath(), expected);
}

TEST_F(FlowPathTest, TheRaceStartClosesAlongside) {
    EXPECT_EQ(flow_.StartPath(), (std::vector<uint32_t>{rs::state::kFadeOut, rs::state::kRacing, rs::state::kClosing,
                                                        rs::state::kFinished}));
}

TEST_F(FlowPathTest, TheFlowsMessagesComeInTheOrderOfThePath) {
    // 4 from the race start's fade, 40 from the race menus' stub, the rest
    // from the path's own handlers.
    std::vector<uint32_t> expected = {rs::message::kFadedOut};
    for (const Step& s : RulesSteps()) {
        if (s.id == race_tasks::message::kUpdate) continue;
        if (s.id == 48) expected.push_back(kStepRequest);
        expected.push_back(s.id);
    }
    EXPECT_EQ(flow_.FlowMessages(), expected);
}

std::vector<Step> StepsWithHandlers() {
    std::vector<Step> steps;
    for (const Step& s : RulesSteps())
        if (s.handler != 0) steps.push_back(s);
    return steps;
}

class FlowStepTest : public FlowPathTest, public testing::WithParamInterface<Step> {};

TEST_P(FlowStepTest, TheRowsHandlerRunsOnceTheStateHasChanged) {
    const Step& s = GetParam();
    EXPECT_TRUE(Ran(race_tasks::kRaceRules, s.handler, s.to)) << "the handler ran in the next state " << s.to;
    EXPECT_FALSE(Ran(race_tasks::kRaceRules, s.handler, s.from)) << "never before the state changed";
}

INSTANTIATE_TEST_SUITE_P(Path, FlowStepTest, testing::ValuesIn(StepsWithHandlers()),
                         [](const testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

TEST_F(FlowPathTest, TheHandlersOfThePathRunInItsOrder) {
    size_t last = 0;
    for (const Step& s : RulesSteps()) {
        if (s.handler == 0) continue;
        const size_t at = FirstRun(race_tasks::kRaceRules, s.handler);
        ASSERT_LT(at, flow_.Runs().size()) << s.name;
        EXPECT_GE(at, last) << s.name;
        last = at;
    }
}

// Each state's update handler runs while the module waits in it, and the
// update rows of states the path never enters do not.
struct Update {
    const char* name;
    uint32_t state, handler;
};
class FlowUpdateTest : public FlowPathTest, public testing::WithParamInterface<Update> {};

TEST_P(FlowUpdateTest, TheStatesUpdateRunsWhileTheModuleWaitsThere) {
    const Update& u = GetParam();
    EXPECT_TRUE(Ran(race_tasks::kRaceRules, u.handler, u.state));
    for (const HandlerRun& r : flow_.Runs()) {
        if (r.module != race_tasks::kRaceRules || r.handler != u.handler) continue;
        EXPECT_EQ(r.state, u.state);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Path, FlowUpdateTest,
    testing::Values(Update{"TheStageLoadWaits", 16, rh::kUpdateStageLoad}, Update{"TheLineUpWaits", 21, rh::kUpdateLineUp},
                    Update{"TheCountdownCounts", 22, rh::kUpdateCountdown},
                    Update{"TheProgressJudgesTheRace", 23, rh::kUpdateProgress},
                    Update{"TheResultChoicePosts", 26, rh::kUpdateResultChoice},
                    Update{"TheLeavingFadeIsAwaited", 36, rh::kUpdateAwaitFadeEnd}),
    [](const testing::TestParamInfo<Update>& info) { return std::string(info.param.name); });

TEST_F(FlowPathTest, TheCountdownLastsItsTicksAndTheScriptedRaceEndsAtTheGoal) {
    uint32_t countdown = 0;
    for (const HandlerRun& r : flow_.Runs())
        countdown += r.module == race_tasks::kRaceRules && r.handler == rh::kUpdateCountdown;
    EXPECT_EQ(countdown, 121u) << "120 counted ticks, then 28 on the 121st";
    EXPECT_EQ(flow_.RacingTicks(), flow_.race().script().GoalTick(0)) << "racer 0 passes the goal first";
    EXPECT_EQ(flow_.OutcomeAtRaceEnd(), (std::pair<uint32_t, uint32_t>{1, 1}));
    EXPECT_EQ(flow_.race().Outcome(), (std::pair<uint32_t, uint32_t>{0, 0})) << "the next step resets the record";
}

TEST_F(FlowPathTest, TheStepRequestIsAnsweredWithinItsOwnTick) {
    // 40 keeps state 30; the step it posts (48) is delivered in the same
    // pump, so the module never waits a tick in 30 after the request.
    const auto& runs = flow_.Runs();
    const size_t step = FirstRun(race_tasks::kRaceRules, rh::kOnNextStep);
    ASSERT_LT(step, runs.size());
    EXPECT_EQ(runs[step].state, 30u);
    const size_t fade = FirstRun(race_tasks::kRaceRules, rh::kOnFadeOut);
    ASSERT_LT(fade, runs.size());
    for (size_t i = step + 1; i < fade; ++i)
        EXPECT_NE(runs[i].handler, race_tasks::fn::kNothing) << "no update of state 30 between the request and the step";
}

TEST_F(FlowPathTest, TheStageIsSetUpAndTheAiDriversStartedAndResetOnce) {
    uint32_t set_ups = 0;
    for (const HandlerRun& r : flow_.Runs()) set_ups += r.module == race_tasks::kRaceRules && r.handler == rh::kOnSetUpStage;
    EXPECT_EQ(set_ups, 1u);
    // The real set-up built the record from the stage: four racers, each
    // slot holding its race entry in the race object.
    EXPECT_EQ(flow_.SetUpRacerCount(), 4u);
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < 4; ++i) entries.push_back(kRaceObject + race_object::kEntries + ::racer_entry::kSize * i);
    EXPECT_EQ(flow_.SetUpEntries(), entries);
    EXPECT_EQ(flow_.Calls("AiDrivers::StartRanked"), 1u);
    EXPECT_EQ(flow_.Calls("AiDrivers::ResetAll"), 1u) << "the countdown's end";
}

TEST_F(FlowPathTest, TheRaceEndRunsItsOwnCode) {
    EXPECT_EQ(flow_.Calls("RaceRules::OnRaceEnd"), 0u) << "not the scripted race's recording fake";
    EXPECT_GE(flow_.Calls("Achievements::Check"), 1u) << "the race end checks the achievements";
    auto& world = flow_.race().world();
    EXPECT_EQ(world.Read<uint32_t>(world.RaceData(race_data::kRacerRecordCount)), 1u) << "the race's record is added";
    for (uint32_t flag : {0x20u, 0x40u, 0x20000u}) EXPECT_EQ(world.RaceFlags() & flag, 0u) << std::hex << flag;
    EXPECT_EQ(flow_.ChangedWordsOfPageZero(), 0u) << "the save is stored to its block, not to guest address 0";
    EXPECT_NE(world.Read<uint32_t>(kSaveBlock), 0u) << "something reached the save block";
}

// The log belongs to the process: the flow runs again in a child that logs
// to a file of its own (a refused racer record would say so there).
TEST(FlowLogTest, TheWholeFlowLogsNoWarning) {
    const std::string log = test_support::LogOfAChild("QEL_RACE_FLOW_LOG", "race-flow", [] {
        FlowRace flow;
        EXPECT_LT(flow.RunToFinal(), kMaxTicks);
    });
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// A race of set-up origin 4 on a stage of type 5 (no UI kind; type 4 would
// be no stage, free roaming) with the race menus' own module: the finished
// state's update asks for the next step itself, so the rules leave their wait
// in state 30 and the race closes on the path of the same race with the stub.
TEST(FlowWithoutUiTest, ARaceWithNoInRaceUiIsLeftThroughTheMenusStepRequest) {
    constexpr FlowSetup kNoUiKind{.origin = 4, .stage_type = 5};
    std::vector<uint32_t> rules_path, start_path, messages;
    {
        FlowRace stubbed(Menus::kStub, kNoUiKind);  // the fake pool holds one world at a time
        ASSERT_LT(stubbed.RunToFinal(), kMaxTicks);
        rules_path = stubbed.RulesPath();
        start_path = stubbed.StartPath();
        messages = stubbed.FlowMessages();
    }
    FlowRace flow(Menus::kRealWithoutUi, kNoUiKind);
    ASSERT_LT(flow.RunToFinal(), kMaxTicks) << "the rules still wait in state " << flow.RulesState();
    EXPECT_EQ(flow.RulesPath(), rules_path);
    EXPECT_EQ(flow.StartPath(), start_path);
    EXPECT_EQ(flow.FlowMessages(), messages) << "one step request (40), where the stub posts it";
    const auto& world = flow.race().world();
    EXPECT_EQ(world.State(race_tasks::kRaceMenus), race_menus::state::kDestroyed);
    EXPECT_EQ(world.Read<uint32_t>(world.At(race_tasks::kRaceMenus) + race_menus::module::kUi), 0u);
    EXPECT_EQ(flow.ChangedWordsOfPageZero(), 0u) << "nothing written through the missing UI";
}

TEST_F(FlowPathTest, TheAiDriversAreClearedWhenTheCountdownStartsAndAtTheGoal) {
    // The world notes the states before it traces a fake's call.
    namespace rw = test_support::race_world;
    uint32_t rules = 1;
    std::vector<uint32_t> states;
    for (const rw::Event& e : flow_.race().world().Trace()) {
        if (e.kind == rw::Event::Kind::kState && e.name == rw::ModuleName(4)) rules = e.values[1];
        if (e.kind == rw::Event::Kind::kCall && e.name == "AiDrivers::ClearAll") states.push_back(rules);
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{21, 23}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace flow_test
