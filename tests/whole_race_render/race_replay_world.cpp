#include "race_replay_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "base/hash64.h"
#include "c_runtime/setup_functions.h"
#include "command_list/render_commands.h"
#include "engine_sync/kernel_link.h"
#include "frame_pacing/fake_clock.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/billboard_override.h"
#include "frame_pacing/frame_times.h"
#include "frame_pacing/glow_recorder.h"
#include "frame_pacing/message_delivery.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "frame_pacing/ui_movie_replay.h"
#include "frame_pacing/world_sprites.h"
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/default_state.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/samplers.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/resources/texture_header.h"
#include "graphics/video_output/record.h"
#include "graphics/wrappers/renderer_entry.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "hooks/boot_hooks.h"
#include "interpolation/draw_state.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/replay_frame_start.h"
#include "kivo/memory.h"
#include "native/register_reader.h"
#include "kivo/system/kernel_state.h"
#include "qel_pch.h"
#include "records/handler_map.h"
#include "records/primitive_drawer.h"
#include "records/race_data.h"
#include "records/race_tasks.h"
#include "records/save_data.h"
#include "records/message_tables.h"
#include "records/shader_library.h"
#include "records/shader_objects.h"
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
namespace cl = command_list;
namespace ds = graphics::device_state;
namespace pd = primitive_drawer;
namespace vr = graphics::video_output::record;
namespace vo = game_core::video_output_component;
namespace dg = game_core::delegate;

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
constexpr uint32_t kShaderArena = 0x57FD0000u, kShaderArenaBytes = 0x10000;  // the shader library's load
constexpr uint32_t kFrontBufferHeaders = kObjects + 0x2000, kFrontBufferHeaderStep = 0x40;  // two texture headers
// The world's stand-ins at addresses of no guest function.
constexpr uint32_t kRegistryVideoOutput = 0x83F00160u;
constexpr uint32_t kDrawerSlot0 = 0x83F00164u;
constexpr uint32_t kDelegateDelete = 0x83F00240u;
constexpr uint32_t kDelegateInvoke = 0x83F00244u;
constexpr uint32_t kDelegateClone = 0x83F00248u;
constexpr uint32_t kSchedulerSlots = 0x83F0024Cu;  // slots 1 to 4, 4 bytes apart
// The platform beneath the device.
constexpr uint32_t kClear = 0x822A04F8u, kSetDeclaration = 0x822A8960u;
constexpr uint32_t kBeginVertices = 0x825BD8F0u, kEndVertices = 0x825BDDA0u;
constexpr uint32_t kCreateDevice = 0x8258D568u, kResolveFrontBuffer = 0x8258D998u, kAfterResolve = 0x8229F1B0u;
constexpr uint32_t kPresent = 0x8258DC58u, kDestroyDevice = 0x8258DBA8u, kVideoOutputTeardown = 0x8258D490u;
constexpr uint32_t kLockDevice = 0x8258D8C8u, kUnlockDevice = 0x8258D908u;
// The video output's presentation parameters: the back buffer's size and
// format and the depth-stencil surface's format.
constexpr uint32_t kBackBufferWidth = 1280, kBackBufferHeight = 720;
constexpr uint32_t kBackBufferFormat = 0x18280186u, kDepthStencilFormat = 0x1A220197u;
constexpr uint32_t kDeclarationWord = 0x2D20;
constexpr uint32_t kPixelShaderWord = 0x3090, kRenderTarget0Word = 0x2F98, kDepthSurfaceWord = 0x2FA8;
// The inline draws' vertex fetch constant, and the post effects' quad
// vertex: ten words, its colour from word 4.
constexpr uint32_t kInlineFetchConstant = 95;
constexpr uint32_t kQuadVertexWords = 10, kQuadColourWord = 4;
constexpr uint64_t kDeclarationDirty = 0x800;
constexpr uint32_t kColourMaskRegister = 0x2104, kBlendControlRegister = 0x2201;
// The render list's frame handler and its key.
constexpr uint32_t kRenderQueueFrame = 0x82098940u;
constexpr uint32_t kRenderQueueKey = 1;

