// The race scene's build to its end and the race's first drawn ticks (the
// world: race_world.h), on both title-word sets: the race start through
// its loading, the racers' build, the scene's build with its post effects,
// screen object and stage settings, then each tick the scene's update and
// the race's draw recording the frame into the render list's command list
// and its buckets, with the race cameras module and the camera passes real.
//
// Where the race stops: not on a callee. After the scene's build the race
// start fades to black (overlay slot 0, counted down after each tick as the
// game systems' update does) and posts message 4; the race rules run the
// stage load, the line-up, the countdown and the racing state, which ends
// at once (this world's race data has no car entry, so no racer drives),
// then the result choice, the restore fade and the return load, and wait in
// state 30 for message 40, the next step the race end menu posts (the race
// menus' registration is a stand-in of the world that adds no rows; the
// RaceEnd tests below register the real menus, and the race then runs
// through its end screens to its leave). Every
// tick on the way updates the scene and records the race's frame (no car
// moves, so the screen object, drawn only while its car's boost byte is set,
// records nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "race_world.h"
#include "records/car_model.h"
#include "records/glow.h"
#include "records/post_effects.h"
#include "support/route_files.h"
#include "records/race_progress.h"
#include "records/race_scene.h"
#include "records/save_image.h"
#include "records/screen_objects.h"
#include "support/free_bytes_watch.h"
#include "support/guest_image.h"
#include "support/mapped_hash.h"
#include "support/post_effects_image.h"
#include "support/title_constants.h"
#include "records/race_hud.h"
#include "records/race_hud_panel.h"
#include "records/race_menus.h"
#include "records/race_flow.h"
#include "records/race_results.h"
#include "records/race_ui_setup.h"
#include "track_zones/zone_record.h"
#include "records/race_tasks.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
namespace pe = post_effects;
namespace gl = post_effects::glow;
namespace rtx = post_effects::render_texture;
namespace so = screen_objects::object;
namespace pei = test_support::post_effects_image;

constexpr uint32_t kCourse = 1;  // the race data's word +32: the stage settings' column
constexpr uint32_t kSceneState = 38;
constexpr uint32_t kPassEnabled = 588, kPasses = 21, kPassSize = 592, kPassRecords = 0x826BAC00u;
// The passes a single view enables: 0, 10, 11, 12, 19 and 20, pass 3 for
// the view kind the race cameras give viewport 0 from the saved preference
// (2), and pass 4 in pass mode 0.
constexpr uint32_t kSingleViewPasses[] = {0, 3, 4, 10, 11, 12, 19, 20};

// The race started and ticked until the scene's build has run (its module
// in state 38), with the drawing the program's start leaves.
struct BuiltRace {
    // real_menus: the race menus module registered by its own registration,
    // with the in-race UI its creation makes (RaceStartWorld::StartRaceMenus),
    // on a race set up as the front end's random race (race mode 2, one stage
    // of type 0, the current one), four idle pads connected and pad 0's
    // "pressed" read answering the confirm action while confirm_ is set.
    // own_stage: the stage the car entries' set-up gave (type 3, set-up key
    // 9) stays the race's, in place of the random race's one of type 0.
    explicit BuiltRace(ConstantSet set, bool real_menus = false, bool seven_cars = false, bool own_stage = false)
        : race(set, kCourse) {
        if (seven_cars) SetUpRaceEntries(race, SevenCars(set));
        if (real_menus) {
            race.StartRaceMenus();
            race.world_.SetRaceMode(kRandomRaceMode);
            // The front end's set-up leaves the race flags clear; the race
            // image's pattern word had 0x10000 set, the interruption's mark,
            // which took the race's end to mode 12 in place of the choice.
            race.world_.SetRaceFlags(0);
            if (!own_stage) {
                const uint32_t list = race.world_.RaceData(race_data::kStages);
                race.world_.Write<uint32_t>(list + race_data::stages::kCount, 1);
                race.world_.Write<uint32_t>(list + race_data::stages::kCurrent, 0);
                race.world_.Write<uint32_t>(list + race_data::stage::kType, 0);
            }
            ConnectIdlePads(race);
            const uint32_t table = race.W(race.W(::race_flow::pads::kMapperTable));
            race.world_.Write<uint32_t>(table + ::race_flow::mapper_slot::kPressed,
                                        race.world_.NewFake("ActionMapper.pressed", [this](PPCContext& ctx, uint8_t*) {
                                            ctx.r3 = confirm_ && static_cast<uint32_t>(ctx.r4) == race_results::kConfirm;
                                            ctx.f1 = 0.0;
                                        }));
        }
        race.WriteSceneTitleData();
        race.StartDrawing();
        race.LoadText();
        for (uint32_t k = 0; k < page0.size(); ++k) page0[k] = race.world_.Read<uint8_t>(k);
        for (uint32_t k = 0; k < video_output.size(); ++k) video_output[k] = race.world_.Read<uint8_t>(kVideoOutput + k);
        free_bytes.emplace(race.world_.image_);
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
        for (int t = 0; t < 60 && race.StatesOf("race scene").back() != kSceneState; ++t) race.Frame();
    }
    uint32_t Scene() const { return race.W(race_scene::data::kPointer); }
    uint32_t Effect(uint32_t slot) const { return race.W(pe::table::Slot(slot)); }
    // Guest page 0, the video output and every byte of the native heap that
    // was free before the build and that the heap handed out to nobody since
    // are as they were.
    void ExpectUntouched() const {
        for (uint32_t k = 0; k < page0.size(); ++k) ASSERT_EQ(race.world_.Read<uint8_t>(k), page0[k]) << "page 0 +" << k;
        for (uint32_t k = 0; k < video_output.size(); ++k)
            ASSERT_EQ(race.world_.Read<uint8_t>(kVideoOutput + k), video_output[k]) << "video output +" << k;
        ASSERT_GT(free_bytes->Watched(), 0u) << "the heap had no free bytes to watch";
        const auto written = free_bytes->Changes();
        EXPECT_TRUE(written.empty()) << "heap bytes nobody was given, written:\n" << test_support::Describe(written);
    }

