// Whole frames across two threads. The main guest thread starts each frame
// (RenderQueue::BeginFrame, FrameMemory::BeginFrame), records draws into
// chunks of the command list with vertices from frame memory and hands their
// nodes to the render buckets, and frees and releases engine memory; the
// render guest thread, woken by the render loop's event, takes the video
// output's device lock and replays the previous frame bucket by bucket
// through the real executors onto a device record written by the native
// setters, then sets its second event. Each frame's replay runs while the
// next frame is recorded; the device words it leaves must be those of a
// replay of a copy of the image taken before it began, made with nothing
// running beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

#include "command_list/checked_slots.h"
#include "command_list/chunks.h"
#include "command_list/render_commands.h"
#include "engine_sync/primitives.h"
#include "frame_world.h"
#include "graphics/device_state/guest_address.h"
#include "graphics/device_state/register_shadow.h"
#include "kivo/system/xthread.h"
#include "records/frame_memory.h"
#include "records/guest_call.h"
#include "records/render_buckets.h"

namespace render_frame_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
namespace fm = frame_memory;
namespace rb = render_buckets;
using test_support::SlotWriter;

constexpr uint32_t kFrames = 6;
constexpr uint32_t kDrawsPerFrame = 40;
constexpr uint32_t kVerticesPerDraw = 3;
constexpr uint32_t kVertexWords = kVerticesPerDraw * 6;
constexpr uint32_t kRecorder = 0x82FE7000u;      // the recorder's return address, for refusal lines
constexpr uint32_t kRenderDeviceWord = kScratch + 0x1700;  // the render thread's device word
constexpr uint32_t kStreamFetchConstant = 0x6F8;  // stream 0's pair in the device record
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

struct RecordedDraw {
    uint32_t node;
    uint32_t bucket;
    float depth;
    uint32_t order;     // submission order within the frame
    uint32_t vertices;  // in frame memory
    uint32_t mark;      // the first vertex word
    bool drawer;
};

uint32_t Mark(uint32_t frame, uint32_t draw) { return 0xF0000000u | (frame << 16) | draw; }

// The render guest thread: the render loop's wait, the frame under the device
// lock, the second event; until told to stop.
class RenderThread {
public:
    explicit RenderThread(FrameWorld& world) : world_(world), thread_([this] { Loop(); }) {}
    ~RenderThread() {
        running_.store(false);
        engine_sync::EventSet(world_.base(), kRenderEvent);
        thread_.join();
    }

private:
    void Loop() {
        uint8_t* base = world_.base();
        guest::store_be<uint32_t>(base, kRenderPcr + 0x100, kRenderPcr + 0x800);
        guest::store_be<uint32_t>(base, kRenderPcr + 0x800 + 0x14C, kivo::system::XThread::GetCurrentThreadId());
        for (;;) {
            engine_sync::EventWaitMilliseconds(base, kRenderEvent, kInfinite);
            if (!running_.load()) return;
            PPCContext ctx = test_support::MakeContext(kRenderStackTop - 0x100);
            ctx.r13 = kRenderPcr;
            ctx.r3 = kVideoOutput;
            sub_8258D8C8(ctx, base);  // VideoOutput::LockDevice
            const uint32_t device = static_cast<uint32_t>(ctx.r3);
            guest::store_be<uint32_t>(base, kRenderDeviceWord, device);
            ctx.r3 = kSet;
            ctx.r4 = device;
            ctx.r5 = kVideoOutput;
            sub_82591238(ctx, base);  // RenderBuckets::Replay
            ctx.r3 = kVideoOutput;
            ctx.r4 = kRenderDeviceWord;
            sub_8258D908(ctx, base);  // VideoOutput::UnlockDevice
            engine_sync::EventSet(base, kDoneEvent);
        }
    }

    FrameWorld& world_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

class TwoThreadFrame : public testing::Test, public FrameWorld {
protected:
    // The main thread's start of a frame.
    void BeginFrame() {
        PPCContext ctx = MainContext();
        ctx.r3 = kQueue;
        sub_820988C8(ctx, base());  // RenderQueue::BeginFrame
        ctx = MainContext();
        sub_82589A78(ctx, base());  // FrameMemory::BeginFrame
    }

