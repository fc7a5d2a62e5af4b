#include "race_replay_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "frame_pacing/pass_facts.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/video_output/record.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"
#include "records/handler_map.h"
#include "records/race_data.h"
#include "records/race_tasks.h"
#include "records/save_data.h"
#include "records/message_tables.h"
#include "records/shader_library.h"
#include "records/shader_objects.h"
#include "support/compiled_shader_file.h"
#include "support/microcode_builder.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "records/video_output_component.h"
#include "whole_race/race_world.h"

// The video output's own lock and unlock beneath the suite's stand-ins
// (replay_stand_ins.cpp).
extern "C" void __real_sub_8258D8C8(PPCContext& ctx, uint8_t* base);
extern "C" void __real_sub_8258D908(PPCContext& ctx, uint8_t* base);

namespace whole_race_replay_test {
namespace {

using namespace whole_race_test;
namespace vr = graphics::video_output::record;
namespace vo = game_core::video_output_component;
namespace dg = game_core::delegate;
namespace rth = test_support::render_thread;

// The component's surroundings, clear of the race world's records (the
// render thread's guest stack is the kernel's, from 0x7A000000 on): the
// scheduler with its table, the creator's record and the application
// interface, the render handlers' delegates, the delegates' clones, the
// device record and the inline vertex area.
constexpr uint32_t kObjects = 0x57FA0000u;
constexpr uint32_t kScheduler = kObjects, kSchedulerTable = kObjects + 0x100, kCreatorRecord = kObjects + 0x200;
constexpr uint32_t kHandlerDelegates = kObjects + 0x300;  // 0x20 a key
constexpr uint32_t kApplicationInterface = kObjects + 0x604;
constexpr uint32_t kDelegateArena = kObjects + 0x1000;
constexpr uint32_t kDelegateArenaBytes = 0x1000;
constexpr uint32_t kInlineArea = 0x57FC0000u, kInlineBytes = 0x10000;
constexpr uint32_t kFrontBufferHeaders = kObjects + 0x2000;  // two texture headers
constexpr uint32_t kShaderArena = 0x57FD0000u, kShaderArenaBytes = 0x10000;  // the shader library's load
// The world's stand-ins at addresses of no guest function.
constexpr uint32_t kDelegateDelete = 0x83F00240u;
constexpr uint32_t kDelegateInvoke = 0x83F00244u;
constexpr uint32_t kDelegateClone = 0x83F00248u;
constexpr uint32_t kSchedulerSlots = 0x83F0024Cu;  // slots 1 to 4, 4 bytes apart
// The inline draws' vertex fetch constant, and the post effects' quad
// vertex: ten words, its colour from word 4.
constexpr uint32_t kInlineFetchConstant = 95;
constexpr uint32_t kQuadVertexWords = 10, kQuadColourWord = 4;
using rth::kRenderQueueFrame;
using rth::kRenderQueueKey;

class ReplayWorld {
public:
    explicit ReplayWorld(const ReplaySettings& settings)
        : settings_(settings), switches_(settings.native), race_(settings.set, 1), pacing_(race_.world_.base()),
          side_(race_.world_.fakes_, race_.world_.image_,
                {.device = kDevice,
                 .inline_area = kInlineArea,
                 .inline_bytes = kInlineBytes,
                 .front_buffer_headers = kFrontBufferHeaders,
                 .render_frame_ns = settings.render_frame_ns,
                 .on_frame_begun = settings.on_frame_begun,
                 .real_lock = &__real_sub_8258D8C8,
                 .real_unlock = &__real_sub_8258D908}) {
        LoadShaderLibrary();
        test_support::physics::WriteDeviceDefaultWords(race_.world_.image_, settings.set);
        race_.WriteSceneTitleData();
        race_.StartDrawing();
        race_.LoadText();
        SetUpReplay();
        for (uint32_t k = 0; k < page0_.size(); ++k) page0_[k] = race_.world_.Read<uint8_t>(k);
        CreateComponent();
        race_.on_update_ = [this] { StartFrame(); };
        race_.on_pass_end_ = [this] { WaitForFrame(); };
    }
    ~ReplayWorld() {
        if (component_ != 0) Destroy();
    }
    ReplayWorld(const ReplayWorld&) = delete;
    ReplayWorld& operator=(const ReplayWorld&) = delete;

