// The race of the whole race world (whole_race/race_world.h: the race start,
// the scene's build with its post effects, the line-up, the countdown and
// the race rules to the race end's wait) with its own recorded frames
// replayed on a render thread of its own. Each pass, right after the render
// list's update has swapped the list's buffers and the buckets' queues, the
// main thread wakes the render thread, which replays the queue just swapped
// out (the previous pass's recording) through the real
// RenderQueue::RenderFrame: VideoOutput::BeginFrame, the buckets' capture
// and replay, the node walk and the real executors onto a device record of
// its own; meanwhile the main thread records the next pass, and at the
// pass's end it waits for the frame, as the program's frame wait does.
//
// The device record is set up by the real Device::SetDefaultState over the
// title's default-state tables (written by the world: each render and
// sampler state naming one of the device's own setters), so the render
// states the race records reach the record through the real setters; the
// video output is made by its constructor.
//
// Stand-ins the world binds beneath the device (each a recording fake, its
// calls kept per frame): Device::Clear 0x822A04F8, Device::SetVertexDeclaration
// 0x822A8960 (stores the declaration at the record's +0x2D20 and sets bit
// 0x800 of the first dirty mask), Device::BeginVertices 0x825BD8F0 (hands
// out an area of the world's) and Device::EndVertices 0x825BDDA0, the
// registry interface's slot 3 (the video output) and the primitive drawer's
// slot 0 (whose table word is not known).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/title_constants.h"

namespace whole_race_replay_test {

using test_support::physics::ConstantSet;

// A call of a stand-in beneath the device and its arguments: for the clear
// the rectangle count, the flags, the colour, the depth's bits and the
// stencil; for BeginVertices the device, the primitive type, the vertex
// count and the stride; for the declaration the device and the declaration;
// for the drawer's slot 0 the drawer and the device.
struct DeviceCall {
    std::string name;
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    bool operator==(const DeviceCall&) const = default;
};

// What a pass recorded: the bucket queue it recorded into and the nodes it
// submitted, in order of submission, with their buckets.
struct RecordedPass {
    uint32_t queue = 0;
    std::vector<uint32_t> buckets, nodes;
    uint32_t rules_state = 0;  // the race rules' state after the pass
};

// A frame the render thread replayed during a pass.
struct ReplayedFrame {
    bool off_main = false;  // replayed on a thread other than the main one
    uint32_t queue = 0;     // the bucket queue it replayed
    std::vector<uint32_t> buckets, nodes;  // that queue's submissions as the replay found them
    std::vector<DeviceCall> calls;         // the stand-ins beneath the device, in order
    std::vector<uint8_t> device;           // the device record after the frame
    uint32_t declaration = 0;              // the record's current declaration word (+0x2D20)
};

struct ReplayRun {
    size_t switches = 0;
    std::vector<RecordedPass> passes;  // passes[k]: pass k's recording
    std::vector<ReplayedFrame> frames;  // frames[k]: replayed during pass k
    // After each of the first 40 passes, every 25th and the last: a hash of
    // each used block (whole_race_test::RaceMemoryBlocks), and the passes.
    std::vector<std::vector<uint64_t>> memory;
    std::vector<uint32_t> hashed_passes;
    std::vector<uint32_t> declarations;  // the declarations the race's build had made, in order
    uint32_t main_thread_device_calls = 0;  // stand-in calls from the main thread (none expected)
    bool page_zero_untouched = false;
};

// The race from its start to the race end's wait (at most `most_passes`
// passes), every native_* switch on or off.
ReplayRun RunReplayedRace(ConstantSet set, bool native, uint32_t most_passes);

inline constexpr uint32_t kWaitingForNextStep = 30;  // the race rules' state at the race end's wait
inline constexpr uint32_t kDevice = 0x57FB0000u;     // the replay's device record

}  // namespace whole_race_replay_test