// The title's executor tables: each command's list-form and slot-form
// executor (14 has none; 22's slot form and 29 to 35's are not in the title's
// slot table).
constexpr std::pair<uint32_t, uint32_t> kListExecutors[] = {
    {1, 0x8258FBD0u},  {2, 0x8258FC30u},  {3, 0x8258FC90u},  {4, 0x8258FCE0u},  {5, 0x8258E9F8u},
    {6, 0x8258EA20u},  {7, 0x8258FD48u},  {8, 0x8258FF50u},  {9, 0x8258FFA0u},  {10, 0x8258FFF0u},
    {11, 0x82590040u}, {12, 0x825900B8u}, {13, 0x8258EA58u}, {15, 0x82590108u}, {16, 0x825901B0u},
    {17, 0x82590268u}, {18, 0x825902E0u}, {19, 0x82590360u}, {20, 0x825903D8u}, {21, 0x8258EAD0u},
    {22, 0x82591798u}, {23, 0x82590428u}, {24, 0x82590478u}, {25, 0x825904C8u}, {26, 0x82590620u},
    {27, 0x82590698u}, {28, 0x8258EAE0u}, {29, 0x82590768u}, {30, 0x82590860u}, {31, 0x825908E0u},
    {32, 0x82590968u}, {33, 0x825909E8u}, {34, 0x82590A68u}, {35, 0x82590AD0u},
};
constexpr std::pair<uint32_t, uint32_t> kSlotExecutors[] = {
    {1, 0x8258EF60u},  {2, 0x8258EFC0u},  {3, 0x8258F028u},  {4, 0x8258F080u},  {5, 0x8258E8E8u},
    {6, 0x8258E918u},  {7, 0x8258F0F0u},  {8, 0x8258F3E0u},  {9, 0x8258F438u},  {10, 0x8258F490u},
    {11, 0x8258F4E8u}, {12, 0x8258F568u}, {13, 0x8258E958u}, {15, 0x8258F5C0u}, {16, 0x8258F6A0u},
    {17, 0x8258F770u}, {18, 0x8258F7C8u}, {19, 0x8258F828u}, {20, 0x8258F898u}, {23, 0x8258F8F0u},
    {24, 0x8258F948u}, {25, 0x8258F9A0u}, {26, 0x8258FAC8u}, {27, 0x8258FB20u}, {28, 0x8258E9B8u},
};

// The colour-write setters of targets 0 to 3, and their value for every channel.
constexpr uint32_t kColorWriteEnableSetters[] = {0x822A1EB0u, 0x822A1EE8u, 0x822A1F20u, 0x822A1F58u};
constexpr uint32_t kAllChannels = 0xF;

// The title's default-state tables as the world writes them: render state i
// names the i-th of the device's render-state and blend-state setters (the
// empty function past them), sampler state j the j-th sampler setter; word 0
// differs by set, every default is 0 but the colour writes' (below).
void WriteDefaultStateTables(RaceStartWorld& race) {
#define QEL_SETTER_ADDRESS(address, name, kind) 0x##address##u,
    const std::vector<uint32_t> render = {QEL_RENDER_STATE_SETTERS(QEL_SETTER_ADDRESS)
                                              QEL_BLEND_STATE_SETTERS(QEL_SETTER_ADDRESS)};
    const std::vector<uint32_t> sampler = {QEL_SAMPLER_STATE_SETTERS(QEL_SETTER_ADDRESS)};
#undef QEL_SETTER_ADDRESS
    const uint32_t word0 = race.Scrambled() ? 0x5A00u : 0x100u, step = race.Scrambled() ? 3u : 1u;
    const auto write = [&](uint32_t table, uint32_t count, const std::vector<uint32_t>& setters) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t entry = table + ds::kDefaultEntrySize * i;
            race.world_.Write<uint32_t>(entry, word0 + step * i);
            race.world_.Write<uint32_t>(entry + 4, i < setters.size() ? setters[i] : c_runtime::kEmptyDestructor);
            race.world_.Write<uint32_t>(entry + 8, 0);
        }
    };
    write(ds::kDefaultRenderStates, ds::kRenderStateCount, render);
    write(ds::kDefaultSamplerStates, ds::kSamplerStateCount, sampler);
    // The colour writes of the four targets default to all four channels,
    // as the device's own defaults have them (at 0 no draw writes a pixel).
    for (uint32_t i = 0; i < render.size(); ++i) {
        if (std::find(std::begin(kColorWriteEnableSetters), std::end(kColorWriteEnableSetters), render[i]) !=
            std::end(kColorWriteEnableSetters))
            race.world_.Write<uint32_t>(ds::kDefaultRenderStates + ds::kDefaultEntrySize * i + 8, kAllChannels);
    }
}

