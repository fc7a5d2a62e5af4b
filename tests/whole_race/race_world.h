// The race start's world: the race built by Race::BuildTasks, set up by
// message 4 and ticked by Race::Tick over the title's function table, with
// the race start, race rules, race flow, racers' driving and race scene
// modules' own registrations and every module's handlers running.
//
// The course table's entry for the race's course names its kind-0 word and
// its resource table, whose first two words are the mesh's and the route's
// ids and whose rest is the course scenery's (the course builder's small
// course: its area model's two parts, three areas, a kind-0 resource); the
// course files and the scenery's, made with the project's builders, are
// answered by the course archive fake at once. The scenery's five
// pool-object class tables (title data) are written with the classes' key,
// load and reset.
//
// The text system starts as the game systems start it: Text::Init creates
// the font (its constructor's device objects are recording fakes, and the
// font's shader compiles, which run beneath the device, are a stand-in) and
// the strings object. LoadText() then runs Text::Load as the game's start
// does: the font's four faces and the banks 0 and 15 are asked of the same
// archive, as files made with the packed-table builder (a face's texture
// package, its resource and the size of its first level are answered by stand-ins
// for the platform's texture layer).
//
// WriteSceneTitleData and StartDrawing add what the race scene's build and
// the race's draw read: the scene's title data, and what the program's start
// leaves for the drawing (the race cameras, the camera passes, the render
// and resolve targets, the render list with its command list and buckets,
// the post effects' shared objects). Frame() then runs a pass as the
// program does; the platform's vertex declaration and the C library's
// vsprintf are the stand-ins beneath it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/video_output/record.h"
#include "records/render_buckets.h"
#include "support/block_hashes.h"
#include "support/course_archive.h"
#include "support/course_files.h"
#include "support/course_parts.h"
#include "support/every_native_switch.h"
#include "support/fresh_heap.h"
#include "support/race_world.h"
#include "support/text_files.h"

namespace whole_race_test {

using test_support::physics::ConstantSet;
using test_support::race_world::Event;
using test_support::race_world::RaceWorld;

inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
inline const char* SetName(ConstantSet set) { return set == kSets[0] ? "plausible" : "scrambled"; }

// The race data's pointer, and the race data's set-up key and course index.
inline constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
inline constexpr uint32_t kSetUpKey = 4, kCourseIndex = 32;
// The two course files' records: their state words (2: loaded and relocated)
// and the route's buffer.
inline constexpr uint32_t kRouteRecord = 0x826C5B10u, kMeshRecord = 0x826C5B1Cu, kFileState = 8;
inline constexpr uint32_t kLoadingState = 3;  // the race start's loading state
// Ids no two courses share, none small enough to pass for an index.
inline constexpr std::array<test_support::course::CourseIds, 3> kCourses{
    {{0x3E81, 0x4E81}, {0x3E82, 0x4E82}, {0x3E83, 0x4E83}}};

// Where the text system's device objects lie (clear of the race image's
// records and of the race world's own), kDeviceObjectBytes from there; at
// kTopDeviceObjects they end at 2^32.
inline constexpr uint32_t kDeviceObjects = 0x57F80000u, kDeviceObjectBytes = 0x800;
inline constexpr uint32_t kTopDeviceObjects = 0u - kDeviceObjectBytes;
// The video output, and the render list component (its class word, its
// command list at +8 and its render buckets at +64) whose list and buckets
// the font's constructor is answered and every recorder reaches through the
// render owner.
inline constexpr uint32_t kVideoOutput = kDeviceObjects + 0xA00, kRenderList = kDeviceObjects + 0x900;
inline constexpr uint32_t kCommandList = kRenderList + 8, kRenderer = kRenderList + 64;
// The video output's whole record (the back buffer's size at +296 and +300,
// which the screen copy's quad reads) lies past the render list's and
// before the tiling layout (race_world.cpp, +0xC00).
static_assert(kRenderer + render_buckets::kBucketsSize <= kVideoOutput);
static_assert(kVideoOutput + graphics::video_output::record::kSize <= kDeviceObjects + 0xC00);
// A face's shape, and the strings of the world's bank files
// (support/text_files.h).
using test_support::text_files::BankString;
using test_support::text_files::FaceShape;
using test_support::text_files::FaceShapeOf;

class RaceStartWorld {
public:
    RaceStartWorld(ConstantSet constants, uint32_t course_index, uint32_t device_objects = kDeviceObjects);

