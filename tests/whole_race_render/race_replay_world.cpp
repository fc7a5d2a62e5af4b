#include "race_replay_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

#include "base/hash64.h"
#include "c_runtime/setup_functions.h"
#include "command_list/render_commands.h"
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/default_state.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/samplers.h"
#include "graphics/video_output/record.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/primitive_drawer.h"
#include "whole_race/race_world.h"

namespace whole_race_replay_test {
namespace {

using namespace whole_race_test;
namespace cl = command_list;
namespace ds = graphics::device_state;
namespace pd = primitive_drawer;
namespace vr = graphics::video_output::record;

// The replay's records, clear of the race world's (0x57FA0000 on; the
// render thread's guest stack, 1 MiB below kRenderStackTop, is apart).
constexpr uint32_t kOutput = 0x57FA0000u;    // the video output, made by its constructor
constexpr uint32_t kRegistry = 0x57FA0400u;  // the registry interface (its table 0x100 on)
constexpr uint32_t kInlineArea = 0x57FC0000u, kInlineBytes = 0x10000;
constexpr uint32_t kRenderStackTop = 0x57E00000u;
// The world's stand-ins at addresses of no guest function.
constexpr uint32_t kRegistryVideoOutput = 0x83F00160u;
constexpr uint32_t kDrawerSlot0 = 0x83F00164u;
// The platform beneath the device.
constexpr uint32_t kClear = 0x822A04F8u, kSetDeclaration = 0x822A8960u;
constexpr uint32_t kBeginVertices = 0x825BD8F0u, kEndVertices = 0x825BDDA0u;
constexpr uint32_t kDeclarationWord = 0x2D20;
constexpr uint64_t kDeclarationDirty = 0x800;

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

// The title's default-state tables as the world writes them: render state i
// names the i-th of the device's render-state and blend-state setters (the
// empty function past them), sampler state j the j-th sampler setter; word 0
// differs by set, every default is 0.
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
}

class ReplayWorld {
public:
    ReplayWorld(ConstantSet set, bool native) : switches_(native), race_(set, 1) {
        race_.WriteSceneTitleData();
        race_.StartDrawing();
        race_.LoadText();
        SetUpReplay();
        for (uint32_t k = 0; k < page0_.size(); ++k) page0_[k] = race_.world_.Read<uint8_t>(k);
        render_thread_ = std::thread([this] { RenderLoop(); });
        race_.on_update_ = [this] { StartFrame(); };
        race_.on_pass_end_ = [this] { WaitForFrame(); };
    }
    ~ReplayWorld() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        render_thread_.join();
    }
    ReplayWorld(const ReplayWorld&) = delete;
    ReplayWorld& operator=(const ReplayWorld&) = delete;

    ReplayRun Run(uint32_t most_passes) {
        ReplayRun run;
        run.switches = switches_.count();
        race_.world_.SetSetupOrigin(1);
        race_.world_.Call(&sub_82151D20, {race_.world_.mode()});
        race_.world_.Deliver(4);
        const auto blocks = RaceMemoryBlocks();
        for (uint32_t pass = 0; pass < most_passes; ++pass) {
            race_.Frame();
            RecordedPass recorded;
            recorded.queue = race_.W(kRenderer + kRecordingQueueWord);
            for (const auto& s : race_.SubmittedIn(recorded.queue)) {
                recorded.buckets.push_back(s.bucket);
                recorded.nodes.push_back(s.node);
            }
            recorded.rules_state = race_.StatesOf("race rules").back();
            run.passes.push_back(std::move(recorded));
            {
                std::lock_guard lock(mutex_);
                run.frames.push_back(std::move(frame_));
                frame_ = {};
            }
            if (!(pass < 40 || pass % 25 == 0 || run.passes.back().rules_state == kWaitingForNextStep)) continue;
            run.hashed_passes.push_back(pass);
            std::vector<uint64_t> hashes;
            for (const auto& [at, bytes] : blocks) {
                std::vector<uint8_t> copy(race_.world_.base() + at, race_.world_.base() + at + bytes);
                // The video output's device lock, which the native video
                // output keeps on the host (its guest bytes stay zero).
                for (uint32_t k = 0; k < kDeviceLockBytes; ++k)
                    if (kOutput + vr::kDeviceLock + k - at < bytes) copy[kOutput + vr::kDeviceLock + k - at] = 0;
                hashes.push_back(base::Hash64(copy));
            }
            run.memory.push_back(std::move(hashes));
            if (run.passes.back().rules_state == kWaitingForNextStep) break;
        }
        for (uint32_t k = 0; k < race_.Declarations(); ++k)
            run.declarations.push_back(RaceStartWorld::kDeclarations + 64 * k);
        run.main_thread_device_calls = main_thread_device_calls_;
        run.page_zero_untouched = true;
        for (uint32_t k = 0; k < page0_.size(); ++k)
            if (race_.world_.Read<uint8_t>(k) != page0_[k]) run.page_zero_untouched = false;
        return run;
    }

private:
    static constexpr uint32_t kRecordingQueueWord = 8, kReplayQueueWord = 12;
    static constexpr uint32_t kDeviceLockBytes = vr::kFlagBytes - vr::kDeviceLock;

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

