// The program's way into a race, from the boot: the title boots through its
// movie into mode 4, whose first tick is the front end's race choice (the
// movie list of one entry that leads to mode 1, as the menus' race start
// writes it, and the race data that choice leaves); the game systems switch
// to the boot mode, which plays that entry and names mode 1; the next pass
// of the game systems' update creates the race mode with the real factory
// and constructor and starts it with the real Race::BuildTasks, whose nine
// real registrations fill the task list; from then on each pass of the
// game systems' update runs the real Race::Tick through the mode's tick
// delegate.
//
// The course comes through the program's own archive layer: the world
// writes the course table (title data) and packs the courses' files (the
// course builders' meshes and closed routes, the small course's scenery)
// into the title's two archives in a game data folder of the test's own;
// the start-up's real Archive::Open opens them and starts the streaming
// thread, and the real Archive::ResourceSize and Archive::ResourceById queue
// the reads, which that thread reads, unpacks and completes while the title
// waits in Archive::Hold (at the start-up's end, and between two passes).
//
// Where it stops: the race's first update loads the course's collision and
// scenery through the archive; the race start then waits in its loading
// state for the text, whose start-up and load are stand-ins in this world.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "boot_world.h"
#include "game_data/archive_layout.h"
#include "records/course_scenery.h"
#include "guest/unbuilt_body.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_cameras.h"
#include "records/race_tasks.h"
#include "support/course_disk_archive.h"
#include "support/course_files.h"
#include "support/course_parts.h"
#include "support/race_course_tables.h"
#include "support/route_files.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C9960)  // Params::Init, recorded on the way into the race
QEL_TEST_STAND_IN(820CC2A8)  // Params::RequestTables, recorded on the way into the race
QEL_TEST_STAND_IN(8210A8D0)  // Strings::LoadBanks, recorded: the boot's text start-up is a stand-in
QEL_TEST_STAND_IN(820FF368)  // TrackCollision::Load, the race's first tick's course load
QEL_TEST_STAND_IN(8215B790)  // RaceScene::CreateScenery, the same tick's scenery load

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_core::game_systems;
namespace rt = race_tasks;
namespace mh = game_core::message_handlers;
namespace gm = game_core::game_messages;
namespace td = game_core::table_delegate;

// The menus' race start leaves the list {0, 11, 11, 11, 11} with target mode
// 1, interruptible, at position 0; the race set-up it runs leaves set-up
// origin 1 and race mode 2 in the race data.
constexpr uint32_t kRaceEntry = 0;
constexpr uint32_t kSetupOrigin = 1, kRaceMode = 2;
// How many passes the race ticks before the test ends the game.
constexpr int kRacePasses = 3;
constexpr uint32_t kParamsInit = 0x820C9960u, kParamsRequestTables = 0x820CC2A8u;
constexpr uint32_t kTextLoad = 0x8210ADF8u;       // Text::Load
constexpr uint32_t kStringsLoadBanks = 0x8210A8D0u;  // Strings::LoadBanks
constexpr uint32_t kCourseLoad = 0x820FF368u;     // TrackCollision::Load
constexpr uint32_t kSceneryLoad = 0x8215B790u;    // RaceScene::CreateScenery
// The archive's start-up, its size look-up and read request, and the wait
// for the streaming thread, which the boot world keeps quiet or answers from
// its fake (boot_world.cpp); here they are the program's own.
constexpr uint32_t kArchiveOpen = 0x8209E210u, kArchiveHold = 0x8209D730u;

namespace course = test_support::course;
using Stored = course::CourseDiskArchive::Stored;
// The courses of the course table, with ids no other file has; the race
// set-up picks course kCourse, so a load of another course's ids shows.
inline constexpr course::CourseIds kCourses[] = {{0x3EA1, 0x4EA1}, {0x3EA2, 0x4EA2}, {0x3EA3, 0x4EA3}};
constexpr uint32_t kCourse = 1;
// Course k's files have a shape of their own: a mesh of 2 + k sections of
// 3 slices, a closed route of 3 + k sections of 3 slices.
course::CourseFile MeshOf(uint32_t k) { return course::FlatMeshChain(2 + static_cast<int>(k), 3).Build(); }
course::CourseFile RouteOf(uint32_t k) { return course::Ring(3 + static_cast<int>(k), 3).Build(); }
// The course's two file records: the route's {file, slice total, state}, the
// mesh's {scratch, file, state}; state 2 is loaded and relocated.
constexpr uint32_t kRouteRecord = 0x826C5B10u, kMeshRecord = 0x826C5B1Cu, kFileState = 8, kMeshFile = 4;
constexpr uint32_t kLoaded = 2;
constexpr uint32_t kLoadingState = 3;  // the race start's loading state