    // Text::Load as the game's start runs it; every file arrives at once.
    void LoadText();
    // Text::IsLoaded.
    uint32_t TextIsLoaded() const;
    // The title data the race scene's build reads: the effect descriptors,
    // the glare and star tables, the glow's class table and the EDRAM base
    // word (support/post_effects_image.h), and the GPU format table whose
    // bits per texel the texture headers size the render textures by
    // (graphics_resources/resources_fixture.h). Without the format table
    // every texture header answers 0 bytes.
    // Besides: every class table of the effects the race creates (the
    // glow's, the colour filter's, the depth blur's and the kept screen
    // copy's) with their real functions, the stage settings and the
    // effects' vertex element list.
    void WriteSceneTitleData() const;

    // What the race's drawing finds of the program's start, made the way
    // the program makes it: the race cameras module registered for real (its member-function
    // delegates' class, the view classes' tables and the library camera's
    // table written as the title holds them); the video output's back
    // buffer 1280 x 720 and the 21 camera passes set up by the real
    // CameraPasses::Init; the render targets' component and the resolve
    // targets made by the real ResolveTargets::Create over a tiling layout
    // of two tiles; the render list component (kRenderList) with its
    // command list of kListCapacity slots a buffer and its render buckets
    // built by their own constructor; and the post effects' shared
    // declaration and kept screen copy made by PostEffects::CreateShared.
    // Stand-ins bound: Device::CreateVertexDeclaration (a fresh 64-byte
    // record for each call, its first word kDeclarationMark plus its
    // number), vsprintf (the engine's print of an out-of-range bucket
    // depth; answered 0). The scrambled set's list storage ends at 2^32.
    void StartDrawing();
    // The race menus module registered by its real RaceMenus::Register, so
    // that its creation makes the real in-race UI (RaceUi::Create) for the
    // race data's set-up origin and current stage type, with what the
    // program's start leaves for it: the UI movie library's table made by
    // its static initialiser, and the track zones' class records (title
    // data: zone k's set-up, the zones' update and query), which the HUD
    // panel's zone block is made from. Call before the race is built.
    void StartRaceMenus();
    // The sound object the race's HUD reaches through the word at
    // 0x826C5C80. In the program it is the game's audio manager, made by the
    // game component, which this world does not have; StartRaceMenus places
    // a recording stand-in (kSoundObject, its table at kSoundClass) in its
    // stead. Its slot 14 (is a cue of a bank slot playing) records the bank
    // slot and the cue it is pointed at and answers cue_playing_; its slot
    // 10 (play a cue of a bank slot) records them and plays nothing. Every
    // other slot holds 0, so a call through it fails loudly.
    struct CueCall {
        uint32_t bank_slot, cue;
    };
    std::vector<CueCall> cue_asks_, cue_plays_;
    bool cue_playing_ = false;
    static constexpr uint32_t kSoundObject = 0x57F00300u, kSoundClass = 0x57F00400u, kSoundSlots = 32;
    // One pass of the program: the render list's update (the list's buffers
    // and the buckets' queues swap), Race::Tick (the race's update and draw
    // messages), then OverlayQuads::Update (the screen fades count down and
    // their quads are recorded), as the game systems' update runs them.
    void Frame();
    // What the frame's recording handed the render buckets, in the order
    // of submission: bucket, node and depth; the first TickSubmissions()
    // are the race's tick's, the rest the fades'.
    struct Submission {
        uint32_t bucket, node;
        float depth;
    };
    std::vector<Submission> Submitted() const;
    // The same of any bucket queue, read without a guest call (so from any
    // thread while no one writes the queue).
    std::vector<Submission> SubmittedIn(uint32_t queue) const;
    // Called by Frame() right after the render list's update (where the
    // program starts the render thread's frame) and at the pass's end (where
    // it waits for that frame), when set.
    std::function<void()> on_update_, on_pass_end_;
    uint32_t TickSubmissions() const { return tick_submissions_; }
    uint32_t ListStorage() const { return Scrambled() ? 0u - 2 * kListCapacity * 16 : kLowListStorage; }
    uint32_t Declarations() const { return declarations_; }
    static constexpr uint32_t kListCapacity = 16384;
    static constexpr uint32_t kLowListStorage = 0x5C000000u;  // clear of the car entries' tables (0x5A000000 on)
    static constexpr uint32_t kDeclarationMark = 0xDEC10000u;
    static constexpr uint32_t kDeclarations = 0x57F90000u;  // the stand-in's records, 64 bytes each
    // The race's save image (the race end stores the race into it), which
    // the game systems' start-up allocates.
    static constexpr uint32_t kSaveImage = 0x5E000000u;