    static constexpr uint32_t kRandomRaceMode = 2;
    RaceStartWorld race;
    bool confirm_ = false;
    std::vector<uint8_t> page0 = std::vector<uint8_t>(4096);
    std::vector<uint8_t> video_output = std::vector<uint8_t>(0x100);
    std::optional<test_support::FreeBytesWatch> free_bytes;  // from the build on
};

// The scene's build runs to its end: the post effects of a single view
// (slots 1 to 3) beside the kept screen copy of the program's start, the
// glow's fifteen render textures each sized from its descriptor (640 x 360)
// with a header and memory of its own, one screen object (1024 x 576, pass
// 0, layer 599) holding the declaration the device made for it, and the
// stage settings of row 0, the course's column, on the glow, with the
// further value on the colour filter. The screen object slot holds the
// object the build allocated, not the video output, whose record the
// race's update and draw then leave alone.
TEST(RaceScene, TheBuildEndsWithTheScreenObjectAndTheStageSettings) {
    constexpr uint32_t kGlowWidth = 640, kGlowHeight = 360;
    constexpr uint32_t kFetch2 = 28 + 8;  // a texture header's fetch word 2: the width and height less 1
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        BuiltRace built(set);
        RaceStartWorld& race = built.race;
        ASSERT_EQ(race.StatesOf("race scene"), (std::vector<uint32_t>{0, 1, 2, kSceneState}));
        for (const uint32_t slot : {1u, 2u, 3u, 14u}) EXPECT_NE(built.Effect(slot), 0u) << slot;
        for (const uint32_t slot : {0u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u})
            EXPECT_EQ(built.Effect(slot), 0u) << slot;
        // The shared declaration first (the program's start), the screen
        // object's second.
        ASSERT_EQ(race.Declarations(), 2u);
        EXPECT_EQ(race.W(pe::table::kDeclaration), RaceStartWorld::kDeclarations);

        const uint32_t glow = built.Effect(1);
        std::vector<uint32_t> memories;
        for (const gl::TextureRequest& request : gl::kTextureRequests) {
            SCOPED_TRACE(request.field);
            const uint32_t texture = race.W(glow + request.field);
            ASSERT_NE(texture, 0u);
            const uint32_t width = request.fixed != 0 ? request.fixed : kGlowWidth >> request.shift;
            const uint32_t height = request.fixed != 0 ? request.fixed : kGlowHeight >> request.shift;
            EXPECT_EQ(race.W(texture + rtx::kFormat), request.format);
            EXPECT_EQ(race.W(texture + rtx::kWidth), width);
            EXPECT_EQ(race.W(texture + rtx::kHeight), height);
            const uint32_t header = race.W(texture + rtx::kHeader);
            ASSERT_NE(header, 0u);
            EXPECT_EQ(race.W(header + kFetch2), (width - 1) | ((height - 1) << 13));
            memories.push_back(race.W(texture + rtx::kMemory));
            EXPECT_NE(memories.back(), 0u);
        }
        std::sort(memories.begin(), memories.end());
        EXPECT_EQ(std::adjacent_find(memories.begin(), memories.end()), memories.end()) << "two textures share memory";

        const uint32_t scene = built.Scene();
        const uint32_t object = race.W(scene + race_scene::data::kSingleView);
        ASSERT_NE(object, 0u);
        EXPECT_NE(object, kVideoOutput);
        EXPECT_EQ(race.W(scene + race_scene::data::kSplitView1), 0u);
        EXPECT_EQ(race.W(scene + race_scene::data::kSplitView2), 0u);
        EXPECT_EQ(race.W(object + so::kDeclaration), RaceStartWorld::kDeclarations + 64);
        EXPECT_EQ(race.W(race.W(object + so::kDeclaration)), RaceStartWorld::kDeclarationMark + 1);
        EXPECT_EQ(race.W(object + so::kWidth), 1024u);
        EXPECT_EQ(race.W(object + so::kHeight), 576u);
        EXPECT_EQ(race.W(object + so::kPass), 0u);
        EXPECT_EQ(race.W(object + so::kLayer), 599u);

        // Row 0, column kCourse: entry kCourse of the table.
        for (uint32_t i = 0; i < gl::kParameterCount; ++i)
            EXPECT_EQ(race.world_.Read<float>(glow + gl::kParameters + 4 * i), pei::StageSetting(kCourse, i)) << i;
        EXPECT_EQ(race.W(built.Effect(2) + pe::color_filter::kFactorX),
                  test_support::physics::TitleWordValue(pe::stage_effects::kFurtherValue, set));
        built.ExpectUntouched();
    }
}