    // One draw, as a recorder writes it: its vertices in frame memory bound
    // as stream 0, a blend control and a vertex constant; every other draw
    // also through the primitive drawer with a copy of its vertices inline;
    // stream 0 unbound at the end. Then the node goes to the buckets.
    RecordedDraw Record(uint32_t frame, uint32_t i) {
        RecordedDraw d{};
        d.mark = Mark(frame, i);
        d.bucket = ((i * 5 + frame) % 7) * 3;
        d.depth = static_cast<float>((i * 7 + frame * 3) % 5) - 2.0f;
        d.order = i;
        d.drawer = i % 3 != 1;

        PPCContext ctx = MainContext();
        ctx.r3 = kHeaderWord;
        ctx.r4 = kVerticesPerDraw * 24;
        sub_8258A9E8(ctx, base());  // FrameMemory::AllocVertexBuffer
        d.vertices = static_cast<uint32_t>(ctx.r3);
        const uint32_t header = image_.Read<uint32_t>(kHeaderWord);
        std::vector<uint8_t> bytes(kVertexWords * 4);
        for (uint32_t k = 0; k < kVertexWords; ++k) {
            image_.Write<uint32_t>(d.vertices + 4 * k, d.mark + k);
            guest::store_be<uint32_t>(bytes.data(), 4 * k, d.mark + k);
        }

        EXPECT_EQ(cl::OpenChunk(base(), kList), cl::kOpened);
        const uint32_t slots = 1 + 2 + 2 + 2 + 2 + (d.drawer ? 2 + 1 + 5 + 2 : 0) + 1;
        ctx = MainContext();
        d.node = cl::ReserveSlots(ctx, base(), kList, slots, kRecorder);
        EXPECT_NE(d.node, 0u);
        SlotWriter w(image_, d.node);
        w.Node(cl::NodeKind::kInlineLast);
        w.ListCommand(cl::CommandId::kBlendControl, 1, 0, {{i % 4, d.mark, 0, 0}});
        const uint32_t vertex_floats = (1u << 16) | ((i % 16) << 8);  // vertex stage, floats, register i % 16
        w.ListCommand(cl::CommandId::kShaderConstants, 1, vertex_floats,
                      {{std::bit_cast<uint32_t>(static_cast<float>(frame)), std::bit_cast<uint32_t>(static_cast<float>(i)),
                        d.mark, 0x3F800000u}});
        w.ListCommand(cl::CommandId::kStreamSource, 1, 0, {{0, header, 0, 24}});
        if (d.drawer) {
            w.ListCommand(cl::CommandId::kDrawerShaders, 1, 0, {{4, 0, 1, 0}});
            w.ListCommandWithData(static_cast<uint32_t>(cl::CommandId::kVertexData), kVerticesPerDraw, 0, bytes);
            w.ListCommand(cl::CommandId::kDrawerDraw, 1, 0, {{0, 0, 0, 0}});
        }
        w.ListCommand(cl::CommandId::kStreamSource, 1, 0, {{0, 0, 0, 0}});
        w.End();
        EXPECT_EQ(w.next(), d.node + 16 * slots);
        cl::CloseChunk(base(), kList);

        ctx = MainContext();
        ctx.r4 = d.node;
        ctx.r5 = d.bucket;
        ctx.f1 = d.depth;
        game_core::CallSlot(ctx, base(), kSet, rb::kSlotAdd, kRecorder);
        return d;
    }

    std::vector<RecordedDraw> RecordFrame(uint32_t frame) {
        std::vector<RecordedDraw> draws;
        for (uint32_t i = 0; i < kDrawsPerFrame; ++i) draws.push_back(Record(frame, i));
        return draws;
    }

    // The replay order: bucket, then depth, then submission.
    static std::vector<RecordedDraw> ReplayOrder(std::vector<RecordedDraw> draws) {
        std::stable_sort(draws.begin(), draws.end(), [](const RecordedDraw& a, const RecordedDraw& b) {
            if (a.bucket != b.bucket) return a.bucket < b.bucket;
            if (a.depth != b.depth) return a.depth < b.depth;
            return a.order < b.order;
        });
        return draws;
    }

