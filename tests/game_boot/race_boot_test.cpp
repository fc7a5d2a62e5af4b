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
#include <array>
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
#include "records/game_component.h"
#include "records/post_effects.h"
#include "records/strings_font.h"
#include "support/collision_shape_classes.h"
#include "support/course_disk_archive.h"
#include "support/race_title_data.h"
#include "support/render_recording.h"
#include "support/engine_class_tables.h"
#include "support/course_files.h"
#include "support/course_parts.h"
#include "support/race_course_tables.h"
#include "support/route_files.h"
#include "support/stand_in.h"
#include "support/log_file_capture.h"
#include "support/text_files.h"
#include "support/title_constants.h"
#include "support/zone_classes.h"

QEL_TEST_STAND_IN(820C9960)  // Params::Init, recorded on the way into the race
QEL_TEST_STAND_IN(820CC2A8)  // Params::RequestTables, recorded on the way into the race
QEL_TEST_STAND_IN(8210A8D0)  // Strings::LoadBanks, recorded: the boot's text start-up is a stand-in
QEL_TEST_STAND_IN(820FF368)  // TrackCollision::Load, the race's first tick's course load
QEL_TEST_STAND_IN(8215B790)  // RaceScene::CreateScenery, the same tick's scenery load
QEL_TEST_STAND_IN(8215E208)  // RaceOverlays::CreateSlots, which makes no car overlays here
QEL_TEST_STAND_IN(821088B8)  // Font::CompileShaders, beneath the device
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice, around the font's shader compiles
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(82596F68)  // ResourcePackage::Load, beneath a face's texture
QEL_TEST_STAND_IN(82597118)  // ResourcePackage::ResourceAt
QEL_TEST_STAND_IN(822A4F60)  // Texture::LevelDesc

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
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
constexpr uint32_t kTextLoad = 0x8210ADF8u;       // Text::Load
constexpr uint32_t kStringsLoadBanks = 0x8210A8D0u;  // Strings::LoadBanks
constexpr uint32_t kCourseLoad = 0x820FF368u;     // TrackCollision::Load
constexpr uint32_t kSceneryLoad = 0x8215B790u;    // RaceScene::CreateScenery
// The archive's start-up, its size look-up and read request, and the wait
// for the streaming thread, which the boot world keeps quiet or answers from
// its fake (boot_world.cpp); here they are the program's own.
constexpr uint32_t kArchiveOpen = 0x8209E210u, kArchiveHold = 0x8209D730u;

