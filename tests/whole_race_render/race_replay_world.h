// The race of the whole race world (whole_race/race_world.h: the race start,
// the scene's build with its post effects, the line-up, the countdown and
// the race rules to the race end's wait) with its own recorded frames handed
// to the render thread the way the program hands them over.
//
// The video output component is built by its own constructor: its engine
// thread runs the render loop (frame pacing's wrapper of it), and the render
// list's frame handler (RenderQueue::RenderFrame) is registered with it under
// key 1, as the render list registers it. Each pass of the main thread runs
// as the game systems' update orders it: the render list's update (the
// list's buffers and the buckets' queues swap), the component's start-frame
// tick, which wakes the render thread to replay the queue just swapped out
// (the previous pass's recording), the race's tick and the overlay fades,
// then frame pacing's frame wait, which hands the pass's kind over, waits for
// the render thread's frame and asks the pacer whether the next pass is a
// logic pass or a render-only pass. On the render thread each frame runs
// the render handlers in key order: RenderQueue::RenderFrame (the buckets'
// capture and replay, the node walk, the real executors) onto the device,
// the component's resolve into the front buffer and its present.
//
// The pacer runs on a clock of the test's (frame_pacing/fake_clock.h): it
// moves only by the pacer's own sleeps and by what a replayed frame costs,
// which the front buffer's resolve, a stand-in beneath the device, adds.
// Frames that cost a whole tick leave no room for a render-only pass; frames
// that cost less let the pacer fit render-only passes between the ticks.
// Two points of each frame are ordered with the main thread, so that no
// result depends on the threads' timing: the render thread takes its replay
// frame (the registry's slot 3, asked first thing in RenderQueue::RenderFrame)
// before the main thread draws, and the frame's cost lands on the clock (at
// the resolve) only once the main thread has recorded its pass; between the
// two both threads run at once, as in the program.
//
// The device record is set up by the real Device::SetDefaultState over the
// title's default-state tables (written by the world: each render and
// sampler state naming one of the device's own setters), and the device's
// default viewport and scissor rectangle of the title's image are written
// (support/title_constants.h), which a change of render target 0 puts back.
//
// The shaders come as the program's start loads them: the real
// ShaderLibrary::LoadAll asks the world's archive for every pair, each the
// same small pair of microcode (support/microcode_builder.h: a vertex shader
// for the post effects' 40-byte quad vertices at the inline draws' fetch
// constant, the position and colour exported, and a pixel shader writing the
// colour), over a load arena the world lends it for the load, and builds the
// shader objects in the two tables, where the effects' recorders find them.
//
// Stand-ins the world binds beneath the device, the registry's slot 3 and
// the two ordering points of each frame: support/render_thread_world.h (the
// race world's recording fakes for its own video output's lock and unlock
// stay as they were). Of the engine around the component: the scheduler's
// registration slots (the passes call the component's ticks themselves) and
// the delegate classes' three slots.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/render_thread_world.h"
#include "support/title_constants.h"

namespace whole_race_replay_test {

using test_support::physics::ConstantSet;

using test_support::render_thread::DeviceCall;
using test_support::render_thread::kDrawsIntoATarget;
using test_support::render_thread::kDrawsPixelShader;
using test_support::render_thread::kDrawsVertexShader;
using test_support::render_thread::kDrawsWithEverything;
using test_support::render_thread::kTickNs;
using test_support::render_thread::ReplayedFrame;

struct ReplaySettings {
    ConstantSet set = ConstantSet::kScrambled;
    bool native = true;                // every native_* switch on, or every one off
    int64_t render_frame_ns = kTickNs;  // what one replayed frame costs on the pacing clock
    uint32_t most_passes = 2400;
    // On the render thread, first thing in each frame that replays a list
    // (the registry's slot 3, which RenderQueue::RenderFrame asks first),
    // after the frame has taken its pass kind: a test's look at the frame.
    std::function<void(uint8_t* base)> on_frame_begun = nullptr;
};

// What a pass recorded: its kind, the bucket queue it recorded into and the
// nodes it submitted, in order of submission, with their buckets, and the
// race modules' states after it (in task-list order).
struct RecordedPass {
    bool logic = true;
    uint64_t number = 0;  // frame pacing's pass number
    uint32_t queue = 0;
    std::vector<uint32_t> buckets, nodes;
    std::array<uint32_t, 9> states{};
    uint32_t rules_state() const { return states[4]; }
};

struct ReplayRun {
    size_t switches = 0;
    std::vector<RecordedPass> passes;   // passes[k]: pass k's recording
    std::vector<ReplayedFrame> frames;  // frames[k]: replayed during pass k
    // After each of the first 40 passes, every 25th and the last: a hash of
    // each used block (whole_race_test::RaceMemoryBlocks), and the passes.
    std::vector<std::vector<uint64_t>> memory;
    std::vector<uint32_t> hashed_passes;
    // After each of the first 40 logic passes, every 25th and the last: a
    // hash of each block of the logic's records (LogicBlocks), and the
    // logic passes' numbers among the logic passes.
    std::vector<std::vector<uint64_t>> logic_memory;
    std::vector<uint32_t> hashed_ticks;
    std::vector<uint32_t> declarations;     // the declarations the race's build had made, in order
    uint32_t main_thread_device_calls = 0;  // stand-in calls from the main thread (none expected)
    // After the race and the device's last unbinding: the shader library's
    // objects in its two tables, and the fewest references any of them holds.
    uint32_t library_shaders = 0, least_shader_references = 0;
    bool page_zero_untouched = false;
};

// The race from its start to the race end's wait (at most
// settings.most_passes passes).
ReplayRun RunReplayedRace(const ReplaySettings& settings);

// The guest memory of the logic's records, in the blocks ReplayRun hashes
// after the logic passes: the race data, save slot 0, the world's tick
// result and in-race UI object, the race mode with its nine modules (but
// for its message ring, which every pass's tick posts to and pumps) and the
// blocks the race allocated after it. The drawing's records (the command
// list, the buckets, the camera passes, the device) are not among them.
std::vector<std::pair<uint32_t, uint32_t>> LogicBlocks();

inline constexpr uint32_t kWaitingForNextStep = 30;  // the race rules' state at the race end's wait
inline constexpr uint32_t kDevice = 0x57FB0000u;     // the replay's device record

}  // namespace whole_race_replay_test