    static std::vector<uint8_t> DeviceWords(uint8_t* base) {
        return std::vector<uint8_t>(base + kDevice, base + kDevice + graphics::device_state::kDeviceRecordSize);
    }
};

TEST_F(TwoThreadFrame, EachFrameReplaysOnTheRenderThreadAsAPristineCopyWhileTheNextIsRecorded) {
    RenderThread render(*this);
    std::vector<RecordedDraw> recorded;  // the frame being replayed
    std::vector<uint32_t> blocks;        // engine memory's block of each frame

    for (uint32_t frame = 0; frame <= kFrames; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        BeginFrame();
        std::optional<test_support::GuestImage> pristine;
        if (frame > 0) {
            pristine.emplace(image_.Clone());
            ForgetInlineDraws();
            engine_sync::EventSet(base(), kRenderEvent);
        }

        // The next frame, recorded while the previous one replays.
        std::vector<RecordedDraw> next;
        if (frame < kFrames) {
            next = RecordFrame(frame);
            const uint32_t half = image_.Read<uint32_t>(fm::kFrameIndex);
            for (const RecordedDraw& d : next) {
                const uint32_t start = half == 0 ? kVertexHalf0 : kVertexHalf1;
                ASSERT_TRUE(d.vertices >= start && d.vertices < start + kVertexBytes) << std::hex << d.vertices;
            }
            const uint32_t block = AllocVirtual(100);
            ASSERT_NE(block, 0u);
            blocks.push_back(block);
            Free(block);
        }
        ProcessFrees();  // the present step

        if (frame > 0) {
            ASSERT_TRUE(engine_sync::EventWaitMilliseconds(base(), kDoneEvent, kInfinite));
            const std::vector<uint8_t> replayed = DeviceWords(base());
            const std::vector<uint32_t> drawn = InlineDraws();

            // What the replay must have done: the drawer's draws in bucket,
            // depth and submission order, and stream 0's fetch constant left
            // by the last draw replayed.
            const std::vector<RecordedDraw> order = ReplayOrder(recorded);
            std::vector<uint32_t> expected;
            for (const RecordedDraw& d : order)
                if (d.drawer) expected.push_back(d.mark);
            EXPECT_EQ(drawn, expected);
            EXPECT_EQ(image_.Read<uint32_t>(kDevice + kStreamFetchConstant),
                      graphics::device_state::Physical(order.back().vertices));
            EXPECT_EQ(image_.Read<uint32_t>(kDevice + kStreamFetchConstant + 4), kVerticesPerDraw * 24);

            // The same replay of the copy taken before it began, alone.
            ForgetInlineDraws();
            PPCContext ctx = MainContext();
            ctx.r3 = kSet;
            ctx.r4 = kDevice;
            ctx.r5 = kVideoOutput;
            sub_82591238(ctx, pristine->base());
            EXPECT_EQ(InlineDraws(), expected);
            const std::vector<uint8_t> alone = DeviceWords(pristine->base());
            ASSERT_EQ(alone.size(), replayed.size());
            const auto differ = std::mismatch(alone.begin(), alone.end(), replayed.begin());
            EXPECT_TRUE(differ.first == alone.end())
                << "the device words differ from a replay of the pristine copy at +0x" << std::hex
                << (differ.first - alone.begin());
            EXPECT_NE(std::count(replayed.begin(), replayed.end(), 0), static_cast<long>(replayed.size()));
        }
        recorded = std::move(next);
    }

    // Engine memory: each frame's block left in the second release pass
    // after its free, the pass of the frame after it.
    std::vector<FreedRegion> freed = Freed();
    ASSERT_EQ(freed.size(), blocks.size());
    for (uint32_t f = 0; f < blocks.size(); ++f) {
        EXPECT_EQ(freed[f].address, blocks[f] - 4096) << f;
        EXPECT_EQ(freed[f].pass, f + 2) << f;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_frame_test
