// The roaming tick inside the race rules module: state 7's update handler
// runs it, and the one message it posts is delivered in the same pump
// through the real table, which moves the state and runs the next handler.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "records/race_rules.h"
#include "roam_fixture.h"
#include "rules_fixture.h"

namespace roam_test {
namespace {
namespace QEL_TEST_UNIT {

namespace hd = ::race_rules::handler;
using rules_test::HandlerCall;
using rules_test::RulesModule;

// Doubles as the expected end state of the case that posts nothing, since without a message the
// table has no reason to move the state.
constexpr uint32_t kRoamingState = 7;

// What a case changes and what must follow from it. The message 0 that the test itself sends is
// left out of delivered, because the test puts it in front.
struct FlowCase {
    std::string name;
    std::function<void(RoamCourse&)> arrange;
    std::vector<uint32_t> delivered;  // after the update
    uint32_t next_state;
    uint32_t next_handler;  // 0: none
};

class RoamFlow : public ::testing::TestWithParam<FlowCase> {
protected:
    // The rules must be declared before the course, which is built on their race world. The
    // plausible constants make the hand-placed distances meaningful: with a reach of 3, a rival at
    // 2 is near and one at 40 is not.
    RulesModule rules{{.constants = ConstantSet::kPlausible}};
    RoamCourse course{rules.race, 3, rules_test::kModule, 0};
};

TEST_P(RoamFlow, PostsOneMessageThatTheTableRoutes) {
    const FlowCase& c = GetParam();
    // Both rivals start out of reach, so only what the case arranges can cause a message. The case
    // runs afterwards, and its own Put overrides these positions.
    course.Put(1, 40.0f, 0.0f);
    course.Put(2, 50.0f, 0.0f);
    c.arrange(course);
    rules.OnHandler(hd::kUpdateRoam, [](PPCContext& ctx, uint8_t* base) { sub_82166658(ctx, base); });
    rules.SetState(kRoamingState);
    rules.race.ClearTrace();
    rules.Send(0);

    std::vector<uint32_t> delivered{0};
    delivered.insert(delivered.end(), c.delivered.begin(), c.delivered.end());
    EXPECT_EQ(rules.race.DeliveredIds(), delivered);
    // The hook reads the state when a handler is entered, so the second entry also proves that the
    // state moved before the next handler ran. An accepted challenge delivers 17, and
    // kOnSetUpStage must already see state 16.
    std::vector<HandlerCall> expected{{hd::kUpdateRoam, kRoamingState, rules_test::kModule, rules.Queue()}};
    if (c.next_handler != 0) expected.push_back({c.next_handler, c.next_state, rules_test::kModule, rules.Queue()});
    EXPECT_EQ(rules.handler_calls, expected);
    EXPECT_EQ(rules.State(), c.next_state);
}

INSTANTIATE_TEST_SUITE_P(
    Roaming, RoamFlow,
    ::testing::Values(
        FlowCase{"AnAcceptedChallengeLoadsTheStage", [](RoamCourse& c) { c.Put(2, 2.0f, 0.0f); }, {17}, 16,
                 hd::kOnSetUpStage},
        FlowCase{"ARefusedChallengeGoesThroughTheReset",
                 [](RoamCourse& c) {
                     c.Put(1, 2.0f, 0.0f);
                     c.challenge_answer = 0;
                 },
                 {19}, 20, hd::kOnClearRaceFlags},
        FlowCase{"ASpecialSectionNextToARivalEndsFreeRoaming",
                 [](RoamCourse& c) {
                     c.Put(1, 2.0f, 0.0f);
                     c.special = 2;
                 },
                 {8}, 8, hd::kOnFadeOutToEnd},
        FlowCase{"AnOfferedRaceLoadsTheStage", [](RoamCourse& c) { c.offered = 11; }, {17}, 16, hd::kOnSetUpStage},
        FlowCase{"NothingToDoKeepsRoaming", [](RoamCourse&) {}, {}, kRoamingState, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace roam_test
