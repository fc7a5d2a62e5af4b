// The boot into a race of seven cars with its frames handed to the video
// output component's render thread as the program hands them over
// (boot_render_world.h): from the start-up through the boot mode into the
// race's build, line-up and countdown, every scheduler pass's list replayed
// during the next pass through RenderQueue::RenderFrame and the real
// executors onto the device record.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boot_logic_compare.h"
#include "boot_render_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
using test_support::render_thread::kTickNs;

// What a replayed frame costs on the pacing clock: a whole tick leaves no
// room for a render-only pass; 10 ms leaves room for two or three a tick.
constexpr int64_t kFrameOfATick = kTickNs;
constexpr int64_t kFrameOf10Ms = 10'000'000;
// The component's start-frame tick and frame wait, the application's tick
// and the render list's update, as the scheduler keeps them.
constexpr uint32_t kStartFrame = 0x82091A58u, kWaitForFrame = 0x820920D8u, kApplicationTick = 0x820902C8u;
constexpr uint32_t kRenderListUpdate = 0x820988C8u;

BootRenderRun BootToTheRace(int64_t frame_ns) {
    BootRenderRun run = RunBootRenderRace({.render_frame_ns = frame_ns});
    EXPECT_EQ(run.main_result, 0u);
    EXPECT_NE(run.component, 0u);
    EXPECT_TRUE(run.component_released) << "the application released the component and its thread ended";
    EXPECT_EQ(run.frames.size(), run.passes.size());
    return run;
}

size_t RenderOnlyPasses(const BootRenderRun& run) {
    return static_cast<size_t>(
        std::count_if(run.passes.begin(), run.passes.end(), [](const BootRenderPass& p) { return !p.logic; }));
}

// The program's registrations: the component's start-frame tick (2) and
// frame wait (16) around the application's tick (7), and the render list's
// update after the frame wait (18). Through the hand-off: during each pass
// the render thread replays the queue the pass before recorded into (its
// nodes and buckets as submitted), never the one being recorded, paired with
// that pass's number and kind as frame pacing queued them; the first pass's
// frame has no render handler yet. With frames of 10 ms the pacer fits
// render-only passes between the race's ticks, and their lists reach the
// device like the logic passes' lists. No stand-in beneath the device is
// reached from the main thread, and guest page 0 stays as it was.
TEST(BootRender, EachFrameReplaysThePassBeforesListWithItsKindOnTheRenderThread) {
    const BootRenderRun run = BootToTheRace(kFrameOf10Ms);
    const auto has = [&](uint32_t key, uint32_t function) {
        return std::find(run.ticks.begin(), run.ticks.end(), std::pair{key, function}) != run.ticks.end();
    };
    EXPECT_TRUE(has(2, kStartFrame));
    EXPECT_TRUE(has(7, kApplicationTick));
    EXPECT_TRUE(has(16, kWaitForFrame));
    EXPECT_TRUE(has(18, kRenderListUpdate));
    ASSERT_GT(run.passes.size(), 200u);
    // The first pass's frame comes before the first frame wait applied the
    // render handlers; the component withdraws its own at the shut-down.
    EXPECT_FALSE(run.passes[0].replays);
    EXPECT_FALSE(run.frames[0].paired);
    size_t race_frames_with_nodes = 0, render_only_frames = 0, replayed = 0;
    bool withdrawn = false;
    for (size_t k = 1; k < run.frames.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const ReplayedFrame& frame = run.frames[k];
        EXPECT_EQ(run.passes[k].number, run.passes[k - 1].number + 1);
        ASSERT_EQ(frame.paired, run.passes[k].replays);
        if (!frame.paired) {
            withdrawn = true;
            continue;
        }
        EXPECT_FALSE(withdrawn) << "a frame replayed after the handlers were withdrawn";
        ++replayed;
        EXPECT_TRUE(frame.off_main);
        EXPECT_EQ(frame.pass, run.passes[k - 1].number);
        EXPECT_EQ(frame.logic, run.passes[k - 1].logic);
        EXPECT_EQ(frame.queue, run.passes[k - 1].queue);
        EXPECT_NE(frame.queue, run.passes[k].queue);
        EXPECT_EQ(frame.nodes, run.passes[k - 1].nodes);
        EXPECT_EQ(frame.buckets, run.passes[k - 1].buckets);
        if (run.passes[k - 1].in_race && !frame.nodes.empty()) ++race_frames_with_nodes;
        if (!frame.logic) ++render_only_frames;
    }
    EXPECT_GE(replayed + 3, run.frames.size()) << "only the shut-down's last passes replay nothing";
    EXPECT_GT(render_only_frames, 50u);
    EXPECT_GT(race_frames_with_nodes, 100u);
    // Render-only passes come only while the race runs.
    for (const BootRenderPass& p : run.passes) {
        if (!p.logic) {
            EXPECT_TRUE(p.in_race) << "pass " << p.number;
        }
    }
    EXPECT_EQ(run.main_thread_device_calls, 0u);
    EXPECT_TRUE(run.page_zero_untouched);
}

