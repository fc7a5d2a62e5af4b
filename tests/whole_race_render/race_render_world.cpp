#include "race_render_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "base/hash64.h"
#include "command_list/render_commands.h"
#include "engine_sync/kernel_link.h"
#include "frame_pacing/fake_clock.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/pass_facts.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/video_output/record.h"
#include "graphics/video_output/test_access.h"
#include "guest/indirect_call.h"
#include "hooks/boot_hooks.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "records/camera_pass.h"
#include "records/model.h"
#include "records/handler_map.h"
#include "records/primitive_drawer.h"
#include "records/primitive_quads.h"
#include "records/video_output_component.h"
#include "render_frame/frame_world.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace whole_race_render_test {

namespace rf = render_frame_test;
namespace cl = command_list;
namespace cp = camera_pass;
namespace pd = primitive_drawer;
namespace pq = primitive_quads;
namespace vo = game_core::video_output_component;
namespace dg = game_core::delegate;
using test_support::kScratch;

namespace {

// The world's stand-ins, at addresses of no guest function.
constexpr uint32_t kDelegateDelete = 0x83F00120u;
constexpr uint32_t kDelegateInvoke = 0x83F00124u;
constexpr uint32_t kDelegateClone = 0x83F00128u;
constexpr uint32_t kSchedulerSlots = 0x83F00130u;  // slots 1 to 4, 4 bytes apart
constexpr uint32_t kRegistryVideoOutput = 0x83F00140u;
constexpr uint32_t kRenderObserver = 0x83F00144u;
constexpr uint32_t kDrawerSlot0 = 0x83F00148u;
constexpr uint32_t kKeptSlots = 0x83F0014Cu;  // a kept draw object's slots 0 to 3, 4 bytes apart

// The world's records beyond the frame world's.
constexpr uint32_t kObjects = kScratch + 0x05000000u;        // the scheduler, its table, the argument record
constexpr uint32_t kDelegateArena = kScratch + 0x05100000u;  // the delegates' clones
constexpr uint32_t kBatches = kScratch + 0x05200000u;        // the batch forms, 0x100 apart
constexpr uint32_t kTopBatch = 0u - pq::kTriangleFormSize;   // the last model's form ends at 2^32
constexpr uint32_t kComponentArena = kScratch + 0x05300000u;  // operator new by address
constexpr uint32_t kOperatorNewCall = 0x825A6880u;
constexpr uint32_t kFreeCall = 0x825A9B58u;
constexpr uint32_t kApplicationInterface = kScratch + 0x05000404u;
constexpr uint32_t kRenderQueueKey = 1;   // the render list's frame handler
constexpr uint32_t kObserverKey = 4;      // between the resolve (3) and the present (5)
constexpr uint32_t kRenderQueueFrame = 0x82098940u;
constexpr uint32_t kMessageWord = kObjects + 0x500;       // the message the scheduler broadcasts
constexpr uint32_t kMessageShutDown = 1;
constexpr uint32_t kKeptTable = kObjects + 0x600;         // the kept draw objects' class table
constexpr uint32_t kKeptObjects = kScratch + 0x05380000u;  // one 16-byte object per drawing pass
constexpr uint32_t kKeptObjectsMost = 0x1000;
constexpr uint32_t kKeptCount = 4;                        // an object's count word
constexpr uint32_t kFenceBucket = 25;                     // the bucket of the waits (0x8296B904)
constexpr uint32_t kPartDraw = 0x82591798u;               // command 22's list-form executor
constexpr uint32_t kThreadHandleWord = vo::kThread + 4;  // the engine thread record's kernel handle
constexpr uint32_t kDeviceLock = graphics::video_output::record::kDeviceLock;
constexpr uint32_t kDeviceLockBytes = graphics::video_output::record::kFlagBytes - kDeviceLock;

// The translated functions this world reaches by address, beyond the frame world's.
struct Placed {
    uint32_t address;
    PPCFunc* host;
};
const Placed kPlaced[] = {
    {vo::kRenderLoop, &sub_82091EF8},  {vo::kResolveFrontBufferHandler, &sub_82091BC0},
    {vo::kPresentHandler, &sub_82091A60}, {vo::kStartFrame, &sub_82091A58},
    {vo::kWaitForFrame, &sub_820920D8}, {vo::kOnMessage, &sub_82091DC0},
    {0x8258DE50u, &sub_8258DE50},       {kRenderQueueFrame, &sub_82098940},
    {0x8258D958u, &sub_8258D958},       {0x8258F0F0u, &sub_8258F0F0},
    {0x8258E958u, &sub_8258E958},       {0x8258E8E8u, &sub_8258E8E8},
    {0x8258F5C0u, &sub_8258F5C0},       {0x822A3998u, &sub_822A3998},
    {0x822A39E0u, &sub_822A39E0},       {kPartDraw, &sub_82591798},
};
// The slot-form executors of the batches' commands.
const struct {
    cl::CommandId id;
    uint32_t address;
} kSlotExecutors[] = {
    {cl::CommandId::kShaderConstants, 0x8258F0F0u},
    {cl::CommandId::kDrawerShaders, 0x8258E958u},
    {cl::CommandId::kVertexData, 0x8258E8E8u},
    {cl::CommandId::kDrawerDraw, 0x8258F5C0u},
};

// The projection every tick shares, as a course camera has one.
constexpr std::array<float, 16> kProjectionMatrix = {1.5f, 0, 0, 0, 0, 2.0f, 0, 0,
                                                     0, 0, 1.001f, 1, 0, 0, -0.1001f, 0};

void WriteMatrix(const test_support::GuestImage& image, uint32_t at, const std::array<float, 16>& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(at + 4 * k, m[k]);
}

// Points of a model's triangle and their colours, distinct per model, and
// the first vertex word the drawer copies of each (its x).
constexpr float kPoint[3][3] = {{-1.0f, 0.0f, 0.5f}, {1.0f, 0.25f, 0.5f}, {0.0f, 1.5f, 0.75f}};

}  // namespace

