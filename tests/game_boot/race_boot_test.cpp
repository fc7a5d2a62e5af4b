// The boot into a race, from the front end's choice through game mode 1's
// build and the race of seven cars to its end and the next mode, and the
// bad archive files on the way (the world: race_boot_world.h).
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "race_boot_world.h"

QEL_TEST_STAND_IN(820C9960)  // Params::Init, run behind a recording wrapper
QEL_TEST_STAND_IN(820CC2A8)  // Params::RequestTables, run behind a recording wrapper
QEL_TEST_STAND_IN(8210A8D0)  // Strings::LoadBanks, recorded: the boot's text start-up is a stand-in
QEL_TEST_STAND_IN(820FF368)  // TrackCollision::Load, the race's first tick's course load
QEL_TEST_STAND_IN(8215B790)  // RaceScene::CreateScenery, the same tick's scenery load
QEL_TEST_STAND_IN(8215E208)  // RaceOverlays::CreateSlots, run behind a recording wrapper
QEL_TEST_STAND_IN(821088B8)  // Font::CompileShaders, beneath the device
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice, around the font's shader compiles
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(82596F68)  // ResourcePackage::Load, beneath a face's texture (real unless a test binds it)
QEL_TEST_STAND_IN(82597118)  // ResourcePackage::ResourceAt
QEL_TEST_STAND_IN(822A4F60)  // Texture::LevelDesc
QEL_TEST_STAND_IN(820B6498)  // Vehicle::Step, noted on its way in
QEL_TEST_STAND_IN(820C3B78)  // Vehicles::Destroy, noted on its way in
namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {


TEST_F(RaceBoot, TheFrontEndsRaceChoiceBootsIntoGameMode1AndTheRaceBuildsItsTasks) {
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    // The way in: the light billboards' and the font's vertex declarations
    // beneath the device (the game systems' start-up), the first movie,
    // mode 4 and its choice (with the front end's data load, whose text load
    // asks for the faces and banks 0 and 15), the boot mode again for the
    // race's entry, then the race mode's build; the race's first update asks
    // for the course's two loads and, through the race menus' in-race UI,
    // the race's text banks; then the race overlays' slots, and the scene's
    // build, whose screen object makes the race's vertex declaration beneath
    // the device.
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
    EXPECT_EQ(path, (std::vector<std::string>{"device declaration", "device declaration", "movie play 710",
                                              "boot mode stop", "mode 4 start", "mode 4 tick",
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
            // Every pass is noted in the program's input update; the last
            // note follows a pass on which the game had ended (the world
            // posts the shut-down in a note), so no update ran before it.
            const uint32_t updates = n + 1 == race_passes.size() ? 0 : 1;
            EXPECT_EQ(race_passes[n].tick_counter, race_passes[n - 1].tick_counter + updates) << "pass " << n;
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
// object's menu sounds' banks are the first requests, then the race's first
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
    // (the sound object's menu sounds' banks, the shader library's pairs).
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
    EXPECT_EQ(all[0].id, NamedBank(test_support::physics::MenuSoundBank(services_set_)).wave)
        << "the start-up's first read: the menu sounds' wave bank";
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
    EXPECT_TRUE(Bytes(mesh, static_cast<uint32_t>(relocated.size())) == relocated) << "the mesh as built, relocated";
    const uint32_t scenery = Read<uint32_t>(rt::kScenery);
    ASSERT_NE(scenery, 0u) << "the scene made the course scenery";
    EXPECT_EQ(Call(&sub_820F1F68, scenery), 1u) << "the scenery is loaded";
}

// The front end's data load sets up the car parameter tables and asks for
// them through the program's archive layer: the real Params::Init sizes the
// one buffer from the archive's index, Params::RequestTables queues the
// twelve reads with their callbacks, and the streaming thread delivers them,
// so that each table lands in the buffer in the byte order its load leaves
// (the car model records and table 83 swapped, the wheels swapped with their
// model made 1-based, the part tables as stored) and nothing is left loading.
TEST_F(RaceBoot, TheFrontEndsDataLoadLoadsTheCarParameterTablesThroughTheArchive) {
    namespace p = car_specs::params;
    namespace cb = car_specs::callbacks;
    // The Params record and the buffer as the race's last pass finds them
    // (the game's end frees both).
    uint32_t params = 0, exists = 0;
    std::vector<uint8_t> record, buffer_bytes;
    before_end_ = [&] {
        params = Read<uint32_t>(car_specs::kParamsPointer);
        if (params == 0) return;
        record = Bytes(params, p::kSize);
        const uint32_t buffer = Read<uint32_t>(params + p::kBuffer);
        if (buffer != 0) buffer_bytes = Bytes(buffer, static_cast<uint32_t>(car_tables_.TotalSize()));
        exists = static_cast<uint32_t>(Call(&sub_820C9DD8));  // Params::Exists
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    ASSERT_NE(params, 0u) << "the set-up made the Params record";
    const auto word = [&](uint32_t at) { return guest::load_be<uint32_t>(record.data(), at); };
    const uint32_t buffer = word(p::kBuffer);
    ASSERT_NE(buffer, 0u);
    ASSERT_EQ(buffer_bytes.size(), car_tables_.TotalSize());
    std::vector<course::CourseDiskArchive::Request> requests;
    for (const auto& r : disk_.Requests())
        if (r.id >= ct::kFirstId && r.id <= ct::kLastId) requests.push_back(r);
    ASSERT_EQ(requests.size(), ct::kTableCount);
    for (uint32_t n = 0; n < ct::kTableCount; ++n) {
        const uint32_t id = ct::kFirstId + n;
        SCOPED_TRACE(id);
        EXPECT_EQ(requests[n].id, id) << "the tables are asked for in id order";
        EXPECT_EQ(requests[n].destination, buffer + car_tables_.OffsetOf(id));
        const uint32_t callback = id == ct::kCarSpecsId ? cb::kOnCarSpecsLoaded
                                  : id == ct::kWheelsId ? cb::kOnWheelsLoaded
                                  : id == ct::kTable83Id ? cb::kOnTable83Loaded
                                                         : cb::kOnLoaded;
        EXPECT_EQ(requests[n].callback, callback);
        EXPECT_EQ(word(car_specs::tables::AddressWord(id)), buffer + car_tables_.OffsetOf(id));
    }
    EXPECT_EQ(word(p::kPending), 0u) << "every table arrived";
    EXPECT_EQ(exists, 1u) << "Params::Exists";
    EXPECT_EQ(word(p::kSpecCount), kCarModels);
    EXPECT_EQ(word(p::kWheelCount), 2 * kCarModels);

    const auto landed = [&](uint32_t id, uint32_t offset, size_t size) {
        const auto from = buffer_bytes.begin() + car_tables_.OffsetOf(id) + offset;
        return std::vector<uint8_t>(from, from + static_cast<std::ptrdiff_t>(size));
    };
    const uint32_t k30 = Read<uint32_t>(0x82000A30u), k34 = Read<uint32_t>(0x82000A34u);
    const std::vector<uint8_t>& models = car_tables_.File(ct::kCarSpecsId);
    for (uint32_t m = 0; m < kCarModels; ++m) {
        const std::span<const uint8_t> file(models.data() + ct::kCarSpecSize * m, ct::kCarSpecSize);
        EXPECT_TRUE(landed(ct::kCarSpecsId, ct::kCarSpecSize * m, ct::kCarSpecSize) ==
                    ct::SwappedCarSpec(file, k30, k34))
            << "car model record " << m;
    }
    const std::vector<uint8_t>& wheels = car_tables_.File(ct::kWheelsId);
    for (uint32_t w = 0; w < 2 * kCarModels; ++w) {
        const std::span<const uint8_t> file(wheels.data() + ct::kWheelSize * w, ct::kWheelSize);
        EXPECT_TRUE(landed(ct::kWheelsId, ct::kWheelSize * w, ct::kWheelSize) == ct::LoadedWheel(file)) << "wheel " << w;
    }
    // Wheels 2o and 2o + 1 are of file model w + o (w the first wheels'
    // model): model w + o + 1's first wheel is 2o.
    constexpr uint32_t w = race_entries::kFirstWheelModel;
    for (uint32_t o = 0; o < kCarModels; ++o)
        EXPECT_EQ(word(p::kFirstWheel + 4 * (w + o + 1)), 2 * o) << "model " << w + o + 1;
    for (uint32_t id = ct::kFirstPartId; id < ct::kTable83Id; ++id)
        EXPECT_TRUE(landed(id, 0, car_tables_.File(id).size()) == car_tables_.File(id))
            << "part table " << id << " stays as stored";
    const std::vector<uint8_t>& table83 = car_tables_.File(ct::kTable83Id);
    EXPECT_TRUE(landed(ct::kTable83Id, 0, table83.size()) == ct::Swapped(table83, ct::Record83Fields()));
}

// The load-once step's Transition::SetUp asks for the transition overlay's
// three movies; the streaming thread delivers them and each loads, so the
// race build's show of the race's transition writes its texts into nodes
// its scene holds: no look-up is refused.
TEST_F(RaceBoot, TheTransitionOverlaysMoviesComeThroughTheArchiveAndTheRaceBuildsTextsFindTheirNodes) {
    namespace to = transition_overlay;
    namespace mv = ui_movies::movie;
    test_support::LogFileCapture log;
    // The overlay's table as the race's last pass finds it (the game's end
    // releases the movies): each slot's movie, its loaded word, its scene.
    struct Slot {
        uint32_t movie = 0, loaded = 0, scene = 0, texts = 0, named = 0;
    };
    uint32_t count = 0, shown = 0, current = 0;
    std::vector<Slot> slots;
    before_end_ = [&] {
        count = Read<uint32_t>(to::statics::kMovieCount);
        shown = Read<uint32_t>(to::statics::kShown);
        current = Read<uint32_t>(to::statics::kCurrent);
        for (uint32_t i = 0; i < to::kTransitions; ++i) {
            Slot slot;
            slot.movie = Read<uint32_t>(to::statics::Movie(i));
            if (slot.movie != 0) {
                slot.loaded = Read<uint32_t>(slot.movie + mv::kLoaded);
                slot.scene = Read<uint32_t>(slot.movie + mv::kScenes);
                slot.texts = Read<uint32_t>(slot.movie + mv::kTextCount);
                slot.named = Read<uint32_t>(slot.movie + mv::kNamedCount);
            }
            slots.push_back(slot);
        }
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    std::vector<uint32_t> asked;
    for (const auto& r : disk_.Requests())
        if (std::find(std::begin(to::kResources), std::end(to::kResources), r.id) != std::end(to::kResources))
            asked.push_back(r.id);
    EXPECT_EQ(asked, std::vector<uint32_t>(std::begin(to::kResources), std::end(to::kResources)));
    EXPECT_EQ(count, to::kTransitions);
    ASSERT_EQ(slots.size(), to::kTransitions);
    for (uint32_t i = 0; i < to::kTransitions; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(slots[i].movie, 0u);
        EXPECT_EQ(slots[i].loaded, 1u) << "the movie loaded";
        EXPECT_NE(slots[i].scene, 0u) << "its working scene";
        EXPECT_EQ(slots[i].named, TransitionAnimations()) << "its named animations";
    }
    // The race build shows the front-end transition: its caption (field 3)
    // and the clock's pair (fields 9 and 10) are its three texts; the other
    // two movies hold none.
    EXPECT_EQ(shown, 1u) << "the race build showed a transition";
    EXPECT_EQ(current, to::kFrontEnd);
    EXPECT_EQ(slots[to::kFrontEnd].texts, 3u);
    EXPECT_EQ(slots[to::kBare].texts, 0u);
    EXPECT_EQ(slots[to::kRace].texts, 0u);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("has no node"), std::string::npos) << text;
    EXPECT_EQ(text.find("named animations, not"), std::string::npos) << "the show's animation is registered";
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
        EXPECT_NE(std::find(asked.begin(), asked.end(), ff::Resource(face, ScrambledText())), asked.end()) << face;
    for (const uint32_t bank : {0u, 15u})
        EXPECT_NE(std::find(asked.begin(), asked.end(), tw::Resource(bank, ScrambledText())), asked.end()) << bank;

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

// A resource cut short in the archive (below, with the bad files' cases).
void CutShort(course::ArchiveFiles& files, const course::CourseDiskArchive& disk, uint32_t id, uint32_t keep);


// The front end's race of seven cars, from the game systems' update's
// switch to mode 1 through Race::BuildTasks to the race proper: the course
// loaded is the ring the set-up key races on; the race start loads, fades to
// black and goes on (3, 4, 7); the rules set the stage up (16), hold the
// line-up (21) and count down (22) into the race (23), where they stay with
// no outcome for kRacingPasses passes; the scene's build makes a real car
// model for each of the four vehicles the race starts with. Over those
// passes the three AI drivers' cars drive on round the ring (the distance
// along it, the radius times the angle turned, grows by more than
// kLeastGain) and stay on the road (their centres within half the route's
// width of its centre line) and on the ground, and the player's car on the
// idle pad stays where the line-up placed it. Guest page 0 is untouched.
// Where it stops: the test ends the game after those passes, with the race
// still on (no car has gone round to the goal).
TEST_F(BootSevenCars, TheRaceGoesThroughTheLineUpAndTheCountdownIntoTheRaceAndTheAiCarsDriveRoundTheRing) {
    namespace rb = car_physics::rigid_body;
    namespace vr = car_physics::vehicle_record;
    namespace rfv = ::race_flow::vehicle;
    constexpr uint32_t kRacing = 23, kVehiclesAtStart = 4, kCars = 7;
    constexpr size_t kRacingPasses = 300;
    constexpr double kLeastGain = 20.0;  // metres round the ring over the racing passes
    race_pass_limit_ = 560;
    max_passes_ = 700;
    // Each race pass: the rules' state, the progress outcome, and each
    // starting vehicle's centre of mass.
    struct Racing {
        uint32_t rules = 0, outcome = 0;
        std::array<std::array<float, 3>, kVehiclesAtStart> centres{};
    };
    std::vector<Racing> seen;
    uint32_t racer_count = 0, player_count = 0, scene_slots = 0;
    std::vector<uint32_t> models;
    race_pass_ = [&] {
        Racing r;
        r.rules = Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules));
        const uint32_t progress = Read<uint32_t>(rt::kRaceProgressWord);
        if (progress != 0) r.outcome = Read<uint32_t>(progress + race_progress::kOutcome);
        const uint32_t vehicles = Read<uint32_t>(rfv::kTableWord);
        for (uint32_t n = 0; n < kVehiclesAtStart && vehicles != 0; ++n) {
            const uint32_t body = Read<uint32_t>(vehicles + rfv::kSize * n + vr::kBody);
            if (body != 0)
                for (uint32_t k = 0; k < 3; ++k)
                    r.centres[n][k] = Read<float>(body + rb::kCenterOfMassPosition + 4 * k);
        }
        seen.push_back(r);
    };
    before_end_ = [&] {
        const uint32_t data = Read<uint32_t>(race_data::kPointer);
        racer_count = Read<uint32_t>(data + race_data::kRacerCount);
        player_count = Read<uint32_t>(data + race_data::kPlayerCount);
        const uint32_t scene = Read<uint32_t>(race_scene::data::kPointer);
        scene_slots = Read<uint32_t>(scene + race_scene::data::kCarSlotCount);
        for (uint32_t v = 0; v < kCars; ++v)
            models.push_back(Read<uint32_t>(scene + race_scene_data::CarSlot(v) + race_scene_data::car_slot::kModel));
    };
    MountCourses();
    std::vector<uint8_t> page0 = Bytes(0, 0x1000);
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    // The switch to mode 1 and the task build: the nine modules registered.
    EXPECT_EQ(built_.mode_id, mode_id::kRace);
    EXPECT_EQ(built_.previous_id, mode_id::kBoot);
    EXPECT_EQ(built_.tables, std::vector<uint32_t>(std::begin(rt::kTaskTables), std::end(rt::kTaskTables)));
    ASSERT_EQ(built_.entry_counts.size(), rt::kModuleCount);
    for (uint32_t n = 0; n < rt::kModuleCount; ++n) EXPECT_GT(built_.entry_counts[n], 0u) << "module " << n;
    EXPECT_EQ(racer_count, kCars);
    EXPECT_EQ(player_count, 1u);
    // The ring's files are the course's, and no other course's is asked for.
    std::vector<uint32_t> course_files;
    for (const auto& r : disk_.Requests())
        for (const course::CourseIds& ids : kCourses)
            if (r.id == ids.mesh_id || r.id == ids.route_id) course_files.push_back(r.id);
    EXPECT_EQ(course_files, (std::vector<uint32_t>{kCourses[kRingCourse].mesh_id, kCourses[kRingCourse].route_id}));
    // The in-race UI asks for its eleven movies and no other.
    ExpectTheUiAskedForItsMovies();
    // Each starting vehicle's car model, a real one of its own, made by the
    // scene's build; the racers without a vehicle have none.
    EXPECT_EQ(scene_slots, kCars);
    ASSERT_EQ(models.size(), kCars);
    for (uint32_t v = 0; v < kCars; ++v) {
        SCOPED_TRACE(testing::Message() << "vehicle " << v);
        if (v >= kVehiclesAtStart) {
            EXPECT_EQ(models[v], 0u);
            continue;
        }
        ASSERT_NE(models[v], 0u);
        EXPECT_EQ(Read<uint32_t>(models[v]), pool_b_head::kBaseVtable);
        EXPECT_EQ(std::count(models.begin(), models.begin() + v, models[v]), 0) << "a model of its own";
    }

    std::vector<Pass> race_passes;
    for (const Pass& pass : passes_seen_)
        if (pass.mode != 0) race_passes.push_back(pass);
    std::vector<std::vector<uint32_t>> states(rt::kModuleCount);
    for (const Pass& pass : race_passes)
        for (uint32_t m = 0; m < rt::kModuleCount; ++m)
            if (states[m].empty() || states[m].back() != pass.states[m]) states[m].push_back(pass.states[m]);
    EXPECT_EQ(states[0], (std::vector<uint32_t>{kLoadingState, 4, kFadedIn})) << "the race start";
    EXPECT_EQ(states[2], (std::vector<uint32_t>{2, 7})) << "the racers' driving";
    EXPECT_EQ(states[4], (std::vector<uint32_t>{3, 16, 21, 22, kRacing}))
        << "the race rules: stage, line-up, countdown, race";
    EXPECT_EQ(states[5], (std::vector<uint32_t>{2, 38})) << "the race scene, built";
    // The countdown's passes: its counter counts 0 to 120 and posts the
    // start on the 121st update.
    EXPECT_EQ(std::count_if(race_passes.begin(), race_passes.end(), [](const Pass& p) { return p.states[4] == 22; }),
              121);

    const auto racing_from = std::find_if(seen.begin(), seen.end(), [](const Racing& r) { return r.rules == kRacing; });
    ASSERT_NE(racing_from, seen.end()) << "the race proper was not reached";
    const std::vector<Racing> racing(racing_from, seen.end());
    ASSERT_GE(racing.size(), kRacingPasses);
    const auto radius = static_cast<float>(RingRadius());
    const float half_width = course::RouteSlice{}.width / 2;
    std::array<double, kVehiclesAtStart> along{};
    for (size_t t = 0; t < racing.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "racing pass " << t);
        ASSERT_EQ(racing[t].rules, kRacing);
        ASSERT_EQ(racing[t].outcome, 0u);
        for (uint32_t n = 0; n < kVehiclesAtStart; ++n) {
            const auto& c = racing[t].centres[n];
            ASSERT_TRUE(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2])) << "vehicle " << n;
            EXPECT_GT(c[1], 0.1f) << "vehicle " << n << " on the ground";
            EXPECT_LT(c[1], 0.8f) << "vehicle " << n << " on the ground";
            ASSERT_LT(std::abs(std::hypot(c[0], c[2]) - radius), half_width) << "vehicle " << n << " on the road";
            if (t > 0) {
                const auto& b = racing[t - 1].centres[n];
                along[n] +=
                    std::remainder(std::atan2(double{c[2]}, double{c[0]}) - std::atan2(double{b[2]}, double{b[0]}),
                                   2 * std::numbers::pi) *
                    radius;
            }
        }
    }
    for (uint32_t n = 1; n < kVehiclesAtStart; ++n) EXPECT_GT(along[n], kLeastGain) << "AI vehicle " << n;
    // The player's car stands at the set-up's start {0, 10} (its slice's
    // centre, the body's centre of mass about a metre on along the road)
    // and stays there.
    const course::Point3 start = RingSliceCentre(10);
    EXPECT_LT(std::hypot(racing.front().centres[0][0] - start.x, racing.front().centres[0][2] - start.z), 2.0f)
        << "the player's car at the start {0, 10}";
    for (uint32_t k = 0; k < 3; k += 2)
        EXPECT_NEAR(racing.back().centres[0][k], racing.front().centres[0][k], 0.05f) << "the player's car, axis " << k;
    EXPECT_TRUE(Bytes(0, 0x1000) == page0) << "guest page 0";
}

// The car model records' table cut short in the archive (two whole records
// and 100 bytes of the third): the archive's line reports it, and the race
// of seven cars, whose cars the set-up builds from what the table holds,
// still runs through the line-up and the countdown into the race without a
// crash, guest page 0 untouched.
TEST_F(BootSevenCars, ACarTableCutShortIsReportedAndTheRaceRunsOn) {
    constexpr uint32_t kRacing = 23;
    race_pass_limit_ = 400;
    max_passes_ = 500;
    test_support::LogFileCapture log;
    MountCourses({}, [](course::ArchiveFiles& files, const course::CourseDiskArchive& disk) {
        CutShort(files, disk, ct::kCarSpecsId, 2 * ct::kCarSpecSize + 100);
    });
    const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    EXPECT_THAT(log.Text(),
                testing::ContainsRegex(fmt::format("archive streaming: .* ends inside id 72: {} of its {} bytes read",
                                                   2 * ct::kCarSpecSize + 100, kCarModels * ct::kCarSpecSize)));
    EXPECT_TRUE(std::any_of(passes_seen_.begin(), passes_seen_.end(), [](const Pass& p) {
        return p.mode != 0 && p.states[4] == kRacing;
    })) << "the race proper was reached";
    EXPECT_TRUE(Bytes(0, 0x1000) == page0) << "guest page 0";
}

// The boot world's race of seven cars to its end and the next mode: from
// the game systems' update creating mode 1 and Race::BuildTasks, through the
// line-up and the countdown, the player's car, driven round the ring on the
// pad, races three laps of the ring: its route takes the ring three times
// round and the set-up key's entry has checkpoints on the line at the end of
// laps 1 and 2, so the car stores a split at each pass of the line and the
// third pass, at the goal, takes the race to its end (the rules' race end,
// 26) with the race time the splits' sum; the rules then wait for the next
// step (30) with the menus on the end screen (21), and hold there over
// kIdlePasses without a press.
// The player's confirms (every 20th pass) take the end screen to the
// results (22) and the rules through the next step (36), the closing (37)
// and the release to their end (35); the menus leave (24) and destroy the
// UI (25). The release steps no vehicle after the vehicles' destruction.
// The race's tick names mode 2: the game systems' update stops the race and
// releases it (RaceMode's deleting destructor, freeing: the race object,
// the vehicles, the AI drivers, the collision world and the UI are gone)
// and then creates mode 2 through the mode factory and starts it, with the
// current mode id 2 and the previous 1. Guest page 0 is untouched.
TEST_F(BootSevenCarsDriven, ThePlayersCarRacesToTheEndAndTheConfirmTakesTheGameSystemsToTheNextMode) {
    constexpr uint32_t kRacing = 23, kRaceEnd = 26, kNextStepWait = 30;
    constexpr uint32_t kNextMode = 2;       // race mode 0 from set-up origin 1
    constexpr int kMostRacingPasses = kLaps * 2400;  // three laps at 6 m/s, 30 passes a second
    constexpr int kIdlePasses = 40;
    race_pass_limit_ = 600 + kMostRacingPasses + 1200;
    max_passes_ = race_pass_limit_ + 200;
    const double radius = RingRadius();
    const double lap = 2 * std::numbers::pi * radius;
    int racing = 0, end_passes = 0;
    // The player's car's angle round the ring, and its way round it (the
    // radius times the angle turned) from the first racing pass to the race
    // end's first pass.
    double last_angle = 0, along = 0;
    // The car's way round at the first pass that saw each split; a pass that
    // saw more than one new split; the splits and the race time at the race
    // end.
    std::vector<double> lap_ends;
    bool two_splits_in_a_pass = false;
    std::vector<int64_t> splits;
    int64_t race_time = -1;
    uint32_t race_ticks = 0;
    bool waited = true;  // the rules held 30 and the menus 21 over the idle passes
    std::vector<uint32_t> before_release, menus, start;
    // The save image's word and what the race end stored there: the set-up
    // key, the race head's first word (the key), the racer and player counts.
    std::vector<uint32_t> saved;
    uint32_t race_object = 0;
    race_pass_ = [&] {
        race_object = race_;
        const uint32_t rules = Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules));
        if (rules >= kRaceEnd)
            for (const auto& [states, table] : {std::pair{&menus, rt::kRaceMenus}, std::pair{&start, rt::kRaceStart}}) {
                const uint32_t state = Read<uint32_t>(race_ + rt::StateWord(table));
                if (states->empty() || states->back() != state) states->push_back(state);
            }
        controls_ = {};
        confirm_ = false;
        if (rules == kRacing || (rules == kRaceEnd && !noting_steps_)) {
            const test_support::ring_driver::Motion car = PlayersMotion();
            const double angle = std::atan2(car.z, car.x);
            if (racing > 0) along += std::remainder(angle - last_angle, 2 * std::numbers::pi) * radius;
            last_angle = angle;
            const uint32_t stored = Splits();
            two_splits_in_a_pass = two_splits_in_a_pass || stored > lap_ends.size() + 1;
            while (stored > lap_ends.size() && lap_ends.size() <= kLaps) lap_ends.push_back(along);
        }
        if (rules == kRacing) {
            controls_ = test_support::ring_driver::Drive(PlayersMotion(), radius);
            ++racing;
            return;
        }
        if (rules < kRaceEnd) return;
        if (!noting_steps_) {
            before_release = RaceWords();
            for (uint32_t j = 0; j < Splits(); ++j) splits.push_back(Split(j));
            race_time = RaceTime();
            race_ticks = RaceTicks();
            const uint32_t image = Read<uint32_t>(save_image::kPointer);
            saved = {image};
            if (image != 0)
                for (const uint32_t at : {save_image::kSetupKey, save_image::kRaceHead, save_image::kRacerCount,
                                          save_image::kPlayerCount})
                    saved.push_back(Read<uint32_t>(image + at));
        }
        noting_steps_ = true;
        steps_.push_back(kPassBegins);
        if (rules == kRaceEnd) return;
        const int k = end_passes++;
        if (k > 0 && k < kIdlePasses)
            waited = waited && rules == kNextStepWait &&
                     Read<uint32_t>(race_ + rt::StateWord(rt::kRaceMenus)) == race_menus::state::kFinished;
        confirm_ = k >= kIdlePasses && (k - kIdlePasses) % 20 == 10;
    };
    MountCourses();
    const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    std::vector<std::vector<uint32_t>> states(rt::kModuleCount);
    for (const Pass& pass : passes_seen_)
        if (pass.mode != 0)
            for (uint32_t m = 0; m < rt::kModuleCount; ++m)
                if (states[m].empty() || states[m].back() != pass.states[m]) states[m].push_back(pass.states[m]);
    // The switch to mode 1 and the task build: the nine modules registered.
    EXPECT_EQ(built_.mode_id, mode_id::kRace);
    EXPECT_EQ(built_.previous_id, mode_id::kBoot);
    EXPECT_EQ(built_.tables, std::vector<uint32_t>(std::begin(rt::kTaskTables), std::end(rt::kTaskTables)));
    ASSERT_FALSE(states[4].empty()) << "no race";
    EXPECT_LT(racing, kMostRacingPasses) << "no race end within three laps' time";
    EXPECT_GT(racing, kLaps * 30 * lap / 7.0) << "the race ended before three laps at the driver's top speed";
    // A split at each pass of the line, the third on the race end's first
    // pass; each a lap's time; the race time their sum.
    ASSERT_NO_FATAL_FAILURE(ExpectSplitsOfTheLaps(lap_ends, two_splits_in_a_pass, splits, race_time, race_ticks, racing));
    // The end came at the goal, the set-up's start {0, 10}: the car three
    // laps round, and on the race end's first pass past the goal's slice by
    // less than two ticks' way at the driver's top speed.
    const course::Point3 goal = RingSliceCentre(10);
    const double goal_angle = std::atan2(double{goal.z}, double{goal.x});
    EXPECT_NEAR(along, kLaps * lap, kGridToStart);
    const double past_goal = std::remainder(last_angle - goal_angle, 2 * std::numbers::pi) * radius;
    EXPECT_GT(past_goal, 0.0) << "the race ended before the goal";
    EXPECT_LT(past_goal, 2 * 7.0 / 30) << "the race ended past the goal";
    // The race end stored the race into the save image the program's boot
    // made (not from guest 0: page 0 is checked below).
    ASSERT_EQ(saved.size(), 5u) << "no save image";
    EXPECT_EQ(std::vector<uint32_t>(saved.begin() + 1, saved.end()),
              (std::vector<uint32_t>{race_entries::kSetUpKey, race_entries::kSetUpKey, 7, 1}));
    // The states each pass began with, and the states when the game systems
    // stopped the race (after the tick that named the next mode).
    EXPECT_EQ(states[4], (std::vector<uint32_t>{3, 16, 21, 22, kRacing, kRaceEnd, kNextStepWait, 36, 37}))
        << "the race rules";
    EXPECT_EQ(menus, (std::vector<uint32_t>{race_menus::state::kRacing, race_menus::state::kFinished,
                                            race_menus::state::kResults, race_menus::state::kEnded}))
        << "the race menus from the race end on";
    EXPECT_EQ(start, (std::vector<uint32_t>{kFadedIn, 37})) << "the race start from the race end on";
    ASSERT_EQ(states_at_stop_.size(), rt::kModuleCount);
    // Every module at its end: 35, the menus' UI destroyed (25), the race
    // overlays ended (8).
    constexpr uint32_t kEnd = 35, kOverlaysEnded = 8;
    EXPECT_EQ(states_at_stop_, (std::vector<uint32_t>{kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, race_menus::state::kDestroyed,
                                                      kEnd, kOverlaysEnded}))
        << "the modules at the stop";
    EXPECT_TRUE(waited) << "the race went on from its end without a press";
    // The race's release: its stop, then its deleting destructor (freeing)
    // on the race object; the vehicles destroyed once, none stepped after.
    ASSERT_EQ(race_deleted_.size(), 1u);
    EXPECT_EQ(race_deleted_[0], std::pair(race_object, 1u));
    EXPECT_EQ(std::count(steps_.begin(), steps_.end(), kRelease), 1) << "the vehicles released once";
    const auto release = std::find(steps_.begin(), steps_.end(), kRelease);
    EXPECT_EQ(std::count_if(release, steps_.end(), [](uint32_t e) { return e != kRelease && e != kPassBegins; }), 0)
        << "a vehicle stepped after the release";
    EXPECT_GT(std::count_if(steps_.begin(), release, [](uint32_t e) { return e != kPassBegins; }), 4 * kIdlePasses)
        << "the vehicles were stepped while the race waited at its end";
    ASSERT_EQ(before_release.size(), 5u);
    for (const uint32_t word : before_release) EXPECT_NE(word, 0u);
    // The next mode, made by the game systems' update after the race's release.
    ASSERT_NE(mode2_, 0u) << "mode 2 was not created";
    EXPECT_EQ(mode2_ids_, (std::vector<uint32_t>{kNextMode, mode_id::kRace}));
    EXPECT_EQ(mode2_words_, (std::vector<uint32_t>{kMode2Class, mode2_ + game_mode::kTickDelegate, kMode2MessagesClass}));
    EXPECT_EQ(mode2_race_words_, (std::vector<uint32_t>(5, 0u))) << "the race's objects after its release";
    std::vector<std::string> ends;
    for (const std::string& line : Story())
        if (line.starts_with("race stop") || line.starts_with("race deleted") || line.starts_with("mode 2 ")) ends.push_back(line);
    EXPECT_EQ(ends, (std::vector<std::string>{"race stop", "race deleted", "mode 2 start", "mode 2 tick"}));
    EXPECT_TRUE(Bytes(0, 0x1000) == page0) << "guest page 0";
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

