#include "frame_world.h"

#include <gtest/gtest.h>

#include <bit>

#include "command_list/render_commands.h"
#include "engine_sync/primitives.h"
#include "graphics/flags.h"
#include "graphics/video_output/record.h"
#include "graphics/video_output/test_access.h"
#include "kivo/system/xthread.h"
#include "records/engine_memory.h"
#include "records/frame_memory.h"
#include "records/primitive_drawer.h"
#include "records/render_buckets.h"
#include "records/shader_objects.h"

namespace render_frame_test {

namespace cl = command_list;
namespace em = engine_memory;
namespace fm = frame_memory;
namespace pd = primitive_drawer;
namespace rb = render_buckets;

namespace {

constexpr uint32_t kArena = kScratch + 0x00100000u;  // operator new and new[]
constexpr uint32_t kRegions = kScratch + 0x03000000u;  // the platform's pages
constexpr uint32_t kRegionSpacing = 0x10000u;
constexpr uint32_t kShaders = 0x5E000000u;  // the drawer's created shaders (only their reference counts read)

// Vertex-buffer headers as the platform lays them out for the device: the
// data address at +24 and the length at +28.
constexpr uint32_t kHeaderAddress = 24;
constexpr uint32_t kHeaderLength = 28;

struct Placed {
    uint32_t address;
    PPCFunc* host;
};

// The translated functions the frame reaches by address: the buckets' class
// table, the queue's, the drawer's, the sort keys, the walk, the executors.
const Placed kPlaced[] = {
    {0x82590EA0u, &sub_82590EA0}, {0x8258ED78u, &sub_8258ED78}, {0x8258EDC8u, &sub_8258EDC8},
    {0x8258ED00u, &sub_8258ED00}, {0x8258ECE0u, &sub_8258ECE0}, {0x8258ECF0u, &sub_8258ECF0},
    {0x8258ECF8u, &sub_8258ECF8}, {0x82590C48u, &sub_82590C48}, {0x82591838u, &sub_82591838},
    {rb::kDepthKey, &sub_820B6708}, {rb::kNumberKey, &sub_8258E5C0}, {rb::kWalk, &sub_8258EE98},
    {0x825A16B0u, &sub_825A16B0}, {0x825A17A0u, &sub_825A17A0}, {0x825A1810u, &sub_825A1810},
    {0x8258FC90u, &sub_8258FC90}, {0x8258E9F8u, &sub_8258E9F8}, {0x8258FD48u, &sub_8258FD48},
    {0x82590040u, &sub_82590040}, {0x8258EA58u, &sub_8258EA58}, {0x82590108u, &sub_82590108},
};

// The list-form executors the recorders' commands use.
const struct {
    cl::CommandId id;
    uint32_t address;
} kExecutors[] = {
    {cl::CommandId::kBlendControl, 0x8258FC90u},   {cl::CommandId::kVertexData, 0x8258E9F8u},
    {cl::CommandId::kShaderConstants, 0x8258FD48u}, {cl::CommandId::kStreamSource, 0x82590040u},
    {cl::CommandId::kDrawerShaders, 0x8258EA58u},  {cl::CommandId::kDrawerDraw, 0x82590108u},
};

void RunOnMain(PPCFunc* function, uint8_t* base, uint32_t r3, uint32_t r4 = 0) {
    PPCContext ctx = FrameWorld::MainContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    function(ctx, base);
}

}  // namespace

PPCContext FrameWorld::MainContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r13 = kMainPcr;
    return ctx;
}