uint32_t ModelBatch(uint32_t model) { return model + 1 == kModels ? kTopBatch : kBatches + 0x100 * model; }
uint32_t MarkerBatch() { return kBatches + 0x100 * kModels; }
uint32_t ModelBucket(uint32_t model) { return 10 + 7 * model; }
uint32_t ScenePass() { return cp::kPasses; }

Eye EyeAt(uint32_t tick) {
    return {0.5f * static_cast<float>(tick), 2.0f, -10.0f + 0.25f * static_cast<float>(tick)};
}

std::array<float, 16> ViewProjectionOf(const Eye& eye) {
    // The view of an unturned camera: the identity with -eye in its last row.
    std::array<double, 16> view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye.x, -eye.y, -eye.z, 1};
    std::array<float, 16> product{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += view[4 * i + k] * static_cast<double>(kProjectionMatrix[4 * k + j]);
            product[4 * i + j] = static_cast<float>(sum);
        }
    }
    return product;
}

namespace {

void ResetPacing() {
    frame_pacing::ResetPassFactsForTesting();
    frame_pacing::ResetFramePacerForTesting();
    native::Renderer_ResetPassKindsForTesting();
    hooks::ResetBootStateForTesting();
    interpolation::DrawState::Get().ResetForTesting();
}

class RaceWorld : private EveryNativeSwitch, public rf::FrameWorld {
public:
    explicit RaceWorld(const RaceSettings& settings)
        : EveryNativeSwitch(settings.native), settings_(settings) {
        ResetPacing();
        saved_max_fps_ = FLAGS_max_fps_storage_().get();
        FLAGS_max_fps_storage_().set(settings.max_fps);
        // The frame world made its own video output natively; the
        // component's follows the run's switch from its construction on.
        FLAGS_native_video_output_storage_().set(settings.native);
        graphics::video_output::test_access::RereadSwitch();

        memory_ = kivo::memory::Memory::CreateOver(base());
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
        engine_sync::UseKernelForHostThreads(kernel_.get());

        BindStandIns();
        for (const Placed& p : kPlaced) image_.PlaceInLookupTable(p.address, p.host);
        for (const auto& e : kSlotExecutors)
            image_.Write<uint32_t>(cl::kSlotFormExecutors + 4 * static_cast<uint32_t>(e.id), e.address);
        image_.Write<uint32_t>(cl::kListFormExecutors + 4 * static_cast<uint32_t>(cl::CommandId::kPartDraw), kPartDraw);
        image_.Write<uint32_t>(model::kBucketBlendWait, kFenceBucket);
        for (uint32_t slot = 0; slot < 4; ++slot) image_.Write<uint32_t>(kKeptTable + 4 * slot, kKeptSlots + 4 * slot);
        image_.Write<uint32_t>(vo::kClassTable, vo::kDeletingDestructor);
        image_.Write<uint32_t>(vo::kClassTable + 4, vo::kRenderLoop);
        image_.Write<uint32_t>(vo::kRegistryTable + 4 * 3, kRegistryVideoOutput);
        image_.Write<uint32_t>(pd::kTable, kDrawerSlot0);

        // The primitive recorders' targets (as PrimitiveQuads::SetTargets
        // leaves them) and the title's words they read.
        image_.Write<uint32_t>(pq::kList, rf::kList);
        image_.Write<uint32_t>(pq::kBuckets, rf::kSet);
        using test_support::physics::ConstantSet;
        test_support::physics::WriteTitleWord(image_, pq::kQuadDepthWord, ConstantSet::kScrambled);
        test_support::physics::WriteTitleWord(image_, pq::kSubmitDepthWord, ConstantSet::kScrambled);
        WriteScene();

        // The component, built by its constructor: its engine thread starts
        // in the render loop.
        const uint32_t scheduler = kObjects, scheduler_table = kObjects + 0x100, record = kObjects + 0x200;
        image_.Write<uint32_t>(scheduler, scheduler_table);
        for (uint32_t slot = 1; slot <= 4; ++slot)
            image_.Write<uint32_t>(scheduler_table + 4 * slot, kSchedulerSlots + 4 * (slot - 1));
        image_.Write<uint32_t>(record, scheduler);
        image_.Write<uint32_t>(record + 4, kApplicationInterface);
        PPCContext ctx = MainContext();
        ctx.r3 = record;
        sub_820925A0(ctx, base());  // VideoOutputComponent::Create
        const uint32_t registry = static_cast<uint32_t>(ctx.r3);
        EXPECT_NE(registry, 0u);
        component_ = registry - vo::kRegistry;

        // The render list's frame handler (its narrow delegate), then the
        // world's observer of each render frame.
        AddRenderHandler(kRenderQueueKey, {dg::kNarrowClassTable, rf::kQueue, kRenderQueueFrame});
        AddRenderHandler(kObserverKey, {dg::kWideClassTable, 0, kRenderObserver, 0});
    }

