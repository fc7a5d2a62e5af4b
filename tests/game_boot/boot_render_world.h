// The boot into a race of seven cars (BootSevenCars, race_boot_world.h) with
// its frames replayed on a render thread of their own, as the program's
// start-up and loop hand them over.
//
// The video output component is made by its own constructor, which the
// application's real initialisation calls (VideoOutputComponent::Create): it
// starts its engine thread in frame pacing's render loop and registers its
// start-frame tick (2) and frame wait (16) with the application's real
// scheduler. Right after it, as the render list's construction registers
// them, the render list's frame handler (RenderQueue::RenderFrame) is added
// to the component's render handlers under key 1 and the render list's
// update (RenderList::BeginUpdate, the list's buffers and the buckets'
// queues swap) to the scheduler under key 18. Each scheduler pass then runs
// in key order: the start-frame tick wakes the render thread to replay the
// queue the last pass's update swapped out (the previous pass's recording),
// the application's tick runs the game systems' update and the race, the
// frame wait hands the pass's kind over, waits for the render thread's frame
// and asks the pacer whether the next pass is a logic or a render-only pass,
// and the render list's update swaps the queues. The device record is set up
// by the real Device::SetDefaultState over the title's default-state tables.
//
// The application's worker-thread components are the program's own
// (worker_components_world.h): the job pools' workers on host threads, the
// graphics loader's load and the handler component's set-up on pool A's
// worker (the set-up over the component's own video output), the handler's
// tick 3 recording the fixed chunks and the screen pass into each pass's
// list and its tick 20 turning the frame memory. The application goes on
// past the graphics loader's creation only once its load has ended and pool
// A is idle, so that the title's heap hands out its blocks in one order
// whatever the threads' timing.
//
// The pacer runs on a clock of the test's (frame_pacing/fake_clock.h): it
// moves by the pacer's own sleeps and by what a replayed frame costs.
//
// Beneath the device and around the frame: support/render_thread_world.h
// (the platform's stand-ins and the two ordering points). The world goes
// around the start-frame tick (2): before it, it notes what the frame will
// replay; after it, it waits until the render thread has taken its replay
// frame. It adds two ticks of its own to the scheduler, at keys no component
// of the program uses, which only note and order: key 15 (before the frame
// wait) notes what the pass recorded and lets the render thread's frame end;
// key 17 (after the frame wait) takes the replayed frame and hashes the
// logic's records. The
// registry interface's slot 0, where the application releases the
// component, is a mark of the world's that lets the destructor's last
// wake-up through and runs VideoOutputComponent::DeletingDestructor (the
// title's thunk word is not known).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/render_thread_world.h"

