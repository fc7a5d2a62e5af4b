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
// The front end's data load sets up the car parameter tables and reads them
// through the same archive, and the load-once step reads the transition
// overlay's three movies, which the race build's show writes its texts into.
//
// Where it stops: the race leaves its loading state, builds its racers and
// its scene and fades in; the random race the front end's choice leaves
// holds no stage, so the rules take the free roam, not the line-up. The
// front end's race of seven cars on a stage of their own (BootSevenCars,
// boot_race_entries.h) runs through the line-up and the countdown into the
// race, where the AI drivers drive round the ring course; the test ends the
// game there.
#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "boot_data_tables.h"
#include "boot_pad.h"
#include "boot_race_entries.h"
#include "boot_world.h"
#include "car_physics/collision_world.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "car_specs/records.h"
#include "game_data/archive_layout.h"
#include "guest/unbuilt_body.h"
#include "records/boot_mode.h"
#include "records/car_model.h"
#include "records/course_scenery.h"
#include "records/game_component.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "records/message_tables.h"
#include "records/post_effects.h"
#include "records/race_cameras.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_menus.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_results.h"
#include "records/race_scene.h"
#include "records/race_scene_car_slots.h"
#include "records/race_tasks.h"
#include "records/race_ui_setup.h"
#include "records/save_image.h"
#include "records/shader_library.h"
#include "records/strings_font.h"
#include "records/transition_overlay.h"
#include "records/ui_movies.h"
#include "screen_objects/flags.h"
#include "support/car_overlay_data.h"
#include "support/car_refresh_fixture.h"
#include "support/car_tables.h"
#include "support/collision_shape_classes.h"
#include "support/compiled_shader_file.h"
#include "support/course_disk_archive.h"
#include "support/course_files.h"
#include "support/course_parts.h"
#include "support/engine_class_tables.h"
#include "support/log_file_capture.h"
#include "support/race_course_tables.h"
#include "support/race_entries_world.h"
#include "support/race_image.h"
#include "support/race_title_data.h"
#include "support/race_time.h"
#include "support/ring_driver.h"
#include "support/render_recording.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"
#include "support/text_files.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"
#include "support/zone_classes.h"
#include "test_cars.h"

