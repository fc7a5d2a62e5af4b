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
// Stand-ins the world binds beneath the device (each a recording fake, its
// calls kept per frame): Device::Clear 0x822A04F8, Device::SetVertexDeclaration
// 0x822A8960 (stores the declaration at the record's +0x2D20 and sets bit
// 0x800 of the first dirty mask), Device::BeginVertices 0x825BD8F0 (hands
// out an area of the world's) and Device::EndVertices 0x825BDDA0, the
// primitive drawer's slot 0 (whose table word is not known); the video
// output's device creation 0x8258D568 (the world's device record, also
// written to the title's device word 0x8296BD90 as the creation does, with
// its back buffer and depth-stencil surface made by the real
// Device::CreateSurface and bound as render target 0 and the depth surface,
// as the creation binds them), its lock
// and unlock 0x8258D8C8 and 0x8258D908 (the device as the lock answers it;
// the race world's recording fakes for its own video output stay as they
// were), the front buffer's resolve 0x8258D998 and the device call after it
// 0x8229F1B0, the present 0x8258DC58, and the device's and the video
// output's teardown 0x8258DBA8 and 0x8258D490. Of the engine around the
// component: the scheduler's registration slots (the passes call the
// component's ticks themselves), the delegate classes' three slots, and the
// registry interface's slot 3 (the video output; the title's table word is
// not known).
//
// What the renderer is handed beside the stand-ins: the front buffer's
// resolve tells it the front-buffer texture the frame goes to, as the
// program's resolve does before the title's copy, so that it shows render
// target 0 (the device's creation makes the two front-buffer textures'
// headers, 1280 x 720, without data); Device::BeginVertices hands the
// device's three dirty register words to the renderer's register reads and
// clears them, as the title's flush before the vertices would; and the
// colour writes of the four targets default to all four channels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/title_constants.h"

namespace whole_race_replay_test {

using test_support::physics::ConstantSet;

inline constexpr int64_t kTickNs = 33'333'333;  // the 30 Hz tick grid's period

// What a draw's device had bound when the draw began its vertices.
inline constexpr uint32_t kDrawsVertexShader = 1;  // a vertex shader object (+0x3094)
inline constexpr uint32_t kDrawsPixelShader = 2;   // a pixel shader object (+0x3090)
inline constexpr uint32_t kDrawsIntoATarget = 4;   // render target 0 or the depth surface
inline constexpr uint32_t kDrawsWithEverything = kDrawsVertexShader | kDrawsPixelShader | kDrawsIntoATarget;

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

// A call of a stand-in beneath the device and its arguments: for the clear
// the rectangle count, the flags, the colour, the depth's bits and the
// stencil; for BeginVertices the device, the primitive type, the vertex
// count, the stride and what the device had bound for the draw (kDraws*
// bits); for the declaration the device and the declaration; for the
// drawer's slot 0 the drawer and the device.
struct DeviceCall {
    std::string name;
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    bool operator==(const DeviceCall&) const = default;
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

// A frame the render thread replayed during a pass.
struct ReplayedFrame {
    bool off_main = false;  // replayed on a thread other than the main one
    bool paired = false;    // the resolve ran in this frame (the race's part of it was replayed)
    uint64_t pass = 0;      // the pass number the renderer paired the list with
    bool logic = false;     // ... and its kind
    uint32_t queue = 0;     // the bucket queue it replayed
    std::vector<uint32_t> buckets, nodes;  // that queue's submissions as the replay found them
    std::vector<DeviceCall> calls;         // the stand-ins beneath the device, in order
    std::vector<uint8_t> device;           // the device record after the race's part of the frame
    uint32_t declaration = 0;              // the record's current declaration word (+0x2D20)
    // Each inline draw: the device's colour masks (register 0x2104) and
    // blend control (0x2201) as the draw was begun, and its vertices as the
    // title wrote them into the area it was begun with (its vertex count
    // times its stride, in words), at the draw's end.
    struct InlineDraw {
        uint32_t colour_mask = 0, blend_control = 0;
        std::vector<uint32_t> vertices;
    };
    std::vector<InlineDraw> inline_draws;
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