        // The video output by its constructor, holding the device; the
        // device's default state by the real set-up over the tables.
        w.Call(&sub_8258DB18, {kOutput});
        w.Write<uint32_t>(kOutput + vr::kDevice, kDevice);
        WriteDefaultStateTables(race_);
        w.Call(&sub_822ACB90, {kDevice});  // Device::SetDefaultState
        w.Write<uint32_t>(kRegistry, kRegistry + 0x100);
        w.Write<uint32_t>(kRegistry + 0x100 + 4 * 3, kRegistryVideoOutput);
        w.fakes_.Bind(kRegistryVideoOutput, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kOutput; });

        // The platform beneath the device.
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
        w.fakes_.BindBody(kBeginVertices, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t count = Low(ctx.r5), stride = Low(ctx.r6);
            Note({"Device::BeginVertices", Low(ctx.r3), Low(ctx.r4), count, stride});
            ctx.r3 = uint64_t{count} * stride <= kInlineBytes ? kInlineArea : 0;
        });
        w.fakes_.BindBody(kEndVertices, [this](PPCContext& ctx, uint8_t*) { Note({"Device::EndVertices", Low(ctx.r3)}); });
    }

    static uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

    void Note(const DeviceCall& call) {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() == main_thread_) {
            ++main_thread_device_calls_;
            return;
        }
        frame_.calls.push_back(call);
    }

    // Tick 2's wake-up: the render thread replays the queue the update just
    // swapped out.
    void StartFrame() {
        {
            std::lock_guard lock(mutex_);
            ++started_;
        }
        wake_.notify_all();
    }

    // The frame wait: the pass ends once the render thread's frame is done.
    void WaitForFrame() {
        std::unique_lock lock(mutex_);
        done_cv_.wait(lock, [this] { return done_ == started_; });
    }

    void RenderLoop() {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || done_ < started_; });
                if (quit_) return;
            }
            ReplayedFrame seen;
            seen.off_main = std::this_thread::get_id() != main_thread_;
            seen.queue = race_.W(kRenderer + kReplayQueueWord);
            for (const auto& s : race_.SubmittedIn(seen.queue)) {
                seen.buckets.push_back(s.bucket);
                seen.nodes.push_back(s.node);
            }
            PPCContext ctx = test_support::MakeContext(kRenderStackTop - 0x100);
            ctx.r3 = kRenderList;
            ctx.r4 = kRegistry;
            ctx.r5 = kDevice;
            sub_82098940(ctx, race_.world_.base());  // RenderQueue::RenderFrame
            uint8_t* base = race_.world_.base();
            seen.device.assign(base + kDevice, base + kDevice + ds::kDeviceRecordSize);
            seen.declaration = guest::load_be<uint32_t>(base, kDevice + kDeclarationWord);
            {
                std::lock_guard lock(mutex_);
                seen.calls = std::move(frame_.calls);
                frame_ = std::move(seen);
                ++done_;
            }
            done_cv_.notify_all();
        }
    }

    EveryNativeSwitch switches_;
    RaceStartWorld race_;
    std::vector<uint8_t> page0_ = std::vector<uint8_t>(4096);
    const std::thread::id main_thread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable wake_, done_cv_;
    uint64_t started_ = 0, done_ = 0;
    bool quit_ = false;
    ReplayedFrame frame_;
    uint32_t main_thread_device_calls_ = 0;
    std::thread render_thread_;
};

}  // namespace

ReplayRun RunReplayedRace(ConstantSet set, bool native, uint32_t most_passes) {
    ReplayWorld world(set, native);
    return world.Run(most_passes);
}

}  // namespace whole_race_replay_test