// Each tick after the build updates the scene and records the race's frame:
// the camera passes rebuilt (the single view's set, the split screen's
// passes 1 and 2 not among them), the
// picture submitted to the render buckets with every post effect last, in
// slot order, each under its descriptor's key (the depth blur's two
// sequences, the second under its second key, both with a node), every
// node a head of kind 5 in the buffer the render list made current for the
// tick. The glow's first recording clears its first-record marker and each
// recording flips its bank; the picture is the same every tick.
TEST(RaceFrame, EachTickRecordsTheRaceIntoTheCurrentBufferWithThePostEffectsLast) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        BuiltRace built(set);
        RaceStartWorld& race = built.race;
        ASSERT_EQ(race.StatesOf("race scene").back(), kSceneState);
        const uint32_t glow = built.Effect(1);
        const auto& d = pei::Descriptors();
        const std::vector<uint32_t> effects_tail = {d[1].key_a, d[2].key_a, d[3].key_a, d[3].key_b, d[14].key_a};
        std::vector<uint32_t> first_buckets;
        uint32_t first_used = 0;  // the tick's submissions
        for (uint32_t tick = 0; tick < 4; ++tick) {
            SCOPED_TRACE(tick);
            const uint32_t bank = race.W(glow + pe::effect::kBank);
            race.Frame();
            for (uint32_t n = 0; n < kPasses; ++n) {
                const bool single_view = std::find(std::begin(kSingleViewPasses), std::end(kSingleViewPasses), n) !=
                                         std::end(kSingleViewPasses);
                EXPECT_EQ(race.W(kPassRecords + kPassSize * n + kPassEnabled), single_view ? 1u : 0u) << "pass " << n;
            }
            const auto submitted = race.Submitted();
            ASSERT_GE(race.TickSubmissions(), effects_tail.size());
            ASSERT_LE(race.TickSubmissions(), submitted.size());
            std::vector<uint32_t> buckets;
            for (uint32_t k = 0; k < race.TickSubmissions(); ++k) buckets.push_back(submitted[k].bucket);
            EXPECT_EQ(std::vector<uint32_t>(buckets.end() - effects_tail.size(), buckets.end()), effects_tail);
            const uint32_t index = race.W(kCommandList + 4);  // the buffer being written
            const uint32_t buffer = race.ListStorage() + index * RaceStartWorld::kListCapacity * 16;
            for (const auto& s : submitted) {
                ASSERT_LT(s.node - buffer, RaceStartWorld::kListCapacity * 16) << "bucket " << s.bucket;
                EXPECT_EQ(race.world_.Read<uint16_t>(s.node + 2), 5u) << "bucket " << s.bucket;
            }
            EXPECT_EQ(race.W(glow + pe::effect::kFirstRecord), 0u);
            EXPECT_EQ(race.W(glow + pe::effect::kBank), bank ^ 1u);
            const uint32_t used = race.TickSubmissions();
            if (tick == 1) {
                first_buckets = buckets;
                first_used = used;
            } else if (tick > 1) {
                EXPECT_EQ(buckets, first_buckets);
                EXPECT_EQ(used, first_used);
            }
        }
        EXPECT_EQ(race.StatesOf("race start").back(), 4u);
        EXPECT_EQ(race.StatesOf("race rules").back(), 3u);
        built.ExpectUntouched();
    }
}