// The race's frames reach the device beneath the component: clears, and
// inline draws each begun on the component's device with a vertex area that
// holds it and ended, with the shader library's vertex and pixel shaders
// bound through the replayed shader commands; no draw begins inside
// another (the targets they draw into: boot_targets_test.cpp). The car
// overlays' sprites draw through the primitive drawer (its 24-byte vertices), whose
// own shaders are never made in this world (its resource creation reaches
// the shader creations, which are not built): those draws bind none.
TEST(BootRender, TheRacesFramesDrawOnTheDeviceWithTheLibrarysShaders) {
    using test_support::render_thread::DeviceCall;
    using test_support::render_thread::kDrawsPixelShader;
    using test_support::render_thread::kDrawsVertexShader;
    constexpr uint32_t kShaders = kDrawsVertexShader | kDrawsPixelShader;
    constexpr uint32_t kDrawerVertexBytes = 24;
    const BootRenderRun run = BootToTheRace(kFrameOf10Ms);
    size_t draws = 0, drawer_draws = 0, clears = 0;
    for (size_t k = 1; k < run.frames.size(); ++k) {
        if (!run.passes[k - 1].in_race) continue;
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        uint32_t open_draws = 0;
        for (const DeviceCall& call : run.frames[k].calls) {
            if (call.name == "Device::Clear") {
                ++clears;
            } else if (call.name == "Device::BeginVertices") {
                EXPECT_EQ(open_draws, 0u) << "a draw begun inside another";
                EXPECT_EQ(call.a, kBootRenderDevice);
                EXPECT_GT(call.c, 0u);
                EXPECT_LE(uint64_t{call.c} * call.d, 0x10000u);
                if (call.d == kDrawerVertexBytes) {
                    EXPECT_EQ(call.e & kShaders, 0u) << "a drawer's draw with shaders the drawer never made";
                    ++drawer_draws;
                } else {
                    EXPECT_EQ(call.e & kShaders, kShaders) << "a draw without its shaders";
                    ++draws;
                }
                ++open_draws;
            } else if (call.name == "Device::EndVertices") {
                EXPECT_EQ(open_draws, 1u) << "a draw ended that was not begun";
                open_draws = 0;
            }
        }
        EXPECT_EQ(open_draws, 0u);
    }
    EXPECT_GT(draws, 100u);
    EXPECT_GT(drawer_draws, 100u);
    EXPECT_GT(clears, 100u);
}

// The same boot twice, with render-only passes: nothing depends on the
// threads' timing. The same passes of the same kinds and recordings, the
// same device calls and device record after every replayed frame, and the
// same logic memory after each of the race's ticks.
TEST(BootRender, TheSameBootRaceTwiceIsTheSame) {
    const BootRenderRun first = BootToTheRace(kFrameOf10Ms);
    const BootRenderRun second = BootToTheRace(kFrameOf10Ms);
    ASSERT_GT(RenderOnlyPasses(first), 0u);
    ExpectSameFrames(first, second);
    ExpectSameLogic(first, second);
}