    ReplayRun Run() {
        ReplayRun run;
        run.switches = switches_.count();
        race_.world_.SetSetupOrigin(1);
        race_.world_.Call(&sub_82151D20, {race_.world_.mode()});
        race_.world_.Deliver(4);
        const auto blocks = RaceMemoryBlocks();
        const auto logic_blocks = LogicBlocks();
        uint32_t ticks = 0;
        for (uint32_t pass = 0; pass < settings_.most_passes; ++pass) {
            RecordedPass recorded;
            recorded.logic = !frame_pacing::GameMessages_IsRenderOnlyPass();
            recorded.number = frame_pacing::GameMessages_PassNumber();
            race_.Frame();
            recorded.queue = race_.W(kRenderer + kRecordingQueueWord);
            for (const auto& s : rth::SubmittedIn(race_.world_.image_, recorded.queue)) {
                recorded.buckets.push_back(s.bucket);
                recorded.nodes.push_back(s.node);
            }
            for (uint32_t m = 0; m < race_tasks::kModuleCount; ++m)
                recorded.states[m] = race_.world_.State(race_tasks::kTaskTables[m]);
            run.passes.push_back(std::move(recorded));
            run.frames.push_back(side_.TakeFrame());
            const bool last = run.passes.back().rules_state() == kWaitingForNextStep;
            if (pass < 40 || pass % 25 == 0 || last) {
                run.hashed_passes.push_back(pass);
                run.memory.push_back(Hashes(blocks));
            }
            if (run.passes.back().logic) {
                if (ticks < 40 || ticks % 25 == 0 || last) {
                    run.hashed_ticks.push_back(ticks);
                    run.logic_memory.push_back(Hashes(logic_blocks));
                }
                ++ticks;
            }
            if (last) break;
        }
        for (uint32_t k = 0; k < race_.Declarations(); ++k)
            run.declarations.push_back(RaceStartWorld::kDeclarations + 64 * k);
        Destroy();
        NoteLibraryShaders(run);
        run.main_thread_device_calls = side_.main_thread_device_calls();
        run.page_zero_untouched = true;
        for (uint32_t k = 0; k < page0_.size(); ++k)
            if (race_.world_.Read<uint8_t>(k) != page0_[k]) run.page_zero_untouched = false;
        return run;
    }

private:
    static constexpr uint32_t kRecordingQueueWord = 8, kReplayQueueWord = 12;

    struct Delegate {
        uint32_t table, object, function, adjustment = 0;
    };

    uint8_t* base() const { return race_.world_.base(); }
    static uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

    // Each used block hashed, with the words left out that differ from run
    // to run by nothing the race does (RenderSide::UnsteadyWords).
    std::vector<uint64_t> Hashes(const std::vector<std::pair<uint32_t, uint32_t>>& blocks) const {
        return rth::HashBlocks(base(), blocks, side_.UnsteadyWords());
    }

    // The shader library as the game systems' start loads it: every pair
    // the title asks for is in the world's archive, and the real
    // ShaderLibrary::LoadAll streams them into the load arena and builds
    // their objects (in their least form) into the two shader tables. Each
    // pair is the same small one: a vertex shader for the quads' 40-byte
    // vertices at the inline draws' fetch constant, the position from the
    // vertex's first float4 and its colour from its second, and a pixel
    // shader that writes the colour.
    void LoadShaderLibrary() {
        namespace sl = shader_library;
        namespace mc = test_support::microcode;
        RaceWorld& w = race_.world_;
        const auto compiled = [](const std::vector<uint32_t>& microcode) {
            return test_support::course::CourseFile{test_support::CompiledShaderFile(microcode)};
        };
        const auto vertex = compiled(mc::PositionColourVertexShader(kInlineFetchConstant, kQuadVertexWords, kQuadColourWord));
        const auto pixel = compiled(mc::InterpolatedColourPixelShader());
        for (const sl::PairRun& run : sl::kRuns) {
            for (uint32_t id = run.first; id <= run.last; id += sl::kPairStep) {
                race_.archive_.Add(id, vertex);
                race_.archive_.Add(id + 1, pixel);
            }
        }
        // The arena the start-up allocates is the world's own, lent for the
        // load alone: the course's loads after it find the words as the
        // race world leaves them.
        const uint32_t arena = w.Read<uint32_t>(sl::kArenaBase), arena_size = w.Read<uint32_t>(sl::kArenaSize);
        w.Write<uint32_t>(sl::kArenaBase, kShaderArena);
        w.Write<uint32_t>(sl::kArenaSize, kShaderArenaBytes);
        w.Call(&sub_820A08A0, {});  // ShaderLibrary::LoadAll
        w.Write<uint32_t>(sl::kArenaBase, arena);
        w.Write<uint32_t>(sl::kArenaSize, arena_size);
    }