// From the build on, the race runs its course to the next step's wait
// (above) in a bounded number of ticks, the scene drawn on every one: each
// tick's recording flips the glow's bank and ends with the post effects'
// submissions, and nothing is written to guest page 0, the video output or
// a byte of the heap that nobody was given.
TEST(RaceFrame, TheRaceRunsThroughTheLineUpAndTheCountdownToTheNextStepDrawingEveryTick) {
    constexpr uint32_t kWaitingForNextStep = 30;
    constexpr uint32_t kRaceStates[] = {16, 21, 22, 23};  // stage load, line-up, countdown, racing
    constexpr uint32_t kMostTicks = 600;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        BuiltRace built(set);
        RaceStartWorld& race = built.race;
        const uint32_t glow = built.Effect(1);
        const auto& d = pei::Descriptors();
        const std::vector<uint32_t> effects_tail = {d[1].key_a, d[2].key_a, d[3].key_a, d[3].key_b, d[14].key_a};
        uint32_t ticks = 0;
        for (; ticks < kMostTicks && race.StatesOf("race rules").back() != kWaitingForNextStep; ++ticks) {
            const uint32_t bank = race.W(glow + pe::effect::kBank);
            race.Frame();
            ASSERT_EQ(race.W(glow + pe::effect::kBank), bank ^ 1u) << "tick " << ticks;
            const auto submitted = race.Submitted();
            ASSERT_GE(race.TickSubmissions(), effects_tail.size()) << "tick " << ticks;
            std::vector<uint32_t> tail;
            for (uint32_t k = race.TickSubmissions() - effects_tail.size(); k < race.TickSubmissions(); ++k)
                tail.push_back(submitted[k].bucket);
            ASSERT_EQ(tail, effects_tail) << "tick " << ticks;
        }
        ASSERT_LT(ticks, kMostTicks) << "the race did not reach the next step's wait";
        const std::vector<uint32_t> rules = race.StatesOf("race rules");
        auto at = rules.begin();
        for (const uint32_t state : kRaceStates) {
            at = std::find(at, rules.end(), state);
            ASSERT_NE(at, rules.end()) << "the rules never reached state " << state << " after the ones before it";
        }
        EXPECT_EQ(race.StatesOf("race start").back(), 7u);  // racing until the rules' end
        EXPECT_EQ(race.StatesOf("race scene").back(), kSceneState);
        built.ExpectUntouched();
    }
}

constexpr uint32_t kMostEndTicks = 1200;
// The player's script with the real menus: confirm on every 20th tick, from
// tick 10 on.
constexpr bool ConfirmPressed(uint32_t tick) { return tick % 20 == 10; }

struct SwitchRun {
    size_t switches = 0;
    std::vector<std::vector<uint64_t>> memory;  // per compared tick, one hash a block
    std::vector<uint32_t> compared_ticks;
    uint32_t ticks = 0;
};

// The race from its build to the next step's wait (at most 600 ticks),
// guest memory hashed after every one of the first 40 ticks and every 25th
// after them and the last.
SwitchRun RunSwitched(bool on, ConstantSet set, bool real_menus = false) {
    SwitchRun run;
    EveryNativeSwitch switches(on);
    run.switches = switches.count();
    BuiltRace built(set, real_menus);
    RaceStartWorld& race = built.race;
    const auto blocks = RaceMemoryBlocks();
    // The HUD panel's track zones (the real menus' UI): each zone's set-up
    // copies whole 1,064-byte route ranges from the guest stack, pads and
    // unnamed items included, as the title does, so those hold stale stack
    // bytes that no one reads, and a native form leaves other stale bytes on
    // the stack than its translation. Those bytes (the seven-car
    // comparison's zone mask) are left out; every other zone byte is
    // compared. Once the race's leave has freed the block, its last mask
    // stays: the freed block keeps those bytes.
    std::vector<std::pair<uint32_t, uint32_t>> stale;
    const auto hash = [&] {
        if (race.W(track_zones::kBlockWord) != 0) stale = ZoneRangeStaleBytes(race.world_.image_);
        std::vector<uint64_t> hashes;
        for (const auto& [at, bytes] : blocks) {
            std::vector<uint8_t> copy(race.world_.base() + at, race.world_.base() + at + bytes);
            for (const auto& [from, n] : stale)
                for (uint32_t k = 0; k < n; ++k)
                    if (from + k - at < bytes) copy[from + k - at] = 0;
            hashes.push_back(test_support::HashOfMappedBytes(copy));
        }
        return hashes;
    };
    // Without the real menus the race runs to the rules' wait; with them on
    // to the race's end, confirm pressed on the scripted ticks.
    const auto done = [&] {
        return real_menus ? race.world_.ChangeAsked() : race.StatesOf("race rules").back() == 30;
    };
    for (; run.ticks < kMostEndTicks && !done(); ++run.ticks) {
        built.confirm_ = real_menus && ConfirmPressed(run.ticks);
        race.Frame();
        if (run.ticks < 40 || run.ticks % 25 == 0) {
            run.memory.push_back(hash());
            run.compared_ticks.push_back(run.ticks);
        }
    }
    run.memory.push_back(hash());
    run.compared_ticks.push_back(run.ticks);
    return run;
}

