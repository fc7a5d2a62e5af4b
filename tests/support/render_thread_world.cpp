#include "support/render_thread_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <utility>

#include "base/hash64.h"
#include "command_list/render_commands.h"
#include "engine_sync/kernel_link.h"
#include "frame_pacing/billboard_override.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/frame_times.h"
#include "frame_pacing/glow_recorder.h"
#include "frame_pacing/message_delivery.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "frame_pacing/ui_movie_replay.h"
#include "frame_pacing/world_sprites.h"
#include "graphics/device_state/default_state.h"
#include "graphics/draw_state/draw_registers.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/resources/texture_header.h"
#include "graphics/video_output/record.h"
#include "graphics/wrappers/renderer_entry.h"
#include "guest/byte_order.h"
#include "hooks/boot_hooks.h"
#include "interpolation/draw_state.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/replay_frame_start.h"
#include "native/register_reader.h"
#include "qel_pch.h"
#include "records/primitive_drawer.h"
#include "records/video_output_component.h"
#include "support/render_state_order.h"

namespace test_support::render_thread {
namespace {

namespace cl = command_list;
namespace ds = graphics::device_state;
namespace pd = primitive_drawer;
namespace vr = graphics::video_output::record;
namespace vo = game_core::video_output_component;

// The world's stand-ins at addresses of no guest function.
constexpr uint32_t kRegistryVideoOutput = 0x83F00160u;
constexpr uint32_t kDrawerSlot0 = 0x83F00164u;
// The platform beneath the device.
constexpr uint32_t kClear = 0x822A04F8u, kSetDeclaration = 0x822A8960u;
constexpr uint32_t kBeginVertices = 0x825BD8F0u, kEndVertices = 0x825BDDA0u;
constexpr uint32_t kCreateDevice = 0x8258D568u, kResolveFrontBuffer = 0x8258D998u, kAfterResolve = 0x8229F1B0u;
constexpr uint32_t kPresent = 0x8258DC58u, kDestroyDevice = 0x8258DBA8u, kVideoOutputTeardown = 0x8258D490u;
constexpr uint32_t kLockDevice = 0x8258D8C8u, kUnlockDevice = 0x8258D908u;
constexpr uint32_t kEventSet = 0x8258DD78u;  // Event::Set (the render loop's frame-done event)
constexpr uint32_t kResolve = 0x822AFA58u;   // Device::Resolve
// The video output's presentation parameters: the back buffer's size and
// format and the depth-stencil surface's format.
constexpr uint32_t kBackBufferWidth = 1280, kBackBufferHeight = 720;
constexpr uint32_t kBackBufferFormat = 0x18280186u, kDepthStencilFormat = 0x1A220197u;
constexpr uint32_t kPixelShaderWord = 0x3090, kRenderTarget0Word = 0x2F98, kDepthSurfaceWord = 0x2FA8;
constexpr uint64_t kDeclarationDirty = 0x800;
constexpr uint32_t kColourMaskRegister = 0x2104, kBlendControlRegister = 0x2201;
constexpr uint32_t kFrontBufferHeaderStep = 0x40;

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

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

// The device's frame buffers as its creation makes them from the video
// output's presentation parameters: the back buffer (1280 x 720, the
// parameters' back-buffer format, no multisampling) bound as render target 0
// and the automatic depth-stencil surface bound as the depth surface, both by
// the real surface creation and bindings. The render list's frame captures
// them as the frame's targets, which the post effects put back to compose
// the frame.
void BindFrameBuffers(PPCContext& ctx, uint8_t* base, uint32_t device) {
    const auto surface = [&](uint32_t format) {
        ctx.r3 = kBackBufferWidth;
        ctx.r4 = kBackBufferHeight;
        ctx.r5 = format;
        ctx.r6 = 0;  // no multisampling
        ctx.r7 = 0;  // no parameters
        sub_822A5E28(ctx, base);  // Device::CreateSurface
        return Low(ctx.r3);
    };
    const uint32_t back_buffer = surface(kBackBufferFormat);
    ctx.r3 = device;
    ctx.r4 = 0;
    ctx.r5 = back_buffer;
    sub_822A3D30(ctx, base);  // Device::SetRenderTarget
    const uint32_t depth = surface(kDepthStencilFormat);
    ctx.r3 = device;
    ctx.r4 = depth;
    sub_822A4060(ctx, base);  // Device::SetDepthStencilSurface
}

// The video output's two front-buffer textures, as its device creation makes
// them after the frame buffers: the back buffer's size, one level, in the
// creation's format and type. Their headers are the world's (the title's
// copy into them, the resolve's, is a stand-in, so they hold no data).
void CreateFrontBuffers(uint8_t* base, uint32_t output, uint32_t headers) {
    for (uint32_t i = 0; i < 2; ++i) {
        graphics::XgTextureHeader header{};
        header.width = kBackBufferWidth;
        header.height = kBackBufferHeight;
        header.depth = 1;
        header.levels = 1;
        header.format = graphics::video_output::kFrontBufferFormat;
        header.type = graphics::video_output::kFrontBufferType;
        header.texture = headers + kFrontBufferHeaderStep * i;
        graphics::XGSetTextureHeaderEx(base, header);
        guest::store_be<uint32_t>(base, output + vr::kFrontBuffers + 4 * i, header.texture);
    }
}

// What the title's device creation copies into the video output from its
// presentation parameters: the back buffer's size, at +296 and +300, which
// the title reads as the screen's size (the camera passes' whole view, pass
// 0, takes its viewport from them; so do the post effects and the game
// camera). A creation that left them 0 gave the whole view a 0 x 0 viewport.
void WriteCreatedSize(uint8_t* base, uint32_t output) {
    guest::store_be<uint32_t>(base, output + vr::kWidth, kBackBufferWidth);
    guest::store_be<uint32_t>(base, output + vr::kHeight, kBackBufferHeight);
}

}  // namespace

std::vector<uint64_t> HashBlocks(const uint8_t* base, const std::vector<std::pair<uint32_t, uint32_t>>& blocks,
                                 const std::vector<std::pair<uint32_t, uint32_t>>& left_out) {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> copy;
    for (const auto& [at, bytes] : blocks) {
        copy.assign(base + at, base + at + bytes);
        for (const auto& [out, count] : left_out)
            for (uint32_t k = 0; k < count; ++k)
                if (out + k - at < bytes) copy[out + k - at] = 0;
        hashes.push_back(::base::Hash64(copy));
    }
    return hashes;
}

void WriteReplayTables(const GuestImage& image, bool scrambled) {
    for (const auto& [id, executor] : kListExecutors) image.Write<uint32_t>(cl::kListFormExecutors + 4 * id, executor);
    for (const auto& [id, executor] : kSlotExecutors) image.Write<uint32_t>(cl::kSlotFormExecutors + 4 * id, executor);
    // The primitive drawer's table (slot 0 a stand-in) for the drawer commands.
    image.Write<uint32_t>(pd::kTable, kDrawerSlot0);
    image.Write<uint32_t>(pd::kTable + 4 * pd::kSetShadersSlot, 0x825A16B0u);
    image.Write<uint32_t>(pd::kTable + 4 * pd::kDrawSlot, 0x825A17A0u);
    image.Write<uint32_t>(pd::kTable + 4 * pd::kDrawIndexedSlot, 0x825A1810u);

    // The default-state tables in the order the title's state items address
    // the device's setter tables (support/render_state_order.h).
    const uint32_t word0 = scrambled ? 0x5A00u : 0x100u, step = scrambled ? 3u : 1u;
    const auto write = [&](uint32_t table, const auto& entries) {
        for (uint32_t i = 0; i < entries.size(); ++i) {
            const uint32_t entry = table + ds::kDefaultEntrySize * i;
            image.Write<uint32_t>(entry, word0 + step * i);
            image.Write<uint32_t>(entry + 4, entries[i].setter);
            image.Write<uint32_t>(entry + 8, entries[i].value);
        }
    };
    write(ds::kDefaultRenderStates, render_state_order::kRenderTable);
    write(ds::kDefaultSamplerStates, render_state_order::kSamplerTable);
}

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

namespace {
int32_t ResetAndSaveMaxFps() {
    ResetPacing();
    return FLAGS_max_fps_storage_().get();
}
}  // namespace

PacingAndKernel::PacingAndKernel(uint8_t* base, kivo::memory::Memory* memory) : saved_max_fps_(ResetAndSaveMaxFps()) {
    FLAGS_max_fps_storage_().set(0);  // the program's default: no frame cap
    if (memory == nullptr) {
        own_memory_ = kivo::memory::Memory::CreateOver(base);
        memory = own_memory_.get();
    }
    kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory);
    engine_sync::UseKernelForHostThreads(kernel_.get());
}