// The device's frame buffers as its creation makes them from the video
// output's presentation parameters: the back buffer (1280 x 720, the
// parameters' back-buffer format, no multisampling) bound as render target 0
// and the automatic depth-stencil surface bound as the depth surface, both by
// the real surface creation and bindings. The render list's frame captures
// them as the frame's targets, which the post effects put back to compose
// the frame.
void BindFrameBuffers(PPCContext& ctx, uint8_t* base) {
    const auto surface = [&](uint32_t format) {
        ctx.r3 = kBackBufferWidth;
        ctx.r4 = kBackBufferHeight;
        ctx.r5 = format;
        ctx.r6 = 0;  // no multisampling
        ctx.r7 = 0;  // no parameters
        sub_822A5E28(ctx, base);  // Device::CreateSurface
        return static_cast<uint32_t>(ctx.r3);
    };
    const uint32_t back_buffer = surface(kBackBufferFormat);
    ctx.r3 = kDevice;
    ctx.r4 = 0;
    ctx.r5 = back_buffer;
    sub_822A3D30(ctx, base);  // Device::SetRenderTarget
    const uint32_t depth = surface(kDepthStencilFormat);
    ctx.r3 = kDevice;
    ctx.r4 = depth;
    sub_822A4060(ctx, base);  // Device::SetDepthStencilSurface
}

// The video output's two front-buffer textures, as its device creation makes
// them after the frame buffers: the back buffer's size, one level, in the
// creation's format and type. Their headers are the world's (the title's
// copy into them, the resolve's, is a stand-in, so they hold no data).
void CreateFrontBuffers(uint8_t* base, uint32_t output) {
    for (uint32_t i = 0; i < 2; ++i) {
        graphics::XgTextureHeader header{};
        header.width = kBackBufferWidth;
        header.height = kBackBufferHeight;
        header.depth = 1;
        header.levels = 1;
        header.format = graphics::video_output::kFrontBufferFormat;
        header.type = graphics::video_output::kFrontBufferType;
        header.texture = kFrontBufferHeaders + kFrontBufferHeaderStep * i;
        graphics::XGSetTextureHeaderEx(base, header);
        guest::store_be<uint32_t>(base, output + vr::kFrontBuffers + 4 * i, header.texture);
    }
}

// Frame pacing and the interpolation as a fresh program has them: what the
// pacer, the passes, the per-tick overrides, the recorders and the replay
// keep from pass to pass belongs to one program's race, not to the race of
// the world before.
void ResetPacing() {
    frame_pacing::ResetPassFactsForTesting();
    frame_pacing::ResetFramePacerForTesting();
    frame_pacing::ResetFrameTimesForTesting();
    frame_pacing::ResetMessageDeliveryForTesting();
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::ResetRecordersForTesting();
    frame_pacing::ResetUiMovieReplayForTesting();
    frame_pacing::ResetWorldSpritesForTesting();
    frame_pacing::ForgetBillboardCamerasForTesting();
    native::Renderer_ResetPassKindsForTesting();
    hooks::ResetBootStateForTesting();
    interpolation::DrawState::Get().ResetForTesting();
    interpolation::ResetReplayCamerasForTesting();
    interpolation::GetPixelConstantBlender().ResetForTesting();
}

// The pacing state and the kernel the component's thread and events run
// on, made before the race world and undone after it.
struct PacingAndKernel {
    explicit PacingAndKernel(uint8_t* base) {
        ResetPacing();
        FLAGS_max_fps_storage_().set(0);  // the program's default: no frame cap
        memory = kivo::memory::Memory::CreateOver(base);
        kernel = std::make_unique<kivo::system::KernelState>(nullptr, memory.get());
        engine_sync::UseKernelForHostThreads(kernel.get());
    }
    ~PacingAndKernel() {
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel.reset();
        memory.reset();
        FLAGS_max_fps_storage_().set(saved_max_fps);
        ResetPacing();
    }
    const int32_t saved_max_fps = FLAGS_max_fps_storage_().get();
    frame_pacing_test::FakeClock clock;
    std::unique_ptr<kivo::memory::Memory> memory;
    std::unique_ptr<kivo::system::KernelState> kernel;
};

