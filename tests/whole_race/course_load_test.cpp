// The race past its course load (the world: race_world.h): the course
// load takes the race data's course, the scene's set-up makes the course
// scenery, and while the text is not asked for the race start waits in its
// loading state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_world.h"
#include "records/race_tasks.h"
#include "support/route_files.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
namespace course = test_support::course;
namespace rt = race_tasks;
using RacePastCourseLoad = RaceStartWorld;

// The course load takes the race data's course: the mesh and then the route
// are requested by the ids of that course's record, both arrive and are
// relocated (state 2), and the race start moves on to its loading state.
TEST(RacePastCourseLoad, TheRaceStartLoadsTheRaceDatasCourseThroughItsTableRecord) {
    for (const ConstantSet set : kSets)
        for (uint32_t index = 0; index < kCourses.size(); ++index) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", course " << index);
            RacePastCourseLoad race(set, index);
            race.Run(2);
            const auto requests = race.archive_.Requests();
            ASSERT_EQ(requests.size(), 4u);  // then the scenery's two parts
            EXPECT_EQ(requests[0].id, kCourses[index].mesh_id);
            EXPECT_EQ(requests[1].id, kCourses[index].route_id);
            EXPECT_EQ(race.W(kMeshRecord + kFileState), 2u);
            EXPECT_EQ(race.W(kRouteRecord + kFileState), 2u);
            // The route's section table relocated against its buffer.
            const uint32_t route = race.W(kRouteRecord);
            EXPECT_EQ(race.W(route + 12),
                      route + guest::load_be<uint32_t>(course::StraightChain(2, 3).Build().bytes.data(), 12));
            EXPECT_EQ(race.StatesOf("race start"), (std::vector<uint32_t>{0, 1, kLoadingState}));
        }
}

// Then the scene's set-up makes the course scenery and its course area
// model's two parts are requested after the mesh and the route; once they
// have arrived the scenery counts as loaded, and the race start waits in
// its loading state for the strings and the font (no text is loaded in this
// world): the loading update posts nothing and no module leaves the state
// it reached on the second tick.
TEST(RacePastCourseLoad, TheSceneryLoadsAndTheLoadingStateWaitsForTheText) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        RacePastCourseLoad race(set, 1);
        race.Run(2);
        std::vector<uint32_t> states;
        for (uint32_t table : rt::kTaskTables) states.push_back(race.world_.State(table));
        race.world_.ClearTrace();
        for (int t = 0; t < 120; ++t) {
            race.world_.Tick();
            race.world_.NoteStates();
        }
        EXPECT_FALSE(race.world_.ChangeAsked());
        for (size_t m = 0; m < states.size(); ++m) EXPECT_EQ(race.world_.State(rt::kTaskTables[m]), states[m]) << m;
        EXPECT_EQ(race.world_.State(rt::kRaceStart), kLoadingState);
        for (const Event& e : race.world_.Trace()) {
            if (e.kind == Event::Kind::kDelivered) { EXPECT_LE(e.values[0], 1u) << "only updates and draws"; }
        }
        const auto requests = race.archive_.Requests();
        ASSERT_EQ(requests.size(), 4u);
        std::vector<uint32_t> parts{requests[2].id, requests[3].id};
        std::sort(parts.begin(), parts.end());
        std::vector<uint32_t> expected{static_cast<uint32_t>(race.scenery_.course.second_part),
                                       static_cast<uint32_t>(race.scenery_.course.first_part)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(parts, expected);
        const uint32_t scenery = race.W(rt::kScenery);
        ASSERT_NE(scenery, 0u) << "the scene made the course scenery";
        EXPECT_EQ(race.world_.Call(&sub_820F1F68, {scenery}).r3, 1u) << "the scenery is loaded";
        EXPECT_EQ(race.world_.Call(&sub_82211C90, {}).r3, 0u) << "the text is not";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