// What one pass of the scheduler finds, before its handlers run.
struct Pass {
    uint32_t mode_id = 0, mode = 0;  // the current mode id and the game systems' mode object
    std::vector<uint32_t> states;    // the nine modules' states in task-list order, while the race exists
    uint32_t tick_counter = 0;       // the game systems' tick counter
};

class RaceBoot : public BootWorld {
protected:
    RaceBoot() {
        // The car parameter tables and the text banks are files this world
        // does not hold (and the boot's text start-up is a stand-in, so there
        // is no strings object to load into).
        for (const auto& [address, name] : {std::pair{kParamsInit, "params init"},
                                            std::pair{kParamsRequestTables, "params request tables"},
                                            std::pair{kTextLoad, "text load"},
                                            std::pair{kStringsLoadBanks, "text banks load"}}) {
            const std::string line = name;
            fakes_.BindBody(address, [this, line](PPCContext&, uint8_t*) { log_.push_back(line); });
        }
        // Pad 0 of the controls' pad table: the movie list is interruptible,
        // so the boot mode asks pad 0's skip button; nothing is pressed.
        const uint32_t pad = Object(std::vector<uint32_t>(12, Answering("", [] { return 0u; })));
        Write<uint32_t>(movie_list::kPadRecords, pad);

        front_end_choice_ = [this] {
            log_.push_back("front end race choice");
            // The title mode loads the front end's data once before its menus run.
            Call(&sub_82106618);
            Write<uint32_t>(movie_list::kEntries, kRaceEntry);
            for (uint32_t n = 1; n < movie_list::kEntryCount; ++n) Write<uint32_t>(movie_list::kEntries + 4 * n, movie_list::kEnd);
            Write<uint32_t>(movie_list::kTargetMode, mode_id::kRace);
            Write<uint32_t>(movie_list::kInterruptible, 1);
            Write<uint32_t>(movie_list::kPosition, 0);
            const uint32_t race_data = Read<uint32_t>(race_data::kPointer);
            ASSERT_NE(race_data, 0u) << "the game data's load made the race data";
            Write<uint32_t>(race_data + race_data::kSetupOrigin, kSetupOrigin);
            Write<uint32_t>(race_data + race_data::kRaceMode, kRaceMode);
            Write<uint32_t>(race_data + race_data::kWord32, kCourse);
            passes_until_movie_ends_ = 2;
        };
        // The course's loads run for real; each call is noted on its way in.
        for (const auto& [address, name, body] :
             {std::tuple{kCourseLoad, "race course load", &__imp__sub_820FF368},
              std::tuple{kSceneryLoad, "race scenery load", &__imp__sub_8215B790}}) {
            const std::string line = name;
            PPCFunc* const real = body;
            fakes_.BindBody(address, [this, line, real](PPCContext& ctx, uint8_t* b) {
                log_.push_back(line);
                load_states_.push_back(Read<uint32_t>(race_ + rt::StateWord(rt::kRaceStart)));
                real(ctx, b);
            });
        }
        // The race cameras' rows use a member-function delegate class of
        // their own (title data): its invoke calls the function on the
        // object plus the adjustment.
        Write<uint32_t>(race_cameras::kMemberClass + 4 * td::kSlotInvoke, Handler("", [](PPCContext& ctx, uint8_t* b) {
                            const uint32_t self = static_cast<uint32_t>(ctx.r3);
                            const uint32_t function = guest::load_be<uint32_t>(b, self + td::kFunction);
                            ctx.r3 = static_cast<uint32_t>(guest::load_be<uint32_t>(b, self + td::kObject) +
                                                           guest::load_be<uint32_t>(b, self + td::kAdjustment));
                            guest::CallIndirect(ctx, b, function);
                        }));
        // The race mode's class as the image holds it: the start is the
        // task build, slot 6 the tick, slot 7 the deleting destructor.
        std::vector<uint32_t> slots(8, Handler(""));
        slots[game_mode::kSlotStart] = Handler("race build", [this](PPCContext& ctx, uint8_t*) {
            race_ = static_cast<uint32_t>(ctx.r3);
            Call(&sub_82151D20, ctx.r3);
            built_ = Snapshot();
        });
        slots[game_mode::kSlotStop] = Handler("race stop");
        slots[game_mode::kSlotTick] = rt::fn::kTick;
        slots[game_mode::kSlotDeletingDestructor] = 0x82107590u;  // RaceMode::DeletingDestructor
        for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(rt::kClass + 4 * slot, slots[slot]);

        on_pass_ = [this] {
            Call(&sub_8209D730);
            Pass pass;
            pass.mode_id = Read<uint32_t>(gs::kCurrentModeId);
            pass.mode = race_;
            pass.tick_counter = Read<uint32_t>(gs::kTickCounter);
            if (race_ != 0)
                for (const uint32_t table : rt::kTaskTables) pass.states.push_back(Read<uint32_t>(race_ + rt::StateWord(table)));
            passes_seen_.push_back(pass);
            if (race_ != 0 && ++race_passes_ > kRacePasses) PostShutDown();
        };
    }

