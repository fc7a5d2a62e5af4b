// The boot render world with the application's worker-thread components
// made by their own constructors (its default): the job pools' workers on
// host threads, the graphics loader's load on pool A's worker, and the
// handler component's set-up there too, over the render world's own video
// output, beside the render thread that replays every pass's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boot_logic_compare.h"
#include "boot_render_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;

constexpr int64_t kFrameOf10Ms = 10'000'000;  // room for render-only passes between the ticks

BootRenderRun Boot(BootRenderSettings settings) {
    settings.render_frame_ns = kFrameOf10Ms;
    BootRenderRun run = RunBootRenderRace(settings);
    EXPECT_EQ(run.main_result, 0u);
    EXPECT_TRUE(run.component_released);
    EXPECT_EQ(run.frames.size(), run.passes.size());
    return run;
}

bool On(const std::vector<long>& threads, long thread) {
    return std::find(threads.begin(), threads.end(), thread) != threads.end();
}

// The handler component's constructor hands its set-up to the pool its
// owner gives and waits for it: the set-up runs once, as one job, on pool
// A's one worker (not the main thread, not the render thread), and has
// ended when the constructor returns, its jobs begun 20 ms late.
TEST(BootOneWorld, TheHandlerComponentsSetUpRunsOnPoolAsWorkerBeforeItsConstructorReturns) {
    const BootRenderRun run = Boot({.delay_jobs_ms = 20});
    ASSERT_EQ(run.pool_a_workers.size(), 1u);
    EXPECT_NE(run.pool_a_workers[0], run.main_thread);
    ASSERT_EQ(run.set_up_threads.size(), 1u);
    EXPECT_TRUE(On(run.pool_a_workers, run.set_up_threads[0])) << "on pool A's worker";
    EXPECT_EQ(run.set_up_jobs, run.set_up_threads) << "one job, begun on the thread it ran on";
    EXPECT_TRUE(run.set_up_done_before_construction_returned);
}

// The handler component's tick 20 (HandlerComponent::Flip) turns the
// engine's frame memory to its other half on every pass, render-only passes
// too, from the first pass that ran it up to the shut-down that withdraws
// it; with the boot world's stand-in components nothing turns it.
TEST(BootOneWorld, TheFrameMemoryTurnsToItsOtherHalfOnEveryPass) {
    const BootRenderRun run = Boot({});
    const std::vector<const BootRenderPass*> passes = UntilTheEnd(run);
    ASSERT_GT(passes.size(), 200u);
    size_t render_only = 0;
    for (size_t k = 2; k < passes.size(); ++k) {
        EXPECT_EQ(passes[k]->frame_memory_index, passes[k - 1]->frame_memory_index ^ 1u) << "pass " << k;
        render_only += !passes[k]->logic;
    }
    EXPECT_GT(render_only, 50u);
    const BootRenderRun stand_ins = Boot({.worker_components = false});
    for (const BootRenderPass& p : stand_ins.passes) ASSERT_EQ(p.frame_memory_index, stand_ins.passes[0].frame_memory_index);
}

// Whatever the workers' timing (their jobs begun at once or 20 ms late),
// the application goes on past the graphics loader only once its load has
// ended, so the title's heap hands out the same blocks: the load's before
// the handler component's. The whole boot is the same:
// the passes, their lists and the modules' states, the device calls and the
// device record of every replayed frame, and the logic's records after each
// of the race's ticks.
TEST(BootOneWorld, TheSameBootWithTheWorkersJobsBegunLateIsTheSame) {
    const BootRenderRun prompt = Boot({});
    const BootRenderRun late = Boot({.delay_jobs_ms = 20});
    ASSERT_NE(prompt.loaded_bytes, 0u);
    EXPECT_TRUE(prompt.load_ended_before_handler) << "the load's blocks first";
    EXPECT_TRUE(late.load_ended_before_handler) << "the load's blocks first";
    EXPECT_EQ(late.loaded_bytes, prompt.loaded_bytes);
    EXPECT_EQ(late.handler_block, prompt.handler_block);
    ExpectSameFrames(prompt, late);
    ExpectSameLogic(prompt, late);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
