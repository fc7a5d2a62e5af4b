// The render side of a world whose frames go to the video output
// component's render thread as the program hands them over: the platform
// beneath the device (recording stand-ins whose calls are kept per frame),
// the title's executor and default-state tables the replay reads, the
// device's frame buffers as its creation makes them, frame pacing's state and
// clock, and the two points of each frame that are ordered with the main
// thread so that no result depends on the threads' timing.
//
// The two ordering points: the render thread takes its replay frame (the
// registry's slot 3, asked first thing in RenderQueue::RenderFrame) before
// the main thread draws, and the frame's cost lands on the pacing clock (at
// the front buffer's resolve, a stand-in) only once the main thread has
// recorded the pass that woke the frame. Between the two both threads run at
// once, as in the program.
//
// Stand-ins beneath the device (each a recording fake, its calls kept per
// frame): Device::Clear 0x822A04F8, Device::SetVertexDeclaration 0x822A8960
// (stores the declaration at the record's +0x2D20 and sets bit 0x800 of the
// first dirty mask), Device::BeginVertices 0x825BD8F0 (hands out an area of
// the world's) and Device::EndVertices 0x825BDDA0, the primitive drawer's
// slot 0 (whose table word is not known); the video output's device
// creation 0x8258D568 (the world's device record, also written to the
// title's device word, with its back buffer and depth-stencil surface made
// by the real Device::CreateSurface and bound as render target 0 and the
// depth surface, as the creation binds them, and the back buffer's size
// copied into the video output's +296 and +300 as the creation copies it), its lock and unlock 0x8258D8C8
// and 0x8258D908 (the real ones for the component's video output; another
// video output is answered unchanged), the front buffer's resolve 0x8258D998
// and the device call after it 0x8229F1B0, the present 0x8258DC58, and the
// device's and the video output's teardown 0x8258DBA8 and 0x8258D490; the
// registry interface's slot 3 (the component's video output; the title's
// table word is not known).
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

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame_pacing/fake_clock.h"
#include "kivo/memory.h"
#include "kivo/ppc_context.h"
#include "kivo/system/kernel_state.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"