// The race with every native_* switch on and with every one off (the
// translated forms: the cameras', the post effects', the screen objects',
// the heap's, the command list's and every other area's on this path) takes
// the same course in the same number of ticks and leaves the same guest
// memory after every compared tick.
void ExpectTheSameMemoryEitherWay(bool real_menus) {
    const auto blocks = RaceMemoryBlocks();
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        const SwitchRun on = RunSwitched(true, set, real_menus);
        const SwitchRun off = RunSwitched(false, set, real_menus);
        ASSERT_GT(on.switches, 50u);
        ASSERT_EQ(on.ticks, off.ticks);
        ASSERT_EQ(on.compared_ticks, off.compared_ticks);
        for (size_t t = 0; t < on.memory.size(); ++t) {
            for (size_t b = 0; b < blocks.size(); ++b)
                ASSERT_EQ(on.memory[t][b], off.memory[t][b])
                    << "after tick " << on.compared_ticks[t] << " the block at 0x" << std::hex << blocks[b].first;
        }
    }
}

TEST(RaceFrame, EveryNativeSwitchOnOrOffTheRaceWritesTheSameGuestMemory) { ExpectTheSameMemoryEitherWay(false); }

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

namespace rm = race_menus;
namespace rhp = race_hud_panel;
namespace tw = test_support::physics::string_table_words;

// The race menus module's states on the way: created (1), the HUD bound on
// message 4 (2), the overlay (4), the countdown (5), racing (7), the race
// finished (21), the results (22), the leave (24) and destroyed (25).
constexpr uint32_t kMenusPath[] = {0, 1, 2, 4, 5, 7, 21, 22, 24, 25};
// The race rules' last states: the wait for the next step (30), the leave
// chosen by the next step (36), the quit (37) and the end (35).
constexpr uint32_t kRulesTail[] = {30, 36, 37, 35};
constexpr uint32_t kUiKind0Movies[] = {0, 1, 2, 3, 4, 6, 9, 10, 11, 14, 22};
constexpr uint32_t kUiBanks[] = {1, 2, 3, 5};  // the UI's set-up's banks beside Text::Load's 0
constexpr uint32_t kNextStep = 40;              // the step request of the race's end screens
// The mode the race's end names: set-up origin 1 with race mode 2 leaves the
// choice to the save data's race totals, which send this save's player to 9.
constexpr uint32_t kRaceEndNextMode = 9;

