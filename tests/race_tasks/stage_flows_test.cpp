// The race rules' first steps as traces: Begin clears the module's counters
// around the record's reset; OnDispatch shows the transition and then posts
// the message that picks the race's flow.
#include "stage_fixture.h"

namespace stage_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = race_rules_module;
namespace rp = race_progress;
using test_support::race_world::Event;

class FlowTest : public StageTest {};

TEST_F(FlowTest, BeginClearsTheCountersAndResetsTheModulesRecord) {
    // Every word from the prompt answer to the line-up counter starts as kPattern, so a zero found
    // later can only have been written by Begin.
    for (uint32_t w = rm::kPromptAnswer; w <= rm::kLineUpCounter; w += 4) Write<uint32_t>(Module() + w, kPattern);
    // Written after the fill, so the module's record pointer is valid whatever the loop covered.
    Write<uint32_t>(Module() + rm::kProgress, kProgress);
    // The word at 0x826D82E8 names another record: Begin resets the module's.
    Write<uint32_t>(race_tasks::kRaceProgressWord, 0x5B200000u);
    // A marker in the other record: had Begin followed the global word, this would end as
    // 0xFFFFFFFF.
    Write<uint32_t>(0x5B200000u + rp::kChallengeItem, kPattern);

    world_.Call(&sub_82164DC0, {Module(), world_.Messages()});

    for (const uint32_t w : {rm::kPhase, rm::kStateTicks, rm::kWord9620, rm::kSettleCounter, rm::kWord9632,
                             rm::kLineUpFlag, rm::kLineUpCounter})
        EXPECT_EQ(Read<uint32_t>(Module() + w), 0u) << "+" << w;
    // The prompt answer sits at the start of the filled range and is kept, so Begin must not clear
    // the range as one block.
    EXPECT_EQ(Read<uint32_t>(Module() + rm::kPromptAnswer), kPattern);
    EXPECT_EQ(Read<uint32_t>(Module() + rm::kProgress), kProgress);
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kChallengeItem), 0xFFFFFFFFu);
    EXPECT_EQ(Read<uint32_t>(kProgress + rp::kRacerCount), 0u);
    EXPECT_EQ(Read<uint32_t>(0x5B200000u + rp::kChallengeItem), kPattern);
}

// The origin and the stage type are the inputs; posted is the single message id that dispatching
// them must deliver.
struct DispatchCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_type;
    uint32_t posted;
};

class DispatchTest : public StageTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, ShowsTheTransitionThenPostsTheFlowsMessage) {
    const DispatchCase& c = GetParam();
    world_.SetSetupOrigin(c.origin);
    SetStage(c.stage_type, 0, {}, 3);
    world_.FillTaskList();
    // Dropping what the preparation recorded makes trace[0] the first call of the dispatch itself.
    world_.ClearTrace();

    world_.Call(&sub_82168AA8, {Module(), world_.Messages()});
    // The message is read back after the pump has run.
    world_.Pump();

    const auto& trace = world_.Trace();
    // An assertion that stops the test, because the lines below index the trace.
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0].kind, Event::Kind::kCall);
    EXPECT_EQ(trace[0].name, "Transition::Show");
    EXPECT_EQ(trace[0].values[0], 0u);
    EXPECT_EQ(trace[0].values[1], 2u);
    EXPECT_EQ(trace[0].values[2], 671u);
    // The whole list is compared, so a second message would fail as well as a wrong one.
    EXPECT_EQ(world_.DeliveredIds(), std::vector<uint32_t>{c.posted});
}

// Origins 0 and 5 decide before the stage type is looked at: type 4 posts 46 from origin 0 but 5
// from origin 1. For the other origins listed, type 4 posts 5 and types 0 and 2 post 17.
INSTANTIATE_TEST_SUITE_P(
    Flows, DispatchTest,
    testing::Values(DispatchCase{"RaceModeZeroRunsTheAttractRace", 0, 0, 46},
                    DispatchCase{"RaceModeZeroIgnoresAMissingStage", 0, 4, 46},
                    DispatchCase{"RaceModeFiveRestores", 5, 1, 42},
                    DispatchCase{"NoStageIsAFreeStart", 1, 4, 5},
                    DispatchCase{"AStageOfTypeTwoIsSetUp", 2, 2, 17},
                    DispatchCase{"AStageOfTypeZeroIsSetUp", 6, 0, 17}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stage_test
