// The race past its course load: the course table's entry for the race's
// course points at its record of two ids (the mesh's and the route's), and
// the two files, made with the project's builders, are answered by the
// course archive fake at once. The race is built by Race::BuildTasks, set up
// by message 4 and ticked by Race::Tick over the title's function table,
// with the race start, race rules, race flow and racers' driving modules'
// own registrations and every module's handlers running.
//
// The race scene's registration stays a recording fake: its scenery start
// needs the pool objects' class tables, which this world does not hold yet.
// So the race start waits in its loading state for the course scenery.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/race_tasks.h"
#include "support/course_archive.h"
#include "support/course_files.h"
#include "support/fresh_heap.h"
#include "support/race_world.h"
#include "support/route_files.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::Event;
using test_support::race_world::RaceWorld;
using test_support::physics::ConstantSet;
namespace course = test_support::course;
namespace rt = race_tasks;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
// The race data's pointer, and the race data's set-up key and course index.
constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
constexpr uint32_t kSetUpKey = 4, kCourseIndex = 32;
// The two course files' records: their state words (2: loaded and relocated)
// and the route's buffer.
constexpr uint32_t kRouteRecord = 0x826C5B10u, kMeshRecord = 0x826C5B1Cu, kFileState = 8;
constexpr uint32_t kLoadingState = 3;  // the race start's loading state
// Ids no two courses share, none small enough to pass for an index.
constexpr std::array<course::CourseIds, 3> kCourses{{{0x3E81, 0x4E81}, {0x3E82, 0x4E82}, {0x3E83, 0x4E83}}};

class RacePastCourseLoad {
public:
    RacePastCourseLoad(ConstantSet constants, uint32_t course_index) : world_({.constants = constants}) {
        kivo::runtime::BuildLookupTable(world_.base(), qel::kImageInfo);
        world_.FakeBody(0x82592670u, "Archive::Lock");
        world_.FakeBody(0x825926E8u, "Archive::Unlock");
        course::WriteCourseTable(world_.image_, kCourses);
        for (const course::CourseIds& ids : kCourses) {
            archive_.Add(ids.mesh_id, course::FlatMeshChain(2, 3).Build());
            archive_.Add(ids.route_id, course::StraightChain(2, 3).Build());
        }
        world_.Write<uint32_t>(kRaceDataGlobal, world_.RaceData(0));
        world_.Write<uint32_t>(world_.RaceData(kSetUpKey), 0);
        world_.Write<uint32_t>(world_.RaceData(kCourseIndex), course_index);
    }

    // The build, message 4's set-up, then n ticks (stopping at a mode change).
    void Run(uint32_t ticks) {
        world_.SetSetupOrigin(1);
        world_.Call(&sub_82151D20, {world_.mode()});
        world_.Deliver(4);
        for (uint32_t t = 0; t < ticks && !world_.ChangeAsked(); ++t) {
            world_.Tick();
            world_.NoteStates();
        }
    }
    // The states a module went through, in order, from 0.
    std::vector<uint32_t> StatesOf(const std::string& module) const {
        std::vector<uint32_t> states{0};
        for (const Event& e : world_.Trace())
            if (e.kind == Event::Kind::kState && e.name == module) states.push_back(e.values[1]);
        return states;
    }
    uint32_t W(uint32_t address) const { return world_.Read<uint32_t>(address); }

    RaceWorld world_;
    test_support::FreshHeap heap_{world_.image_};
    course::CourseArchive archive_{world_.fakes_, world_.image_};
};

// The course load takes the race data's course: the mesh and then the route
// are requested by the ids of that course's record, both arrive and are
// relocated (state 2), and the race start moves on to its loading state.
TEST(RacePastCourseLoad, TheRaceStartLoadsTheRaceDatasCourseThroughItsTableRecord) {
    for (const ConstantSet set : kSets)
        for (uint32_t index = 0; index < kCourses.size(); ++index) {
            SCOPED_TRACE(testing::Message() << (set == kSets[0] ? "plausible" : "scrambled") << ", course " << index);
            RacePastCourseLoad race(set, index);
            race.Run(2);
            const auto requests = race.archive_.Requests();
            ASSERT_EQ(requests.size(), 2u);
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

// Then the race waits: with no course scenery made, the loading update finds
// it not loaded every tick, posts nothing, and no module leaves the state it
// reached on the second tick; the course is requested once and no tick asks
// for a mode change.
TEST(RacePastCourseLoad, TheLoadingStateWaitsForTheCourseScenery) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == kSets[0] ? "plausible" : "scrambled");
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
        EXPECT_EQ(race.W(rt::kScenery), 0u) << "no scenery was made";
        for (size_t m = 0; m < states.size(); ++m) EXPECT_EQ(race.world_.State(rt::kTaskTables[m]), states[m]) << m;
        EXPECT_EQ(race.world_.State(rt::kRaceStart), kLoadingState);
        for (const Event& e : race.world_.Trace()) {
            if (e.kind == Event::Kind::kDelivered) EXPECT_LE(e.values[0], 1u) << "only updates and draws";
        }
        EXPECT_EQ(race.archive_.Requests().size(), 2u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