// The race with the real race menus, from the build to the race's end: the
// registration adds the module's rows, its creation makes the in-race UI of
// kind 0 (set-up origin 1, a stage of type 0) in a block of its own at the
// UI word, which the module keeps, and the UI's set-up asks the archive for
// the string banks 1, 2, 3 and 5 (bank 0 is held) and the movie library for
// kind 0's eleven movies, and for no other. The module binds the HUD on
// message 4, shows the overlay, runs the countdown until the UI ends it,
// races and, when the race rules end the race (the racing state ends at
// once: no car entry), opens the end screens (21). There the race waits for
// the player: with no press for 40 ticks the menus stay in 21 and the rules
// in 30. Then the script presses confirm on every 20th tick (through the
// pads' action mapper): the end screen gives way to the results (22), whose
// menu posts the step request (40); the race rules' next step chooses the
// leave (36), the quit (37) and their end (35), the menus leave (24) and
// destroy their UI (25, the UI word cleared), and the race start's end asks
// the game systems for mode 9. Every tick is drawn while the scene lives,
// and guest page 0, the video output and every byte of the heap that nobody
// was given stay untouched.
TEST(RaceEnd, TheRealMenusTakeTheRaceThroughItsEndScreensToTheNextModeOnTheScriptedConfirms) {
    constexpr uint32_t kMostTicks = 600, kIdleTicks = 40;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        BuiltRace built(set, true);
        RaceStartWorld& race = built.race;
        const uint32_t module = race.world_.At(race_tasks::kRaceMenus);
        const uint32_t ui = race.W(race_tasks::kRaceUi);
        ASSERT_NE(ui, 0u);
        EXPECT_NE(ui, test_support::race_world::kUiObject) << "the UI the creation made, not the world's";
        EXPECT_EQ(race.W(module + rm::module::kUi), ui);
        EXPECT_EQ(race.W(module + rm::module::kSetupOrigin), 1u);
        const uint32_t glow = built.Effect(1);
        const auto frame = [&](uint32_t tick) {
            const bool drawn = race.StatesOf("race scene").back() == kSceneState;
            const uint32_t bank = race.W(glow + pe::effect::kBank);
            race.Frame();
            if (drawn) {
                EXPECT_EQ(race.W(glow + pe::effect::kBank), bank ^ 1u) << "tick " << tick;
            }
        };
        uint32_t ticks = 0;
        for (; ticks < kMostTicks && race.StatesOf("race menus").back() != 21; ++ticks) frame(ticks);
        ASSERT_LT(ticks, kMostTicks) << "the race menus never reached the end screens";
        EXPECT_EQ(race.StatesOf("race rules").back(), 30u);
        for (uint32_t t = 0; t < kIdleTicks; ++t) frame(ticks + t);
        EXPECT_EQ(race.StatesOf("race menus").back(), 21u) << "the end screen waits for a press";
        EXPECT_EQ(race.StatesOf("race rules").back(), 30u);
        const std::vector<uint32_t> waiting = race.world_.DeliveredIds();
        EXPECT_EQ(std::count(waiting.begin(), waiting.end(), kNextStep), 0);

        uint32_t end = 0;
        for (; end < kMostTicks && !race.world_.ChangeAsked(); ++end) {
            built.confirm_ = ConfirmPressed(end);
            frame(end);
        }
        ASSERT_TRUE(race.world_.ChangeAsked()) << "the race did not end";
        EXPECT_EQ(race.world_.NextMode(), kRaceEndNextMode);
        EXPECT_EQ(race.StatesOf("race menus"), std::vector<uint32_t>(std::begin(kMenusPath), std::end(kMenusPath)));
        const std::vector<uint32_t> rules = race.StatesOf("race rules");
        ASSERT_GE(rules.size(), std::size(kRulesTail));
        EXPECT_EQ(std::vector<uint32_t>(rules.end() - std::size(kRulesTail), rules.end()),
                  std::vector<uint32_t>(std::begin(kRulesTail), std::end(kRulesTail)));
        EXPECT_EQ(race.StatesOf("race start").back(), 35u);
        const std::vector<uint32_t> delivered = race.world_.DeliveredIds();
        EXPECT_GE(std::count(delivered.begin(), delivered.end(), kNextStep), 1) << "the step request";
        EXPECT_EQ(race.W(race_tasks::kRaceUi), 0u) << "the UI destroyed with the menus";

        std::vector<uint32_t> asked;
        for (const auto& r : race.archive_.Requests()) asked.push_back(r.id);
        for (const uint32_t b : kUiBanks)
            EXPECT_EQ(std::count(asked.begin(), asked.end(), tw::Resource(b, race.Scrambled())), 1) << "bank " << b;
        for (uint32_t d = 0; d < 23; ++d) {
            const bool in_kind = std::find(std::begin(kUiKind0Movies), std::end(kUiKind0Movies), d) != std::end(kUiKind0Movies);
            EXPECT_EQ(std::count(asked.begin(), asked.end(), race.W(race_ui_setup::kMovieResourceTable + 4 * d)),
                      in_kind ? 1 : 0)
                << "movie " << d;
        }
        built.ExpectUntouched();
    }
}

// The same race, with the real menus and the same script, every native_*
// switch on against every one off: the same ticks to the race's end and the
// same guest memory after every compared tick. Of the HUD panel's zone
// block only its ranges' stale stack bytes (ZoneRangeStaleBytes) are left
// out.
TEST(RaceEnd, EveryNativeSwitchOnOrOffTheRaceWithTheRealMenusWritesTheSameGuestMemory) {
    ExpectTheSameMemoryEitherWay(true);
}