// The files as the archives on disk hold them, damaged. A course file the
// course load refuses ends the title (exit code 1) with a line naming the
// course and the file, as it ends it for a course it cannot race on; a
// table or a movie that the archive ends inside is reported by the
// archive's line and the title goes on with what it read. Nothing crashes
// and nothing is read from page 0.
struct BadArchiveFile {
    const char* name;
    bool route_left_out;  // the archives hold no route for the course
    // Changes the files; the disk archive lays the resources out.
    void (*damage)(course::ArchiveFiles&, const course::CourseDiskArchive&);
    bool ends_title;   // the title ends with exit code 1, else the run ends as the test ends it
    const char* line;  // {0} the route's id, {1} the car model records' table's size
};
void PrintTo(const BadArchiveFile& c, std::ostream* os) { *os << c.name; }

void WriteEntrySector(course::ArchiveFiles& files, uint32_t id, uint32_t sector) {
    namespace ar = game_data::archive;
    const size_t entry = (id + 1) * ar::kEntrySize + ar::kEntrySector;
    for (int i = 0; i < 4; ++i) files.index1[entry + i] = static_cast<uint8_t>(sector >> (24 - 8 * i));
}

void RouteEntryPastTheEnd(course::ArchiveFiles& files, const course::CourseDiskArchive&) {
    namespace ar = game_data::archive;
    WriteEntrySector(files, kCourses[kCourse].route_id, static_cast<uint32_t>(files.archive1.size() / ar::kSector) + 4);
}

