#include "race_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "guest/indirect_call.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "runtime_rand_seed.h"
#include "support/race_course_tables.h"
#include "support/race_entries_world.h"
#include "support/race_title_data.h"
#include "records/font_lifetime.h"
#include "records/library_camera.h"
#include "records/message_tables.h"
#include "records/race_cameras.h"
#include "records/render_buckets.h"
#include "records/render_targets.h"
#include "records/save_image.h"
#include "records/race_tasks.h"
#include "records/strings_font.h"
#include "support/camera_image.h"
#include "support/collision_shape_classes.h"
#include "support/engine_class_tables.h"
#include "graphics_resources/resources_fixture.h"
#include "support/packed_table.h"
#include "support/post_effects_image.h"
#include "support/render_recording.h"
#include "support/route_files.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"
#include "car_physics/collision_world.h"
#include "records/model.h"
#include "records/pool_a.h"
#include "records/course_resources.h"
#include "records/race_ui_setup.h"
#include "records/race_flow.h"
#include "records/race_hud_modes.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "track_zones/zone_record.h"
#include "track_zones/zone_setups.h"
#include "track_zones/zones.h"

namespace whole_race_test {
namespace {

namespace course = test_support::course;
namespace sf = strings_font;
namespace fl = font_lifetime;
namespace tw = test_support::physics::string_table_words;
namespace race_course_tables = test_support::race_course_tables;
namespace ff = test_support::physics::font_face_words;

// The font constructor's objects, from the world's device objects' address:
// the application object (the component word's), its slot 7's answer, the
// graphics object and its slot 8's answer, each with a class table 0x100
// bytes on (kDeviceObjectBytes in all). The three objects the font keeps
// (race_world.h) and the faces' textures, which the guest never reads, are
// fixed tokens.
constexpr uint32_t kOutputHolder = 0x200, kGraphics = 0x400, kUiHolder = 0x600;
// The faces' textures as the package stand-in hands them out, one a face.
constexpr uint32_t kTextures = kDeviceObjects + 0x1000;
// The banks the archive holds: Text::Load's (0 and 15) and the in-race UI's
// set-up's (0, 1, 2, 3 and 5).
constexpr uint32_t kBanksLoaded = test_support::text_files::kBanksLoaded | 0x2F;

constexpr uint32_t kLockDevice = 0x8258D8C8u, kUnlockDevice = 0x8258D908u;

}  // namespace

RaceStartWorld::RaceStartWorld(ConstantSet constants, uint32_t course_index, uint32_t device_objects)
    : constants_(constants), device_objects_(device_objects), world_({.constants = constants}) {
    // The main thread's rand starts where a fresh program's does (the
    // screen objects' fans draw from it), whatever the suite ran before.
    runtime_rand::Seed() = runtime_rand::kFirstSeed;
    kivo::runtime::BuildLookupTable(world_.base(), qel::kImageInfo);
    world_.FakeBody(0x82592670u, "Archive::Lock");
    world_.FakeBody(0x825926E8u, "Archive::Unlock");
    world_.FakeBody(race_tasks::fn::kRaceSceneRegister, "RaceScene::Register",
                    [](PPCContext& ctx, uint8_t* base) { __imp__sub_8215D808(ctx, base); });
    race_course_tables::WriteSceneryClassTables(world_);
    race_course_tables::WriteCourses(world_, kCourses, scenery_);
    for (const course::CourseIds& ids : kCourses) {
        archive_.Add(ids.mesh_id, course::FlatMeshChain(2, 3).Build());
        archive_.Add(ids.route_id, course::StraightChain(2, 3).Build());
    }
    for (const auto& [id, bytes] : scenery_.files) archive_.Add(id, {bytes});
    AddTextFiles();
    world_.Write<uint32_t>(kRaceDataGlobal, world_.RaceData(0));
    world_.Write<uint32_t>(save_image::kPointer, kSaveImage);
    world_.Write<uint32_t>(world_.RaceData(kSetUpKey), 0);
    world_.Write<uint32_t>(world_.RaceData(kCourseIndex), course_index);
    StartText();
    WriteRacersTitleData();
}

// The font's four faces and the banks Text::Load asks for, by the resource
// ids of the title's tables.
void RaceStartWorld::AddTextFiles() {
    namespace tf = test_support::text_files;
    for (uint32_t face = 0; face < ff::kFaces; ++face) archive_.Add(ff::Resource(face, Scrambled()), {tf::FaceFile(face)});
    for (uint32_t bank = 0; bank < tw::kBanks; ++bank)
        if (kBanksLoaded & (1u << bank))
            archive_.Add(tw::Resource(bank, Scrambled()), {tf::BankFile(bank, Scrambled())});
}

// Text::Init as the game systems' initialisation runs it. The font's
// constructor takes the video output from the application object (slot 7,
// then slot 3) and the UI's command list and renderer from the graphics
// object (slot 8, then slots 1 and 2); it compiles the font's shaders under
// the device lock.
void RaceStartWorld::StartText() {
    namespace fo = sf::font;
    const auto answer = [this](uint32_t object, uint32_t slot, uint32_t result, const std::string& name) {
        const uint32_t fake = world_.NewFake(name, [result](PPCContext& ctx, uint8_t*) { ctx.r3 = result; });
        world_.Write<uint32_t>(object, object + 0x100);
        world_.Write<uint32_t>(object + 0x100 + 4 * slot, fake);
    };
    const uint32_t at = device_objects_;
    answer(at, fo::kComponentSlot, at + kOutputHolder, "Application.slot7");
    answer(at + kOutputHolder, fo::kVideoOutputSlot, kVideoOutput, "OutputHolder.slot3");
    answer(at + kGraphics, fo::kGraphicsSlot, at + kUiHolder, "Graphics.slot8");
    answer(at + kUiHolder, fo::kListSlot, kCommandList, "UiHolder.slot1");
    world_.Write<uint32_t>(at + kUiHolder + 0x100 + 4 * fo::kRendererSlot,
                           world_.NewFake("UiHolder.slot2", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRenderer; }));
    world_.Write<uint32_t>(fo::kComponentWord, at);
    world_.Write<uint32_t>(fo::kGraphicsWord, at + kGraphics);
    world_.Write<uint32_t>(sf::kFontWord, 0);
    world_.Write<uint32_t>(sf::kStringsWord, 0);
    world_.FakeBody(kLockDevice, "VideoOutput::LockDevice");
    world_.FakeBody(kUnlockDevice, "VideoOutput::UnlockDevice");
    // The shader compiles run beneath the device: a stand-in that leaves the
    // constructor's six shader words as they are.
    world_.FakeBody(sf::fn::kCompileShaders, "Font::CompileShaders");

