// The render half of a race in one guest image, over the two-thread frame
// world (render_frame/frame_world.h: the render queue, its buckets, the
// executors, the primitive drawer and the device record). On top of it: the
// video output component built by its own constructor, whose engine thread
// runs the render loop; the render queue's frame handler registered with it
// under key 1, as the render list registers it; and a moving scene of one
// camera pass and three models drawn each pass through the game's primitive
// recorders into the render queue's list and buckets.
//
// The main guest thread runs passes as the title's scheduler orders them:
// the render list's update (the buckets' queues swap), the start-frame tick
// that wakes the render thread, the draw (between the blend state's start
// and end of a draw, as the message pump delivers it) and frame pacing's
// frame wait. Logic passes move the scene one tick first; render-only
// passes, which the pacer fits between ticks on a clock of the test's, draw
// the same scene with the camera blended by the tick's progress.
//
// Stand-ins bound by the world (each a recording fake): the title's
// allocators and the platform calls beneath the device (the frame world's),
// the scheduler's registration slots (the passes call the component's ticks
// themselves), the delegate classes' three slots, the registry interface's
// slot 3 (the video output; the title's table word is not known), the
// device's creation and destruction, the front-buffer resolve, the present
// and the device call after the resolve, and the slots of the draw objects
// the passes' waits keep (RaceSettings::kept_objects).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/every_native_switch.h"

namespace whole_race_render_test {

// Every native_* switch of the program set one way for the life of the
// object, and put back after. The frame world then fixes two of them for its
// allocators (the native heap storage off, the native memcpy on).
using test_support::EveryNativeSwitch;

struct RaceSettings {
    bool native = true;           // every native_* switch on, or every one off
    int64_t render_frame_ns = 0;  // what one render frame costs on the pacing clock
    int32_t max_fps = 60;
    uint32_t ticks = 10;          // logic ticks to run
    // Each drawing pass also records a wait for a queued computation
    // (Model::RecordBlendFence: command 22 keeping a draw object of its own,
    // whose count word starts at 1 and which each release lowers by one).
    bool kept_objects = false;
    // The title's shutdown: after the closing pass the scheduler broadcasts
    // message 1 (the component releases its render handlers), runs ticks 2
    // and 16 once more, and only then is the component destroyed. Without
    // it the component is destroyed right after the closing pass.
    bool shutdown_message = false;
};

// One pass of the main thread.
struct PassSeen {
    uint64_t pass = 0;
    bool logic = false;
    uint32_t tick = 0;    // the scene's tick the pass drew
    float amount = 0.0f;  // the blend amount its draw took
};

// One frame replayed on the render thread, seen from the main thread once
// the frame wait returned.
struct FrameSeen {
    bool has_kind = false;  // the render thread's frame ran the world's observer
    bool off_main = false;  // ... on a thread other than the main guest thread
    uint64_t pass = 0;      // the pass whose list it replayed
    bool logic = false;
    std::vector<uint8_t> device;  // the device record after the replay
    std::vector<uint32_t> draws;  // the drawer's inline draws (first vertex word each)
    std::vector<uint32_t> released;  // the kept draw objects the replay released, in order
};

struct RaceRun {
    std::vector<PassSeen> passes;
    std::vector<FrameSeen> frames;  // frames[k] was replayed during pass k, the last by a closing pass
    std::vector<std::vector<uint64_t>> logic_memory;  // after each logic pass: a hash of each used memory block
    std::vector<std::vector<uint8_t>> scene_after_tick;  // the scene's records after each logic pass
    uint32_t native_switches = 0;
    bool page_zero_untouched = false;  // guest page 0 as the world left it: all zero
    // With kept_objects: the draw object each pass recorded (by pass, as
    // passes), the objects released while the component was destroyed, each
    // object's count word after the run, and whether every release was asked
    // with 1 (the deleting position's argument).
    std::vector<uint32_t> kept_objects;
    std::vector<uint32_t> released_at_destruction;
    std::vector<uint32_t> kept_counts;
    bool releases_asked_with_one = true;
};

// The scene's records.
inline constexpr uint32_t kModels = 3;
inline constexpr uint32_t kMarkerBucket = 40;  // the camera marker: the last bucket replayed
uint32_t ModelBatch(uint32_t model);           // the model's batch form (the last one ends at 2^32)
uint32_t MarkerBatch();
uint32_t ModelBucket(uint32_t model);

// The camera's eye at a tick (the view's rotation stays the identity), the
// fixed projection, and the view-projection of an eye as the camera's
// matrices hold it (view x projection).
struct Eye {
    float x, y, z;
};
Eye EyeAt(uint32_t tick);
std::array<float, 16> ViewProjectionOf(const Eye& eye);

// The camera pass the scene draws with (pass 0 of the 21).
uint32_t ScenePass();

// The guest memory the world uses, in the blocks RaceRun hashes.
struct MemoryBlock {
    uint32_t address;
    uint32_t bytes;
};
std::vector<MemoryBlock> UsedMemoryBlocks();

RaceRun RunRace(const RaceSettings& settings);

}  // namespace whole_race_render_test
