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
// menus' registration is a stand-in of the world that adds no rows). Every
// tick on the way updates the scene and records the race's frame (no car
// moves, so the screen object, drawn only while its car's boost byte is set,
// records nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "base/hash64.h"
#include "qel_pch.h"
#include "race_world.h"
#include "records/glow.h"
#include "records/post_effects.h"
#include "records/race_scene.h"
#include "records/screen_objects.h"
#include "support/guest_image.h"
#include "support/post_effects_image.h"
#include "support/title_constants.h"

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
    explicit BuiltRace(ConstantSet set) : race(set, kCourse) {
        race.WriteSceneTitleData();
        race.StartDrawing();
        race.LoadText();
        for (uint32_t k = 0; k < page0.size(); ++k) page0[k] = race.world_.Read<uint8_t>(k);
        for (uint32_t k = 0; k < video_output.size(); ++k) video_output[k] = race.world_.Read<uint8_t>(kVideoOutput + k);
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
        for (int t = 0; t < 60 && race.StatesOf("race scene").back() != kSceneState; ++t) race.Frame();
    }
    uint32_t Scene() const { return race.W(race_scene::data::kPointer); }
    uint32_t Effect(uint32_t slot) const { return race.W(pe::table::Slot(slot)); }
    void ExpectPageZeroAndVideoOutputUntouched() const {
        for (uint32_t k = 0; k < page0.size(); ++k) ASSERT_EQ(race.world_.Read<uint8_t>(k), page0[k]) << "page 0 +" << k;
        for (uint32_t k = 0; k < video_output.size(); ++k)
            ASSERT_EQ(race.world_.Read<uint8_t>(kVideoOutput + k), video_output[k]) << "video output +" << k;
    }

    RaceStartWorld race;
    std::vector<uint8_t> page0 = std::vector<uint8_t>(4096);
    std::vector<uint8_t> video_output = std::vector<uint8_t>(0x100);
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
        built.ExpectPageZeroAndVideoOutputUntouched();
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
        built.ExpectPageZeroAndVideoOutputUntouched();
    }
}

// From the build on, the race runs its course to the next step's wait
// (above) in a bounded number of ticks, the scene drawn on every one: each
// tick's recording flips the glow's bank and ends with the post effects'
// submissions, and nothing is written to guest page 0 or the video output.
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
        built.ExpectPageZeroAndVideoOutputUntouched();
    }
}

struct SwitchRun {
    size_t switches = 0;
    std::vector<std::vector<uint64_t>> memory;  // per compared tick, one hash a block
    std::vector<uint32_t> compared_ticks;
    uint32_t ticks = 0;
};

// The race from its build to the next step's wait (at most 600 ticks),
// guest memory hashed after every one of the first 40 ticks and every 25th
// after them and the last.
SwitchRun RunSwitched(bool on, ConstantSet set) {
    SwitchRun run;
    EveryNativeSwitch switches(on);
    run.switches = switches.count();
    BuiltRace built(set);
    RaceStartWorld& race = built.race;
    const auto blocks = RaceMemoryBlocks();
    const auto hash = [&] {
        std::vector<uint64_t> hashes;
        for (const auto& [at, bytes] : blocks)
            hashes.push_back(base::Hash64(std::span<const uint8_t>(race.world_.base() + at, bytes)));
        return hashes;
    };
    for (; run.ticks < 600 && race.StatesOf("race rules").back() != 30; ++run.ticks) {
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
TEST(RaceFrame, EveryNativeSwitchOnOrOffTheRaceWritesTheSameGuestMemory) {
    const auto blocks = RaceMemoryBlocks();
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        const SwitchRun on = RunSwitched(true, set);
        const SwitchRun off = RunSwitched(false, set);
        ASSERT_GT(on.switches, 50u);
        ASSERT_EQ(on.ticks, off.ticks);
        ASSERT_EQ(on.compared_ticks, off.compared_ticks);
        for (size_t t = 0; t < on.memory.size(); ++t)
            for (size_t b = 0; b < blocks.size(); ++b)
                ASSERT_EQ(on.memory[t][b], off.memory[t][b])
                    << "after tick " << on.compared_ticks[t] << " the block at 0x" << std::hex << blocks[b].first;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