    // The face's texture package: the load takes the texture entry (whose
    // first word names the face), the resource is the face's texture, and
    // its level 0 has the face's size.
    namespace tf = test_support::text_files;
    world_.FakeBody(tf::kPackageLoad, "ResourcePackage::Load",
                    [](PPCContext& ctx, uint8_t* base) { tf::AnswerPackageLoad(ctx, base, kTextures); });
    world_.FakeBody(tf::kResourceAt, "ResourcePackage::ResourceAt", &tf::AnswerResourceAt);
    world_.FakeBody(tf::kLevelDesc, "Texture::LevelDesc",
                    [](PPCContext& ctx, uint8_t* base) { tf::AnswerLevelDesc(ctx, base, kTextures); });
    world_.Call(&sub_8210ADD0, {});
}

// The title data the racers' build reaches: the engine's pointer-vector
// class tables (the scene's resources empty their vectors through them), the
// box's class table (the wheels' contacts are handed to the car's box
// through its slot 20), with the box's kind answered at its mark as the
// title's kind function answers (2), and the gearbox's scan words.
void RaceStartWorld::WriteRacersTitleData() {
    namespace sc = test_support::collision_shape_classes;
    test_support::WriteEngineClassTables(world_.image_, world_.NewFake("PointerVector.slot6"));
    test_support::WriteCollisionShapeClassTables(world_.image_);
    world_.Fake(sc::kBoxKind, "BoxShape::Kind", [](PPCContext& ctx, uint8_t*) { ctx.r3 = sc::kBoxKindValue; });
}

void RaceStartWorld::WriteSceneTitleData() const { test_support::race_title_data::WriteSceneTitleData(world_.image_); }

void RaceStartWorld::LoadText() { world_.Call(&sub_8210ADF8, {}); }