    // The course table and the archives on disk, mounted through the
    // program's own archive layer; `leave_out` names files the archives do
    // not hold, `damage` changes the files before they are written.
    void MountCourses(std::vector<uint32_t> leave_out = {},
                      const std::function<void(course::ArchiveFiles&, const course::CourseDiskArchive&)>& damage = {}) {
        const auto add = [&](uint32_t id, std::vector<uint8_t> bytes, Stored stored) {
            if (std::find(leave_out.begin(), leave_out.end(), id) == leave_out.end()) disk_.Add(id, std::move(bytes), stored);
        };
        // The course table (title data) names each course's files and its
        // scenery; the files lie in the title's archives in the game data
        // folder, which the program's start-up opens.
        test_support::race_course_tables::WriteSceneryClassTables(image_);
        test_support::race_course_tables::WriteCourses(image_, kCourses, scenery_);
        for (uint32_t k = 0; k < std::size(kCourses); ++k) {
            add(kCourses[k].mesh_id, MeshOf(k).bytes, Stored::kCompressed);
            add(kCourses[k].route_id, RouteOf(k).bytes, Stored::kPlain);
        }
        for (const auto& [id, bytes] : scenery_.files)
            add(id, bytes, id == static_cast<uint32_t>(scenery_.course.first_part) ? Stored::kCompressed : Stored::kPlain);
        // The sound object's fall-back bank pair, which the start-up asks for.
        for (auto& [id, bytes] : FallbackBankFiles()) add(id, std::move(bytes), Stored::kPlain);
        archive_owner_ = disk_.MountForTitle([&](course::ArchiveFiles& files) {
            if (damage) damage(files, disk_);
        });
        // The program's own archive layer: the start-up, the size look-up
        // and the read request run for real, and the streaming thread reads
        // and completes on a host thread of its own. It works while the
        // title waits for it with Archive::Hold: at the end of the start-up
        // and, as between two of the program's passes, at each pass's start.
        Unquiet(kArchiveOpen);
        for (const uint32_t address : {course::kResourceSize, course::kResourceById}) guest::UnbindBody(address);
        Unquiet(kArchiveHold);
        fakes_.BindBody(kArchiveHold, [this](PPCContext& ctx, uint8_t* b) {
            disk_.GivePass();
            __imp__sub_8209D730(ctx, b);
        });
    }