namespace course = test_support::course;
namespace ff = test_support::physics::font_face_words;
namespace tw = test_support::physics::string_table_words;
// The title words the text's files are named by are the scrambled set's.
constexpr bool kScrambledText = true;
// The device lock around the font's shader compiles.
constexpr uint32_t kLockDevice = 0x8258D8C8u, kUnlockDevice = 0x8258D908u;
// RaceOverlays::CreateSlots, and the race overlays' slots.
constexpr uint32_t kCreateOverlaySlots = 0x8215E208u, kOverlaySlots = 25;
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
constexpr uint32_t kFadedIn = 7;       // the race start's state after its fade to black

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
    RaceBoot() {
        // The title's words, from the shared sets (the scrambled one, so
        // that a copy of another value shows), where the boot world has not
        // written title data of its own (the boot mode's fade length).
        for (const test_support::physics::TitleWord& word : test_support::physics::TitleWords())
            if (Read<uint32_t>(word.address) == 0) Write<uint32_t>(word.address, word.scrambled);
        // The car parameter tables are files this world does not hold.
        for (const auto& [address, name] : {std::pair{kParamsInit, "params init"},
                                            std::pair{kParamsRequestTables, "params request tables"}}) {
            const std::string line = name;
            fakes_.BindBody(address, [this, line](PPCContext&, uint8_t*) { log_.push_back(line); });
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
            Call(&sub_820988C8, kRenderList);  // RenderList::BeginUpdate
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
            if (race_ != 0 && ++race_passes_ > race_pass_limit_) PostShutDown();
        };
    }

    // The render list component as the program's start makes it: its
    // command list, then the render buckets their constructor makes (the
    // classes' tables first). Each pass begins with the list's update (the
    // buffers and the buckets' queues swap), as the component's does.
    void StartRenderList() {
        test_support::WriteRenderBucketClasses(image_);
        test_support::WriteRenderQueue(image_, kRenderList, {.storage = kListStorage, .capacity = kListCapacity});
        Call(&sub_825915E0, kRenderList + test_support::kQueueBuckets);
    }

    // The text system starts as the game systems start it (Text::Init, for
    // real): the font's constructor takes the video output through the
    // component word's slot 7 and slot 3 (the boot world's video output),
    // and the UI's command list and renderer through the render owner's
    // slot 8 (the game component's interface G), here a holder of the
    // render list component's list and buckets. Beneath the
    // device: the device lock and unlock, the font's shader compiles and the
    // texture layer under a face's package are stand-ins. The faces' and
    // the banks' resource ids are title words.
    void StartText() {
        namespace tf = test_support::text_files;
        const uint32_t holder = Object({0, Answering("", [] { return kRenderList + test_support::kQueueList; }),
                                        Answering("", [] { return kRenderList + test_support::kQueueBuckets; })});
        Write<uint32_t>(gc::kFinalTables[4] + 4 * strings_font::font::kGraphicsSlot,
                        Answering("", [holder] { return holder; }));
        Unquiet(strings_font::fn::kTextInit);
        for (const uint32_t address : {kLockDevice, kUnlockDevice, strings_font::fn::kCompileShaders}) Quiet(address);
        textures_ = Words(std::vector<uint32_t>(tf::kTextureStride * ff::kFaces / 4, 0));
        fakes_.BindBody(tf::kPackageLoad,
                        [this](PPCContext& ctx, uint8_t* b) { tf::AnswerPackageLoad(ctx, b, textures_); });
        fakes_.BindBody(tf::kResourceAt, &tf::AnswerResourceAt);
        fakes_.BindBody(tf::kLevelDesc, [this](PPCContext& ctx, uint8_t* b) { tf::AnswerLevelDesc(ctx, b, textures_); });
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
        // The race overlays' per-car objects (the car overlays, with their
        // families of children and their texture package) are not made in
        // this world: their class tables are title data it does not write.
        // The slots' creation empties the 25 slots, as the title's does
        // first, and makes no object; the set-up and the updates then skip
        // the empty slots.
        fakes_.BindBody(kCreateOverlaySlots, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("race overlays slots");
            for (uint32_t n = 0; n < kOverlaySlots; ++n) Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4 * n, 0);
        });
    }

    // What the race scene's build and the race cameras read of the title
    // (support/race_title_data.h); beneath the device, the platform's vertex
    // declaration is a stand-in that hands out a fresh zeroed record a call.
    void WriteSceneTitleData() {
        test_support::race_title_data::WriteSceneTitleData(image_);
        test_support::race_title_data::WriteCameraViewClasses(image_);
        fakes_.BindBody(post_effects::fn::kCreateDeclaration, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("device declaration");
            ctx.r3 = Words(std::vector<uint32_t>(16, 0));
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
            add(kCourses[k].mesh_id, MeshOf(k).bytes, Stored::kCompressed);
            add(kCourses[k].route_id, RouteOf(k).bytes, Stored::kPlain);
        }
        for (const auto& [id, bytes] : scenery_.files)
            add(id, bytes, id == static_cast<uint32_t>(scenery_.course.first_part) ? Stored::kCompressed : Stored::kPlain);
        // The font's four faces and the string banks, which the text's load
        // and the race's menus ask for.
        for (uint32_t face = 0; face < ff::kFaces; ++face)
            add(ff::Resource(face, kScrambledText), test_support::text_files::FaceFile(face), Stored::kPlain);
        for (uint32_t bank = 0; bank < tw::kBanks; ++bank)
            add(tw::Resource(bank, kScrambledText), test_support::text_files::BankFile(bank, kScrambledText), Stored::kPlain);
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
    uint32_t textures_ = 0;  // the faces' textures, as the package stand-in hands them out
    course::CourseDiskArchive disk_{fakes_, image_};
    std::vector<uint32_t> load_states_;  // the race start's state at each course load
    uint32_t race_ = 0;  // the race mode object, once the game systems start it
    Built built_;
    std::vector<Pass> passes_seen_;
    int race_passes_ = 0;
    int race_pass_limit_ = kRacePasses;  // the race's passes before the test ends the game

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

TEST_F(RaceBoot, TheFrontEndsRaceChoiceBootsIntoGameMode1AndTheRaceBuildsItsTasks) {
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    // The way in: the first movie, mode 4 and its choice (with the front
    // end's data load, whose text load asks for the faces and banks 0 and
    // 15), the boot mode again for the race's entry, then the race mode's
    // build; the race's first update asks for the course's two loads and,
    // through the race menus' in-race UI, the race's text banks; then the
    // race overlays' slots, and the scene's build, whose screen object makes
    // the one vertex declaration beneath the device.
    std::vector<std::string> path;
    for (const std::string& line : Story()) {
        for (const char* prefix :
             {"movie play", "boot mode", "mode 4 ", "front end", "text ", "params ", "race ", "device "}) {
            if (line.rfind(prefix, 0) == 0) {
                path.push_back(line);
                break;
            }
        }
    }
    EXPECT_EQ(path, (std::vector<std::string>{"movie play 710", "boot mode stop", "mode 4 start", "mode 4 tick",
                                              "front end race choice", "text load", "text banks load",
                                              "params init", "params request tables", "mode 4 stop",
                                              "mode 4 deleted", "movie play 700", "boot mode stop", "race build",
                                              "race course load", "race scenery load", "text banks load",
                                              "race overlays slots", "device declaration"}));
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
    // The first pass after the build finds the race loading: the race
    // start, the race flow, the cameras and the rules in 3, the racers'
    // driving and the scene in 2, the menus, the car audio and the overlays
    // in 1. Every pass is the race's, one update each.
    ASSERT_GE(race_passes.size(), 2u);
    EXPECT_EQ(race_passes[0].states, (std::vector<uint32_t>{3, 3, 2, 3, 3, 2, 1, 1, 1}));
    for (size_t n = 0; n < race_passes.size(); ++n) {
        EXPECT_EQ(race_passes[n].mode_id, mode_id::kRace) << "pass " << n;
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
// relocated and the scenery is loaded.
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
}

// With the text loaded through the archive (the front end's data load asks
// for the font's four faces and the banks 0 and 15), the race leaves its
// loading state on its second pass: the race start's loading update finds
// the scenery, both course files, the text and no data table loading, and
// moves to 4; the racers' driving module builds the seven vehicles and the
// scene's build ends (38). The race start fades to black through the real
// screen fades and, once overlay slot 0 is opaque, goes on to 7. The race
// data the front end's choice leaves holds no stage, so the rules take the
// free roam (3, 5, 7), not the line-up (16, 21): there this world's race
// stops.
TEST_F(RaceBoot, TheRaceLeavesItsLoadingStateBuildsTheRacersAndTheSceneAndFadesIntoFreeRoam) {
    constexpr uint32_t kVehicleCount = 7;
    constexpr uint32_t kOpaque = 255;
    race_pass_limit_ = 200;
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    std::vector<uint32_t> asked;
    for (const auto& r : disk_.Requests()) asked.push_back(r.id);
    for (uint32_t face = 0; face < ff::kFaces; ++face)
        EXPECT_NE(std::find(asked.begin(), asked.end(), ff::Resource(face, kScrambledText)), asked.end()) << face;
    for (const uint32_t bank : {0u, 15u})
        EXPECT_NE(std::find(asked.begin(), asked.end(), tw::Resource(bank, kScrambledText)), asked.end()) << bank;

    std::vector<Pass> race_passes;
    for (const Pass& pass : passes_seen_)
        if (pass.mode != 0) race_passes.push_back(pass);
    ASSERT_GT(race_passes.size(), 200u);
    // Each module's states, as the passes found them, each change once.
    std::vector<std::vector<uint32_t>> states(rt::kModuleCount);
    for (const Pass& pass : race_passes)
        for (uint32_t m = 0; m < rt::kModuleCount; ++m)
            if (states[m].empty() || states[m].back() != pass.states[m]) states[m].push_back(pass.states[m]);
    EXPECT_EQ(states[0], (std::vector<uint32_t>{kLoadingState, 4, 7})) << "the race start";
    EXPECT_EQ(states[2], (std::vector<uint32_t>{2, 7})) << "the racers' driving";
    EXPECT_EQ(states[4], (std::vector<uint32_t>{3, 5, 7})) << "the race rules: the free roam";
    EXPECT_EQ(states[5], (std::vector<uint32_t>{2, 38})) << "the race scene, built";
    for (uint32_t m = 0; m < rt::kModuleCount; ++m) EXPECT_GE(states[m].size(), 2u) << "module " << m << " moved on";
    EXPECT_EQ(race_passes[1].states[0], 4u) << "the second pass finds the race start past its loading state";
    // The text is loaded on every pass of the race; the race start leaves
    // its fade to black only once overlay slot 0 is opaque.
    for (const Pass& pass : race_passes) EXPECT_EQ(pass.text_loaded, 1u);
    size_t last_fading = 0;
    for (size_t n = 0; n < race_passes.size(); ++n)
        if (race_passes[n].states[0] == 4) last_fading = n;
    ASSERT_GT(last_fading, 1u) << "the fade takes passes";
    EXPECT_EQ(race_passes[last_fading].fade_alpha, kOpaque);
    for (size_t n = 1; n < last_fading; ++n) EXPECT_LT(race_passes[n].fade_alpha, kOpaque) << "pass " << n;

    // The racers' set-up built every vehicle: each one's wheels point at its
    // contact records, and its box keeps them in its four cache words.
    ASSERT_EQ(vehicles_.size(), kVehicleCount);
    for (uint32_t v = 0; v < kVehicleCount; ++v) {
        SCOPED_TRACE(v);
        const Vehicle& vehicle = vehicles_[v];
        ASSERT_NE(vehicle.address, 0u);
        EXPECT_EQ(vehicle.contacts, vehicle.address + 5232);
        for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(vehicle.wheels[w], vehicle.address + 5328 + 96 * w) << w;
    }
    for (uint32_t at = 0; at < 0x1000; at += 4) EXPECT_EQ(Read<uint32_t>(at), 0u) << "guest word 0x" << std::hex << at;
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