namespace test_support::render_thread {

inline constexpr int64_t kTickNs = 33'333'333;  // the 30 Hz tick grid's period

// What a draw's device had bound when the draw began its vertices.
inline constexpr uint32_t kDrawsVertexShader = 1;  // a vertex shader object (+0x3094)
inline constexpr uint32_t kDrawsPixelShader = 2;   // a pixel shader object (+0x3090)
inline constexpr uint32_t kDrawsIntoATarget = 4;   // render target 0 or the depth surface
inline constexpr uint32_t kDrawsWithEverything = kDrawsVertexShader | kDrawsPixelShader | kDrawsIntoATarget;

inline constexpr uint32_t kDeclarationWord = 0x2D20;  // the device record's current declaration

// The render handlers' keys: the render list's frame handler
// (RenderQueue::RenderFrame), as the render list registers it.
inline constexpr uint32_t kRenderQueueFrame = 0x82098940u;
inline constexpr uint32_t kRenderQueueKey = 1;
// The render list's update (RenderList::BeginUpdate) and the key the render
// list registers it under with the scheduler.
inline constexpr uint32_t kRenderListUpdate = 0x820988C8u;
inline constexpr uint32_t kRenderListUpdateKey = 18;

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

// A frame the render thread replayed during a pass.
struct ReplayedFrame {
    bool off_main = false;  // replayed on a thread other than the main one
    bool paired = false;    // the resolve ran in this frame (the list's part of it was replayed)
    uint64_t pass = 0;      // the pass number the renderer paired the list with
    bool logic = false;     // ... and its kind
    uint32_t queue = 0;     // the bucket queue it replayed
    std::vector<uint32_t> buckets, nodes;  // that queue's submissions as the replay found them
    std::vector<DeviceCall> calls;         // the stand-ins beneath the device, in order
    std::vector<uint8_t> device;           // the device record after the list's part of the frame
    uint32_t declaration = 0;              // the record's current declaration word (+0x2D20)
    // Each inline draw: the device's colour masks (register 0x2104) and
    // blend control (0x2201) as the draw was begun, and its vertices as the
    // title wrote them into the area it was begun with (its vertex count
    // times its stride, in words), at the draw's end.
    struct InlineDraw {
        uint32_t colour_mask = 0, blend_control = 0;
        uint32_t render_target = 0, depth_surface = 0;  // render target 0 and the depth surface bound
        std::vector<uint32_t> vertices;
    };
    std::vector<InlineDraw> inline_draws;
};

using test_support::Submission;
using test_support::SubmittedIn;

// A hash of each block [at, at + bytes), with the bytes of `left_out` (each
// {at, bytes}) taken as zero.
std::vector<uint64_t> HashBlocks(const uint8_t* base, const std::vector<std::pair<uint32_t, uint32_t>>& blocks,
                                 const std::vector<std::pair<uint32_t, uint32_t>>& left_out);

// The title's executor tables (each command's list-form and slot-form
// executor) and the primitive drawer's table as the image holds them, and
// the default-state tables in the order the title's state items address the
// device's setter tables, with the defaults of that order
// (support/render_state_order.h); word 0 differs by set.
void WriteReplayTables(const GuestImage& image, bool scrambled);

// Frame pacing and the interpolation as a fresh program has them: what the
// pacer, the passes, the per-tick overrides, the recorders and the replay
// keep from pass to pass belongs to one program's race, not to the race of
// the world before.
void ResetPacing();

// The pacing state, its clock and the kernel the component's thread and
// events run on, made before the world's component and undone after it.
// Over the world's own memory object when it has one, else one of its own.
class PacingAndKernel {
public:
    PacingAndKernel(uint8_t* base, kivo::memory::Memory* memory = nullptr);
    ~PacingAndKernel();
    PacingAndKernel(const PacingAndKernel&) = delete;
    PacingAndKernel& operator=(const PacingAndKernel&) = delete;

private:
    const int32_t saved_max_fps_;
    frame_pacing_test::FakeClock clock_;
    std::unique_ptr<kivo::memory::Memory> own_memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
};

struct SideSettings {
    uint32_t device = 0;                                 // the device record the creation hands out
    uint32_t inline_area = 0, inline_bytes = 0;          // what BeginVertices hands out
    uint32_t front_buffer_headers = 0;                   // the two front-buffer textures' headers (0x40 each)
    int64_t render_frame_ns = kTickNs;                   // what one replayed frame costs on the pacing clock
    std::function<void(uint8_t* base)> on_frame_begun;  // the render thread's look at each frame, first thing
    PPCFunc* real_lock = nullptr;                        // VideoOutput::LockDevice and UnlockDevice beneath
    PPCFunc* real_unlock = nullptr;                      // the suite's stand-ins
    // Event::Set beneath the suite's stand-in, for a world whose main thread
    // locks the component's device during its passes: the frame's cost then
    // lands (once the pass is recorded) at the frame-done event, after the
    // frame's unlock, not at the front buffer's resolve inside it.
    PPCFunc* real_event_set = nullptr;
    // Device::Resolve beneath the suite's stand-in: when given, each resolve
    // is noted ("Device::Resolve": the device, the flags, the destination
    // texture, render target 0 and the depth surface bound) and then runs.
    PPCFunc* real_resolve = nullptr;
};

// The stand-ins beneath the device, the registry's slot 3 and the two
// ordering points, for one component. The main thread calls BeginPass
// before the start-frame tick wakes the render thread (with what the frame
// will replay), FrameBegun after it, PassRecorded before the frame wait,
// and BeginPass then PassRecorded before the destructor's last wake-up.
class RenderSide {
public:
    RenderSide(FakeCallees& fakes, const GuestImage& image, SideSettings settings);
    RenderSide(const RenderSide&) = delete;
    RenderSide& operator=(const RenderSide&) = delete;

    void SetComponent(uint32_t component) { component_ = component; }
    uint32_t component() const { return component_; }

    // The main thread's side of the ordering. `replays` says whether this
    // wake-up's frame replays a list (the component has its render handlers).
    void BeginPass(ReplayedFrame noted, bool replays = true);
    void FrameBegun();
    void PassRecorded();
    // The frame replayed during the pass, once the pass's frame wait is over.
    ReplayedFrame TakeFrame();
    uint32_t main_thread_device_calls() const;

    // The words of a used block that differ from run to run by nothing the
    // world does: the kernel's handles in the component, the video output's
    // device lock (which the native video output keeps on the host) and the
    // device's owner thread.
    std::vector<std::pair<uint32_t, uint32_t>> UnsteadyWords() const;

private:
    void Note(const DeviceCall& call);
    void Bind();

    FakeCallees& fakes_;
    const GuestImage& image_;
    const SideSettings settings_;
    const std::thread::id main_thread_ = std::this_thread::get_id();
    uint32_t component_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable begun_, recorded_;
    uint64_t frames_started_ = 0;   // wake-ups given (and the destructor's)
    uint64_t frames_begun_ = 0;     // the wake-up whose frame has taken its replay frame
    uint64_t passes_recorded_ = 0;  // the wake-up whose pass the main thread has recorded
    bool replays_ = false;
    ReplayedFrame frame_;
    uint32_t main_thread_device_calls_ = 0;
    uint32_t inline_bytes_ = 0;                // the open inline draw's vertex bytes (render thread)
    ReplayedFrame::InlineDraw inline_draw_;  // ... and its registers
};

}  // namespace test_support::render_thread