    ~RaceWorld() {
        if (component_ != 0) Destroy();
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
        memory_.reset();
        FLAGS_max_fps_storage_().set(saved_max_fps_);
        FLAGS_native_video_output_storage_().set(true);
        graphics::video_output::test_access::RereadSwitch();
        ResetPacing();
    }

    RaceRun Run() {
        RaceRun run;
        run.native_switches = static_cast<uint32_t>(count());
        uint32_t tick = 0;
        for (;;) {
            const bool render_only = frame_pacing::GameMessages_IsRenderOnlyPass();
            if (!render_only && tick == settings_.ticks) {
                // A closing pass that draws nothing hands the last pass's
                // list over.
                PassWithoutDraw(run);
                if (settings_.shutdown_message) ShutDownAsTheSchedulerDoes(run);
                break;
            }
            if (!render_only) MoveScene(++tick);  // the logic

            PassSeen pass{frame_pacing::GameMessages_PassNumber(), !render_only, tick, 0};
            ForgetInlineDraws();
            Call(&sub_820988C8, rf::kQueue);  // RenderList::BeginUpdate: the buckets' queues swap
            Call(&sub_82589A78, 0);           // FrameMemory::BeginFrame
            StartFrame();  // tick 2: the render thread replays the last pass's list

            interpolation::BlendState_BeforeDraw(base(), render_only);
            pass.amount = interpolation::BlendState_Amount();
            frame_pacing::GameMessages_NoteRaceDraw();
            DrawScene();
            if (settings_.kept_objects) RecordKeptObject(run, pass.pass);
            interpolation::BlendState_AfterDraw(base());
            EndDraw();

            Call(&sub_820920D8, component_);  // tick 16: frame pacing's frame wait
            run.passes.push_back(pass);
            run.frames.push_back(TakeFrame());
            if (!render_only) {
                run.logic_memory.push_back(HashUsedMemory());
                run.scene_after_tick.push_back(SceneBytes());
            }
        }
        // The destructor wakes the render thread once more: it replays the
        // queue it replayed last again (no update swapped the queues) and ends.
        {
            std::lock_guard lock(frame_mutex_);
            ++frames_started_;
        }
        EndDraw();
        const size_t released_before = released_.size();
        Destroy();
        run.released_at_destruction.assign(released_.begin() + static_cast<std::ptrdiff_t>(released_before),
                                           released_.end());
        for (uint32_t object : run.kept_objects) run.kept_counts.push_back(image_.Read<uint32_t>(object + kKeptCount));
        run.releases_asked_with_one = releases_asked_with_one_;
        run.page_zero_untouched = std::all_of(base(), base() + 4096, [](uint8_t b) { return b == 0; });
        return run;
    }

private:
    struct Delegate {
        uint32_t table, object, function, adjustment = 0;
    };

