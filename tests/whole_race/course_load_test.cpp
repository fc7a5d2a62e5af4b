// The race past its course load: the course table's entry for the race's
// course names its kind-0 word and its resource table, whose first two words
// are the mesh's and the route's ids and whose rest is the course scenery's
// (the course builder's small course: its area model's two parts, three
// areas, a kind-0 resource); the course files and the scenery's, made with
// the project's builders, are answered by the course archive fake at once. The race is
// built by Race::BuildTasks, set up by message 4 and ticked by Race::Tick
// over the title's function table, with the race start, race rules, race
// flow, racers' driving and race scene modules' own registrations and every
// module's handlers running; the scenery's five pool-object class tables
// (title data) are written with the classes' key, load and reset.
//
// The race start then waits in its loading state for the strings and the
// font, which this world does not load yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "records/race_tasks.h"
#include "support/course_archive.h"
#include "support/course_files.h"
#include "support/course_parts.h"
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
// Where the courses' resource tables and kind-0 words lie: inside the title's
// image, as the course load requires.
constexpr uint32_t kResourceTables = 0x829A8000u, kTableStride = 0x100u, kKind0Words = 0x829A7000u;
constexpr uint32_t kPoolObjectKey = 0x820FB9F0u, kPoolObjectReset = 0x820FB9D8u;
constexpr uint32_t kAreaLightsKey = 0x820F1C20u, kAreaModelKey = 0x820F1CD8u;
// Ids no two courses share, none small enough to pass for an index.
constexpr std::array<course::CourseIds, 3> kCourses{{{0x3E81, 0x4E81}, {0x3E82, 0x4E82}, {0x3E83, 0x4E83}}};

class RacePastCourseLoad {
public:
    RacePastCourseLoad(ConstantSet constants, uint32_t course_index) : world_({.constants = constants}) {
        kivo::runtime::BuildLookupTable(world_.base(), qel::kImageInfo);
        world_.FakeBody(0x82592670u, "Archive::Lock");
        world_.FakeBody(0x825926E8u, "Archive::Unlock");
        world_.FakeBody(rt::fn::kRaceSceneRegister, "RaceScene::Register",
                        [](PPCContext& ctx, uint8_t* base) { __imp__sub_8215D808(ctx, base); });
        WriteClassTables();
        WriteCourses();
        for (const course::CourseIds& ids : kCourses) {
            archive_.Add(ids.mesh_id, course::FlatMeshChain(2, 3).Build());
            archive_.Add(ids.route_id, course::StraightChain(2, 3).Build());
        }
        for (const auto& [id, bytes] : scenery_.files) archive_.Add(id, {bytes});
        world_.Write<uint32_t>(kRaceDataGlobal, world_.RaceData(0));
        world_.Write<uint32_t>(world_.RaceData(kSetUpKey), 0);
        world_.Write<uint32_t>(world_.RaceData(kCourseIndex), course_index);
    }

    // The course table as the course load and the scenery both read it: the
    // entry's word 0 names the kind-0 word, word 4 the resource table, which
    // starts with the two files' ids. (The course files' table writer keeps
    // the records 8 bytes apart and marks word 4, which is the next entry's
    // word 0 here; so this world writes its own.)
    void WriteCourses() const {
        namespace table = ::course_scenery::resource_table;
        for (uint32_t k = 0; k < kCourses.size(); ++k) {
            const uint32_t at = kResourceTables + kTableStride * k, kind0 = kKind0Words + 4 * k;
            world_.Write<uint32_t>(at, kCourses[k].mesh_id);
            world_.Write<uint32_t>(at + 4, kCourses[k].route_id);
            world_.Write<uint32_t>(at + table::kSecondPart, static_cast<uint32_t>(scenery_.course.second_part));
            world_.Write<uint32_t>(at + table::kFirstPart, static_cast<uint32_t>(scenery_.course.first_part));
            world_.Write<uint32_t>(at + table::kAreaCount, scenery_.course.record_count());
            for (uint32_t a = 0; a < scenery_.course.record_count(); ++a) {
                const auto& area = scenery_.course.areas[a];
                world_.Write<uint32_t>(at + table::Area(a) + table::kAreaLights, static_cast<uint32_t>(area.lights));
                world_.Write<uint32_t>(at + table::Area(a) + table::kAreaFirstModel, area.first_model);
                world_.Write<uint32_t>(at + table::Area(a) + table::kAreaLastModel, area.last_model);
            }
            world_.Write<uint32_t>(kind0, scenery_.course.kind0_id);
            const uint32_t entry = ::course_scenery::global::kCourseTable + ::course_scenery::global::kCourseEntrySize * k;
            world_.Write<uint32_t>(entry + ::course_scenery::global::kCourseKind0Word, kind0);
            world_.Write<uint32_t>(entry + ::course_scenery::global::kCourseResourceTable, at);
        }
    }
    // The scenery's pool-object classes: slot 0 key, 1 load, 2 reset.
    void WriteClassTables() const {
        namespace cl = ::course_scenery::classes;
        namespace cf = ::course_scenery::class_fn;
        const uint32_t tables[][4] = {
            {cl::kBufferTable, kPoolObjectKey, cf::kBufferLoad, kPoolObjectReset},
            {cl::kPlainTable, kPoolObjectKey, cf::kPlainLoad, kPoolObjectReset},
            {cl::kAreaLightsTable, kAreaLightsKey, cf::kLightsLoad, kPoolObjectReset},
            {cl::kAreaModelTable, kAreaModelKey, cf::kAreaModelLoad, cf::kAreaModelReset},
            {cl::kCourseAreaModelTable, kPoolObjectKey, cf::kCourseLoad, cf::kCourseReset}};
        for (const auto& t : tables)
            for (uint32_t slot = 0; slot < 3; ++slot) world_.Write<uint32_t>(t[0] + 4 * slot, t[1 + slot]);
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

    const test_support::course_scenery::CourseFiles scenery_ = test_support::course_scenery::SmallCourse();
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