namespace game_boot_test {

using test_support::render_thread::ReplayedFrame;

struct BootRenderSettings {
    int64_t render_frame_ns = test_support::render_thread::kTickNs;  // what one replayed frame costs
    uint32_t race_ticks = 150;  // the race's logic passes before the test ends the game
    // The modules' handlers known to frame pacing by their member functions
    // (BootWorld::InvokeMembersThroughTheTitlesThunk): the race overlays and
    // the rival's logo are redrawn on render-only passes.
    bool handlers_by_member_function = true;
    // The job pools, the graphics loader and the handler component made by
    // their own constructors (worker_components_world.h), their workers on
    // host threads: the handler component's set-up runs on pool A's worker
    // over the component's video output, its tick 3 records the fixed state
    // chunks and the screen pass into each pass's list (StateChunks::RecordAll)
    // and its tick 20 turns the frame memory (HandlerComponent::Flip). Off:
    // the boot world's stand-ins, which register nothing, for a comparison
    // with a boot without them.
    bool worker_components = true;
    int delay_jobs_ms = 0;  // each of the pools' jobs begins this late on its worker
    // The render list's construction also hands its buckets and list to the
    // screen quads' recorders (PrimitiveQuads::SetTargets), as the render
    // queue's constructor does: the full-screen pass's screen quad and the
    // overlay quads are recorded into the render list. Without it their
    // target words stay 0 and those quads reach no list a frame replays.
    bool quads_on_the_render_list = false;
    // Right after those registrations the primitive drawer's resources are
    // made by the real PrimitiveDrawer::CreateResources (the title's call of
    // it is not known here; the drawer is first used by the render thread's
    // frames after it). Beneath it the platform's compiler answers the
    // drawer's seven sources with compiled shaders of the world's, and the
    // shader creations build their objects as the shader library's are
    // built: the vertex shaders take the drawer's 24-byte vertices (x, y, z,
    // colour, u, v), the first moving them by the rows of the float
    // constants c0 to c3 (the transform the triangle recorders hand it), the
    // second handing the position on as it is (the screen quads, drawn with
    // the viewport transform off); the pixel shader at index 2 samples
    // texture 0 and multiplies by the colour, the others give the colour.
    bool drawer_shaders = false;
    // The course scenery's list models delivered as whole model files
    // (support/course_models.h, SmallCourseModels): the scenery's list views
    // record their mesh entries' indexed draws into each race frame. Off:
    // the small course's placeholder words, which load no model and draw
    // nothing.
    bool course_models = false;
    // The cars' slot-0 slot models delivered as model files with named node
    // tables (support/course_models.h, CarPartModelPlan), and the slot-0
    // set's name table written (support/title_constants.h): each car's
    // slot-0 parts bind to their nodes and record their mesh entries' draws
    // into each race frame. Off: the archive holds no slot model and every
    // car part draws nothing.
    bool car_models = false;
    // The slot-0 parts the slot model's node table names (the others bind
    // to nothing): by default the three the race's slot-0 draw always draws
    // for the world's cars (the parts 0, 1 for selector 0, and 6).
    std::vector<uint32_t> car_parts_named{0, 1, 6};
    // The render thread's look at each frame, first thing (the host
    // renderer's suite reads the frames' pictures there).
    std::function<void(uint8_t* base)> on_frame_begun;
};

// What a scheduler pass recorded: its kind and number as frame pacing gave
// them, whether the race existed, whether its frame replayed, the bucket queue it recorded into and its
// submissions in order, and the race modules' states after it.
struct BootRenderPass {
    bool logic = true;
    uint64_t number = 0;
    bool in_race = false;
    bool before_end = true;  // it began before the test posted the game's shut-down
    bool replays = false;  // the component had render handlers at its start: its frame replays a list
    int memory = -1;       // its entry in BootRenderRun::logic_memory (a logic pass of the race), else -1
    uint32_t queue = 0;
    std::vector<uint32_t> buckets, nodes;
    std::vector<uint32_t> states;
    uint32_t frame_memory_index = 0;  // the engine's frame memory half at the pass's note (key 15)
};

// The draws' targets as a moment of the boot left them: the resolve
// targets' record (its word, and its eight words), and each camera pass's
// colour and depth surface.
struct BootTargets {
    uint32_t component_word = 0;   // the component the targets reach the device through
    uint32_t resolve_targets = 0;  // the record, or 0
    std::vector<uint32_t> record;
    std::vector<std::pair<uint32_t, uint32_t>> pass_surfaces;
    std::vector<uint32_t> render_targets;  // the camera passes' 13 render-target textures
};

// A call of the targets' creation or release: the function, the scheduler
// passes before it, whether the test had posted the shut-down, and the
// camera pass it was given (its number; 0 for the others).
struct TargetCall {
    std::string function;
    size_t passes_before = 0;
    bool after_end = false;
    uint32_t pass = 0;
};

// A range of the native heap or of physical memory a creation of the
// targets took: its first address and bytes, the call it was taken in (its
// entry in BootRenderRun::target_calls), and whether it is physical memory
// and still held after the boot.
struct TakenRange {
    uint32_t first = 0, bytes = 0;
    size_t call = 0;
    bool physical = false, held = false;
};

struct BootRenderRun {
    std::vector<BootRenderPass> passes;  // every scheduler pass from the first
    std::vector<ReplayedFrame> frames;   // frames[k]: replayed during pass k
    // After each logic pass of the race: a hash of each of the logic's
    // records, and the records' starts at the last.
    std::vector<std::vector<uint64_t>> logic_memory;
    std::vector<uint32_t> logic_blocks;
    // The scheduler's ticks after the component's creation: {key, function}.
    std::vector<std::pair<uint32_t, uint32_t>> ticks;
    uint32_t main_thread_device_calls = 0;
    uint32_t component = 0;
    bool component_released = false;  // the application released it (the render thread ended)
    bool page_zero_untouched = false;
    uint32_t main_result = ~0u;
    std::vector<std::string> story;
    // The targets: as the race's first pass left them and after the boot;
    // their creations and releases in order; every range taken while a
    // creation ran.
    BootTargets targets_in_race, targets_at_end;
    std::vector<TargetCall> target_calls;
    std::vector<TakenRange> taken;
    std::vector<uint32_t> captured;  // every target the render thread's frames took a reference to
    // For each of them: the references the render thread's getters took,
    // and its reference count after the boot.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> references;
    // The keys of the ticks that note what they do, in the order they ran:
    // 2 (the start of frame, once the render thread has taken its frame), 15
    // and 17 (the world's), and with the worker components the handler
    // component's 3 and 20.
    std::vector<uint32_t> tick_order;
    // The host threads: the main one, pool A's workers, the handler
    // component's set-up's and its job's begin's; whether the set-up had
    // ended when the handler component's constructor returned.
    long main_thread = 0;
    std::vector<long> pool_a_workers, set_up_threads, set_up_jobs;
    bool set_up_done_before_construction_returned = false;
    // The handler component's block, and the graphics loader's block of its
    // file's bytes (at the race's first pass); whether the load had ended
    // when the handler component was given its block.
    uint32_t handler_block = 0, loaded_bytes = 0;
    bool load_ended_before_handler = false;
    // With drawer_shaders: the drawer's two vertex and five pixel shader
    // words after its resources were made, each object's microcode word and
    // size word as the renderer reads them, and the sources the world's
    // compiles answered (the entries' numbers, vertex entries first).
    std::vector<uint32_t> drawer_shaders;
    std::vector<std::pair<uint32_t, uint32_t>> drawer_microcode;
    std::vector<uint32_t> drawer_compiles;
};

BootRenderRun RunBootRenderRace(const BootRenderSettings& settings);

inline constexpr uint32_t kBootRenderDevice = 0x5B000000u;  // the device record the creation hands out

}  // namespace game_boot_test
