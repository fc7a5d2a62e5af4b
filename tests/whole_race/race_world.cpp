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
#include "support/mapped_hash.h"
#include "kivo/guest_memory.h"
#include "records/race_data.h"
#include "track_zones/range_route.h"
#include "track_zones/route_ranges.h"

namespace whole_race_test {
namespace {

constexpr uint64_t kBlock = 0x10000;
// The dead part of the guest stack: below the pointer every call starts at.
constexpr uint32_t kDeadStackFrom = test_support::kStackTop - test_support::kStackSize;
constexpr uint32_t kDeadStackTo = test_support::kStackTop - 0x100;

uint64_t HashOf(const std::vector<uint8_t>& bytes) { return test_support::HashOfMappedBytes(bytes); }

// A guest range left out of the comparison: [address, address + bytes).
struct Exempt {
    uint32_t address, bytes;
};

// The items of a link list that none of its used entries names, and its
// pad, as runs of adjacent bytes. An item number outside the list counts for
// no item.
void UnnamedItems(const test_support::GuestImage& image, uint32_t list, uint32_t capacity, std::vector<Exempt>& out) {
    namespace ll = track_zones::link_list;
    std::vector<bool> named(capacity, false);
    const uint32_t count = std::min<uint32_t>(image.Read<uint16_t>(list + ll::Count(capacity)), capacity);
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t item = track_zones::ListEntryItem(image.base(), list, capacity, i);
        if (item >= 0 && static_cast<uint32_t>(item) < capacity) named[static_cast<uint32_t>(item)] = true;
    }
    // The pad (the two bytes after the count) lies just before item 0.
    Exempt run{list + ll::Count(capacity) + 2, 2};
    for (uint32_t item = 0; item < capacity; ++item) {
        if (!named[item]) {
            if (run.bytes == 0) run.address = list + ll::Items(capacity) + 4 * item;
            run.bytes += 4;
        } else if (run.bytes != 0) {
            out.push_back(run);
            run.bytes = 0;
        }
    }
    if (run.bytes != 0) out.push_back(run);
}

// The view a guest address lies in (its index in kGuestViews) and that
// view's end.
std::pair<size_t, uint64_t> ViewOf(uint32_t address) {
    namespace km = kivo::memory;
    size_t view = 0;
    while (view + 1 < std::size(km::kGuestViews) && km::kGuestViews[view + 1].first <= address) ++view;
    return {view, view + 1 < std::size(km::kGuestViews) ? km::kGuestViews[view + 1].first : km::kWindowSize};
}

// An exempt range as the blocks are hashed: at the guest addresses of the
// lowest view that maps its bytes (an address in an alias view, such as the
// physical views at the window's top, stands for those), cut where either
// view ends (a range past 2^32 goes on at guest 0, as the guest's
// addresses wrap).
void AddAtLowestView(const Exempt& e, std::vector<Exempt>& out) {
    namespace km = kivo::memory;
    for (uint32_t done = 0; done < e.bytes;) {
        const uint32_t at = e.address + done;
        const auto [view, view_end] = ViewOf(at);
        const uint64_t backing = km::kGuestViews[view].backing + (at - km::kGuestViews[view].first);
        const uint32_t lowest = km::GuestWindow::GuestAddressOfBacking(backing);
        const uint64_t n = std::min({uint64_t{e.bytes - done}, view_end - at, ViewOf(lowest).second - lowest});
        out.push_back({lowest, static_cast<uint32_t>(n)});
        done += static_cast<uint32_t>(n);
    }
}

// The ranges RaceBlockHashes makes zero (race_world.h says why), at the
// addresses the title uses.
std::vector<Exempt> ExemptRangesAsWritten(const test_support::GuestImage& image) {
    namespace ci = race_data::car_input;
    std::vector<Exempt> out{{kDeadStackFrom, kDeadStackTo - kDeadStackFrom}};
    for (uint32_t slot = 0; slot < ci::kTableSlots; ++slot) {
        const uint32_t input = image.Read<uint32_t>(race_data::kCarInputTable + 4 * slot);
        if (input != 0) out.push_back({input + ci::kClearedBytes, ci::kSize - ci::kClearedBytes});
    }
    for (const auto& [address, bytes] : ZoneRangeStaleBytes(image)) out.push_back({address, bytes});
    return out;
}

// The same at the lowest view's addresses, as the blocks are hashed.
std::vector<Exempt> ExemptRanges(const test_support::GuestImage& image) {
    std::vector<Exempt> out;
    for (const Exempt& e : ExemptRangesAsWritten(image)) AddAtLowestView(e, out);
    return out;
}

}  // namespace

