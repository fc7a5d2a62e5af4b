// The race of the whole race world with its frames handed to the video
// output component's render thread by frame pacing's frame wait
// (whole_race_render/race_replay_world.h), every native_* switch on,
// native_renderer among them, and the host renderer started on the software
// Vulkan driver behind the executors' wrappers: from the race start through
// the scene's build, the line-up and the countdown, the program's render
// loop hands the renderer each list's pass kind and ends one renderer frame
// per list; the suite only looks (race_frame_end.h). With
// QEL_TEST_VULKAN_VALIDATION set the renderer runs under the validation
// layer and the run fails on any message it reports. Run under xvfb-run with
// the lavapipe driver selected (ctest does).
//
// The renderer is started before the race (support/renderer_pictures.h),
// over a guest window that then goes back to the spare windows, where the
// race world's image takes it: the passes mirror the race's own memory
// (each frame checks it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/shader_cache/shader_cache.h"
#include "race_frame_end.h"
#include "race_replay_world.h"
#include "support/renderer_pictures.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_replay_test;
using whole_race_gpu_test::GpuFrame;
namespace rp = test_support::renderer_pictures;

// Through the line-up (rules state 16) and the countdown (21, 22: 121
// passes) into the race (23), in frames of a whole tick (every pass a logic
// pass); the second race of the same set runs the first kRepeatPasses of
// them. The race in frames of 10 ms, which leave the pacer room for
// render-only passes once the race draws, runs kShortFramePasses.
constexpr uint32_t kPasses = 237, kRepeatPasses = 60, kShortFramePasses = 90;
constexpr int64_t kShortFrameNs = 10'000'000;
constexpr uint32_t kLineUp = 16, kCountdown = 22, kRacing = 23;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new rp::RendererEnvironment("qel_whole_race_gpu"));

struct GpuRace {
    ReplayRun run;
    std::vector<GpuFrame> gpu;
    uint64_t validation_messages = 0;
};

GpuRace RaceOnTheGpu(ConstantSet set, uint32_t passes, int64_t render_frame_ns = kTickNs) {
    whole_race_gpu_test::StartKeepingFrames();
    const uint64_t messages = native::ValidationMessageCount();
    GpuRace race;
    ReplaySettings settings{set, true, render_frame_ns, passes};
    settings.on_frame_begun = whole_race_gpu_test::OnFrameBegun;
    race.run = RunReplayedRace(settings);
    race.gpu = whole_race_gpu_test::KeptFrames();
    race.validation_messages = native::ValidationMessageCount() - messages;
    return race;
}

// The race of the plausible set, run once for the suite.
const GpuRace& FirstRace() {
    static const GpuRace race = RaceOnTheGpu(ConstantSet::kPlausible, kPasses);
    return race;
}

size_t CallsNamed(const ReplayedFrame& frame, const std::string& name) {
    return static_cast<size_t>(std::count_if(frame.calls.begin(), frame.calls.end(),
                                             [&](const DeviceCall& call) { return call.name == name; }));
}

bool RulesPassedThrough(const ReplayRun& run, uint32_t state) {
    return std::any_of(run.passes.begin(), run.passes.end(),
                       [&](const RecordedPass& pass) { return pass.rules_state() == state; });
}

// Every list the render thread replays ends one renderer frame there, by
// the program's render loop, on the race's own guest memory, and the frame
// is presented; the renderer replays it as the kind and number of the pass
// that recorded it, as the frame wait handed them over (the race's first
// frame replays the program's pass before the race). A list with nodes
// forwards commands; an empty one forwards none and still makes a frame.
void ExpectOneRendererFramePerList(const GpuRace& race) {
    ASSERT_EQ(race.gpu.size(), race.run.frames.size());
    ASSERT_FALSE(race.gpu.empty());
    for (size_t k = 0; k < race.gpu.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const GpuFrame& frame = race.gpu[k];
        EXPECT_TRUE(frame.off_main);
        EXPECT_TRUE(frame.same_guest_base);
        EXPECT_EQ(frame.presented, 1u);
        EXPECT_EQ(frame.skipped, 0u);
        EXPECT_EQ(frame.commands == 0, race.run.frames[k].nodes.empty()) << frame.commands;
        if (k == 0) {
            EXPECT_TRUE(frame.logic);
            EXPECT_EQ(frame.pass + 1, race.run.passes[0].number);
        } else {
            EXPECT_EQ(frame.logic, race.run.passes[k - 1].logic);
            EXPECT_EQ(frame.pass, race.run.passes[k - 1].number);
        }
    }
    EXPECT_EQ(race.gpu[0].commands, 0u);
    EXPECT_EQ(race.run.main_thread_device_calls, 0u);
    EXPECT_TRUE(race.run.page_zero_untouched);
}