    // The race mode's words just after its build.
    struct Built {
        std::vector<uint32_t> tables;
        std::vector<uint32_t> entry_counts;
        uint32_t updates = 0, delegate_pointer = 0;
        std::vector<uint32_t> delegate;
        std::vector<uint32_t> enable_words;
        uint32_t mode_id = 0, previous_id = 0, music_wanted = 0, music_playing = 0;
    };
    Built Snapshot() const {
        Built b;
        const uint32_t record = race_ + game_mode::kMessages;
        const uint32_t count = Read<uint32_t>(record + gm::kTableCount);
        for (uint32_t n = 0; n < count && n < gm::kTableCapacity; ++n) {
            const uint32_t table = Read<uint32_t>(record + gm::kTables + 4 * n);
            b.tables.push_back(table - race_);
            b.entry_counts.push_back(Read<uint32_t>(table + mh::kCount));
        }
        b.updates = Read<uint32_t>(race_ + rt::kUpdatesWord);
        b.delegate_pointer = Read<uint32_t>(race_ + rt::kTickDelegatePointer);
        for (uint32_t n = 0; n < 4; ++n) b.delegate.push_back(Read<uint32_t>(race_ + rt::kTickDelegate + 4 * n));
        for (uint32_t n = 0; n < gs::kEnableWordCount; ++n) b.enable_words.push_back(Read<uint32_t>(gs::kEnableWords + 4 * n));
        b.mode_id = Read<uint32_t>(gs::kCurrentModeId);
        b.previous_id = Read<uint32_t>(gs::kPreviousModeId);
        b.music_wanted = Read<uint32_t>(gs::kMusicWanted);
        b.music_playing = Read<uint32_t>(gs::kMusicPlaying);
        return b;
    }

    const test_support::course_scenery::CourseFiles scenery_ = test_support::course_scenery::SmallCourse();
    course::CourseDiskArchive disk_{fakes_, image_};
    std::vector<uint32_t> load_states_;  // the race start's state at each course load
    uint32_t race_ = 0;  // the race mode object, once the game systems start it
    Built built_;
    std::vector<Pass> passes_seen_;
    int race_passes_ = 0;
};