PacingAndKernel::~PacingAndKernel() {
    engine_sync::UseKernelForHostThreads(nullptr);
    kernel_.reset();
    own_memory_.reset();
    FLAGS_max_fps_storage_().set(saved_max_fps_);
    ResetPacing();
}

RenderSide::RenderSide(FakeCallees& fakes, const GuestImage& image, SideSettings settings)
    : fakes_(fakes), image_(image), settings_(std::move(settings)) {
    Bind();
}

void RenderSide::Note(const DeviceCall& call) {
    std::lock_guard lock(mutex_);
    if (std::this_thread::get_id() == main_thread_) {
        ++main_thread_device_calls_;
        return;
    }
    frame_.calls.push_back(call);
}

void RenderSide::Bind() {
    fakes_.Bind(kDrawerSlot0, [this](PPCContext& ctx, uint8_t*) { Note({"Drawer.slot0", Low(ctx.r3), Low(ctx.r4)}); });
    fakes_.BindBody(kClear, [this](PPCContext& ctx, uint8_t*) {
        Note({"Device::Clear", Low(ctx.r4), Low(ctx.r6), Low(ctx.r7), std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)),
              Low(ctx.r8)});
    });
    fakes_.BindBody(kSetDeclaration, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t device = Low(ctx.r3);
        guest::store_be<uint32_t>(base, device + kDeclarationWord, Low(ctx.r4));
        guest::store_be<uint64_t>(base, device, guest::load_be<uint64_t>(base, device) | kDeclarationDirty);
        Note({"Device::SetVertexDeclaration", device, Low(ctx.r4)});
    });
    fakes_.BindBody(kBeginVertices, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t device = Low(ctx.r3), count = Low(ctx.r5), stride = Low(ctx.r6);
        const auto bound = [&](uint32_t word) { return guest::load_be<uint32_t>(base, device + word) != 0; };
        const uint32_t bindings = (bound(ds::kVertexShader) ? kDrawsVertexShader : 0) |
                                  (bound(kPixelShaderWord) ? kDrawsPixelShader : 0) |
                                  (bound(kRenderTarget0Word) || bound(kDepthSurfaceWord) ? kDrawsIntoATarget : 0);
        Note({"Device::BeginVertices", device, Low(ctx.r4), count, stride, bindings});
        // The state the draw is begun with reaches the renderer's register
        // reads as the title's flush before the vertices hands it over (its
        // packets aside): the three dirty register words marked for the
        // reads, and clean after it.
        native::MarkDeviceDirty(guest::load_be<uint64_t>(base, device + ds::kRegistersDirty0),
                                guest::load_be<uint64_t>(base, device + ds::kRegistersDirty1),
                                guest::load_be<uint64_t>(base, device + ds::kRegistersDirty2));
        for (const uint32_t word : {ds::kRegistersDirty0, ds::kRegistersDirty1, ds::kRegistersDirty2})
            guest::store_be<uint64_t>(base, device + word, 0);
        const bool fits = uint64_t{count} * stride <= settings_.inline_bytes;
        inline_bytes_ = fits ? count * stride : 0;
        inline_draw_ = {ds::LoadRegister(base, device, kColourMaskRegister),
                        ds::LoadRegister(base, device, kBlendControlRegister),
                        guest::load_be<uint32_t>(base, device + kRenderTarget0Word),
                        guest::load_be<uint32_t>(base, device + kDepthSurfaceWord),
                        {}};
        ctx.r3 = fits ? settings_.inline_area : 0;
    });
    fakes_.BindBody(kEndVertices, [this](PPCContext& ctx, uint8_t* base) {
        Note({"Device::EndVertices", Low(ctx.r3)});
        ReplayedFrame::InlineDraw draw = inline_draw_;
        draw.vertices.resize(inline_bytes_ / 4);
        for (uint32_t k = 0; k < draw.vertices.size(); ++k)
            draw.vertices[k] = guest::load_be<uint32_t>(base, settings_.inline_area + 4 * k);
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != main_thread_) frame_.inline_draws.push_back(std::move(draw));
    });

    // The video output's platform part: the device's creation hands out the
    // world's device record and names it in the title's device word (which
    // the host renderer's passes read); the teardown does nothing. The lock
    // and the unlock of the component's video output are the real ones;
    // another video output (the world's own) is answered unchanged.
    fakes_.BindBody(kCreateDevice, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t output = Low(ctx.r3);
        guest::store_be<uint32_t>(base, output + vr::kDevice, settings_.device);
        guest::store_be<uint32_t>(base, native::kTitleDevice, settings_.device);
        BindFrameBuffers(ctx, base, settings_.device);
        // The EDRAM's mode register holds colour and depth, the mode the
        // platform's draw path draws in; its own writes of it lie beneath the
        // stand-ins (at 0 the renderer masks every colour write of a draw).
        ds::StoreRegister(base, settings_.device, native::draw_state::kEdramMode, native::draw_state::kEdramColorDepth);
        CreateFrontBuffers(base, output, settings_.front_buffer_headers);
        WriteCreatedSize(base, output);
        ctx.r3 = settings_.device;
    });
    fakes_.BindBody(kLockDevice, [this](PPCContext& ctx, uint8_t* base) {
        if (component_ != 0 && Low(ctx.r3) == component_ + vo::kVideoOutput) settings_.real_lock(ctx, base);
    });
    fakes_.BindBody(kUnlockDevice, [this](PPCContext& ctx, uint8_t* base) {
        if (component_ != 0 && Low(ctx.r3) == component_ + vo::kVideoOutput) settings_.real_unlock(ctx, base);
    });
    for (const uint32_t platform : {kPresent, kDestroyDevice, kVideoOutputTeardown, kAfterResolve}) fakes_.BindBody(platform);
    // The front buffer's resolve ends the list's part of each frame: the
    // frame's pass kind and device record are noted there, and the frame's
    // cost is added to the pacing clock once the main thread has recorded
    // the pass that woke this frame.
    fakes_.BindBody(kResolveFrontBuffer, [this](PPCContext& ctx, uint8_t* base) {
        // The renderer is told which front buffer the frame goes to, as the
        // program's resolve tells it before the title's own copy (which this
        // stand-in leaves out): the frame's picture is render target 0's.
        const uint32_t output = Low(ctx.r3);
        const uint32_t front = guest::load_be<uint32_t>(base, output + vr::kFrontIndex);
        native::RendererEntry().front_buffer_resolve(base, guest::load_be<uint32_t>(base, output + vr::kDevice),
                                                     guest::load_be<uint32_t>(base, output + vr::kFrontBuffers + 4 * front));
        std::unique_lock lock(mutex_);
        if (settings_.real_event_set == nullptr)
            recorded_.wait(lock, [this] { return passes_recorded_ == frames_started_; });
        frame_.paired = true;
        frame_.off_main = std::this_thread::get_id() != main_thread_;
        frame_.logic = native::Renderer_ReplayingLogicList();
        frame_.pass = native::Renderer_ReplayingPass();
        frame_.device.assign(base + settings_.device, base + settings_.device + ds::kDeviceRecordSize);
        // The word naming the thread that owns the device (the kernel's id
        // of this thread, another in each run).
        std::fill_n(frame_.device.begin() + vo::kDeviceOwnerThread, 4, uint8_t{0});
        frame_.declaration = guest::load_be<uint32_t>(base, settings_.device + kDeclarationWord);
        if (settings_.real_event_set == nullptr) frame_pacing_test::FakeClock::Advance(settings_.render_frame_ns);
    });
    if (settings_.real_resolve != nullptr) {
        fakes_.BindBody(kResolve, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t device = Low(ctx.r3);
            Note({"Device::Resolve", device, Low(ctx.r4), Low(ctx.r6),
                  guest::load_be<uint32_t>(base, device + kRenderTarget0Word),
                  guest::load_be<uint32_t>(base, device + kDepthSurfaceWord)});
            settings_.real_resolve(ctx, base);
        });
    }
    // Where the main thread locks the component's device during a pass, the
    // frame's cost lands at the frame-done event instead, once the frame has
    // unlocked the device: a pass that locks it waits for the frame's
    // unlock, as in the program, and the frame still ends only once the
    // pass is recorded.
    if (settings_.real_event_set != nullptr) {
        fakes_.BindBody(kEventSet, [this](PPCContext& ctx, uint8_t* base) {
            if (component_ != 0 && Low(ctx.r3) == component_ + vo::kFrameDoneEvent &&
                std::this_thread::get_id() != main_thread_) {
                std::unique_lock lock(mutex_);
                if (frame_.paired) {
                    recorded_.wait(lock, [this] { return passes_recorded_ == frames_started_; });
                    frame_pacing_test::FakeClock::Advance(settings_.render_frame_ns);
                }
            }
            settings_.real_event_set(ctx, base);
        });
    }

    // The registry interface's slot 3 answers the component's video output.
    // RenderQueue::RenderFrame asks it first thing in each frame, after the
    // replay frame is taken: the main thread draws only then.
    image_.Write<uint32_t>(vo::kRegistryTable + 4 * 3, kRegistryVideoOutput);
    fakes_.Bind(kRegistryVideoOutput, [this](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = Low(ctx.r3) - vo::kRegistry + vo::kVideoOutput;
        if (settings_.on_frame_begun) settings_.on_frame_begun(base);
        {
            std::lock_guard lock(mutex_);
            frames_begun_ = frames_started_;
        }
        begun_.notify_all();
    });
}