    // The build, message 4's set-up, then n ticks (stopping at a mode change).
    void Run(uint32_t ticks);
    void Ticks(uint32_t ticks);
    // The states a module went through, in order, from 0.
    std::vector<uint32_t> StatesOf(const std::string& module) const;
    uint32_t W(uint32_t address) const { return world_.Read<uint32_t>(address); }
    bool Scrambled() const { return constants_ == ConstantSet::kScrambled; }

    const test_support::course_scenery::CourseFiles scenery_ = test_support::course_scenery::SmallCourse();
    const ConstantSet constants_;
    const uint32_t device_objects_;
    RaceWorld world_;
    test_support::FreshHeap heap_{world_.image_};
    test_support::course::CourseArchive archive_{world_.fakes_, world_.image_};

private:
    uint32_t declarations_ = 0;
    uint32_t tick_submissions_ = 0;
    void StartText();
    void PlaceSoundObject();
    void WriteRacersTitleData();
    void AddTextFiles();
};

}  // namespace whole_race_test

namespace whole_race_test {

// Every native_* switch set one way while it lives.
using test_support::EveryNativeSwitch;

// The guest memory the race uses, in 64 KiB blocks {address, bytes}: the
// native heap's low range with page 0, the title's image, the world's
// records and the race mode's blocks, the declarations, the low list
// storage, the physical heap's top with the window's last megabytes (the
// scrambled set's list storage), and the live part of the main guest stack.
std::vector<std::pair<uint32_t, uint32_t>> RaceMemoryBlocks();

}  // namespace whole_race_test

// ---- The race's car entries (race_world_entries.cpp) ----------------------
#include "records/race_data.h"
#include "support/race_entries_world.h"
#include "test_cars.h"