// The handler component, made by its own constructor, registers its ticks
// 3 and 20 after the video output has registered its own, as the
// application's start-up makes them: the world's ordering stays on keys of
// its own, so every pass from the second runs the start of frame (2), the
// handler's tick 3, the world's notes (15, 17) and the handler's tick 20,
// once each and in that order, up to the shut-down that withdraws them all
// in the same pass. Against the boot world's stand-in components (which
// register nothing) the race goes through the same passes and states, and
// each pass's list holds the game's own submissions in the same order, the
// handler's fixed chunks and screen pass beside them.
TEST(BootRender, TheHandlerComponentsTicksRunBesideTheWorldsOrderingOnEveryPass) {
    const BootRenderRun both = BootToTheRace(kFrameOf10Ms);
    const BootRenderRun alone = RunBootRenderRace({.render_frame_ns = kFrameOf10Ms, .worker_components = false});
    EXPECT_EQ(alone.main_result, 0u);
    EXPECT_TRUE(alone.component_released);
    ASSERT_EQ(alone.frames.size(), alone.passes.size());
    for (const uint32_t key : {2u, 3u, 15u, 16u, 17u, 18u, 20u}) {
        EXPECT_EQ(std::count_if(both.ticks.begin(), both.ticks.end(), [&](const auto& t) { return t.first == key; }), 1)
            << "key " << key;
    }
    EXPECT_TRUE(std::find(both.ticks.begin(), both.ticks.end(), std::pair{2u, kStartFrame}) != both.ticks.end());
    const std::vector<uint32_t> pass_order = {2, 3, 15, 17, 20};
    // The passes noted are those from the second on (the first runs no tick).
    ASSERT_EQ(both.tick_order.size(), pass_order.size() * both.passes.size());
    for (size_t k = 0; k < both.passes.size(); ++k) {
        const auto first = both.tick_order.begin() + static_cast<std::ptrdiff_t>(k * pass_order.size());
        ASSERT_EQ(std::vector<uint32_t>(first, first + static_cast<std::ptrdiff_t>(pass_order.size())), pass_order)
            << "pass " << k + 1;
    }
    ASSERT_EQ(alone.tick_order.size(), 3 * alone.passes.size()) << "2, 15 and 17 on every pass";
    // The components' records and the scheduler's entries for the handler's
    // registrations come from the title's heap, so later blocks lie
    // elsewhere: the passes are compared by what holds no address.
    ASSERT_GT(RenderOnlyPasses(both), 0u);
    ASSERT_EQ(alone.passes.size(), both.passes.size());
    size_t with_chunks = 0;
    for (size_t k = 0; k < alone.passes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pass " << k);
        ASSERT_EQ(alone.passes[k].logic, both.passes[k].logic);
        ASSERT_EQ(alone.passes[k].states, both.passes[k].states);
        ASSERT_EQ(alone.frames[k].paired, both.frames[k].paired);
        const std::vector<uint32_t>& own = alone.passes[k].buckets;
        const std::vector<uint32_t>& all = both.passes[k].buckets;
        // The game's own submissions are a subsequence of the pass's list.
        size_t matched = 0;
        for (const uint32_t bucket : all) matched += matched < own.size() && own[matched] == bucket;
        ASSERT_EQ(matched, own.size()) << "the game's submissions, in order";
        with_chunks += all.size() > own.size();
    }
    EXPECT_GT(with_chunks, alone.passes.size() / 2) << "passes whose list holds the handler's chunks";
}

// The race menus' state while the HUD's countdown runs (its place in the
// task list, and the state).
constexpr size_t kRaceMenus = 6;
constexpr uint32_t kMenusCountdown = 5;

