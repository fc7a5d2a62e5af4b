#include "boot_render_world.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <mutex>
#include <thread>
#include <atomic>
#include <algorithm>

#include "frame_pacing/pass_facts.h"
#include "graphics/resources/resource_header.h"
#include "guest/byte_order.h"
#include "race_boot_world.h"
#include "memory/heap_taken_hook.h"
#include "memory/heap_testing.h"
#include "records/camera_pass.h"
#include "records/game_component.h"
#include "records/handler_map.h"
#include "records/model.h"
#include "records/primitive_drawer.h"
#include "records/render_buckets.h"
#include "records/shader_objects.h"
#include "records/render_targets.h"
#include "records/save_data.h"
#include "records/scheduler.h"
#include "records/video_output_component.h"
#include "records/frame_memory.h"
#include "records/graphics_loader.h"
#include "support/compiled_shader_file.h"
#include "support/course_models.h"
#include "support/microcode_builder.h"
#include "support/part_name_tables.h"
#include "support/race_title_data.h"
#include "worker_components_world.h"

// The component's creation and the video output's lock and unlock beneath
// the suite's stand-ins (boot_world.cpp, boot_render_stand_ins.cpp).
extern "C" void __real_sub_820925A0(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8258D8C8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8258D908(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8258DD78(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_822AFA58(PPCContext& __restrict ctx, uint8_t* base);
// The video output's start of frame, which the world's notes of a pass's
// start go around.
extern "C" void __real_sub_82091A58(PPCContext& __restrict ctx, uint8_t* base);
// Device::GetRenderTarget and ::GetDepthStencilSurface beneath the suite's stand-ins.
extern "C" void __real_sub_822A3998(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_822A39E0(PPCContext& __restrict ctx, uint8_t* base);
// The targets' creations and releases beneath the boot suite's stand-ins.
extern "C" void __real_sub_8209B378(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8209BCB8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820A2F40(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8209FBC8(PPCContext& __restrict ctx, uint8_t* base);

namespace game_boot_test {
namespace {

namespace rth = test_support::render_thread;
namespace vo = game_core::video_output_component;
namespace dg = game_core::delegate;
namespace sch = game_core::scheduler;

constexpr uint32_t kCreateComponent = 0x820925A0u;  // VideoOutputComponent::Create
constexpr uint32_t kSetDefaultState = 0x822ACB90u;
constexpr uint32_t kInlineArea = kBootRenderDevice + 0x10000u, kInlineBytes = 0x10000u;
constexpr uint32_t kFrontBufferHeaders = kBootRenderDevice + 0x8000u;  // two texture headers, past the device record
// The render list component's buckets and their two queue words.
constexpr uint32_t kBuckets = kRenderList + test_support::kQueueBuckets;
constexpr uint32_t kRecordingQueueWord = 8, kReplayQueueWord = 12;
// The world's marks: the registry interface's slot 0 and its two ticks.
// Their keys are ones the program leaves free: its components tick at 0 to
// 5 (the local users 0, the save component's record names 1, the video
// output 2 and 16, the handler component 3 and 20, the housekeeping 4, the
// input 5), 7 and 8 (the application and the game component), 12 and 13
// (the job pools' records name them) and 18 (the render list). What the
// world notes at a pass's start and right after the render thread's frame
// has begun it notes around the video output's own start of frame (tick 2),
// as no key lies free before or right after it.
constexpr uint32_t kReleaseComponent = 0x83F00300u;
constexpr uint32_t kNotePass = 0x83F0030Cu, kTakeFrame = 0x83F00310u;
constexpr uint32_t kNotePassKey = 15, kTakeFrameKey = 17;
constexpr std::pair<uint32_t, uint32_t> kWorldTicks[] = {{kNotePassKey, kNotePass}, {kTakeFrameKey, kTakeFrame}};
constexpr uint32_t kStartFrame = 0x82091A58u, kStartFrameKey = 2;  // VideoOutputComponent::StartFrame
constexpr uint32_t kHandlerJob = 8;  // the handler component's deferred call: its set-up's job
constexpr uint32_t kWorldListener = 0x83F00314u, kWorldListenerKey = 29;
// The render list's graphics interface word, its withdrawal
// (RenderList::Unregister) and the listener key it registers it under.
constexpr uint32_t kRenderListGraphics = 4;
constexpr uint32_t kRenderListUnregister = 0x820989A8u, kRenderListListenerKey = 5;
// The registry interface's slots the render list's registration and
// withdrawal call (the title's table words are not known): the component's
// own AddRenderHandler and RemoveRenderHandler.
constexpr uint32_t kRegistryAdd = 1, kRegistryRemove = 2;
// The front end's set-up's car entries, and the race's cars.
constexpr uint32_t kCarScratchBytes = 0x10000u;
constexpr uint32_t kRaceCars = 7;
constexpr uint32_t kGetRenderTarget = 0x822A3998u, kGetDepthStencil = 0x822A39E0u;
constexpr uint32_t kModelEntryHook = 0x83F00B00u;  // the engine model's per-entry hook (course_models, car_models)
// The race's resource ids of the cars' slot models: slot 0's of model
// number n at kRacePartIds + kRaceIdStride * n, n = 0 .. 44.
constexpr uint32_t kRacePartIds = 11061u + 3u, kRaceIdStride = 197u, kCarModelNumbers = 45u;
constexpr uint32_t kPreDrawShaderLoad = 0x822AED18u;  // the platform's, beneath the device's indexed draw
// The boot world's quiet services that draw into targets, which run here:
// ResolveTargets::Create and ::Destroy, CameraPass::SetUpSurfaces and
// CameraPasses::ReleaseAll each behind a wrapper that notes its call;
// CameraPass::Update (the race cameras' every tick) as it is.
struct TargetService {
    uint32_t address;
    const char* name;
    PPCFunc* real;
    bool takes_a_pass;
};
constexpr TargetService kTargetServices[] = {
    {0x8209B378u, "ResolveTargets::Create", &__real_sub_8209B378, false},
    {0x8209BCB8u, "ResolveTargets::Destroy", &__real_sub_8209BCB8, false},
    {0x820A2F40u, "CameraPass::SetUpSurfaces", &__real_sub_820A2F40, true},
    {0x820A3978u, "CameraPass::Update", nullptr, true},
    {0x8209FBC8u, "CameraPasses::ReleaseAll", &__real_sub_8209FBC8, false},
};

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

class BootRenderWorld : public WorkerComponentsWorld {
public:
    explicit BootRenderWorld(const BootRenderSettings& settings) : settings_(settings) {
        pacing_.emplace(base(), memory());
        // The render list's update runs as the scheduler's tick 18, not at the pass's start.
        render_list_update_in_pass_ = false;
        // The text's start quiets the lock and unlock around the font's
        // compiles; the render side answers them (the component's for real).
        Unquiet(kLockDevice);
        Unquiet(kUnlockDevice);
        side_.emplace(fakes_, image_,
                      rth::SideSettings{.device = kBootRenderDevice,
                                        .inline_area = kInlineArea,
                                        .inline_bytes = kInlineBytes,
                                        .front_buffer_headers = kFrontBufferHeaders,
                                        .render_frame_ns = settings.render_frame_ns,
                                        .on_frame_begun = settings.on_frame_begun,
                                        .real_lock = &__real_sub_8258D8C8,
                                        .real_unlock = &__real_sub_8258D908,
                                        .real_event_set = &__real_sub_8258DD78,
                                        .real_resolve = &__real_sub_822AFA58});
        rth::WriteReplayTables(image_, ScrambledText());
        test_support::physics::WriteDeviceDefaultWords(image_, set_);
        // The component's class table (title data): its deleting destructor
        // and, in slot 1, the render loop its engine thread runs.
        Write<uint32_t>(vo::kClassTable, vo::kDeletingDestructor);
        Write<uint32_t>(vo::kClassTable + 4, vo::kRenderLoop);
        BindComponent();
        BindTicks();
        DrawIntoTargets();
        if (settings.handlers_by_member_function) InvokeMembersThroughTheTitlesThunk();
        // The job pools, the graphics loader and the handler component by
        // their own constructors: the handler component's set-up locks the
        // component's own video output and makes the post effects' resources
        // on its device; its ticks 3 and 20 are noted in the pass's order.
        if (settings.worker_components) {
            RunTheWorkerComponents({.video_output = [this] { return component_ + vo::kVideoOutput; },
                                    .delay_jobs_ms = settings.delay_jobs_ms,
                                    .load_before_going_on = true,
                                    .on_handler_tick = [this](uint32_t key) { run_.tick_order.push_back(key); }});
        }

        race_pass_limit_ = std::numeric_limits<int>::max();
        max_passes_ = 4000;
        race_pass_ = [this] {
            if (frame_pacing::GameMessages_IsRenderOnlyPass() || ++race_ticks_ != settings_.race_ticks) return;
            ended_ = true;
            PostShutDown();
        };
    }
    ~BootRenderWorld() override {
        memory::testing::OnTaken({});
        // A boot that stopped before the application released the component
        // ends its render thread here.
        if (component_ != 0) {
            side_->BeginPass({}, false);
            side_->PassRecorded();
            PPCContext ctx = ctx_;
            ctx.r3 = component_;
            ctx.r4 = 1;
            sub_82092268(ctx, base());  // VideoOutputComponent::DeletingDestructor
        }
    }

    BootRenderRun Run() {
        if (settings_.course_models) {
            drawn_first_part_ =
                test_support::course_models::FirstPartWithModels(test_support::course_models::SmallCourseModels()).bytes;
        }
        if (settings_.car_models) {
            // The slot-0 set's names (title data), and its slot model at the
            // race id of slot 0 of every model number (197n + 11061 + 3,
            // plus the cars' part parameter 0, which the world leaves 0).
            namespace tc = test_support::physics;
            const uint32_t texts = Words(std::vector<uint32_t>(tc::kPartNameBytes * tc::kSlot0PartCount / 4, 0));
            tc::WriteSlot0PartNames(image_, set_, texts);
            std::vector<std::string> names;
            for (uint32_t k = 0; k < tc::kSlot0PartCount; ++k) names.emplace_back(tc::Slot0PartName(set_, k));
            const std::vector<uint8_t> bytes =
                test_support::model_files::ModelFileBytes(test_support::course_models::CarPartModelPlan(names, settings_.car_parts_named));
            for (uint32_t n = 0; n < kCarModelNumbers; ++n) car_part_models_[kRacePartIds + kRaceIdStride * n] = bytes;
        }
        if (settings_.course_models || settings_.car_models) {
            // Slot 1 of the engine model's class table (title data), the
            // mesh recorders' per-entry hook, whose function the title's
            // class names is not known here: a mark of the world's that
            // leaves the entry's colour row and blend index as they are.
            fakes_.Bind(kModelEntryHook);
            Write<uint32_t>(::model::kEngineVtable + 4 * ::model::kSlotEntryHook, kModelEntryHook);
            // Beneath the device's indexed draw (the renderer's in the
            // library's place), the platform's pre-draw shader load, which the
            // draw runs when the device's shaders changed: a stand-in that
            // marks nothing more dirty (the renderer reads the shaders from
            // the device record).
            fakes_.BindBody(kPreDrawShaderLoad, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        }
        MountCourses();
        // The streaming thread takes its work between the logic passes: the
        // wait for it at a render-only pass's start is left out, so that the
        // loads end after the same ticks whatever the frames cost.
        fakes_.BindBody(kArchiveHold, [this](PPCContext& ctx, uint8_t* b) {
            if (frame_pacing::GameMessages_IsRenderOnlyPass()) return;
            disk_.GivePass();
            __imp__sub_8209D730(ctx, b);
        });
        if (settings_.worker_components) WriteTheFontFile();
        const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
        EXPECT_EQ(RunStartupWalk(), 0u);
        run_.main_result = static_cast<uint32_t>(RunMain());
        run_.main_thread_device_calls = side_->main_thread_device_calls();
        run_.component_released = component_ == 0 && run_.component != 0;
        run_.page_zero_untouched = Bytes(0, 0x1000) == page0;
        memory::testing::OnTaken({});
        run_.targets_at_end = Targets();
        NoteHeld();
        {
            const std::lock_guard lock(captured_lock_);
            run_.captured.assign(captured_.begin(), captured_.end());
            for (const auto& [surface, taken] : taken_by_frames_)
                run_.references[surface] = {taken, Read<uint32_t>(surface + graphics::resource_header::kReferenceCount)};
        }
        run_.story = Story();
        const WorkerRecords workers = Workers();
        run_.main_thread = workers.main_tid;
        run_.set_up_threads = workers.set_ups;
        run_.set_up_done_before_construction_returned = workers.set_up_done_before_construction_returned;
        run_.handler_block = workers.handler;
        run_.load_ended_before_handler = workers.load_ended_before_handler;
        for (const Worker& w : workers.workers)
            if (!workers.pools.empty() && w.pool == workers.pools[0]) run_.pool_a_workers.push_back(w.tid);
        for (const JobRun& job : workers.jobs)
            if (job.job == workers.handler + kHandlerJob) run_.set_up_jobs.push_back(job.tid);
        return std::move(run_);
    }

private:
    void TestBody() override {}

    // The draws into targets, as the game systems' start and shutdown and
    // the race cameras make them: ResolveTargets::Create keeps the game
    // component's interface G (component + 16) in the component word and
    // creates the 3D view's targets through G's slot 7 and slot 3 of what
    // that answers, the video output (the title's slot-7 function, the
    // video service's lookup, is not known: here an object of the world's
    // answering the component's video output in slot 3); CameraPasses::Init
    // sets each pass up with its update and its surfaces over the same video
    // output's back buffer; the race cameras update their passes every
    // tick; the shutdown releases the passes' surfaces and destroys the
    // targets. The tiling layout is title data (support/race_title_data.h).
    void DrawIntoTargets() {
        for (const TargetService& service : kTargetServices) {
            Unquiet(service.address);
            if (service.real == nullptr) continue;
            fakes_.BindBody(service.address, [this, service](PPCContext& ctx, uint8_t* b) {
                const uint32_t pass = service.takes_a_pass ? Read<uint32_t>(Low(ctx.r3) + camera_pass::kNumber) : 0;
                run_.target_calls.push_back({service.name, run_.passes.size(), ended_, pass});
                in_targets_ = true;
                service.real(ctx, b);
                in_targets_ = false;
            });
        }
        // The device's bound targets as the render thread asks for them
        // (each answered with a reference added): the buckets' capture and
        // the replayed saves of the targets.
        for (const auto& [address, real] : {std::pair{kGetRenderTarget, &__real_sub_822A3998},
                                            std::pair{kGetDepthStencil, &__real_sub_822A39E0}}) {
            fakes_.BindBody(address, [this, real](PPCContext& ctx, uint8_t* b) {
                real(ctx, b);
                if (std::this_thread::get_id() == main_thread_ || Low(ctx.r3) == 0) return;
                const std::lock_guard lock(captured_lock_);
                captured_.insert(Low(ctx.r3));
                ++taken_by_frames_[Low(ctx.r3)];
            });
        }
        // What the creations take of the native heap and of physical memory
        // (the title's surfaces' and textures' headers and data).
        memory::testing::OnTaken([this](uint32_t first, uint32_t bytes) {
            if (!in_targets_ || std::this_thread::get_id() != main_thread_) return;
            run_.taken.push_back({first, bytes, run_.target_calls.size() - 1});
        });
        test_support::race_title_data::WriteTilingLayout(
            image_, Words(std::vector<uint32_t>(test_support::race_title_data::kTilingLayoutBytes / 4, 0)));
        const uint32_t video_service =
            Object({0, 0, 0, Answering("", [this] { return component_ + vo::kVideoOutput; })});
        Write<uint32_t>(game_core::game_component::kFinalTables[4] + 4 * render_targets::kComponentVideoSlot,
                        Answering("", [video_service] { return video_service; }));
    }

    // The component by its own constructor, called by the application's
    // initialisation; right after it the device's default state, and the
    // render list's registrations.
    void BindComponent() {
        fakes_.BindBody(kCreateComponent, [this](PPCContext& ctx, uint8_t* b) {
            log_.push_back("create VideoOutput");
            const uint32_t creator = Low(ctx.r3);
            __real_sub_820925A0(ctx, b);
            const uint32_t registry = Low(ctx.r3);
            ASSERT_NE(registry, 0u);
            component_ = registry - vo::kRegistry;
            run_.component = component_;
            side_->SetComponent(component_);
            Call(&sub_822ACB90, kBootRenderDevice);  // Device::SetDefaultState
            // The render list's registrations, as its construction makes
            // them: its frame handler with the video service (the registry,
            // which the list's graphics interface G answers in slot 1) under
            // key 1; its update with the scheduler under key 18 and its
            // withdrawal as the scheduler's listener 5.
            Write<uint32_t>(vo::kRegistryTable + 4 * kRegistryAdd, vo::kAddRenderHandler);
            Write<uint32_t>(vo::kRegistryTable + 4 * kRegistryRemove, vo::kRemoveRenderHandler);
            Write<uint32_t>(kRenderList + kRenderListGraphics, Object({0, Answering("", [registry] { return registry; })}));
            const auto record = [&](uint32_t object, uint32_t function) {
                return Words({dg::kNarrowClassTable, object, function});
            };
            Call(&sub_820922B8, registry, WordHolding(rth::kRenderQueueKey), record(kRenderList, rth::kRenderQueueFrame));
            const uint32_t scheduler = Read<uint32_t>(creator);
            const auto tick = [&](uint32_t key, uint32_t object, uint32_t function) {
                Call(&sub_8209AAA8, scheduler, WordHolding(key), record(object, function));
            };
            tick(rth::kRenderListUpdateKey, kRenderList, rth::kRenderListUpdate);
            Call(&sub_8209AB48, scheduler, WordHolding(kRenderListListenerKey), record(kRenderList, kRenderListUnregister));
            if (settings_.quads_on_the_render_list)
                Call(&sub_82178B28, kBuckets, kRenderList + test_support::kQueueList);  // PrimitiveQuads::SetTargets
            if (settings_.drawer_shaders) MakeDrawerResources();
            // The world's ordering ticks, and its listener that withdraws them
            // at the shut-down, as every component withdraws its own.
            for (const auto& [key, mark] : kWorldTicks) tick(key, 0, mark);
            Call(&sub_8209AB48, scheduler, WordHolding(kWorldListenerKey), record(0, kWorldListener));
            scheduler_ = scheduler;
            ctx.r3 = registry;
        });
        // The application releases its components through slot 0 of each
        // interface it keeps: the destructor's last wake-up replays once
        // more and ends the render thread.
        Write<uint32_t>(vo::kRegistryTable, kReleaseComponent);
        fakes_.Bind(kReleaseComponent, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("release VideoOutput");
            side_->BeginPass({}, false);
            side_->PassRecorded();
            Call(&sub_82092268, Low(ctx.r3) - vo::kRegistry, ctx.r4);
            component_ = 0;
            side_->SetComponent(0);
        });
    }

    // The primitive drawer's resources (BootRenderSettings::drawer_shaders):
    // the compiled shaders in one region of physical memory, where the
    // renderer reads microcode, and the real PrimitiveDrawer::CreateResources
    // on the render list's drawer (its buckets' replay block), with the
    // world's answers to the drawer's compiles and creations in force for
    // that call alone.
    void MakeDrawerResources() {
        namespace pd = primitive_drawer;
        namespace so = shader_objects;
        constexpr uint32_t kEntries = pd::kVertexShaders + pd::kPixelShaders, kFileSpacing = 0x400;
        uint32_t region = 0;
        ASSERT_TRUE(memory()->LookupHeapByType(true, 0x10000)->AllocateRegion(kEntries * kFileSpacing, 0, 3, 3, true, &region));
        std::vector<uint32_t> files;
        for (uint32_t k = 0; k < kEntries; ++k) {
            const std::vector<uint8_t> file = test_support::CompiledShaderFile(DrawerShader(k));
            ASSERT_LE(file.size(), kFileSpacing);
            files.push_back(region + kFileSpacing * k);
            for (size_t i = 0; i < file.size(); ++i) Write<uint8_t>(files.back() + static_cast<uint32_t>(i), file[i]);
        }
        // A code buffer: slot 2 releases it (nothing to give back), slot 3
        // answers its data (its word 1).
        const uint32_t buffer_table = Words({0, 0, Handler(""), Handler("", [this](PPCContext& ctx, uint8_t*) {
                                                 ctx.r3 = Read<uint32_t>(Low(ctx.r3) + 4);
                                             })});
        shader_answer_ = [this, files, buffer_table](uint32_t function, PPCContext& ctx) {
            if (function == kCompileShader) {
                for (uint32_t k = 0; k < kEntries; ++k) {
                    const uint32_t entry =
                        k < pd::kVertexShaders ? pd::kVertexEntries + pd::kEntrySize * k
                                               : pd::kPixelEntries + pd::kEntrySize * (k - pd::kVertexShaders);
                    if (Read<uint32_t>(entry + pd::kEntrySource) != Low(ctx.r3) ||
                        Read<uint32_t>(entry + pd::kEntryLength) != Low(ctx.r4))
                        continue;
                    Write<uint32_t>(Low(ctx.r10), Words({buffer_table, files[k]}));
                    const uint32_t errors = Read<uint32_t>(Low(ctx.r1) + kCompilerNinthArgument);
                    if (errors != 0) Write<uint32_t>(errors, 0);
                    run_.drawer_compiles.push_back(k);
                    ctx.r3 = 0;
                    return true;
                }
                return false;
            }
            const auto file = std::find(files.begin(), files.end(), Low(ctx.r3));
            if (file == files.end()) return false;
            // As the shader library builds its objects: the compiled
            // shader's header read, the object set up, its microcode bound,
            // each below the creation's guest caller's frame.
            const bool vertex = function == kCreateVertexShader;
            const uint32_t header = Words({0, 0, 0, 0});
            Call(&sub_822A8568, *file, header);
            const uint32_t object = NewResource(so::kObjectSize);
            Call(vertex ? &sub_822A9FD8 : &sub_822A9EA8, object, so::kObjectSize, header);
            Call(vertex ? &sub_822A8740 : &sub_822A85B8, object, Read<uint32_t>(header + 8));
            ctx.r3 = object;
            return true;
        };
        const uint32_t block = Read<uint32_t>(kBuckets + render_buckets::kBucketsBlock);
        ASSERT_NE(block, 0u);
        Call(&sub_825A1438, block + render_buckets::kBlockDrawer);  // PrimitiveDrawer::CreateResources
        shader_answer_ = {};
        for (uint32_t k = 0; k < kEntries; ++k) {
            const uint32_t object = Read<uint32_t>(pd::kVertexShaderWords + pd::kEntrySize * k);
            run_.drawer_shaders.push_back(object);
            if (object == 0) continue;
            const bool vertex = k < pd::kVertexShaders;
            run_.drawer_microcode.emplace_back(
                Read<uint32_t>(object + (vertex ? so::kVertexMicrocode : so::kPixelMicrocode)),
                Read<uint32_t>(object + (vertex ? so::kVertexMicrocodeSize : so::kPixelMicrocodeSize)));
        }
    }

    // The drawer's compiled shader for entry k (vertex entries 0 and 1, then
    // pixel entries 0 to 4), from the shared microcode builder.
    static std::vector<uint32_t> DrawerShader(uint32_t k) {
        namespace mc = test_support::microcode;
        constexpr uint32_t kInlineFetchConstant = 95, kVertexWords = 6, kPositionExport = 62;
        constexpr uint32_t kVertexShaders = primitive_drawer::kVertexShaders;
        const auto alu = [](uint32_t op, uint32_t dest, bool exported, mc::Source a, mc::Source b, mc::Source c) {
            mc::Alu i;
            i.vector_op = op;
            i.vector_dest = dest;
            i.is_export = exported;
            i.vector_mask = "xyzw";
            i.sources[0] = a;
            i.sources[1] = b;
            i.sources[2] = c;
            return mc::Encode(i);
        };
        constexpr uint32_t kMul = 1, kMax = 2, kMad = 11;  // the vector operations used
        const auto move = [&](uint32_t dest, uint32_t from) { return alu(kMax, dest, true, mc::R(from), mc::R(from), mc::R(0)); };
        if (k < kVertexShaders) {
            // r1 = (x, y, z, 1), r2 = the colour (its bytes A R G B as
            // red, green, blue, alpha), r3 = (u, v, 0, 1).
            mc::VertexFetch position;
            position.slot = kInlineFetchConstant;
            position.stride = kVertexWords;
            position.format = 57;  // 32_32_32_FLOAT
            position.dest = 1;
            position.dest_swizzle = "xyz1";
            mc::VertexFetch colour = position;
            colour.format = 6;  // 8_8_8_8, unsigned normalized
            colour.offset = 3;
            colour.dest = 2;
            colour.dest_swizzle = "zyxw";
            mc::VertexFetch uv = position;
            uv.format = 37;  // 32_32_FLOAT
            uv.offset = 4;
            uv.dest = 3;
            uv.dest_swizzle = "xy01";
            std::vector<mc::Triple> code = {mc::Encode(position), mc::Encode(colour), mc::Encode(uv)};
            if (k == 0) {
                // The row vector times the matrix of rows c0 to c3.
                code.push_back(alu(kMad, 4, false, mc::R(1, "xxxx"), mc::C(0), mc::C(3)));
                code.push_back(alu(kMad, 4, false, mc::R(1, "yyyy"), mc::C(1), mc::R(4)));
                code.push_back(alu(kMad, kPositionExport, true, mc::R(1, "zzzz"), mc::C(2), mc::R(4)));
            } else {
                code.push_back(move(kPositionExport, 1));
            }
            code.push_back(move(0, 2));
            code.push_back(move(1, 3));
            const uint32_t alus = static_cast<uint32_t>(code.size()) - 3;
            return mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 1, .sequence = "fff"}),
                                 mc::Encode(mc::Exec{.opcode = 2, .address = 4, .sequence = std::string(alus, 'a')})},
                                code);
        }
        constexpr uint32_t kTexturedPixelShader = 2;
        if (k - kVertexShaders == kTexturedPixelShader) {
            mc::TextureFetch sample;
            sample.constant = 0;
            sample.dest = 2;
            sample.coordinate_register = 1;
            sample.coordinate_swizzle = "xyz";
            return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "fa"})},
                                {mc::Encode(sample), alu(kMul, 0, true, mc::R(2), mc::R(0), mc::R(0))});
        }
        return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {move(0, 0)});
    }

    void BindTicks() {
        fakes_.Bind(kWorldListener, [this](PPCContext& ctx, uint8_t*) {
            if (Read<uint32_t>(Low(ctx.r5)) != sch::kMessageShutDown) return;
            const uint32_t scheduler = Low(ctx.r4);
            for (const auto& [key, mark] : kWorldTicks) Call(&sub_8209AB08, scheduler, WordHolding(key));
            Call(&sub_8209ABA8, scheduler, WordHolding(kWorldListenerKey));
        });
        fakes_.BindBody(kStartFrame, [this](PPCContext& ctx, uint8_t* b) {
            NoteFrame();
            __real_sub_82091A58(ctx, b);
            side_->FrameBegun();
            run_.tick_order.push_back(kStartFrameKey);
        });
        fakes_.Bind(kNotePass, [this](PPCContext&, uint8_t*) {
            run_.tick_order.push_back(kNotePassKey);
            pass_.in_race = race_ != 0;
            pass_.frame_memory_index = Read<uint32_t>(frame_memory::kFrameIndex);
            pass_.queue = Read<uint32_t>(kBuckets + kRecordingQueueWord);
            for (const auto& s : rth::SubmittedIn(image_, pass_.queue)) {
                pass_.buckets.push_back(s.bucket);
                pass_.nodes.push_back(s.node);
            }
            if (race_ != 0)
                for (const uint32_t table : rt::kTaskTables) pass_.states.push_back(Read<uint32_t>(race_ + rt::StateWord(table)));
            side_->PassRecorded();
        });
        fakes_.Bind(kTakeFrame, [this](PPCContext&, uint8_t*) {
            run_.tick_order.push_back(kTakeFrameKey);
            run_.frames.push_back(side_->TakeFrame());
            if (pass_.in_race && run_.targets_in_race.pass_surfaces.empty()) {
                run_.targets_in_race = Targets();
                const uint32_t loader = Workers().loader;
                if (loader != 0) run_.loaded_bytes = Read<uint32_t>(loader + game_core::graphics_loader::kFileBytes);
            }
            if (pass_.in_race && pass_.logic && pass_.before_end) {
                const auto blocks = LogicBlocks();
                run_.logic_blocks.clear();
                for (const auto& block : blocks) run_.logic_blocks.push_back(block.first);
                pass_.memory = static_cast<int>(run_.logic_memory.size());
                run_.logic_memory.push_back(rth::HashBlocks(base(), blocks, {}));
            }
            run_.passes.push_back(std::move(pass_));
            pass_ = {};
        });
    }

    // A pass's start, on the way into the video output's start of frame:
    // the pass's kind and number, and the queue the render thread is about
    // to replay.
    void NoteFrame() {
        if (run_.ticks.empty()) NoteTicks();
        pass_ = {};
        pass_.logic = !frame_pacing::GameMessages_IsRenderOnlyPass();
        pass_.number = frame_pacing::GameMessages_PassNumber();
        pass_.before_end = !ended_;
        ReplayedFrame noted;
        noted.queue = Read<uint32_t>(kBuckets + kReplayQueueWord);
        for (const auto& s : rth::SubmittedIn(image_, noted.queue)) {
            noted.buckets.push_back(s.bucket);
            noted.nodes.push_back(s.node);
        }
        pass_.replays = !Entries(component_ + vo::kRenderHandlers).empty();
        side_->BeginPass(std::move(noted), pass_.replays);
    }

    void NoteTicks() {
        for (const auto& [key, function] : Entries(scheduler_ + sch::kTickHandlers)) run_.ticks.emplace_back(key, function);
    }

    // The logic's records: the race data, save slot 0, the cars the front
    // end's set-up made, the race mode and its modules (but for the mode's
    // message ring, which every pass's tick posts to and pumps, render-only
    // passes too), the race object, the race progress, the vehicles with
    // their bodies and the AI drivers. The drawing's objects (the scene's
    // screen objects, the UI's movies, the text) are not among them: a
    // render-only pass draws them. A record not made yet is an empty block.
    std::vector<std::pair<uint32_t, uint32_t>> LogicBlocks() const {
        namespace rfv = ::race_flow::vehicle;
        namespace rfa = ::race_flow::ai_driver;
        constexpr uint32_t kRingFirst = rt::kMessages + gm::kQueueRing;
        constexpr uint32_t kRingEnd = rt::kMessages + gm::kQueueReadCounter + 4;
        const auto at = [&](uint32_t word, uint32_t bytes) {
            const uint32_t record = Read<uint32_t>(word);
            return std::pair{record, record == 0 ? 0u : bytes};
        };
        std::vector<std::pair<uint32_t, uint32_t>> blocks = {
            at(race_data::kPointer, race_data::kSize),
            at(test_support::race::kSaveDataTable, game_core::save_record::kSize),
            {kCarScratch, kCarScratchBytes},
            {race_, kRingFirst},
            {race_ + kRingEnd, rt::kSize - kRingEnd},
            at(race_object::kPointer, race_object::kSize),
            at(rt::kRaceProgressWord, race_progress::kSize),
            at(rfa::kTableWord, kRaceCars * rfa::kSize),
        };
        const uint32_t vehicles = Read<uint32_t>(rfv::kTableWord);
        blocks.emplace_back(vehicles, vehicles == 0 ? 0u : kRaceCars * rfv::kSize);
        for (uint32_t v = 0; v < kRaceCars; ++v) {
            const uint32_t body = vehicles == 0 ? 0 : Read<uint32_t>(vehicles + rfv::kSize * v + car_physics::vehicle_record::kBody);
            blocks.emplace_back(body, body == 0 ? 0u : car_physics::rigid_body::kSize);
        }
        return blocks;
    }

    // The targets' records as they stand.
    BootTargets Targets() const {
        BootTargets t;
        t.component_word = Read<uint32_t>(render_targets::kResolveComponent);
        t.resolve_targets = Read<uint32_t>(render_targets::kResolveTargets);
        for (uint32_t w = 0; t.resolve_targets != 0 && w < render_targets::kRecordSize; w += 4)
            t.record.push_back(Read<uint32_t>(t.resolve_targets + w));
        for (const uint32_t word : camera_passes::kTargetWords) t.render_targets.push_back(Read<uint32_t>(word));
        for (uint32_t n = 0; n < camera_pass::kCount; ++n)
            t.pass_surfaces.emplace_back(Read<uint32_t>(camera_pass::Pass(n) + camera_pass::kColourSurface),
                                         Read<uint32_t>(camera_pass::Pass(n) + camera_pass::kDepthSurface));
        return t;
    }

    // Which of the ranges the targets took are physical memory, and which
    // the native heap or the physical memory still holds.
    void NoteHeld() {
        const auto free_ranges = memory::testing::FreeRanges();
        for (TakenRange& range : run_.taken) {
            const kivo::memory::BaseHeap* heap = memory()->LookupHeap(range.first);
            uint32_t size = 0, protect = 0;
            range.physical = heap != nullptr && heap->is_physical();
            range.held = range.physical ? heap->QueryRegion(range.first, &size, &protect)
                                        : std::none_of(free_ranges.begin(), free_ranges.end(), [&](const auto& r) {
                                              return range.first - r.first < r.second &&
                                                     uint64_t{range.first - r.first} + range.bytes <= r.second;
                                          });
        }
    }

    std::mutex captured_lock_;
    std::set<uint32_t> captured_;  // the targets the render thread's frames took a reference to
    std::map<uint32_t, uint32_t> taken_by_frames_;  // ... and how many references each
    std::atomic<bool> in_targets_{false};  // a creation or release of the targets runs (on the main thread)
    const std::thread::id main_thread_ = std::this_thread::get_id();
    const BootRenderSettings settings_;
    std::optional<rth::PacingAndKernel> pacing_;
    std::optional<rth::RenderSide> side_;
    uint32_t component_ = 0;
    uint32_t scheduler_ = 0;
    uint32_t race_ticks_ = 0;
    bool ended_ = false;  // the test has posted the shut-down
    BootRenderPass pass_;
    BootRenderRun run_;
};

}  // namespace

BootRenderRun RunBootRenderRace(const BootRenderSettings& settings) {
    BootRenderWorld world(settings);
    return world.Run();
}

}  // namespace game_boot_test