FrameWorld::FrameWorld() {
    graphics::video_output::test_access::ForgetLocks();
    FLAGS_native_video_output_storage_().set(true);
    graphics::video_output::test_access::RereadSwitch();
    image_.Write<uint32_t>(kMainPcr + 0x100, kMainPcr + 0x800);
    image_.Write<uint32_t>(kMainPcr + 0x800 + 0x14C, kivo::system::XThread::GetCurrentThreadId());

    // The title's allocators: blocks one after another; releases do nothing.
    for (uint32_t allocator : {rb::kOperatorNew, rb::kOperatorNewArray}) {
        fakes_.BindBody(allocator, [this](PPCContext& ctx, uint8_t*) {
            std::lock_guard lock(mutex_);
            const uint32_t size = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = kArena + next_block_;
            next_block_ += (size + 15) & ~15u;
        });
    }
    for (uint32_t release : {rb::kOperatorDelete, rb::kOperatorDeleteArray, em::kFree}) fakes_.BindBody(release);

    // The platform's pages for engine memory, and their release.
    fakes_.BindBody(em::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        ctx.r3 = kRegions + kRegionSpacing * next_region_++;
    });
    fakes_.BindBody(em::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        freed_.push_back({static_cast<uint32_t>(ctx.r3), passes_});
        ctx.r3 = 1;
    });

    // Vertex-buffer headers for frame memory: the length and the offset, then
    // the half's base added.
    fakes_.Bind(fm::kSetUpVertexBuffer, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t header = static_cast<uint32_t>(ctx.r7);
        guest::store_be<uint32_t>(base, header + kHeaderLength, static_cast<uint32_t>(ctx.r3));
        guest::store_be<uint32_t>(base, header + kHeaderAddress, static_cast<uint32_t>(ctx.r6));
    });
    fakes_.Bind(fm::kOffsetBase, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t header = static_cast<uint32_t>(ctx.r3);
        const uint32_t offset = guest::load_be<uint32_t>(base, header + kHeaderAddress);
        guest::store_be<uint32_t>(base, header + kHeaderAddress, offset + static_cast<uint32_t>(ctx.r4));
    });

    // The inline draw: the area the drawer copies into, and its end, which
    // notes the first word of what was copied.
    fakes_.BindBody(kSetVertexDeclaration);
    fakes_.BindBody(kBeginVertices, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kInlineArea; });
    fakes_.BindBody(kEndVertices, [this](PPCContext&, uint8_t* base) {
        std::lock_guard lock(mutex_);
        inline_draws_.push_back(guest::load_be<uint32_t>(base, kInlineArea));
    });

    // Engine memory's pool and frame memory's block lock, as the static
    // initialisation leaves them.
    engine_sync::CriticalSectionInit(base(), em::kPoolLock);
    engine_sync::CriticalSectionInit(base(), fm::kBlockLock);
    image_.Write<uint32_t>(kPendingHeadNode + 0, kPendingHeadNode);
    image_.Write<uint32_t>(kPendingHeadNode + 4, kPendingHeadNode);
    image_.Write<uint32_t>(em::kPendingHead, kPendingHeadNode);
    image_.Write<uint32_t>(em::kPendingCount, 0);

    // Frame memory as the render set-up leaves it (no matrix blocks).
    image_.Write<uint32_t>(fm::kFrameIndex, 0);
    image_.Write<uint32_t>(fm::kVertexCapacity, kVertexBytes);
    image_.Write<uint32_t>(fm::kVertexArea + 0, kVertexHalf0);
    image_.Write<uint32_t>(fm::kVertexArea + 4, kVertexHalf1);
    image_.Write<uint32_t>(fm::kBlockCapacity, 0);

    // The image's constants: Add's bounds and format, the counter.
    image_.Write<uint32_t>(rb::kSmallestDepth, std::bit_cast<uint32_t>(-1000.0f));
    image_.Write<uint32_t>(rb::kLargestDepth, std::bit_cast<uint32_t>(1000.0f));
    image_.Write<uint32_t>(rb::kCounterStart, std::bit_cast<uint32_t>(2.0f));
    image_.Write<uint32_t>(rb::kCounterStep, std::bit_cast<uint32_t>(0.5f));
    image_.WriteText(rb::kAddRangeFormat, "RenderBuckets::Add: node %p bucket %u depth %f");

    // Class tables: the buckets' (slots 0, 2 and 4 to 8), the queue's, the drawer's.
    const uint32_t bucket_slots[][2] = {{0, 0x82590EA0u}, {2, 0x8258ED78u}, {4, 0x8258EDC8u}, {5, 0x8258ED00u},
                                        {6, 0x8258ECE0u}, {7, 0x8258ECF0u}, {8, 0x8258ECF8u}};
    for (const auto& [slot, function] : bucket_slots) image_.Write<uint32_t>(rb::kBucketsClass + 4 * slot, function);
    image_.Write<uint32_t>(rb::kQueueClass, 0x82590C48u);
    image_.Write<uint32_t>(pd::kTable + 4 * pd::kSetShadersSlot, 0x825A16B0u);
    image_.Write<uint32_t>(pd::kTable + 4 * pd::kDrawSlot, 0x825A17A0u);
    image_.Write<uint32_t>(pd::kTable + 4 * pd::kDrawIndexedSlot, 0x825A1810u);
    for (const Placed& p : kPlaced) image_.PlaceInLookupTable(p.address, p.host);
    for (const auto& e : kExecutors)
        image_.Write<uint32_t>(cl::kListFormExecutors + 4 * static_cast<uint32_t>(e.id), e.address);
    // The drawer's shaders, as its resource creation leaves them: each
    // object holds its creator's reference, which the device's bindings and
    // the video output's unbinding take and give back around.
    for (uint32_t k = 0; k < pd::kVertexShaders; ++k) {
        const uint32_t object = kShaders + 0x100 * k;
        image_.Write<uint32_t>(pd::kVertexShaderWords + pd::kEntrySize * k, object);
        image_.Write<uint32_t>(object + shader_objects::kReferenceCount, shader_objects::kCreatorsReferences);
    }
    for (uint32_t k = 0; k < pd::kPixelShaders; ++k) {
        const uint32_t object = kShaders + 0x1000 + 0x100 * k;
        image_.Write<uint32_t>(pd::kPixelShaderWords + pd::kEntrySize * k, object);
        image_.Write<uint32_t>(object + shader_objects::kReferenceCount, shader_objects::kCreatorsReferences);
    }

    // The video output with its device, and the render loop's two events.
    RunOnMain(&sub_8258DB18, base(), kVideoOutput);
    image_.Write<uint32_t>(kVideoOutput + graphics::video_output::record::kDevice, kDevice);
    engine_sync::EventConstruct(base(), kRenderEvent);
    engine_sync::EventConstruct(base(), kDoneEvent);

    // The render queue: its list, then the render buckets its constructor makes.
    test_support::WriteRenderQueue(image_, kQueue);
    RunOnMain(&sub_825915E0, base(), kSet);
}

FrameWorld::~FrameWorld() {
    engine_sync::EventClose(base(), kRenderEvent);
    engine_sync::EventClose(base(), kDoneEvent);
    graphics::video_output::test_access::ForgetLocks();
}

uint32_t FrameWorld::AllocVirtual(uint32_t n) {
    PPCContext ctx = MainContext();
    ctx.r3 = n;
    sub_8258DFF0(ctx, base());
    return static_cast<uint32_t>(ctx.r3);
}

void FrameWorld::Free(uint32_t data) { RunOnMain(&sub_8258E410, base(), data); }

void FrameWorld::ProcessFrees() {
    {
        std::lock_guard lock(mutex_);
        ++passes_;
    }
    RunOnMain(&sub_8258E1D8, base(), 0);
}

std::vector<uint32_t> FrameWorld::InlineDraws() const {
    std::lock_guard lock(mutex_);
    return inline_draws_;
}

void FrameWorld::ForgetInlineDraws() {
    std::lock_guard lock(mutex_);
    inline_draws_.clear();
}

std::vector<FreedRegion> FrameWorld::Freed() const {
    std::lock_guard lock(mutex_);
    return freed_;
}

}  // namespace render_frame_test