// The race data of a race of seven cars set up the way the front ends set a
// race up, through the title's own race data functions: the reset, the
// set-up record of kEntriesSetUpKey, the player's car added as the first
// local player and six cars of the AI drivers added as racers (flag 0x2),
// one stage of type 3 holding the player, and the current stage's set-up
// last. Every car is built by the title's Car::Clear, Car::SetModel and
// Car::Refresh from car parameter tables written as their load leaves them
// (support/car_refresh_fixture.h), each car of a model of its own.
namespace whole_race_test {

using test_support::race_entries::Driver;
using test_support::race_entries::PlannedCar;
// The seven cars: the player's first, then the six AI drivers'. The models
// differ by set, so an entry copied from the wrong car shows.
std::vector<PlannedCar> SevenCars(ConstantSet set);
// A car parameter record of the loaded tables (at `record`) given the values of
// a car physics test car: its body, brakes, steering, axles, springs,
// gearbox and engine as the car's set-up takes them (before its unit
// conversion), each of the 21 tires of both sets its axle's spring, damper,
// wheel and tyre. `mass_step` is added to the body's mass, so that models
// differ.
void WritePlausibleCarParameters(const test_support::GuestImage& image, uint32_t record, const test_cars::Car& car,
                           float mass_step);
// The title words the car physics' test cars are built and driven with
// (support: test_cars.h) that the world leaves 0: the suspension's spring
// and load scales, the weight's gravity, the engine's speed conversions and
// inertia scale, the steering's default. A word the world's sets already
// hold keeps the sets' value.
void WriteCarWordsTheWorldLacks(const test_support::GuestImage& image, ConstantSet set);
// Where the gearbox records lie (the table at 0x8260181C points to them).
inline constexpr uint32_t kEntriesGearboxes = 0x5AB00000u;
// The set-up table entry the race starts from: key 8 follows the route's
// links from the start {0, 10} to the goal's section, on the ring round to
// section 0 again (a race of one lap's distance); key 9, the start's section
// alone, puts its goal {0, 90} past the ring's first section.
inline constexpr uint32_t kEntriesSetUpKey = 8;
// The course those keys race on (course 3) and its route: a closed ring of
// sections of slices 2 apart (test_support::course::Ring), with ids no other
// course has; the ring's radius (the distance of every slice's centre from
// the origin).
inline constexpr test_support::course::CourseIds kEntriesCourse{0x3E94, 0x4E94};
inline constexpr int kEntriesSections = 8, kEntriesSlices = 30;
float EntriesRingRadius();
// The car parameter tables and the cars' scratch records (clear of the
// world's other records).
inline constexpr uint32_t kEntriesParams = 0x5A000000u, kEntriesTables = 0x5A100000u;
// The scratch records lie one after another from `scratch`; at
// kTopEntriesScratch the seventh ends at 2^32.
inline constexpr uint32_t kEntriesScratch = 0x5A800000u;
inline constexpr uint32_t kTopEntriesScratch = 0u - 7u * race_data::car_entry::kSize;
constexpr uint32_t ScratchCar(uint32_t scratch, uint32_t i) { return scratch + race_data::car_entry::kSize * i; }
// Writes the tables and sets the race data up for `cars` (after the world's
// constructor, before Run). The course index is written again after the
// reset, through RaceData::SetWord32.
void SetUpRaceEntries(RaceStartWorld& race, const std::vector<PlannedCar>& cars, uint32_t scratch = kEntriesScratch);

// The race scene module answered from its build on (the build is not run
// here): the scene's handlers run until its loaded handler is called; that
// one and every later handler whose object is the scene module are answered
// without running (recorded in `answered`, in order). The loaded handler (RaceScene::OnLoaded
// 0x8215D528) answers as the scene's build leaves the scene data: the seven
// car slots each with a car model (the token SceneCarModel(v)) and its
// claimed pool index v. CarModel::Update answers 1 for those tokens (a ready
// model). `also` sees every other delegate call first and may answer it.
// The input layer of four connected, idle pads
// (test_support::race_entries::ConnectIdlePads) at kIdlePads; the mapper,
// owner and manager slots are recording fakes.
inline constexpr uint32_t kIdlePads = 0x5AA00000u;
inline constexpr uint32_t kIdlePadsMapperTable =
    kIdlePads + test_support::race_entries::kIdlePadsMapperTable;  // the mappers' table of reads
void ConnectIdlePads(RaceStartWorld& race);

inline constexpr uint32_t kSceneCarModels = 0x5A900000u;
constexpr uint32_t SceneCarModel(uint32_t v) { return kSceneCarModels + 0x100u * v; }
void AnswerTheScene(RaceStartWorld& race, std::vector<uint32_t>& answered,
                    test_support::race_world::RaceWorld::DelegateHook also = {});

}  // namespace whole_race_test

// ---- The seven-car race's player on a scripted pad (race_world_pad.cpp) ----
#include <memory>

namespace input::testing_support {
class VirtualPad;
}