// The real functions behind the stand-ins the fixtures wrap (defined in
// race_boot_test.cpp).
extern "C" void __real_sub_820C9960(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820CC2A8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820B6498(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820C3B78(PPCContext& __restrict ctx, uint8_t* base);
// RaceOverlays::CreateSlots.
extern "C" void __real_sub_8215E208(PPCContext& __restrict ctx, uint8_t* base);

namespace game_boot_test {

using namespace game_core;
using test_support::physics::ConstantSet;
namespace gs = game_core::game_systems;
namespace gc = game_core::game_component;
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
namespace ct = test_support::car_tables;
using race_entries::kCarModels;                   // the car parameter tables' car model records
constexpr uint32_t kTextLoad = 0x8210ADF8u;       // Text::Load
constexpr uint32_t kStringsLoadBanks = 0x8210A8D0u;  // Strings::LoadBanks
constexpr uint32_t kCourseLoad = 0x820FF368u;     // TrackCollision::Load
constexpr uint32_t kSceneryLoad = 0x8215B790u;    // RaceScene::CreateScenery
// The archive's start-up, its size look-up and read request, and the wait
// for the streaming thread, which the boot world keeps quiet or answers from
// its fake (boot_world.cpp); here they are the program's own.
constexpr uint32_t kArchiveOpen = 0x8209E210u, kArchiveHold = 0x8209D730u;
// The archive's release at the game systems' shutdown, and the data tables'
// creation, requests and release (the game data's), which run for real over
// the archives on disk.
constexpr uint32_t kArchiveShutdown = 0x8209D3B0u;
constexpr uint32_t kDataTablesCreate = 0x82116DB0u, kDataTablesRequestLoads = 0x82117240u,
                   kDataTablesDestroy = 0x82116FB0u;

namespace course = test_support::course;
namespace ff = test_support::physics::font_face_words;
namespace tw = test_support::physics::string_table_words;
// The device lock around the font's shader compiles.
constexpr uint32_t kLockDevice = 0x8258D8C8u, kUnlockDevice = 0x8258D908u;
// RaceOverlays::CreateSlots.
constexpr uint32_t kCreateOverlaySlots = 0x8215E208u;
constexpr uint32_t kVehicleStep = 0x820B6498u, kVehiclesDestroy = 0x820C3B78u;
// The in-race UI's movie of the race summary, the end screen of race mode 0.
constexpr uint32_t kSummaryMovie = 7;
// The screen fades: OverlayQuads::Init, Update, Set and SetToColor.
constexpr uint32_t kFadesInit = 0x8209CDE8u, kFadesUpdate = 0x8209D130u, kFadeSet = 0x8209D038u,
                   kFadeSetToColor = 0x8209D0C8u;
// The render list component, whose command list (kListCapacity slots a
// buffer, from kListStorage) and render buckets the render owner's graphics
// hands to the font and to every recorder.
constexpr uint32_t kRenderList = 0x59FF0000u, kListStorage = 0x5A000000u, kListCapacity = 16384;
using Stored = course::CourseDiskArchive::Stored;
// The courses of the course table, with ids no other file has; the race
// set-up picks course kCourse, so a load of another course's ids shows.
// The fourth entry is the ring course a race of the stage's set-up key
// loads (race_entries::kSetUpKey).
inline constexpr course::CourseIds kCourses[] = {
    {0x3EA1, 0x4EA1}, {0x3EA2, 0x4EA2}, {0x3EA3, 0x4EA3}, {0x3EA4, 0x4EA4}};
constexpr uint32_t kCourse = 1;
constexpr uint32_t kRingCourse = 3;
// Course k's files have a shape of their own: a mesh of 2 + k sections of
// 3 slices, a closed route of 3 + k sections of 3 slices; the ring course's
// route is the ring of race_entries taken `laps` times round (one section
// each turn on the same ground), its ground under every slice.
inline course::CourseFile MeshOf(uint32_t k) {
    namespace re = race_entries;
    return k == kRingCourse
               ? course::FlatMeshUnder(course::Ring(re::kRingSections, re::kRingSlices), re::kGroundWidth).Build()
               : course::FlatMeshChain(2 + static_cast<int>(k), 3).Build();
}
// The ring course given as a loop of its own (RaceBoot::ring_loop_): its
// ground a flat band under both ways, its route the loop taken `laps` times
// round (TurnsOfLoop).
inline course::CourseFile LoopMesh(const course::RouteBuilder& loop) {
    return course::FlatMeshUnder(loop, race_entries::kGroundWidth).Build();
}
inline course::CourseFile LoopRoute(const course::RouteBuilder& loop, int laps) {
    return test_support::race_entries::TurnsOfLoop(loop, race_entries::kRingSections, laps).Build();
}
inline course::CourseFile RouteOf(uint32_t k, int laps) {
    namespace re = race_entries;
    return k == kRingCourse ? test_support::race_entries::TurnsOfRing(re::kRingSections, re::kRingSlices, laps).Build()
                            : course::Ring(3 + static_cast<int>(k), 3).Build();
}
// The ring course's slice {0, k}: its centre; the ring's radius.
inline course::Point3 RingSliceCentre(int k) {
    return course::Ring(race_entries::kRingSections, race_entries::kRingSlices).sections[0].slices[k].centre;
}
inline double RingRadius() {
    const course::Point3 centre = RingSliceCentre(0);
    return std::hypot(double{centre.x}, double{centre.z});
}
// Where the front end's set-up of a race of seven cars makes its cars
// (seven car entries one after another), where the gearbox table's records
// lie, and the scratch record the car tables' model records are written in.
constexpr uint32_t kCarScratch = 0x5A800000u, kGearboxes = 0x5AB00000u, kModelRecordScratch = 0x5AC00000u;
// The course's two file records: the route's {file, slice total, state}, the
// mesh's {scratch, file, state}; state 2 is loaded and relocated.
constexpr uint32_t kRouteRecord = 0x826C5B10u, kMeshRecord = 0x826C5B1Cu, kFileState = 8, kMeshFile = 4;
constexpr uint32_t kLoaded = 2;
constexpr uint32_t kLoadingState = 3;  // the race start's loading state
constexpr uint32_t kFadedIn = 7;       // the race start's state after its fade to black

// A transition overlay's movie file in its container: a root scene of
// kTransitionNodes text nodes (the show writes fields 2, 3, 9 and 10) and
// `animations` animations on its first node, so that the named animation the
// show plays (a title word) is registered. The registration joins the
// scene's and each animation's names in a string on the streaming thread's
// stack; the names are short enough for the string's own 15 characters.
constexpr uint32_t kTransitionNodes = 12;
inline std::vector<uint8_t> TransitionMovie(uint32_t animations) {
    namespace mf = test_support::ui_movie;
    mf::MoviePlan movie;
    movie.scenes[0].name = "tr";
    for (uint32_t n = 0; n < kTransitionNodes; ++n)
        movie.scenes[0].nodes.push_back({.tag = mf::kText, .id = 40 + n, .layer = 7, .text_id = 60 + n});
    for (uint32_t a = 0; a < animations; ++a) {
        movie.scenes[0].animations.push_back(a);
        movie.animations.push_back({.name = fmt::format("a{}", a), .length = 3.0f, .targets = {40}, .tracks = 1, .keys = 2});
    }
    return mf::BuildContainer({mf::BuildMovieFile(movie).bytes});
}

// What one pass of the scheduler finds, before its handlers run.
struct Pass {
    uint32_t mode_id = 0, mode = 0;  // the current mode id and the game systems' mode object
    std::vector<uint32_t> states;    // the nine modules' states in task-list order, while the race exists
    uint32_t tick_counter = 0;       // the game systems' tick counter
    uint32_t text_loaded = 0;        // Text::IsLoaded
    uint32_t fade_alpha = 0;         // overlay slot 0's alpha
};

class RaceBoot : public BootWorld {
protected:
    RaceBoot() : RaceBoot(ConstantSet::kScrambled) {}
    // The title's words, from the shared set `set` (by default the
    // scrambled one, so that a copy of another value shows), where the boot
    // world has not written title data of its own (the boot mode's fade
    // length), and the words a race of cars reads besides.
    explicit RaceBoot(ConstantSet set) : set_(set) {
        for (const test_support::physics::TitleWord& word : test_support::physics::TitleWords())
            if (Read<uint32_t>(word.address) == 0)
                Write<uint32_t>(word.address, set == ConstantSet::kScrambled ? word.scrambled : word.plausible);
        race_entries::WriteCarRaceTitleWords(image_, set, kGearboxes);
        test_support::race_entries::WriteRaceSceneClassTables(image_);
        car_tables_ = race_entries::CarTables(image_, kModelRecordScratch);
        // The car parameter tables' set-up and request run for real (the
        // tables come through the archive); each call is noted on its way in.
        for (const auto& [address, name, body] : {std::tuple{kParamsInit, "params init", &__real_sub_820C9960},
                                                  std::tuple{kParamsRequestTables, "params request tables",
                                                             &__real_sub_820CC2A8}}) {
            const std::string line = name;
            PPCFunc* const real = body;
            fakes_.BindBody(address, [this, line, real](PPCContext& ctx, uint8_t* b) {
                log_.push_back(line);
                real(ctx, b);
            });
        }
        // The text's load and the race menus' bank load run for real; each
        // call is noted on its way in.
        for (const auto& [address, name, body] : {std::tuple{kTextLoad, "text load", &__imp__sub_8210ADF8},
                                                  std::tuple{kStringsLoadBanks, "text banks load", &__imp__sub_8210A8D0}}) {
            const std::string line = name;
            PPCFunc* const real = body;
            fakes_.BindBody(address, [this, line, real](PPCContext& ctx, uint8_t* b) {
                log_.push_back(line);
                real(ctx, b);
            });
        }
        StartRenderList();
        // The screen fades run for real: their start-up, their start, their
        // fade to a colour and their per-pass step, which records their quads.
        for (const uint32_t address : {kFadesInit, kFadesUpdate, kFadeSet, kFadeSetToColor}) Unquiet(address);
        StartText();
        WriteRacersTitleData();
        WriteSceneTitleData();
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
            if (seven_cars_) {
                // The menus run for passes before the choice: the car
                // tables the data load asked for have arrived.
                Call(&sub_8209D730);  // Archive::Hold
                race_entries::SetUpSevenCars(
                    image_, [this](PPCFunc* function) { Call(function); }, set_, race_data, kCourse, kCarScratch,
                    extras_);
            } else {
                Write<uint32_t>(race_data + race_data::kSetupOrigin, kSetupOrigin);
                Write<uint32_t>(race_data + race_data::kRaceMode, kRaceMode);
                Write<uint32_t>(race_data + race_data::kWord32, kCourse);
            }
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
        // The stop ends what the world reads of the race on each pass: the
        // object is released right after it.
        slots[game_mode::kSlotStop] = Handler("race stop", [this](PPCContext&, uint8_t*) {
            for (const uint32_t table : rt::kTaskTables) states_at_stop_.push_back(Read<uint32_t>(race_ + rt::StateWord(table)));
            race_ = 0;
        });
        slots[game_mode::kSlotTick] = rt::fn::kTick;
        // RaceMode::DeletingDestructor, noted with its object and flags.
        slots[game_mode::kSlotDeletingDestructor] = Handler("race deleted", [this](PPCContext& ctx, uint8_t* b) {
            race_deleted_.emplace_back(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
            __imp__sub_82107590(ctx, b);
        });
        for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(rt::kClass + 4 * slot, slots[slot]);

        on_pass_ = [this] {
            Call(&sub_8209D730);
            if (render_list_update_in_pass_) Call(&sub_820988C8, render_list_);  // RenderList::BeginUpdate
            Pass pass;
            pass.mode_id = Read<uint32_t>(gs::kCurrentModeId);
            pass.mode = race_;
            pass.tick_counter = Read<uint32_t>(gs::kTickCounter);
            pass.text_loaded = static_cast<uint32_t>(Call(&sub_82211C90));
            pass.fade_alpha = Read<uint32_t>(rt::kOverlay0Alpha);
            if (race_ != 0)
                for (const uint32_t table : rt::kTaskTables) pass.states.push_back(Read<uint32_t>(race_ + rt::StateWord(table)));
            passes_seen_.push_back(pass);
            if (race_ != 0 && pass.states[0] == kFadedIn && vehicles_.empty()) vehicles_ = Vehicles();
            if (race_ != 0 && race_pass_) race_pass_();
            if (race_ != 0 && ++race_passes_ > race_pass_limit_) {
                if (const auto last = std::exchange(before_end_, {})) last();
                PostShutDown();
            }
        };
    }

    // The render list component as the program's start makes it: its
    // command list, then the render buckets their constructor makes (the
    // classes' tables first). Each pass begins with the list's update (the
    // buffers and the buckets' queues swap), as the component's does.
    // The render list component's record (kRenderList; a world may make it
    // again elsewhere, at the top of the window, say, before its start-up).
    uint32_t render_list_ = kRenderList;
    void StartRenderList() {
        test_support::WriteRenderBucketClasses(image_);
        test_support::WriteRenderQueue(image_, render_list_, {.storage = kListStorage, .capacity = kListCapacity});
        Call(&sub_825915E0, render_list_ + test_support::kQueueBuckets);
    }

    // The text system starts as the game systems start it (Text::Init, for
    // real): the font's constructor takes the video output through the
    // component word's slot 7 and slot 3 (the boot world's video output),
    // and the UI's command list and renderer through the render owner's
    // slot 8 (the game component's interface G), here a holder of the
    // render list component's list and buckets. Beneath the
    // device: the device lock and unlock and the font's shader compiles are
    // stand-ins. Each face's texture entry is a resource package
    // (text_files::FacePackageFile), which the texture layer beneath it
    // (ResourcePackage::Load and ::ResourceAt, Texture::LevelDesc) reads for
    // real. The faces' and the banks' resource ids are title words.
    void StartText() {
        const uint32_t holder = Object({0, Answering("", [this] { return render_list_ + test_support::kQueueList; }),
                                        Answering("", [this] { return render_list_ + test_support::kQueueBuckets; })});
        Write<uint32_t>(gc::kFinalTables[4] + 4 * strings_font::font::kGraphicsSlot,
                        Answering("", [holder] { return holder; }));
        Unquiet(strings_font::fn::kTextInit);
        for (const uint32_t address : {kLockDevice, kUnlockDevice}) Quiet(address);
    }

    // The title data the racers' build reaches: the engine's pointer-vector
    // class tables (the scene's resources empty their vectors through
    // them), the box's class table (the wheels' contacts are handed to the
    // car's box through its slot 20), with the box's kind answered at its
    // mark as the title's kind function answers; and the track zones' class
    // records, which the race panel's zone set-up reaches.
    void WriteRacersTitleData() {
        namespace sc = test_support::collision_shape_classes;
        test_support::WriteEngineClassTables(image_, Handler("PointerVector.slot6"));
        test_support::WriteCollisionShapeClassTables(image_);
        fakes_.Bind(sc::kBoxKind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = sc::kBoxKindValue; });
        // The zones the race's panel creates: their class records.
        test_support::WriteZoneClassRecords(image_);
        WriteCarOverlaysTitleData();
    }

    // The race overlays' per-car objects run for real: the car overlays
    // object's and its children's class tables and the children's settings
    // records (title data, support/car_overlay_data.h), and the texture
    // package (resource 71, which MountCourses puts in the world's archive).
    // Two slots the title's code calls have no built function behind them:
    // the smoke's Init (slot 6 of its class table), which a recording
    // stand-in answers as every overlay's Init does (the count and the
    // settings record, then the smoke's reset), and the overlay view's
    // destructor (slot 0 of its class table), which records and returns
    // (the view's block is given back by its caller).
    void WriteCarOverlaysTitleData() {
        namespace cod = test_support::car_overlay_data;
        cod::WriteClassTables(image_, {.smoke_init = Handler("", [this](PPCContext& ctx, uint8_t* b) {
                                           smoke_inits_.push_back(static_cast<uint32_t>(ctx.r3));
                                           cod::SmokeInitStandIn(ctx, b);
                                       }),
                                       .view_destructor = Handler("", [this](PPCContext& ctx, uint8_t*) {
                                           view_releases_.push_back(static_cast<uint32_t>(ctx.r3));
                                       })});
        cod::WriteSettings(image_);
        // The package's data part comes from the engine's heap in physical
        // memory with the allocation attributes' protection word 3 of the
        // title's table (title data): read-write.
        Write<uint32_t>(kPhysicalProtections + 4 * kPackageProtection, kReadWrite);
        fakes_.BindBody(kCreateOverlaySlots, [this](PPCContext& ctx, uint8_t* b) {
            log_.push_back("race overlays slots");
            __real_sub_8215E208(ctx, b);
        });
    }

    // What the race scene's build and the race cameras read of the title
    // (support/race_title_data.h); beneath the device, the platform's vertex
    // declaration is a stand-in that hands out a fresh zeroed record a call,
    // a resource holding the creator's reference (the font's release at the
    // end gives its declaration back).
    void WriteSceneTitleData() {
        test_support::race_title_data::WriteSceneTitleData(image_);
        test_support::race_title_data::WriteCameraViewClasses(image_);
        fakes_.BindBody(post_effects::fn::kCreateDeclaration, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("device declaration");
            ctx.r3 = NewResource(64);
        });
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
            const bool loop = k == kRingCourse && ring_loop_.has_value();
            add(kCourses[k].mesh_id, loop ? LoopMesh(*ring_loop_).bytes : MeshOf(k).bytes, Stored::kCompressed);
            add(kCourses[k].route_id, loop ? LoopRoute(*ring_loop_, laps_).bytes : RouteOf(k, laps_).bytes,
                Stored::kPlain);
        }
        for (const auto& [id, bytes] : scenery_.files) {
            const bool first = id == static_cast<uint32_t>(scenery_.course.first_part);
            add(id, first && !drawn_first_part_.empty() ? drawn_first_part_ : bytes,
                first ? Stored::kCompressed : Stored::kPlain);
        }
        for (const auto& [id, bytes] : car_part_models_) add(id, bytes, Stored::kPlain);
        // The font's four faces and the string banks, which the text's load
        // and the race's menus ask for.
        for (uint32_t face = 0; face < ff::kFaces; ++face)
            add(ff::Resource(face, ScrambledText()), test_support::text_files::FacePackageFile(face), Stored::kPlain);
        for (uint32_t bank = 0; bank < tw::kBanks; ++bank)
            add(tw::Resource(bank, ScrambledText()), test_support::text_files::BankFile(bank, ScrambledText()),
                Stored::kPlain);
        // The car overlays' texture package, which the race overlays' slots ask for.
        add(test_support::car_overlay_data::kTextureResource, test_support::car_overlay_data::TexturePackage().bytes,
            Stored::kPlain);
        // The car parameter tables, which the front end's data load asks for.
        for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id) add(id, car_tables_.File(id), Stored::kPlain);
        // The transition overlay's three movies, which the load-once step asks for.
        for (uint32_t i = 0; i < transition_overlay::kTransitions; ++i)
            add(transition_overlay::kResources[i], TransitionMovie(TransitionAnimations()), Stored::kPlain);
        // The race UI's movies 0 to 22 (the resource ids of the title's
        // table, the world's set's), which the in-race UI's set-up asks for:
        // each a movie of a root scene alone in a container of one entry.
        {
            namespace mf = test_support::ui_movie;
            const std::vector<uint8_t> movie = mf::BuildContainer({mf::BuildMovieFile(mf::MoviePlan{}).bytes});
            for (uint32_t d = 0; d < race_ui_setup::kMovieCount; ++d)
                add(Read<uint32_t>(race_ui_setup::kMovieResourceTable + 4 * d),
                    d == kSummaryMovie && summary_movie_ ? SummaryMovie() : movie, Stored::kPlain);
        }
        // The sound banks the start-up's menu sounds and the menu music ask
        // for, and the fall-back pair.
        for (auto& [id, bytes] : BankFiles()) add(id, std::move(bytes), Stored::kPlain);
        // The shader library's pairs, which the front end's data load asks
        // for first (ShaderLibrary::LoadAll, for real): every pair the title
        // asks for, a compiled vertex shader at the first id and a pixel
        // shader at the second (ShaderPairFiles).
        for (auto& [id, bytes] : ShaderPairFiles()) add(id, std::move(bytes), Stored::kPlain);
        // The game's data tables, which the front end's data load measures,
        // places in one block and asks for (DataTables::Create and
        // ::RequestLoads run for real, and ::Destroy at the end); the eight
        // 56-byte tables' ids are title words.
        test_support::physics::WriteDataTable56Ids(image_, set_);
        for (auto& file : boot_data_tables::Files(set_)) add(file.id, std::move(file.bytes), Stored::kPlain);
        for (const uint32_t address : {kDataTablesCreate, kDataTablesRequestLoads, kDataTablesDestroy}) Unquiet(address);
        archive_owner_ = disk_.MountForTitle([&](course::ArchiveFiles& files) {
            if (damage) damage(files, disk_);
        });
        // The program's own archive layer: the start-up, the size look-up
        // and the read request run for real, and the streaming thread reads
        // and completes on a host thread of its own. It works while the
        // title waits for it with Archive::Hold: at the end of the start-up
        // and, as between two of the program's passes, at each pass's start.
        Unquiet(kArchiveOpen);
        Unquiet(kArchiveShutdown);
        for (const uint32_t address : {course::kResourceSize, course::kResourceById}) guest::UnbindBody(address);
        Unquiet(kArchiveHold);
        fakes_.BindBody(kArchiveHold, [this](PPCContext& ctx, uint8_t* b) {
            disk_.GivePass();
            __imp__sub_8209D730(ctx, b);
        });
    }

    // The shader library's 96 pairs as the world's archive holds them:
    // {id, file}, a vertex shader for the quads' 40-byte vertices at the
    // inline draws' fetch constant (position from the vertex's first float4,
    // colour from its second) and a pixel shader that writes the colour, but
    // for the pairs below that sample a texture.
    static std::vector<std::pair<uint32_t, std::vector<uint8_t>>> ShaderPairFiles() {
        namespace sl = shader_library;
        namespace mc = test_support::microcode;
        constexpr uint32_t kInlineFetchConstant = 95, kQuadVertexWords = 10, kQuadColourWord = 4;
        const std::vector<uint8_t> vertex = test_support::CompiledShaderFile(
            mc::PositionColourVertexShader(kInlineFetchConstant, kQuadVertexWords, kQuadColourWord));
        const std::vector<uint8_t> pixel = test_support::CompiledShaderFile(mc::InterpolatedColourPixelShader());
        // The pairs that draw a texture over the whole target, as the title's
        // do, with the texture they show: the screen copy's (7) its copy of
        // the frame, the depth blur's downsample (27) and blur (26) the frame
        // copy and the half-size texture, and its last pass (30) the blurred
        // half-size frame (its texture 0 is the depth). The vertex shader
        // passes the quads' texture coordinates (words 8 and 9) on.
        constexpr uint32_t kQuadTexelWord = 8;
        constexpr std::pair<uint32_t, uint32_t> kSampledPairs[] = {{7, 0}, {26, 0}, {27, 0}, {30, 1}};
        const std::vector<uint8_t> texel_vertex = test_support::CompiledShaderFile(mc::PositionColourTexelVertexShader(
            kInlineFetchConstant, kQuadVertexWords, kQuadColourWord, kQuadTexelWord));
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
        for (const sl::PairRun& run : sl::kRuns) {
            for (uint32_t id = run.first; id < run.last; id += sl::kPairStep) {
                const uint32_t slot = run.slot + (id - run.first) / sl::kPairStep;
                const auto sampled = std::find_if(std::begin(kSampledPairs), std::end(kSampledPairs),
                                                  [slot](const auto& p) { return p.first == slot; });
                if (sampled == std::end(kSampledPairs)) {
                    files.emplace_back(id, vertex);
                    files.emplace_back(id + 1, pixel);
                } else {
                    files.emplace_back(id, texel_vertex);
                    files.emplace_back(id + 1, test_support::CompiledShaderFile(mc::SampledTexturePixelShader(sampled->second)));
                }
            }
        }
        return files;
    }

    // UI movie 7, the race summary's, with the named animations 0 to 7 on its
    // root scene that the summary's steps play (the title's movie has them):
    // without them the summary's opening starts an animation past the
    // movie's count, which never ends, and the end screen waits for good.
    static std::vector<uint8_t> SummaryMovie() {
        namespace mf = test_support::ui_movie;
        constexpr uint32_t kNamedAnimations = 8;
        mf::MoviePlan movie;
        for (uint32_t a = 0; a < kNamedAnimations; ++a) {
            movie.animations.push_back(mf::AnimationPlan{.name = fmt::format("a{}", a), .length = 1.0f});
            movie.scenes[0].animations.push_back(a);
        }
        return mf::BuildContainer({mf::BuildMovieFile(movie).bytes});
    }

    // Enough animations in each transition movie for every named animation
    // the three shows play (the title's words).
    uint32_t TransitionAnimations() const {
        uint32_t most = 0;
        for (uint32_t i = 0; i < transition_overlay::kTransitions; ++i)
            most = std::max(most, Read<uint32_t>(transition_overlay::statics::AnimationId(i)) + 1);
        return most;
    }

    // Guest bytes [at, at + size).
    std::vector<uint8_t> Bytes(uint32_t at, uint32_t size) const {
        std::vector<uint8_t> bytes(size);
        for (uint32_t k = 0; k < size; ++k) bytes[k] = Read<uint8_t>(at + k);
        return bytes;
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

    // The small course's scenery, its model assets' ids moved clear of the
    // shader library's pairs, which the world's archive holds too.
    static constexpr uint32_t kSceneryModelOffset = 100;
    const test_support::course_scenery::CourseFiles scenery_ =
        test_support::course_scenery::SmallCourse(kSceneryModelOffset);
    // The scenery's first part in place of the small course's (set before
    // MountCourses): its list models as whole model files that the scenery
    // draws (support/course_models.h). Empty: the small course's, whose list
    // models are placeholder words that load no model.
    std::vector<uint8_t> drawn_first_part_;
    // Slot models of the cars' part sets the archive holds (set before
    // MountCourses), by resource id (support/course_models.h). Empty: none,
    // and every car part finds no model.
    std::map<uint32_t, std::vector<uint8_t>> car_part_models_;
    const ConstantSet set_;
    // The title words the text's files are named by are the world's set's.
    bool ScrambledText() const { return set_ == ConstantSet::kScrambled; }
    // The front end's choice sets up a race of seven cars on a stage of its
    // own (race_entries::SetUpSevenCars) in place of the random race's
    // origin, race mode and course.
    bool seven_cars_ = false;
    // The extra racers the seven cars' race data asks for, and its stage
    // type (race_entries::Extras; by default none, on the stage of type 3).
    race_entries::Extras extras_;
    // The race summary's UI movie (kSummaryMovie) holds the animations its
    // steps play (SummaryMovie) in place of the plain one-scene movie.
    bool summary_movie_ = false;
    // The laps of a race on the ring course: its route takes the ring this
    // many times round, and the set-up key's entry has a checkpoint on the
    // line at the end of each lap but the last.
    int laps_ = 1;
    // The ring course's loop in place of the ring (set before MountCourses):
    // one turn of it whose first sections are the ring's own and whose others
    // are ways beside them (a closed loop with a branch); its route is taken
    // laps_ times round (LoopRoute), its ground is laid under every way.
    std::optional<course::RouteBuilder> ring_loop_;
    // Whether each pass begins with the render list's update; a world that
    // registers the update with the scheduler, as the render list does,
    // clears it.
    bool render_list_update_in_pass_ = true;
    // The nine modules' states (task-list order) when the game systems stop the race.
    std::vector<uint32_t> states_at_stop_;
    // The car overlays' stand-ins' calls: the smokes whose Init ran, the
    // views whose destructor ran.
    std::vector<uint32_t> smoke_inits_, view_releases_;
    // The allocation attributes' protection words (title data): word 3, the
    // packages' data parts', read-write.
    static constexpr uint32_t kPhysicalProtections = 0x82638770u, kPackageProtection = 3, kReadWrite = 4;
    // RaceMode::DeletingDestructor's calls: {object, flags}.
    std::vector<std::pair<uint32_t, uint32_t>> race_deleted_;
    // The car parameter tables on disk (race_entries::CarTables): kCarModels
    // car model records, each of its own pattern under a test car's
    // parameters, and two wheels of each file model.
    ct::Tables car_tables_;
    course::CourseDiskArchive disk_{fakes_, image_};
    std::vector<uint32_t> load_states_;  // the race start's state at each course load
    uint32_t race_ = 0;  // the race mode object, once the game systems start it
    Built built_;
    std::vector<Pass> passes_seen_;
    int race_passes_ = 0;
    int race_pass_limit_ = kRacePasses;  // the race's passes before the test ends the game
    std::function<void()> before_end_;   // run once, on the race's last pass, before the game's end releases it
    std::function<void()> race_pass_;    // run on every pass of the race, after its Pass is noted

    // The racers' vehicles as the race start's fade ends: each one's record,
    // its wheels' contact words and its box's first cache word.
    struct Vehicle {
        uint32_t address = 0, contacts = 0;
        std::array<uint32_t, 4> wheels{};
    };
    std::vector<Vehicle> vehicles_;
    std::vector<Vehicle> Vehicles() {
        constexpr uint32_t kVehicles = 7;
        std::vector<Vehicle> out;
        for (uint32_t v = 0; v < kVehicles; ++v) {
            Vehicle vehicle;
            vehicle.address = static_cast<uint32_t>(Call(&sub_820C0468, v));  // Vehicle::Get
            if (vehicle.address != 0) {
                vehicle.contacts = Read<uint32_t>(vehicle.address + 2984);
                for (uint32_t w = 0; w < 4; ++w) vehicle.wheels[w] = Read<uint32_t>(vehicle.address + 436 + 368 * w);
            }
            out.push_back(vehicle);
        }
        return out;
    }
};

// The front end's choice of a race of seven cars on a stage of their own
// (race_entries::SetUpSevenCars: the player's car and six AI drivers' cars
// made from the car parameter tables the data load read through the
// archive, one stage of type 3, set-up key 8 on the ring course), on the
// title words of `set` (by default the plausible ones).
class BootSevenCars : public RaceBoot {
protected:
    // The program's own input layer reads the pads (the real Input::Create,
    // action mappers and controls). driven: the test holds the player's pad
    // itself (BootSevenCarsDriven); else the world plugs a pad of its own in
    // slot 0 and leaves it at rest (resting_pad_), pumped before each pass's
    // input update as the driven pad is.
    explicit BootSevenCars(ConstantSet set = ConstantSet::kPlausible, bool driven = false) : RaceBoot(set) {
        seven_cars_ = true;
        // The title's one and zero, which the start-up's layout gives values
        // of its own (to catch a copied constant): the cars' physics takes
        // them as 1 and 0 on the plausible set, and on the scrambled set as
        // the car set's exact words (the one just below 1, minus zero), and
        // the world's up as the title's (race_entries::WriteCarsUp).
        after_title_layout_ = [this, set] {
            for (const uint32_t address : {test_support::physics::kOneWord, test_support::physics::kZeroWord})
                test_support::physics::WriteTitleWord(image_, address, set);
            test_cars::WriteExactWords(image_, set);
            race_entries::WriteCarsUp(image_, set);
        };
        if (driven) return;
        resting_pad_.emplace();
        const std::function<void()> pass = on_pass_;
        on_pass_ = [this, pass] {
            pass();
            resting_pad_->Pump();
        };
    }

    std::optional<BootPad> resting_pad_;  // the undriven race's pad, at rest

    // The in-race UI the race menus make for this race data (set-up origin
    // 1, race mode 0, a stage of type 3: kind 2; the random race's mode 2
    // on the same stage makes kind 1) asks the archive for each of its
    // eleven movies once and for no other.
    void ExpectTheUiAskedForItsMovies() const {
        constexpr uint32_t kUiKind = 2;
        std::vector<uint32_t> asked;
        for (const auto& r : disk_.Requests()) asked.push_back(r.id);
        for (uint32_t d = 0; d < race_ui_setup::kMovieCount; ++d) {
            const bool in_kind = (race_ui_setup::kMasks[kUiKind] >> d & 1u) != 0;
            EXPECT_EQ(std::count(asked.begin(), asked.end(), Read<uint32_t>(race_ui_setup::kMovieResourceTable + 4 * d)),
                      in_kind ? 1 : 0)
                << "movie " << d;
        }
    }
};

// The race of seven cars with the player's car driven through the
// program's own input layer: the real Input::Create builds the input
// manager, whose update the scheduler runs each pass; the real action
// mappers and controls read its pads; the save data's controls name the
// steering, the throttle and the brake. On each racing pass the fixture
// asks the ring driver (support/ring_driver.h) from the player's vehicle
// and holds its steering and throttle on a virtual game controller
// (boot_pad.h), read by the program's gamepad reader, just before the
// pass's input update; the confirm is the A button, held while confirm_ is
// set. The race summary's movie holds its animations. Mode 2,
// the main front end the race's end names, is made by the game systems'
// update through the mode factory (GameModes::Create and GameMode2's
// constructor run for real); its class table (title data) is the world's:
// the start, a recording stand-in for the front end's build (out of reach
// here: fourteen menu modules), notes the mode and installs a tick delegate
// whose first tick ends the game; the stop, which stands for the front
// end's release (not built either), records; the deleting destructor is
// GameMode's.
// Vehicle::Step and Vehicles::Destroy are noted on their way in.
class BootSevenCarsDriven : public BootSevenCars {
protected:
    static constexpr uint32_t kMode2Class = 0x82006B9Cu, kMode2MessagesClass = 0x82006B90u;
    static constexpr uint32_t kModeDeletingDestructor = 0x82106E38u;  // GameMode::DeletingDestructor
    static constexpr uint32_t kRelease = 0, kPassBegins = 1;  // no vehicle record lies at either
    static constexpr int kLaps = 3;
    explicit BootSevenCarsDriven(ConstantSet set = ConstantSet::kPlausible) : BootSevenCars(set, true) {
        namespace rf = ::race_flow;
        namespace rd = test_support::ring_driver;
        summary_movie_ = true;
        laps_ = kLaps;
        // The player's pad, held as the test's driver and confirm say just
        // before each pass's input update reads it.
        const std::function<void()> pass = on_pass_;
        on_pass_ = [this, pass] {
            pass();
            pad_.Hold(controls_, confirm_);
        };
        // The player's controls in save slot 0, which the program's boot
        // made, as the choice leaves them.
        const std::function<void()> choice = front_end_choice_;
        front_end_choice_ = [this, choice] {
            // The start-up walk built the set-up table; the choice's set-up
            // copies the key's entry from it.
            test_support::race_entries::WriteLapsSetUp(image_, race_entries::kSetUpKey, race_entries::kRingSections,
                                                       laps_);
            choice();
            const uint32_t slot = Read<uint32_t>(test_support::race::kSaveDataTable);
            ASSERT_NE(slot, 0u) << "save slot 0";
            const uint32_t controls = slot + rf::save_controls::kControls;
            Write<uint32_t>(controls + 4 * rf::pad_slot::kSteering, rd::kSteeringControl);
            Write<uint32_t>(controls + 4 * rf::pad_slot::kThrottle, rd::kThrottleControl);
            Write<uint32_t>(controls + 4 * rf::pad_slot::kBrake, rd::kBrakeControl);
        };
        fakes_.BindBody(kVehicleStep, [this](PPCContext& ctx, uint8_t* b) {
            if (noting_steps_) steps_.push_back(static_cast<uint32_t>(ctx.r3));
            __real_sub_820B6498(ctx, b);
        });
        fakes_.BindBody(kVehiclesDestroy, [this](PPCContext& ctx, uint8_t* b) {
            steps_.push_back(kRelease);
            __real_sub_820C3B78(ctx, b);
        });
        const uint32_t tick = Handler("mode 2 tick", [this](PPCContext& ctx, uint8_t*) {
            Write<uint8_t>(static_cast<uint32_t>(ctx.r3), 0);
            Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4, 0);
            PostShutDown();
        });
        const uint32_t tick_class = Words({tick});
        std::vector<uint32_t> slots(8, Handler(""));
        slots[game_mode::kSlotStart] = Handler("mode 2 start", [this, tick_class](PPCContext& ctx, uint8_t*) {
            mode2_ = static_cast<uint32_t>(ctx.r3);
            mode2_ids_ = {Read<uint32_t>(gs::kCurrentModeId), Read<uint32_t>(gs::kPreviousModeId)};
            for (const uint32_t at : {game_mode::kClass, game_mode::kTickDelegatePointer, game_mode::kMessages})
                mode2_words_.push_back(Read<uint32_t>(mode2_ + at));
            mode2_race_words_ = RaceWords();
            Write<uint32_t>(mode2_ + game_mode::kTickDelegate, tick_class);
        });
        slots[game_mode::kSlotStop] = Handler("mode 2 stop");
        slots[game_mode::kSlotDeletingDestructor] = kModeDeletingDestructor;
        for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(kMode2Class + 4 * slot, slots[slot]);
    }

    // What the race leaves behind it: the race object, the vehicles, the AI
    // drivers, the collision world and the in-race UI.
    std::vector<uint32_t> RaceWords() const {
        return {Read<uint32_t>(race_object::kPointer), Read<uint32_t>(::race_flow::vehicle::kTableWord),
                Read<uint32_t>(::race_flow::ai_driver::kTableWord), Read<uint32_t>(car_physics::world::kWorldGlobal),
                Read<uint32_t>(rt::kRaceUi)};
    }

    // The player's car's race progress record (racer 0: the stage's only
    // racer), its split count and split j (milliseconds) in the lap record
    // its splits go into, its race time and its race clock's ticks.
    uint32_t PlayersProgress() const {
        return Read<uint32_t>(rt::kRaceProgressWord) + race_progress::Racer(0);
    }
    uint32_t Splits() const {
        return Read<uint32_t>(PlayersProgress() + racer_progress::LapRecord(0) + lap_record::kSplitCount);
    }
    int64_t Split(uint32_t j) const {
        return test_support::RaceTimeMilliseconds(
            Read<uint32_t>(PlayersProgress() + racer_progress::LapRecord(0) + lap_record::kSplits + 4 * j));
    }
    int64_t RaceTime() const {
        return test_support::RaceTimeMilliseconds(Read<uint32_t>(PlayersProgress() + racer_progress::kRaceTime));
    }
    uint32_t RaceTicks() const { return Read<uint32_t>(PlayersProgress() + racer_progress::kTicks); }

    // The splits of the player's car's race of kLaps laps round the ring's
    // radius: one stored at each pass of the line (`lap_ends`, the car's way
    // round from the grid where each was first seen, within the grid's
    // distance behind the start of one, two and three laps round; no pass
    // saw two), the third at the race end; each a lap's time between the
    // driver's top speed (7 m/s) and a third of it; the race time their sum.
    // The race clock (`race_ticks`, read on the race end's first pass) ran
    // one tick on each of the `racing` passes; the race time is the goal
    // tick's time on that clock moved back to the goal's crossing, by the
    // crossing's reach from the world's words at most.
    static constexpr double kGridToStart = 3.0;  // m: the grid lies behind the start slice
    void ExpectSplitsOfTheLaps(const std::vector<double>& lap_ends, bool two_splits_in_a_pass,
                               const std::vector<int64_t>& splits, int64_t race_time, uint32_t race_ticks,
                               int racing) const {
        const double lap = 2 * std::numbers::pi * RingRadius();
        EXPECT_FALSE(two_splits_in_a_pass);
        ASSERT_EQ(lap_ends.size(), static_cast<size_t>(kLaps)) << "the splits stored";
        for (int k = 0; k < kLaps; ++k) EXPECT_NEAR(lap_ends[k], (k + 1) * lap, kGridToStart) << "lap " << k + 1;
        ASSERT_EQ(splits.size(), static_cast<size_t>(kLaps));
        int64_t sum = 0;
        for (int k = 0; k < kLaps; ++k) {
            EXPECT_GT(splits[k], static_cast<int64_t>(lap / 7.0 * 1000) - 1000) << "lap " << k + 1;
            EXPECT_LT(splits[k], static_cast<int64_t>(3 * lap / 7.0 * 1000)) << "lap " << k + 1;
            sum += splits[k];
        }
        EXPECT_EQ(race_time, sum) << "the race time";
        EXPECT_EQ(race_ticks, static_cast<uint32_t>(racing)) << "the race clock's ticks";
        EXPECT_TRUE(test_support::RaceTimeAtTheCrossing(base(), race_ticks, race_time));
    }

    // The player's vehicle's centre and velocity on the ground plane.
    test_support::ring_driver::Motion PlayersMotion() const {
        namespace rb = car_physics::rigid_body;
        const uint32_t body = Read<uint32_t>(Read<uint32_t>(::race_flow::vehicle::kTableWord) + car_physics::vehicle_record::kBody);
        const auto f = [&](uint32_t at) { return double{Read<float>(body + at)}; };
        return {f(rb::kCenterOfMassPosition), f(rb::kCenterOfMassPosition + 8), f(rb::kVelocity), f(rb::kVelocity + 8)};
    }

    BootPad pad_;
    test_support::ring_driver::Controls controls_;
    bool confirm_ = false;
    bool noting_steps_ = false;
    // Vehicle::Step's vehicles once noting_steps_ is set, kRelease for
    // Vehicles::Destroy, kPassBegins (pushed by the test) before each pass.
    std::vector<uint32_t> steps_;
    uint32_t mode2_ = 0;
    std::vector<uint32_t> mode2_ids_, mode2_words_, mode2_race_words_;
};

}  // namespace game_boot_test
