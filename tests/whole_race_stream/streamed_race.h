// The race start past its course load with the course's data on disk: the
// race world of the course load's suite (the course table's entries name
// each course's kind-0 word and resource table, whose first two words are
// the mesh's and the route's ids and whose rest is the course scenery's; the
// race built by Race::BuildTasks, set up by message 4 and ticked by
// Race::Tick with the race start, race rules, race flow, racers' driving and
// race scene modules' own registrations; the scenery's five pool-object class
// tables), but every course file is packed into the title's archives in a
// game data folder and mounted by Archive::Open, so that the real
// Archive::ResourceSize and Archive::ResourceById queue the reads and the
// real streaming thread reads, unpacks and completes them.
//
// Each course has files of its own shape (course k: a mesh of 2 + k
// sections, a route of 3 + k slices a section), so that what lands shows
// whose ids were asked. After the set-up and after each tick the streaming
// thread gets one pass over what the tick queued, waited for with the
// title's Archive::Hold.
//
// The same world answers the two archive functions with the at-once fake of
// the course load's suite instead (the archive is mounted all the same, so
// that both runs take the same blocks from the heap): its completions run
// inside the request, as if the read took no time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "records/race_tasks.h"
#include "support/course_archive.h"
#include "support/course_disk_archive.h"
#include "support/course_files.h"
#include "support/course_parts.h"
#include "support/fresh_heap.h"
#include "support/race_course_tables.h"
#include "support/race_world.h"
#include "support/route_files.h"

namespace whole_race_stream {

using test_support::physics::ConstantSet;
using test_support::race_world::Event;
using test_support::race_world::RaceWorld;
namespace course = test_support::course;
namespace rt = race_tasks;

// The race data's pointer, and the race data's set-up key and course index.
inline constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
inline constexpr uint32_t kSetUpKey = 4, kCourseIndex = 32;
// The two course files' records: the route's {file, slice total, state},
// the mesh's {scratch, file, state}; state 2: loaded and relocated.
inline constexpr uint32_t kRouteRecord = 0x826C5B10u, kMeshRecord = 0x826C5B1Cu;
inline constexpr uint32_t kMeshFile = 4, kFileState = 8;
inline constexpr uint32_t kLoadingState = 3;  // the race start's loading state
// The completions the course load and the scenery ask for.
inline constexpr uint32_t kMeshLoaded = 0x820F69B0u, kRouteLoaded = 0x820F9050u;
// Ids no two courses share, none small enough to pass for an index.
inline constexpr course::CourseIds kCourses[] = {{0x3E81, 0x4E81}, {0x3E82, 0x4E82}, {0x3E83, 0x4E83}};
inline constexpr uint32_t kCourseCount = 3;
// The most ticks the race start may take to reach its loading state.
inline constexpr uint32_t kMostTicks = 8;

inline course::CourseFile MeshOf(uint32_t k) { return course::FlatMeshChain(2 + static_cast<int>(k), 3).Build(); }
inline course::CourseFile RouteOf(uint32_t k) { return course::StraightChain(2, 3 + static_cast<int>(k)).Build(); }

enum class Answer { kDisk, kAtOnceFake };
using Stored = course::CourseDiskArchive::Stored;

struct StreamedRaceOptions {
    ConstantSet constants = ConstantSet::kPlausible;
    uint32_t course_index = 0;
    Answer answer = Answer::kDisk;
    // How the meshes and the scenery's first part are stored (the routes
    // and the rest of the scenery are plain).
    Stored packed = Stored::kCompressed;
    std::function<void(course::ArchiveFiles&, const course::CourseDiskArchive&)> damage;
};

class StreamedRace {
public:
    explicit StreamedRace(const StreamedRaceOptions& options) : world_({.constants = options.constants}) {
        kivo::runtime::BuildLookupTable(world_.base(), qel::kImageInfo);
        world_.FakeBody(rt::fn::kRaceSceneRegister, "RaceScene::Register",
                        [](PPCContext& ctx, uint8_t* base) { __imp__sub_8215D808(ctx, base); });
        test_support::race_course_tables::WriteSceneryClassTables(world_);
        test_support::race_course_tables::WriteCourses(world_, kCourses, scenery_);
        for (uint32_t k = 0; k < kCourseCount; ++k) {
            disk_.Add(kCourses[k].mesh_id, MeshOf(k).bytes, options.packed);
            disk_.Add(kCourses[k].route_id, RouteOf(k).bytes);
        }
        for (const auto& [id, bytes] : scenery_.files)
            disk_.Add(id, bytes, id == static_cast<uint32_t>(scenery_.course.first_part) ? options.packed : Stored::kPlain);
        disk_.Mount([&](course::ArchiveFiles& files) {
            if (options.damage) options.damage(files, disk_);
        });
        if (options.answer == Answer::kAtOnceFake) {
            fake_.emplace(world_.fakes_, world_.image_);
            for (uint32_t k = 0; k < kCourseCount; ++k) {
                fake_->Add(kCourses[k].mesh_id, MeshOf(k));
                fake_->Add(kCourses[k].route_id, RouteOf(k));
            }
            for (const auto& [id, bytes] : scenery_.files) fake_->Add(id, {bytes});
        }
        world_.Write<uint32_t>(kRaceDataGlobal, world_.RaceData(0));
        world_.Write<uint32_t>(world_.RaceData(kSetUpKey), 0);
        world_.Write<uint32_t>(world_.RaceData(kCourseIndex), options.course_index);
    }

    // The build and message 4's set-up, then ticks until the race start is
    // in its loading state (at most kMostTicks, stopping at a mode change),
    // each followed by the streaming thread's pass; then `more` ticks.
    void Run(uint32_t more = 0) {
        world_.SetSetupOrigin(1);
        world_.Call(&sub_82151D20, {world_.mode()});
        world_.Deliver(4);
        disk_.Serve();
        for (uint32_t t = 0; t < kMostTicks && !world_.ChangeAsked(); ++t) {
            Tick();
            ++ticks_;
            if (world_.State(rt::kRaceStart) == kLoadingState) break;
        }
        for (uint32_t t = 0; t < more && !world_.ChangeAsked(); ++t) Tick();
    }
    void Tick() {
        world_.Tick();
        disk_.Serve();
        world_.NoteStates();
    }

    // The states a module went through, in order, from 0.
    std::vector<uint32_t> StatesOf(const std::string& module) const {
        std::vector<uint32_t> states{0};
        for (const Event& e : world_.Trace())
            if (e.kind == Event::Kind::kState && e.name == module) states.push_back(e.values[1]);
        return states;
    }
    uint32_t W(uint32_t address) const { return world_.Read<uint32_t>(address); }
    // The requests as {id, destination, completion, argument}, whichever
    // answered them.
    std::vector<std::array<uint32_t, 4>> Requests() const {
        std::vector<std::array<uint32_t, 4>> out;
        if (fake_) {
            for (const auto& r : fake_->Requests()) out.push_back({r.id, r.buffer, r.callback, r.argument});
        } else {
            for (const auto& r : disk_.Requests()) out.push_back({r.id, r.destination, r.callback, r.user});
        }
        return out;
    }
    uint32_t ticks() const { return ticks_; }

    const test_support::course_scenery::CourseFiles scenery_ = test_support::course_scenery::SmallCourse();
    RaceWorld world_;
    test_support::FreshHeap heap_{world_.image_};
    course::CourseDiskArchive disk_{world_.fakes_, world_.image_};
    std::optional<course::CourseArchive> fake_;

private:
    uint32_t ticks_ = 0;
};

}  // namespace whole_race_stream