namespace {

// The tiling layout the title image holds (support/race_title_data.h).
constexpr uint32_t kTilingLayout = kDeviceObjects + 0xC00;

constexpr uint32_t kBackBufferWidth = 1280, kBackBufferHeight = 720;
constexpr uint32_t kVsprintf = 0x825A71B0u;

}  // namespace

void RaceStartWorld::StartDrawing() {
    namespace td = game_core::table_delegate;
    // The race cameras module's registration runs for real; its rows'
    // member-function delegates (class 0x82010978) call their function on
    // the object plus the adjustment, as the title's invoke does.
    world_.FakeBody(race_cameras::fn::kRegister, "RaceCameras::Register",
                    [](PPCContext& ctx, uint8_t* base) { __imp__sub_82159950(ctx, base); });
    world_.Write<uint32_t>(race_cameras::kMemberClass + 4 * td::kSlotInvoke,
                           world_.NewFake("MemberDelegate.invoke", [](PPCContext& ctx, uint8_t* b) {
                               const uint32_t self = static_cast<uint32_t>(ctx.r3);
                               const uint32_t function = guest::load_be<uint32_t>(b, self + td::kFunction);
                               ctx.r3 = static_cast<uint32_t>(guest::load_be<uint32_t>(b, self + td::kObject) +
                                                              guest::load_be<uint32_t>(b, self + td::kAdjustment));
                               guest::CallIndirect(ctx, b, function);
                           }));
    test_support::race_title_data::WriteCameraViewClasses(world_.image_);

    // The platform routines beneath the device: the declaration, and the C
    // library's print (the engine's report of a depth outside the buckets'
    // bounds formats its line through it).
    world_.Fake(post_effects::fn::kCreateDeclaration, "Device::CreateVertexDeclaration", [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t record = kDeclarations + 64 * declarations_;
        for (uint32_t k = 0; k < 64; k += 4) guest::store_be<uint32_t>(base, record + k, 0);
        guest::store_be<uint32_t>(base, record, kDeclarationMark + declarations_++);
        ctx.r3 = record;
    });
    world_.Fake(kVsprintf, "vsprintf", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });

    // The game systems' start: the camera passes over the video output's
    // back buffer, then the render targets and the resolve targets.
    world_.Write<uint32_t>(kVideoOutput + test_support::camera::kVideoOutputWidth, kBackBufferWidth);
    world_.Write<uint32_t>(kVideoOutput + test_support::camera::kVideoOutputHeight, kBackBufferHeight);
    world_.Call(&sub_8209F9B8, {});
    test_support::race_title_data::WriteTilingLayout(world_.image_, kTilingLayout);
    world_.Call(&sub_8209AC30, {device_objects_});
    world_.Call(&sub_8209B378, {device_objects_});

    // The render list component: its list, then the buckets its
    // constructor makes (the classes' tables first).
    test_support::WriteRenderBucketClasses(world_.image_);
    test_support::WriteRenderQueue(world_.image_, kRenderList, {.storage = ListStorage(), .capacity = kListCapacity});
    world_.Call(&sub_825915E0, {kRenderer});

    // The component's start: the effects' shared declaration and the kept
    // screen copy of slot 14, under the device lock it takes itself.
    world_.Call(&sub_82138C38, {0});
}

void RaceStartWorld::StartRaceMenus() {
    namespace tz = track_zones;
    namespace mf = test_support::ui_movie;
    // The UI's movies 0 to 22 in the archive, each a movie of a root scene
    // alone in a container of one entry (no texture package), under the
    // resource id word d of the title's table names.
    const std::vector<uint8_t> movie = mf::BuildContainer({mf::BuildMovieFile(mf::MoviePlan{}).bytes});
    for (uint32_t d = 0; d < 23; ++d) archive_.Add(W(race_ui_setup::kMovieResourceTable + 4 * d), {movie});
    // What the race's leave tears down and the course's resources are
    // acquired through: the scene's and the course's class tables.
    test_support::race_entries::WriteRaceSceneClassTables(world_.image_);
    world_.FakeBody(race_tasks::fn::kRaceMenusRegister, "RaceMenus::Register",
                    [](PPCContext& ctx, uint8_t* base) { __imp__sub_8216E6E8(ctx, base); });
    world_.Call(&sub_825D9678, {});  // the UI movie library's static initialiser: the movie table
    for (uint32_t k = 0; k < tz::kZoneCount; ++k) {
        const uint32_t record = tz::kClassRecords + tz::zone_class::kSize * k;
        world_.Write<uint32_t>(record + tz::zone_class::kSetup, tz::SetupTable[k].setup_address);
        world_.Write<uint32_t>(record + tz::zone_class::kUpdate, tz::kZoneUpdateAddress);
        world_.Write<uint32_t>(record + tz::zone_class::kIsInside, tz::kZoneIsInsideAddress);
    }
    PlaceSoundObject();
}