// The real input layer in place of ConnectIdlePads' fakes: a virtual SDL game
// controller read by the real gamepad reader (its UI-thread jobs run on the
// test's thread), the title's Input::Update override over an input manager
// built by its constructor where the input owner hands it out, and the four
// action mappers made by ActionMappers::Init (support/pad_input_layer.h),
// pad n player n's. Only the owner's slot and the manager's registry stand
// in. native: the natives of the input manager, the action mappers and the
// racer controllers (native_input, native_action_mappers,
// native_racer_controllers), else their translated forms, while it lives.
namespace whole_race_test {

// The owner, the manager and its creator, clear of the car entries' records
// (the gearbox records at kEntriesGearboxes, 0x5AB00000, among them).
inline constexpr uint32_t kPadLayer = 0x5AD00000u;

class RacePad {
public:
    RacePad(RaceStartWorld& race, bool native);
    ~RacePad();
    RacePad(const RacePad&) = delete;
    RacePad& operator=(const RacePad&) = delete;

    input::testing_support::VirtualPad& Pad();
    // What the UI thread does between passes: SDL's events pumped, the
    // reader's posted jobs run.
    void Pump();
    // A logic pass: the input update and the mappers, then one race tick.
    void LogicPass();
    // A render-only pass: the input update and the mappers while the pass
    // query says render-only, then the race's draw message only.
    void RenderOnlyPass();
    uint32_t Manager() const;

private:
    struct Parts;
    RaceStartWorld& race_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace whole_race_test

// ---- The seven-car race's course (race_world.cpp) ----
#include "support/route_files.h"

// SetUpRaceEntries gives course 3 the ring (kEntriesSections sections of
// kEntriesSlices slices); UseEntriesCourse, after it and before Run, has the
// archive answer course 3's two ids with `route` instead and a flat ground
// kEntriesGroundWidth wide under it (test_support::course::FlatMeshUnder),
// so that the road (8 m) lies on ground with room on either side. The
// set-up keys' positions name the ring's sections, so a route for them
// keeps those sections as they are (a BranchedRing does).
namespace whole_race_test {

inline constexpr float kEntriesGroundWidth = 16.0f;
void UseEntriesCourse(RaceStartWorld& race, const test_support::course::RouteBuilder& route);

}  // namespace whole_race_test

// ---- The player's pad driven round the ring (race_world.cpp) --------------
// The player's pad as a test drives it over the idle pads (ConnectIdlePads,
// call that first): the save data's controls name the throttle, the brake
// and the steering pair (test_support::ring_driver's controls: 14 reads
// action 164; 18 the pair 169, 170, the second read when the first gives
// 0), and pad 0's analog read ("ActionMapper.raw") answers the throttle's
// and the steering's second action from throttle and steer (raw axis
// words), every other action 0.
// Aim() sets both for the next tick from the player's car (vehicle 0's
// body) by test_support::ring_driver::Drive round the ring of `radius`
// (EntriesRingRadius() for the car entries' course): the throttle held
// below top_speed, the steering towards the ring's centre line 0.12 rad
// ahead of the car; the car's speed read in single precision, as the
// world's drivers always have. While the race has no vehicles (before the
// stage's set-up) Aim leaves the pad idle.
// AnswerPresses(action) also makes pad 0's "pressed" read
// ("ActionMapper.pressed") answer 1 for `action` while pressed is set, 0
// otherwise (a confirm on the end screens).
#include "support/ring_driver.h"

namespace whole_race_test {

class RingDriver {
public:
    RingDriver(RaceStartWorld& race, float radius);
    RingDriver(const RingDriver&) = delete;
    RingDriver& operator=(const RingDriver&) = delete;

    void Aim();
    void Stop() { throttle = steer = 0; }
    void AnswerPresses(uint32_t action);