// The resource's first `keep` bytes copied to a sector of their own at the
// end of "BUILD.DAT", which ends there, and its index entry pointed at them:
// the archive ends inside the resource.
void CutShort(course::ArchiveFiles& files, const course::CourseDiskArchive& disk, uint32_t id, uint32_t keep) {
    namespace ar = game_data::archive;
    const course::CourseDiskArchive::Placement at = disk.Where(id);
    const uint32_t sector = static_cast<uint32_t>((files.archive1.size() + ar::kSector - 1) / ar::kSector);
    files.archive1.resize(size_t{sector} * ar::kSector);
    const std::vector<uint8_t> kept(files.archive1.begin() + at.offset, files.archive1.begin() + at.offset + keep);
    files.archive1.insert(files.archive1.end(), kept.begin(), kept.end());
    WriteEntrySector(files, id, sector);
}
// Two whole car model records and 100 bytes of the third.
constexpr uint32_t kCutSpecs = 2 * ct::kCarSpecSize + 100;
void CarSpecsCutShort(course::ArchiveFiles& files, const course::CourseDiskArchive& disk) {
    CutShort(files, disk, ct::kCarSpecsId, kCutSpecs);
}
// The front-end transition's movie, cut inside its file.
constexpr uint32_t kCutMovie = 200;
void TransitionMovieCutShort(course::ArchiveFiles& files, const course::CourseDiskArchive& disk) {
    CutShort(files, disk, transition_overlay::kResources[transition_overlay::kFrontEnd], kCutMovie);
}