class ReplayWorld {
public:
    explicit ReplayWorld(const ReplaySettings& settings)
        : settings_(settings), switches_(settings.native), race_(settings.set, 1), pacing_(race_.world_.base()) {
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
            for (const auto& s : race_.SubmittedIn(recorded.queue)) {
                recorded.buckets.push_back(s.bucket);
                recorded.nodes.push_back(s.node);
            }
            for (uint32_t m = 0; m < race_tasks::kModuleCount; ++m)
                recorded.states[m] = race_.world_.State(race_tasks::kTaskTables[m]);
            run.passes.push_back(std::move(recorded));
            {
                std::lock_guard lock(mutex_);
                run.frames.push_back(std::move(frame_));
                frame_ = {};
            }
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
        run.main_thread_device_calls = main_thread_device_calls_;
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

    // Each used block hashed, with the words left out that differ from run
    // to run by nothing the race does: the kernel's handles and the device's
    // owner thread (they count up through the process) and the 40 bytes of the component's video output
    // device lock, the engine's semaphore, which the native video output
    // keeps on the host (with native_video_output its guest bytes stay zero).
    std::vector<uint64_t> Hashes(const std::vector<std::pair<uint32_t, uint32_t>>& blocks) const {
        const std::pair<uint32_t, uint32_t> left_out[] = {
            {component_ + vo::kThread + 4, 4},
            {component_ + vo::kStartFrameEvent, 4},
            {component_ + vo::kFrameDoneEvent, 4},
            {component_ + vo::kVideoOutput + vr::kDeviceLock, vr::kFlagBytes - vr::kDeviceLock},
            {kDevice + vo::kDeviceOwnerThread, 4}};
        std::vector<uint64_t> hashes;
        std::vector<uint8_t> copy;
        for (const auto& [at, bytes] : blocks) {
            copy.assign(base() + at, base() + at + bytes);
            for (const auto& [out, count] : left_out)
                for (uint32_t k = 0; k < count; ++k)
                    if (out + k - at < bytes) copy[out + k - at] = 0;
            hashes.push_back(base::Hash64(copy));
        }
        return hashes;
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
        namespace so = shader_objects;
        namespace mc = test_support::microcode;
        RaceWorld& w = race_.world_;
        const auto compiled = [](const std::vector<uint32_t>& microcode) {
            const std::vector<uint32_t> words = mc::GuestOrder(microcode);
            std::vector<uint8_t> bytes(so::kCompiledHeadSize + 4 * words.size());
            guest::store_be<uint32_t>(bytes.data(), so::kCompiledMicrocodeOffset, so::kCompiledHeadSize);
            guest::store_be<uint32_t>(bytes.data(), so::kCompiledMicrocodeSize, static_cast<uint32_t>(4 * words.size()));
            std::memcpy(bytes.data() + so::kCompiledHeadSize, words.data(), 4 * words.size());
            return test_support::course::CourseFile{bytes};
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
        for (const auto& [id, executor] : kListExecutors) w.Write<uint32_t>(cl::kListFormExecutors + 4 * id, executor);
        for (const auto& [id, executor] : kSlotExecutors) w.Write<uint32_t>(cl::kSlotFormExecutors + 4 * id, executor);
        // The primitive drawer's table (slot 0 a stand-in) for the drawer commands.
        w.Write<uint32_t>(pd::kTable, kDrawerSlot0);
        w.Write<uint32_t>(pd::kTable + 4 * pd::kSetShadersSlot, 0x825A16B0u);
        w.Write<uint32_t>(pd::kTable + 4 * pd::kDrawSlot, 0x825A17A0u);
        w.Write<uint32_t>(pd::kTable + 4 * pd::kDrawIndexedSlot, 0x825A1810u);
        w.fakes_.Bind(kDrawerSlot0, [this](PPCContext& ctx, uint8_t*) { Note({"Drawer.slot0", Low(ctx.r3), Low(ctx.r4)}); });
        WriteDefaultStateTables(race_);

        // The platform beneath the device, as the replay reaches it.
        w.fakes_.BindBody(kClear, [this](PPCContext& ctx, uint8_t*) {
            Note({"Device::Clear", Low(ctx.r4), Low(ctx.r6), Low(ctx.r7), std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)),
                  Low(ctx.r8)});
        });
        w.fakes_.BindBody(kSetDeclaration, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t device = Low(ctx.r3);
            guest::store_be<uint32_t>(base, device + kDeclarationWord, Low(ctx.r4));
            guest::store_be<uint64_t>(base, device, guest::load_be<uint64_t>(base, device) | kDeclarationDirty);
            Note({"Device::SetVertexDeclaration", device, Low(ctx.r4)});
        });
        w.fakes_.BindBody(kBeginVertices, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t device = Low(ctx.r3), count = Low(ctx.r5), stride = Low(ctx.r6);
            const auto bound = [&](uint32_t word) { return guest::load_be<uint32_t>(base, device + word) != 0; };
            const uint32_t bindings = (bound(ds::kVertexShader) ? kDrawsVertexShader : 0) |
                                      (bound(kPixelShaderWord) ? kDrawsPixelShader : 0) |
                                      (bound(kRenderTarget0Word) || bound(kDepthSurfaceWord) ? kDrawsIntoATarget : 0);
            Note({"Device::BeginVertices", device, Low(ctx.r4), count, stride, bindings});
            // The state the draw is begun with reaches the renderer's register
            // reads as the title's flush before the vertices hands it over
            // (its packets aside): the three dirty register words marked for
            // the reads, and clean after it.
            native::MarkDeviceDirty(guest::load_be<uint64_t>(base, device + ds::kRegistersDirty0),
                                    guest::load_be<uint64_t>(base, device + ds::kRegistersDirty1),
                                    guest::load_be<uint64_t>(base, device + ds::kRegistersDirty2));
            for (const uint32_t word : {ds::kRegistersDirty0, ds::kRegistersDirty1, ds::kRegistersDirty2})
                guest::store_be<uint64_t>(base, device + word, 0);
            const bool fits = uint64_t{count} * stride <= kInlineBytes;
            inline_bytes_ = fits ? count * stride : 0;
            inline_draw_ = {ds::LoadRegister(base, device, kColourMaskRegister),
                            ds::LoadRegister(base, device, kBlendControlRegister), {}};
            ctx.r3 = fits ? kInlineArea : 0;
        });
        w.fakes_.BindBody(kEndVertices, [this](PPCContext& ctx, uint8_t* base) {
            Note({"Device::EndVertices", Low(ctx.r3)});
            ReplayedFrame::InlineDraw draw = inline_draw_;
            draw.vertices.resize(inline_bytes_ / 4);
            for (uint32_t k = 0; k < draw.vertices.size(); ++k)
                draw.vertices[k] = guest::load_be<uint32_t>(base, kInlineArea + 4 * k);
            std::lock_guard lock(mutex_);
            if (std::this_thread::get_id() != main_thread_) frame_.inline_draws.push_back(std::move(draw));
        });

        // The video output's platform part: the device's creation hands out
        // the world's device record and names it in the title's device word
        // (which the host renderer's passes read); the teardown does nothing. The lock and
        // the unlock of the component's video output are the real ones (the
        // race world's own video output keeps its stand-ins' answer, the
        // video output itself, now without a trace line: the render thread
        // locks too).
        w.fakes_.BindBody(kCreateDevice, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t output = Low(ctx.r3);
            guest::store_be<uint32_t>(base, output + vr::kDevice, kDevice);
            guest::store_be<uint32_t>(base, native::kTitleDevice, kDevice);
            BindFrameBuffers(ctx, base);
            CreateFrontBuffers(base, output);
            ctx.r3 = kDevice;
        });
        w.fakes_.BindBody(kLockDevice, [this](PPCContext& ctx, uint8_t* base) {
            if (Low(ctx.r3) == ComponentOutput()) __real_sub_8258D8C8(ctx, base);
        });
        w.fakes_.BindBody(kUnlockDevice, [this](PPCContext& ctx, uint8_t* base) {
            if (Low(ctx.r3) == ComponentOutput()) __real_sub_8258D908(ctx, base);
        });
        for (const uint32_t platform : {kPresent, kDestroyDevice, kVideoOutputTeardown, kAfterResolve})
            w.fakes_.BindBody(platform);
        // The front buffer's resolve ends the race's part of each frame: the
        // frame's pass kind and device record are noted there, and the
        // frame's cost is added to the pacing clock once the main thread has
        // recorded the pass that woke this frame.
        w.fakes_.BindBody(kResolveFrontBuffer, [this](PPCContext& ctx, uint8_t* base) {
            // The renderer is told which front buffer the frame goes to, as
            // the program's resolve tells it before the title's own copy
            // (which this stand-in leaves out): the frame's picture is render
            // target 0's.
            const uint32_t output = Low(ctx.r3);
            const uint32_t front = guest::load_be<uint32_t>(base, output + vr::kFrontIndex);
            native::RendererEntry().front_buffer_resolve(
                base, guest::load_be<uint32_t>(base, output + vr::kDevice),
                guest::load_be<uint32_t>(base, output + vr::kFrontBuffers + 4 * front));
            std::unique_lock lock(mutex_);
            recorded_.wait(lock, [this] { return passes_recorded_ == frames_started_; });
            frame_.paired = true;
            frame_.off_main = std::this_thread::get_id() != main_thread_;
            frame_.logic = native::Renderer_ReplayingLogicList();
            frame_.pass = native::Renderer_ReplayingPass();
            frame_.device.assign(base + kDevice, base + kDevice + ds::kDeviceRecordSize);
            // The word naming the thread that owns the device (the kernel's
            // id of this thread, another in each run).
            std::fill_n(frame_.device.begin() + vo::kDeviceOwnerThread, 4, uint8_t{0});
            frame_.declaration = guest::load_be<uint32_t>(base, kDevice + kDeclarationWord);
            frame_pacing_test::FakeClock::Advance(settings_.render_frame_ns);
        });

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
        // The registry interface's slot 3 answers the component's video
        // output. RenderQueue::RenderFrame asks it first thing in each frame,
        // after the replay frame is taken: the main thread draws only then.
        w.Write<uint32_t>(vo::kRegistryTable + 4 * 3, kRegistryVideoOutput);
        w.fakes_.Bind(kRegistryVideoOutput, [this](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = Low(ctx.r3) - vo::kRegistry + vo::kVideoOutput;
            if (settings_.on_frame_begun) settings_.on_frame_begun(base);
            {
                std::lock_guard lock(mutex_);
                frames_begun_ = frames_started_;
            }
            begun_.notify_all();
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
        {
            std::lock_guard lock(mutex_);
            passes_recorded_ = ++frames_started_;
        }
        w.Call(&sub_82091A58, {component_});
        w.Call(&sub_820920D8, {component_});
    }

    // The destructor wakes the render thread once more: it replays the queue
    // it replayed last again (no update swapped the queues) and ends.
    void Destroy() {
        {
            std::lock_guard lock(mutex_);
            passes_recorded_ = ++frames_started_;
        }
        recorded_.notify_all();
        race_.world_.Call(&sub_82092268, {component_, 1});  // VideoOutputComponent::DeletingDestructor
        component_ = 0;
    }

    static uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }
    uint32_t ComponentOutput() const { return component_ + vo::kVideoOutput; }

    void Note(const DeviceCall& call) {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() == main_thread_) {
            ++main_thread_device_calls_;
            return;
        }
        frame_.calls.push_back(call);
    }

    // Tick 2, right after the render list's update: the render thread wakes
    // to replay the queue the update just swapped out; the main thread draws
    // once the render thread has taken its replay frame.
    void StartFrame() {
        uint64_t started;
        {
            std::lock_guard lock(mutex_);
            started = ++frames_started_;
            frame_ = {};
            frame_.queue = race_.W(kRenderer + kReplayQueueWord);
            for (const auto& s : race_.SubmittedIn(frame_.queue)) {
                frame_.buckets.push_back(s.bucket);
                frame_.nodes.push_back(s.node);
            }
        }
        race_.world_.Call(&sub_82091A58, {component_});  // VideoOutputComponent::StartFrame
        std::unique_lock lock(mutex_);
        begun_.wait(lock, [this, started] { return frames_begun_ == started; });
    }

    // Tick 16: frame pacing's frame wait, once the pass is recorded.
    void WaitForFrame() {
        {
            std::lock_guard lock(mutex_);
            passes_recorded_ = frames_started_;
        }
        recorded_.notify_all();
        race_.world_.Call(&sub_820920D8, {component_});  // VideoOutputComponent::WaitForFrame
    }

    const ReplaySettings settings_;
    EveryNativeSwitch switches_;
    RaceStartWorld race_;
    PacingAndKernel pacing_;
    std::vector<uint8_t> page0_ = std::vector<uint8_t>(4096);
    const std::thread::id main_thread_ = std::this_thread::get_id();
    uint32_t component_ = 0;
    uint32_t next_clone_ = 0;
    std::mutex mutex_;
    std::condition_variable begun_, recorded_;
    uint64_t frames_started_ = 0;   // start-frame wake-ups given (and the destructor's)
    uint64_t frames_begun_ = 0;     // the wake-up whose frame has taken its replay frame
    uint64_t passes_recorded_ = 0;  // the wake-up whose pass the main thread has recorded
    ReplayedFrame frame_;
    uint32_t main_thread_device_calls_ = 0;
    uint32_t inline_bytes_ = 0;  // the open inline draw's vertex bytes (render thread)
    ReplayedFrame::InlineDraw inline_draw_;  // ... and its registers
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