TEST_F(RaceBoot, TheFrontEndsRaceChoiceBootsIntoGameMode1AndTheRaceBuildsItsTasks) {
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    // The way in: the first movie, mode 4 and its choice (with the front
    // end's data load), the boot mode again for the race's entry, then the
    // race mode's build; the race's first update asks for the course's two
    // loads and, through the race menus' in-race UI, the race's text banks.
    std::vector<std::string> path;
    for (const std::string& line : Story()) {
        for (const char* prefix : {"movie play", "boot mode", "mode 4 ", "front end", "text ", "params ", "race "}) {
            if (line.rfind(prefix, 0) == 0) {
                path.push_back(line);
                break;
            }
        }
    }
    EXPECT_EQ(path, (std::vector<std::string>{"movie play 710", "boot mode stop", "mode 4 start", "mode 4 tick",
                                              "front end race choice", "text load", "params init",
                                              "params request tables", "mode 4 stop", "mode 4 deleted",
                                              "movie play 700", "boot mode stop", "race build",
                                              "race course load", "race scenery load", "text banks load"}));
    ASSERT_NE(race_, 0u);

    // The build: the nine modules in the task list in their delivery order,
    // each registered (its table holds entries), the updates word set and
    // the tick delegate built to reach slot 6 through the thunk.
    EXPECT_EQ(built_.tables, std::vector<uint32_t>(std::begin(rt::kTaskTables), std::end(rt::kTaskTables)));
    ASSERT_EQ(built_.entry_counts.size(), rt::kModuleCount);
    for (uint32_t n = 0; n < rt::kModuleCount; ++n) EXPECT_GT(built_.entry_counts[n], 0u) << "module " << n;
    EXPECT_EQ(built_.updates, 1u);
    EXPECT_EQ(built_.delegate_pointer, race_ + rt::kTickDelegate);
    EXPECT_EQ(built_.delegate, (std::vector<uint32_t>{rt::kTickDelegateClass, race_, rt::kTickThunk, 0}));
    // The switch: mode 1 after the boot mode; set-up origin 1 enables the
    // last three controls words only; the menu music of mode 4 stopped when
    // the boot mode came, and the race wants none.
    EXPECT_EQ(built_.mode_id, mode_id::kRace);
    EXPECT_EQ(built_.previous_id, mode_id::kBoot);
    EXPECT_EQ(built_.enable_words, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(built_.music_wanted, 0u);
    EXPECT_EQ(built_.music_playing, 0u);

    // The race's ticks through the game systems' update.
    std::vector<Pass> race_passes;
    for (const Pass& pass : passes_seen_)
        if (pass.mode != 0) race_passes.push_back(pass);
    ASSERT_FALSE(race_passes.empty());
    // The race's first update starts the course's loads: the collision
    // load and the race scene's scenery, both on the update
    // message while the race start is still in its first state (1).
    EXPECT_EQ(load_states_, (std::vector<uint32_t>{1, 1}));
    // Every pass after the build finds the race loading: the race start,
    // the race flow, the cameras and the rules in 3, the racers' driving and
    // the scene in 2, the menus, the car audio and the overlays in 1; the
    // race start waits there for the text, which this world does not load.
    ASSERT_GE(race_passes.size(), 2u);
    for (size_t n = 0; n < race_passes.size(); ++n) {
        EXPECT_EQ(race_passes[n].mode_id, mode_id::kRace) << "pass " << n;
        EXPECT_EQ(race_passes[n].states, (std::vector<uint32_t>{3, 3, 2, 3, 3, 2, 1, 1, 1})) << "pass " << n;
        if (n > 0) {
            EXPECT_EQ(race_passes[n].tick_counter, race_passes[n - 1].tick_counter + 1) << "one update a pass";
        }
    }
    // Nothing on the way wrote into guest page 0.
    for (uint32_t at = 0; at < 0x1000; at += 4) {
        EXPECT_EQ(Read<uint32_t>(at), 0u) << "guest word 0x" << std::hex << at;
    }
}

// The program's archive layer delivers the course: the start-up's own
// Archive::Open, given the owner that slot 4 answers, reads the two indexes
// from the game data folder and starts the streaming thread; the sound
// object's fall-back banks are the first requests, then the race's first
// update asks for the chosen course's mesh and route with the course load's
// completions and for the scenery's two parts. The thread reads them
// (the mesh and the first part unpacked from their chunk runs) and completes
// them while the title waits in Archive::Hold, so that both files are
// relocated and the scenery is loaded; the race start waits on in its
// loading state for the text, which this world does not load yet.
TEST_F(RaceBoot, TheRacesFirstUpdateLoadsTheChosenCourseThroughTheProgramsArchiveLayer) {
    constexpr uint32_t kMeshLoaded = 0x820F69B0u, kRouteLoaded = 0x820F9050u;  // the course load's completions
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    EXPECT_TRUE(disk_.Streaming()) << "the start-up started the streaming thread";

    // The course's requests, in the order they came; no other course's file
    // is asked for. The start-up's and the front end's loads came first
    // (the sound object's fall-back banks, the shader library's pairs).
    const auto all = disk_.Requests();
    std::vector<course::CourseDiskArchive::Request> requests;
    const std::vector<uint32_t> scenery_ids{static_cast<uint32_t>(scenery_.course.first_part),
                                            static_cast<uint32_t>(scenery_.course.second_part)};
    for (const auto& r : all) {
        for (const course::CourseIds& ids : kCourses)
            if (r.id == ids.mesh_id || r.id == ids.route_id) requests.push_back(r);
        if (std::find(scenery_ids.begin(), scenery_ids.end(), r.id) != scenery_ids.end()) requests.push_back(r);
    }
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].id, named_sounds::kCueANotFound) << "the start-up's first read";
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].id, kCourses[kCourse].mesh_id);
    EXPECT_EQ(requests[0].callback, kMeshLoaded);
    EXPECT_EQ(requests[0].user, kMeshRecord);
    EXPECT_EQ(requests[1].id, kCourses[kCourse].route_id);
    EXPECT_EQ(requests[1].callback, kRouteLoaded);
    EXPECT_EQ(requests[1].user, kRouteRecord);
    std::vector<uint32_t> parts{requests[2].id, requests[3].id}, scenery_parts = scenery_ids;
    std::sort(parts.begin(), parts.end());
    std::sort(scenery_parts.begin(), scenery_parts.end());
    EXPECT_EQ(parts, scenery_parts);
    EXPECT_EQ(Read<uint32_t>(game_data::archive::kQueue + game_data::archive::kListCount), 0u) << "every read completed";

    EXPECT_EQ(Read<uint32_t>(kMeshRecord + kFileState), kLoaded);
    EXPECT_EQ(Read<uint32_t>(kRouteRecord + kFileState), kLoaded);
    EXPECT_EQ(Read<uint32_t>(rt::kLoadStateA), kLoaded);
    EXPECT_EQ(Read<uint32_t>(rt::kLoadStateB), kLoaded);
    // The route's slice total is the chosen course's (4 sections of 3).
    EXPECT_EQ(Read<uint32_t>(kRouteRecord + 4), 12u);
    // The mesh, unpacked from its chunk run: the file as built, with its
    // section table's offset and entries relocated against its buffer.
    const uint32_t mesh = Read<uint32_t>(kMeshRecord + kMeshFile);
    std::vector<uint8_t> relocated = MeshOf(kCourse).bytes;
    const auto relocate = [&](uint32_t at) {
        guest::store_be<uint32_t>(relocated.data(), at, mesh + guest::load_be<uint32_t>(relocated.data(), at));
    };
    const uint32_t table = guest::load_be<uint32_t>(relocated.data(), 4);
    for (uint32_t k = 0; k < guest::load_be<uint32_t>(relocated.data(), 0); ++k) relocate(table + 4 * k);
    relocate(4);
    std::vector<uint8_t> landed(relocated.size());
    for (uint32_t k = 0; k < landed.size(); ++k) landed[k] = Read<uint8_t>(mesh + k);
    EXPECT_TRUE(landed == relocated) << "the mesh as built, relocated";
    const uint32_t scenery = Read<uint32_t>(rt::kScenery);
    ASSERT_NE(scenery, 0u) << "the scene made the course scenery";
    EXPECT_EQ(Call(&sub_820F1F68, scenery), 1u) << "the scenery is loaded";
    for (const Pass& pass : passes_seen_)
        if (pass.mode != 0) EXPECT_EQ(pass.states[0], kLoadingState) << "the race start waits for the text";
}