class RaceBootBadFile : public RaceBoot, public testing::WithParamInterface<BadArchiveFile> {};

TEST_P(RaceBootBadFile, GivesItsLineAndNoCrash) {
    const BadArchiveFile& c = GetParam();
    std::vector<uint32_t> leave_out;
    if (c.route_left_out) leave_out.push_back(kCourses[kCourse].route_id);
    const std::string line =
        fmt::format(fmt::runtime(c.line), kCourses[kCourse].route_id, kCarModels * ct::kCarSpecSize);
    if (!c.ends_title) {
        test_support::LogFileCapture log;
        MountCourses(leave_out, c.damage);
        ASSERT_EQ(RunStartupWalk(), 0u);
        EXPECT_EQ(RunMain(), 0u);
        EXPECT_THAT(log.Text(), testing::ContainsRegex(line));
        EXPECT_GT(race_passes_, kRacePasses) << "the race ran its passes";
        for (uint32_t at = 0; at < 0x1000; at += 4) EXPECT_EQ(Read<uint32_t>(at), 0u) << "guest word 0x" << std::hex << at;
        return;
    }
    MountCourses(leave_out, c.damage);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RunStartupWalk();
            RunMain();
        },
        testing::ExitedWithCode(1), line);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RaceBootBadFile,
    testing::Values(BadArchiveFile{"RouteMissingFromTheArchive", true, nullptr, true,
                                   "course 1: the route resource {0} has size 0 \\(no such resource\\)"},
                    BadArchiveFile{"RoutePastTheEndOfTheArchive", false, RouteEntryPastTheEnd, true,
                                   "course 1: the route file \\(resource {0}\\) is refused: "},
                    BadArchiveFile{"CarSpecsTableCutShort", false, CarSpecsCutShort, false,
                                   "archive streaming: .* ends inside id 72: 16964 of its {1} bytes read"},
                    BadArchiveFile{"TransitionMovieCutShort", false, TransitionMovieCutShort, false,
                                   "archive streaming: .* ends inside id 22575: 200 of its [0-9]+ bytes read"}),
    [](const testing::TestParamInfo<BadArchiveFile>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
