// Render-only passes of the boot into a race (boot_render_world.h) with the
// modules' handlers known to frame pacing by their member functions, as the
// program's member-function delegates are: on a render-only pass the Update
// then reaches the race overlays' handler, which frame pacing lets through so
// that the overlays are recorded again (against the logic pass's camera
// passes, without their update). These draws, like the scene's and the race
// menus' draws, leave the logic as the logic passes alone make it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "boot_logic_compare.h"
#include "boot_render_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
using test_support::render_thread::kTickNs;

constexpr int64_t kFrameOf10Ms = 10'000'000;

BootRenderRun Boot(int64_t frame_ns, bool by_member_function) {
    BootRenderRun run = RunBootRenderRace({.render_frame_ns = frame_ns, .handlers_by_member_function = by_member_function});
    EXPECT_EQ(run.main_result, 0u);
    EXPECT_TRUE(run.component_released);
    EXPECT_TRUE(run.page_zero_untouched);
    return run;
}

std::set<uint32_t> BucketsOfRenderOnlyPasses(const BootRenderRun& run) {
    std::set<uint32_t> buckets;
    for (const BootRenderPass& p : run.passes)
        if (!p.logic) buckets.insert(p.buckets.begin(), p.buckets.end());
    return buckets;
}

// The same boot at 10 ms frames with and without the handlers known by their
// member functions: the same passes of the same kinds. Without, no Update
// reaches a module on a render-only pass; with, the race overlays' handler
// records the overlays again: render-only passes record into buckets that
// only the logic passes recorded into before (the overlays' own), never
// fewer submissions than without, and more on most of the race's
// render-only passes.
TEST(BootPasses, RenderOnlyPassesRedrawTheRaceOverlaysOnceTheirHandlerIsKnownByItsMemberFunction) {
    const BootRenderRun plain = Boot(kFrameOf10Ms, false);
    const BootRenderRun redrawn = Boot(kFrameOf10Ms, true);
    ASSERT_EQ(plain.passes.size(), redrawn.passes.size());
    std::set<uint32_t> logic_buckets;
    for (const BootRenderPass& p : plain.passes)
        if (p.logic) logic_buckets.insert(p.buckets.begin(), p.buckets.end());
    const std::set<uint32_t> before = BucketsOfRenderOnlyPasses(plain), after = BucketsOfRenderOnlyPasses(redrawn);
    std::vector<uint32_t> added;
    for (const uint32_t bucket : after)
        if (!before.contains(bucket)) added.push_back(bucket);
    ASSERT_FALSE(added.empty()) << "the overlays' records on render-only passes";
    for (const uint32_t bucket : added) EXPECT_TRUE(logic_buckets.contains(bucket)) << "bucket " << bucket;
    size_t render_only = 0, more = 0;
    for (size_t k = 0; k < plain.passes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pass " << k);
        ASSERT_EQ(plain.passes[k].logic, redrawn.passes[k].logic);
        if (plain.passes[k].logic || !plain.passes[k].before_end) continue;
        ++render_only;
        EXPECT_GE(redrawn.passes[k].nodes.size(), plain.passes[k].nodes.size());
        if (redrawn.passes[k].nodes.size() > plain.passes[k].nodes.size()) ++more;
    }
    EXPECT_GT(render_only, 100u);
    EXPECT_GT(2 * more, render_only) << "the overlays exist from the race's load on";
}

// With the overlays redrawn: frames of a whole tick (every pass a logic pass)
// against frames of 10 ms, to the game's shut-down. After each logic pass the
// race modules' states and the logic's records are the same at both frame
// times, a render-only pass leaves every module in the state the logic pass
// before it left, and the logic passes record as much at both frame times.
TEST(BootPasses, RedrawnRenderOnlyPassesLeaveTheLogicOfTheWholeBootAsTheLogicPassesAloneMakeIt) {
    const BootRenderRun ticks = Boot(kTickNs, true);
    const BootRenderRun paced = Boot(kFrameOf10Ms, true);
    std::vector<const BootRenderPass*> tick_passes, logic;
    for (const BootRenderPass& p : ticks.passes) {
        EXPECT_TRUE(p.logic);
        if (p.before_end) tick_passes.push_back(&p);
    }
    size_t render_only = 0;
    for (const BootRenderPass& p : paced.passes) {
        if (!p.before_end) break;
        if (p.logic) {
            logic.push_back(&p);
            continue;
        }
        ++render_only;
        ASSERT_FALSE(logic.empty()) << "the first pass is a logic pass";
        EXPECT_EQ(p.states, logic.back()->states) << "render-only pass " << p.number;
    }
    EXPECT_GT(render_only, 100u);
    ASSERT_EQ(logic.size(), tick_passes.size());
    ASSERT_EQ(paced.logic_blocks, ticks.logic_blocks);
    size_t memories = 0;
    for (size_t t = 0; t < logic.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "logic pass " << t);
        ASSERT_EQ(logic[t]->states, tick_passes[t]->states);
        ASSERT_NO_FATAL_FAILURE(ExpectTheSameLogicRecords(paced, *logic[t], ticks, *tick_passes[t], memories));
    }
    EXPECT_GT(memories, 100u) << "the race's ticks compared";
    // The overlays are recorded on every pass but updated once a tick, so
    // each logic pass records as many submissions at both frame times; the
    // one exception is the logic pass after the overlays' first recording,
    // which at 10 ms frames falls on a render-only pass (the recording keeps
    // the camera mode it last recorded for, which its next recording reads).
    // Updated on render-only passes too, the overlays' effects step at the
    // frame rate and most logic passes record a different number.
    std::vector<size_t> differing;
    for (size_t t = 0; t < logic.size(); ++t)
        if (logic[t]->nodes.size() != tick_passes[t]->nodes.size()) differing.push_back(t);
    const size_t first_redrawn = LogicPassAfterTheFirstRenderOnlyRecording(UntilTheEnd(paced));
    ASSERT_NE(first_redrawn, kNoLogicPass) << "the overlays' first recording falls on a render-only pass";
    for (const size_t t : differing) EXPECT_EQ(t, first_redrawn) << "a logic pass recorded a different number";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