// The logic passes of `paced` against the passes of `ticks` (every one a
// logic pass), the first `compared` of them: after each the same race
// modules' states, the same submissions and the same guest memory of the
// logic's records; a render-only pass before the last compared logic pass
// advances nothing: every module keeps the state the logic pass before it
// left.
void ExpectTheLogicOfTheTicks(const BootRenderRun& ticks, const BootRenderRun& paced, size_t compared) {
    const std::vector<const BootRenderPass*> tick_passes = UntilTheEnd(ticks), paced_passes = UntilTheEnd(paced);
    std::vector<const BootRenderPass*> logic;
    for (size_t k = 0; k < paced_passes.size() && logic.size() <= compared; ++k) {
        const BootRenderPass& p = *paced_passes[k];
        if (p.logic) {
            logic.push_back(&p);
            continue;
        }
        ASSERT_FALSE(logic.empty()) << "the first pass is a logic pass";
        EXPECT_EQ(p.states, logic.back()->states) << "render-only pass " << k;
    }
    ASSERT_GE(logic.size(), compared);
    ASSERT_GE(tick_passes.size(), compared);
    ASSERT_EQ(paced.logic_blocks, ticks.logic_blocks);
    // The race overlays are recorded on every pass, and the overlays' first
    // recording can fall on a render-only pass at 10 ms frames; it keeps the
    // camera mode it recorded for, which the next recording reads, so that
    // one logic pass may submit a different number (drawing state only: the
    // logic's records and the modules' states stay equal).
    const size_t first_redrawn = LogicPassAfterTheFirstRenderOnlyRecording(paced_passes);
    size_t memories = 0;
    for (size_t t = 0; t < compared; ++t) {
        SCOPED_TRACE(testing::Message() << "logic pass " << t);
        ASSERT_EQ(logic[t]->states, tick_passes[t]->states);
        if (t != first_redrawn) {
            ASSERT_EQ(logic[t]->nodes.size(), tick_passes[t]->nodes.size());
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTheSameLogicRecords(paced, *logic[t], ticks, *tick_passes[t], memories));
    }
    EXPECT_GT(memories, 50u) << "the race's ticks compared";
}

// The first logic pass on which the race menus are in the countdown.
size_t CountdownStart(const BootRenderRun& ticks) {
    const std::vector<const BootRenderPass*> passes = UntilTheEnd(ticks);
    for (size_t t = 0; t < passes.size(); ++t)
        if (passes[t]->states.size() > kRaceMenus && passes[t]->states[kRaceMenus] == kMenusCountdown) return t;
    return passes.size();
}

// Frames that cost a whole tick leave the pacer no room: every pass is a
// logic pass. Frames of 10 ms let it fit render-only passes between the
// race's ticks, and the logic does not see them, from the boot through the
// race's load, build and line-up to the start of the HUD's countdown.
TEST(BootRender, RenderOnlyPassesLeaveTheLogicAsTheLogicPassesAloneMakeIt) {
    const BootRenderRun ticks = BootToTheRace(kFrameOfATick);
    const BootRenderRun paced = BootToTheRace(kFrameOf10Ms);
    EXPECT_EQ(RenderOnlyPasses(ticks), 0u);
    ASSERT_GT(RenderOnlyPasses(paced), 0u);
    const size_t countdown = CountdownStart(ticks);
    ASSERT_LT(countdown, UntilTheEnd(ticks).size()) << "the race reaches the countdown";
    ExpectTheLogicOfTheTicks(ticks, paced, countdown);
}

// The same to the game's shut-down, through the countdown into the race. In
// the countdown state the race menus' draw runs the HUD's countdown update,
// whose stored answer the menus' update waits on: held on render-only passes,
// the countdown ends on the same logic pass at both frame times.
TEST(BootRender, RenderOnlyPassesLeaveTheLogicOfTheWholeBootAsTheLogicPassesAloneMakeIt) {
    const BootRenderRun ticks = BootToTheRace(kFrameOfATick);
    const BootRenderRun paced = BootToTheRace(kFrameOf10Ms);
    ASSERT_GT(RenderOnlyPasses(paced), 0u);
    ExpectTheLogicOfTheTicks(ticks, paced, UntilTheEnd(ticks).size());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