    void NoteLibraryShaders(ReplayRun& run) const {
        namespace sl = shader_library;
        namespace so = shader_objects;
        run.least_shader_references = ~0u;
        for (const uint32_t table : {sl::kVertexTable, sl::kPixelTable}) {
            for (uint32_t slot = 0; slot < sl::kSlotCount; ++slot) {
                const uint32_t object = race_.W(table + 4 * slot);
                if (object == 0) continue;
                ++run.library_shaders;
                run.least_shader_references =
                    std::min(run.least_shader_references, race_.W(object + so::kReferenceCount));
            }
        }
    }

    void SetUpReplay() {
        RaceWorld& w = race_.world_;
        rth::WriteReplayTables(w.image_, race_.Scrambled());

        // The engine around the component: the scheduler's registration
        // slots (the passes call the ticks themselves) and the delegate
        // classes: slot 0 deletes, slot 1 calls the member function on the
        // object with r4 and r5 as given, slot 2 clones.
        w.Write<uint32_t>(kScheduler, kSchedulerTable);
        for (uint32_t slot = 1; slot <= 4; ++slot) {
            w.Write<uint32_t>(kSchedulerTable + 4 * slot, kSchedulerSlots + 4 * (slot - 1));
            w.fakes_.Bind(kSchedulerSlots + 4 * (slot - 1));
        }
        for (const uint32_t table : {dg::kWideClassTable, dg::kNarrowClassTable}) {
            w.Write<uint32_t>(table + 4 * dg::kSlotDelete, kDelegateDelete);
            w.Write<uint32_t>(table + 4 * dg::kSlotInvoke, kDelegateInvoke);
            w.Write<uint32_t>(table + 4 * dg::kSlotClone, kDelegateClone);
        }
        w.fakes_.Bind(kDelegateDelete);
        w.fakes_.Bind(kDelegateInvoke, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t d = Low(ctx.r3);
            const uint32_t function = guest::load_be<uint32_t>(base, d + dg::kFunction);
            ctx.r3 = guest::load_be<uint32_t>(base, d + dg::kObject);
            ctx.ctr = function;
            guest::CallIndirect(ctx, base, function);
        });
        w.fakes_.Bind(kDelegateClone, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t source = Low(ctx.r3);
            const uint32_t size = guest::load_be<uint32_t>(base, source) == dg::kWideClassTable ? dg::kWideClassSize
                                                                                             : dg::kNarrowClassSize;
            const uint32_t copy = kDelegateArena + next_clone_;
            next_clone_ += 16;
            EXPECT_LE(next_clone_, kDelegateArenaBytes);
            for (uint32_t i = 0; i < size; i += 4)
                guest::store_be<uint32_t>(base, copy + i, guest::load_be<uint32_t>(base, source + i));
            ctx.r3 = copy;
        });
    }