    void Call(PPCFunc* function, uint32_t r3) {
        PPCContext ctx = MainContext();
        ctx.r3 = r3;
        function(ctx, base());
    }

    void StartFrame() {
        {
            std::lock_guard lock(frame_mutex_);
            ++frames_started_;
        }
        Call(&sub_82091A58, component_);
    }

    void EndDraw() {
        {
            std::lock_guard lock(frame_mutex_);
            ++draws_ended_;
        }
        draw_ended_.notify_all();
    }

    void AddRenderHandler(uint32_t key, const Delegate& d) {
        const uint32_t at = kObjects + 0x300 + 0x20 * key;
        image_.Write<uint32_t>(at, key);
        image_.Write<uint32_t>(at + 4, d.table);
        image_.Write<uint32_t>(at + 8, d.object);
        image_.Write<uint32_t>(at + 12, d.function);
        image_.Write<uint32_t>(at + 16, d.adjustment);
        PPCContext ctx = MainContext();
        ctx.r3 = component_ + vo::kRegistry;
        ctx.r4 = at;
        ctx.r5 = at + 4;
        sub_820922B8(ctx, base());  // VideoOutputComponent::AddRenderHandler
    }

    // The draw's wait for a queued computation: command 22 keeping a draw
    // object of the pass's own, its count word at 1.
    void RecordKeptObject(RaceRun& run, uint64_t pass) {
        const uint32_t object = kKeptObjects + 16 * static_cast<uint32_t>(run.kept_objects.size());
        ASSERT_LT(object + 16, kKeptObjects + kKeptObjectsMost);
        image_.Write<uint32_t>(object, kKeptTable);
        image_.Write<uint32_t>(object + kKeptCount, 1);
        image_.Write<uint32_t>(object + 8, static_cast<uint32_t>(pass));
        run.kept_objects.push_back(object);
        PPCContext ctx = MainContext();
        ctx.r3 = 0;
        ctx.r4 = object;
        sub_82594E88(ctx, base());  // Model::RecordBlendFence
    }

    // Message 1 as the scheduler broadcasts it after the pass whose quit
    // query answered yes (the component releases its render handlers at
    // once), then the pass that still runs the remaining ticks once.
    void ShutDownAsTheSchedulerDoes(RaceRun& run) {
        image_.Write<uint32_t>(kMessageWord, kMessageShutDown);
        PPCContext ctx = MainContext();
        ctx.r3 = component_;
        ctx.r4 = kObjects;
        ctx.r5 = kMessageWord;
        sub_82091DC0(ctx, base());  // VideoOutputComponent::OnMessage
        PassWithoutDraw(run);
    }

    // A pass whose draw records nothing: the update, the frame start, the
    // frame wait; the frame it handed over is noted.
    void PassWithoutDraw(RaceRun& run) {
        ForgetInlineDraws();
        Call(&sub_820988C8, rf::kQueue);
        Call(&sub_82589A78, 0);
        StartFrame();
        EndDraw();
        Call(&sub_820920D8, component_);
        run.frames.push_back(TakeFrame());
    }