// The seven cars of the race data's car entries in the scene-real world,
// with the real menus: the scene's build makes a real car model for each
// vehicle the race starts with (four of the seven racers), with the car
// body's composed texture and the save image now in the world. Where it
// stops: the race rules' first racing tick ends the race with outcome 1
// (the energy drain's "all racers but one are out", which the progress
// record's one racer, its energy left, meets at once: the front end's random
// race set-up these tests give the stage, type 0, selects the drain), and
// the race goes to its end screens before any car has moved along the route.
// On the entries' own stage the race goes on (the next test).
TEST(RaceEnd, SevenCarsInTheRealSceneGetTheirCarModelsAndReachTheEndScreens) {
    constexpr uint32_t kRacers = 7, kVehiclesAtStart = 4;
    constexpr uint32_t kRaceWon = 1;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        BuiltRace built(set, true, true);
        RaceStartWorld& race = built.race;
        const uint32_t scene = built.Scene();
        ASSERT_NE(scene, 0u);
        EXPECT_EQ(race.W(race.world_.RaceData(race_data::kRacerCount)), kRacers);
        EXPECT_EQ(race.W(scene + race_scene::data::kCarSlotCount), kRacers);
        std::vector<uint32_t> models;
        for (uint32_t v = 0; v < kRacers; ++v) {
            const uint32_t model = race.W(scene + race_scene_data::CarSlot(v) + race_scene_data::car_slot::kModel);
            if (v < kVehiclesAtStart) {
                ASSERT_NE(model, 0u) << "vehicle " << v;
                EXPECT_EQ(race.W(model), pool_b_head::kBaseVtable) << "vehicle " << v;
                EXPECT_EQ(std::count(models.begin(), models.end(), model), 0) << "vehicle " << v << " shares a model";
                models.push_back(model);
            } else {
                EXPECT_EQ(model, 0u) << "vehicle " << v;
            }
        }
        EXPECT_EQ(race.W(race.W(race_object::kPointer) + race_object::kRacerCount), kVehiclesAtStart);

        // The rules' racing state lasts one tick.
        int racing_at = -1, ended_at = -1;
        for (int t = 0; t < 600 && race.StatesOf("race rules").back() != 30u; ++t) {
            race.Frame();
            const uint32_t state = race.StatesOf("race rules").back();
            if (state == 23u && racing_at < 0) racing_at = t;
            if (state == 26u && ended_at < 0) ended_at = t;
        }
        ASSERT_GE(racing_at, 0) << "the race proper was not reached";
        EXPECT_EQ(ended_at, racing_at + 1);
        EXPECT_EQ(race.StatesOf("race rules").back(), 30u);
        EXPECT_EQ(race.StatesOf("race menus").back(), 21u);
        const uint32_t progress = race.W(race_tasks::kRaceProgressWord);
        EXPECT_EQ(race.W(progress + race_progress::kOutcome), kRaceWon);
        // The drain's rule, met at once: the progress record holds one
        // racer, with energy left, and none out is "all but one out".
        EXPECT_EQ(race.W(progress + race_progress::kRacerCount), 1u);
        EXPECT_GT(static_cast<int32_t>(race.W(progress + race_progress::Racer(0) + racer_progress::kEnergy)), 0);
        // The race end stored the race into the world's save image, not
        // into low memory.
        EXPECT_EQ(race.W(save_image::kPointer), RaceStartWorld::kSaveImage);
        built.ExpectUntouched();
    }
}