std::vector<std::pair<uint32_t, uint32_t>> ZoneRangeStaleBytes(const test_support::GuestImage& image) {
    namespace tz = track_zones;
    std::vector<Exempt> out;
    constexpr uint32_t kZoneRanges = 16;
    const uint32_t block = image.Read<uint32_t>(tz::kBlockWord);
    for (uint32_t k = 0; block != 0 && k < tz::kZoneCount; ++k) {
        const uint32_t zone = block + tz::zone_block::kFirstZone + tz::zone::kSize * k;
        const uint32_t ranges = zone + tz::zone::kRanges;
        const uint32_t count =
            std::min<uint32_t>(image.Read<uint16_t>(ranges + tz::link_list::Count(kZoneRanges)), kZoneRanges);
        for (uint32_t i = 0; i < count; ++i) {
            const int16_t item = tz::ListEntryItem(image.base(), ranges, kZoneRanges, i);
            if (item < 0 || static_cast<uint32_t>(item) >= kZoneRanges) continue;
            const uint32_t range = zone + tz::zone::kRangeItems + tz::route_range::kSize * static_cast<uint32_t>(item);
            UnnamedItems(image, range + tz::route_range::kBranches, tz::kRangeListCapacity, out);
            UnnamedItems(image, range + tz::route_range::kExcluded, tz::kRangeListCapacity, out);
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> stale;
    for (const Exempt& e : out) stale.emplace_back(e.address, e.bytes);
    return stale;
}

// The memory file's written parts are read in place (reading them cannot
// make the file grow, as reading a hole would); a block with holes or an
// exempt range is put together in a buffer of zeros.
std::vector<std::pair<uint64_t, uint64_t>> RaceBlockHashes(const test_support::GuestImage& image) {
    static thread_local std::vector<uint8_t> bytes(kBlock);
    static const uint64_t zero = HashOf(std::vector<uint8_t>(kBlock));
    const std::vector<Exempt> exempt = ExemptRanges(image);
    // The written parts cut at the blocks' edges: {offset, length}, in order.
    std::vector<std::pair<uint64_t, uint64_t>> extents;
    image.window().ForEachWrittenRange([&](uint64_t offset, uint64_t length) {
        for (uint64_t at = offset; at < offset + length;) {
            const uint64_t end = std::min(offset + length, (at | (kBlock - 1)) + 1);
            extents.emplace_back(at, end - at);
            at = end;
        }
    });
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (size_t i = 0; i < extents.size();) {
        const uint64_t block = extents[i].first & ~(kBlock - 1);
        size_t j = i;
        while (j < extents.size() && (extents[j].first & ~(kBlock - 1)) == block) ++j;
        const uint64_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(block);
        const bool mapped = address != 0 || block == 0;  // else a part of the file no view maps
        const auto overlap = [address](const Exempt& e) {
            return std::pair{std::max<uint64_t>(address, e.address),
                             std::min<uint64_t>(address + kBlock, uint64_t{e.address} + e.bytes)};
        };
        const bool masked = std::any_of(exempt.begin(), exempt.end(), [&](const Exempt& e) {
            const auto [from, to] = overlap(e);
            return from < to;
        });
        std::span<const uint8_t> seen(image.base() + address, kBlock);
        if (!mapped || masked || j != i + 1 || extents[i].second != kBlock) {
            std::memset(bytes.data(), 0, kBlock);
            for (size_t k = i; k < j; ++k) {
                uint8_t* to = bytes.data() + (extents[k].first - block);
                if (mapped) std::memcpy(to, image.base() + address + (extents[k].first - block), extents[k].second);
                else image.window().ReadBacking(extents[k].first, to, extents[k].second);
            }
            for (const Exempt& e : exempt) {
                const auto [from, to] = overlap(e);
                if (from < to) std::memset(bytes.data() + (from - address), 0, to - from);
            }
            seen = bytes;
        }
        const uint64_t hash = test_support::HashOfMappedBytes(seen);
        if (hash != zero) out.emplace_back(block, hash);
        i = j;
    }
    return out;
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