    // The component by its constructor (its engine thread starts in the
    // render loop), the device's default state by the real set-up over the
    // tables, then the render list's frame handler under its key.
    void CreateComponent() {
        RaceWorld& w = race_.world_;
        // The component's class table (title data): its deleting destructor
        // and, in slot 1, the render loop its engine thread runs.
        w.Write<uint32_t>(vo::kClassTable, vo::kDeletingDestructor);
        w.Write<uint32_t>(vo::kClassTable + 4, vo::kRenderLoop);
        w.Write<uint32_t>(kCreatorRecord, kScheduler);
        w.Write<uint32_t>(kCreatorRecord + 4, kApplicationInterface);
        const uint32_t registry = static_cast<uint32_t>(w.Call(&sub_820925A0, {kCreatorRecord}).r3);
        ASSERT_NE(registry, 0u);
        component_ = registry - vo::kRegistry;
        side_.SetComponent(component_);
        ASSERT_EQ(w.Read<uint32_t>(component_ + vo::kVideoOutput + vr::kDevice), kDevice);
        w.Call(&sub_822ACB90, {kDevice});  // Device::SetDefaultState
        const uint32_t at = kHandlerDelegates + 0x20 * kRenderQueueKey;
        const Delegate d{dg::kNarrowClassTable, kRenderList, kRenderQueueFrame};
        w.Write<uint32_t>(at, kRenderQueueKey);
        w.Write<uint32_t>(at + 4, d.table);
        w.Write<uint32_t>(at + 8, d.object);
        w.Write<uint32_t>(at + 12, d.function);
        w.Write<uint32_t>(at + 16, d.adjustment);
        w.Call(&sub_820922B8, {registry, at, at + 4});  // VideoOutputComponent::AddRenderHandler

        // The program's passes before the race, as one that draws nothing:
        // its frame has no render handler yet (the component applies the
        // handlers added, its own among them, in the frame wait), and its
        // frame wait applies them.
        side_.BeginPass({}, false);
        side_.PassRecorded();
        w.Call(&sub_82091A58, {component_});
        w.Call(&sub_820920D8, {component_});
    }

    // The destructor wakes the render thread once more: it replays the queue
    // it replayed last again (no update swapped the queues) and ends.
    void Destroy() {
        side_.BeginPass({}, false);
        side_.PassRecorded();
        race_.world_.Call(&sub_82092268, {component_, 1});  // VideoOutputComponent::DeletingDestructor
        component_ = 0;
        side_.SetComponent(0);
    }

    // Tick 2, right after the render list's update: the render thread wakes
    // to replay the queue the update just swapped out; the main thread draws
    // once the render thread has taken its replay frame.
    void StartFrame() {
        ReplayedFrame noted;
        noted.queue = race_.W(kRenderer + kReplayQueueWord);
        for (const auto& s : rth::SubmittedIn(race_.world_.image_, noted.queue)) {
            noted.buckets.push_back(s.bucket);
            noted.nodes.push_back(s.node);
        }
        side_.BeginPass(std::move(noted));
        race_.world_.Call(&sub_82091A58, {component_});  // VideoOutputComponent::StartFrame
        side_.FrameBegun();
    }

    // Tick 16: frame pacing's frame wait, once the pass is recorded.
    void WaitForFrame() {
        side_.PassRecorded();
        race_.world_.Call(&sub_820920D8, {component_});  // VideoOutputComponent::WaitForFrame
    }

    const ReplaySettings settings_;
    EveryNativeSwitch switches_;
    RaceStartWorld race_;
    rth::PacingAndKernel pacing_;
    rth::RenderSide side_;
    std::vector<uint8_t> page0_ = std::vector<uint8_t>(4096);
    uint32_t component_ = 0;
    uint32_t next_clone_ = 0;
};

}  // namespace

std::vector<std::pair<uint32_t, uint32_t>> LogicBlocks() {
    namespace rt = race_tasks;
    namespace ri = test_support::race;
    namespace gm = game_core::game_messages;
    using test_support::race_world::kModeHeap;
    using test_support::race_world::kResult;
    // The race mode's message ring and its two counters: every pass's tick
    // posts and pumps its messages, render-only passes too.
    constexpr uint32_t kRingFirst = rt::kMessages + gm::kQueueRing;
    constexpr uint32_t kRingEnd = rt::kMessages + gm::kQueueReadCounter + 4;
    return {
        {ri::kRaceData, race_data::kSize},              // the race data
        {ri::kSaveSlot0, game_core::save_record::kSize},// save slot 0
        {kResult, kDeviceObjects - kResult},            // the tick's result and the in-race UI object
        {kModeHeap, kRingFirst},                        // the race mode, its modules' tables and words
        {kModeHeap + kRingEnd, 0x00400000u - kRingEnd},  // ... and the blocks the race allocated after it
    };
}

ReplayRun RunReplayedRace(const ReplaySettings& settings) {
    ReplayWorld world(settings);
    return world.Run();
}

}  // namespace whole_race_replay_test
