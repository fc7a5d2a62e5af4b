// The race of the whole race world with its own frames handed to the video
// output component's render thread by frame pacing (race_replay_world.h), on
// both title-word sets: from the race start through the scene's build, the
// line-up and the countdown to the race end's wait (the race rules in state
// 30 waiting for message 40, which the race end menu posts; the race menus'
// registration is a stand-in of the world that adds no rows), every pass's
// list replayed during the next pass through RenderQueue::RenderFrame and the
// real executors onto the device record.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "guest/byte_order.h"
#include "race_replay_world.h"
#include "support/post_effects_image.h"
#include "whole_race/race_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_replay_test;
namespace pei = test_support::post_effects_image;

// What a replayed frame costs on the pacing clock: a whole tick leaves no
// room for a render-only pass; 10 ms leaves room for two or three a tick.
constexpr int64_t kFrameOfATick = kTickNs;
constexpr int64_t kFrameOf10Ms = 10'000'000;
constexpr uint32_t kShaderLibraryPairs = 96;  // the pairs the shader library asks the archive for

// Each test runs on both title-word sets, one set a case (a case runs the
// race once or twice: the thread-sanitizer build keeps each within its time).
class RaceReplay : public testing::TestWithParam<ConstantSet> {};
INSTANTIATE_TEST_SUITE_P(BothSets, RaceReplay, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

// The post effects' buckets, in slot order: the glow, the colour filter, the
// depth blur's two sequences and the kept screen copy.
std::vector<uint32_t> EffectBuckets() {
    const auto& d = pei::Descriptors();
    return {d[1].key_a, d[2].key_a, d[3].key_a, d[3].key_b, d[14].key_a};
}

bool HoldsEffects(const ReplayedFrame& frame) {
    for (const uint32_t bucket : EffectBuckets())
        if (std::find(frame.buckets.begin(), frame.buckets.end(), bucket) == frame.buckets.end()) return false;
    return true;
}

ReplayRun RaceToTheEndsWait(ConstantSet set, int64_t frame_ns, bool native = true) {
    ReplayRun run = RunReplayedRace({.set = set, .native = native, .render_frame_ns = frame_ns});
    EXPECT_FALSE(run.passes.empty());
    if (!run.passes.empty()) {
        EXPECT_EQ(run.passes.back().rules_state(), kWaitingForNextStep);
    }
    return run;
}

size_t RenderOnlyPasses(const ReplayRun& run) {
    return static_cast<size_t>(
        std::count_if(run.passes.begin(), run.passes.end(), [](const RecordedPass& p) { return !p.logic; }));
}

// Through the hand-off: during each pass the component's render thread
// replays the queue the pass's update swapped out, the one the pass before
// recorded into, with the nodes and buckets it submitted, never the one
// being recorded, paired with that pass's number and kind as frame pacing
// queued them; the first pass's frame replays an empty queue. With frames
// of 10 ms the pacer fits render-only passes between the ticks once the race
// draws, and their lists reach the device like the logic passes' lists. No
// stand-in beneath the device is reached from the main thread, and guest
// page 0 stays as it was.
TEST_P(RaceReplay, EachFrameReplaysThePassBeforesListWithItsKind) {
    const ConstantSet set = GetParam();
    const ReplayRun run = RaceToTheEndsWait(set, kFrameOf10Ms);
    ASSERT_EQ(run.frames.size(), run.passes.size());
    ASSERT_GT(run.passes.size(), 100u);
    EXPECT_GT(RenderOnlyPasses(run), run.passes.size() / 3);
    // The race's first pass follows one of the program's passes before it.
    EXPECT_TRUE(run.frames[0].nodes.empty());
    EXPECT_EQ(run.frames[0].pass, 0u);
    for (size_t k = 0; k < run.passes.size(); ++k) {
        EXPECT_EQ(run.passes[k].number, k + 1);
    }
    for (size_t k = 1; k < run.frames.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const ReplayedFrame& frame = run.frames[k];
        EXPECT_TRUE(frame.paired);
        EXPECT_TRUE(frame.off_main);
        EXPECT_EQ(frame.pass, run.passes[k - 1].number);
        EXPECT_EQ(frame.logic, run.passes[k - 1].logic);
        EXPECT_EQ(frame.queue, run.passes[k - 1].queue);
        EXPECT_NE(frame.queue, run.passes[k].queue);
        EXPECT_EQ(frame.nodes, run.passes[k - 1].nodes);
        EXPECT_EQ(frame.buckets, run.passes[k - 1].buckets);
    }
    EXPECT_EQ(run.main_thread_device_calls, 0u);
    EXPECT_TRUE(run.page_zero_untouched);
}

// Every frame replayed after the scene's build holds the post effects'
// buckets, and its commands reach the device: the tiled clear of the camera
// pass (flags 0x31, opaque black, the whole target), the vertex declaration
// of the effects (the shared one the program's start made) left current in
// the record with its dirty bit, textures bound in fetch constants 0 to 3,
// and every inline draw begun with a vertex area that holds it and ended,
// with a vertex and a pixel shader and a target bound (the shader library's
// objects through the replayed shader commands; the back buffer and depth
// surface the device's creation bound, as the frame captured them).
TEST_P(RaceReplay, TheRacesFrameReachesTheDevice) {
    constexpr uint64_t kDeclarationDirty = 0x800;
    constexpr uint32_t kFetchConstants = 0x400, kFetchConstantBytes = 24;
    const ConstantSet set = GetParam();
    const ReplayRun run = RaceToTheEndsWait(set, kFrameOf10Ms);
    ASSERT_EQ(run.declarations.size(), 2u);  // the shared one, the screen object's
    size_t drawn = 0;
    for (size_t k = 0; k < run.frames.size(); ++k) {
        const ReplayedFrame& frame = run.frames[k];
        if (!HoldsEffects(frame)) continue;
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        ++drawn;
        bool tiled_clear = false, declared = false;
        uint32_t open_draws = 0, draws = 0;
        for (const DeviceCall& call : frame.calls) {
            if (call.name == "Device::Clear") {
                EXPECT_EQ(call.a, 0u) << "a clear of rectangles";
                if (call.b == 0x31 && call.c == 0xFF000000u) tiled_clear = true;
            } else if (call.name == "Device::SetVertexDeclaration") {
                EXPECT_EQ(call.a, kDevice);
                EXPECT_EQ(call.b, run.declarations[0]);
                declared = true;
            } else if (call.name == "Device::BeginVertices") {
                EXPECT_EQ(open_draws, 0u) << "a draw begun inside another";
                EXPECT_EQ(call.a, kDevice);
                EXPECT_GT(call.c, 0u);
                EXPECT_LE(uint64_t{call.c} * call.d, 0x10000u);
                EXPECT_EQ(call.e, kDrawsWithEverything) << "a draw without its shaders or a target";
                ++open_draws;
                ++draws;
            } else if (call.name == "Device::EndVertices") {
                EXPECT_EQ(open_draws, 1u) << "a draw ended that was not begun";
                open_draws = 0;
            }
        }
        EXPECT_TRUE(tiled_clear);
        EXPECT_TRUE(declared);
        EXPECT_GT(draws, 0u);
        EXPECT_EQ(open_draws, 0u);
        EXPECT_EQ(frame.declaration, run.declarations[0]);
        EXPECT_NE(guest::load_be<uint64_t>(frame.device.data(), 0) & kDeclarationDirty, 0u);
        for (uint32_t stage = 0; stage < 4; ++stage)
            EXPECT_NE(guest::load_be<uint32_t>(frame.device.data(), kFetchConstants + kFetchConstantBytes * stage), 0u)
                << "fetch constant " << stage;
    }
    // From a few passes after the start to the race end's wait.
    EXPECT_GT(drawn + 10, run.frames.size());
    // Every pair the library asks for was loaded, and after the race's
    // bindings and the device's last unbinding each shader still holds the
    // library's reference (none was destroyed under its table).
    EXPECT_EQ(run.library_shaders, 2u * kShaderLibraryPairs);
    EXPECT_GE(run.least_shader_references, 1u);
}

void ExpectSameRace(const ReplayRun& a, const ReplayRun& b) {
    ASSERT_EQ(a.passes.size(), b.passes.size());
    ASSERT_EQ(a.hashed_passes, b.hashed_passes);
    for (size_t k = 0; k < a.passes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pass " << k);
        ASSERT_EQ(a.passes[k].nodes, b.passes[k].nodes);
        ASSERT_EQ(a.passes[k].logic, b.passes[k].logic);
        ASSERT_EQ(a.passes[k].states, b.passes[k].states);
        ASSERT_EQ(a.frames[k].calls, b.frames[k].calls);
        const auto differ = std::mismatch(a.frames[k].device.begin(), a.frames[k].device.end(), b.frames[k].device.begin());
        ASSERT_TRUE(differ.first == a.frames[k].device.end())
            << "the device records differ at +0x" << std::hex << (differ.first - a.frames[k].device.begin());
    }
    const auto blocks = whole_race_test::RaceMemoryBlocks();
    for (size_t t = 0; t < a.memory.size(); ++t)
        for (size_t m = 0; m < blocks.size(); ++m)
            ASSERT_EQ(a.memory[t][m], b.memory[t][m])
                << "after pass " << a.hashed_passes[t] << " the block at 0x" << std::hex << blocks[m].first;
}

// Every native_* switch on (the device's setters, the video output, the
// command list, the heap and every other area's natives) against every one
// off: the same passes, the same guest memory after each compared pass and
// the same device record and device calls after every replayed frame.
TEST_P(RaceReplay, EveryNativeSwitchOnOrOffGivesTheSameMemoryAndTheSameDeviceForEveryFrame) {
    const ConstantSet set = GetParam();
    const ReplayRun on = RaceToTheEndsWait(set, kFrameOf10Ms, true);
    const ReplayRun off = RaceToTheEndsWait(set, kFrameOf10Ms, false);
    ASSERT_GT(on.switches, 50u);
    ExpectSameRace(on, off);
}

// The same race twice: nothing depends on the threads' timing.
TEST_P(RaceReplay, TheSameRaceTwiceIsTheSame) {
    const ReplayRun first = RaceToTheEndsWait(GetParam(), kFrameOf10Ms);
    const ReplayRun second = RaceToTheEndsWait(GetParam(), kFrameOf10Ms);
    ASSERT_GT(RenderOnlyPasses(first), 0u);
    ExpectSameRace(first, second);
}

// Frames that cost a whole tick leave the pacer no room: every pass is a
// logic pass. Frames of 10 ms let it fit render-only passes between the
// ticks, and the logic does not see them: the same number of logic passes,
// after each the same race modules' states and the same guest memory of the
// logic's records. A render-only pass advances nothing: every module keeps
// the state the logic pass before it left.
TEST_P(RaceReplay, RenderOnlyPassesLeaveTheLogicAsTheLogicPassesAloneMakeIt) {
    const ConstantSet set = GetParam();
    const ReplayRun ticks = RaceToTheEndsWait(set, kFrameOfATick);
    const ReplayRun paced = RaceToTheEndsWait(set, kFrameOf10Ms);
    EXPECT_EQ(RenderOnlyPasses(ticks), 0u);
    ASSERT_GT(RenderOnlyPasses(paced), 0u);
    std::vector<const RecordedPass*> logic;
    for (size_t k = 0; k < paced.passes.size(); ++k) {
        const RecordedPass& p = paced.passes[k];
        if (p.logic) {
            logic.push_back(&p);
            continue;
        }
        ASSERT_FALSE(logic.empty()) << "the first pass is a logic pass";
        EXPECT_EQ(p.states, logic.back()->states) << "render-only pass " << k;
    }
    ASSERT_EQ(logic.size(), ticks.passes.size());
    for (size_t t = 0; t < logic.size(); ++t) {
        ASSERT_EQ(logic[t]->states, ticks.passes[t].states) << "tick " << t;
    }
    ASSERT_EQ(paced.hashed_ticks, ticks.hashed_ticks);
    const auto blocks = LogicBlocks();
    for (size_t t = 0; t < paced.logic_memory.size(); ++t)
        for (size_t m = 0; m < blocks.size(); ++m)
            EXPECT_EQ(paced.logic_memory[t][m], ticks.logic_memory[t][m])
                << "after tick " << paced.hashed_ticks[t] << " the block at 0x" << std::hex << blocks[m].first;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