// A course the course table holds no record for ends the title at the
// collision load with a line that says so, instead of reading guest page 0.
TEST_F(RaceBoot, ACourseWithoutItsRecordEndsTheTitleAtTheCollisionLoadWithItsLine) {
    MountCourses();
    Write<uint32_t>(course_scenery::global::kCourseTable + course_scenery::global::kCourseEntrySize * kCourse +
                        course_scenery::global::kCourseResourceTable,
                    0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RunStartupWalk();
            RunMain();
        },
        testing::ExitedWithCode(1), "course 1: the course table's record 0x00000000 lies outside the title's image");
}

// The course's files as the archives on disk hold them, damaged: the course
// load refuses what it got with a line naming the course and the file, and
// ends the title (exit code 1), as it ends it for a course it cannot race on;
// nothing crashes and nothing is read from page 0.
struct BadCourseFile {
    const char* name;
    bool route_left_out;  // the archives hold no route for the course
    // Changes the files; the disk archive lays the resources out.
    void (*damage)(course::ArchiveFiles&, const course::CourseDiskArchive&);
    const char* line;  // {0} the route's id
};
void PrintTo(const BadCourseFile& c, std::ostream* os) { *os << c.name; }

void RouteEntryPastTheEnd(course::ArchiveFiles& files, const course::CourseDiskArchive&) {
    namespace ar = game_data::archive;
    const size_t entry = (kCourses[kCourse].route_id + 1) * ar::kEntrySize + ar::kEntrySector;
    const uint32_t sector = static_cast<uint32_t>(files.archive1.size() / ar::kSector) + 4;
    for (int i = 0; i < 4; ++i) files.index1[entry + i] = static_cast<uint8_t>(sector >> (24 - 8 * i));
}

class RaceBootBadFile : public RaceBoot, public testing::WithParamInterface<BadCourseFile> {};

TEST_P(RaceBootBadFile, EndsTheTitleWithTheCourseLoadsLine) {
    const BadCourseFile& c = GetParam();
    std::vector<uint32_t> leave_out;
    if (c.route_left_out) leave_out.push_back(kCourses[kCourse].route_id);
    MountCourses(leave_out, c.damage);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RunStartupWalk();
            RunMain();
        },
        testing::ExitedWithCode(1), fmt::format(fmt::runtime(c.line), kCourses[kCourse].route_id));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RaceBootBadFile,
    testing::Values(BadCourseFile{"RouteMissingFromTheArchive", true, nullptr,
                                  "course 1: the route resource {0} has size 0 \\(no such resource\\)"},
                    BadCourseFile{"RoutePastTheEndOfTheArchive", false, RouteEntryPastTheEnd,
                                  "course 1: the route file \\(resource {0}\\) is refused: "}),
    [](const testing::TestParamInfo<BadCourseFile>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