void RaceStartWorld::PlaceSoundObject() {
    namespace so = race_hud_modes::sound;
    constexpr uint32_t kSlotPlayCue = 10;
    const auto cue = [this](PPCContext& ctx) {
        return CueCall{W(static_cast<uint32_t>(ctx.r4)), W(static_cast<uint32_t>(ctx.r5))};
    };
    for (uint32_t s = 0; s < kSoundSlots; ++s) world_.Write<uint32_t>(kSoundClass + 4 * s, 0);
    world_.Write<uint32_t>(kSoundClass + 4 * so::kSlotIsCuePlaying,
                           world_.NewFake("Sound.IsCuePlaying", [this, cue](PPCContext& ctx, uint8_t*) {
                               cue_asks_.push_back(cue(ctx));
                               ctx.r3 = cue_playing_ ? 1u : 0u;
                           }));
    world_.Write<uint32_t>(kSoundClass + 4 * kSlotPlayCue,
                           world_.NewFake("Sound.PlayCue", [this, cue](PPCContext& ctx, uint8_t*) {
                               cue_plays_.push_back(cue(ctx));
                           }));
    world_.Write<uint32_t>(kSoundObject, kSoundClass);
    world_.Write<uint32_t>(so::kObject, kSoundObject);
}

void RaceStartWorld::Frame() {
    world_.Call(&sub_820988C8, {kRenderList});  // RenderList::BeginUpdate
    if (on_update_) on_update_();
    world_.Tick();
    const uint32_t queue = static_cast<uint32_t>(world_.Call(&sub_8258ECF0, {kRenderer}).r3);
    tick_submissions_ = W(queue + render_buckets::kQueueUsed);
    world_.Call(&sub_8209D130, {0});  // OverlayQuads::Update, after the mode's tick
    if (on_pass_end_) on_pass_end_();
    world_.NoteStates();
}

std::vector<RaceStartWorld::Submission> RaceStartWorld::Submitted() const {
    return SubmittedIn(static_cast<uint32_t>(world_.Call(&sub_8258ECF0, {kRenderer}).r3));
}

std::vector<RaceStartWorld::Submission> RaceStartWorld::SubmittedIn(uint32_t queue) const {
    std::vector<Submission> out;
    for (const test_support::Submission& s : test_support::SubmittedIn(world_.image_, queue))
        out.push_back({s.bucket, s.node, s.depth});
    return out;
}

uint32_t RaceStartWorld::TextIsLoaded() const { return static_cast<uint32_t>(world_.Call(&sub_82211C90, {}).r3); }

void RaceStartWorld::Run(uint32_t ticks) {
    world_.SetSetupOrigin(1);
    world_.Call(&sub_82151D20, {world_.mode()});
    world_.Deliver(4);
    Ticks(ticks);
}

void RaceStartWorld::Ticks(uint32_t ticks) {
    for (uint32_t t = 0; t < ticks && !world_.ChangeAsked(); ++t) {
        world_.Tick();
        world_.NoteStates();
    }
}

std::vector<uint32_t> RaceStartWorld::StatesOf(const std::string& module) const {
    std::vector<uint32_t> states{0};
    for (const Event& e : world_.Trace())
        if (e.kind == Event::Kind::kState && e.name == module) states.push_back(e.values[1]);
    return states;
}

std::vector<std::pair<uint32_t, uint32_t>> RaceMemoryBlocks() {
    constexpr uint32_t kBlock = 0x10000;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    const auto range = [&](uint32_t from, uint32_t to) {
        for (uint64_t at = from; at < uint64_t{to} + (to == 0 ? 0x100000000ull : 0); at += kBlock)
            blocks.emplace_back(static_cast<uint32_t>(at), kBlock);
    };
    range(0x00000000u, 0x01000000u);
    range(0x57F00000u, 0x58400000u);
    range(RaceStartWorld::kLowListStorage, RaceStartWorld::kLowListStorage + 2 * RaceStartWorld::kListCapacity * 16);
    range(0x82000000u, 0x83000000u);
    range(0xFFC00000u, 0u);
    blocks.emplace_back(test_support::kStackTop - 0x100, 0x100);
    return blocks;
}

}  // namespace whole_race_test