// The seven cars on the stage their entries' set-up gives (type 3, set-up
// key kEntriesSetUpKey) with the real scene and the real menus. The menus'
// creation then makes the UI of kind 1 (set-up origin 1, stage type 3),
// whose set-up asks for kind 1's eleven movies and no other (kind 0's with
// movie 13 in place of 10). The race runs through the line-up and the
// countdown into the race proper (rules 23, menus 7), and there it stays:
// this stage's rules do not end the race on its first tick as the random
// race's type 0 does, so for kRacingTicks ticks the rules stay in 23, the
// menus in 7 and the progress outcome 0, every tick drawn and guest page 0,
// the video output and the heap's bytes nobody was given untouched. On both
// sets of title words the three AI drivers' cars that hold a vehicle drive
// on round the ring (the distance along it is the ring's radius times the
// angle turned) and stay on the road (| |(x, z)| - radius | within half the
// route's width), while the player's car on the idle pad stays where it was
// placed.
TEST(RaceEnd, SevenCarsOnTheirOwnStageHoldTheRaceProperWithTheRealSceneAndMenus) {
    namespace rb = car_physics::rigid_body;
    namespace vr = car_physics::vehicle_record;
    namespace rfv = ::race_flow::vehicle;
    constexpr uint32_t kStageType = 3, kUiKind = 1, kVehiclesAtStart = 4;
    constexpr uint32_t kMostTicks = 600, kRacingTicks = 150;
    constexpr double kLeastGain = 10.0;  // metres along the ring in kRacingTicks ticks from the start
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        BuiltRace built(set, true, true, true);
        RaceStartWorld& race = built.race;
        const uint32_t list = race.world_.RaceData(race_data::kStages);
        ASSERT_EQ(race.W(list + race_data::stages::kCount), 1u);
        ASSERT_EQ(race.W(list + race_data::stage::kType), kStageType);
        const uint32_t glow = built.Effect(1);
        const auto frame = [&](uint32_t tick) {
            ASSERT_EQ(race.StatesOf("race scene").back(), kSceneState) << "tick " << tick;
            const uint32_t bank = race.W(glow + pe::effect::kBank);
            race.Frame();
            ASSERT_EQ(race.W(glow + pe::effect::kBank), bank ^ 1u) << "tick " << tick << " was not drawn";
        };
        uint32_t ticks = 0;
        for (; ticks < kMostTicks && race.StatesOf("race rules").back() != 23u; ++ticks) frame(ticks);
        ASSERT_LT(ticks, kMostTicks) << "the race proper was not reached";
        EXPECT_EQ(race.StatesOf("race menus").back(), 7u);

        const uint32_t vehicles = race.W(rfv::kTableWord);
        const auto centre = [&](uint32_t n, uint32_t axis) {
            const uint32_t body = race.W(vehicles + rfv::kSize * n + vr::kBody);
            return race.world_.Read<float>(body + rb::kCenterOfMassPosition + 4 * axis);
        };
        std::vector<std::array<float, 3>> placed(kVehiclesAtStart);
        for (uint32_t n = 0; n < kVehiclesAtStart; ++n)
            for (uint32_t k = 0; k < 3; ++k) placed[n][k] = centre(n, k);
        const float radius = EntriesRingRadius();
        const float half_width = test_support::course::RouteSlice{}.width / 2;
        const auto angle = [&](uint32_t n) { return std::atan2(double{centre(n, 2)}, double{centre(n, 0)}); };
        std::array<double, kVehiclesAtStart> along{}, last{};
        std::array<float, kVehiclesAtStart> widest{};
        for (uint32_t n = 0; n < kVehiclesAtStart; ++n) last[n] = angle(n);
        const uint32_t progress = race.W(race_tasks::kRaceProgressWord);
        for (uint32_t t = 0; t < kRacingTicks; ++t) {
            frame(ticks + t);
            ASSERT_EQ(race.StatesOf("race rules").back(), 23u) << "racing tick " << t;
            ASSERT_EQ(race.StatesOf("race menus").back(), 7u) << "racing tick " << t;
            ASSERT_EQ(race.W(progress + race_progress::kOutcome), 0u) << "racing tick " << t;
            for (uint32_t n = 0; n < kVehiclesAtStart; ++n) {
                const double now = angle(n);
                along[n] += std::remainder(now - last[n], 2 * std::numbers::pi) * radius;
                last[n] = now;
                widest[n] = std::max(widest[n], std::abs(std::hypot(centre(n, 0), centre(n, 2)) - radius));
            }
        }
        for (uint32_t n = 1; n < kVehiclesAtStart; ++n) {
            SCOPED_TRACE(testing::Message() << "vehicle " << n);
            EXPECT_GT(along[n], kLeastGain);
            EXPECT_LT(widest[n], half_width);
        }
        for (uint32_t k = 0; k < 3; k += 2) EXPECT_NEAR(centre(0, k), placed[0][k], 0.05f) << "axis " << k;

        std::vector<uint32_t> asked;
        for (const auto& r : race.archive_.Requests()) asked.push_back(r.id);
        for (uint32_t d = 0; d < race_ui_setup::kMovieCount; ++d) {
            const bool in_kind = (race_ui_setup::kMasks[kUiKind] >> d & 1u) != 0;
            EXPECT_EQ(std::count(asked.begin(), asked.end(), race.W(race_ui_setup::kMovieResourceTable + 4 * d)),
                      in_kind ? 1 : 0)
                << "movie " << d;
        }
        built.ExpectUntouched();
    }
}

// qel-fix: HudPanel::ShowItem on a movie 10 whose load never arrived (a
// record with no working scene, word +16 0) walked the chunks from guest 0,
// storing the shown flag at +80 of every chunk it took for one (and never
// ending on a chunk of size 0). Page 0 holds a chunk chain here, so the walk
// would write there; the step now leaves it alone.
TEST(RaceEnd, ShowItemOnAMovieWithNoSceneLeavesPageZeroAlone) {
    test_support::GuestImage image;
    constexpr uint32_t kPanel = test_support::kScratch, kMovie = test_support::kScratch + 0x1000;
    constexpr uint32_t kMark = 0xA5A5A5A5u;
    image.Write<uint32_t>(kPanel + race_hud::panel::kMovie10, kMovie);
    image.Write<uint32_t>(kMovie + rhp::item::kScene, 0);
    image.Write<uint32_t>(0, rhp::item::kPrm);
    image.Write<uint32_t>(rhp::item::kChunkSize, 0x100);
    image.Write<uint32_t>(0x100, rhp::item::kTrm);
    image.Write<uint32_t>(80, kMark);
    std::vector<uint8_t> page0(4096);
    for (uint32_t k = 0; k < page0.size(); ++k) page0[k] = image.Read<uint8_t>(k);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kPanel;
    ctx.r4 = rhp::item::kNone;
    const uint64_t r1 = ctx.r1;
    sub_82213638(ctx, image.base());
    EXPECT_EQ(ctx.r1, r1);
    for (uint32_t k = 0; k < page0.size(); ++k) ASSERT_EQ(image.Read<uint8_t>(k), page0[k]) << "page 0 +" << k;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