    void Destroy() {
        PPCContext ctx = MainContext();
        ctx.r3 = component_;
        ctx.r4 = 1;
        sub_82092268(ctx, base());
        component_ = 0;
    }

    void BindStandIns() {
        // The title's allocators as the component's code calls them (by
        // address): blocks one after another; releases do nothing.
        fakes_.Bind(kOperatorNewCall, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = kComponentArena + next_block_;
            next_block_ += (size + 15) & ~15u;
        });
        fakes_.Bind(kFreeCall);
        // The scheduler's registration slots: the passes call the ticks.
        for (uint32_t slot = 0; slot < 4; ++slot) fakes_.Bind(kSchedulerSlots + 4 * slot);
        // The delegate classes: slot 0 deletes, slot 1 calls the member
        // function on the object with r4 and r5 as given, slot 2 clones.
        for (uint32_t table : {dg::kWideClassTable, dg::kNarrowClassTable}) {
            image_.Write<uint32_t>(table + 4 * dg::kSlotDelete, kDelegateDelete);
            image_.Write<uint32_t>(table + 4 * dg::kSlotInvoke, kDelegateInvoke);
            image_.Write<uint32_t>(table + 4 * dg::kSlotClone, kDelegateClone);
        }
        fakes_.Bind(kDelegateDelete);
        fakes_.Bind(kDelegateInvoke, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t d = static_cast<uint32_t>(ctx.r3);
            const uint32_t function = guest::load_be<uint32_t>(base, d + dg::kFunction);
            ctx.r3 = guest::load_be<uint32_t>(base, d + dg::kObject);
            ctx.ctr = function;
            guest::CallIndirect(ctx, base, function);
        });
        fakes_.Bind(kDelegateClone, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t source = static_cast<uint32_t>(ctx.r3);
            const uint32_t size = guest::load_be<uint32_t>(base, source) == dg::kWideClassTable ? dg::kWideClassSize
                                                                                             : dg::kNarrowClassSize;
            const uint32_t copy = kDelegateArena + next_clone_;
            next_clone_ += 16;
            for (uint32_t i = 0; i < size; i += 4)
                guest::store_be<uint32_t>(base, copy + i, guest::load_be<uint32_t>(base, source + i));
            ctx.r3 = copy;
        });
        // The drawer's slot 0, which the buckets' capture calls with the
        // device each frame (the title's table word is not known; the
        // drawer's resources are as their creation left them).
        fakes_.Bind(kDrawerSlot0);
        // A kept draw object: slot 0 (the deleting position, asked with 1)
        // lowers its count word and notes the release; slot 1 prepares,
        // slot 2 answers 0 (not skipped), slot 3 finishes.
        fakes_.Bind(kKeptSlots, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t object = static_cast<uint32_t>(ctx.r3);
            guest::store_be<uint32_t>(base, object + kKeptCount, guest::load_be<uint32_t>(base, object + kKeptCount) - 1);
            std::lock_guard lock(frame_mutex_);
            if (static_cast<uint32_t>(ctx.r4) != 1) releases_asked_with_one_ = false;
            frame_.released.push_back(object);
            released_.push_back(object);
        });
        fakes_.Bind(kKeptSlots + 4);
        fakes_.Bind(kKeptSlots + 8, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes_.Bind(kKeptSlots + 12);
        // The registry interface's slot 3 answers the component's video output.
        fakes_.Bind(kRegistryVideoOutput, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint32_t>(ctx.r3) - vo::kRegistry + vo::kVideoOutput;
        });
        // The render thread's observer: the pass kind its list was paired
        // with, and the frame's cost on the pacing clock. It waits for the
        // end of the draw of the pass that woke the render thread (a render
        // thread slower than the main thread's draw), so the clock moves
        // while the main thread is in its frame wait, at one point of every
        // pass whatever the threads' timing.
        fakes_.Bind(kRenderObserver, [this](PPCContext&, uint8_t*) {
            std::unique_lock lock(frame_mutex_);
            draw_ended_.wait(lock, [this] { return draws_ended_ == frames_started_; });
            frame_.has_kind = true;
            frame_.off_main = std::this_thread::get_id() != main_thread_;
            frame_.logic = native::Renderer_ReplayingLogicList();
            frame_.pass = native::Renderer_ReplayingPass();
            frame_pacing_test::FakeClock::Advance(settings_.render_frame_ns);
        });
        // The platform beneath the device: its creation, the front-buffer
        // resolve and the device call after it, the present, the device's
        // destruction and the video output's.
        fakes_.BindBody(0x8258D568u, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 140, rf::kDevice);
            ctx.r3 = rf::kDevice;
        });
        for (uint32_t platform : {0x8258D998u, 0x8229F1B0u, 0x8258DC58u, 0x8258DBA8u, 0x8258D490u})
            fakes_.BindBody(platform);
    }

    void WriteScene() {
        WriteMatrix(image_, ScenePass() + cp::kProjection, kProjectionMatrix);
        const uint32_t forms[] = {ModelBatch(0), ModelBatch(1), ModelBatch(2), MarkerBatch()};
        for (uint32_t m = 0; m < 4; ++m) {
            const uint32_t form = forms[m];
            image_.Write<uint32_t>(form + pq::kKind, 0);
            for (uint32_t i = 0; i < 3; ++i) {
                const uint32_t point = form + pq::kTrianglePoints + pq::kPointSize * i;
                image_.Write<float>(point + 0, kPoint[i][0] + 0.125f * static_cast<float>(m));
                image_.Write<float>(point + 4, kPoint[i][1]);
                image_.Write<float>(point + 8, kPoint[i][2]);
                image_.Write<float>(point + 12, 1.0f);
                const uint32_t colour = form + pq::kTriangleColours + pq::kColourSize * i;
                image_.Write<uint32_t>(colour + pq::kColourRed, 0x40 * m + i);
                image_.Write<uint32_t>(colour + pq::kColourGreen, 0x80);
                image_.Write<uint32_t>(colour + pq::kColourBlue, 0x20 * i);
                image_.Write<uint32_t>(colour + pq::kColourAlpha, 0xFF);
            }
        }
        WriteMatrix(image_, MarkerBatch() + pq::kWorldMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }

    // One logic tick of the scene: the camera moves on, each model turns
    // about its upright axis and moves forward.
    void MoveScene(uint32_t tick) {
        const Eye eye = EyeAt(tick);
        const uint32_t pass = ScenePass();
        WriteMatrix(image_, pass + cp::kView, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye.x, -eye.y, -eye.z, 1});
        PPCContext ctx = MainContext();
        ctx.r3 = pass + cp::kViewProjection;
        ctx.r4 = pass + cp::kView;
        ctx.r5 = pass + cp::kProjection;
        sub_8209BD50(ctx, base());  // Matrix::Multiply
        const float look[3][3] = {{eye.x, eye.y, eye.z}, {eye.x, eye.y, eye.z + 1.0f}, {0.0f, 1.0f, 0.0f}};
        const uint32_t at[3] = {cp::kEye, cp::kTarget, cp::kUp};
        for (uint32_t v = 0; v < 3; ++v)
            for (uint32_t c = 0; c < 3; ++c) image_.Write<float>(pass + at[v] + 4 * c, look[v][c]);

        for (uint32_t m = 0; m < kModels; ++m) {
            const float angle = 0.15f * static_cast<float>((m + 1) * tick);
            const float c = std::cos(angle), s = std::sin(angle);
            const float x = 3.0f * static_cast<float>(m) - 3.0f, z = 6.0f + 0.2f * static_cast<float>(tick);
            WriteMatrix(image_, ModelBatch(m) + pq::kWorldMatrix, {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, 0, z, 1});
        }
    }

    // The draw: each model's triangle in its bucket, then the camera marker.
    void DrawScene() {
        for (uint32_t m = 0; m <= kModels; ++m) {
            PPCContext ctx = MainContext();
            ctx.r3 = m < kModels ? ModelBatch(m) : MarkerBatch();
            ctx.r4 = ScenePass();
            ctx.r5 = m < kModels ? ModelBucket(m) : kMarkerBucket;
            sub_8217C370(ctx, base());  // PrimitiveBatch::RecordTriangle
        }
    }

    FrameSeen TakeFrame() {
        FrameSeen seen;
        {
            std::lock_guard lock(frame_mutex_);
            seen = std::exchange(frame_, FrameSeen{});
        }
        seen.device.assign(base() + rf::kDevice, base() + rf::kDevice + graphics::device_state::kDeviceRecordSize);
        seen.draws = InlineDraws();
        return seen;
    }

    // The guest memory the world uses, block by block (UsedMemoryBlocks),
    // each hashed with two kinds of words zeroed: those that hold the
    // kernel's handles, which count up through the process (a second run
    // gets others), and the 40 bytes of the video output's device lock, the
    // engine's semaphore, which the native video output keeps on the host
    // (with native_video_output its guest bytes stay zero).
    std::vector<uint64_t> HashUsedMemory() const {
        const MemoryBlock left_out[] = {{rf::kRenderEvent, 4},
                                        {rf::kDoneEvent, 4},
                                        {component_ + kThreadHandleWord, 4},
                                        {component_ + vo::kStartFrameEvent, 4},
                                        {component_ + vo::kFrameDoneEvent, 4},
                                        {component_ + vo::kVideoOutput + kDeviceLock, kDeviceLockBytes}};
        std::vector<uint64_t> hashes;
        std::vector<uint8_t> bytes;
        for (const MemoryBlock& b : UsedMemoryBlocks()) {
            bytes.assign(base() + b.address, base() + b.address + b.bytes);
            for (const MemoryBlock& out : left_out)
                for (uint32_t k = 0; k < out.bytes; ++k)
                    if (out.address + k - b.address < b.bytes) bytes[out.address + k - b.address] = 0;
            hashes.push_back(base::Hash64(bytes));
        }
        return hashes;
    }

    // The scene's records: the camera pass, the models' forms.
    std::vector<uint8_t> SceneBytes() const {
        std::vector<uint8_t> bytes(base() + ScenePass(), base() + ScenePass() + cp::kRecordSize);
        for (uint32_t m = 0; m < kModels; ++m)
            bytes.insert(bytes.end(), base() + ModelBatch(m), base() + ModelBatch(m) + pq::kTriangleFormSize);
        return bytes;
    }

    RaceSettings settings_;
    int32_t saved_max_fps_ = 0;
    test_support::ScopedSwitch interpolate_{FLAGS_interpolate_draw_state_storage_(), true};
    test_support::ScopedSwitch blend_{FLAGS_blend_while_drawing_storage_(), true};
    frame_pacing_test::FakeClock clock_;
    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
    uint32_t component_ = 0;
    uint32_t next_clone_ = 0;
    uint32_t next_block_ = 0;
    const std::thread::id main_thread_ = std::this_thread::get_id();
    std::mutex frame_mutex_;
    std::condition_variable draw_ended_;
    uint64_t frames_started_ = 0;  // start-frame wake-ups given
    uint64_t draws_ended_ = 0;     // draws of those passes ended
    FrameSeen frame_;
    std::vector<uint32_t> released_;  // every kept object's release, in order
    bool releases_asked_with_one_ = true;
};

}  // namespace

std::vector<MemoryBlock> UsedMemoryBlocks() {
    // The title's image, the scratch records (lists, buckets, device, heaps,
    // scene) in 64 KiB blocks, the live part of the main guest stack and the
    // top page.
    std::vector<MemoryBlock> blocks;
    constexpr uint32_t kBlock = 0x10000;
    for (uint32_t at = 0x82000000u; at < 0x83000000u; at += kBlock) blocks.push_back({at, kBlock});
    for (uint32_t at = kScratch; at < kScratch + 0x05400000u; at += kBlock) blocks.push_back({at, kBlock});
    blocks.push_back({test_support::kStackTop - 0x100, 0x100});
    blocks.push_back({0xFFFFF000u, 0x1000});
    return blocks;
}

RaceRun RunRace(const RaceSettings& settings) {
    RaceWorld world(settings);
    return world.Run();
}

}  // namespace whole_race_render_test