void RenderSide::BeginPass(ReplayedFrame noted, bool replays) {
    std::lock_guard lock(mutex_);
    ++frames_started_;
    frame_ = std::move(noted);
    replays_ = replays;
}

void RenderSide::FrameBegun() {
    std::unique_lock lock(mutex_);
    if (replays_) begun_.wait(lock, [this] { return frames_begun_ == frames_started_; });
}

void RenderSide::PassRecorded() {
    {
        std::lock_guard lock(mutex_);
        passes_recorded_ = frames_started_;
    }
    recorded_.notify_all();
}

ReplayedFrame RenderSide::TakeFrame() {
    std::lock_guard lock(mutex_);
    return std::exchange(frame_, {});
}

uint32_t RenderSide::main_thread_device_calls() const {
    std::lock_guard lock(mutex_);
    return main_thread_device_calls_;
}

std::vector<std::pair<uint32_t, uint32_t>> RenderSide::UnsteadyWords() const {
    return {{component_ + vo::kThread + 4, 4},
            {component_ + vo::kStartFrameEvent, 4},
            {component_ + vo::kFrameDoneEvent, 4},
            {component_ + vo::kVideoOutput + vr::kDeviceLock, vr::kFlagBytes - vr::kDeviceLock},
            {settings_.device + vo::kDeviceOwnerThread, 4}};
}

}  // namespace test_support::render_thread