// What each frame's list did on the device reaches the passes, as the
// renderer and the passes count it: every clear the device executed, every
// inline draw the device took vertices for (each one translated or counted
// failed with its reason, its vertex bytes copied into the mirror), and the
// post effects' resolves, none dropped. The draws the device began with a
// vertex and a pixel shader and a target bound are exactly the draws the
// passes drew; once a frame has drawn, no later frame of the race adds a
// shader or a pipeline to the caches (they hit). Under the validation layer,
// no message over the whole race.
void ExpectTheDevicesWorkReachesThePasses(const GpuRace& race) {
    ASSERT_EQ(race.gpu.size(), race.run.frames.size());
    uint64_t clears = 0, draws = 0, drawn = 0, resolves = 0;
    bool drawn_before = false;
    for (size_t k = 0; k < race.gpu.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const GpuFrame& frame = race.gpu[k];
        const ReplayedFrame& device = race.run.frames[k];
        EXPECT_EQ(frame.clears, CallsNamed(device, "Device::Clear"));
        EXPECT_EQ(frame.draws, CallsNamed(device, "Device::BeginVertices"));
        EXPECT_EQ(frame.drawn + frame.failed + frame.failed_without_reason + frame.inline_space_full, frame.draws);
        EXPECT_EQ(frame.inline_space_full, 0u);
        EXPECT_EQ(frame.unsupported, 0u);
        uint64_t vertex_bytes = 0, ready = 0;
        for (const DeviceCall& call : device.calls) {
            if (call.name != "Device::BeginVertices") continue;
            vertex_bytes += uint64_t{call.c} * call.d;
            if (call.e == kDrawsWithEverything) ++ready;
        }
        EXPECT_EQ(frame.drawn, ready);
        EXPECT_EQ(frame.inline_bytes, vertex_bytes);
        EXPECT_EQ(frame.resolves_dropped, 0u);
        if (drawn_before) {
            EXPECT_EQ(frame.shaders_made, 0u);
            EXPECT_EQ(frame.pipelines_made, 0u);
        }
        drawn_before = drawn_before || frame.drawn > 0;
        clears += frame.clears;
        draws += frame.draws;
        drawn += frame.drawn;
        resolves += frame.resolves;
    }
    EXPECT_GT(clears, 0u);
    EXPECT_GT(draws, 0u);
    EXPECT_GT(drawn, 0u);
    EXPECT_GT(resolves, 0u);
    if (rp::Validating()) {
        EXPECT_TRUE(native::ValidationMessengerInstalled());
        EXPECT_EQ(race.validation_messages, 0u) << rp::RendererEnvironment::LogText();
    }
}

TEST(RaceOnTheGpu, EachReplayedListEndsOneRendererFrame) {
    const GpuRace& race = FirstRace();
    ASSERT_EQ(race.run.passes.size(), kPasses);
    EXPECT_TRUE(RulesPassedThrough(race.run, kLineUp));
    EXPECT_TRUE(RulesPassedThrough(race.run, kCountdown));
    EXPECT_EQ(race.run.passes.back().rules_state(), kRacing);
    EXPECT_TRUE(std::all_of(race.run.passes.begin(), race.run.passes.end(),
                            [](const RecordedPass& pass) { return pass.logic; }));
    ExpectOneRendererFramePerList(race);
}

TEST(RaceOnTheGpu, TheRacesDrawsClearsAndResolvesReachThePasses) {
    ExpectTheDevicesWorkReachesThePasses(FirstRace());
    // The caches the frames hit hold what the race's draws made (in this
    // process or, for the shaders, read back from the disk cache).
    const native::Passes::State& passes = rp::TheRenderer()->passes->state();
    ASSERT_NE(passes.shader_cache, nullptr);
    EXPECT_GT(passes.shader_cache->translations_made() + passes.shader_cache->disk_reuses(), 0u);
    EXPECT_EQ(passes.shader_cache->translation_failures(), 0u);
    EXPECT_GT(passes.pipeline_count, 0u);
}

// In frames of 10 ms the pacer fits render-only passes between the ticks:
// their lists reach the renderer as render-only frames, each one frame,
// presented, its draws, clears and resolves counted as a logic pass's are.
TEST(RaceOnTheGpu, RenderOnlyPassesReachTheRendererAsRenderOnlyFrames) {
    const GpuRace race = RaceOnTheGpu(ConstantSet::kPlausible, kShortFramePasses, kShortFrameNs);
    ASSERT_EQ(race.run.passes.size(), kShortFramePasses);
    ExpectOneRendererFramePerList(race);
    ExpectTheDevicesWorkReachesThePasses(race);
    uint64_t render_only_frames = 0, render_only_draws = 0;
    for (const GpuFrame& frame : race.gpu) {
        if (frame.logic) continue;
        ++render_only_frames;
        render_only_draws += frame.draws;
    }
    EXPECT_GT(render_only_frames, 0u);
    EXPECT_GT(render_only_draws, 0u);
}

// The same race again gives the renderer the same frames: per frame the same
// commands, draws, clears, tiling, translations and failures, vertex bytes
// and resolves, with nothing added to the caches the first race filled.
TEST(RaceOnTheGpu, TheSameRaceTwiceGivesTheSameFrames) {
    const GpuRace& first = FirstRace();
    const GpuRace again = RaceOnTheGpu(ConstantSet::kPlausible, kRepeatPasses);
    ASSERT_EQ(again.gpu.size(), kRepeatPasses);
    ASSERT_GE(first.gpu.size(), kRepeatPasses);
    for (size_t k = 0; k < kRepeatPasses; ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        // The first race filled the caches the second one hits.
        GpuFrame first_frame = first.gpu[k];
        first_frame.shaders_made = first_frame.pipelines_made = 0;
        EXPECT_EQ(again.gpu[k].shaders_made, 0u);
        EXPECT_EQ(again.gpu[k].pipelines_made, 0u);
        EXPECT_TRUE(again.gpu[k] == first_frame);
        EXPECT_EQ(again.run.frames[k].calls, first.run.frames[k].calls);
    }
    EXPECT_EQ(again.validation_messages, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