// ---- The seven-car race's course ----
namespace whole_race_test {

void UseEntriesCourse(RaceStartWorld& race, const test_support::course::RouteBuilder& route) {
    race.archive_.Add(kEntriesCourse.mesh_id, test_support::course::FlatMeshUnder(route, kEntriesGroundWidth).Build());
    race.archive_.Add(kEntriesCourse.route_id, route.Build());
}

}  // namespace whole_race_test

// ---- The race's guest memory for a comparison of two runs ------------------
namespace whole_race_test {

std::vector<std::pair<uint64_t, uint64_t>> RaceBlockHashes(const test_support::GuestImage& image) {
    // The dead part of the guest stack: below the pointer every call starts at.
    constexpr uint32_t kDeadStackFrom = test_support::kStackTop - test_support::kStackSize;
    constexpr uint32_t kDeadStackTo = test_support::kStackTop - 0x100;
    std::vector<test_support::GuestRange> leave_out{{kDeadStackFrom, kDeadStackTo - kDeadStackFrom}};
    for (const test_support::GuestRange& stale : test_support::RaceStaleStackBytes(image)) leave_out.push_back(stale);
    return test_support::WrittenBlockHashes(image, leave_out);
}

}  // namespace whole_race_test

// ---- The player's pad driven round the ring --------------------------------
namespace whole_race_test {

RingDriver::RingDriver(RaceStartWorld& race, float radius) : race_(race), radius_(radius) {
    namespace rf = ::race_flow;
    namespace rd = test_support::ring_driver;
    RaceWorld& world = race.world_;
    const uint32_t controls = test_support::race::kSaveSlot0 + rf::save_controls::kControls;
    world.Write<uint32_t>(controls + 4 * rf::pad_slot::kSteering, rd::kSteeringControl);
    world.Write<uint32_t>(controls + 4 * rf::pad_slot::kThrottle, rd::kThrottleControl);
    world.Write<uint32_t>(controls + 4 * rf::pad_slot::kBrake, rd::kBrakeControl);
    world.Write<uint32_t>(kIdlePadsMapperTable + rf::mapper_slot::kAnalogRaw,
                          world.NewFake("ActionMapper.raw", [this](PPCContext& ctx, uint8_t*) {
                              const auto action = static_cast<uint32_t>(ctx.r4);
                              const int32_t v = action == rd::kThrottleAction ? throttle
                                                : action == rd::kSteerAction  ? steer
                                                                               : 0;
                              ctx.r3 = static_cast<uint32_t>(v);
                          }));
}

void RingDriver::AnswerPresses(uint32_t action) {
    race_.world_.Write<uint32_t>(kIdlePadsMapperTable + ::race_flow::mapper_slot::kPressed,
                                 race_.world_.NewFake("ActionMapper.pressed", [this, action](PPCContext& ctx, uint8_t*) {
                                     ctx.r3 = pressed && static_cast<uint32_t>(ctx.r4) == action;
                                     ctx.f1 = 0.0;
                                 }));
}

void RingDriver::Aim() {
    namespace rb = car_physics::rigid_body;
    namespace rd = test_support::ring_driver;
    const uint32_t vehicles = race_.W(::race_flow::vehicle::kTableWord);
    if (vehicles == 0) {  // no vehicles before the stage's set-up
        Stop();
        return;
    }
    const uint32_t body = race_.W(vehicles + car_physics::vehicle_record::kBody);
    const auto f = [&](uint32_t at) { return double{race_.world_.Read<float>(body + at)}; };
    const double mirror = wrong_way ? -1.0 : 1.0;
    const rd::Motion car{f(rb::kCenterOfMassPosition), mirror * f(rb::kCenterOfMassPosition + 8), f(rb::kVelocity),
                         mirror * f(rb::kVelocity + 8)};
    const rd::Controls c = rd::Drive(car, radius_, {.top_speed = top_speed, .single_precision_speed = true});
    throttle = c.throttle;
    steer = wrong_way ? -c.steer : c.steer;
}

}  // namespace whole_race_test