    int32_t throttle = 0, steer = 0;
    bool pressed = false;
    double top_speed = 7.0;  // m/s
    // Aim drives the ring the other way round (clockwise seen from +y): the
    // driver is given the car mirrored across the x axis, and its steering
    // is mirrored back.
    bool wrong_way = false;

private:
    RaceStartWorld& race_;
    const float radius_;
};

}  // namespace whole_race_test

// ---- The seven-car race with its cars driving (defined here) --------------
// The race of SevenCars' cars on the ring as a world of its own, for the
// suites and benchmarks that run it whole: the entries set up, the text
// loaded, overlay slot 0's fades modelled, the idle pads connected and the
// scene answered from its build on, with race_world_entries.cpp's helpers
// (so only a binary that compiles that file may use it; the members are
// defined here, inline, for that reason). The player's pad is a RingDriver
// round the ring, aimed before each tick, its throttle held while the car
// is slower than player_speed. The driver reads only guest memory, so two
// runs that agree in memory drive alike.
#include <optional>

#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "records/race_flow.h"

namespace whole_race_test {

class DrivenSevenCarRace {
public:
    static constexpr uint32_t kRacing = 23;  // the race rules' racing state

    // The cars' scratch records from `scratch` on (kEntriesScratch, or
    // kTopEntriesScratch: the seventh ends at 2^32).
    DrivenSevenCarRace(ConstantSet set, uint32_t scratch) : race(set, 1) {
        SetUpRaceEntries(race, SevenCars(set), scratch);
        race.LoadText();
        race.world_.ModelFades();
        ConnectIdlePads(race);
        AnswerTheScene(race, answered_);
        pad_.emplace(race, EntriesRingRadius());
    }
    DrivenSevenCarRace(const DrivenSevenCarRace&) = delete;
    DrivenSevenCarRace& operator=(const DrivenSevenCarRace&) = delete;

    // The race's build (Race::BuildTasks) and message 4's set-up.
    void Start() {
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
    }
    // One logic tick: the player's pad set from its car, then Race::Tick
    // and the modules' states noted.
    void Tick() {
        pad_->top_speed = player_speed;
        pad_->Aim();
        race.world_.Tick();
        race.world_.NoteStates();
    }
    uint32_t RulesState() const { return race.world_.State(race_tasks::kRaceRules); }
    // Vehicle v's body: its centre of mass and velocity.
    std::array<float, 3> Position(uint32_t v) const {
        return BodyVector(v, car_physics::rigid_body::kCenterOfMassPosition);
    }
    std::array<float, 3> Velocity(uint32_t v) const { return BodyVector(v, car_physics::rigid_body::kVelocity); }

    RaceStartWorld race;
    double player_speed = 7.0;  // m/s: the pad holds the throttle below it

private:
    std::array<float, 3> BodyVector(uint32_t v, uint32_t field) const {
        const uint32_t vehicles = race.W(race_flow::vehicle::kTableWord);
        const uint32_t body = race.W(vehicles + race_flow::vehicle::kSize * v + car_physics::vehicle_record::kBody);
        std::array<float, 3> out{};
        for (uint32_t k = 0; k < 3; ++k) out[k] = race.world_.Read<float>(body + field + 4 * k);
        return out;
    }

    std::vector<uint32_t> answered_;
    std::optional<RingDriver> pad_;  // made after the scene's answers, as the world always has
};

// The race's guest memory for a comparison of two runs
// (test_support::WrittenBlockHashes: the hash of every written 64 KiB block
// of the memory file), with these made zero before hashing, as no one reads
// them and the native and translated forms leave them unalike:
// - the guest stack below kStackTop - 0x100, where the world's calls put r1:
//   the frames of calls that have returned, which a native form does not
//   build as its translation does;
// - the stale stack bytes every race leaves in the car inputs and the zones'
//   route ranges (test_support::RaceStaleStackBytes says which and why).
// (race_world.cpp)
std::vector<std::pair<uint64_t, uint64_t>> RaceBlockHashes(const test_support::GuestImage& image);

using test_support::ZoneRangeStaleBytes;
}  // namespace whole_race_test

